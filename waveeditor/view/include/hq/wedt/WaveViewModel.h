// The wave view as plain data: layout and coordinate model, time and level
// scales, horizontal scrolling, the overview strip, one lane per channel
// with grid, labels, selection and play cursor, the status panes, the
// mouse (selection, overview clicks, active channel, scroll zones) and the
// view commands (scales, scrolling, Select All, Synchronous).  The window
// layer paints what ComputeFrame, SelectionOverlay and PlayCursorOverlay
// return and maps its events to the calls below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hq/Rgb.h"
#include "hq/wedt/WaveSummary.h"
#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kFrameGreen{0, 128, 0};
inline constexpr Rgb kOlive{128, 128, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kLaneYellow{239, 223, 33};
inline constexpr Rgb kDarkRed{128, 0, 0};
inline constexpr Rgb kLightGrey{192, 192, 192};
inline constexpr Rgb kTeal{0, 128, 128};

// A vertical line at column x from y0 to y1 (y0 <= y1).
struct ColumnLine {
    int x = 0, y0 = 0, y1 = 0;
    friend bool operator==(const ColumnLine&, const ColumnLine&) = default;
};

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One band of the overview strip (30 pixels high, full width).
struct OverviewBand {
    int channel = 0;
    int top = 0;
    Rgb background;
    Rgb wave;
    std::vector<ColumnLine> columns;  // pen 2 pixels
    bool hasWindow = false;           // the red rectangle of the visible span
    Rect window;
};

// One waveform lane with its 15-pixel margin.
struct Lane {
    int channel = 0;
    int top = 0;
    int height = 0;
    bool active = true;
    Rgb background;
    Rgb margin;
    Rgb wave;
    std::vector<ColumnLine> columns;  // several samples a pixel
    std::vector<Point> steps;         // several pixels a sample: a polyline
    std::vector<int> gridY;           // dotted horizontal lines from x 15
};

struct TextItem {
    int x = 0, y = 0;
    std::string text;
};

// Everything the view paints below its overlays.
struct ViewFrame {
    int width = 0, height = 0;
    std::vector<OverviewBand> bands;
    std::vector<Lane> lanes;
    std::vector<int> gridX;  // dotted vertical lines over every lane
    std::vector<TextItem> labels;
    int labelFontHeight = 18;
};

// The selection's marks: outline and filled inside, per lane and band.
struct SelectionMark {
    Rect outline;
    bool overview = false;  // overview marks: dark red outline, teal inside
};

struct PlayCursorLines {
    std::vector<ColumnLine> lane;      // 1 pixel, teal
    std::vector<ColumnLine> overview;  // 2 pixels, teal
};

// Status-bar panes 1..4: width and text.
struct StatusPane {
    int width = 0;
    std::string text;
};

enum class CursorKind { Default, ScrollLeft, ScrollRight };

// What a right click asks the window to do.
enum class RightClick { Handled, Repaint, Popup };

// Hooks into the editing operations.
class ViewHooks {
public:
    virtual ~ViewHooks() = default;
    virtual void ClearRedo() {}
    // The Synchronous toggle's undo entry; false (after its message) when
    // it could not be stored: the toggle then changes nothing.
    virtual bool SaveSynchronousUndo() { return true; }
};

inline constexpr int kMargin = 15;
inline constexpr int kBandHeight = 30;

// Time-scale table (seconds of one lane pixel / 0.002) and level scales.
inline constexpr std::array<double, 7> kTimeScales = {0.01, 0.05, 0.1, 0.5, 2.5, 5, 25};
inline constexpr std::array<double, 7> kLevelScales = {1.0, 1.25, 2.0, 3.33, 5.0, 10.0, 20.0};
inline constexpr std::array<int, 7> kLevelPercents = {100, 80, 50, 30, 20, 10, 5};

class WaveViewModel {
public:
    explicit WaveViewModel(CHq7WedtDoc& doc, ViewHooks* hooks = nullptr);

    CHq7WedtDoc& doc;

    // --- state ---
    int timeScale = 0;    // -3..3
    int levelScale = 0;   // 0..6
    int clientWidth = 0, clientHeight = 0;
    int laneWidth = 1, laneHeight = 1;
    int scrollStepPercent = 50;
    int spanSamples = 0;
    double spanSeconds = 0;
    int originL = 0, originPixelsL = 0;
    double originSecondsL = 0;
    int originR = 0, originPixelsR = 0;
    double originSecondsR = 0;
    int zoomMode = 1;
    double zoomFactor = 1.0;
    double overviewFactor = 0.0;
    int mouseState = 0;  // 0 none, 2 selecting, 3 selected
    // The selection's ends as samples of the shown channel: the sample that
    // the pointer's pixel gave (or 0 and the last sample for Select All).
    // Kept in samples so that zooming, scrolling and resizing never move
    // them; the highlight is drawn from them.
    int selAnchor = 0, selEnd = 0;
    int playCursorSample = -1;  // the play cursor, -1 none
    std::array<bool, 4> scrollZone{};  // left L, right L, left R, right R
    int scrollScale = 1;
    int scrollPos = 0;     // scroll-bar position (units of scrollScale pixels)
    int scrollTotal = 0;   // scroll-bar range
    int scrollPage = 0;
    int mouseX = 0, mouseY = 0;

    // --- layout and coordinates ---
    void SetClientSize(int width, int height);
    void CalcLayout();
    void UpdateScrollSizes();
    // The scroll bar moved (or the window is about to paint): snaps the
    // position to a multiple of 100 pixels within the voice and sets the
    // shown channel's origin from it.
    void ApplyScrollPosition(int position);
    int PixelsToSamples(double pixels) const;
    int SamplesToPixels(double samples) const;
    // The sample under client column x of the shown channel's lane (x left
    // of the waveform area counts as its first column).
    int SampleAtX(int x) const;
    // The zoomed pixel columns that show `sample`: one column when several
    // samples share a pixel, the sample's whole step when it spans several.
    int FirstPixelOf(int sample) const;
    int LastPixelOf(int sample) const;
    int ShownChannel() const { return doc.ShownChannel(); }
    int ShownCount() const { return doc.Count(ShownChannel()); }
    int Origin(int channel) const { return channel == kChannelR ? originR : originL; }
    int OriginPixels(int channel) const { return channel == kChannelR ? originPixelsR : originPixelsL; }
    double OriginSeconds(int channel) const { return channel == kChannelR ? originSecondsR : originSecondsL; }
    // The origin set that a lane or band of `channel` uses: its own in
    // asynchronous stereo, L's otherwise.
    int OriginChannel(int channel) const { return doc.IsAsynchronous() ? channel : kChannelL; }

    // --- what is painted ---
    ViewFrame ComputeFrame();
    std::vector<SelectionMark> SelectionOverlay() const;
    PlayCursorLines PlayCursorOverlay() const;
    std::array<StatusPane, 4> StatusPanes() const;
    // The selection in samples of the shown channel: ordered, each end
    // limited to count - 1; 0 and 0 for an empty channel.
    void GetSelection(int& start, int& end) const;
    bool HasSelection() const { return mouseState == 2 || mouseState == 3; }

    // --- the summaries beside the samples ---
    // The channel's samples changed in [from, to) (to = its count for edits
    // that shift the samples behind them).
    void DataChanged(int channel, std::int64_t from, std::int64_t to);
    // Everything changed (open, new, undo, recording).
    void AllDataChanged();
    const WaveSummary& Summary(int channel) const { return summary_[channel == kChannelR ? 1 : 0]; }

    // --- resets ---
    // New, Open, recording: origins, selection, cursor and scroll position.
    void ResetPosition();
    // A new document: also synchronous editing with L active.
    void ResetForNewDocument();
    // Selection and origins limited to the current counts (after an edit
    // or an undo).
    void ClampToData();

    // --- mouse ---
    // Returns true when the view must be repainted.
    bool LeftDown(int x, int y);
    bool MouseMove(int x, int y);
    RightClick RightDown(int x, int y);
    // The cursor for the last mouse position; marks the scroll zones.
    CursorKind UpdateCursor();

    // --- commands ---
    void ExpandTimeScale();
    void ShrinkTimeScale();
    void ExpandLevelScale();
    void ShrinkLevelScale();
    bool CanScrollRight() const;
    bool CanScrollLeft() const;
    void ScrollRight();
    void ScrollLeft();
    void SelectAll();
    void ToggleSynchronous();

private:
    // One step of the time scale, keeping the selected samples selected.
    void StepTimeScale(int step);
    void ScrollStep(int channel, int direction);
    void OverviewClick(int channel, int x);
    bool InLaneOf(int channel, int y) const;
    int LaneTop(int channel) const;
    void ClearRedo() {
        if (hooks_) hooks_->ClearRedo();
    }
    void SetOrigin(int channel, int samples);

    ViewHooks* hooks_;
    std::array<WaveSummary, 2> summary_;
};

}  // namespace hq::wedt
