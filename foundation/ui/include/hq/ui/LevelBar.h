// The level bar of the level meter windows: which columns of the bar are
// green, red and grey for one peak value.
#pragma once

namespace hq::ui {

// Peak values run from 0 to 32767 (full scale 32768).
inline constexpr int kFullScale = 32768;
// Levels above this share of the bar are drawn red.
inline constexpr int kMarkPercent = 80;

// Columns [0, greenEnd) green, [redBegin, redEnd) red (empty when equal),
// [greyBegin, width) light grey.
struct LevelBarSpans {
    int greenEnd = 0;
    int redBegin = 0;
    int redEnd = 0;
    int greyBegin = 0;
    int width = 0;
    bool operator==(const LevelBarSpans&) const = default;
};

// The bar's own width counts one column more than its client area:
// x = peak * (W + 1) / 32768 and the mark at (W + 1) * 80 / 100.  A peak of
// 0 or below paints the whole bar grey; x never runs past the bar.
LevelBarSpans ComputeLevelBar(int peak, int clientWidth);

// Column where red begins for a bar of client width W.
int MarkColumn(int clientWidth);

}  // namespace hq::ui
