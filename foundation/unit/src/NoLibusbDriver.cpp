// Built without libusb: there is no real unit to reach.
#include "LibusbDriver.h"

namespace hq {

std::shared_ptr<UnitDriver> MakeLibusbDriver() { return nullptr; }

}  // namespace hq
