// The wave view's model: coordinates and zoom, scroll sizes, drawing data,
// status panes, the mouse, view commands and their enable rules, and the
// min/max summaries against a direct scan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"
#include "hq/wedt/ViewCommands.h"
#include "hq/wedt/WaveSummary.h"
#include "hq/wedt/WaveViewModel.h"

namespace {

using namespace hq::wedt;

class ViewTest : public testing::Test {
protected:
    // Points the user folder at a fresh test folder and sets the user memory, then builds a new
    // document and a view without hooks.
    void SetUp() override {
        ::setenv("HQ_USER_DIR", folder_.Path().c_str(), 1);
        store_.WriteInt("Setup", "UserMemory", 16);  // 16384 samples
        doc_ = std::make_unique<CHq7WedtDoc>(store_, prompt_);
        doc_->OnNewDocument();
        view_ = std::make_unique<WaveViewModel>(*doc_);
    }

    // L gets a ramp in steps of 37 that wraps within -10000..9999 and R the values 0..99
    // repeating; ResetPosition then rebuilds the summaries and layout for the new counts.
    void Fill(int countL, int countR = 0) {
        for (int i = 0; i < countL; ++i) doc_->bufferL[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i * 37) % 20000 - 10000);
        for (int i = 0; i < countR; ++i) doc_->bufferR[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 100);
        doc_->countL = countL;
        doc_->countR = countR;
        view_->ResetPosition();
    }

    hq::test::TestFolder folder_;
    MemorySettingsStore store_;
    hq::RecordingPrompt prompt_;
    std::unique_ptr<CHq7WedtDoc> doc_;
    std::unique_ptr<WaveViewModel> view_;
};

// With a 1015-pixel client the lane is 1000 pixels; mode and factor follow from the span: mode 1
// and span / 1000 for at least 1000 samples, otherwise mode 0 and 1000 / span. Example: 160
// samples give 6.25 pixels a sample, so pixel 100 is sample 16.
TEST_F(ViewTest, CoordinateModelAtSeveralZooms) {
    struct Case {
        int fs, timeScale;
        int span, zoomMode;
        double factor;
        int pixel, sample;  // PixelsToSamples(pixel) == sample
    } cases[] = {
        {8000, 0, 8000, 1, 8.0, 100, 800},
        {8000, -3, 160, 0, 6.25, 100, 16},
        {8000, 3, 400000, 1, 400.0, 3, 1200},
        {48000, -3, 960, 1, 0.96, 100, 96},
        {44100, -1, 8820, 1, 8.82, 10, 88},
        {16000, -2, 1600, 1, 1.6, 5, 8},
    };
    Fill(100);
    view_->SetClientSize(1015, 400);
    for (const Case& c : cases) {
        doc_->fs = c.fs;
        view_->timeScale = c.timeScale;
        view_->CalcLayout();
        EXPECT_EQ(view_->laneWidth, 1000);
        EXPECT_EQ(view_->spanSamples, c.span) << c.fs << " " << c.timeScale;
        EXPECT_EQ(view_->zoomMode, c.span >= 1000 ? 1 : 0);
        EXPECT_DOUBLE_EQ(view_->zoomFactor, c.span >= 1000 ? c.span / 1000.0 : 1000.0 / c.span);
        EXPECT_EQ(view_->PixelsToSamples(c.pixel), c.sample);
        // Both conversions truncate, so the round trip never passes the starting pixel.
        EXPECT_LE(view_->SamplesToPixels(view_->PixelsToSamples(c.pixel)), c.pixel);
    }
}

TEST_F(ViewTest, ScrollSizesAndLimits) {
    // Empty: from the client width.
    view_->SetClientSize(1015, 400);
    EXPECT_EQ(view_->scrollScale, 1);
    // With no data the range is 1.1 × 1015 = 1116 plus half the client width, 507.
    EXPECT_EQ(view_->scrollTotal, 1116 + 507);
    // 10 000 000 samples at one sample a pixel.
    store_.WriteInt("Setup", "UserMemory", 9766);
    CHq7WedtDoc big(store_, prompt_);
    big.countL = 10000000;
    big.fs = 50000;  // time scale -3: 1000 samples over 1000 pixels
    WaveViewModel v(big);
    v.timeScale = -3;
    v.SetClientSize(1015, 400);
    EXPECT_EQ(v.zoomMode, 1);
    EXPECT_DOUBLE_EQ(v.zoomFactor, 1.0);
    // 11 000 000 pixels need nine halvings to fit 32767, leaving 21484 units at scale 512.
    EXPECT_EQ(v.scrollScale, 512);
    EXPECT_LE(v.scrollTotal, 32767);
    // Past the end snaps back to the end, on a multiple of 100 pixels.
    v.ApplyScrollPosition(32767);
    EXPECT_EQ(v.originPixelsL % 100, 0);
    EXPECT_EQ(v.originPixelsL, 10000000 / 100 * 100);
    // 3 × 512 = 1536 pixels rounds down to 1500, and 1500 / 512 gives thumb 2.
    v.ApplyScrollPosition(3);
    EXPECT_EQ(v.originPixelsL, 1500);
    EXPECT_EQ(v.originL, 1500);
    EXPECT_EQ(v.scrollPos, 2);
}

TEST_F(ViewTest, EmptyDocumentStatusAndFrame) {
    view_->SetClientSize(815, 300);
    // An empty new document shows the rate, zero words and zero seconds at level 0.
    const auto panes = view_->StatusPanes();
    EXPECT_EQ(panes[0].text, " 8.000[kHz]");
    EXPECT_EQ(panes[0].width, 80);
    EXPECT_EQ(panes[1].text, "     0[word]");
    EXPECT_EQ(panes[2].text, "  0.000[sec]");
    EXPECT_EQ(panes[3].text, "Level:100%");
    const ViewFrame f = view_->ComputeFrame();
    // One band without columns or window, and one lane below the 30-pixel band filling the
    // remaining 270 rows.
    ASSERT_EQ(f.bands.size(), 1u);
    EXPECT_TRUE(f.bands[0].columns.empty());
    EXPECT_FALSE(f.bands[0].hasWindow);
    ASSERT_EQ(f.lanes.size(), 1u);
    EXPECT_EQ(f.lanes[0].top, 30);
    EXPECT_EQ(f.lanes[0].height, 270);
    EXPECT_EQ(f.lanes[0].background, kLaneYellow);
    EXPECT_EQ(f.lanes[0].margin, kLightGrey);
    EXPECT_TRUE(f.lanes[0].columns.empty());
    // Grid lines at 115 + 100k stop below the client width of 815.
    EXPECT_EQ(f.gridX, (std::vector<int>{115, 215, 315, 415, 515, 615, 715}));
    // Labels for k = 0..8, while 100k stays below 815.
    ASSERT_EQ(f.labels.size(), 9u);
    EXPECT_EQ(f.labels[0].text, "0.000");
    EXPECT_EQ(f.labels[1].text, "0.100");
    EXPECT_EQ(f.labels[1].x, 103);  // its text runs across the grid line at 115
    EXPECT_EQ(f.labels[1].y, 33);
}

TEST_F(ViewTest, FrameDrawsBandsLanesAndColumns) {
    doc_->stMo = 1;
    // Asynchronous stereo with R active, so L's band and lane take the inactive colours.
    doc_->editing = {0, 1};
    Fill(8000, 4000);
    view_->levelScale = 6;
    view_->SetClientSize(1015, 460);
    const ViewFrame f = view_->ComputeFrame();
    ASSERT_EQ(f.bands.size(), 2u);
    EXPECT_EQ(f.bands[0].background, kBlack);  // L inactive
    EXPECT_EQ(f.bands[0].wave, kOlive);
    EXPECT_EQ(f.bands[1].background, kWhite);
    EXPECT_EQ(f.bands[1].top, 30);
    // 8000 samples over 1015 columns.
    EXPECT_EQ(f.bands[0].columns.size(), 1015u);
    ASSERT_EQ(f.lanes.size(), 2u);
    // 460 minus two 30-pixel bands, halved, gives 200-pixel lanes at 60 and 260.
    EXPECT_EQ(f.lanes[0].top, 60);
    EXPECT_EQ(f.lanes[0].height, 200);
    EXPECT_EQ(f.lanes[1].top, 260);
    EXPECT_FALSE(f.lanes[0].active);
    EXPECT_EQ(f.lanes[0].margin, kBlack);
    EXPECT_EQ(f.lanes[1].margin, kDarkRed);
    // Quarter, half and three-quarter rows of R's lane from its top at 260.
    EXPECT_EQ(f.lanes[1].gridY, (std::vector<int>{310, 360, 410}));
    // R: 4000 samples at 8 samples a pixel = 500 columns, clipped to the lane
    // at 5 % full scale.
    ASSERT_EQ(f.lanes[1].columns.size(), 500u);
    // Every line stays one pixel inside R's lane, rows 261..459.
    for (const ColumnLine& c : f.lanes[1].columns) {
        EXPECT_GE(c.y0, 261);
        EXPECT_LE(c.y1, 459);
    }
    // Column 0 of R: samples 0..7, values 0..7: a = 200 * 20 * 0.5 = 2000.
    EXPECT_EQ(f.lanes[1].columns[0], (ColumnLine{15, 360 - 7 * 2000 / 32768, 360}));
    // Labels on R's lane.
    EXPECT_EQ(f.labels[0].y, 263);
    // Level 6 is the largest magnification.
    EXPECT_EQ(view_->StatusPanes()[3].text, "Level:5%");
}

TEST_F(ViewTest, SamplesWiderThanPixelsAreSteps) {
    Fill(10);
    view_->timeScale = -3;  // 6.25 pixels a sample at 8000 Hz
    view_->SetClientSize(1015, 330);
    const ViewFrame f = view_->ComputeFrame();
    const Lane& lane = f.lanes[0];
    // A start point, two points for each of the 10 samples and an end point.
    ASSERT_EQ(lane.steps.size(), 2u + 2 * 10);
    // The 300-row mono lane at top 30 has its centre at 180.
    EXPECT_EQ(lane.steps.front(), (Point{15, 180}));
    EXPECT_EQ(lane.steps[1].x, 15);
    // Sample 0's step ends at Trunc(15 + 6.25) = 21.
    EXPECT_EQ(lane.steps[2].x, 21);
    // Ten steps end at 15 + 62.5, truncated to 77, back on the centre line.
    EXPECT_EQ(lane.steps.back(), (Point{77, 180}));
    // Sample 0 is -10000: a = 150, y = 180 + 10000 * 150 / 32768 = 225.
    EXPECT_EQ(lane.steps[1].y, 225);
}

TEST_F(ViewTest, OverviewWindowAndClick) {
    Fill(16000);
    view_->SetClientSize(1015, 300);
    // 16000 samples over 1015 columns; the span is 8000 samples at 8 a pixel.
    EXPECT_DOUBLE_EQ(view_->overviewFactor, 16000.0 / 1015);
    // A click near the end centres the window there, on 100-pixel steps.
    EXPECT_TRUE(view_->LeftDown(900, 10));
    const int sample = static_cast<int>(900 * view_->overviewFactor);
    // Half the span back from the clicked sample, divided by 8 and rounded down to hundreds: x 900
    // gives sample 14187 and origin pixel 1200.
    const int expectedPixels = (sample - 4000) / 8 / 100 * 100;
    EXPECT_EQ(view_->originPixelsL, expectedPixels);
    EXPECT_EQ(view_->originL, expectedPixels * 8);
    const ViewFrame f = view_->ComputeFrame();
    ASSERT_TRUE(f.bands[0].hasWindow);
    // The window starts at the origin divided by the overview factor.
    EXPECT_EQ(f.bands[0].window.left, static_cast<int>(view_->originL / view_->overviewFactor));
    // The first label shows the origin in seconds.
    EXPECT_EQ(f.labels[0].text, [&] {
        char t[16];
        std::snprintf(t, sizeof t, "%.3f", view_->originL / 8000.0);
        return std::string(t);
    }());
    // Near the start: the origin stays at 0.
    view_->LeftDown(10, 10);
    EXPECT_EQ(view_->originL, 0);
}

TEST_F(ViewTest, MouseSelectionAndStatusTexts) {
    Fill(16000);
    view_->SetClientSize(1015, 300);
    // Three left clicks: start, fix, remove.
    EXPECT_TRUE(view_->LeftDown(115, 100));
    EXPECT_EQ(view_->mouseState, 2);
    view_->MouseMove(215, 120);
    int s = 0, e = 0;
    view_->GetSelection(s, e);
    // x 115 is lane pixel 100, which is 800 samples at 8 a pixel.
    EXPECT_EQ(s, 800);
    EXPECT_EQ(e, 1600);  // pixel 200 x 8 samples a pixel
    const auto panes = view_->StatusPanes();
    EXPECT_EQ(panes[0].text, "  0.100-  0.200(  0.100)[sec]");
    EXPECT_EQ(panes[0].width, 200);
    // Hexadecimal of 800, 1600 and the inclusive length 801.
    EXPECT_EQ(panes[1].text, "   320-   640(   321)[word]");
    // The second press settles the end, state 3.
    view_->LeftDown(215, 120);
    EXPECT_EQ(view_->mouseState, 3);
    const auto marks = view_->SelectionOverlay();
    ASSERT_EQ(marks.size(), 2u);
    // The mono outline runs from the lane top at 30 to 3 rows above the client's 300, and from
    // pixel 100 to pixel 200 plus the margin.
    EXPECT_EQ(marks[0].outline, (Rect{115, 30, 215, 297}));
    EXPECT_TRUE(marks[1].overview);
    // A third press clears the selection, so the overlay is empty.
    view_->LeftDown(500, 120);
    EXPECT_EQ(view_->mouseState, 0);
    EXPECT_TRUE(view_->SelectionOverlay().empty());
    // A right click while selecting cancels the selection; otherwise the
    // popup menu.
    view_->LeftDown(300, 100);
    EXPECT_EQ(view_->RightDown(300, 100), RightClick::Repaint);
    EXPECT_EQ(view_->mouseState, 0);
    // With no drag in progress and nothing playing, the right button asks for the popup.
    EXPECT_EQ(view_->RightDown(300, 100), RightClick::Popup);
    // The margin counts as the first column; the last column gives its
    // first sample.
    view_->LeftDown(10, 100);
    view_->LeftDown(1014, 100);
    view_->GetSelection(s, e);
    EXPECT_EQ(s, 0);
    // x 10 lies in the margin, so sample 0; x 1014 is lane pixel 999, and 999 × 8 = 7992.
    EXPECT_EQ(e, 7992);
}

TEST_F(ViewTest, ActiveChannelAndOverviewInAsynchronousStereo) {
    doc_->stMo = 1;
    Fill(8000, 6000);
    view_->SetClientSize(1015, 460);
    // Asynchronous with L active; the layout is refreshed because the editing state changed after
    // SetClientSize.
    doc_->editing = {0, 0};
    view_->CalcLayout();
    // Selecting in L, then a click in R's lane makes R active and clears it.
    view_->LeftDown(100, 100);
    EXPECT_EQ(view_->mouseState, 2);
    // y 300 lies in R's lane, below 60 + 200, so the press switches the active channel instead of
    // selecting.
    EXPECT_TRUE(view_->LeftDown(100, 300));
    EXPECT_EQ(doc_->editing.activeChannel, kChannelR);
    EXPECT_EQ(view_->mouseState, 0);
    // Clicking L's band does nothing while R is active.
    view_->originL = 0;
    // y 10 is L's band; with R active the press is refused and L's origin stays.
    EXPECT_FALSE(view_->LeftDown(500, 10));
    EXPECT_EQ(view_->originL, 0);
    // The selection follows R's lane.
    view_->LeftDown(115, 300);
    view_->LeftDown(215, 300);
    const auto marks = view_->SelectionOverlay();
    ASSERT_EQ(marks.size(), 2u);
    // R's highlight starts at its lane top, 260; the overview mark sits 3 rows below R's band top
    // at 30.
    EXPECT_EQ(marks[0].outline.top, 260);
    EXPECT_EQ(marks[1].outline.top, 33);
}

TEST_F(ViewTest, ScrollZonesAndSteps) {
    Fill(16000);
    view_->SetClientSize(1015, 300);
    view_->mouseX = 1000;
    view_->mouseY = 100;
    // x 1000 lies in the last 20 columns, and more than half a span of data remains past origin 0.
    EXPECT_EQ(view_->UpdateCursor(), CursorKind::ScrollRight);
    // A press in a marked zone scrolls by 500 pixels, 4000 samples at 8 a pixel.
    view_->LeftDown(1000, 100);
    EXPECT_EQ(view_->originPixelsL, 500);  // half the lane, on hundreds
    EXPECT_EQ(view_->originL, 4000);
    EXPECT_EQ(view_->mouseState, 0);  // no selection started
    view_->mouseX = 20;
    // x 20 is within 16..34, and the origin is now past 0.
    EXPECT_EQ(view_->UpdateCursor(), CursorKind::ScrollLeft);
    view_->mouseY = 10;  // the overview strip has no zones
    EXPECT_EQ(view_->UpdateCursor(), CursorKind::Default);
    view_->ScrollLeft();
    // One step of 4000 samples brings origin 4000 back to 0.
    EXPECT_EQ(view_->originL, 0);
    EXPECT_FALSE(view_->CanScrollLeft());
    // Near the end Scroll Right stops.
    view_->ScrollRight();
    view_->ScrollRight();
    view_->ScrollRight();
    // Three steps reach 12000, where 12000 plus half the span no longer lies below 16000.
    EXPECT_EQ(view_->originL, 12000);
    EXPECT_FALSE(view_->CanScrollRight());
}

TEST_F(ViewTest, TimeScaleKeepsTheSelectedSamples) {
    Fill(16000);
    view_->SetClientSize(1015, 300);
    view_->LeftDown(115, 100);
    view_->LeftDown(215, 100);
    int s0 = 0, e0 = 0;
    view_->GetSelection(s0, e0);
    // Time scale 0 becomes -1; only the mapping to pixels changes, not the selected samples.
    view_->ExpandTimeScale();
    EXPECT_EQ(view_->timeScale, -1);
    int s1 = 0, e1 = 0;
    view_->GetSelection(s1, e1);
    EXPECT_EQ(s1, s0);
    EXPECT_EQ(e1, e0);
    view_->ShrinkTimeScale();
    view_->GetSelection(s1, e1);
    EXPECT_EQ(s1, s0);
    EXPECT_EQ(e1, e0);
    // Coarser columns cover at least the selected samples.
    view_->ShrinkTimeScale();
    view_->GetSelection(s1, e1);
    EXPECT_LE(s1, s0);
    EXPECT_GE(e1, e0);
    EXPECT_LT(e1 - e0, 40);
}

// Selections worked by hand: the pointer's lane pixel (origin pixels +
// x - 15) times the samples a pixel, or divided by the pixels a sample,
// truncated; Select All takes 0 to the last sample.  `steps` run in order:
// D the drag from x0 to x1 (press, move, press), A Select All, E Expand and
// S Shrink Time Scale, > Scroll Right, < Scroll Left, W a narrower window.
TEST_F(ViewTest, SelectionCasesAtSeveralZooms) {
    // first and last are the expected GetSelection result after the steps; seconds and words are
    // the expected first two status panes.
    struct Case {
        const char* name;
        int fs, timeScale, count;
        const char* steps;
        int x0, x1;
        int first, last;
        const char* seconds;
        const char* words;
    } cases[] = {
        {"8 samples a pixel", 8000, 0, 16000, "D", 115, 215, 800, 1600,
         "  0.100-  0.200(  0.100)[sec]", "   320-   640(   321)[word]"},
        {"dragged right to left", 8000, 0, 16000, "D", 215, 115, 800, 1600,
         "  0.100-  0.200(  0.100)[sec]", "   320-   640(   321)[word]"},
        {"after a scroll step", 8000, 0, 16000, ">D", 115, 215, 4800, 5600,
         "  0.600-  0.700(  0.100)[sec]", "  12C0-  15E0(   321)[word]"},
        {"scrolled away and back", 8000, 0, 16000, "D>><", 115, 215, 800, 1600,
         "  0.100-  0.200(  0.100)[sec]", "   320-   640(   321)[word]"},
        {"through every time scale", 8000, 0, 16000, "DEEESSSSSSEEE", 115, 215, 800, 1600,
         "  0.100-  0.200(  0.100)[sec]", "   320-   640(   321)[word]"},
        {"past the end of the voice", 8000, 0, 1000, "D", 115, 1014, 800, 999,
         "  0.100-  0.125(  0.025)[sec]", "   320-   3E7(    C8)[word]"},
        {"6.25 pixels a sample, one sample", 8000, -3, 1000, "D", 121, 118, 16, 16,
         "  0.002-  0.002(  0.000)[sec]", "    10-    10(     1)[word]"},
        {"6.25 pixels a sample, zoomed out and in", 8000, -3, 1000, "DSSSEEE", 215, 115, 16, 32,
         "  0.002-  0.004(  0.002)[sec]", "    10-    20(    11)[word]"},
        {"8.82 samples a pixel, window resized", 44100, -1, 16000, "DW", 25, 348, 88, 2937,
         "  0.002-  0.067(  0.065)[sec]", "    58-   B79(   B22)[word]"},
        {"1.6 samples a pixel", 16000, -2, 16000, "D", 20, 265, 8, 400,
         "  0.001-  0.025(  0.025)[sec]", "     8-   190(   189)[word]"},
        {"Select All, 6.25 pixels a sample", 8000, -3, 1001, "A", 0, 0, 0, 1000,
         "  0.000-  0.125(  0.125)[sec]", "     0-   3E8(   3E9)[word]"},
        {"Select All, 1.102 samples a pixel", 11025, -2, 1001, "A", 0, 0, 0, 1000,
         "  0.000-  0.091(  0.091)[sec]", "     0-   3E8(   3E9)[word]"},
        {"Select All, then every zoom", 8000, -1, 1001, "AEESSSSSS>", 0, 0, 0, 1000,
         "  0.000-  0.125(  0.125)[sec]", "     0-   3E8(   3E9)[word]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc_->fs = c.fs;
        Fill(c.count);
        view_->timeScale = c.timeScale;
        // The client size is set after the rate, count and time scale, so its layout uses all
        // three.
        view_->SetClientSize(1015, 300);
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'D':
                    // Press, move, press: the drag ends in state 3, which the check below expects
                    // of every case.
                    view_->LeftDown(c.x0, 100);
                    view_->MouseMove(c.x1, 110);
                    view_->LeftDown(c.x1, 110);
                    break;
                case 'A': view_->SelectAll(); break;
                case 'E': view_->ExpandTimeScale(); break;
                case 'S': view_->ShrinkTimeScale(); break;
                case '>': view_->ScrollRight(); break;
                case '<': view_->ScrollLeft(); break;
                case 'W': view_->SetClientSize(815, 300); break;
            }
        }
        EXPECT_EQ(view_->mouseState, 3);
        int first = -1, last = -1;
        // Start values of -1 show whether GetSelection wrote both outputs.
        view_->GetSelection(first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        const auto panes = view_->StatusPanes();
        EXPECT_EQ(panes[0].text, c.seconds);
        EXPECT_EQ(panes[1].text, c.words);
    }
}

TEST_F(ViewTest, SelectAllTakesEverySampleAtEveryZoom) {
    // 777 samples at five rates and all seven time scales: Select All must always give 0..776.
    for (int fs : {4000, 8000, 11025, 44100, 48000}) {
        for (int timeScale = -3; timeScale <= 3; ++timeScale) {
            doc_->fs = fs;
            Fill(777);
            view_->timeScale = timeScale;
            view_->SetClientSize(1015, 300);
            view_->SelectAll();
            int first = -1, last = -1;
            view_->GetSelection(first, last);
            EXPECT_EQ(first, 0) << fs << " Hz, time scale " << timeScale;
            EXPECT_EQ(last, 776) << fs << " Hz, time scale " << timeScale;
        }
    }
}

TEST_F(ViewTest, HighlightCoversTheSelectedSamplesColumns) {
    // 6.25 pixels a sample: samples 0..9 fill lane pixels 0..62 (pixel 62
    // is 9.92 samples in, pixel 63 is 10.08).
    Fill(10);
    view_->timeScale = -3;
    view_->SetClientSize(1015, 330);
    view_->SelectAll();
    auto marks = view_->SelectionOverlay();
    ASSERT_FALSE(marks.empty());
    // The 300-row mono lane gives an outline from its top at 30 to row 327.
    EXPECT_EQ(marks[0].outline, (Rect{15, 30, 15 + 62, 327}));
    // A press on pixel 103 (sample 16) shows the whole step of sample 16:
    // pixels 100 (16.0) to 106 (16.96).
    Fill(1000);
    view_->LeftDown(118, 100);
    marks = view_->SelectionOverlay();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].outline.left, 115);
    EXPECT_EQ(marks[0].outline.right, 121);
    // 1.6 samples a pixel: the highlight stands on the pressed columns.
    view_->RightDown(118, 100);
    // At 8000 Hz, time scale -1 spans 1600 samples, 1.6 a pixel.
    view_->timeScale = -1;
    view_->SetClientSize(1015, 330);
    view_->LeftDown(20, 100);
    view_->LeftDown(265, 100);
    marks = view_->SelectionOverlay();
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].outline.left, 20);
    // x 20 is pixel 5, sample 8; x 265 is pixel 250, sample 400; those two columns bound the
    // highlight.
    EXPECT_EQ(marks[0].outline.right, 265);
}

TEST_F(ViewTest, SelectAllAndClampAfterEdits) {
    Fill(1000);
    view_->SetClientSize(1015, 300);
    view_->SelectAll();
    int s = 0, e = 0;
    view_->GetSelection(s, e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 999);
    // A play cursor at 900 lies past both channels once L shrinks to 100 and R is empty, so it is
    // hidden.
    view_->playCursorSample = 900;
    doc_->countL = 100;  // an edit made it shorter
    view_->ClampToData();
    view_->GetSelection(s, e);
    // The end is pulled back to the last remaining sample, both in GetSelection and in selEnd
    // itself.
    EXPECT_EQ(e, 99);
    EXPECT_EQ(view_->selEnd, 99);
    EXPECT_EQ(view_->playCursorSample, -1);
    doc_->countL = 0;
    view_->ClampToData();
    // With no data the selection and drag state are dropped.
    EXPECT_EQ(view_->mouseState, 0);
}

TEST_F(ViewTest, SynchronousToggleExtendsTheShorterChannel) {
    doc_->stMo = 1;
    Fill(1000, 600);
    doc_->editing = {0, 1};
    // R's origin is set in samples and in seconds, because the layout re-derives samples from
    // seconds.
    view_->originR = 200;
    view_->originSecondsR = 200 / 8000.0;
    view_->ToggleSynchronous();
    EXPECT_EQ(doc_->editing.synchronous, 1);
    EXPECT_EQ(doc_->countR, 1000);
    // Sample 599 keeps its value, 599 % 100 = 99; the padding starts at 600.
    EXPECT_EQ(doc_->bufferR[599], 99 % 100 == 99 ? 99 : 0);
    EXPECT_EQ(doc_->bufferR[600], 0);
    EXPECT_EQ(doc_->bufferR[999], 0);
    // R was active, so its origin of 200 carries over to L.
    EXPECT_EQ(view_->originL, 200);
    // R's summary now covers the padded length.
    EXPECT_EQ(view_->Summary(kChannelR).Count(), 1000);
    view_->ToggleSynchronous();
    EXPECT_EQ(doc_->editing.synchronous, 0);
    EXPECT_EQ(doc_->editing.activeChannel, kChannelL);
    // Leaving the mode makes L active and gives R L's origin.
    EXPECT_EQ(view_->originR, view_->originL);
}

TEST_F(ViewTest, SynchronousToggleWhoseUndoEntryCannotBeStoredChangesNothing) {
    struct Refusing : ViewHooks {
        int asked = 0;
        bool SaveSynchronousUndo() override {
            ++asked;
            return false;
        }
    } hooks;
    // This view's hooks refuse the undo entry, so the toggle must stop before padding R or
    // changing the mode.
    WaveViewModel view(*doc_, &hooks);
    doc_->stMo = 1;
    Fill(1000, 600);
    doc_->editing = {0, 1};
    view.ToggleSynchronous();
    EXPECT_EQ(hooks.asked, 1);
    EXPECT_EQ(doc_->editing.synchronous, 0);
    EXPECT_EQ(doc_->editing.activeChannel, kChannelR);
    EXPECT_EQ(doc_->countR, 600);
    EXPECT_FALSE(doc_->modified);
}

TEST_F(ViewTest, EnableRules) {
    // Each case sets L's count, the mouse state, both scales, the recording flag and the stereo
    // flag, then checks the command's enable state with default inputs.
    struct Case {
        int id;
        int countL, mouse, timeScale, levelScale, recording, stMo;
        bool expected;
    } cases[] = {
        {kCmdExpandTime, 10, 0, 0, 0, 0, 0, true},
        {kCmdExpandTime, 10, 0, -3, 0, 0, 0, false},
        {kCmdExpandTime, 0, 0, 0, 0, 0, 0, false},
        {kCmdShrinkTime, 10, 0, 3, 0, 0, 0, false},
        {kCmdExpandLevel, 10, 0, 0, 6, 0, 0, false},
        {kCmdShrinkLevel, 10, 0, 0, 0, 0, 0, false},
        {kCmdShrinkLevel, 10, 0, 0, 1, 0, 0, true},
        {kCmdCut, 10, 3, 0, 0, 0, 0, true},
        {kCmdCut, 10, 2, 0, 0, 0, 0, false},
        {kCmdCut, 10, 3, 0, 0, 1, 0, false},
        {kCmdCut, 0, 3, 0, 0, 0, 0, false},
        {kCmdSelectAll, 10, 0, 0, 0, 0, 0, true},
        {kCmdSelectAll, 10, 2, 0, 0, 0, 0, false},
        {kCmdInsertSilence, 0, 0, 0, 0, 0, 0, true},
        {kCmdInsertSilence, 10, 0, 0, 0, 0, 0, false},
        {kCmdInsertSilence, 10, 3, 0, 0, 0, 0, true},
        {kCmdChangeFs, 10, 0, 0, 0, 0, 0, true},
        {kCmdChangeFs, 10, 3, 0, 0, 0, 0, false},
        {kCmdSynchronous, 10, 0, 0, 0, 0, 0, false},
        {kCmdSynchronous, 10, 0, 0, 0, 0, 1, true},
        {kCmdRec, 10, 3, 0, 0, 0, 0, false},
        {kCmdPlay, 10, 3, 0, 0, 0, 0, true},
        {kCmdPlay, 10, 2, 0, 0, 0, 0, false},
        {kCmdStop, 10, 0, 0, 0, 0, 0, false},
        {kCmdStop, 10, 0, 0, 0, 1, 0, true},
        {kCmdSave, 10, 0, 0, 0, 0, 0, true},
        {kCmdSave, 10, 3, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        doc_->stMo = c.stMo;
        doc_->countL = c.countL;
        view_->mouseState = c.mouse;
        view_->timeScale = c.timeScale;
        view_->levelScale = c.levelScale;
        doc_->recording = c.recording;
        EXPECT_EQ(IsViewCommandEnabled(c.id, *view_, {}), c.expected) << c.id << " count " << c.countL << " mouse " << c.mouse;
    }
    doc_->recording = 0;
    doc_->countL = 10;
    view_->mouseState = 3;
    // Paste is refused with default inputs and allowed with the third EnableInputs flag.
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPaste, *view_, {}));
    EXPECT_TRUE(IsViewCommandEnabled(kCmdPaste, *view_, {false, false, true}));
    view_->mouseState = 0;
    // Undo is allowed with the first EnableInputs flag.
    EXPECT_TRUE(IsViewCommandEnabled(kCmdUndo, *view_, {true, false, false}));
    doc_->fs = 9000;
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPlay, *view_, {}));
    doc_->fs = 12000;
    EXPECT_TRUE(IsViewCommandEnabled(kCmdPlay, *view_, {}));
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPlayDoubleSpeed, *view_, {}));
    // Stop: a recording past its monitoring, or a playback; nothing plays
    // meanwhile.
    doc_->recording = 1;
    doc_->monitoring = 1;
    EXPECT_FALSE(IsViewCommandEnabled(kCmdStop, *view_, {}));
    doc_->monitoring = 0;
    EXPECT_TRUE(IsViewCommandEnabled(kCmdStop, *view_, {}));
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPlay, *view_, {}));
    doc_->recording = 0;
    doc_->playing = 1;
    EXPECT_TRUE(IsViewCommandEnabled(kCmdStop, *view_, {}));
    EXPECT_FALSE(IsViewCommandEnabled(kCmdRepeat, *view_, {}));
    doc_->playing = 0;
    // The played channel is the shown one: R, asynchronous with R active.
    doc_->stMo = 1;
    doc_->editing.synchronous = 0;
    doc_->editing.activeChannel = kChannelR;
    doc_->countR = 0;
    EXPECT_FALSE(IsViewCommandEnabled(kCmdPlay, *view_, {}));
    doc_->countR = 10;
    EXPECT_TRUE(IsViewCommandEnabled(kCmdRepeat, *view_, {}));
    // The Synchronous check mark follows doc.editing.synchronous.
    doc_->editing.synchronous = 1;
    EXPECT_TRUE(IsViewCommandChecked(kCmdSynchronous, *view_));
}

// Redo of a play command is enabled exactly where that command is: at a
// rate the command cannot play, with an empty channel or while a stream
// runs it is refused like the command; Redo of an edit keeps its own rule.
TEST_F(ViewTest, RedoOfAPlayCommandPassesThatCommandsRule) {
    // The fourth field names the command that would be redone; 0 here stands for an edit.
    const EnableInputs editRedo{false, true, false, 0};
    doc_->fs = 12000;  // playable, but not at double speed
    doc_->countL = 10;
    EXPECT_TRUE(IsViewCommandEnabled(kCmdRedo, *view_, {false, true, false, kCmdPlay}));
    EXPECT_FALSE(IsViewCommandEnabled(kCmdRedo, *view_, {false, true, false, kCmdPlayDoubleSpeed}));
    EXPECT_TRUE(IsViewCommandEnabled(kCmdRedo, *view_, editRedo));
    doc_->fs = 9000;  // not playable
    EXPECT_FALSE(IsViewCommandEnabled(kCmdRedo, *view_, {false, true, false, kCmdRepeat}));
    EXPECT_TRUE(IsViewCommandEnabled(kCmdRedo, *view_, editRedo));

    // Across rates, counts and playback states, Redo of each play command must agree with that
    // command itself.
    for (const int fs : {8000, 9000, 12000, 22050, 48000}) {
        for (const int count : {0, 10}) {
            for (const int playing : {0, 1}) {
                doc_->fs = fs;
                doc_->countL = count;
                doc_->playing = playing;
                for (const int command : {kCmdPlay, kCmdRepeat, kCmdPlayDoubleSpeed}) {
                    EXPECT_EQ(IsViewCommandEnabled(kCmdRedo, *view_, {false, true, false, command}),
                              IsViewCommandEnabled(command, *view_, {}))
                        << command << " at " << fs << " Hz, " << count << " samples, playing " << playing;
                }
            }
        }
    }
    doc_->playing = 0;
}

TEST(WaveSummary, MatchesADirectScanAfterRandomEdits) {
    // A fixed seed keeps the data and edits the same on every run.
    std::mt19937 rng(7);
    // The buffer is larger than the count, so inserts have room to grow.
    std::vector<std::int16_t> s(300000);
    for (auto& v : s) v = static_cast<std::int16_t>(rng());
    std::int64_t count = 200000;
    WaveSummary summary;
    summary.Rebuild(s.data(), count);
    // Forty random inclusive ranges, the first always the whole data, each compared with
    // minmax_element over the same samples.
    auto check = [&] {
        for (int k = 0; k < 40; ++k) {
            std::int64_t a = rng() % count, b = rng() % count;
            if (a > b) std::swap(a, b);
            if (k == 0) a = 0, b = count - 1;
            const MinMax m = summary.Range(s.data(), a, b);
            const auto [lo, hi] = std::minmax_element(s.begin() + a, s.begin() + b + 1);
            ASSERT_FALSE(m.empty);
            ASSERT_EQ(m.min, *lo) << a << ".." << b;
            ASSERT_EQ(m.max, *hi) << a << ".." << b;
        }
    };
    check();
    for (int edit = 0; edit < 30; ++edit) {
        const std::int64_t from = rng() % count;
        // Edits cycle through overwrite, delete and insert; delete and insert report everything
        // from from to the new count, since every later sample moved.
        const int kind = edit % 3;
        if (kind == 0) {  // in place
            const std::int64_t to = std::min<std::int64_t>(count, from + rng() % 70000);
            for (std::int64_t i = from; i < to; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(rng() % 50);
            summary.Update(s.data(), count, from, to);
        } else if (kind == 1) {  // delete: the rest shifts left
            // n stays at most count - from - 1, so at least one sample is left and rng() % count
            // never divides by zero.
            const std::int64_t n = std::min<std::int64_t>(count - from - 1, rng() % 30000);
            std::copy(s.begin() + from + n, s.begin() + count, s.begin() + from);
            count -= n;
            summary.Update(s.data(), count, from, count);
        } else {  // insert: the rest shifts right
            // n is capped by the free space left in the buffer.
            const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(s.size()) - count, rng() % 30000);
            std::copy_backward(s.begin() + from, s.begin() + count, s.begin() + count + n);
            for (std::int64_t i = from; i < from + n; ++i) s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(rng());
            count += n;
            summary.Update(s.data(), count, from, count);
        }
        check();
    }
    // A range starting at count lies past the data and reports empty.
    EXPECT_TRUE(summary.Range(s.data(), count, count + 10).empty);
}

}  // namespace
