/*
 * Runs every descriptor reader on the input; only a walk yielding at least one endpoint counts as
 * accepted.
 */
#include "Harnesses.h"
#include "hq/UnitDescriptors.h"

namespace hq::fuzz {

bool UnitDescriptorsInput(Input input) {
    for (int n = 0; n < 6; ++n) (void)MaxPacketSizeOf(input, n);
    (void)PipeEndpoints(input);
    const auto endpoints = WalkEndpoints(input);
    return endpoints.has_value() && !endpoints->empty();
}

}  // namespace hq::fuzz
