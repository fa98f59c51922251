// The control ROM generator of KVK3522 and KVK3122 (RomFamily 6): these
// chips play phrases under the control of a separate 32 KB control ROM.
// From an information file that Create ROM File wrote for such a chip, the
// generator reads the phrase rows back into a 4096-byte phrase table and
// writes the control ROM as Intel HEX, name + "C.HEX":
//   0x0000..0x0406  the first 1031 bytes of the template "HqCont.ROM" (data
//                   of the installation, found in the program folder);
//   0x0407..0x1406  the phrase table, 256 entries of 16 bytes;
//   0x1407..0x7FFF  zero.
// The image is built in memory and the HEX file is written through a
// temporary file, so a failure leaves no partial file and no intermediate
// binary beside the user's files.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "hq/romf/ControlRows.h"
#include "hq/Prompt.h"

namespace hq {

inline constexpr const char* kControlRomTemplate = "HqCont.ROM";
inline constexpr std::size_t kControlTemplateBytes = 1031;
inline constexpr std::size_t kControlTableBytes = kControlEntryBytes * kControlEntryCount;
inline constexpr std::size_t kControlRomBytes = 32768;

inline constexpr const char* kMsgInvalidInfFile =
    "Invalid Information File.\nThe selected file is NOT for KVK3522/KVK3122.";
inline constexpr const char* kMsgControlRomDone = "End of generating Control ROM File.";

// What the open-file dialog is asked for.
struct OpenFileRequest {
    std::string title;
    std::string filter;
};

// The program backs this with its open-file dialog (read-only box hidden);
// tests script it.
class OpenFileChooser {
public:
    virtual ~OpenFileChooser() = default;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) = 0;
};

using ControlPhraseTable = std::array<uint8_t, kControlTableBytes>;

class CCtrl3522 {
public:
    // programFolder: the folder that holds the template; by default the
    // folder in which the installation's "HqCont.ROM" is found.
    CCtrl3522(UserPrompt& prompt, OpenFileChooser& chooser,
              std::filesystem::path programFolder = DefaultProgramFolder());

    // Lets the user choose information files until one reads as a
    // control-ROM file, then writes the control ROM and says so.  1 done;
    // 0 cancelled or failed (after the failure's message).
    int Generate();

    // The "Select Information File" dialog; 0 when cancelled, else 1 with
    // InfPath and HexPath set.
    int ChooseInfFile();

    // Reads InfPath into Table, which starts empty for every file.  1 when
    // read; 0 after "File open error.", the invalid-file message or
    // "Insufficient memory error." (with the file and the system's reason).
    int ParseInfFile();
    // The same on the text of an information file.
    int ParseInfText(std::string_view text);

    // Writes HexPath from the template and Table.  1 written; 0 after "File
    // open error." (template or HEX file), "File read error." (template
    // shorter than 1031 bytes) or "File write error.".
    int WriteControlRom();

    // The 32 KB control ROM of the current table, or nothing after "File
    // open error." / "File read error." / "Insufficient memory error." for
    // the template.
    std::optional<std::array<uint8_t, kControlRomBytes>> ControlRomImage();

    static std::filesystem::path DefaultProgramFolder();

    std::filesystem::path ProgramFolder;
    ControlPhraseTable Table{};
    std::string InfPath;
    std::string HexPath;

private:
    // ParseInfFile's work: memory that runs out throws std::bad_alloc.
    int ReadInfFile();

    UserPrompt& prompt_;
    OpenFileChooser& chooser_;
};

}  // namespace hq
