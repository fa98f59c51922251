/*
 * Moves the editor's configuration between a WorksheetDocument and a SettingsStore. MemorySettings
 * is a store held in memory, keyed by section and key pairs. LoadSettings reads the config and
 * device sections, clamping each value or falling back to a default. SaveSettings writes the same
 * keys back. Display columns are stored as fixed-position texts: FormatDispInfo writes them and
 * ParseDispInfo reads them. LoadSettings ends by applying the device and rebuilding the visible
 * columns.
 */
#include "hq/romf/RomfSettings.h"

#include <charconv>
#include <cstdio>

#include "hq/romf/Catalogue.h"
#include "hq/romf/SelectDeviceModel.h"

namespace hq {

namespace {

using romf::kConfigSection;
using romf::kDeviceSection;

// The decimal number that starts at `at` (after blanks, an optional sign).
std::optional<int> NumberAt(std::string_view text, std::size_t at) {
    // Returns nullopt when `at` is past the end. Leading spaces and a '+' are skipped, and
    // from_chars itself accepts a '-'.
    if (at >= text.size()) return std::nullopt;
    std::size_t i = at;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '+') ++i;
    int value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // Text that does not start with a digit (after the skips) gives nullopt, and the caller's
    // value_or then gives 0.
    if (ec != std::errc() || end == first) return std::nullopt;
    return value;
}

}  // namespace

std::string MemorySettings::GetString(const std::string& section, const std::string& key,
                                      const std::string& defaultValue) {
    auto v = Value(section, key);
    return v ? *v : defaultValue;
}

int MemorySettings::GetInt(const std::string& section, const std::string& key, int defaultValue) {
    auto v = Value(section, key);
    if (!v) return defaultValue;
    int value = 0;
    // If parsing fails, `value` keeps its 0. So a stored value that is not a number reads as 0,
    // not as defaultValue.
    std::from_chars(v->data(), v->data() + v->size(), value);
    return value;
}

void MemorySettings::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    values[{section, key}] = value;
}

void MemorySettings::WriteInt(const std::string& section, const std::string& key, int value) {
    values[{section, key}] = std::to_string(value);
}

bool MemorySettings::Has(const std::string& section, const std::string& key) const {
    return values.count({section, key}) != 0;
}

std::optional<std::string> MemorySettings::Value(const std::string& section, const std::string& key) const {
    auto it = values.find({section, key});
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemorySettings::Remove(const std::string& section, const std::string& key) { values.erase({section, key}); }

// Reads the offsets that FormatDispInfo writes. For example, "1 012 03" gives Shown 1, ColumnId 12
// and Order 3. Any Shown value other than 1 becomes 0.
DisplayColumn ParseDispInfo(std::string_view text) {
    return DisplayColumn{NumberAt(text, 0).value_or(0) == 1 ? 1 : 0, NumberAt(text, 2).value_or(0),
                         NumberAt(text, 6).value_or(0)};
}

// Kind 0 gives the crystal default and kind 1 the CR default, even when that default is 0. Other
// kinds ask DefaultFrequency, then fall back to the CR default, then the crystal default. An
// unknown chip gives 0.
std::int32_t StartingFrequency(std::int32_t deviceIndex, std::int32_t oscillatorKind) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (!row) return 0;
    if (oscillatorKind == 0) return row->XtalDefaultKHz;
    if (oscillatorKind == 1) return row->CrDefaultKHz;
    if (const auto external = DefaultFrequency(deviceIndex, oscillatorKind)) return *external;
    return row->CrDefaultKHz != 0 ? row->CrDefaultKHz : row->XtalDefaultKHz;
}

std::string FormatDispInfo(const DisplayColumn& column) {
    char text[48];
    // The offsets that ParseDispInfo reads hold only while ColumnId fits in three digits and Order
    // in two.
    std::snprintf(text, sizeof text, "%d %03d %02d", column.Shown == 1 ? 1 : 0, column.ColumnId, column.Order);
    return text;
}

void LoadSettings(WorksheetDocument& doc, SettingsStore& store) {
    doc.LastAccessFolder = store.GetString(kConfigSection, "Last Access Folder", "");
    doc.LastAccessFolder2 = store.GetString(kConfigSection, "Last Access Folder 2", "");
    doc.BinaryMake = store.GetInt(kConfigSection, "Binary Make", 0) != 0 ? 1 : 0;
    // A stored buffer size below kMinPlayBuffer is raised to it.
    doc.PlayBufferSize = store.GetInt(kConfigSection, "Play Buffer", kDefaultPlayBufferSize);
    if (doc.PlayBufferSize < romf::kMinPlayBuffer) doc.PlayBufferSize = romf::kMinPlayBuffer;
    doc.BlankData = store.GetInt(kConfigSection, "Blank Data", 0);
    const std::array<std::uint32_t, 5> colourDefaults = {0x808000, 0x00A2A2, 0x40A5FF, 0xFFFFFF, 0};
    for (std::size_t i = 0; i < doc.LineColor.size(); ++i)
        doc.LineColor[i] = static_cast<std::uint32_t>(store.GetInt(
            kConfigSection, "Line Color " + std::to_string(i + 1), static_cast<int>(colourDefaults[i])));

    // The ten columns are taken together: one missing or empty text gives
    // every column its default.  Any other text is kept as read.
    std::array<DisplayColumn, kDisplayColumnCount> columns{};
    bool complete = true;
    // The loop stops at the first empty text, so every column after it is left unread.
    for (std::size_t i = 0; i < kDisplayColumnCount && complete; ++i) {
        const std::string text = store.GetString(kConfigSection, "Disp Info " + std::to_string(i), "");
        if (text.empty())
            complete = false;
        else
            columns[i] = ParseDispInfo(text);
    }
    doc.DispInfo = complete ? columns : DefaultDisplayColumns();

    DeviceParams& device = doc.Device;
    const std::string chip = store.GetString(kDeviceSection, "VoiceLSI", "3317");
    device.DeviceIndex = FindDeviceIndex(chip.c_str());
    // A chip name not in the table falls back to "3317".
    if (device.DeviceIndex < 0) device.DeviceIndex = FindDeviceIndex("3317");
    const std::string serial = store.GetString(kDeviceSection, "SerialRom", "");
    device.SerialRomIndex = FindSerialRomIndex(serial.c_str());
    // A serial ROM name not found means no serial ROM is used.
    if (device.SerialRomIndex < 0) device.SerialRomIndex = kSerialRomNoUse;
    device.OscillatorKind = store.GetInt(kDeviceSection, "OscDevice", 0);
    if (device.OscillatorKind < 0 || device.OscillatorKind >= kOscillatorKindCount) device.OscillatorKind = 0;
    device.OscFrequency = store.GetInt(kDeviceSection, "OscFrequency", 0);
    if (device.OscFrequency < 0) device.OscFrequency = 0;
    int layout = store.GetInt(kDeviceSection, "Phrase", 0);
    // A stored 2 is read as boundary layout (1), and anything else outside 0 to 1 becomes
    // continuous (0).
    if (layout == 2) layout = 1;
    if (layout < 0 || layout > 1) layout = 0;
    device.LayoutMode = layout;
    device.BoundaryUnit = store.GetInt(kDeviceSection, "EachUnitSize", 128);
    // Boundary layout needs a unit of at least 1; otherwise the layout falls back to continuous.
    if (device.LayoutMode == 1 && device.BoundaryUnit < 1) device.LayoutMode = 0;

    // A frequency of 0 (nothing stored yet) takes the chip's default before
    // the chip is applied, so that the rate list is there from the start.
    if (device.OscFrequency == 0) device.OscFrequency = StartingFrequency(device.DeviceIndex, device.OscillatorKind);
    ApplyDevice(device);
    doc.RebuildVisibleColumns();
}

// The chip and serial ROM are written as their number texts, and LoadSettings looks them up again
// by name. Line Color keys are numbered from 1 and Disp Info keys from 0, matching the reads.
void SaveSettings(const WorksheetDocument& doc, SettingsStore& store) {
    store.WriteString(kConfigSection, "Last Access Folder", doc.LastAccessFolder);
    store.WriteString(kConfigSection, "Last Access Folder 2", doc.LastAccessFolder2);
    store.WriteInt(kConfigSection, "Binary Make", doc.BinaryMake == 1 ? 1 : 0);
    store.WriteInt(kConfigSection, "Play Buffer", doc.PlayBufferSize);
    store.WriteInt(kConfigSection, "Blank Data", doc.BlankData);
    for (std::size_t i = 0; i < doc.LineColor.size(); ++i)
        store.WriteInt(kConfigSection, "Line Color " + std::to_string(i + 1), static_cast<int>(doc.LineColor[i]));
    for (std::size_t i = 0; i < kDisplayColumnCount; ++i)
        store.WriteString(kConfigSection, "Disp Info " + std::to_string(i), FormatDispInfo(doc.DispInfo[i]));

    const DeviceParams& device = doc.Device;
    store.WriteString(kDeviceSection, "VoiceLSI", device.ChipNumber);
    store.WriteString(kDeviceSection, "SerialRom", device.SerialRomNumber);
    store.WriteInt(kDeviceSection, "OscDevice", device.OscillatorKind);
    store.WriteInt(kDeviceSection, "OscFrequency", device.OscFrequency);
    store.WriteInt(kDeviceSection, "Phrase", device.LayoutMode);
    store.WriteInt(kDeviceSection, "EachUnitSize", device.BoundaryUnit);
}

}  // namespace hq
