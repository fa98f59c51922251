// The "Select Device" dialog without its window: the chip list, the
// per-chip tables (companion, oscillators, boundary-unit layout, default
// frequencies and allowed ranges), the texts it shows ("( %dkHz - %dkHz )"
// and the "Fs Available" list) and the checks of its OK button.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hq {

// What the Device command hands to the dialog and takes back after OK.
struct SelectDeviceValues {
    std::int32_t DeviceIndex = 0;     // catalogue index; -1 unknown chip text
    std::int32_t SerialRomIndex = 3;  // 0..3
    std::int32_t OscillatorKind = 0;  // 0 "X'tal", 1 "CR", 2 "X'tal(External)"
    std::int32_t LayoutMode = 0;      // 0 "Continuous", 1 "Boundary Unit", -1 none
    std::string FrequencyText;        // kHz as typed
    std::string UnitText;             // bytes as typed
    bool operator==(const SelectDeviceValues&) const = default;
};

inline constexpr const char* kMsgUnknownOscillator = "Unknown Oscillator error.";
inline constexpr const char* kMsgUnknownFrequency = "Unknown Oscillation frequency error.";
inline constexpr const char* kMsgUnknownUnitSize = "Unknown Unit Size error.";
inline constexpr const char* kMsgUnknownSerialRom = "Unknown Serial ROM error.";

// The chip list: every model of the catalogue in catalogue order except
// "KVK3026A", which cannot be chosen here.
std::vector<std::string> DeviceChoices();
// The list position of a chip, found by its model name; nothing for a chip
// the list does not offer.
std::optional<int> DeviceChoiceOf(std::int32_t deviceIndex);
// The catalogue index of a list text (model name); -1 when unknown.
std::int32_t DeviceIndexOfChoice(const std::string& modelName);

// "KVK3161", "KVK3163", "KVK3160", "No Use".
std::vector<std::string> SerialRomChoices();

bool CompanionEnabled(std::int32_t deviceIndex);
bool OscillatorEnabled(std::int32_t deviceIndex, std::int32_t oscillatorKind);
bool BoundaryUnitAllowed(std::int32_t deviceIndex);
// Default frequency in kHz for the oscillator; nothing where there is none.
std::optional<std::int32_t> DefaultFrequency(std::int32_t deviceIndex, std::int32_t oscillatorKind);
// Allowed frequencies in kHz, inclusive; nothing where there is none.
std::optional<std::pair<std::int32_t, std::int32_t>> FrequencyRange(std::int32_t deviceIndex,
                                                                   std::int32_t oscillatorKind);
// "( %dkHz - %dkHz )", or "" without a range.
std::string RangeText(std::int32_t deviceIndex, std::int32_t oscillatorKind);
// The "Fs Available" list for a frequency in kHz: the standard rate texts,
// other rates as "(%4.1f)" kHz, separated by ",  ".
std::string AvailableRatesText(std::int32_t deviceIndex, std::int32_t oscillatorKind, std::int32_t frequencyKHz);
// The text of edit "Fs Available" for a typed frequency: the list when the
// chip and oscillator have a range and the frequency lies inside, "" when it
// lies outside; nothing (leave the edit as it is) without a range.
std::optional<std::string> RefreshRatesText(std::int32_t deviceIndex, std::int32_t oscillatorKind,
                                            const std::string& frequencyText);

// The state of the dialog's controls for a chip (UpdateControls).
struct DeviceControlState {
    bool companion = false;
    std::array<bool, 3> oscillator{};
    bool layoutChoice = false;  // "Continuous" / "Boundary Unit" radios
    bool continuous = false;    // "Continuous" radio enabled
    bool boundary = false;      // "Boundary Unit" radio enabled
    bool unitEdit = false;      // unit edit and its "[byte]"
};

// UpdateControls: enables by the tables; an oscillator the chip does not
// have switches values to X'tal; a layout it does not allow switches to
// "Continuous"; ZN9177W always has "Boundary Unit" with unit "2048".
DeviceControlState UpdateDeviceControls(SelectDeviceValues& values);

// A new chip chosen in the list: the controls, then the chip's default
// frequency for the current oscillator (when it has a default and a range).
DeviceControlState ChooseDevice(SelectDeviceValues& values, std::int32_t deviceIndex);
// An oscillator radio: when the kind changes, the chip's default frequency
// for it (when it has a default and a range).
void ChooseOscillator(SelectDeviceValues& values, std::int32_t oscillatorKind);

// OK: the message of the first fault (the dialog stays open), an empty
// string for an unknown chip (it stays open without a message), or nothing
// when the dialog may close.  companionSelection: the companion combo's
// selection (-1 none), taken into SerialRomIndex when the combo is enabled.
std::optional<std::string> CheckDeviceOk(SelectDeviceValues& values, int companionSelection);

}  // namespace hq
