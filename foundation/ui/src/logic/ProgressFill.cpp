#include "hq/ui/ProgressFill.h"

#include <algorithm>

namespace hq::ui {

int ProgressFilledWidth(int width, long long value, long long range) {
    if (width <= 0 || range <= 0) return 0;
    // In long double, so that ranges of any size keep their proportions
    // without overflowing width × value.
    const long double part = static_cast<long double>(std::clamp(value, 0LL, range)) / static_cast<long double>(range);
    return static_cast<int>(part * width);
}

}  // namespace hq::ui
