// The chip catalogue: one constant row per voice chip, the serial-ROM
// companions, and the functions that turn a row into DeviceParams.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hq/romf/DeviceParams.h"

namespace hq {

// One chip of the catalogue.  Divisor lists end at the first 0; the chips of
// RomFamily 17 to 20 carry none of their own (FamilyDivisors gives theirs).
struct DeviceRow {
    const char* Model;        // model name for lists and messages ("KVK3317")
    const char* Number;       // bare chip number ("3317")
    int32_t NamePrefix;       // 0 "KVK", 1 "ZN"
    int32_t RomFamily;        // 1..20
    int32_t MaxDataSize;      // bytes; 0 = no limit
    int32_t MaxPhrase;
    int32_t SerialRomUse;     // 1 = companion; 0 or 2 = none
    int32_t EditRomKind;      // 0..7
    int32_t AdpcmSet;         // 0..9
    int32_t PcmSet;           // 0..4
    int32_t FirstNumber;      // 0 or 1
    int32_t XtalDefaultKHz;
    int32_t CrDefaultKHz;     // 0 = no CR oscillator
    std::array<int32_t, 8> XtalDivisor;
    std::array<int32_t, 8> CrDivisor;
};

// One serial-ROM companion.
struct SerialRomRow {
    const char* Model;        // "KVK3161", or "No Use"
    const char* Number;       // "3161", or "No Use"
    int32_t DataSize;         // bytes; 0 for "No Use"
};

// Edit-ROM figures of each EditRomKind.
struct EditRomKindRow {
    int32_t UserAddressCount;
    double SilenceUnitMs;
};

// The catalogue in device-index order (the order of the Select Device
// dialog's chip list).  Constant; the single source of every chip figure.
extern const std::array<DeviceRow, kDeviceCount> DeviceTable;
// The companions in the order of the "Serial ROM" list.
extern const std::array<SerialRomRow, kSerialRomCount> SerialRomTable;
// Indexed by EditRomKind.
extern const std::array<EditRomKindRow, kEditRomKindCount> EditRomKindTable;
// Texts of the oscillator kinds: "X'tal", "CR", "X'tal(External)".
extern const std::array<const char*, kOscillatorKindCount> OscillatorKindNames;

// The DeviceIndex whose bare chip number equals `number` byte for byte
// (case-sensitive), or -1; a null pointer gives -1.
int32_t FindDeviceIndex(const char* number);
// 0..3 for "3161", "3163", "3160", "No Use"; -1 for any other text.
int32_t FindSerialRomIndex(const char* number);

// The row of a device index, or nullptr outside 0..51.
const DeviceRow* FindDeviceRow(int32_t deviceIndex);

// Fills DeviceParams from the row of DeviceIndex, the companion of
// SerialRomIndex and the oscillator (OscillatorKind, OscFrequency).
// Returns false and changes nothing when DeviceIndex is not a catalogue row.
// A chip that takes a companion but has a SerialRomIndex outside 0..3 gets
// "No Use" (index 3), the same as no companion chosen.
bool ApplyDevice(DeviceParams& device);

// DeviceParams for `deviceIndex` with everything applied, "No Use" as the
// companion, continuous layout, boundary unit 128, X'tal at the chip's
// default frequency.  An unknown index gives the default chip "3317".
DeviceParams MakeDeviceParams(int32_t deviceIndex = kDefaultDeviceIndex);

// The divisor list shared by every chip of RomFamily 17, 18, 19 or 20, used
// for every oscillator kind; empty for the other families.
std::span<const int32_t> FamilyDivisors(int32_t romFamily);

// The divisors that give a chip's sampling rates with an oscillator kind:
// the family list for RomFamily 17 to 20, else the X'tal list for X'tal and
// X'tal(External) and the CR list for CR.  Ends before the first 0; empty
// for an unknown chip or oscillator kind.
std::vector<int32_t> DeviceDivisors(int32_t deviceIndex, int32_t oscillatorKind);

// The sampling rates in Hz of a chip with an oscillator kind and frequency:
// frequency * 1000 / divisor (truncating) for each divisor of DeviceDivisors.
// A frequency of 0 or below gives no rates.
std::vector<int32_t> DeviceRates(int32_t deviceIndex, int32_t oscillatorKind,
                                 int32_t oscFrequencyKHz);

// The rates of DeviceParams.Rate before the first 0.
std::vector<int32_t> AvailableRates(const DeviceParams& device);

// Model name of the chip: "KVK%s" or "ZN%s" of ChipNumber by NamePrefix.
std::string ModelName(const DeviceParams& device);

}  // namespace hq
