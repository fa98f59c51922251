/*
 * Keeps settings as text under a section/key pair in memory, and reads and writes the editor's
 * settings through any SettingsStore. ReadSettings replaces each value that is missing, not
 * numeric or out of range with its default or a clamp. It reads stMo before lineMic, because
 * stereo mode forces line input, and lineMic before inGain, because the gain range depends on it.
 * WriteSettings stores every field back under the same keys.
 */
#include "hq/wedt/WedtSettings.h"

#include <cstdlib>

namespace hq::wedt {

// strtol takes a leading number and ignores what follows: "12abc" gives 12. Text with no leading
// number gives the default.
int MemorySettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) {
    auto it = values.find({section, key});
    if (it == values.end()) return defaultValue;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str()) return defaultValue;
    return static_cast<int>(v);
}

std::string MemorySettingsStore::GetString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue) {
    auto it = values.find({section, key});
    return it == values.end() ? defaultValue : it->second;
}

void MemorySettingsStore::WriteInt(const std::string& section, const std::string& key, int value) {
    values[{section, key}] = std::to_string(value);
}

void MemorySettingsStore::WriteString(const std::string& section, const std::string& key,
                                      const std::string& value) {
    values[{section, key}] = value;
}

// A gain outside the range for the input becomes 0. Otherwise it is made even, toward zero: 7
// gives 6 and -7 gives -6.
int CheckedInputGain(int dB, int lineMic) {
    const int lo = lineMic ? kMicGainMin : kLineGainMin;
    const int hi = lineMic ? kMicGainMax : kLineGainMax;
    if (dB < lo || dB > hi) return 0;
    return dB / 2 * 2;  // toward zero
}

WedtSettings ReadSettings(SettingsStore& store) {
    WedtSettings s;
    const WedtSettings defaults;
    auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };

    s.fileFormat = store.GetInt(kOthersSection, "FileFormat", defaults.fileFormat);
    // Only the three file formats 0 to 2 are kept.
    if (!inRange(s.fileFormat, 0, 2)) s.fileFormat = defaults.fileFormat;
    s.lastFolder = store.GetString(kOthersSection, "LastFolder", defaults.lastFolder);

    // The Setup dialog offers 48000 Hz, so a stored 48000 stays.
    s.fs = store.GetInt(kSetupSection, "Fs", defaults.fs);
    // Any rate from 4000 to 48000 is kept, including rates that are not in the playable table.
    if (!inRange(s.fs, 4000, 48000)) s.fs = defaults.fs;
    s.monitorMode = store.GetInt(kSetupSection, "Monitor", defaults.monitorMode);
    if (!inRange(s.monitorMode, 0, 9)) s.monitorMode = defaults.monitorMode;
    s.stMo = store.GetInt(kSetupSection, "StMo", defaults.stMo);
    if (!inRange(s.stMo, 0, 1)) s.stMo = defaults.stMo;
    s.bitSize = store.GetInt(kSetupSection, "BitSize", defaults.bitSize);
    if (s.bitSize != 16 && s.bitSize != 8) s.bitSize = defaults.bitSize;
    s.userMemory = store.GetInt(kSetupSection, "UserMemory", defaults.userMemory);
    // Zero or less gives the default; a value above kMaxUserMemory is lowered to that cap.
    if (s.userMemory <= 0) s.userMemory = defaults.userMemory;
    if (s.userMemory > kMaxUserMemory) s.userMemory = kMaxUserMemory;
    s.lineMic = store.GetInt(kSetupSection, "LineMic", defaults.lineMic);
    // Stereo mode (stMo 1) always gives line input (0), whatever is stored.
    if (!inRange(s.lineMic, 0, 1) || s.stMo == 1) s.lineMic = 0;
    s.inGain = CheckedInputGain(store.GetInt(kSetupSection, "InGain", defaults.inGain), s.lineMic);
    return s;
}

void WriteSettings(SettingsStore& store, const WedtSettings& s) {
    store.WriteInt(kOthersSection, "FileFormat", s.fileFormat);
    store.WriteString(kOthersSection, "LastFolder", s.lastFolder);
    store.WriteInt(kSetupSection, "Fs", s.fs);
    store.WriteInt(kSetupSection, "Monitor", s.monitorMode);
    store.WriteInt(kSetupSection, "StMo", s.stMo);
    store.WriteInt(kSetupSection, "BitSize", s.bitSize);
    store.WriteInt(kSetupSection, "UserMemory", s.userMemory);
    store.WriteInt(kSetupSection, "LineMic", s.lineMic);
    store.WriteInt(kSetupSection, "InGain", s.inGain);
}

}  // namespace hq::wedt
