/*
 * Maps silence lengths in milliseconds to a two-factor code and back. It checks voice lines
 * against a minimum sample count per coding method. It also snaps each voice line's silence value,
 * held in attribute[1], to the nearest length a code can express.
 */
#include <cmath>
#include <cstdio>

#include "hq/romf/DocHelpers.h"

namespace hq {

// Brute-force search over a in 2..64 and b in 2..min(a, 32) for the b x a x 1.5 ms nearest to ms.
// The strict < keeps the first pair met on a tie. b goes in bits 8-15 and a in bits 0-7; for
// example, 100 ms (66.7 units) gives 11 x 6 = 66, so 0x060B.
std::int32_t SilenceLengthToCode(double ms) {
    double best = 10000.0;
    std::int32_t bestA = 2;
    std::int32_t bestB = 2;
    for (std::int32_t a = 2; a <= 64; ++a) {
        for (std::int32_t b = 2; b <= a && b <= 32; ++b) {
            const double d = std::fabs(b * a * 1.5 - ms);
            if (d < best) {
                best = d;
                bestA = a;
                bestB = b;
            }
        }
    }
    return (bestB << 8) + bestA;
}

double SilenceCodeToLength(std::int32_t code) {
    // Code 0 gives 0 ms, since both factors are then zero.
    return ((code >> 8) & 255) * (code & 255) * 1.5;
}

namespace {

// Fewest samples a voice of this method may have; 0 = no minimum.
std::int32_t MinimumSamples(CodingMethod method) {
    switch (method) {
        case CodingMethod::Adpcm2_2bit: return 80;
        case CodingMethod::Adpcm2_4bit: return 40;
        case CodingMethod::NonlinearPcm8:
        case CodingMethod::StraightPcm8:
        case CodingMethod::StraightPcm16: return 20;
        default: return 0;
    }
}

}  // namespace

bool CheckMinimumSamples(const WorksheetDocument& doc, UserPrompt& prompt) {
    for (const WorksheetLine& line : doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice) continue;
        // Methods with a minimum of 0 pass with any non-negative count.
        if (line.sampleCount >= MinimumSamples(line.method)) continue;
        const std::string name = ReadText(line.name);
        char address[16];
        // The address is printed in uppercase hex with no prefix, so 0x1A shows as "1A".
        std::snprintf(address, sizeof address, "%X", static_cast<unsigned>(line.userAddress));
        prompt.Error("<" + name + "> is under minimum samples (in User Adrs : " + address + ")");
        // Only the first short voice is reported; the check stops there.
        return false;
    }
    return true;
}

bool RecalcSilenceValues(WorksheetDocument& doc, UserPrompt& prompt) {
    bool changed = false;
    for (WorksheetLine& line : doc.Lines) {
        if (line.used == 0 || line.kind != LineKind::Voice) continue;
        // attribute[1] is in 1.5 ms units. For example, 67 becomes 100.5 ms, maps to code 0x060B,
        // comes back as 99 ms, and is stored as 66.
        const std::int32_t code = SilenceLengthToCode(line.attribute[1] * 1.5);
        const auto value = static_cast<std::int32_t>(SilenceCodeToLength(code) / 1.5);
        if (value != line.attribute[1]) {
            line.attribute[1] = value;
            changed = true;
        }
    }
    // One message covers every changed line.
    if (changed) prompt.Show("Re-calculated \"Silence\" Value.", MsgIcon::Information, MsgButtons::Ok);
    return changed;
}

}  // namespace hq
