/*
 * Maps an output level in decibels onto a slider whose positions are half the level, so each step
 * changes the level by 2 dB. Levels are shown as text such as "-6dB".
 */
#include "hq/ui/OutputLevel.h"

#include <algorithm>
#include <cstdio>

namespace hq::ui {

OutputLevelSlider::OutputLevelSlider(int outputLevel, int outputMax, int outputMin)
    : min_(std::min(outputMin, outputMax) / 2),
      max_(std::max(outputMin, outputMax) / 2),
      pos_(std::clamp(outputLevel / 2, min_, max_)),
      level_(outputLevel) {}

std::optional<int> OutputLevelSlider::Scroll(ScrollCode code, int reported) {
    int p = pos_;
    switch (code) {
        case ScrollCode::LineLeft:
        case ScrollCode::PageLeft:
            if (p > min_) --p;
            break;
        case ScrollCode::LineRight:
        case ScrollCode::PageRight:
            if (p < max_) ++p;
            break;
        case ScrollCode::ThumbPosition:
        case ScrollCode::ThumbTrack:
            p = std::clamp(reported, min_, max_);
            break;
        case ScrollCode::Other:
            return std::nullopt;
    }
    pos_ = p;
    level_ = p * 2;
    return level_;
}

std::string LevelText(int dB) {
    char text[24];
    std::snprintf(text, sizeof text, "%ddB", dB);
    return text;
}

}  // namespace hq::ui
