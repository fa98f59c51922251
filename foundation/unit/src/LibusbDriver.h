// The real unit through libusb-1.0.
#pragma once

#include <memory>

#include "hq/UnitDriver.h"

namespace hq {

// nullptr when libusb cannot be initialised.
std::shared_ptr<UnitDriver> MakeLibusbDriver();

}  // namespace hq
