// The worksheet checks that Create ROM File runs before it builds anything,
// the top-and-end silence measurement of the RomFamily 10 and 11 chips, and
// the figures it derives from the chosen ROM size (HEX file count and
// names, the sizes offered).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "hq/Prompt.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// Among the used lines that do not continue a sequence (chained lines at
// the middle or last position), the first pair with equal user addresses.
bool FindDuplicateUserAddress(const WorksheetDocument& doc, int32_t& address);

// The first pair of used voice lines with equal phrase numbers whose voices
// differ: another path (byte for byte), or the same file with another
// coding method, which would need a second data block under one number.
bool FindDuplicatePhrase(const WorksheetDocument& doc, int32_t& phrase);

// Walking the used lines in index order (unused lines do not interrupt), a
// run of equal user addresses longer than MaxSequence.
bool FindOverlongSequence(const WorksheetDocument& doc, int32_t& address);

// A used chained silence line at the first, last or single position.
bool HasSilenceAtSequenceEnd(const WorksheetDocument& doc);

// RomFamily 17 keeps a silence element in one byte of 4-ms units (at most
// 127, 508 ms): the first used silence line of 512 ms or more.
bool FindOverlongSilence17(const WorksheetDocument& doc, int32_t& address);
inline constexpr int32_t kFamily17MaxSilenceUnits = 127;

// Voice lines whose used flag is exactly 1.
int32_t CountVoiceLines(const WorksheetDocument& doc);

// The number of silent codes a phrase still needs in front of (or behind)
// five first (or last, the last sample first) 8-bit codes: 5 when the first
// is not 0, 4 when the second is not, ... 0 when all five are silent.
int32_t SilentCodesNeeded(const std::array<uint8_t, 5>& codes);

// The chips of RomFamily 10 and 11, whose phrases must begin and end with
// five silent codes: measures each phrase's voice once (first channel),
// fills SilenceTable with the codes to add, SilenceMissing and SilenceTotal
// (each phrase counted once, as the builders add them).  Warns "Silence Data
// isn't insufficient. (in some Phrase.)" when some phrase lacks silence and
// returns true; false after "File read error." (or when the progress says
// stop).
bool CheckTopEndSilence(WorksheetDocument& doc, UserPrompt& prompt, Progress& progress);

// ---- ROM sizes and HEX files ----------------------------------------------

inline constexpr int32_t kRomSizeCount = 8;
inline constexpr int32_t kMaxHexFiles = 35;
// "256K", "512K", "1M" ... "32M".
extern const std::array<const char*, kRomSizeCount> kRomSizeNames;
// Bytes of one ROM unit of size index 0..7: 0x8000 << index.
int32_t RomUnitSize(int32_t romSizeIndex);

// The sizes the ROM Size dialog offers: all, except 256 and 512 Kbit for
// RomFamily 16.
std::array<bool, kRomSizeCount> RomSizeAvailability(const DeviceParams& device);

// The number of ROM units (HEX files) for the document's data and
// UnitSize: the whole ROM area (MaxDataSize) for the families whose
// builders fill their image up to it (5, 15, 1 except KVK3503, 8 except
// KVK3317), otherwise the data with its added silences.  64-bit, not yet
// limited.
int64_t HexFileCountFor(const WorksheetDocument& doc);

// The name of HEX file `index` (from 0) of `count`: base + ".HEX" for a
// single file, else base + "1".."9" then "A".."Z" + ".HEX".
std::string HexFileName(const std::string& base, int32_t index, int32_t count);

// What the chosen HEX file name gives: the folder (kept as it is, with its
// trailing separator), the upper-cased file name cut at its first ".HEX",
// and the base path folder + name to which the extensions are added.
struct OutputNames {
    std::string folder;
    std::string name;  // OutputName
    std::string base;  // OutputPath without ".HEX"
};
OutputNames OutputNamesOf(const std::string& chosenPath);

}  // namespace hq
