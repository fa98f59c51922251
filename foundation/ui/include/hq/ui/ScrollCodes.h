// The scroll code of a wx scroll-bar event, for the level sliders
// (OutputLevelSlider::Scroll).
#pragma once

#include <wx/event.h>

#include "hq/ui/OutputLevel.h"

namespace hq::ui {

// Line and page steps, thumb track and release; every other event is Other.
ScrollCode ScrollCodeOf(const wxScrollEvent& event);

}  // namespace hq::ui
