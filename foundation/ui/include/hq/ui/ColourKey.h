// Turns a picture into the shape of a window: every pixel whose colour is
// not the key colour belongs to the window, the others are click-through.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hq::ui {

// One horizontal run of window pixels in row `y`: columns [x, x + width).
struct PixelRun {
    int y = 0;
    int x = 0;
    int width = 0;
    bool operator==(const PixelRun&) const = default;
};

// `pixels` holds `height` rows of `width` colours 0xRRGGBB, top row first.
// The key is `key`, or the colour of the bottom-left pixel when none is
// given.  Rows are scanned top to bottom, each left to right; every maximal
// run of pixels that differ from the key becomes one PixelRun.  A picture
// whose size does not match its pixels gives no runs.
std::vector<PixelRun> ColourKeyRuns(std::span<const std::uint32_t> pixels, int width, int height,
                                    std::optional<std::uint32_t> key = std::nullopt);

}  // namespace hq::ui
