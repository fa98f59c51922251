#include "hq/ui/OutputLevel.h"

#include <gtest/gtest.h>

namespace {

using hq::ui::OutputLevelSlider;
using hq::ui::ScrollCode;

TEST(OutputLevel, RangeAndStartFollowTheStoredLevel) {
    OutputLevelSlider s(-12);
    EXPECT_EQ(s.Min(), -31);
    EXPECT_EQ(s.Max(), 0);
    EXPECT_EQ(s.Position(), -6);
    EXPECT_EQ(s.Level(), -12);
    // An odd stored level keeps its text until the first step.
    OutputLevelSlider odd(-7);
    EXPECT_EQ(odd.Position(), -3);
    EXPECT_EQ(odd.Level(), -7);
    // A stored level outside the range puts the thumb at the end.
    EXPECT_EQ(OutputLevelSlider(-100).Position(), -31);
    EXPECT_EQ(OutputLevelSlider(12).Position(), 0);
}

TEST(OutputLevel, ScrollStepsAndTheLevelsTheySend) {
    struct Step {
        ScrollCode code;
        int reported;
        std::optional<int> sent;
        int position;
    };
    OutputLevelSlider s(-2);
    const Step steps[] = {
        {ScrollCode::LineRight, 0, 0, 0},
        {ScrollCode::LineRight, 0, 0, 0},      // already at the right end: sent again
        {ScrollCode::PageRight, 0, 0, 0},
        {ScrollCode::LineLeft, 0, -2, -1},
        {ScrollCode::PageLeft, 0, -4, -2},
        {ScrollCode::ThumbTrack, -31, -62, -31},  // dragged to the left end
        {ScrollCode::LineLeft, 0, -62, -31},
        {ScrollCode::ThumbPosition, -10, -20, -10},
        {ScrollCode::ThumbTrack, -40, -62, -31},  // beyond the range: clamped
        {ScrollCode::Other, 5, std::nullopt, -31},
        {ScrollCode::PageRight, 0, -60, -30},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(st.code) << " pos "
                                        << st.reported);
        EXPECT_EQ(s.Scroll(st.code, st.reported), st.sent);
        EXPECT_EQ(s.Position(), st.position);
    }
    EXPECT_EQ(s.Level(), -60);
}

TEST(OutputLevel, LevelText) {
    EXPECT_EQ(hq::ui::LevelText(-62), "-62dB");
    EXPECT_EQ(hq::ui::LevelText(0), "0dB");
    EXPECT_EQ(hq::ui::LevelText(-7), "-7dB");
}

}  // namespace
