// How far the programs' progress bar is filled.
#pragma once

namespace hq::ui {

// Pixels of a bar `width` pixels wide that show value of range: value is
// taken within 0..range; nothing for a range or width below 1.
int ProgressFilledWidth(int width, long long value, long long range);

}  // namespace hq::ui
