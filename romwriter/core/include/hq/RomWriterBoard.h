// CRomWriterBoard: the ROM writer's own unit class.  A ROM sequence keeps
// the device and the ROM pipes open from its begin operation over any
// number of 512-byte blocks to its end operation:
//   write:   BeginWrite, WriteBlock per block, EndWrite
//   read:    BeginRead, ReadData per block, EndRead
//   compare: BeginWrite2, WriteBlock2 per block, EndWrite2
// plus the flash erase and the FPGA image load.  Waits run on the driver's
// clock, so tests on an emulated unit with a fast clock take no real time.
//
// Every path out of a sequence, failures included, leaves the socket
// switched off (VPP 0, VCC 0, selection released) and the device closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "hq/UsbDevice.h"

class CRomWriterBoard : public CUsbDevice {
public:
    static constexpr int kBlockSize = 512;
    static constexpr int kReadPiece = 64;  // read-back of a block, in pieces

    // Results.
    enum : int {
        kOk = 0,
        kNoUnit = -1,          // no unit (FPGA load: or no image file; erase: the unit reported failure)
        kNotReady = -2,        // the unit is not ready
        kPacketSize = 3,       // begin operations: an endpoint with an unexpected packet size
        kFpgaPacketSize = -3,  // FPGA load: endpoint 2 is not 32 bytes
        kUnitFailed = 4,       // a request failed or a pipe did not open
        kTimeout = 5,          // erase: the unit never reported the end
        kFpgaFailed = -4,      // FPGA load: the image did not reach the unit
        kNoPipes = -1,         // block transfers: no sequence is open
        kTransferFailed = -2,  // block transfers: failed, short or timed out
    };

    CRomWriterBoard();
    explicit CRomWriterBoard(std::shared_ptr<hq::UnitDriver> driver);
    ~CRomWriterBoard();

    // First bytes of the emulated unit's placeholder images: never sent to
    // a unit other than the emulated one.
    static constexpr const char* kPlaceholderMagic = "HQ7-EMULATED-UNIT-PLACEHOLDER";

    // Folder of the FPGA images "ROM<n>.BIN".
    void SetProgramFolder(std::filesystem::path folder) { programFolder_ = std::move(folder); }
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }
    // "ROM" + the character of code 48 + n + ".BIN" (ROM3.BIN for n = 3).
    static std::string FpgaImageName(int n);

    int BeginWrite(int kind, int vppProgram, int vccProgram, int vppBase, int vccBase, int control);
    // Sends the 512 bytes of `block` and reads 512 bytes back into
    // `readBack` (the ROM's content after programming; status bytes for
    // kind 9).  Kind and length are not used: the unit always takes 512.
    int WriteBlock(int kind, const std::uint8_t* block, int length, std::uint8_t* readBack);
    int EndWrite(int vppBase, int vccBase);

    int BeginRead(int kind, int vpp, int vcc, int control);
    // n bytes (at most 512) from the ROM.
    int ReadData(std::uint8_t* buffer, int n);
    int EndRead();

    // Erases a flash ROM; polls the unit until it reports the end.
    int EraseRom(int kind, int vpp, int vcc, int control);

    // Second write mode: vpp and vcc are not used, the socket runs at 5 V.
    int BeginWrite2(int kind, int vpp, int vcc, int control);
    // Sends a block; the 512 status bytes (bit 7 set = the ROM byte
    // differs) go to `status`.
    int WriteBlock2(const std::uint8_t* block, std::uint8_t* status);
    int EndWrite2();

    int LoadRomFpga(int n);

    bool SequenceOpen() const { return romIn != nullptr || romOut != nullptr; }
    // Ends whatever the board has open, as a failed begin operation does:
    // the socket switched off, the ROM mode left and the device closed.
    // For a command that memory which ran out ended part way.
    void SwitchOff();

    // True when a unit is enumerated (checked with the device closed): tells
    // a unit that went away from one that refused a request.
    bool UnitPresent();

    // One step of a wait on the unit: what is waited for, and for the erase
    // poll the time spent so far and its limit (0 for the fixed waits).
    // `what` is null once the wait is over.
    struct WaitStep {
        const char* what = nullptr;
        long long elapsedMs = 0;
        long long limitMs = 0;
    };
    // Called at the start of every wait, between its slices, between erase
    // polls and FPGA image pieces, and at its end; the ROM writer lets
    // window events through here, so the window stays alive while the unit
    // waits.  The order and length of the unit's waits do not change.
    std::function<void(const WaitStep&)> onWait;

    // Time limits on the driver's clock.
    int eraseTimeLimitMs = 120000;
    int transferTimeLimitMs = 5000;

private:
    int OpenUnit();
    bool Out(int request, int value, int index = 0);
    bool ReadFully(std::uint8_t* buffer, int n);
    // Both supplies off, the ROM kind selected with its control byte, then
    // the socket powered with vcc and vpp, with the unit's settling waits
    // between: the start of a read, an erase and a compare.  False when
    // the unit refused a request.
    bool SelectAndPower(int kind, int control, int vpp, int vcc);
    // Socket off and device closed after a failed begin operation or erase;
    // `modeRequest` (0 = none) is switched back with value 1 first.
    int Abort(int result, int modeRequest);
    void ClosePipes();
    // LoadRomFpga's work on the opened unit; requested is true while the
    // image's request is open.
    int SendRomFpga(int n, bool& requested);
    // Waits `ms` on the driver's clock in short slices, telling onWait.
    void Pause(int ms, const char* what);
    void Tell(const char* what, long long elapsedMs = 0, long long limitMs = 0);

    int modeRequest_ = 0;  // the ROM mode a sequence has entered (0 = none)
    PipeHandle romIn;      // pipe 04
    PipeHandle romOut;     // pipe 03
    std::filesystem::path programFolder_;
};
