/*
 * Models the Select Device dialog without any UI. It builds the chip and serial ROM choice lists
 * from the catalogue tables and decides which controls a chip enables. It also supplies the
 * default and allowed oscillator frequency for each chip and oscillator kind, formats the
 * available sampling rates, and validates the values on OK. ChooseDevice, ChooseOscillator and
 * UpdateDeviceControls change a caller's SelectDeviceValues in place as selections change.
 * CheckDeviceOk returns an error text, or nullopt when the values are accepted. Per-chip rules
 * match the exact Model strings in the device table.
 */
#include "hq/romf/SelectDeviceModel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hq/romf/Catalogue.h"

namespace hq {

namespace {

// Left out of DeviceChoices only. DeviceIndexOfChoice and FrequencyRange still find this model.
constexpr const char* kNotOffered = "KVK3026A";

// False for an index with no table row.
bool Named(std::int32_t deviceIndex, std::initializer_list<const char*> models) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (!row) return false;
    for (const char* m : models)
        if (std::strcmp(row->Model, m) == 0) return true;
    return false;
}

// An unknown index gives family 0, which no family rule below matches.
int Family(std::int32_t deviceIndex) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    return row ? row->RomFamily : 0;
}

// The standard rates and their texts in the "Fs Available" list.
struct RateText {
    std::int32_t rate;
    const char* text;
};
// Searched front to back, and the first equal rate wins. A rate not listed is shown by
// AvailableRatesText as a computed number in parentheses.
constexpr RateText kRateTexts[] = {
    {4000, "4.0"},   {5333, "5.3"},   {6000, "6.0"},   {6400, "6.4"},    {8000, "8.0"},   {10666, "10.6"},
    {12000, "12.0"}, {12800, "12.8"}, {16000, "16.0"}, {25600, "25.6"},  {32000, "32.0"}, {11025, "11.025"},
    {22050, "22.05"}, {5300, "5.3"},  {10600, "10.6"}, {21333, "21.2"},  {21200, "21.2"},
};

int AtoI(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

// List positions shift after the excluded model, so they are not table indices. DeviceChoiceOf and
// DeviceIndexOfChoice convert between the two.
std::vector<std::string> DeviceChoices() {
    std::vector<std::string> names;
    for (const DeviceRow& row : DeviceTable)
        if (std::strcmp(row.Model, kNotOffered) != 0) names.emplace_back(row.Model);
    return names;
}

std::optional<int> DeviceChoiceOf(std::int32_t deviceIndex) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (!row) return std::nullopt;
    const std::vector<std::string> names = DeviceChoices();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == row->Model) return static_cast<int>(i);
    return std::nullopt;
}

// Searches the whole table and returns -1 for a name that is not found.
std::int32_t DeviceIndexOfChoice(const std::string& modelName) {
    for (std::int32_t i = 0; i < kDeviceCount; ++i)
        if (modelName == DeviceTable[static_cast<std::size_t>(i)].Model) return i;
    return -1;
}

std::vector<std::string> SerialRomChoices() {
    std::vector<std::string> names;
    for (const SerialRomRow& row : SerialRomTable) names.emplace_back(row.Model);
    return names;
}

bool CompanionEnabled(std::int32_t deviceIndex) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    return row && row->SerialRomUse == 1;
}

// For a known chip, crystal (0) is always enabled, CR (1) only in families 1, 5, 8 and 10, and
// external (2) only on KVK6254. Any other kind is disabled.
bool OscillatorEnabled(std::int32_t deviceIndex, std::int32_t oscillatorKind) {
    if (!FindDeviceRow(deviceIndex)) return false;
    switch (oscillatorKind) {
        case 0: return true;
        case 1: {
            const int f = Family(deviceIndex);
            return f == 1 || f == 5 || f == 8 || f == 10;
        }
        case 2: return Named(deviceIndex, {"KVK6254"});
        default: return false;
    }
}

bool BoundaryUnitAllowed(std::int32_t deviceIndex) {
    return Named(deviceIndex, {"KVK1971", "KVK3912", "KVK3121", "KVK6284", "KVK6289", "ZN9177W", "ZN9579"});
}

// A table default of 0 means there is no default and gives nullopt. The external oscillator of
// KVK6254 has a fixed 4096.
std::optional<std::int32_t> DefaultFrequency(std::int32_t deviceIndex, std::int32_t oscillatorKind) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (!row) return std::nullopt;
    std::int32_t f = 0;
    if (oscillatorKind == 0) f = row->XtalDefaultKHz;
    if (oscillatorKind == 1) f = row->CrDefaultKHz;
    if (oscillatorKind == 2 && Named(deviceIndex, {"KVK6254"})) f = 4096;
    if (f == 0) return std::nullopt;
    return f;
}

// Named rows are tried in order. A chip found in a row returns that row's range for the kind, even
// an empty one, and never reaches the family rules. For example, KVK3121 gives 640 to 640 for
// crystal and nullopt for CR.
std::optional<std::pair<std::int32_t, std::int32_t>> FrequencyRange(std::int32_t deviceIndex,
                                                                   std::int32_t oscillatorKind) {
    using Range = std::pair<std::int32_t, std::int32_t>;
    struct Row {
        std::initializer_list<const char*> models;
        std::optional<Range> xtal, cr, external;
    };
    static const Row kRows[] = {
        {{"KVK3509", "KVK3505", "KVK3508", "KVK3501", "KVK3503"}, Range{40, 256}, Range{40, 256}, {}},
        {{"KVK35P08"}, Range{40, 140}, Range{40, 140}, {}},
        {{"KVK3961"}, Range{1000, 5000}, {}, {}},
        {{"KVK1971"}, Range{384, 768}, {}, {}},
        {{"KVK3912"}, Range{4000, 8000}, {}, {}},
        {{"KVK3121"}, Range{640, 640}, {}, {}},
        {{"KVK3502A", "KVK3506"}, Range{64, 256}, Range{64, 256}, {}},
        {{"KVK3522"}, Range{1500, 8000}, {}, {}},
        {{"KVK3122", "KVK3322"}, Range{4000, 8192}, {}, {}},
        {{"KVK6253"}, Range{3500, 4500}, {}, {}},
        {{"KVK3026A"}, Range{6000, 8192}, {}, {}},
        {{"KVK6284", "KVK6289"}, Range{4000, 6000}, {}, {}},
        {{"KVK6254"}, Range{3500, 4500}, {}, Range{3500, 17000}},
        {{"ZN9177W"}, Range{8192, 8192}, {}, {}},
        {{"KVK6247", "KVK6244", "ZN9987"}, Range{3500, 4500}, {}, {}},
        {{"ZN9579"}, Range{16384, 16384}, {}, {}},
    };
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (!row) return std::nullopt;
    auto pick = [&](const Row& r) -> std::optional<Range> {
        if (oscillatorKind == 0) return r.xtal;
        if (oscillatorKind == 1) return r.cr;
        if (oscillatorKind == 2) return r.external;
        return std::nullopt;
    };
    for (const Row& r : kRows)
        if (Named(deviceIndex, r.models)) return pick(r);
    switch (row->RomFamily) {
        case 8:
        // Families 8 and 10 have no crystal range: CR is 3500 to 4500 and external is 200 to 300.
        case 10: return pick({{}, Range{3500, 4500}, Range{200, 300}, {}});
        case 15: return pick({{}, Range{4096, 4096}, {}, {}});
        case 20: return pick({{}, Range{3500, 4500}, {}, {}});
        default: return std::nullopt;
    }
}

// For example, "( 40kHz - 256kHz )". The text is empty when there is no range.
std::string RangeText(std::int32_t deviceIndex, std::int32_t oscillatorKind) {
    const auto range = FrequencyRange(deviceIndex, oscillatorKind);
    if (!range) return {};
    char text[64];
    std::snprintf(text, sizeof text, "( %dkHz - %dkHz )", range->first, range->second);
    return text;
}

// Rates are joined with ",  ". For example, 8000 and 7000 give "8.0,  ( 7.0)", because the second
// rate is not in kRateTexts.
std::string AvailableRatesText(std::int32_t deviceIndex, std::int32_t oscillatorKind, std::int32_t frequencyKHz) {
    std::string list;
    for (const std::int32_t rate : DeviceRates(deviceIndex, oscillatorKind, frequencyKHz)) {
        std::string item;
        for (const RateText& r : kRateTexts) {
            if (r.rate == rate) {
                item = r.text;
                break;
            }
        }
        if (item.empty()) {
            char text[32];
            std::snprintf(text, sizeof text, "(%4.1f)", static_cast<double>(rate) / 1000.0);
            item = text;
        }
        if (!list.empty()) list += ",  ";
        list += item;
    }
    return list;
}

// Returns nullopt when the kind has no range, and an empty string when the frequency is outside
// it. Text that is not a number reads as 0, which falls below every lower bound.
std::optional<std::string> RefreshRatesText(std::int32_t deviceIndex, std::int32_t oscillatorKind,
                                            const std::string& frequencyText) {
    const auto range = FrequencyRange(deviceIndex, oscillatorKind);
    if (!range) return std::nullopt;
    const int f = AtoI(frequencyText);
    if (f < range->first || f > range->second) return std::string();
    return AvailableRatesText(deviceIndex, oscillatorKind, f);
}

// Works out which controls are enabled for the chip and corrects the values to match. A disabled
// or out-of-range oscillator kind falls back to crystal, and chips without a layout choice get
// continuous layout.
DeviceControlState UpdateDeviceControls(SelectDeviceValues& values) {
    const std::int32_t chip = values.DeviceIndex;
    DeviceControlState s;
    s.companion = CompanionEnabled(chip);
    for (std::int32_t k = 0; k < 3; ++k) s.oscillator[static_cast<std::size_t>(k)] = OscillatorEnabled(chip, k);
    s.layoutChoice = BoundaryUnitAllowed(chip);
    // The continuous and boundary buttons are enabled together with the layout choice.
    s.continuous = s.boundary = s.layoutChoice;
    if (values.OscillatorKind < 0 || values.OscillatorKind > 2 ||
        !s.oscillator[static_cast<std::size_t>(values.OscillatorKind)])
        values.OscillatorKind = 0;
    if (!s.layoutChoice) values.LayoutMode = 0;
    s.unitEdit = s.layoutChoice && values.LayoutMode == 1;
    // ZN9177W forces boundary layout with a fixed, non-editable unit of "2048".
    if (Named(chip, {"ZN9177W"})) {
        s.continuous = false;
        s.boundary = true;
        s.unitEdit = false;
        values.UnitText = "2048";
        values.LayoutMode = 1;
    }
    return s;
}

// The controls are updated first, so the oscillator kind is already corrected when the default
// frequency is looked up. The typed frequency is replaced only when the kind has both a default
// and a range.
DeviceControlState ChooseDevice(SelectDeviceValues& values, std::int32_t deviceIndex) {
    values.DeviceIndex = deviceIndex;
    const DeviceControlState s = UpdateDeviceControls(values);
    const auto f = DefaultFrequency(deviceIndex, values.OscillatorKind);
    if (f && FrequencyRange(deviceIndex, values.OscillatorKind)) values.FrequencyText = std::to_string(*f);
    return s;
}

// Picking the kind that is already set changes nothing, so a typed frequency is kept.
void ChooseOscillator(SelectDeviceValues& values, std::int32_t oscillatorKind) {
    if (oscillatorKind == values.OscillatorKind) return;
    values.OscillatorKind = oscillatorKind;
    const auto f = DefaultFrequency(values.DeviceIndex, oscillatorKind);
    if (f && FrequencyRange(values.DeviceIndex, oscillatorKind)) values.FrequencyText = std::to_string(*f);
}

// An unknown chip gives an empty message. The frequency is range-checked only when the kind has a
// range. SerialRomIndex is written only when the companion control is enabled, and a negative
// selection is stored as 0.
std::optional<std::string> CheckDeviceOk(SelectDeviceValues& values, int companionSelection) {
    const std::int32_t chip = values.DeviceIndex;
    if (!FindDeviceRow(chip)) return std::string();
    if (values.FrequencyText.empty()) return std::string(kMsgUnknownOscillator);
    if (const auto range = FrequencyRange(chip, values.OscillatorKind)) {
        const int f = AtoI(values.FrequencyText);
        if (f < range->first || f > range->second) return std::string(kMsgUnknownFrequency);
    }
    if (values.LayoutMode == 1 &&
        Named(chip, {"KVK3961", "KVK1971", "KVK3912", "KVK3121", "KVK6284", "KVK6289", "ZN9579"})) {
        if (values.UnitText.empty() || AtoI(values.UnitText) < 1) return std::string(kMsgUnknownUnitSize);
    }
    if (Named(chip, {"KVK3522", "KVK3122", "KVK3322", "KVK3026A"}) && companionSelection < 0)
        return std::string(kMsgUnknownSerialRom);
    if (CompanionEnabled(chip)) values.SerialRomIndex = companionSelection < 0 ? 0 : companionSelection;
    return std::nullopt;
}

}  // namespace hq
