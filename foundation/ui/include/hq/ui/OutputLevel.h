// The output-level scroll bar of the level meter for units with an output
// attenuator: its range, its steps and the level it sends to the unit.
#pragma once

#include <optional>
#include <string>

namespace hq::ui {

// What the output-level control changes on the unit.  SetOutputLevel opens
// the unit for the one request (no stream runs yet); SendOutputLevel uses
// the device that the running stream keeps open.
class OutputLevelTarget {
public:
    virtual ~OutputLevelTarget() = default;
    virtual void SetOutputLevel(int dB) = 0;
    virtual void SendOutputLevel(int dB) = 0;
};

// The output range the programs give the control.
inline constexpr int kOutputMaxDb = 0;
inline constexpr int kOutputMinDb = -62;

enum class ScrollCode {
    LineLeft,
    LineRight,
    PageLeft,
    PageRight,
    ThumbPosition,
    ThumbTrack,
    Other,  // end of scrolling, home, end: change nothing
};

// The scroll bar counts in 2 dB steps: its range is outputMin / 2 to
// outputMax / 2 and the level is position * 2.
class OutputLevelSlider {
public:
    OutputLevelSlider(int outputLevel, int outputMax = kOutputMaxDb, int outputMin = kOutputMinDb);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return pos_; }
    // The level in dB: the one given at construction until the first
    // scroll, then position * 2.
    int Level() const { return level_; }

    // Applies one scroll event; `reported` is the position the scroll bar
    // reports with a thumb event.  Returns the new level to send to the
    // unit, or nullopt for codes that change nothing.
    std::optional<int> Scroll(ScrollCode code, int reported = 0);

private:
    int min_;
    int max_;
    int pos_;
    int level_;
};

// "%ddB"
std::string LevelText(int dB);

}  // namespace hq::ui
