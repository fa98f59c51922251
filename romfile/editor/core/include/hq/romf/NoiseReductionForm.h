// The "Granular Noise Reduction" dialog without its window: which controls
// its settings enable, the caption, the texts of its edits and the checks
// of OK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hq {

inline constexpr const char* kMsgIllegalFrequency = "Illegal  'Frequency' value error.";
inline constexpr const char* kMsgIllegalLevel = "Illegal 'Level' value error.";

struct NoiseReductionForm {
    std::int32_t PerVoice = 0;      // 0 the setting for the whole ROM; else asked for one voice
    std::int32_t Enabled = 1;
    std::int32_t Global = 1;
    std::int32_t Frequency = 5;     // Hz
    double LevelPercent = 1.0;
    std::string VoiceName;

    // "Granular Noise Reduction", or "---<%s>---" of VoiceName per voice.
    std::string Caption() const;
    // The four radios are usable only for the whole-ROM setting.
    bool RadiosEnabled() const { return PerVoice == 0; }
    // "Global" and "Individual" follow "Enable".
    bool ParameterSetEnabled() const { return PerVoice == 0 && Enabled == 1; }
    // The two edits are filled and usable per voice, or when enabled and global.
    bool EditsEnabled() const { return PerVoice != 0 || (Enabled == 1 && Global == 1); }
    std::string FrequencyText() const;  // "%d"
    std::string LevelText() const;      // "%.1f"

    // OK: nothing to read when the whole-ROM setting is disabled or
    // individual; else the two texts are checked and taken.  The message of
    // the first fault, or nothing when the dialog may close.
    std::optional<std::string> Accept(const std::string& frequencyText, const std::string& levelText);
};

}  // namespace hq
