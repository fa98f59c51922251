// Cell texts of the worksheet table, by column id and line kind.
#include <cmath>
#include <cstdio>
#include <limits>

#include "hq/CeilDiv.h"
#include "hq/romf/DocHelpers.h"
#include "hq/Format.h"
#include "hq/romf/WorksheetPicture.h"

namespace hq {
namespace {

// A value the table shows as "%6ld" after truncation toward zero; values
// beyond the range of long (only in damaged lines) are held at its ends.
long Truncated(double value) {
    // NaN is not in range for a cast to long, so it reads as 0. The limits are compared with <=
    // and >=, so the cast below only sees values strictly inside the range of long, where
    // truncation toward zero is defined.
    if (std::isnan(value)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<long>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<long>::max());
    if (value <= lo) return std::numeric_limits<long>::min();
    if (value >= hi) return std::numeric_limits<long>::max();
    return static_cast<long>(value);
}

// One of a fixed list of choices by an attribute value; "" for a value
// outside the list (a damaged line).
template <std::size_t N>
const char* Choice(const char* const (&names)[N], std::int32_t index) {
    // The index is tested as signed before it is widened, so a negative value gives "" and does
    // not wrap to a huge size_t. For example, Choice(kRepeat, 3) is "Endless" and Choice(kRepeat,
    // 4) is "".
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "";
}

// In each table the entry's position is the attribute value it stands for: index 0 is the first
// name.
constexpr const char* kChannel[] = {"1", "2"};
constexpr const char* kFade[] = {"Off", "On"};
constexpr const char* kRepeat[] = {"1", "2", "4", "Endless"};
constexpr const char* kVoiceVolume[] = {"1.0", "0.5", "0.25", "0.125"};
constexpr const char* kBeepVolume[] = {"0.5", "0.33", "0.25", "0.125"};
constexpr const char* kBeepKHz[] = {"0.5", "1.0", "1.3", "2.0"};
constexpr const char* kBeepHz[] = {"500", "1000", "1300", "2000"};
constexpr const char* kBeepType[] = {"On/Off-1", "On/Off-2", "Single", "Continue"};

// For these families a silence's length comes from the line's own seconds and not from the device
// unit times the count in attribute[5].
bool SecondsFamily(std::int32_t family) { return family == 17 || family == 18 || family == 20; }

// "User Adrs": only the first line of a sequence (or a line outside one)
// shows its address; stereo lines show both of theirs.
std::string UserAddressText(const WorksheetLine& line) {
    // Middle and Last lines of a chain give an empty cell, so a sequence shows its address once.
    // Stereo lines show the address and the next one, so address 0x1F gives " 1F, 20".
    if (line.chained && line.position != ChainPosition::First && line.position != ChainPosition::Single) return {};
    const auto a = static_cast<unsigned>(line.userAddress);
    return line.stereo ? Format("%3X,%3X", a, a + 1u) : Format("%3X", a);
}

// Bits per sample of the bit-rate column by coding method, as kbit per Hz;
// 0 for melody and unknown methods.
double BitRateFactor(std::uint32_t method) {
    // Column 54 multiplies the sampling rate by this factor. For example, method 2 at 16000 Hz
    // gives 16000 × 0.008 = 128.0.
    switch (method) {
        case 0: return 0.002;
        case 1: case 5: return 0.004;
        case 2: case 3: case 11: return 0.008;
        case 4: return 0.016;
        case 6: return 0.003;
        case 7: return 0.005;
        case 8: return 0.006;
        case 9: return 0.007;
        default: return 0.0;
    }
}

// Coded size in bytes of n samples per method.
long long CodedBytes(std::uint32_t method, long long n) {
    // A negative count is returned unchanged, not rounded. For example, method 0 with 10 samples
    // gives CeilDiv(10, 4) = 3 bytes, and method 6 with 341 samples gives 2 blocks × 128 = 256
    // bytes.
    if (n < 0) return n;
    switch (method) {
        case 0: return CeilDiv(n, 4);
        case 1: case 5: return CeilDiv(n, 2);
        case 4: return 2 * n;
        case 6: return CeilDiv(n, 340) * 128;
        default: return n;
    }
}

std::string VoiceCell(const WorksheetLine& line, std::int32_t id, const DeviceParams& device) {
    // The method's integer value is the key that BitRateFactor and CodedBytes switch on.
    const auto method = static_cast<std::uint32_t>(line.method);
    const bool melody = line.method == CodingMethod::Melody;
    const double rate = line.samplingRate;
    switch (id) {
        case 10: return UserAddressText(line);
        case 20: {
            const auto p = static_cast<unsigned>(line.phraseNumber);
            return line.stereo ? Format("%3X,%3X", p, p + 1u) : Format("%3X", p);
        }
        case 30: return " " + ReadText(line.name);
        case 40: return ReadText(line.title);
        // Ids 50, 52 and 53 are the rate in kHz, in ms per sample and in µs per sample. For
        // example, 8000 Hz gives " 8.000", "0.1250" and "125.00".
        case 50: return Format("%6.3f", rate * 0.001);
        case 51: return Format("%5d", line.samplingRate);
        case 52: return Format("%6.4f", 1000.0 / rate);
        case 53: return Format("%6.2f", 1000000.0 / rate);
        case 54: {
            const double k = BitRateFactor(method);
            return k > 0.0 ? Format("%5.1f", rate * k) : std::string{};
        }
        case 60: return melody ? std::string{} : std::string(line.stereo ? "Stereo" : "Mono");
        // The count goes through uint32_t first, so the hex text never holds more than 32 bits,
        // even when long is wider.
        case 70: return Format("%6lX", static_cast<unsigned long>(static_cast<std::uint32_t>(line.sampleCount)));
        case 71: {
            const long long bytes = CodedBytes(method, line.sampleCount);
            return Format("%6lX", static_cast<unsigned long>(static_cast<std::uint32_t>(bytes)));
        }
        case 80: return melody ? std::string{} : Format("%6.2f", line.seconds);
        // Milliseconds are truncated toward zero, so 1.2345 s shows as "  1234".
        case 81: return melody ? std::string{} : Format("%6ld", Truncated(line.seconds * 1000.0));
        case 90: return std::string(CodingMethodColumnName(line.method));
        case 100:
            // Family 8 decodes attribute[0..3] through the four choice tables, but only on chained
            // lines. Family 15 shows attribute[1] × 1.5, so 10 gives "  15.0[ms]". Every other
            // family leaves the cell empty.
            if (device.RomFamily == 8) {
                if (!line.chained) return {};
                const auto& a = line.attribute;
                return Format("Ch:%s, Fade:%s, Rep:%s, Vol:%s", Choice(kChannel, a[0]), Choice(kFade, a[1]),
                              Choice(kRepeat, a[2]), Choice(kVoiceVolume, a[3]));
            }
            if (device.RomFamily == 15) return Format("%6.1f[ms]", line.attribute[1] * 1.5);
            return {};
        default: return {};
    }
}

std::string SilenceCell(const WorksheetLine& line, std::int32_t id, const DeviceParams& device) {
    // The length in ms is the device unit times the count in attribute[5]. For example, a unit of
    // 2 and a count of 250 give 500, shown as "0.500" in column 80 and "   500" in column 81.
    const double unitMs = device.SilenceUnitMs * line.attribute[5];
    switch (id) {
        case 10: return UserAddressText(line);
        case 30: return "<Silence>";
        case 80:
            return SecondsFamily(device.RomFamily) ? Format("%5.3f", line.seconds) : Format("%5.3f", unitMs * 0.001);
        case 81:
            return SecondsFamily(device.RomFamily) ? Format("%6ld", Truncated(line.seconds * 1000.0))
                                                   : Format("%6ld", Truncated(unitMs));
        case 100: return device.RomFamily == 8 ? Format("Ch:%s", Choice(kChannel, line.attribute[0])) : std::string{};
        default: return {};
    }
}

std::string BeepCell(const WorksheetLine& line, std::int32_t id, const DeviceParams& device) {
    // Beep lines show frequency, length and channel/volume only on family 8. Column 90 reads
    // attribute[0] as the beep type only on family 15, the same slot that family 8 reads as the
    // channel.
    const bool family8 = device.RomFamily == 8;
    const double unitMs = device.SilenceUnitMs * line.attribute[5];
    switch (id) {
        case 10: return UserAddressText(line);
        case 30: return "<Beep>";
        case 50: return family8 ? Choice(kBeepKHz, line.attribute[4]) : "";
        case 51: return family8 ? Choice(kBeepHz, line.attribute[4]) : "";
        case 80: return family8 ? Format("%5.3f", unitMs * 0.001) : std::string{};
        case 81: return family8 ? Format("%6ld", Truncated(unitMs)) : std::string{};
        case 90: return device.RomFamily == 15 ? Choice(kBeepType, line.attribute[0]) : "";
        case 100:
            return family8 ? Format("Ch:%s, Vol:%s", Choice(kChannel, line.attribute[0]),
                                    Choice(kBeepVolume, line.attribute[3]))
                           : std::string{};
        default: return {};
    }
}

// Name (30) and title are the free-text columns, so only they get left alignment and the font
// choice.
bool IsNameOrTitle(std::int32_t id) { return id == 30 || id == kTitleColumnId; }

}  // namespace

std::string CellText(const WorksheetLine& line, std::int32_t columnId, const DeviceParams& device) {
    // A kind outside these three falls out of the switch and gives "".
    switch (line.kind) {
        case LineKind::Voice: return VoiceCell(line, columnId, device);
        case LineKind::Silence: return SilenceCell(line, columnId, device);
        case LineKind::Beep: return BeepCell(line, columnId, device);
    }
    return {};
}

TextAlign CellAlign(const WorksheetLine& line, std::int32_t columnId) {
    return line.kind == LineKind::Voice && IsNameOrTitle(columnId) ? TextAlign::Left : TextAlign::Centre;
}

ViewFont CellFont(const WorksheetLine& line, std::int32_t columnId, const std::string& text) {
    // The test runs on the text already formatted, so the name cell is checked with its leading
    // space included.
    if (line.kind == LineKind::Voice && IsNameOrTitle(columnId) && HasDoubleByteChar(text)) return ViewFont::Japanese;
    return ViewFont::Cell;
}

}  // namespace hq
