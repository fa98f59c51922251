// The ROM file editor's settings: section "Config" (folders, Create ROM File
// options, view colours and columns) and section "Device" (the chip and its
// oscillator and layout), read once at start and written once at the end.
// They go through a SettingsStore, which the program backs with its wxConfig
// store ("QUVO"/"Hq7Romf") and tests with MemorySettings.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hq/SettingsStore.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {

// Settings held in memory.  An integer is kept as its decimal text, as a
// profile file would keep it; a text that is no number reads as 0.
class MemorySettings : public SettingsStore {
public:
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) override;
    int GetInt(const std::string& section, const std::string& key, int defaultValue) override;
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
    void WriteInt(const std::string& section, const std::string& key, int value) override;

    bool Has(const std::string& section, const std::string& key) const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;
    void Remove(const std::string& section, const std::string& key);

    std::map<std::pair<std::string, std::string>, std::string> values;
};

namespace romf {
inline constexpr const char* kProgramName = "Hq7Romf";
inline constexpr const char* kConfigSection = "Config";
inline constexpr const char* kDeviceSection = "Device";
inline constexpr int kMinPlayBuffer = 0x100000;
}  // namespace romf

// One "Disp Info %d" text: Shown from the number at character 0 (1 =
// shown), ColumnId from character 2, Order from character 6 ("1 010 01");
// a number that is not there reads as 0.  The values are kept as read, so
// they are written back unchanged: an entry with an order outside 1..10 is
// simply never shown.
DisplayColumn ParseDispInfo(std::string_view text);
// "%d %03d %02d" of (Shown == 1 ? 1 : 0, ColumnId, Order).
std::string FormatDispInfo(const DisplayColumn& column);
// The oscillator frequency in kHz a chip starts with when none is stored:
// X'tal its crystal default, CR its CR default, X'tal(External) the figure
// the Select Device dialog gives that oscillator, else the CR default, else
// (the chip has no CR oscillator) its crystal default, which the external
// crystal's rates are reckoned from as well.
std::int32_t StartingFrequency(std::int32_t deviceIndex, std::int32_t oscillatorKind);

// Reads both sections into the document, applies the chip (an unknown
// "VoiceLSI" reads as "3317", an unknown "SerialRom" as "No Use", an
// oscillator frequency of 0 takes StartingFrequency before the chip is
// applied) and rebuilds the visible columns.  The ten "Disp Info" entries
// all take their defaults when any one of them is missing or empty.
void LoadSettings(WorksheetDocument& doc, SettingsStore& store);
// Writes every key of both sections.
void SaveSettings(const WorksheetDocument& doc, SettingsStore& store);

}  // namespace hq
