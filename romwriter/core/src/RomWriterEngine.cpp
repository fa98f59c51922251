/*
 * Runs the erase check, write, verify, read and checksum commands against a CRomWriterBoard. It
 * reports through the user prompt, the progress bar and the window controls. RunCommand wraps each
 * run in AsCommand, which sets busy_ and always calls EndCommand. RunChecked then validates the
 * inputs, looks up the ROM type, loads its FPGA image and runs the command as long work. data_ is
 * one buffer of kBufferCapacity bytes that holds either the loaded HEX image or the bytes read
 * from the ROM; dataSize_ says how much of it counts. status_, range_ and pos_ mirror the progress
 * display, so it can be restored after the board's wait messages replace it.
 */
#include "hq/RomWriterEngine.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <new>
#include <numeric>
#include <system_error>

#include "hq/AtomicFile.h"
#include "hq/CeilDiv.h"
#include "hq/InputFile.h"
#include "hq/IntelHex.h"
#include "hq/FileSet.h"
#include "hq/MessageDetail.h"

namespace hq {

namespace {

using Block = std::array<std::uint8_t, CRomWriterBoard::kBlockSize>;

// Rounds up: one byte past a whole number of blocks counts one more block, and zero bytes give
// zero.
long long BlockCount(std::size_t bytes) {
    return static_cast<long long>(CeilDiv<std::size_t>(bytes, CRomWriterBoard::kBlockSize));
}

// Narrows a size to the unsigned type the message formats take.
unsigned Hex(std::size_t v) { return static_cast<unsigned>(v); }

}  // namespace

CRomWriterEngine::CRomWriterEngine(CRomWriterBoard& board, UserPrompt& prompt, Progress& progress,
                                   RomWriterControls& controls)
    : board_(board), prompt_(prompt), progress_(progress), controls_(controls) {
    // A failed allocation here is reported but not fatal; every command calls MakeBuffer again
    // first.
    MakeBuffer();
    board_.onWait = [this](const CRomWriterBoard::WaitStep& step) { OnUnitWait(step); };
}

// Detached so the board never calls into a destroyed engine.
CRomWriterEngine::~CRomWriterEngine() { board_.onWait = nullptr; }

// A buffer that already has full capacity is kept as it is. After bad_alloc it is left empty, so
// the next call tries again.
bool CRomWriterEngine::MakeBuffer() {
    if (data_.size() == kBufferCapacity) return true;
    try {
        data_.assign(kBufferCapacity, 0xFF);
        return true;
    } catch (const std::bad_alloc&) {
        data_.clear();
        prompt_.Error(OutOfMemoryMessage(romw::kNoMemory));
        return false;
    }
}

// The text is kept so OnUnitWait can put it back when a board wait ends.
void CRomWriterEngine::SetStatus(const std::string& text) {
    status_ = text;
    progress_.SetText(text);
}

void CRomWriterEngine::SetRange(long long total) {
    range_ = total;
    progress_.SetRange(total);
}

void CRomWriterEngine::SetPos(long long pos) {
    pos_ = pos;
    progress_.SetPos(pos);
}

// Wait messages are compared by pointer: the board passes the same constant string for each report
// of one wait, so the text is set only when the wait changes.
void CRomWriterEngine::OnUnitWait(const CRomWriterBoard::WaitStep& step) {
    if (reading_) {
        // A read powers the socket up and down between its passes; the
        // status line and the bar keep saying that the ROM is being read.
        progress_.Pump();
        return;
    }
    if (step.what == nullptr) {
        // The wait is over: the command's own status and progress again.
        if (shownWait_) progress_.SetText(status_);
        shownWait_ = nullptr;
        progress_.SetRange(range_);
        progress_.SetPos(pos_);
    } else {
        if (step.what != shownWait_) progress_.SetText(step.what);
        shownWait_ = step.what;
        // Waits without a limit keep the command's own bar, and only the text changes.
        if (step.limitMs > 0) {
            progress_.SetRange(step.limitMs);
            progress_.SetPos(step.elapsedMs);
        }
    }
    progress_.Pump();
}

// A unit that no longer answers is reported as disconnected instead of the given text; an empty
// text with the unit present shows nothing.
void CRomWriterEngine::Fault(const std::string& text) {
    if (!board_.UnitPresent()) prompt_.Error(romw::kUnitNotConnected);
    else if (!text.empty()) prompt_.Error(text);
}

void CRomWriterEngine::Succeed() {
    SetPos(range_);
    prompt_.Notice(romw::kSuccess);
}

// The error lists each folder that was searched; when no list folders are set, that is only
// dataFolder_.
bool CRomWriterEngine::RomListFound() {
    std::error_code ec;
    if (std::filesystem::is_regular_file(ListFile(), ec)) return true;
    std::string folders;
    for (const auto& folder : listFolders_.empty() ? std::vector{dataFolder_} : listFolders_)
        folders += "\n" + folder.string();
    prompt_.Error(FormatMessage(romw::kNoRomList, kRomListFileName) + folders);
    return false;
}

void CRomWriterEngine::SetDataFolder(const std::filesystem::path& folder) {
    dataFolder_ = folder;
    // The board looks for FPGA images in the same folder as the data.
    board_.SetProgramFolder(folder);
}

// The ROM name is checked first, so 1 takes precedence over 2 when both are missing.
int CRomWriterEngine::CheckInputs() const {
    if (romName.empty()) return 1;
    if (hexFile.empty()) return 2;
    return 0;
}

// Running out of memory during the lookup or the image load becomes a message instead of an
// exception.
bool CRomWriterEngine::ApplyRomType() {
    try {
        return LookUpAndLoadRomType();
    } catch (const std::bad_alloc&) {
        prompt_.Error(OutOfMemoryMessage(romw::kNoMemory));
        return false;
    }
}

bool CRomWriterEngine::LookUpAndLoadRomType() {
    if (romName.empty()) return false;
    switch (LookUpRomType(ListFile(), romName, info_)) {
        case ROM_LOOKUP_OK:
            break;
        case ROM_LOOKUP_NO_FILE:
            RomListFound();
            return false;
        case ROM_LOOKUP_NOT_FOUND:
            prompt_.Error(romw::kUndefinedRomType);
            return false;
        default:
            prompt_.Error(FormatMessage(romw::kInvalidRomType, romName.c_str()));
            return false;
    }
    // A size of 0 or over kBufferCapacity is refused, because every command indexes data_ up to
    // info_.size.
    if (info_.size == 0 || info_.size > kBufferCapacity) {
        prompt_.Error(FormatMessage(romw::kInvalidRomSize, Hex(info_.size)));
        return false;
    }
    int loaded = CRomWriterBoard::kNoUnit;
    // A missing or unreadable image file also comes back as kNoUnit from the board, so it is
    // reported as a missing board.
    controls_.RunLongWork([&] { loaded = board_.LoadRomFpga(info_.fpgaImage); });
    switch (loaded) {
        case CRomWriterBoard::kOk:
            return true;
        case CRomWriterBoard::kNoUnit:
            prompt_.Error(romw::kNoRomBoard);
            return false;
        default:
            prompt_.Error(romw::kUndefined);
            return false;
    }
}

// Returns true with dataSize_ set to one past the highest address the file filled; on failure the
// user has already been told.
bool CRomWriterEngine::LoadHexFile() {
    if (!MakeBuffer()) return false;
    SetStatus(romw::kReadingHex);
    // Clears the status before the message, so the window does not keep saying that the file is
    // being read.
    const auto refuse = [&](const std::string& message) {
        SetStatus("");
        prompt_.Error(message);
        return false;
    };
    try {
        // The files of an interrupted Create ROM File would program a ROM
        // that is part one image and part another; a set whose journal
        // cannot be read may be such a set.
        const FileSet::Membership set = FileSet::UnfinishedSetOf(hexFile);
        if (!set.journal.empty())
            return refuse(
                WithDetail(romw::kIncompleteHexSet, FormatMessage(romw::kIncompleteHexSetDetail, hexFile.c_str())));
        if (!set.unreadable.empty())
            return refuse(WithDetail(
                FormatMessage(romw::kHexOpenError, hexFile.c_str()),
                WithDetail(romw::kUnknownHexSet,
                           PathAndProblem(set.unreadable, SystemProblem(set.error, FileAccess::Read)))));
        // Only a regular file opens: a folder, a device or a FIFO holds no
        // file to read.
        hq::InputFile in(hexFile);
        if (!in.IsOpen())
            return refuse(
                WithDetail(FormatMessage(romw::kHexOpenError, hexFile.c_str()), ReadProblem(hexFile, in.OpenError())));
        // Bytes that no record covers read as erased ROM, not as what an
        // earlier load or read left behind.
        std::fill(data_.begin(), data_.end(), 0xFF);
        // last starts at -1, so dataSize_ is 0 unless Read moves it. A file that ends at 0x7FFF
        // gives 0x8000 bytes.
        std::int64_t first = 0;
        std::int64_t last = -1;
        CIntelHex hex;
        const int result = hex.Read(in, data_, first, last, prompt_);
        SetStatus("");
        if (result != CIntelHex::kReadOk) {
            dataSize_ = 0;
            prompt_.Error(WithDetail(FormatMessage(romw::kHexReadError, result), hex.ReadResultDetail(result, hexFile)));
            return false;
        }
        dataSize_ = static_cast<std::size_t>(last + 1);
        return true;
    } catch (const std::bad_alloc&) {
        dataSize_ = 0;
        return refuse(OutOfMemoryMessage(romw::kNoMemory, hexFile));
    }
}

void CRomWriterEngine::Finish() {
    SetStatus("");
    SetPos(0);
}

bool CRomWriterEngine::ImageFitsRom() {
    if (dataSize_ <= info_.size) return true;
    prompt_.Error(FormatMessage(romw::kImageTooLarge, Hex(dataSize_), Hex(info_.size)));
    return false;
}

// Copies from offset o at most kBlock bytes and fills the rest of the block with 0xFF; o must be
// below n. It returns the copied length, 0x10 when only 0x10 bytes remain.
int CRomWriterEngine::FillBlock(std::size_t o, std::size_t n, std::uint8_t* block) const {
    std::size_t len = std::min<std::size_t>(kBlock, n - o);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(o), len, block);
    std::fill(block + len, block + kBlock, 0xFF);
    return static_cast<int>(len);
}

void CRomWriterEngine::RunCommand(Command command) {
    // A second command never starts inside the first.
    if (busy_) return;
    AsCommand([&] { RunChecked(command); });
}

// Checks run before anything powers up: the erase check needs no HEX file and no buffer. A read
// first tests the output file and asks about overwriting it, then looks up the ROM type and loads
// the FPGA image.
void CRomWriterEngine::RunChecked(Command command) {
    int check = CheckInputs();
    if (check == 1) {
        prompt_.Error(romw::kUndefinedRomType);
        return;
    }
    if (check == 2 && command != Command::EraseCheck) {
        prompt_.Error(romw::kUndefinedHexFile);
        return;
    }
    // The data buffer holds the HEX file or what is read from the ROM:
    // without it, nothing is asked of the user or the unit.
    if (command != Command::EraseCheck && !MakeBuffer()) return;
    if (command == Command::Read) {
        // A HEX file that cannot be written is refused before the question
        // and before the ROM is read for nothing.
        if (!HexOutputWritable()) return;
        std::error_code ec;
        if (std::filesystem::exists(hexFile, ec) &&
            !prompt_.AskYesNo(FormatMessage(romw::kOverwrite, hexFile.c_str())))
            return;
    }
    if (!ApplyRomType()) return;
    DisableControls();
    prompt_.Notice(romw::kSetDevice);
    if (command == Command::Read) {
        // Set before the long work, so wait messages during the read leave the read status alone
        // and Stop can clear the flag.
        reading_ = true;
        showsReading_ = true;
        controls_.ShowReading(true);
    }
    controls_.RunLongWork([&] {
        switch (command) {
            case Command::EraseCheck: EraseCheck(); break;
            case Command::Write: WriteRom(); break;
            case Command::Verify: VerifyRom(); break;
            case Command::Read: ReadRom(); break;
        }
    });
}

void CRomWriterEngine::OnEraseCheck() { RunCommand(Command::EraseCheck); }
void CRomWriterEngine::OnWrite() { RunCommand(Command::Write); }
void CRomWriterEngine::OnVerify() { RunCommand(Command::Verify); }

// While a read runs, this handler acts as its Stop button.
void CRomWriterEngine::OnReadRom() {
    if (reading_) {
        // The running read sees the cleared flag before its next block and
        // closes its sequence itself.
        reading_ = false;
        controls_.DisableStop();
        return;
    }
    if (busy_) return;
    RunCommand(Command::Read);
}

// ROMs of kind P13 are checked in compare mode: each block is sent to the unit, and bit 7 of a
// result byte means that byte differs. Other kinds are read plainly and compared here. On a
// mismatch the sequence is ended before the message, so Fault's presence probe finds the unit
// closed.
bool CRomWriterEngine::CheckRomBytes(std::size_t n, const std::function<std::uint8_t(std::size_t)>& expected,
                                     int compareVpp, int compareVcc, const CheckFaultText& faultText) {
    const bool compare = info_.kind == ROM_KIND_P13;
    const bool started = compare ? board_.BeginWrite2(info_.kind, compareVpp, compareVcc, 0) == 0
                                 : board_.BeginRead(info_.kind, info_.vppBase, info_.vccBase, info_.control) == 0;
    if (!started) {
        Fault("");
        return false;
    }
    auto end = [&] {
        if (compare) board_.EndWrite2();
        else board_.EndRead();
    };
    auto fault = [&](std::size_t address, bool unreadable, std::uint8_t found) {
        end();
        Fault(faultText(address, unreadable, found));
        return false;
    };
    Block block{};
    Block answer{};
    long long index = 0;
    for (std::size_t o = 0; o < n; o += kBlock) {
        const std::size_t len = std::min<std::size_t>(kBlock, n - o);
        bool transferred = false;
        if (compare) {
            // Padding past len is sent as 0xFF, but only the first len results are checked.
            block.fill(0xFF);
            for (std::size_t j = 0; j < len; ++j) block[j] = expected(o + j);
            transferred = board_.WriteBlock2(block.data(), answer.data()) == 0;
        } else {
            transferred = board_.ReadData(answer.data(), static_cast<int>(len)) == 0;
        }
        // A failed transfer is reported at the start of the block, marked unreadable.
        if (!transferred) return fault(o, true, 0);
        for (std::size_t j = 0; j < len; ++j) {
            const bool differs = compare ? (answer[j] & 0x80) != 0 : answer[j] != expected(o + j);
            if (differs) return fault(o + j, false, answer[j]);
        }
        SetPos(++index);
        progress_.Pump();
    }
    end();
    return true;
}

bool CRomWriterEngine::EraseCheck() {
    const std::size_t size = info_.size;
    SetStatus(romw::kErasing);
    SetRange(BlockCount(size));
    SetPos(0);
    auto fail = [&](const std::string& text) {
        Fault(text);
        Finish();
        return false;
    };

    // Before the full check, a single block of zeros checks that the compare mode reports
    // differences at all.
    if (info_.kind == ROM_KIND_P13) {
        if (board_.BeginWrite2(info_.kind, info_.vppBase, info_.vccBase, 0) != 0) return fail("");
        // Probe: a block of zeros must differ from an erased ROM everywhere.
        Block block{};
        Block answer{};
        int r = board_.WriteBlock2(block.data(), answer.data());
        board_.EndWrite2();
        if (r != 0) return fail(FormatMessage(romw::kRomAccessError, 0u));
        if (std::any_of(answer.begin(), answer.end(), [](std::uint8_t s) { return (s & 0x80) == 0; }))
            return fail(FormatMessage(romw::kEraseCheckError, Hex(kBlock), 0u));
    }
    // An erased ROM reads 0xFF everywhere, so the expected byte is constant.
    const bool erased = CheckRomBytes(
        size, [](std::size_t) { return std::uint8_t{0xFF}; }, info_.vppBase, info_.vccBase,
        [](std::size_t address, bool unreadable, std::uint8_t found) {
            return unreadable ? FormatMessage(romw::kRomAccessError, Hex(address))
                              : FormatMessage(romw::kEraseCheckError, Hex(address), unsigned{found});
        });
    if (!erased) return fail("");
    Succeed();
    Finish();
    return true;
}

bool CRomWriterEngine::WriteRom() {
    if (!LoadHexFile()) return false;
    if (!ImageFitsRom()) return false;
    SetStatus(romw::kWriting);
    const std::size_t n = dataSize_;
    auto fail = [&](std::size_t address) {
        Fault(FormatMessage(romw::kWriteError, Hex(address)));
        Finish();
        return false;
    };
    // A ROM type that needs erasing is erased at the program voltages first; a timeout is reported
    // in seconds, 30000 ms as 30.
    if (info_.eraseFirst) {
        const int erased = board_.EraseRom(info_.kind, info_.vppProgram, info_.vccProgram, info_.control);
        if (erased == CRomWriterBoard::kTimeout) {
            Fault(FormatMessage(romw::kEraseTimeout, board_.eraseTimeLimitMs / 1000));
            Finish();
            return false;
        }
        if (erased != 0) return fail(0);
    }
    SetRange(BlockCount(n));
    SetPos(0);
    if (board_.BeginWrite(info_.kind, info_.vppProgram, info_.vccProgram, info_.vppBase, info_.vccBase,
                          info_.control) != 0)
        return fail(0);

    Block block{};
    Block back{};
    long long errorAt = -1;
    long long index = 0;
    // The loop stops at the first bad block or byte, and errorAt keeps that address.
    for (std::size_t o = 0; o < n && errorAt < 0; o += kBlock) {
        int len = FillBlock(o, n, block.data());
        // The read-back lands in its own buffer, so a short or failed
        // transfer can never compare the data with itself.
        if (board_.WriteBlock(info_.kind, block.data(), len, back.data()) != 0) {
            errorAt = static_cast<long long>(o);
            break;
        }
        for (int j = 0; j < len; ++j) {
            // Kind P13 marks a mismatch in bit 7 of the read-back byte; other kinds return the
            // written byte itself.
            bool bad = info_.kind == ROM_KIND_P13 ? (back[j] & 0x80) != 0 : back[j] != block[j];
            if (bad) {
                errorAt = static_cast<long long>(o) + j;
                break;
            }
        }
        SetPos(++index);
        progress_.Pump();
    }
    // The socket goes back to its base voltages and off before any message.
    board_.EndWrite(info_.vppBase, info_.vccBase);
    if (errorAt >= 0) return fail(static_cast<std::size_t>(errorAt));
    Succeed();
    Finish();
    return true;
}

bool CRomWriterEngine::VerifyRom() {
    if (!LoadHexFile()) return false;
    if (!ImageFitsRom()) return false;
    SetStatus(romw::kVerifying);
    const std::size_t n = dataSize_;
    SetRange(BlockCount(n));
    SetPos(0);
    // The expected bytes come from the HEX image, and only its dataSize_ bytes are checked.
    const bool same = CheckRomBytes(
        n, [&](std::size_t address) { return data_[address]; }, info_.vppProgram, info_.vccProgram,
        [](std::size_t address, bool, std::uint8_t) { return FormatMessage(romw::kVerifyError, Hex(address)); });
    if (!same) {
        Finish();
        return false;
    }
    Succeed();
    Finish();
    return true;
}

// Tracing a ROM byte 0xFC: passes 1 to 3 turn 0xFF into 0xFE, 0xFD and 0xFC, then the compare
// matches and later passes leave it. Each pass opens and closes its own compare sequence; the bar
// counts passes, up to 255 of 256.
bool CRomWriterEngine::ReadCompare() {
    // Compare-and-decrement: every pass compares the ROM with the buffer and
    // lowers each byte that differs by one, so a ROM byte v is reached after
    // 255 - v passes.
    const std::size_t size = info_.size;
    SetRange(256);
    SetPos(0);
    // Every byte starts at the highest value, which is also the guess for an unreadable spot.
    std::fill_n(data_.begin(), size, 0xFF);
    Block block{};
    Block status{};
    for (int pass = 0; pass < 255; ++pass) {
        if (board_.BeginWrite2(info_.kind, info_.vppProgram, info_.vccProgram, 0) != 0) {
            Fault("");
            Finish();
            return false;
        }
        for (std::size_t o = 0; o < size; o += kBlock) {
            // Stop clears reading_ between blocks.
            progress_.Pump();
            if (!reading_) {
                board_.EndWrite2();
                Finish();
                return false;
            }
            int len = FillBlock(o, size, block.data());
            if (board_.WriteBlock2(block.data(), status.data()) != 0) {
                board_.EndWrite2();
                Fault(FormatMessage(romw::kRomAccessError, Hex(o)));
                Finish();
                return false;
            }
            for (int j = 0; j < len; ++j) {
                if (status[j] & 0x80) --data_[o + j];
            }
        }
        board_.EndWrite2();
        SetPos(pass + 1);
    }
    // Success leaves the status and bar in place for ReadRom, which goes on to save the file.
    return true;
}

bool CRomWriterEngine::ReadPlain() {
    const std::size_t size = info_.size;
    SetRange(BlockCount(size));
    SetPos(0);
    if (board_.BeginRead(info_.kind, info_.vppBase, info_.vccBase, info_.control) != 0) {
        Fault("");
        Finish();
        return false;
    }
    long long index = 0;
    for (std::size_t o = 0; o < size; o += kBlock) {
        // Stop clears reading_ between blocks.
        progress_.Pump();
        if (!reading_) {
            board_.EndRead();
            Finish();
            return false;
        }
        int len = static_cast<int>(std::min<std::size_t>(kBlock, size - o));
        // The ROM is read straight into data_ at the block's offset.
        if (board_.ReadData(data_.data() + o, len) != 0) {
            board_.EndRead();
            Fault(FormatMessage(romw::kRomAccessError, Hex(o)));
            Finish();
            return false;
        }
        SetPos(++index);
    }
    board_.EndRead();
    return true;
}

bool CRomWriterEngine::HexOutputWritable() {
    // What the save of the HEX file checks: the file may be replaced (or is
    // new), and its folder takes the new file beside it.
    std::error_code error;
    if (MayReplaceFile(hexFile, error) && FileProblem(ResolveLinks(hexFile, error), FileAccess::Write).empty())
        return true;
    // error carries the reason from whichever check refused the file.
    prompt_.Error(WriteErrorMessage(romw::kHexWriteError, hexFile, error));
    return false;
}

// The HEX text goes to a temporary and replaces hexFile only on Commit, after the whole image was
// written; error is set from the file in every case.
bool CRomWriterEngine::WriteHexOutput(std::error_code& error) {
    AtomicFile file(hexFile);
    bool ok = file.Open();
    if (ok) {
        CIntelHex hex;
        ok = hex.Write(std::span<const std::uint8_t>(data_.data(), dataSize_), file.Stream());
        ok = ok && file.Commit();
    }
    error = file.Error();
    return ok;
}

bool CRomWriterEngine::ReadRom() {
    if (!MakeBuffer()) return false;
    SetStatus(romw::kRomReading);
    bool read = info_.kind == ROM_KIND_P13 ? ReadCompare() : ReadPlain();
    if (!read) return false;
    // The whole ROM is saved, whatever a HEX file loaded earlier held.
    dataSize_ = info_.size;
    SetStatus(romw::kHexWriting);
    if (std::error_code error; !WriteHexOutput(error)) {
        prompt_.Error(WriteErrorMessage(romw::kHexWriteError, hexFile, error));
        Finish();
        return false;
    }
    Succeed();
    Finish();
    return true;
}

// Sums as unsigned and keeps the low 16 bits: 0x300 bytes of 0xFF add up to 0x2FD00, giving
// 0xFD00.
std::uint16_t CRomWriterEngine::Sum() const {
    const auto end = data_.begin() + static_cast<std::ptrdiff_t>(dataSize_);
    return static_cast<std::uint16_t>(std::accumulate(data_.begin(), end, 0u));
}

void CRomWriterEngine::OnCheckSum() {
    if (busy_) return;
    AsCommand([&] {
        // The window drops input while the command runs, from the load on:
        // its controls are disabled as long, so that it looks busy until a
        // refused load's message is answered and the command has ended.
        DisableControls();
        bool loaded = false;
        controls_.RunLongWork([&] { loaded = LoadHexFile(); });
        if (!loaded) return;
        controls_.RunLongWork([&] {
            SetStatus(romw::kCalculating);
            // Even a full buffer adds up in a moment: the bar, in 256-byte
            // steps, goes from empty to full with the result.
            SetRange(static_cast<long long>(dataSize_ / 256));
            SetPos(0);
            const unsigned sum = Sum();
            SetPos(range_);
            prompt_.Notice(FormatMessage(romw::kCheckSum, sum));
            Finish();
        });
    });
}

// On an exception the board is switched off, so a running mode is ended and the socket unpowered,
// and the state is reset before the exception is passed on.
void CRomWriterEngine::AsCommand(const std::function<void()>& body) {
    busy_ = true;
    try {
        body();
    } catch (...) {
        board_.SwitchOff();
        EndCommand();
        throw;
    }
    EndCommand();
}

// Status and bar are cleared only when something is shown. The reading display and the controls
// are restored only if this command changed them.
void CRomWriterEngine::EndCommand() {
    busy_ = false;
    if (!status_.empty() || pos_ != 0 || shownWait_ != nullptr) {
        shownWait_ = nullptr;
        Finish();
    }
    reading_ = false;
    if (showsReading_) {
        showsReading_ = false;
        controls_.ShowReading(false);
    }
    if (disabled_) {
        disabled_ = false;
        controls_.EnableControls();
    }
}

void CRomWriterEngine::DisableControls() {
    disabled_ = true;
    controls_.DisableControls();
}

}  // namespace hq
