/*
 * Converts a window position between its settings text and a pair of ints, and finds the folders
 * that hold the ROM writer's type list and data. The text holds x in its first five characters and
 * y from offset 5, the layout FormatWindowPos writes. A driver whose Kind() is "emulated" is sent
 * to the emulated data folder, and every other kind uses the program folders as found.
 */
#include "hq/RomWriterSettings.h"

#include <cstdio>

#include "hq/Paths.h"
#include "hq/RomTypeList.h"

namespace hq {

namespace {

// The number at the start of text, as atoi reads it.
int LeadingNumber(std::string_view text) {
    // Parsing skips leading spaces and TABs, takes one optional sign, then reads digits up to the
    // first non-digit, so "-050 0007" gives -50 and text with no digits gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once v reaches 100'000'000, further digits are scanned but dropped, so "1234567890"
        // reads as 123456789 and the result always fits an int.
        if (v < 100'000'000) v = v * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

std::pair<int, int> ParseWindowPos(std::string_view text) {
    int x = LeadingNumber(text);
    // Given "0100 0200", substr(5) is "0200" and y is 200. Text of five characters or fewer, such
    // as "12", gives y = 0.
    int y = text.size() > 5 ? LeadingNumber(text.substr(5)) : 0;
    return {x, y};
}

std::string FormatWindowPos(int x, int y) {
    char text[32];
    // %04d is a minimum width, so 12345 prints in full as "0007 12345". 32 bytes hold two ints of
    // up to 11 characters each, the space and the terminator.
    std::snprintf(text, sizeof text, "%04d %04d", x, y);
    return text;
}

std::vector<std::filesystem::path> RomWriterListFolders(const UnitDriver& driver) {
    std::vector<std::filesystem::path> folders = ProgramFileFolders();
    if (driver.Kind() == "emulated") {
        for (auto& folder : folders) folder /= romw::kEmulatedDataFolder;
    }
    return folders;
}

std::filesystem::path RomWriterDataFolder(const UnitDriver& driver) {
    if (driver.Kind() == "emulated") return FindProgramFile(romw::kEmulatedDataFolder);
    // For every other kind, the data folder is the folder where the ROM list file is found.
    return FindProgramFile(kRomListFileName).parent_path();
}

}  // namespace hq
