// What the five edit dialogs (Amplitude, Sampling Fs, Insert Silence, Wave
// Properties, Pitch) decide, without any window code: their start values,
// the checks of their OK buttons and their messages.  The program's wx
// dialogs call these; the tests drive them as tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace hq::wedt {

inline constexpr const char* kInvalidValueText = "Invalid Value Error.";
inline constexpr const char* kInvalidFrequencyText = "Invalid 'Frequency' Value Error.";
inline constexpr const char* kInvalidLevelText = "Invalid 'Level' Value Error.";
inline constexpr const char* kInvalidTimeText = "Invalid 'Time' Value Error.";
inline constexpr const char* kInvalidRatioText = "Invalid 'Ratio' Value Error.";

// The value of a number typed into an edit, read as the C library reads a
// decimal number (leading blanks skipped, trailing text ignored, no number
// gives 0), from at most the first 49 characters.
double ReadDecimal(const std::string& text);
long ReadInteger(const std::string& text);

// --- Amplitude ---

struct AmplitudeParams {
    double startRatio = 100.0;  // percent
    double endRatio = 100.0;    // percent; equal to startRatio unless independent
    int independent = 0;
    int limit = 0;              // amplification limit, percent
};

// The amplification limit over samples first..last of the given channels
// (right may be null): trunc(32768 / peak x 100).  No buffer gives 0; a
// silent range has no limit worth showing and gives the limit of a peak
// of 1.
int AmplitudeLimit(const std::int16_t* left, const std::int16_t* right, std::int64_t first,
                   std::int64_t last);
// Label 1056: "(Amplification Limit is ... 250[%])", or "... Unknown)" when
// no buffer was given.
std::string AmplitudeLimitText(int limit, bool known);
// Label 1060 by the independent flag.
std::string AmplitudeRatioLabel(bool independent);
// The OK check: the start text non-empty and not negative, and with the
// independent flag the end text too.  Empty optional: "Invalid Value
// Error." and the dialog stays open.
std::optional<AmplitudeParams> CheckAmplitude(const std::string& startText, const std::string& endText,
                                              bool independent, int limit);

// --- Sampling Fs ---

struct RateButton {
    int id;              // control id
    const char* label;   // button text
    int rate;            // Hz
};
// The 17 buttons in the dialog's order.
const std::array<RateButton, 17>& SamplingFsButtons();

struct SamplingFsStart {
    int disabledRate = 0;  // the button of this rate is disabled (0: none)
    int checkedRate = 0;   // the button checked at the start, and the result
};
// 21200 counts as 21300; a rate outside the list disables nothing; 4.0 kHz
// is preselected unless it is the current rate (then 5.3 kHz).
SamplingFsStart SamplingFsStartFor(int currentRate);

// --- Insert Silence ---

// Unit 0: seconds times the rate, truncated; unit 1: the number itself.
// The result may be negative (the caller refuses it with "Invalid Value
// Error."); absurd lengths are limited to the 64-bit range.
std::int64_t SilenceSampleCount(const std::string& text, int unit, int fs);
// The unit label: "[sec]" or "[samples]".
const char* SilenceUnitLabel(int unit);

// --- Wave Properties ---

struct WaveParams {
    int type = 0;             // 0 sine, 1 square, 2 saw-tooth
    double frequency = 0.0;   // Hz
    double level = 0.0;       // percent
    double time = 0.0;        // seconds
    int polarity = 0;         // saw-tooth: 0 "+", 1 "-"
    std::int64_t count = 0;   // trunc(fs x time)
};

inline constexpr std::array<const char*, 3> kWaveTypeNames = {"Sine Wave", "Square Wave", "Saw-tooth Wave"};

struct WaveCheck {
    std::optional<WaveParams> params;
    std::string message;  // the refusal, when params is empty
};
WaveCheck CheckWaveProperties(int type, const std::string& frequencyText, const std::string& levelText,
                              const std::string& timeText, bool plusChecked, int fs);

// --- Pitch ---

// 1..800 percent, else "Invalid 'Ratio' Value Error.".
std::optional<int> CheckPitch(const std::string& text);

}  // namespace hq::wedt
