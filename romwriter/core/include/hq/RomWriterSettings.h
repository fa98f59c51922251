// Settings of the ROM writer that do not need the window layer: the text
// of the "Pos" setting and the folder its data files come from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <utility>

#include "hq/UnitDriver.h"

namespace hq {

namespace romw {
inline constexpr const char* kProgramName = "Hq7Romw";
inline constexpr const char* kSection = "Regist";
inline constexpr const char* kKeyRomType = "RomType";
inline constexpr const char* kKeyRomName = "RomName";
inline constexpr const char* kKeyHexFile = "HexFile";
inline constexpr const char* kKeyLastFolder = "LastFolder";
inline constexpr const char* kDefaultRomType = "RUV OTP";
inline constexpr const char* kDefaultRomName = "KVK33P18";
inline constexpr const char* kPositionSection = "Window Position";
inline constexpr const char* kKeyPos = "Pos";
inline constexpr int kDefaultPos = 10;
// Folder (beside the program, or in the installed data folder) with the
// example ROM-type list and placeholder images of the emulated unit.
inline constexpr const char* kEmulatedDataFolder = "Hq7RomwEmulated";
}  // namespace romw

// "Pos": x is the number at the start of the text, y the number from its
// sixth character ("0100 0200" -> 100, 200).
std::pair<int, int> ParseWindowPos(std::string_view text);
// "%04d %04d".
std::string FormatWindowPos(int x, int y);

// Folder of "roms.hqw" and the FPGA images: the emulated unit's own data
// folder when the emulated back end is in use, else the program folder.
std::filesystem::path RomWriterDataFolder(const UnitDriver& driver);
// The folders where that folder's "roms.hqw" is looked for, in order.
std::vector<std::filesystem::path> RomWriterListFolders(const UnitDriver& driver);

}  // namespace hq
