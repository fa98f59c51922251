/*
 * The window-free decisions of the edit dialogs: how typed text is read, the start values they
 * show, and the checks behind OK. Every typed number goes through ReadDecimal or ReadInteger. Both
 * read at most the first 49 characters, so text with no number reads as 0 and then passes or fails
 * the same range checks as a typed 0. A check returns an empty optional, or a message, instead of
 * parameters when it refuses.
 */
#include "hq/wedt/EditDialogChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace hq::wedt {

namespace {

constexpr std::size_t kEditChars = 49;

// Cuts the text to kEditChars characters, so anything typed past the 49th character is never read.
std::string Head(const std::string& text) { return text.substr(0, std::min(text.size(), kEditChars)); }

bool IsEmpty(const std::string& text) { return text.empty(); }

}  // namespace

double ReadDecimal(const std::string& text) {
    const std::string head = Head(text);
    double v = std::strtod(head.c_str(), nullptr);
    // strtod returns an infinite value for text such as "1e999", and this function turns that into
    // 0.
    return std::isfinite(v) ? v : 0.0;
}

long ReadInteger(const std::string& text) {
    const std::string head = Head(text);
    // strtol gives LONG_MAX or LONG_MIN for text out of range; callers then refuse the value by
    // range.
    return std::strtol(head.c_str(), nullptr, 10);
}

int AmplitudeLimit(const std::int16_t* left, const std::int16_t* right, std::int64_t first,
                   std::int64_t last) {
    if (left == nullptr && right == nullptr) return 0;
    int peak = 0;
    for (const std::int16_t* buffer : {left, right}) {
        if (buffer == nullptr) continue;
        // The abs of the widened value lets -32768 count as a peak of 32768.
        for (std::int64_t i = first; i <= last; ++i) peak = std::max(peak, std::abs(static_cast<int>(buffer[i])));
    }
    if (peak == 0) peak = 1;
    // For example, a peak of 16384 gives 32768 / 16384 x 100 = 200, a full-scale peak gives 100,
    // and a silent range (peak 1) gives 3276800.
    return static_cast<int>(32768.0 / peak * 100.0);
}

std::string AmplitudeLimitText(int limit, bool known) {
    if (!known) return "(Amplification Limit is ... Unknown)";
    return "(Amplification Limit is ... " + std::to_string(limit) + "[%])";
}

std::string AmplitudeRatioLabel(bool independent) { return independent ? "Ratio at Start :" : "Ratio :"; }

std::optional<AmplitudeParams> CheckAmplitude(const std::string& startText, const std::string& endText,
                                              bool independent, int limit) {
    // Only emptiness and a negative value refuse the text, so a non-numeric start text reads as 0
    // and passes.
    if (IsEmpty(startText) || ReadDecimal(startText) < 0.0) return std::nullopt;
    AmplitudeParams p;
    p.startRatio = ReadDecimal(startText);
    p.independent = independent ? 1 : 0;
    p.limit = limit;
    if (independent) {
        if (IsEmpty(endText) || ReadDecimal(endText) < 0.0) return std::nullopt;
        p.endRatio = ReadDecimal(endText);
    } else {
        p.endRatio = p.startRatio;
    }
    return p;
}

const std::array<RateButton, 17>& SamplingFsButtons() {
    static const std::array<RateButton, 17> buttons = {{
        {1033, " 4.0kHz", 4000},   {1034, " 5.3kHz", 5300},   {1035, " 6.0kHz", 6000},
        {1036, " 6.4kHz", 6400},   {1037, " 8.0kHz", 8000},   {1038, "10.6kHz", 10600},
        {1039, "12.0kHz", 12000},  {1040, "12.8kHz", 12800},  {1041, "16.0kHz", 16000},
        {1059, "21.3kHz", 21300},  {1042, "25.6kHz", 25600},  {1043, "32.0kHz", 32000},
        {1008, "42.7kHz", 42700},  {1009, "48.0kHz", 48000},  {1057, "11.025kHz", 11025},
        {1058, "22.05kHz", 22050}, {1010, "44.1kHz", 44100},
    }};
    return buttons;
}

SamplingFsStart SamplingFsStartFor(int currentRate) {
    SamplingFsStart start;
    // The current rate 21200 disables the 21.3 kHz button. The loop disables the button whose rate
    // matches, and a rate with no button disables none.
    const int rate = currentRate == 21200 ? 21300 : currentRate;
    for (const auto& b : SamplingFsButtons())
        if (b.rate == rate) start.disabledRate = rate;
    start.checkedRate = currentRate == 4000 ? 5300 : 4000;
    return start;
}

std::int64_t SilenceSampleCount(const std::string& text, int unit, int fs) {
    // With unit 0 the text is seconds, so "1.5" at fs 8000 gives 12000 samples. With unit 1 the
    // number is taken as it is.
    const double value = unit == 0 ? ReadDecimal(text) * fs : ReadDecimal(text);
    constexpr double kMax = 9.0e18;
    // Clamping to plus or minus 9e18 before the cast keeps the value inside the int64 range.
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), -kMax, kMax));
}

const char* SilenceUnitLabel(int unit) { return unit == 0 ? "[sec]" : "[samples]"; }

WaveCheck CheckWaveProperties(int type, const std::string& frequencyText, const std::string& levelText,
                              const std::string& timeText, bool plusChecked, int fs) {
    WaveCheck check;
    WaveParams p;
    p.type = std::clamp(type, 0, 2);
    p.frequency = ReadDecimal(frequencyText);
    // The checks run in order and stop at the first failure, so only that field's message is
    // returned. Zero fails because the test is strictly greater than 0.
    if (!(p.frequency > 0.0)) {
        check.message = kInvalidFrequencyText;
        return check;
    }
    p.level = ReadDecimal(levelText);
    if (!(p.level > 0.0 && p.level <= 100.0)) {
        check.message = kInvalidLevelText;
        return check;
    }
    p.time = ReadDecimal(timeText);
    if (!(p.time > 0.0)) {
        check.message = kInvalidTimeText;
        return check;
    }
    // Only a saw-tooth uses polarity; for it, an unchecked "+" means 1.
    p.polarity = (p.type == 2 && !plusChecked) ? 1 : 0;
    constexpr double kMax = 9.0e18;
    // For example, fs 44100 and a time of 0.5 s give 22050 samples.
    p.count = static_cast<std::int64_t>(std::min(std::trunc(fs * p.time), kMax));
    check.params = p;
    return check;
}

std::optional<int> CheckPitch(const std::string& text) {
    const long ratio = ReadInteger(text);
    // Text with no number reads as 0 and is refused like any value outside 1..800.
    if (ratio < 1 || ratio > 800) return std::nullopt;
    return static_cast<int>(ratio);
}

}  // namespace hq::wedt
