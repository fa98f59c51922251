// Small operations on the worksheet document shared by Create ROM File, the
// information file, the image builders, the Register dialog and the view:
// output-name test, sampling-rate tables and rate codes, free numbers,
// sharing of identical voices, completion of sequences, sorting, Shift-JIS
// tests, the minimum-length check and the silence-value rounding.
// Messages go through the caller's UserPrompt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "hq/Prompt.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// ---- Sampling rates and rate codes ----------------------------------------

// The fourteen standard rates counted by GetTopSamplingRates, in order.
inline constexpr std::array<std::int32_t, 14> kStandardRates = {
    4000, 5300, 6000, 6400, 8000, 10600, 12000, 12800, 16000, 25600, 32000, 11025, 22050, 21200};
// Rates of the 12 rate codes (code = index; 0 = no rate).
inline constexpr std::array<std::int32_t, 12> kRateCodes12 = {
    4000, 8000, 16000, 32000, 0, 6400, 12800, 25600, 0, 5300, 10700, 21300};
// Rates of the 16 rate codes: base rate x 4 + octave, bases 4000, 5300,
// 6400, 6000 Hz, octaves x1, x2, x4, x8.
inline constexpr std::array<std::int32_t, 16> kRateCodes16 = {
    4000, 8000, 16000, 32000, 5300, 10700, 21300, 42700, 6400, 12800, 25600, 51200, 6000, 12000, 24000, 48000};

// True when the chip's current rate list (Device.Rate up to the first 0)
// holds fs; an entry 5333 counts as 5300, 10666 and 10667 as 10600.
bool IsRateAvailable(const WorksheetDocument& doc, std::int32_t fs);

// The three standard rates used by most voice lines (used flag exactly 1,
// non-empty path), most used first; 5300, 6400, 8000 when no voice line
// has a standard rate; a rate no line uses is given as 0.
std::array<std::int32_t, 3> GetTopSamplingRates(const WorksheetDocument& doc);

// Rate code 0..11: 21200 and 22050 give 11, 10600 and 11025 give 10, else
// the index of fs in kRateCodes12, or 0 when it is not there.
std::int32_t RateCode12(std::int32_t fs);
// Rate code 0..15 of the entry of kRateCodes16 nearest to fs (the lower
// code on equal distances).
std::int32_t NearestRateCode16(std::int32_t fs);

// ---- Output names ----------------------------------------------------------

// True when the chosen HEX path exists, or any of the numbered output
// names made from it: name + digit 1..9 + extension, name + letter A..Z +
// extension.
bool OutputNameTaken(const std::string& hexPath);

// ---- Worksheet tests and numbering -----------------------------------------

// True when a line with used flag exactly 1, kind voice and method
// "4bit ADPCM" or "3bit ADPCM" exists.
bool UsesAdpcm1Method(const WorksheetDocument& doc);

// One past the largest user address (phrase number) of the used lines, two
// past when the first line holding it is stereo; 0 for an empty worksheet;
// never below Device.FirstNumber.
std::int32_t NextFreeUserAddress(const WorksheetDocument& doc);
std::int32_t NextFreePhrase(const WorksheetDocument& doc);

// Every later voice line with the same path (byte for byte) and method as
// an earlier one takes its phrase number and ROM addresses.  True when a
// line changed.
bool SyncIdenticalVoices(WorksheetContents& doc);

// Chips with an edit ROM, other than RomFamily 17, 18 and 20: when some used
// line is chained, or the family is 14, every used line outside a sequence
// becomes a sequence of its own (chained 1, position single).  True when a
// line changed.
bool CompleteSequences(WorksheetDocument& doc);

// Reorders the lines by user address 0 .. MaxPhrase - 1, lines of one
// address in their present order, blank lines at the end.  Used lines that
// have no place in that range (an address from a worksheet for another
// chip) follow the sorted ones in their present order, so no line is lost.
// False after "Insufficient memory error." (lines unchanged); true when the
// lines were rewritten: the caller marks the document modified and
// repaints.
bool SortByUserAddress(WorksheetDocument& doc, UserPrompt& prompt);

// ---- Shift-JIS -------------------------------------------------------------

bool IsShiftJisLeadByte(std::uint8_t b);   // 0x81..0x9F, 0xE0..0xFC
bool IsShiftJisTrailByte(std::uint8_t b);  // 0x40..0x7E, 0x80..0xFC
// True when a lead byte is followed by a trail byte somewhere in text.
bool HasDoubleByteChar(std::string_view text);

// ---- Length and silence checks ----------------------------------------------

// False after "<%s> is under minimum samples (in User Adrs : %X)" (stop
// icon) for the first voice line shorter than its method allows: 80
// samples for "2bit ADPCM2", 40 for "4bit ADPCM2", 20 for the 8- and 16-bit
// PCM methods.  True when every voice line is long enough.
bool CheckMinimumSamples(const WorksheetDocument& doc, UserPrompt& prompt);

// RomFamily 15: rounds the additional silence of every voice line
// (attribute[1], in 1.5 ms units) to the nearest silence code.  When a
// value changed: "Re-calculated \"Silence\" Value." (information icon) once,
// and true: the caller repaints, lets waiting events through and marks the
// document modified.
bool RecalcSilenceValues(WorksheetDocument& doc, UserPrompt& prompt);

// ---- Silence codes ----------------------------------------------------------

// A silence code (b << 8) | a, a in 2..64, b in 2..min(a, 32), stands for
// a x b x 1.5 ms.  SilenceLengthToCode gives the code nearest to ms (the
// first in order of a, then b, on equal distances).
std::int32_t SilenceLengthToCode(double ms);
double SilenceCodeToLength(std::int32_t code);

// ---- Messages ------------------------------------------------------------

// The detail of a message about one worksheet line, for the lines after
// the message's text: "Worksheet line 5: User No : 3, Phrase No : 3" (line
// counted from 1, numbers in hexadecimal as the view shows them), then the
// line's voice file when it has one.
std::string WorksheetLineDetail(const WorksheetDocument& doc, const WorksheetLine& line);

}  // namespace hq
