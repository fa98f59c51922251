// The worksheet's two records: the 162-byte header and the 560-byte line.
// They are the body of the ".rmf" file, of every undo snapshot and of the
// clipboard block, so their byte layout is a file format: encode and decode
// go field by field, little-endian, at fixed offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

inline constexpr std::size_t kWorksheetHeaderSize = 162;
inline constexpr std::size_t kWorksheetLineSize = 560;
inline constexpr std::size_t kWorksheetLineCount = 1024;
// The 1024-line block: 573440 (0x8c000) bytes.
inline constexpr std::size_t kWorksheetBlockSize = kWorksheetLineCount * kWorksheetLineSize;
// A snapshot is the header followed by the line block.
inline constexpr std::size_t kWorksheetSnapshotSize = kWorksheetHeaderSize + kWorksheetBlockSize;

// Kind of a line.  Silence and beep lines exist only inside edit-ROM
// sequences.
enum class LineKind : std::uint32_t { Voice = 0, Silence = 1, Beep = 2 };

// Place of a chained line in its edit-ROM sequence; None (-1) for a line
// outside any sequence.
enum class ChainPosition : std::int32_t { None = -1, First = 0, Middle = 1, Last = 2, Single = 3 };

// Coding method of a voice line.
enum class CodingMethod : std::uint32_t {
    Adpcm2_2bit = 0,     // "2bit ADPCM2"
    Adpcm2_4bit = 1,     // "4bit ADPCM2"
    NonlinearPcm8 = 2,   // "8bit Nonlinear PCM"
    StraightPcm8 = 3,    // "8bit Straight PCM"
    StraightPcm16 = 4,   // "16bit Straight PCM"
    Adpcm_4bit = 5,      // "4bit ADPCM"
    Adpcm_3bit = 6,      // "3bit ADPCM"
    Adpcm2_5bit = 7,     // "5bit ADPCM2"
    Adpcm2_6bit = 8,     // "6bit ADPCM2"
    Adpcm2_7bit = 9,     // "7bit ADPCM2"
    Melody = 10,         // "Melody": a melody file, no rate, no stereo, no time
    Adpcm2_8bit = 11,    // "8bit ADPCM2"
};
inline constexpr std::size_t kCodingMethodCount = 12;

// Names shown by the Register dialog and the information file, indexed by
// code ("2bit ADPCM2" ... "8bit ADPCM2").
inline constexpr std::array<std::string_view, kCodingMethodCount> kCodingMethodNames = {
    "2bit ADPCM2",        "4bit ADPCM2", "8bit Nonlinear PCM", "8bit Straight PCM",
    "16bit Straight PCM", "4bit ADPCM",  "3bit ADPCM",         "5bit ADPCM2",
    "6bit ADPCM2",        "7bit ADPCM2", "Melody",             "8bit ADPCM2",
};
// Names of the view's "Play Method" column: as above, with the PCM names
// shortened ("8bit Nonlinear", "8bit Straight", "16bit Straight").
inline constexpr std::array<std::string_view, kCodingMethodCount> kCodingMethodColumnNames = {
    "2bit ADPCM2",    "4bit ADPCM2", "8bit Nonlinear", "8bit Straight",
    "16bit Straight", "4bit ADPCM",  "3bit ADPCM",     "5bit ADPCM2",
    "6bit ADPCM2",    "7bit ADPCM2", "Melody",         "8bit ADPCM2",
};

// The name of a method, or "" for a code outside 0..11 (damaged files).
std::string_view CodingMethodName(CodingMethod method);
std::string_view CodingMethodColumnName(CodingMethod method);

// Texts in fixed character arrays are kept as bytes.  ReadText returns the
// bytes up to the first NUL (or the whole array when there is none);
// WriteText stores at most N - 1 bytes and clears the rest of the array.
template <std::size_t N>
std::string ReadText(const std::array<char, N>& field) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string(field.data(), n);
}
template <std::size_t N>
void WriteText(std::array<char, N>& field, std::string_view text) {
    field.fill('\0');
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
}

// Header of a worksheet, 162 bytes.
struct WorksheetHeader {
    std::uint32_t version = 1;            // 0: written as 1, not checked when read
    std::array<char, 20> chipNumber{};    // 4: bare chip number ("3317")
    std::array<char, 128> title{};        // 24: worksheet title
    std::array<char, 10> serialRom{};     // 152: serial-ROM companion ("3161") or ""
    bool operator==(const WorksheetHeader&) const = default;
};

// One worksheet line, 560 bytes.  A default-constructed line is all zero,
// which is also what a freshly allocated line block holds before InitLine
// runs on it; InitLine then gives it the blank-line values.
struct WorksheetLine {
    std::uint32_t used = 0;                       // 0
    std::uint32_t selected = 0;                   // 4
    std::uint32_t chained = 0;                    // 8
    ChainPosition position = ChainPosition::First;  // 12 (value 0)
    LineKind kind = LineKind::Voice;              // 16
    std::int32_t userAddress = 0;                 // 20
    std::int32_t phraseNumber = 0;                // 24
    std::array<char, 256> path{};                 // 28
    std::array<char, 64> name{};                  // 284
    std::array<char, 128> title{};                // 348
    std::int32_t samplingRate = 0;                // 476
    std::uint32_t stereo = 0;                     // 480
    std::int32_t sampleCount = 0;                 // 484
    double seconds = 0.0;                         // 488
    CodingMethod method = CodingMethod::Adpcm2_2bit;  // 496 (value 0)
    std::uint32_t singleFlag = 0;                 // 500
    std::int32_t romStart = 0;                    // 504
    std::int32_t romEnd = 0;                      // 508
    std::int32_t romDataEnd = 0;                  // 512
    std::array<std::int32_t, 10> attribute{};     // 516
    std::int32_t fileTime = 0;                    // 556

    bool operator==(const WorksheetLine&) const = default;
};

// The document's 1024 lines, index 0..1023.
using WorksheetLines = std::vector<WorksheetLine>;

// Field-by-field encoding.  Text arrays are written and read whole, bytes
// after the terminating NUL included, so a decode followed by an encode
// gives back the same bytes.
void EncodeHeader(const WorksheetHeader& header, std::span<std::uint8_t, kWorksheetHeaderSize> out);
std::array<std::uint8_t, kWorksheetHeaderSize> EncodeHeader(const WorksheetHeader& header);
WorksheetHeader DecodeHeader(std::span<const std::uint8_t, kWorksheetHeaderSize> bytes);

void EncodeLine(const WorksheetLine& line, std::span<std::uint8_t, kWorksheetLineSize> out);
std::array<std::uint8_t, kWorksheetLineSize> EncodeLine(const WorksheetLine& line);
WorksheetLine DecodeLine(std::span<const std::uint8_t, kWorksheetLineSize> bytes);

// Any number of consecutive lines (the whole block, or a clipboard run):
// lines.size() x 560 bytes.
std::vector<std::uint8_t> EncodeLines(std::span<const WorksheetLine> lines);
// Decodes bytes.size() / 560 lines; false (and out untouched) when the size
// is not a whole number of lines.
bool DecodeLines(std::span<const std::uint8_t> bytes, std::vector<WorksheetLine>& out);

// A worksheet snapshot: header + 1024 lines (lines must hold 1024 entries).
std::vector<std::uint8_t> EncodeSnapshot(const WorksheetHeader& header, std::span<const WorksheetLine> lines);
// False (outputs untouched) unless bytes holds exactly one snapshot.
bool DecodeSnapshot(std::span<const std::uint8_t> bytes, WorksheetHeader& header, WorksheetLines& lines);

}  // namespace hq
