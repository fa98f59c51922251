// Lookups in the chip catalogue and the copying of a row into DeviceParams.
#include <algorithm>
#include <climits>
#include <cstring>

#include "hq/romf/Catalogue.h"

namespace hq {

namespace {

// The chips of RomFamily 17 to 20 share one divisor list per family, for
// every oscillator kind.
constexpr int32_t kFamily17Divisors[] = {1024, 768, 640, 512, 384, 320, 256, 192, 160, 128};
// Twelve divisors, returned by FamilyDivisors for both RomFamily 18 and 20. At 4096 kHz the last
// two give 4096000 / 96 = 42666 and 4096000 / 85 = 48188.
constexpr int32_t kFamily18Divisors[] = {1024, 768, 640, 512, 384, 320,
                                         256,  192, 160, 128, 96,  85};
// Fourteen divisors for RomFamily 19. At 16384 kHz they run from 16384000 / 4096 = 4000 to
// 16384000 / 640 = 25600.
constexpr int32_t kFamily19Divisors[] = {4096, 3072, 2688, 2560, 2048, 1664, 1536,
                                         1408, 1280, 1152, 1024, 896,  768,  640};

// frequency [kHz] * 1000 / divisor, truncating; 0 when the divisor is 0, the
// frequency is not positive or the rate would not fit a 32-bit field.
int32_t RateOf(int32_t frequencyKHz, int32_t divisor) {
    // A zero divisor would divide by zero. Returning 0 instead marks the end of a rate list for
    // every caller, which stops at the first 0.
    if (divisor <= 0 || frequencyKHz <= 0) {
        return 0;
    }
    // The product is formed in 64 bits because a large kHz value times 1000 overflows 32 bits.
    // Example: 64 kHz with divisor 16 gives 64000 / 16 = 4000.
    const int64_t rate = int64_t{frequencyKHz} * 1000 / divisor;
    // A result above INT32_MAX becomes 0 rather than being narrowed, so it ends the list like a
    // missing divisor.
    return rate > INT32_MAX ? 0 : static_cast<int32_t>(rate);
}

// Zero-fills the buffer, then copies at most 11 characters, so the result is NUL-terminated and
// longer text is cut.
void CopyText(char (&dest)[12], const char* text) {
    std::memset(dest, 0, sizeof dest);
    std::strncpy(dest, text, sizeof dest - 1);
}

}  // namespace

// Linear search for an exact, case-sensitive match on the Number column, not Model. Returns the
// first match or -1; null gives -1.
int32_t FindDeviceIndex(const char* number) {
    if (number == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < kDeviceCount; ++i) {
        if (std::strcmp(DeviceTable[i].Number, number) == 0) {
            return i;
        }
    }
    return -1;
}

// Same search over SerialRomTable; the "No Use" row is found by that text.
int32_t FindSerialRomIndex(const char* number) {
    if (number == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < kSerialRomCount; ++i) {
        if (std::strcmp(SerialRomTable[i].Number, number) == 0) {
            return i;
        }
    }
    return -1;
}

// The only index check ApplyDevice makes, so an out-of-range index returns before any field is
// written.
const DeviceRow* FindDeviceRow(int32_t deviceIndex) {
    if (deviceIndex < 0 || deviceIndex >= kDeviceCount) {
        return nullptr;
    }
    return &DeviceTable[deviceIndex];
}

// An empty span means the chip uses its own per-row divisor columns; a non-empty one overrides
// them for every oscillator kind.
std::span<const int32_t> FamilyDivisors(int32_t romFamily) {
    switch (romFamily) {
    case 17:
        return kFamily17Divisors;
    case 18:
    case 20:
        return kFamily18Divisors;
    case 19:
        return kFamily19Divisors;
    default:
        return {};
    }
}

// Reads DeviceIndex, SerialRomIndex, OscillatorKind and OscFrequency, which the caller sets, and
// overwrites the derived fields. Rate is computed only here, so it must run again after any of
// those inputs changes. Returns false with nothing written for an unknown index.
bool ApplyDevice(DeviceParams& device) {
    const DeviceRow* row = FindDeviceRow(device.DeviceIndex);
    if (row == nullptr) {
        return false;
    }

    device.SerialRomUse = row->SerialRomUse;
    device.MaxDataSize = row->MaxDataSize;
    // For value 1 the companion ROM sets the size limit, and an out-of-range index is reset to the
    // "No Use" row, whose size is 0. Example: KVK3522 with index 2 gets 0x60000.
    if (row->SerialRomUse == 1) {
        if (device.SerialRomIndex < 0 || device.SerialRomIndex >= kSerialRomCount) {
            device.SerialRomIndex = kSerialRomNoUse;
        }
        const SerialRomRow& serial = SerialRomTable[device.SerialRomIndex];
        CopyText(device.SerialRomNumber, serial.Number);
        device.MaxDataSize = serial.DataSize;
    } else {
        // Other chips get an empty companion number and the row's own size; their SerialRomIndex
        // is left as given.
        CopyText(device.SerialRomNumber, "");
    }

    device.MaxSequence = kMaxSequence;
    device.MaxPhrase = row->MaxPhrase;
    device.EditRomKind = row->EditRomKind;
    device.AdpcmSet = row->AdpcmSet;
    device.PcmSet = row->PcmSet;
    device.RomFamily = row->RomFamily;
    device.NamePrefix = row->NamePrefix;
    device.FirstNumber = row->FirstNumber;
    CopyText(device.ChipNumber, row->Number);
    const EditRomKindRow& edit = EditRomKindTable[row->EditRomKind];
    device.UserAddressCount = edit.UserAddressCount;
    device.SilenceUnitMs = edit.SilenceUnitMs;

    device.XtalDefaultKHz = row->XtalDefaultKHz;
    device.CrDefaultKHz = row->CrDefaultKHz;
    // The arrays are cleared first so that a chip with shorter lists keeps no entries from the
    // chip applied before it.
    std::fill(std::begin(device.XtalDivisor), std::end(device.XtalDivisor), 0);
    std::fill(std::begin(device.CrDivisor), std::end(device.CrDivisor), 0);
    std::fill(std::begin(device.Rate), std::end(device.Rate), 0);
    std::copy(row->XtalDivisor.begin(), row->XtalDivisor.end(), device.XtalDivisor);
    std::copy(row->CrDivisor.begin(), row->CrDivisor.end(), device.CrDivisor);

    // A family list fills the X'tal column and the rates whatever the oscillator kind; the CR
    // column keeps the row's copy.
    const std::span<const int32_t> family = FamilyDivisors(row->RomFamily);
    if (!family.empty()) {
        for (size_t i = 0; i < family.size(); ++i) {
            device.XtalDivisor[i] = family[i];
            device.Rate[i] = RateOf(device.OscFrequency, family[i]);
        }
    } else {
        // Only CR selects the CR column; both X'tal kinds use XtalDivisor.
        const bool cr = device.OscillatorKind == static_cast<int32_t>(OscillatorKind::Cr);
        // The row columns hold 8 entries, and a zero divisor there gives rate 0, ending the list.
        for (int i = 0; i < 8; ++i) {
            device.Rate[i] = RateOf(device.OscFrequency, cr ? device.CrDivisor[i] : device.XtalDivisor[i]);
        }
    }
    return true;
}

// An unknown index falls back to kDefaultDeviceIndex. The frequency is that chip's X'tal default,
// so the rates are filled at once.
DeviceParams MakeDeviceParams(int32_t deviceIndex) {
    DeviceParams device;
    device.DeviceIndex = FindDeviceRow(deviceIndex) ? deviceIndex : kDefaultDeviceIndex;
    device.SerialRomIndex = kSerialRomNoUse;
    device.LayoutMode = 0;
    device.BoundaryUnit = 128;
    device.OscillatorKind = static_cast<int32_t>(OscillatorKind::Xtal);
    device.OscFrequency = DeviceTable[device.DeviceIndex].XtalDefaultKHz;
    ApplyDevice(device);
    return device;
}

// Returns the divisors in order, without the zero padding. A family list wins over the row
// columns. An unknown index or oscillator kind gives an empty list.
std::vector<int32_t> DeviceDivisors(int32_t deviceIndex, int32_t oscillatorKind) {
    const DeviceRow* row = FindDeviceRow(deviceIndex);
    if (row == nullptr || oscillatorKind < 0 || oscillatorKind >= kOscillatorKindCount) {
        return {};
    }
    std::vector<int32_t> result;
    const std::span<const int32_t> family = FamilyDivisors(row->RomFamily);
    if (!family.empty()) {
        result.assign(family.begin(), family.end());
        return result;
    }
    const auto& list = oscillatorKind == static_cast<int32_t>(OscillatorKind::Cr) ? row->CrDivisor
                                                                                  : row->XtalDivisor;
    for (int32_t divisor : list) {
        if (divisor == 0) {
            break;
        }
        result.push_back(divisor);
    }
    return result;
}

// Works from the catalogue alone, without a DeviceParams. An overflowing rate stops the list at
// that point, so a too-large frequency yields fewer or no rates.
std::vector<int32_t> DeviceRates(int32_t deviceIndex, int32_t oscillatorKind,
                                 int32_t oscFrequencyKHz) {
    std::vector<int32_t> rates;
    if (oscFrequencyKHz <= 0) {
        return rates;
    }
    for (int32_t divisor : DeviceDivisors(deviceIndex, oscillatorKind)) {
        const int32_t rate = RateOf(oscFrequencyKHz, divisor);
        if (rate == 0) {
            break;
        }
        rates.push_back(rate);
    }
    return rates;
}

// Reflects the last ApplyDevice call, not the current OscFrequency, and stops at the first zero
// slot.
std::vector<int32_t> AvailableRates(const DeviceParams& device) {
    std::vector<int32_t> rates;
    for (int32_t rate : device.Rate) {
        if (rate == 0) {
            break;
        }
        rates.push_back(rate);
    }
    return rates;
}

std::string ModelName(const DeviceParams& device) {
    const char* prefix = device.NamePrefix == 1 ? "ZN" : "KVK";
    // strnlen bounds the read to the 12-byte buffer in case it lacks a terminator.
    const size_t length = strnlen(device.ChipNumber, sizeof device.ChipNumber);
    return prefix + std::string(device.ChipNumber, length);
}

}  // namespace hq
