// Minimum and maximum of a channel's samples per block of 256 and of 65536
// samples, kept beside the samples so that the view finds the extremes of
// any range in time proportional to the window's width, not the voice's
// length.  After an edit only the blocks of the changed range are
// recomputed.
#pragma once

#include <cstdint>
#include <vector>

namespace hq::wedt {

struct MinMax {
    std::int16_t min = 0;
    std::int16_t max = 0;
    bool empty = true;

    void Add(std::int16_t v) {
        if (empty) {
            min = max = v;
            empty = false;
        } else {
            if (v < min) min = v;
            if (v > max) max = v;
        }
    }
    void Add(const MinMax& o) {
        if (o.empty) return;
        Add(o.min);
        Add(o.max);
    }
};

class WaveSummary {
public:
    static constexpr int kFineShift = 8;     // 256 samples a block
    static constexpr int kCoarseShift = 16;  // 65536 samples a block

    // Summarises all `count` samples.
    void Rebuild(const std::int16_t* samples, std::int64_t count);
    // Brings the blocks of samples [from, to) up to date after they
    // changed, with `count` the channel's new length (samples beyond it are
    // dropped; an edit that shifts the samples behind it passes `to` =
    // count).
    void Update(const std::int16_t* samples, std::int64_t count, std::int64_t from, std::int64_t to);

    // Extremes of samples [first, last] (clipped to the count); empty when
    // nothing lies inside.
    MinMax Range(const std::int16_t* samples, std::int64_t first, std::int64_t last) const;

    std::int64_t Count() const { return count_; }

private:
    std::int64_t count_ = 0;
    std::vector<MinMax> fine_;
    std::vector<MinMax> coarse_;
};

}  // namespace hq::wedt
