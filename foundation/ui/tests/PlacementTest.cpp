#include "hq/ui/Placement.h"

#include <gtest/gtest.h>

namespace {

using hq::ui::ParsePos;
using hq::ui::ParseRect;
using hq::ui::WindowPos;
using hq::ui::WindowRect;

TEST(Placement, FormatsFixedWidthFields) {
    EXPECT_EQ(hq::ui::FormatRect({10, 10, 500, 400}), "0010 0010 0500 0400");
    EXPECT_EQ(hq::ui::FormatRect({-4, 0, 1280, 10000}), "-004 0000 1280 10000");
    EXPECT_EQ(hq::ui::FormatPos({10, 10}), "0010 0010");
    EXPECT_EQ(hq::ui::FormatPos({-20, 7}), "-020 0007");
}

TEST(Placement, RectTextsReadBackOrGiveNothing) {
    struct Case {
        const char* text;
        std::optional<WindowRect> rect;
    };
    const Case cases[] = {
        {"0010 0010 0500 0400", WindowRect{10, 10, 500, 400}},
        {"-004 -008 1000 0700", WindowRect{-4, -8, 1000, 700}},
        // Five-character coordinates shift the fields but still read right.
        {"-1000 0010 10000 0400", WindowRect{-1000, 10, 10000, 400}},
        {"  0001\t0002 0003 0004 ", WindowRect{1, 2, 3, 4}},
        // Short, long, malformed and absurd texts.
        {"", std::nullopt},
        {"0010 0010 0500", std::nullopt},
        {"0010 0010 0500 0400 0001", std::nullopt},
        {"0010 0010 05x0 0400", std::nullopt},
        {"0010,0010,0500,0400", std::nullopt},
        {"+010 0010 0500 0400", std::nullopt},
        {"0010 0010 99999999999 0400", std::nullopt},
        {"0010 0010 40000 0400", std::nullopt},
        // Rectangles without area.
        {"0500 0010 0010 0400", std::nullopt},
        {"0010 0400 0500 0400", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRect(c.text), c.rect);
    }
}

TEST(Placement, PosTextsReadBackOrGiveNothing) {
    struct Case {
        const char* text;
        std::optional<WindowPos> pos;
    };
    const Case cases[] = {
        {"0010 0010", WindowPos{10, 10}},
        {"-020 0007", WindowPos{-20, 7}},
        {"1920 1080", WindowPos{1920, 1080}},
        {"", std::nullopt},
        {"0010", std::nullopt},
        {"0010 0010 0010", std::nullopt},
        {"00a0 0010", std::nullopt},
        {"0010 -", std::nullopt},
        {"0010 70000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePos(c.text), c.pos);
    }
}

TEST(Placement, EveryWrittenTextReadsBack) {
    const WindowRect rects[] = {{0, 0, 1, 1}, {-999, -999, 9999, 9999}, {-32767, -5, 32767, 5}};
    for (const auto& r : rects) EXPECT_EQ(ParseRect(hq::ui::FormatRect(r)), r);
    const WindowPos positions[] = {{0, 0}, {-9, 12345}, {32767, -32767}};
    for (const auto& p : positions) EXPECT_EQ(ParsePos(hq::ui::FormatPos(p)), p);
}

TEST(Placement, StateMapsBothWays) {
    using hq::ui::SavedState;
    using hq::ui::ShowState;
    struct Case {
        ShowState state;
        bool fromMaximized;
        SavedState saved;
        hq::ui::RestorePlan plan;
    };
    const Case cases[] = {
        {ShowState::Normal, false, {false, false}, {ShowState::Normal, false}},
        {ShowState::Normal, true, {false, false}, {ShowState::Normal, false}},
        {ShowState::Maximized, false, {false, true}, {ShowState::Maximized, true}},
        {ShowState::Minimized, false, {true, false}, {ShowState::Minimized, false}},
        {ShowState::Minimized, true, {true, true}, {ShowState::Minimized, true}},
        {ShowState::Hidden, true, {false, false}, {ShowState::Normal, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const SavedState saved = hq::ui::StateToSave(c.state, c.fromMaximized);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(hq::ui::PlanRestore(saved), c.plan);
    }
}

TEST(Placement, OffScreenPlacementFallsBack) {
    const std::vector<WindowRect> screens = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    const WindowRect fallback = hq::ui::kDefaultFrameRect;
    struct Case {
        WindowRect stored;
        bool reachable;
    };
    const Case cases[] = {
        {{10, 10, 500, 400}, true},
        {{2000, 100, 2400, 500}, true},        // on the second screen
        {{1200, 100, 1400, 300}, true},        // across both
        {{-450, -100, 50, 300}, true},         // 50 x 300 still on screen
        {{-470, 10, 30, 400}, false},          // only 30 columns left
        {{3000, 10, 3500, 400}, false},        // where a removed screen was
        {{10, 1010, 500, 1400}, false},        // only 14 rows left
        {{-5000, -5000, -4000, -4500}, false},
        {{100, 100, 110, 105}, true},          // tiny window wholly on screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hq::ui::FormatRect(c.stored));
        EXPECT_EQ(hq::ui::IsReachable(c.stored, screens), c.reachable);
        EXPECT_EQ(hq::ui::ReachableOr(c.stored, fallback, screens), c.reachable ? c.stored : fallback);
    }
    EXPECT_FALSE(hq::ui::IsReachable({10, 10, 500, 400}, {}));
}

// A dialog's stored position (the ROM writer's, the launcher's) is kept
// when the window can be reached there, else the default is used.
TEST(Placement, StoredPositionOffEveryScreenFallsBack) {
    const std::vector<hq::ui::WindowRect> screens{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    const hq::ui::WindowPos fallback{10, 10};
    struct Case {
        hq::ui::WindowPos stored;
        bool kept;
    } cases[] = {
        {{100, 200}, true},
        {{1500, 100}, true},     // on the second screen
        {{5000, 5000}, false},   // off every screen
        {{-400, 100}, true},     // partly off the left edge, still reachable
        {{-470, 100}, false},    // 30 pixels left on screen: too little to grab
        {{100, 1010}, false},    // 14 pixels left at the bottom
        {{2540, 100}, false},    // 20 pixels left at the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.left) + "," + std::to_string(c.stored.top));
        EXPECT_EQ(hq::ui::ReachablePosOr(c.stored, 500, 300, fallback, screens), c.kept ? c.stored : fallback);
    }
    // No screen known (no display): the stored position as it is.
    EXPECT_EQ(hq::ui::ReachablePosOr({5000, 5000}, 500, 300, fallback, {}), (hq::ui::WindowPos{5000, 5000}));
}

}  // namespace
