/*
 * Passes an output level in dB on to the board, either set or sent.
 */
#include "hq/ui/UnitOutputLevel.h"

#include "hq/UnitBoard.h"

namespace hq::ui {

void UnitOutputLevel::SetOutputLevel(int dB) { board_.SetOutputLevel(dB); }

void UnitOutputLevel::SendOutputLevel(int dB) { board_.SendOutputLevel(dB); }

}  // namespace hq::ui
