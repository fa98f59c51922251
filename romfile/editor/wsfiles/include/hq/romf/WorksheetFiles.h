// Worksheet files: the ".rmf" worksheet (read and written) and the three
// older kinds that are read and converted (".mkr" in its text and binary
// forms, ".MKE"/".MKX"), the open sequence with the relocation of moved
// voice files and the check for voice files changed since the save.
//
// Messages go through the caller's UserPrompt and the file dialog through
// its FileChooser; nothing here knows about windows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/DeviceParams.h"
#include "hq/FileErrors.h"
#include "hq/Prompt.h"
#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

class CUndo;

inline constexpr const char* kWsFileOpenError = kRomFileErrors.open;
inline constexpr const char* kWsFileReadError = kRomFileErrors.read;
inline constexpr const char* kWsFileWriteError = kRomFileErrors.write;
inline constexpr const char* kWsNoMemoryError = "Insufficient memory error.";
inline constexpr const char* kWsUnableToFind = "Unable to find <%s>.";
inline constexpr const char* kWsSelectFileOf = "Select the file of <%s>.";
inline constexpr const char* kWsChangedFile = "Changed file is exist in worksheet.";

// What a file dialog is asked for.
struct FileChoice {
    std::string title;
    std::string filter;  // "Voice Files (*.wav;*.pcm)|*.wav;*.pcm||"
    std::string initialFolder;
    std::string initialName;
};

// The program backs this with its open-file dialog; tests script it.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
};

// A worksheet as read from a file, before it replaces the document's.
struct WorksheetImage {
    WorksheetHeader header;
    WorksheetLines lines = MakeBlankLines();
    DeviceParams device;
};

// Worksheet file kinds, by the extension (any case).
enum class WorksheetFormat { Rmf, Mke, Mkr };
// ".MKE" and ".MKX" give Mke, ".MKR" gives Mkr; ".RMF" and every other
// extension give Rmf (an unknown file is read as a worksheet and refused
// unless it is one).
WorksheetFormat WorksheetFormatOf(std::string_view path);

// The path a worksheet read from `path` is saved under: an older worksheet
// (".mkr", ".MKE", ".MKX") becomes the ".rmf" of the same name beside it;
// any other path stays as it is.
std::string RmfPathFor(std::string_view path);

// Decodes the bytes of a worksheet file of `format` into image (which
// holds the current header, chip and blank lines when called); false for
// any fault of the file.  Shows nothing.
bool DecodeWorksheetFile(std::span<const std::uint8_t> file, WorksheetFormat format, WorksheetImage& image);

// Reads a worksheet file into `image`, which starts as a copy of the
// document's header and chip (so an ".MKE" of an unknown model keeps the
// current chip number) with blank lines.  The chip of the file is looked
// up in the catalogue and applied to image.device.  1 read; 0 after the
// message (61446 "File open error.", 61447 "File read error.", 61461
// "Insufficient memory error.").  An unknown chip number, a count beyond
// what the file holds or the table takes, a line kind, position or method
// code outside its range refuse the file with "File read error.".
int ReadWorksheetImage(const WorksheetDocument& doc, const std::string& path, WorksheetImage& image,
                       UserPrompt& prompt);

// ReadWorksheetImage, then the header, lines and chip replace the
// document's.  A failed read leaves the document exactly as it was.
int ReadWorksheet(WorksheetDocument& doc, const std::string& path, UserPrompt& prompt);

// Writes the ".rmf" worksheet: header version 1, chipNumber and serialRom
// from the chip, then the 1024 lines.  The file is written beside the
// target under a temporary name and renamed over it only when complete,
// so a failed write (61446 / 61448) leaves an existing file as it was.  A
// path of an older kind is written as RmfPathFor(path); writtenPath
// receives the path actually written.  1 written, 0 failed.
int WriteWorksheet(WorksheetDocument& doc, const std::string& path, UserPrompt& prompt,
                   std::string* writtenPath = nullptr);

// The ".rmf" file bytes of a header and 1024 lines.
std::vector<std::uint8_t> EncodeRmf(const WorksheetHeader& header, const WorksheetLines& lines);

// seconds of a voice: sampleCount / samplingRate, 0.0 when the rate is 0.
double VoiceSeconds(std::int32_t sampleCount, std::int32_t samplingRate);

// What an open did.
struct OpenResult {
    bool ok = false;        // the file was read and is the document's now
    bool modified = false;  // the caller sets the document's modified flag to this
    std::string openedPath; // the file read (for the recent-file list)
};

// The whole open (File > Open after the dialog, and every framework load):
// reads the file into a new worksheet beside the document and runs the open
// sequence on it: path and name (an older worksheet takes its ".rmf" name
// beside it), chip, selection cleared, the RomFamily 17 single-element fix,
// relocation, change check, sharing and layout.  Only once that is
// complete does it store the "&Undo [Open]\tCtrl+Z" snapshot of the
// worksheet it replaces (undo may be null), put the new worksheet in place
// whole and set LastAccessFolder.  A failed read, or memory that runs out
// anywhere before that (after "Insufficient memory error." with the
// system's reason), leaves the document, its name and its undo history as
// they were (ok false).
// Relocation: for each used voice line whose file cannot be opened, the
// folders of doc.Relocations are tried with the file's name, then the user
// is told and asked for the file (cancelled: every line of that file is
// cleared and its sequences close up).  Change check: every used ".WAV" or
// ".PCM" voice line whose file now differs takes over its sampling rate and
// sample count, after 61451 "Changed file is exist in worksheet."
// (information icon).  modified is true when relocation or the change
// check changed lines, or when the worksheet was converted from an older
// kind.
OpenResult OpenWorksheet(WorksheetDocument& doc, CUndo* undo, const std::string& path,
                         UserPrompt& prompt, FileChooser& chooser);

}  // namespace hq
