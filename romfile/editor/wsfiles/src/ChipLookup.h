// Looking a worksheet's chip up in the catalogue.
#pragma once

#include <cstdio>
#include <string>

#include "hq/romf/Catalogue.h"
#include "hq/romf/DeviceParams.h"

namespace hq {

// DeviceIndex and SerialRomIndex by lookup of the two numbers, then the
// catalogue row applied.  False (device as it was) for a chip number that
// is not in the catalogue.
inline bool SetChipByNumber(DeviceParams& device, const std::string& chip, const std::string& serial) {
    const std::int32_t index = FindDeviceIndex(chip.c_str());
    if (index < 0) return false;
    DeviceParams d = device;
    d.DeviceIndex = index;
    d.SerialRomIndex = FindSerialRomIndex(serial.c_str());
    std::snprintf(d.ChipNumber, sizeof d.ChipNumber, "%s", chip.c_str());
    std::snprintf(d.SerialRomNumber, sizeof d.SerialRomNumber, "%s", serial.c_str());
    if (!ApplyDevice(d)) return false;
    device = d;
    return true;
}

}  // namespace hq
