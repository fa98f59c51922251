// The ROM-type list "roms.hqw": groups of ROM types, one type per line with
// TAB-separated fields (name, text, size, kind, FPGA image, supply
// voltages, timings).  Everything that differs between ROM types comes from
// this file, which the user can extend.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

// Socket kind of a ROM type (field 3).
enum RomKind : std::int32_t {
    ROM_KIND_PMX8 = 0,
    ROM_KIND_PX8 = 1,
    ROM_KIND_FX8 = 2,   // flash ROM: erased before writing
    ROM_KIND_P4 = 3,
    ROM_KIND_P8 = 4,
    ROM_KIND_FX16 = 5,
    ROM_KIND_P13 = 9,   // erase check, verify and read through the second write mode
    ROM_KIND_P71 = 10,
    ROM_KIND_UNKNOWN = 255,
};

// DAC codes the second write mode and the flash preset use (5.00 V).
inline constexpr std::int32_t kVcc500Code = 22938;
inline constexpr std::int32_t kVpp500Code = 10947;

// One ROM type as read from its line.
struct RomTypeInfo {
    std::string name;              // field 0, at most 31 bytes
    std::string text;              // field 1, at most 31 bytes
    std::uint32_t size = 0;        // bytes
    std::int32_t kind = 0;         // RomKind
    std::int32_t control = 0;      // control byte sent with the socket selection
    std::int32_t fpgaImage = 0;    // n of "ROM<n>.BIN"
    std::int32_t extraNumber = 0;  // field 5
    std::uint16_t extraWord = 0;   // field 6
    std::int32_t vccProgram = 0;
    std::int32_t vppProgram = 0;
    std::int32_t vccBase = 0;
    std::int32_t vppBase = 0;
    std::uint8_t eraseFirst = 0;   // 1 for flash ROMs
    std::int32_t timing10 = 0;
    std::int32_t timing11 = 0;
    std::int32_t timing12 = 0;

    bool operator==(const RomTypeInfo&) const = default;
};

// How a type line read.
enum class RomLineStatus {
    Ok,           // every field present was read (a line may end early)
    UnknownKind,  // field 3 is no known keyword, or the line ends with it
    OutOfRange,   // a value above its field's limit (or negative)
};

// Fills `info` from one type line (without its line end).  Fields not read
// keep their values, so a caller that wants a clean record starts from one.
RomLineStatus ParseRomTypeLine(std::string_view line, RomTypeInfo& info);

// Kind of a keyword: the field is compared over its own length with
// "PMx8", "Px8", "Fx8", "P4", "P8", "Fx16", "P13", "P71" in that order.
std::int32_t RomKindOfKeyword(std::string_view field);

// DAC codes by voltage in units of 10 mV; false when the value is not in
// the table (the code is then left as it was).
bool BaseDacCodes(int value, std::int32_t& vcc, std::int32_t& vpp);
bool ProgramVppCode(int value, std::int32_t& vpp);
bool ProgramVccCode(int value, std::int32_t& vcc);

// A group of the list with the names of its types, in file order.
struct RomGroup {
    std::string name;
    std::vector<std::string> types;
};

// The groups of the list file; empty when the file is missing or a type
// line comes before the first group line.  Type lines without a TAB are not
// listed.
std::vector<RomGroup> ReadRomGroups(const std::filesystem::path& listFile);

// Results of LookUpRomType.
enum RomLookUp : int {
    ROM_LOOKUP_OK = 0,
    ROM_LOOKUP_NO_FILE = -1,       // the list file cannot be opened
    ROM_LOOKUP_NOT_FOUND = -2,     // no type line has this exact name
    ROM_LOOKUP_UNKNOWN_KIND = -3,  // the line's kind is none of the keywords
    ROM_LOOKUP_OUT_OF_RANGE = -4,  // a value of the line is above its limit
};

// Finds the type line whose name is exactly `name` and reads it into
// `info`, which starts from an empty record.  On any result but
// ROM_LOOKUP_OK the record is not to be used.
int LookUpRomType(const std::filesystem::path& listFile, std::string_view name, RomTypeInfo& info);

// The list file's name in the program folder.
inline constexpr const char* kRomListFileName = "roms.hqw";

}  // namespace hq
