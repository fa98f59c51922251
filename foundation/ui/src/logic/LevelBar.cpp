/*
 * Splits a level bar as wide as the client area into green, red and grey spans for a peak value.
 * Green runs up to the mark column, red from the mark to the peak, and grey after the peak.
 */
#include "hq/ui/LevelBar.h"

#include <algorithm>
#include <cstdint>

namespace hq::ui {

int MarkColumn(int clientWidth) {
    const int barWidth = std::max(clientWidth, 0) + 1;
    return barWidth * kMarkPercent / 100;
}

LevelBarSpans ComputeLevelBar(int peak, int clientWidth) {
    const int w = std::max(clientWidth, 0);
    LevelBarSpans s;
    s.width = w;
    if (peak <= 0) return s;  // all grey
    const int barWidth = w + 1;
    // Peak at half of kFullScale with width 99 gives barWidth 100 and x 50. The result is clamped
    // to w, so the spans never pass the client width.
    const auto x64 = static_cast<std::int64_t>(peak) * barWidth / kFullScale;
    const int x = static_cast<int>(std::min<std::int64_t>(x64, w));
    const int mark = std::min(MarkColumn(w), w);
    s.greenEnd = std::min(x, mark);
    if (x > mark) {
        s.redBegin = mark;
        s.redEnd = x;
    } else {
        s.redBegin = s.redEnd = s.greenEnd;
    }
    s.greyBegin = x;
    return s;
}

}  // namespace hq::ui
