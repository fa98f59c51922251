// The ROM file editor shows names, titles and paths of its worksheets as
// every program of the suite shows them (hq::ui::DisplayText).
#pragma once

#include "hq/ui/DisplayText.h"

namespace romf {

using hq::ui::DisplayText;

}  // namespace romf
