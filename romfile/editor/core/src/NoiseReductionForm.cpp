/*
 * Backs the noise-reduction form. Caption picks its title from PerVoice, the two text getters
 * format Frequency and LevelPercent for the edit boxes, and Accept parses the edited texts back
 * into those fields.
 */
#include "hq/romf/NoiseReductionForm.h"

#include <cstdio>
#include <cstdlib>

namespace hq {

std::string NoiseReductionForm::Caption() const {
    if (PerVoice == 0) return "Granular Noise Reduction";
    return "---<" + VoiceName + ">---";
}

std::string NoiseReductionForm::FrequencyText() const { return std::to_string(Frequency); }

std::string NoiseReductionForm::LevelText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", LevelPercent);
    return text;
}

std::optional<std::string> NoiseReductionForm::Accept(const std::string& frequencyText, const std::string& levelText) {
    // Returns nullopt without storing anything unless the form is per-voice, or it is enabled and
    // global.
    if (PerVoice != 1 && (Enabled == 0 || Global != 1)) return std::nullopt;
    // Only the first 49 characters are parsed. strtol stops at the first non-digit, so "abc" reads
    // as 0 and is accepted.
    const std::string f = frequencyText.substr(0, 49);
    const long frequency = std::strtol(f.c_str(), nullptr, 10);
    if (frequency < 0 || frequency > 0x7FFFFFFF) return std::string(kMsgIllegalFrequency);
    const double level = std::atof(levelText.c_str());
    // Written as a negated range test so that a NaN level also fails. atof gives 0 for text that
    // is not a number, and 0 is accepted.
    if (!(level >= 0.0 && level <= 100.0)) return std::string(kMsgIllegalLevel);
    // Both fields are stored only after both checks pass, so a rejected level leaves Frequency
    // unchanged as well.
    Frequency = static_cast<std::int32_t>(frequency);
    LevelPercent = level;
    return std::nullopt;
}

}  // namespace hq
