/*
 * Keeps per-channel min/max summaries at two block sizes and answers range queries from them.
 * Rebuild empties the state and runs Update over the whole channel. Update rescans the fine blocks
 * that cover a change, then recomputes the affected coarse blocks from those fine results. Range
 * walks a query range greedily, using coarse blocks, fine blocks and raw samples. The sample
 * pointer passed to Range must be the same buffer that was last summarised.
 */
#include "hq/wedt/WaveSummary.h"

#include <algorithm>

namespace hq::wedt {

namespace {

constexpr std::int64_t kFine = std::int64_t(1) << WaveSummary::kFineShift;
constexpr std::int64_t kCoarse = std::int64_t(1) << WaveSummary::kCoarseShift;
// 65536 / 256 gives 256 fine blocks per coarse block.
constexpr std::int64_t kFinePerCoarse = kCoarse / kFine;

// The range is half-open, and an empty range gives an empty MinMax.
MinMax Scan(const std::int16_t* samples, std::int64_t first, std::int64_t end) {
    MinMax m;
    if (first >= end) return m;
    const auto [lo, hi] = std::minmax_element(samples + first, samples + end);
    m.min = *lo;
    m.max = *hi;
    m.empty = false;
    return m;
}

}  // namespace

void WaveSummary::Rebuild(const std::int16_t* samples, std::int64_t count) {
    // Zeroing count_ makes Update see a length change, which widens the scan to the whole channel.
    count_ = 0;
    fine_.clear();
    coarse_.clear();
    Update(samples, count, 0, count);
}

void WaveSummary::Update(const std::int16_t* samples, std::int64_t count, std::int64_t from, std::int64_t to) {
    // A negative count counts as 0, and the clamps keep 0 <= from <= to <= count.
    count = std::max<std::int64_t>(count, 0);
    from = std::clamp<std::int64_t>(from, 0, count);
    to = std::clamp<std::int64_t>(to, from, count);
    // A change of length also changes the blocks around the old and the new
    // end: the last block may have lost samples, new blocks were never
    // summarised.
    if (count != count_) {
        from = std::min(from, std::min(count_, count));
        to = count;
        // For example, shrinking from 1000 to 900 with from = 900 gives from = to = 900. from then
        // becomes 899, so fine block 3 (samples 768..899), which lost samples 900..1023, is
        // rescanned.
        if (from == to) from = std::max<std::int64_t>(0, count - 1);
    }
    count_ = count;
    // Rounding up: 1200 samples need 5 fine blocks and 1 coarse block.
    fine_.resize(static_cast<std::size_t>((count + kFine - 1) / kFine));
    coarse_.resize(static_cast<std::size_t>((count + kCoarse - 1) / kCoarse));
    if (from >= to) return;

    // to is exclusive, so the last block touched is the one holding to - 1.
    const std::int64_t f0 = from / kFine, f1 = (to - 1) / kFine;
    for (std::int64_t b = f0; b <= f1; ++b)
        fine_[static_cast<std::size_t>(b)] = Scan(samples, b * kFine, std::min(count, (b + 1) * kFine));
    // Coarse blocks are rebuilt from fine ones, so they must follow the fine rescan. The last
    // coarse block stops at the fine vector's end when it is partial.
    const std::int64_t c0 = f0 / kFinePerCoarse, c1 = f1 / kFinePerCoarse;
    for (std::int64_t c = c0; c <= c1; ++c) {
        MinMax m;
        const std::int64_t end = std::min<std::int64_t>((c + 1) * kFinePerCoarse, std::ssize(fine_));
        for (std::int64_t b = c * kFinePerCoarse; b < end; ++b) m.Add(fine_[static_cast<std::size_t>(b)]);
        coarse_[static_cast<std::size_t>(c)] = m;
    }
}

MinMax WaveSummary::Range(const std::int16_t* samples, std::int64_t first, std::int64_t last) const {
    first = std::max<std::int64_t>(first, 0);
    // last is inclusive, so end is last + 1 capped at count_, and a negative first starts at 0.
    const std::int64_t end = std::min(last + 1, count_);
    MinMax m;
    std::int64_t i = first;
    // Samples up to the next fine block, fine blocks up to the next coarse
    // block, coarse blocks, then the same steps down again.
    while (i < end) {
        // A block is used only when i sits on its boundary and the whole block lies inside. For
        // first = 300 and last = 70000, this scans 300..511, uses fine blocks 512..69887, then
        // scans 69888..70000.
        if (i % kCoarse == 0 && i + kCoarse <= end) {
            m.Add(coarse_[static_cast<std::size_t>(i / kCoarse)]);
            i += kCoarse;
        } else if (i % kFine == 0 && i + kFine <= end) {
            m.Add(fine_[static_cast<std::size_t>(i / kFine)]);
            i += kFine;
        } else {
            // A raw scan stops at the next fine boundary so that the next step can use a block.
            const std::int64_t stop = std::min(end, (i / kFine + 1) * kFine);
            m.Add(Scan(samples, i, stop));
            i = stop;
        }
    }
    return m;
}

}  // namespace hq::wedt
