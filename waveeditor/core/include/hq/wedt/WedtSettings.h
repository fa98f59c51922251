// The wave editor's persistent settings: sections "Setup", "Others" and
// "Undo" of its profile, read through a small store interface so that the
// checks run without the window layer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "hq/SettingsStore.h"

namespace hq::wedt {

// A store in memory.
class MemorySettingsStore : public SettingsStore {
public:
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;

    std::map<std::pair<std::string, std::string>, std::string> values;
};

inline constexpr const char* kSetupSection = "Setup";
inline constexpr const char* kOthersSection = "Others";
inline constexpr const char* kUndoSection = "Undo";

// The values of the table, as read (checked) or to be written.
struct WedtSettings {
    int fileFormat = 1;
    std::string lastFolder;
    int fs = 8000;
    int monitorMode = 9;
    int stMo = 0;
    int bitSize = 16;
    int userMemory = 8192;
    int lineMic = 0;
    int inGain = 0;
};

// Largest "UserMemory" (kwords per channel) the buffers can take.
inline constexpr int kMaxUserMemory = 0x40000;

// Reads every value, replacing an out-of-range one by its default: "Fs"
// 4000..48000, "Monitor" 0..9, "StMo" 0/1, "BitSize" 16/8, "UserMemory"
// above 0 (at most kMaxUserMemory), "LineMic" 0/1 (0 in stereo),
// "InGain" rounded toward zero to even and within the source's range.
WedtSettings ReadSettings(SettingsStore& store);
void WriteSettings(SettingsStore& store, const WedtSettings& settings);

// Input gain ranges of the two sources.
inline constexpr int kLineGainMin = -52;
inline constexpr int kLineGainMax = 10;
inline constexpr int kMicGainMin = -26;
inline constexpr int kMicGainMax = 36;
// "InGain" checked for the source: 0 when outside the range, else rounded
// toward zero to even.
int CheckedInputGain(int dB, int lineMic);

}  // namespace hq::wedt
