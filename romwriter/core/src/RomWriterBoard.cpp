/*
 * Drives the ROM writer unit over USB. Each Begin call opens the unit, selects a ROM kind, sets
 * the socket voltages in timed steps, enters a read, write or compare mode and opens the bulk
 * pipes. Its matching End call, or Abort on a failure, drops the voltages, ends the mode and
 * closes the unit. Block transfers work only between a Begin and its End, while romOut and romIn
 * hold the pipes. modeRequest_ records the mode in force, so SwitchOff can end it from outside a
 * sequence. Long waits are reported in slices through onWait, and LoadRomFpga streams an FPGA
 * image from programFolder_ to the unit.
 */
#include "hq/RomWriterBoard.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "hq/AtomicFile.h"
#include "hq/RomTypeList.h"

namespace {

// FPGA images are a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFpgaImage = 16u << 20;
// Bytes handed to each FPGA pipe write; a 5000-byte image goes out as 2048, 2048 and 904.
constexpr int kFpgaPiece = 2048;
// Max packet size the FPGA endpoint must report before an image is sent.
constexpr int kFpgaEndpointBytes = 32;
// Max packet size the ROM endpoints 3 and 4 must report before a sequence opens its pipes.
constexpr int kRomEndpointBytes = 64;
constexpr int kPollInterval = 10;  // ms between erase polls and transfer retries
constexpr int kWaitSlice = 50;     // ms between window updates during a wait

// What the status line says while the unit waits.
constexpr const char* kWaitPower = "Powering the socket...";
constexpr const char* kWaitPowerDown = "Powering the socket off...";
constexpr const char* kWaitErase = "Erasing the ROM...";
constexpr const char* kWaitFpga = "Loading the FPGA image...";

}  // namespace

CRomWriterBoard::CRomWriterBoard() = default;

CRomWriterBoard::CRomWriterBoard(std::shared_ptr<hq::UnitDriver> driver) : CUsbDevice(std::move(driver)) {}

// Pipes are released before the device they belong to is closed.
CRomWriterBoard::~CRomWriterBoard() {
    ClosePipes();
    Close();
}

// Replaces the blank at index 3 with the ASCII digit for n, so n = 1 gives "ROM1.BIN"; only 0 to 9
// give a digit.
std::string CRomWriterBoard::FpgaImageName(int n) {
    std::string name = "ROM .BIN";
    name[3] = static_cast<char>(48 + n);
    return name;
}

// Without a listener the wait is silent; a null what tells the listener that the wait is over.
void CRomWriterBoard::Tell(const char* what, long long elapsedMs, long long limitMs) {
    if (onWait) onWait(WaitStep{what, elapsedMs, limitMs});
}

// Reports the start, then the elapsed time after each slice of at most 50 ms, then the end.
// Pause(120) waits 50, 50 and 20 ms, reporting 50, 100 and 120.
void CRomWriterBoard::Pause(int ms, const char* what) {
    Tell(what);
    for (int done = 0; done < ms;) {
        const int slice = std::min(kWaitSlice, ms - done);
        Wait(slice);
        done += slice;
        Tell(what, done);
    }
    Tell(nullptr);
}

// An open unit counts as present without being reopened; otherwise it is probed and closed again,
// so the probe leaves it closed.
bool CRomWriterBoard::UnitPresent() {
    if (IsOpen()) return true;
    const bool found = Open() == 1;
    Close();
    return found;
}

// Open() returning 1 means the unit was found. GetStatus 0 leaves it open, and any other status
// closes it again before returning.
int CRomWriterBoard::OpenUnit() {
    if (Open() != 1) return kNoUnit;
    switch (GetStatus()) {
        case 0: return kOk;
        case 1: Close(); return kNoUnit;  // found but its device could not be opened
        default: Close(); return kNotReady;
    }
}

// A host-to-unit class request with no data; nonzero from ClassRequest counts as success.
bool CRomWriterBoard::Out(int request, int value, int index) {
    return ClassRequest(0, 0, request, value, index, 0, nullptr) != 0;
}

void CRomWriterBoard::SwitchOff() {
    // Ends whatever mode modeRequest_ records, so an interrupted sequence still leaves the socket
    // unpowered.
    if (IsOpen()) Abort(kOk, modeRequest_);
}

void CRomWriterBoard::ClosePipes() {
    romOut.reset();
    romIn.reset();
}

// Every step is tried whatever the earlier ones returned. VPP drops before VCC, the mode request
// is ended with value 1, and the ROM is deselected last. Returning result lets callers write
// return Abort(...).
int CRomWriterBoard::Abort(int result, int modeRequest) {
    modeRequest_ = 0;
    ClosePipes();
    Out(UNIT_REQ_SET_VPP, 0);
    Out(UNIT_REQ_SET_VCC, 0);
    if (modeRequest != 0) Out(modeRequest, 1);
    Out(UNIT_REQ_ROM_SELECT, 0);
    Close();
    return result;
}

// Each step runs only if the previous requests succeeded; a pause follows each step, and the
// socket is off before the ROM is selected. The selection value carries the kind in its high byte
// and 1 in its low byte, so kind 3 sends 0x301.
bool CRomWriterBoard::SelectAndPower(int kind, int control, int vpp, int vcc) {
    Pause(100, kWaitPower);
    bool ok = Out(UNIT_REQ_SET_VPP, 0) && Out(UNIT_REQ_SET_VCC, 0);
    if (ok) Pause(100, kWaitPower);
    ok = ok && Out(UNIT_REQ_ROM_SELECT, kind * 256 + 1, control);
    if (ok) Pause(100, kWaitPower);
    return ok && Out(UNIT_REQ_SET_VCC, vcc) && Out(UNIT_REQ_SET_VPP, vpp);
}

// The socket is first powered at the base voltages and the write mode is entered. Only then are
// the program voltages applied, with a second pause before the pipes open. Returns kOk or the
// failure code from OpenUnit or Abort.
int CRomWriterBoard::BeginWrite(int kind, int vppProgram, int vccProgram, int vppBase, int vccBase, int control) {
    ClosePipes();
    if (int r = OpenUnit(); r != kOk) return r;
    Pause(100, kWaitPower);
    bool ok = Out(UNIT_REQ_SET_VPP, 0) && Out(UNIT_REQ_SET_VCC, 0);
    if (ok) Pause(100, kWaitPower);
    ok = ok && Out(UNIT_REQ_ROM_SELECT, kind * 256 + 1, control) && Out(UNIT_REQ_SET_VCC, vccBase) &&
         Out(UNIT_REQ_SET_VPP, vppBase);
    if (!ok) return Abort(kUnitFailed, 0);
    Pause(1000, kWaitPower);
    // Set before the request, so a failure or a SwitchOff from here on ends the write mode.
    modeRequest_ = UNIT_REQ_ROM_WRITE;
    ok = Out(UNIT_REQ_ROM_WRITE, 0) && Out(UNIT_REQ_SET_VCC, vccProgram) && Out(UNIT_REQ_SET_VPP, vppProgram);
    if (!ok) return Abort(kUnitFailed, UNIT_REQ_ROM_WRITE);
    Pause(1000, kWaitPower);
    // Endpoints 3 and 4 must both report 64-byte packets; the check needs the unit to be in write
    // mode, so it comes after the mode request.
    if (GetMaxPacketSize(3) != kRomEndpointBytes || GetMaxPacketSize(4) != kRomEndpointBytes)
        return Abort(kPacketSize, UNIT_REQ_ROM_WRITE);
    romOut = OpenPipe(UNIT_PIPE_ROM_OUT);
    romIn = OpenPipe(UNIT_PIPE_ROM_IN);
    if (!romOut || !romIn) return Abort(kUnitFailed, UNIT_REQ_ROM_WRITE);
    return kOk;
}

// The deadline is fixed on entry, so transferTimeLimitMs bounds the whole read, not the gap
// between chunks. A negative count fails at once; a zero count waits 10 ms and retries until the
// deadline.
bool CRomWriterBoard::ReadFully(std::uint8_t* buffer, int n) {
    hq::UnitClock& clock = Driver().Clock();
    const auto deadline = clock.Now() + std::chrono::milliseconds(transferTimeLimitMs);
    int got = 0;
    while (got < n) {
        long r = romIn->Read(std::span<std::uint8_t>(buffer + got, static_cast<std::size_t>(n - got)));
        if (r < 0) return false;
        got += static_cast<int>(r);
        if (r == 0) {
            if (clock.Now() >= deadline) return false;
            Wait(kPollInterval);
        }
    }
    return true;
}

// Always sends a full kBlockSize block, then fills readBack with kBlockSize bytes in kReadPiece
// pieces; readBack must hold a whole block.
int CRomWriterBoard::WriteBlock(int /*kind*/, const std::uint8_t* block, int /*length*/, std::uint8_t* readBack) {
    if (!romOut || !romIn) return kNoPipes;
    if (romOut->Write(std::span<const std::uint8_t>(block, kBlockSize)) != kBlockSize) return kTransferFailed;
    for (int o = 0; o < kBlockSize; o += kReadPiece) {
        if (!ReadFully(readBack + o, kReadPiece)) return kTransferFailed;
    }
    return kOk;
}

// Steps down through the base voltages to zero before ending the write mode. Each ok is placed
// after its call, so an earlier failure never skips the later requests.
int CRomWriterBoard::EndWrite(int vppBase, int vccBase) {
    modeRequest_ = 0;
    ClosePipes();
    bool ok = Out(UNIT_REQ_SET_VPP, vppBase) && Out(UNIT_REQ_SET_VCC, vccBase);
    Pause(1000, kWaitPowerDown);
    ok = Out(UNIT_REQ_SET_VPP, 0) && Out(UNIT_REQ_SET_VCC, 0) && ok;
    Pause(1000, kWaitPowerDown);
    ok = Out(UNIT_REQ_ROM_WRITE, 1) && ok;
    ok = Out(UNIT_REQ_ROM_SELECT, 0) && ok;
    Close();
    return ok ? kOk : kUnitFailed;
}

int CRomWriterBoard::BeginRead(int kind, int vpp, int vcc, int control) {
    ClosePipes();
    if (int r = OpenUnit(); r != kOk) return r;
    // Checked before anything is powered, so a plain Close is enough here.
    if (GetMaxPacketSize(4) != kRomEndpointBytes) {
        Close();
        return kPacketSize;
    }
    // A read selects and powers the socket with vpp and vcc as given, then enters read mode and
    // opens only the input pipe.
    if (!SelectAndPower(kind, control, vpp, vcc)) return Abort(kUnitFailed, 0);
    Pause(1000, kWaitPower);
    modeRequest_ = UNIT_REQ_ROM_READ;
    if (!Out(UNIT_REQ_ROM_READ, 0)) return Abort(kUnitFailed, UNIT_REQ_ROM_READ);
    Pause(100, kWaitPower);
    romIn = OpenPipe(UNIT_PIPE_ROM_IN);
    if (!romIn) return Abort(kUnitFailed, UNIT_REQ_ROM_READ);
    return kOk;
}

int CRomWriterBoard::ReadData(std::uint8_t* buffer, int n) {
    if (!romIn) return kNoPipes;
    // n above kBlockSize reads only one block; a negative n reads nothing and succeeds.
    n = std::clamp(n, 0, kBlockSize);
    return ReadFully(buffer, n) ? kOk : kTransferFailed;
}

int CRomWriterBoard::EndRead() {
    modeRequest_ = 0;
    ClosePipes();
    bool ok = Out(UNIT_REQ_SET_VPP, 0) && Out(UNIT_REQ_SET_VCC, 0);
    Pause(300, kWaitPowerDown);
    ok = Out(UNIT_REQ_ROM_READ, 1) && ok;
    ok = Out(UNIT_REQ_ROM_SELECT, 0) && ok;
    Close();
    return ok ? kOk : kUnitFailed;
}

// Returns kOk when the unit answers 2, kNoUnit when it answers 0, kTimeout after eraseTimeLimitMs,
// or kUnitFailed when a request fails; it always ends with Abort, which powers down and closes the
// unit.
int CRomWriterBoard::EraseRom(int kind, int vpp, int vcc, int /*control*/) {
    ClosePipes();
    if (int r = OpenUnit(); r != kOk) return r;
    // The control byte is not sent with the selection of an erase.
    if (!SelectAndPower(kind, 0, vpp, vcc)) return Abort(kUnitFailed, 0);
    Pause(1000, kWaitPower);
    if (!Out(UNIT_REQ_ROM_ERASE, 0)) return Abort(kUnitFailed, 0);

    hq::UnitClock& clock = Driver().Clock();
    const auto start = clock.Now();
    const auto deadline = start + std::chrono::milliseconds(eraseTimeLimitMs);
    // Clears the erase progress from the status line before powering down and closing.
    auto result = [&](int r) {
        Tell(nullptr);
        return Abort(r, 0);
    };
    for (;;) {
        // Starts at 0xFF so that a reply that fills nothing counts as still erasing.
        std::uint8_t answer = 0xFF;
        // A one-byte unit-to-host request polls the erase state every 10 ms.
        if (!ClassRequest(1, 0, UNIT_REQ_ROM_ERASE, 1, 0, 1, &answer)) return result(kUnitFailed);
        if (answer == 2) return result(kOk);      // erased
        if (answer == 0) return result(kNoUnit);  // the unit reports failure
        const auto now = clock.Now();
        if (now >= deadline) return result(kTimeout);
        Tell(kWaitErase, std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count(),
             eraseTimeLimitMs);
        Wait(kPollInterval);
    }
}

// The vpp and vcc arguments are not used: the compare mode always powers the socket at the fixed
// 5.00 V codes. Only endpoint 4 is checked before powering up.
int CRomWriterBoard::BeginWrite2(int kind, int /*vpp*/, int /*vcc*/, int control) {
    ClosePipes();
    if (int r = OpenUnit(); r != kOk) return r;
    if (GetMaxPacketSize(4) != kRomEndpointBytes) {
        Close();
        return kPacketSize;
    }
    if (!SelectAndPower(kind, control, hq::kVpp500Code, hq::kVcc500Code)) return Abort(kUnitFailed, 0);
    Pause(1000, kWaitPower);
    modeRequest_ = UNIT_REQ_ROM_WRITE2;
    if (!Out(UNIT_REQ_ROM_WRITE2, 0)) return Abort(kUnitFailed, UNIT_REQ_ROM_WRITE2);
    romOut = OpenPipe(UNIT_PIPE_ROM_OUT);
    romIn = OpenPipe(UNIT_PIPE_ROM_IN);
    if (!romOut || !romIn) return Abort(kUnitFailed, UNIT_REQ_ROM_WRITE2);
    return kOk;
}

// The whole block is sent, and status receives a block of per-byte compare results.
int CRomWriterBoard::WriteBlock2(const std::uint8_t* block, std::uint8_t* status) {
    return WriteBlock(hq::ROM_KIND_P13, block, kBlockSize, status);
}

// Same power-down as EndRead, but it ends the compare mode.
int CRomWriterBoard::EndWrite2() {
    modeRequest_ = 0;
    ClosePipes();
    bool ok = Out(UNIT_REQ_SET_VPP, 0) && Out(UNIT_REQ_SET_VCC, 0);
    Pause(300, kWaitPowerDown);
    ok = Out(UNIT_REQ_ROM_WRITE2, 1) && ok;
    ok = Out(UNIT_REQ_ROM_SELECT, 0) && ok;
    Close();
    return ok ? kOk : kUnitFailed;
}

// The unit is closed on every path. requested tells the handler whether the unit was left inside
// an FPGA request that must be ended with value 1.
int CRomWriterBoard::LoadRomFpga(int n) {
    ClosePipes();
    // Memory that runs out part way is passed on with the image's request
    // ended and the unit closed.
    bool requested = false;
    try {
        if (int r = OpenUnit(); r != kOk) return r;
        const int result = SendRomFpga(n, requested);
        Close();
        return result;
    } catch (...) {
        if (requested) Out(UNIT_REQ_FPGA, 1);
        Close();
        throw;
    }
}

// Returns kNoUnit when the image file cannot be read, and kFpgaFailed on a refused request, a
// short write or a failed end. The image length goes out as its low 16 bits, so 0x2A3F0 bytes are
// announced as 0xA3F0.
int CRomWriterBoard::SendRomFpga(int n, bool& requested) {
    if (GetMaxPacketSize(UNIT_PIPE_FPGA) != kFpgaEndpointBytes) return kFpgaPacketSize;
    std::vector<std::uint8_t> image;
    if (!hq::ReadWholeFile(programFolder_ / FpgaImageName(n), image, kMaxFpgaImage)) return kNoUnit;
    const std::string_view magic(kPlaceholderMagic);
    // Except on a driver of kind "emulated", an image that begins with kPlaceholderMagic is
    // refused before the unit is asked to load it.
    if (Driver().Kind() != "emulated" && image.size() >= magic.size() &&
        std::equal(magic.begin(), magic.end(), image.begin()))
        return kFpgaFailed;
    if (!ClassRequest(0, 0, UNIT_REQ_FPGA, 0, static_cast<int>(image.size() & 0xFFFF), 0, nullptr))
        return kFpgaFailed;
    requested = true;
    bool ok = false;
    // If the pipe does not open, ok stays false, but the request is still ended below.
    if (PipeHandle pipe = OpenPipe(UNIT_PIPE_FPGA)) {
        ok = true;
        for (std::size_t o = 0; o < image.size() && ok; o += kFpgaPiece) {
            std::size_t piece = std::min<std::size_t>(kFpgaPiece, image.size() - o);
            ok = pipe->Write(std::span<const std::uint8_t>(image.data() + o, piece)) == static_cast<long>(piece);
            Tell(kWaitFpga);
        }
        Tell(nullptr);
    }
    // Cleared before the ending request, so an exception from here on does not make LoadRomFpga
    // end it a second time.
    requested = false;
    ok = Out(UNIT_REQ_FPGA, 1) && ok;
    return ok ? kOk : kFpgaFailed;
}
