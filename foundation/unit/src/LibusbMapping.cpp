/*
 * Builds a class request's bmRequestType from its direction and recipient.
 */
#include "LibusbMapping.h"

namespace hq {

int ClassRequestType(const UnitRequestBlock& block) {
    const int recipient = block.Recipient();
    if (recipient < 0) return -1;
    return (block.DataIn() ? 0xA0 : 0x20) | recipient;
}

}  // namespace hq
