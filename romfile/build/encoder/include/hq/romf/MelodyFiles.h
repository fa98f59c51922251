// Readers of the melody and raw data files that worksheets register as
// "Melody" lines.  A ".MEL" file has an 8-byte header (a 32-bit sampling
// rate, then a second 32-bit word) before its data; a melody file of any
// other extension has a 5-byte header (one byte, then a 32-bit word).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hq/Prompt.h"

namespace hq {

inline constexpr int64_t kMelodyHeaderSize = 5;
inline constexpr int64_t kRawHeaderSize = 8;

struct MelodyInfo {
    int32_t dataSize = 0;  // file length - 5
    uint8_t kind = 0;      // header byte 0
    uint32_t word = 0;     // header bytes 1..4, little-endian
};

// Fills info from a 5-byte-header melody file.  False after "File open
// error." (cannot open) or "File read error." (shorter than its header, or
// larger than a data size can count).
bool ReadMelodyInfo(const std::string& path, MelodyInfo& info, UserPrompt& prompt);

// Reads min(capacity, length - 5) data bytes behind the 5-byte header into
// out (resized to what was read).  False after "File open error." or "File
// read error."; a file shorter than its header is a read error.
bool ReadMelodyData(const std::string& path, std::vector<uint8_t>& out, int64_t capacity,
                    UserPrompt& prompt);

// The same behind the 8-byte header of a ".MEL" file.
bool ReadRawData(const std::string& path, std::vector<uint8_t>& out, int64_t capacity,
                 UserPrompt& prompt);

}  // namespace hq
