// The older worksheets that are read and converted: ".MKE"/".MKX" (a
// 152-byte header and 1024 lines of 512 bytes), the binary ".mkr" (phrase
// records and user-address sequence slots) and the text ".mkr" of the
// "6247" chip.  Each conversion fills a WorksheetImage; false refuses the
// file (the caller shows "File read error.").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/WorksheetFiles.h"

namespace hq {

// ---- ".MKE" / ".MKX" --------------------------------------------------------

inline constexpr std::size_t kMkeHeaderSize = 152;
inline constexpr std::size_t kMkeLineSize = 512;
inline constexpr std::size_t kMkeBlockSize = kWorksheetLineCount * kMkeLineSize;  // 524288

// Header version 1; model "KVK6247" gives chip number "6247", "ZN9987" gives
// "9987", any other model keeps image.header.chipNumber; the old title;
// serialRom empty.  Each line takes offsets 0..499 and 504..511 of the old
// line, singleFlag 0, romDataEnd = the old romEnd and zero attributes.
void ConvertMkeWorksheet(std::span<const std::uint8_t, kMkeHeaderSize> oldHeader,
                         std::span<const std::uint8_t, kMkeBlockSize> oldLines, WorksheetImage& image);

// ---- binary ".mkr" ----------------------------------------------------------

inline constexpr std::size_t kMkrHeaderSize = 32;
inline constexpr std::size_t kMkrPhraseSize = 148;
inline constexpr std::size_t kMkrSlotSize = 16;
// Phrase records and user addresses the reader takes at most.
inline constexpr std::size_t kMkrMaxPhrases = 768;
inline constexpr std::size_t kMkrMaxAddresses = 768;

struct MkrHeader {
    std::uint16_t phraseCount = 0;
    std::uint16_t sequenceCount = 0;  // user addresses with slots; 0 = no sequences
    std::uint16_t deviceIndex = 0;    // replaced by the lookup of chipNumber
    std::string chipNumber;
    std::uint16_t serialRomIndex = 0; // replaced by the lookup of serialRomNumber
    std::string serialRomNumber;
};

struct MkrPhrase {
    std::string path;   // empty: phrase not used
    std::string name;
    std::uint16_t samplingRate = 0;
    std::uint32_t sampleCount = 0;
    std::int32_t romStart = 0;
    std::int32_t romEnd = 0;
    std::int32_t romDataEnd = 0;
    std::uint16_t valueA = 0;
    std::uint16_t valueB = 0;
    std::uint16_t valueC = 0;
    std::uint16_t oldMethod = 0;  // 0..16
};

// Slot types of a user address.
enum : std::uint16_t { kMkrSlotEmpty = 0, kMkrSlotVoice = 1, kMkrSlotSilence = 2, kMkrSlotBeep = 3 };

struct MkrSlot {
    std::uint16_t type = kMkrSlotEmpty;
    std::uint16_t phrase = 0;
    std::uint16_t channel = 0;
    std::uint16_t fade = 0;
    std::uint16_t repeat = 0;
    std::uint16_t level = 0;
    std::uint16_t length = 0;
    std::uint16_t frequency = 0;
};

MkrHeader DecodeMkrHeader(std::span<const std::uint8_t, kMkrHeaderSize> bytes);
MkrPhrase DecodeMkrPhrase(std::span<const std::uint8_t, kMkrPhraseSize> bytes);
MkrSlot DecodeMkrSlot(std::span<const std::uint8_t, kMkrSlotSize> bytes);

// CodingMethod of an old method code 0..12; -1 for the beep codes 13..16
// and for codes above 16.
std::int32_t MkrMethodOf(std::uint16_t oldMethod);

// Builds the worksheet: the chip from the header (false when its number is
// not in the catalogue), then one line per used phrase (no sequences) or
// one line per filled slot (slots: sequenceCount x 8, address-major).
// False for a method code above 16, a slot type above 3, a voice slot
// naming a phrase the file does not hold, or more lines than the table's
// 1024.
bool ConvertMkrWorksheet(const MkrHeader& header, const std::vector<MkrPhrase>& phrases,
                         const std::vector<MkrSlot>& slots, WorksheetImage& image);

// ---- text ".mkr" ------------------------------------------------------------

// The token at the start of text after blanks, tabs and carriage returns
// (a run of other characters up to a blank, tab, CR, LF or NUL).  Returns
// the position after the token, or npos when the rest of the line holds
// none.
std::size_t NextToken(std::string_view text, std::size_t from, std::string& token);

// Index of text in list (exact comparison), or -1.
int FindToken(std::span<const std::string_view> list, std::string_view text);

// Reads a text ".mkr" (the whole file's text) into image.  Voice files are
// read for their header (sampling rate, sample count); a voice whose header
// cannot be read refuses the file.  False on any fault of the grammar.
bool ReadTextMkr(std::string_view text, WorksheetImage& image);

}  // namespace hq
