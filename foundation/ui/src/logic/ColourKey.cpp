/*
 * Turns a packed 32-bit image, row by row, into runs of pixels whose colour differs from a key
 * colour, leaving key-coloured pixels out. A zero or negative size, or a pixel count that is not
 * width times height, gives no runs.
 */
#include "hq/ui/ColourKey.h"

namespace hq::ui {

std::vector<PixelRun> ColourKeyRuns(std::span<const std::uint32_t> pixels, int width, int height,
                                    std::optional<std::uint32_t> key) {
    std::vector<PixelRun> runs;
    if (width <= 0 || height <= 0) return runs;
    const auto count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels.size() != count) return runs;
    const std::size_t w = static_cast<std::size_t>(width);
    // Without a key, the first pixel of the last row sets the key. The top byte is masked off in
    // the key and the pixels alike, so pixels that differ only there still match.
    const std::uint32_t k = (key ? *key : pixels[(static_cast<std::size_t>(height) - 1) * w]) & 0xFFFFFFu;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] & 0xFFFFFFu) == k) ++x;
            const int start = x;
            while (x < width && (row[x] & 0xFFFFFFu) != k) ++x;
            if (x > start) runs.push_back({y, start, x - start});
        }
    }
    return runs;
}

}  // namespace hq::ui
