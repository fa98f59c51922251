// The ROM writer's commands without a window: Erase Check, Write, Verify,
// Read from ROM and Get Check Sum over the ROM in the unit's socket, in
// 512-byte blocks, with the status line, the progress bar and the message
// boxes reached through the interfaces the window passes in.
//
// The work on the unit (the FPGA image load, the block loops and the
// unit's waits) runs through RomWriterControls::RunLongWork, which the
// window runs off its thread while it repaints and its bar moves per block.
// The loops and waits call Progress::Pump between blocks.  Only Read from
// ROM stops: its button's second click (OnReadRom while it runs) clears
// Reading(), which the read looks at before each block.  Closing is refused
// while a command runs (Busy).
//
// The window owns the text boxes; it copies them into romGroup, romName
// and hexFile before a command and back after Select ROM.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "hq/Format.h"
#include "hq/Prompt.h"
#include "hq/RomTypeList.h"
#include "hq/RomWriterBoard.h"

namespace hq {

// The controls of the main dialog as the commands drive them.
class RomWriterControls {
public:
    virtual ~RomWriterControls() = default;
    // Every control but the status line and the progress bar.
    virtual void DisableControls() {}
    virtual void EnableControls() {}
    // Read from ROM running: its button reads "Stop to Read" and is the
    // only one enabled, and the only control that takes input while the
    // read runs; false: "Read from ROM" again.
    virtual void ShowReading(bool /*reading*/) {}
    // The stop was clicked: the stop button is disabled until the read ends.
    virtual void DisableStop() {}
    // Runs work on the unit to its end.  The window runs it off its thread
    // with the wait cursor, its status line and bar showing the progress;
    // the work's messages reach the user through the prompt.
    virtual void RunLongWork(const std::function<void()>& work) { work(); }
};

// Message texts of the program.
namespace romw {
inline constexpr const char* kAboutMenu = "&About Hq7Romw...";
inline constexpr const char* kUndefinedRomType = "Undefined ROM Type error";
inline constexpr const char* kUndefinedHexFile = "Undefined HEX file error";
inline constexpr const char* kReadingHex = "Now reading HEX file...";
inline constexpr const char* kErasing = "Now erase checking...";
inline constexpr const char* kWriting = "Now ROM writing...";
inline constexpr const char* kVerifying = "Now verifying...";
inline constexpr const char* kNoMemory = "Insufficient Memory";
inline constexpr const char* kHexWriteError = "HEX File Write error";
inline constexpr const char* kRomReading = "Now ROM Reading...";
inline constexpr const char* kHexWriting = "Now HEX File Writing...";
inline constexpr const char* kEraseCheckError = "Erase Check error (Address=%X %X)";
inline constexpr const char* kWriteError = "ROM Write error (Address=%X)";
inline constexpr const char* kVerifyError = "Verify error (Address=%X)";
inline constexpr const char* kSuccess = "Process is successful";
inline constexpr const char* kNoRomBoard = "(No ROM board.)";
inline constexpr const char* kUndefined = "(Undefined.)";
inline constexpr const char* kCalculating = "Now Calculating...";
inline constexpr const char* kSetDevice = "Please Set device to socket.";
inline constexpr const char* kHexOpenError = "Err1 : <%s>";
inline constexpr const char* kHexReadError = "Err2 : <%d>";
// The HEX file belongs to a set of files that Create ROM File was stopped
// while replacing: some files of the ROM are of the earlier run.
inline constexpr const char* kIncompleteHexSet = "Incomplete HEX file set error";
inline constexpr const char* kIncompleteHexSetDetail =
    "%s: Create ROM File was stopped while it replaced the files of this ROM, so they are not all "
    "of one run; run Create ROM File again.";
// A file of the HEX file's folder that tells whether it is of a whole set
// cannot be read.
inline constexpr const char* kUnknownHexSet =
    "Whether this file is of a whole set of ROM files cannot be told: a file of Create ROM File in its folder "
    "cannot be read.";
inline constexpr const char* kCheckSum = "Check Sum = %04X";
// Refusals that keep a bad ROM type or image away from the socket.
inline constexpr const char* kInvalidRomType = "Invalid ROM Type data error (%s)";
inline constexpr const char* kInvalidRomSize = "Invalid ROM Size error (Size=%X)";
inline constexpr const char* kImageTooLarge = "HEX data is larger than ROM error (Data=%X, ROM=%X)";
inline constexpr const char* kRomAccessError = "ROM access error (Address=%X)";
inline constexpr const char* kOverwrite = "%s\nThis file is existing.\nOver-write?";
inline constexpr const char* kReadButton = "Read from ROM";
// Failures that name their cause.
inline constexpr const char* kUnitNotConnected = "The unit is not connected.\nConnect the unit and try again.";
inline constexpr const char* kEraseTimeout = "ROM Erase time-out error (the ROM did not finish erasing within %d s)";
inline constexpr const char* kNoRomList = "ROM type list \"%s\" not found.\nLooked in:";
inline constexpr const char* kStopButton = "Stop to Read";
}  // namespace romw

class CRomWriterEngine {
public:
    static constexpr std::size_t kBufferCapacity = 0x800000;
    static constexpr int kBlock = CRomWriterBoard::kBlockSize;

    // Allocates the data buffer; when that fails, shows "Insufficient
    // Memory" with the system's reason, and every command that needs the
    // buffer tries again to make it (MakeBuffer).
    CRomWriterEngine(CRomWriterBoard& board, UserPrompt& prompt, Progress& progress, RomWriterControls& controls);
    ~CRomWriterEngine();
    CRomWriterEngine(const CRomWriterEngine&) = delete;
    CRomWriterEngine& operator=(const CRomWriterEngine&) = delete;

    // Folder of "roms.hqw" and the FPGA images (also handed to the board).
    void SetDataFolder(const std::filesystem::path& folder);
    std::filesystem::path ListFile() const { return dataFolder_ / kRomListFileName; }
    // The folders where the list is looked for, named when it is missing.
    void SetListFolders(std::vector<std::filesystem::path> folders) { listFolders_ = std::move(folders); }
    // True when the ROM-type list exists; else says where it was looked for.
    bool RomListFound();

    // The boxes of the dialog.
    std::string romGroup;  // "ROM Size:"
    std::string romName;   // "ROM Type:"
    std::string hexFile;   // "HEX File:"

    // Commands as the buttons run them.
    void OnEraseCheck();
    void OnWrite();
    void OnVerify();
    // Starts a read, or while one runs, stops it.
    void OnReadRom();
    void OnCheckSum();

    // Steps shared by the commands.
    int CheckInputs() const;  // 1 no ROM type name, 2 no HEX file, else 0
    // Looks the type up and loads its FPGA image; memory that runs out while
    // the list or the image is read gives "Insufficient Memory" with the
    // system's reason.
    bool ApplyRomType();
    bool LoadHexFile();

    // The workers (inputs checked, ROM type applied).
    bool EraseCheck();
    bool WriteRom();
    bool VerifyRom();
    bool ReadRom();

    bool Busy() const { return busy_; }
    bool Reading() const { return reading_; }

    const RomTypeInfo& Info() const { return info_; }
    std::size_t DataSize() const { return dataSize_; }
    const std::vector<std::uint8_t>& Data() const { return data_; }
    std::vector<std::uint8_t>& Data() { return data_; }

private:
    // The data buffer, made when it is missing (its allocation at start
    // failed): false after "Insufficient Memory" with the system's reason,
    // the buffer still missing.  Write, Verify, Read from ROM and Get Check
    // Sum make it before they load or read anything; Erase Check does
    // without it.
    bool MakeBuffer();
    // ApplyRomType's work: memory that runs out throws std::bad_alloc.
    bool LookUpAndLoadRomType();

    enum class Command { EraseCheck, Write, Verify, Read };
    void RunCommand(Command command);
    // RunCommand once the engine has taken the command.
    void RunChecked(Command command);
    // Runs a command's body with the engine busy, and ends the command
    // however the body ends: memory that runs out too, passed on to the
    // program's event loop, which tells it and goes on, once the socket is
    // switched off and EndCommand has run.
    void AsCommand(const std::function<void()>& body);
    // The engine takes the next command; the status line and the bar are
    // cleared, the controls the command disabled are enabled again and a
    // read's Stop is gone.
    void EndCommand();
    // Disables the controls for the rest of the command.
    void DisableControls();
    void Finish();  // clears the status line and the progress bar
    // The status line and progress bar, remembered so that they come back
    // after the unit's waits have shown what they wait for.
    void SetStatus(const std::string& text);
    void SetRange(long long total);
    void SetPos(long long pos);
    void OnUnitWait(const CRomWriterBoard::WaitStep& step);
    // Shows a failure's message, or that the unit is not connected when it
    // has gone; an empty text shows only the latter.
    void Fault(const std::string& text);
    // The progress bar full, then "Process is successful".
    void Succeed();
    bool ImageFitsRom();
    // Loads one 512-byte block of the data at offset o, padded with 0xFF.
    int FillBlock(std::size_t o, std::size_t n, std::uint8_t* block) const;
    // How a check of the ROM's bytes words a fault: the address, whether
    // its block could not be read or sent at all, and the byte (or compare
    // status) found there.
    using CheckFaultText = std::function<std::string(std::size_t address, bool unreadable, std::uint8_t found)>;
    // Checks the first n bytes of the ROM against expected(address), block
    // by block, counting the blocks on the progress.  A kind 9 ROM is sent
    // the expected bytes with the compare sequence at compareVpp and
    // compareVcc, and a status byte with bit 7 set is a fault; any other
    // ROM is read and a byte that differs is one.  True when every byte
    // checks; false when the sequence did not start, or after closing it and
    // showing faultText of the first fault.
    bool CheckRomBytes(std::size_t n, const std::function<std::uint8_t(std::size_t)>& expected, int compareVpp,
                       int compareVcc, const CheckFaultText& faultText);
    bool ReadCompare();
    bool ReadPlain();
    // Whether Read from ROM can write its HEX file; else shows why, as a
    // failed write of it would.
    bool HexOutputWritable();
    bool WriteHexOutput(std::error_code& error);
    // Get Check Sum's 16-bit wrapping sum of the first DataSize() bytes.
    std::uint16_t Sum() const;

    CRomWriterBoard& board_;
    UserPrompt& prompt_;
    Progress& progress_;
    RomWriterControls& controls_;
    std::filesystem::path dataFolder_;
    std::vector<std::filesystem::path> listFolders_;
    std::string status_;
    const char* shownWait_ = nullptr;  // the wait the status line shows
    long long range_ = 1;
    long long pos_ = 0;
    RomTypeInfo info_;
    std::vector<std::uint8_t> data_;
    std::size_t dataSize_ = 0;
    bool busy_ = false;
    bool disabled_ = false;      // the command has disabled the controls
    bool showsReading_ = false;  // Read from ROM shows its Stop button
    // Cleared by Stop on the window thread while the read's work runs.
    std::atomic<bool> reading_{false};
};

// printf-style formatting of the messages above.
template <typename... Args>
std::string FormatMessage(const char* format, Args... args) {
    return Format(format, args...);
}

}  // namespace hq
