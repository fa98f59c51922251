/*
 * Converts between sample indices and view pixels for a one- or two-channel wave document, and
 * turns that mapping into drawing data, overlays, status texts, scroll sizes and mouse-driven
 * selection and scrolling. CalcLayout derives the lane size, the visible span in samples, the zoom
 * mode and factor, and the overview factor from the client size, the time scale and the document's
 * rate and counts. Most other methods call it first, or read the fields it leaves behind. Each
 * channel's origin is held as samples, seconds and pixels, and SetOrigin keeps the three in step.
 * The selection is held in samples as selAnchor and selEnd, with mouseState 0 for none, 2 while
 * dragging and 3 once settled; the per-channel min/max summaries must be refreshed through
 * DataChanged or AllDataChanged whenever the buffers change.
 */
#include "hq/wedt/WaveViewModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hq::wedt {

namespace {

// Truncates toward zero but saturates to the int range, so products with a large zoom factor or
// count cannot overflow the cast; a NaN fails both comparisons and yields INT32_MIN.
int Trunc(double v) {
    if (!(v > -2147483648.0)) return INT32_MIN;
    if (!(v < 2147483647.0)) return INT32_MAX;
    return static_cast<int>(v);
}

// Formats one double into a 64-byte buffer; snprintf cuts longer output short instead of writing
// past it.
std::string Format(const char* format, double a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

}  // namespace

// The document is held by reference and must outlive the model; hooks may be null, and
// ToggleSynchronous then goes ahead without asking for an undo entry.
WaveViewModel::WaveViewModel(CHq7WedtDoc& d, ViewHooks* hooks) : doc(d), hooks_(hooks) {}

// In zoomMode 1 zoomFactor is samples per pixel, so pixels are multiplied; in mode 0 it is pixels
// per sample, so they are divided. Example with 8 samples a pixel: pixel 100 gives sample 800;
// with 6.25 pixels a sample it gives 16.
int WaveViewModel::PixelsToSamples(double pixels) const {
    return zoomMode == 1 ? Trunc(pixels * zoomFactor) : Trunc(pixels / zoomFactor);
}

// Uses the same truncation as PixelsToSamples, so for non-negative input a round trip comes back
// at or below where it started, never past it.
int WaveViewModel::SamplesToPixels(double samples) const {
    return zoomMode == 1 ? Trunc(samples / zoomFactor) : Trunc(samples * zoomFactor);
}

// Positions left of the lane, in the margin strip, count as lane pixel 0, and the shown channel's
// pixel origin is added, so the result is an absolute sample. Example: 8 samples a pixel, origin
// 0, x = 215 gives lane pixel 200 and sample 1600.
int WaveViewModel::SampleAtX(int x) const {
    return PixelsToSamples(static_cast<double>(OriginPixels(ShownChannel())) + std::max(x - kMargin, 0));
}

// Both searches start from the rounded conversion, which lies within a
// column or two of the answer, and step by the same truncating conversion
// that the mouse uses, so a highlight always covers the pixels that select
// its samples.
int WaveViewModel::LastPixelOf(int sample) const {
    // Steps down until pixel p maps to no more than sample, then up while the next pixel still
    // does, giving the highest pixel whose truncated conversion is <= sample; long long and the
    // INT32_MAX guard keep p + 1 from overflowing. Example at 6.25 pixels a sample: sample 9 ends
    // at pixel 62 (9.92), since pixel 63 gives 10.08.
    long long p = std::max(SamplesToPixels(sample), 0);
    while (p > 0 && PixelsToSamples(static_cast<double>(p)) > sample) --p;
    while (p < INT32_MAX && PixelsToSamples(static_cast<double>(p + 1)) <= sample) ++p;
    return static_cast<int>(p);
}

// Finds the lowest pixel whose truncated conversion reaches sample: up until it does, then down
// while the pixel before still does. Example at 6.25 pixels a sample: sample 16 starts at pixel
// 100, exactly 16.0.
int WaveViewModel::FirstPixelOf(int sample) const {
    if (zoomMode == 1) return LastPixelOf(sample);  // the one column that holds it
    long long p = std::max(SamplesToPixels(sample), 0);
    while (p < INT32_MAX && PixelsToSamples(static_cast<double>(p)) < sample) ++p;
    while (p > 0 && PixelsToSamples(static_cast<double>(p - 1)) >= sample) --p;
    return static_cast<int>(p);
}

// Negative sizes become 0. Layout has to run before the scroll sizes, because UpdateScrollSizes
// reads zoomMode, zoomFactor and the pixel origins that CalcLayout sets.
void WaveViewModel::SetClientSize(int width, int height) {
    clientWidth = std::max(width, 0);
    clientHeight = std::max(height, 0);
    CalcLayout();
    UpdateScrollSizes();
}

void WaveViewModel::CalcLayout() {
    // kTimeScales is indexed by timeScale + 3, so timeScale must stay within -3..3, the range
    // ExpandTimeScale and ShrinkTimeScale keep.
    const double t = kTimeScales[static_cast<std::size_t>(timeScale + 3)];
    doc.UpdateDurations();
    // A rate of 0 is treated as 1, and the lane sizes are floored at 1, so no span or factor below
    // can divide by zero.
    const int fs = std::max(doc.fs, 1);
    laneWidth = std::max(clientWidth - kMargin, 1);
    // Mono has one band above one lane; stereo has two bands and halves the rest between two
    // lanes. Example: stereo at height 460 gives (460 - 60) / 2 = 200 pixels a lane.
    laneHeight = std::max(doc.IsStereo() ? (clientHeight - 2 * kBandHeight) / 2 : clientHeight - kBandHeight, 1);
    spanSeconds = laneWidth * t * 0.002;
    // The sample span is at least 1, which keeps both forms of zoomFactor finite.
    spanSamples = std::max(Trunc(fs * spanSeconds), 1);
    // A small allowance so that an origin set from whole samples comes back
    // as the same sample.
    originL = Trunc(fs * originSecondsL + 1e-6);
    originR = Trunc(fs * originSecondsR + 1e-6);
    // zoomFactor is never below 1: mode 1 when the span holds at least as many samples as the lane
    // has pixels, mode 0 otherwise. Examples with a 1000-pixel lane: 8000 samples give mode 1 and
    // factor 8; 160 samples give mode 0 and factor 6.25.
    if (spanSamples >= laneWidth) {
        zoomMode = 1;
        zoomFactor = static_cast<double>(spanSamples) / laneWidth;
    } else {
        zoomMode = 0;
        zoomFactor = static_cast<double>(laneWidth) / spanSamples;
    }
    // Pixel origins are recomputed from the sample origins on every layout, so a zoom change moves
    // the pixel origin but keeps the first shown sample.
    originPixelsL = SamplesToPixels(originL);
    originPixelsR = SamplesToPixels(originR);
    // In asynchronous stereo the longer channel sets one overview scale for both bands; otherwise
    // L's count does.
    const int n = doc.IsAsynchronous() ? std::max(doc.countL, doc.countR) : doc.countL;
    // overviewFactor is samples per overview column: 0 with no data, which every overview drawer
    // and click checks for; count / width when the data is wider than the client; otherwise 1, so
    // short data runs one sample a column from the left. Example: 16000 samples over 1015 columns
    // gives about 15.76.
    if (n <= 0)
        overviewFactor = 0.0;
    else if (n > clientWidth && clientWidth > 0)
        overviewFactor = static_cast<double>(n) / clientWidth;
    else
        overviewFactor = 1.0;
}

// Scroll units are pixels divided by scrollScale, a power of two chosen so the range fits 32767;
// the range is the shown data in pixels plus 10 %, or the client width when there is no data.
void WaveViewModel::UpdateScrollSizes() {
    const int count = ShownCount();
    const double total = count <= 0 ? clientWidth : (zoomMode == 1 ? count / zoomFactor : count * zoomFactor);
    long long v = static_cast<long long>(total * 1.1);
    scrollScale = 1;
    // Example: 10 000 000 pixels times 1.1 needs scale 512, leaving 21484 units.
    while (v > 32767) {
        v /= 2;
        scrollScale *= 2;
    }
    // Half a client width in scroll units is added as the page, with one more halving if that
    // passes the limit. Example with no data at width 1015: 1116 plus a page of 507 gives 1623.
    const int page = (clientWidth / scrollScale) / 2;
    long long size = v + page;
    if (size > 32767) {
        size /= 2;
        scrollScale *= 2;
    }
    scrollTotal = static_cast<int>(size);
    scrollPage = page;
    // The thumb follows the shown channel's pixel origin, held within 0..scrollTotal.
    scrollPos = std::clamp(OriginPixels(ShownChannel()) / scrollScale, 0, std::max(scrollTotal, 0));
}

// Negative origins become 0; there is no upper bound here, ClampToData applies that. The seconds
// form must be set together with the samples, because CalcLayout re-derives the sample origin from
// it.
void WaveViewModel::SetOrigin(int channel, int samples) {
    const int fs = std::max(doc.fs, 1);
    samples = std::max(samples, 0);
    if (channel == kChannelR) {
        originR = samples;
        originSecondsR = static_cast<double>(samples) / fs;
        originPixelsR = SamplesToPixels(samples);
    } else {
        originL = samples;
        originSecondsL = static_cast<double>(samples) / fs;
        originPixelsL = SamplesToPixels(samples);
    }
}

// Turns a scroll-bar position back into an origin: scales it up to pixels, stops at the pixel of
// the last sample, rounds down to a multiple of 100 pixels, then stores the snapped thumb and
// origin. Example at 1 sample a pixel and scale 512: position 3 is 1536 pixels, rounded to 1500,
// which is sample 1500 and thumb 2.
void WaveViewModel::ApplyScrollPosition(int position) {
    // Layout first, so the conversions use the current zoom and span.
    CalcLayout();
    long long x = static_cast<long long>(std::max(position, 0)) * scrollScale;
    const int count = ShownCount();
    if (PixelsToSamples(static_cast<double>(x)) > count) x = SamplesToPixels(count);
    x = x / 100 * 100;
    scrollPos = static_cast<int>(x / scrollScale);
    const int channel = ShownChannel();
    SetOrigin(channel, PixelsToSamples(static_cast<double>(x)));
    if (channel == kChannelR)
        originPixelsR = static_cast<int>(x);
    else
        originPixelsL = static_cast<int>(x);
    // Layout again so the spans and pixel origins match the new origin.
    CalcLayout();
}

// --- drawing ---------------------------------------------------------------

ViewFrame WaveViewModel::ComputeFrame() {
    // Layout is refreshed first, so the frame follows the current client size, scales and counts.
    CalcLayout();
    ViewFrame frame;
    frame.width = clientWidth;
    frame.height = clientHeight;
    const bool stereo = doc.IsStereo();
    const bool async = doc.IsAsynchronous();
    const int channels = stereo ? 2 : 1;

    // Overview strip.
    for (int ch = 0; ch < channels; ++ch) {
        OverviewBand band;
        band.channel = ch;
        band.top = ch * kBandHeight;
        // Only in asynchronous stereo can a band be inactive, and then it takes the dark colours;
        // in mono or synchronous stereo every band is drawn active.
        const bool active = !async || ch == doc.editing.activeChannel;
        band.background = active ? kWhite : kBlack;
        band.wave = active ? kBlack : kOlive;
        // The band's centre is 14 pixels below its top; value v is drawn at c - v * 14 / 32768, so
        // full scale reaches about 14 pixels either side.
        const int c = band.top + 14;
        const std::int64_t n = doc.Count(ch);
        const std::int16_t* s = doc.Buffer(ch).data();
        if (overviewFactor > 0) {
            for (int x = 0; x < clientWidth; ++x) {
                // Column x summarises samples from x * f up to (x + 1) * f, at least one; the
                // first column past the data ends the strip, so short data leaves its right side
                // empty.
                const auto first = static_cast<std::int64_t>(x * overviewFactor);
                if (first >= n) break;
                auto end = std::min<std::int64_t>(static_cast<std::int64_t>((x + 1) * overviewFactor), n);
                if (end <= first) end = first + 1;
                const MinMax m = Summary(ch).Range(s, first, end - 1);
                if (m.empty) break;
                band.columns.push_back({x, c - m.max * 14 / 32768, c - m.min * 14 / 32768});
            }
        }
        // The window shows the visible span: it starts at origin / f and is spanSamples / f
        // columns wide, using each channel's own origin only when asynchronous and L's otherwise.
        if (doc.countL > 0 && overviewFactor > 0) {
            const int origin = Origin(async ? ch : kChannelL);
            band.hasWindow = true;
            const int x0 = Trunc(origin / overviewFactor);
            band.window = {x0, band.top + 1, x0 + Trunc(spanSamples / overviewFactor), band.top + 28};
        }
        frame.bands.push_back(std::move(band));
    }

    // Lanes.
    const double magnification = kLevelScales[static_cast<std::size_t>(levelScale)];
    for (int ch = 0; ch < channels; ++ch) {
        Lane lane;
        lane.channel = ch;
        lane.top = LaneTop(ch);
        lane.height = laneHeight;
        lane.active = !async || ch == doc.editing.activeChannel;
        lane.background = lane.active ? kLaneYellow : kBlack;
        // The margin is black for an inactive lane, dark red once the level is magnified, and
        // light grey at level 0.
        lane.margin = !lane.active ? kBlack : levelScale > 0 ? kDarkRed : kLightGrey;
        lane.wave = lane.active ? kBlack : kOlive;
        lane.gridY = {lane.top + laneHeight / 4, lane.top + laneHeight / 2, lane.top + laneHeight * 3 / 4};
        const std::int64_t count = doc.Count(ch);
        const std::int16_t* s = doc.Buffer(ch).data();
        // a is the pixel height of full scale, half the lane times the magnification; y() maps a
        // value to the lane and clamps it one pixel inside its top and bottom. Example: a
        // 200-pixel lane at magnification 20 gives a = 2000, so loud samples clip.
        const std::int64_t a = Trunc(laneHeight * magnification * 0.5);
        const int c = lane.top + laneHeight / 2;
        const int yTop = lane.top + 1, yBottom = std::max(lane.top + laneHeight - 1, yTop);
        auto y = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(c - v * a / 32768, yTop, yBottom)); };
        // Each lane starts at the origin of whichever channel OriginChannel gives for it.
        const std::int64_t origin = Origin(OriginChannel(ch));
        if (count > 0) {
            // With several samples a pixel each lane column gets one min/max line, as in the
            // overview but counted from the origin.
            if (zoomMode == 1) {
                for (int x = 0; x < laneWidth; ++x) {
                    const std::int64_t first = origin + static_cast<std::int64_t>(x * zoomFactor);
                    if (first >= count) break;
                    std::int64_t end = std::min<std::int64_t>(origin + static_cast<std::int64_t>((x + 1) * zoomFactor), count);
                    if (end <= first) end = first + 1;
                    const MinMax m = Summary(ch).Range(s, first, end - 1);
                    lane.columns.push_back({x + kMargin, y(m.max), y(m.min)});
                }
            } else {
                // With fewer samples than pixels the lane is a step outline that starts and ends
                // on the centre line and holds each sample for zoomFactor pixels; x accumulates as
                // a double and is truncated each time, so fractional widths do not add up to
                // drift. Example: 10 samples at 6.25 give 22 points ending at 15 + 62 = 77.
                lane.steps.push_back({kMargin, c});
                double x = kMargin;
                for (std::int64_t i = origin; i < count && x < clientWidth; ++i) {
                    const int yy = y(s[i]);
                    lane.steps.push_back({Trunc(x), yy});
                    x += zoomFactor;
                    lane.steps.push_back({Trunc(x), yy});
                }
                lane.steps.push_back({Trunc(x), c});
            }
        }
        frame.lanes.push_back(std::move(lane));
    }
    // Grid lines fall at lane pixels 100, 200 and so on, offset by the margin.
    for (int x = 115; x < clientWidth; x += 100) frame.gridX.push_back(x);

    // Time labels of the shown channel.
    const double t = kTimeScales[static_cast<std::size_t>(timeScale + 3)];
    // Labels go under the shown channel's lane top: y 33 in mono, 63 for L and 63 + laneHeight for
    // R in stereo.
    const int labelTop = stereo ? 63 + (ShownChannel() == kChannelR ? laneHeight : 0) : 33;
    const double originSeconds = OriginSeconds(ShownChannel());
    // Label k gives the time of lane pixel 100k; its text starts at
    // x = 100k + 3 and so runs across the grid line of that time.
    for (int k = 0; 100 * k < clientWidth; ++k)
        frame.labels.push_back({100 * k + 3, labelTop, Format("%.3f", originSeconds + 100.0 * k * t * 0.002)});
    return frame;
}

// Example: 30 in mono; 60 for L and 260 for R with 200-pixel stereo lanes.
int WaveViewModel::LaneTop(int channel) const {
    if (!doc.IsStereo()) return kBandHeight;
    return 2 * kBandHeight + (channel == kChannelR ? laneHeight : 0);
}

// The highlight runs from the first pixel of the lower selected sample to the last pixel of the
// higher one, so it covers exactly the columns that would pick those samples; it is shifted by the
// shown origin and clipped to the lane. An inactive lane gets none, and an outline wholly outside
// the view is skipped. With an overview, each drawn band also gets a mark at least one column
// wide, kept inside the client.
std::vector<SelectionMark> WaveViewModel::SelectionOverlay() const {
    std::vector<SelectionMark> marks;
    if (!HasSelection()) return marks;
    const int origin = OriginPixels(ShownChannel());
    const int from = FirstPixelOf(std::min(selAnchor, selEnd)) - origin;
    const int to = LastPixelOf(std::max(selAnchor, selEnd)) - origin;
    const bool stereo = doc.IsStereo();
    const bool async = doc.IsAsynchronous();
    const int channels = stereo ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        if (async && ch != doc.editing.activeChannel) continue;
        const int top = LaneTop(ch);
        const int left = std::max(from + kMargin, kMargin);
        const int right = std::min(to + kMargin, clientWidth);
        if (right < left) continue;
        // The bottom is 3 pixels above the lane's end in stereo and above the client's in mono.
        marks.push_back({{left, top, right, stereo ? top + laneHeight - 3 : clientHeight - 3}, false});
    }
    if (overviewFactor > 0) {
        int s0 = 0, s1 = 0;
        GetSelection(s0, s1);
        for (int ch = 0; ch < channels; ++ch) {
            if (async && ch != doc.editing.activeChannel) continue;
            const int top = ch * kBandHeight;
            int x0 = std::min(Trunc(s0 / overviewFactor), clientWidth - 3);
            int x1 = std::min(Trunc(s1 / overviewFactor), clientWidth - 2);
            x0 = std::max(x0, 0);
            if (x1 <= x0) x1 = x0 + 1;
            marks.push_back({{x0, top + 3, x1, top + 26}, true});
        }
    }
    return marks;
}

// A negative sample means no cursor. The lane line appears only while the sample lies within the
// lane's shown span from its origin, but the overview line is added whenever an overview exists.
PlayCursorLines WaveViewModel::PlayCursorOverlay() const {
    PlayCursorLines lines;
    if (playCursorSample < 0) return lines;
    const bool stereo = doc.IsStereo();
    const bool async = doc.IsAsynchronous();
    const int channels = stereo ? 2 : 1;
    for (int ch = 0; ch < channels; ++ch) {
        if (async && ch != doc.editing.activeChannel) continue;
        const int origin = Origin(OriginChannel(ch));
        if (playCursorSample >= origin && playCursorSample < origin + spanSamples) {
            const int x = kMargin + SamplesToPixels(playCursorSample - origin);
            const int top = stereo ? LaneTop(ch) + 2 : 32;
            const int bottom = stereo ? LaneTop(ch) + laneHeight - 3 : clientHeight - 3;
            lines.lane.push_back({x, top, bottom});
        }
        if (overviewFactor > 0) {
            const int x = Trunc(playCursorSample / overviewFactor);
            lines.overview.push_back({x, ch * kBandHeight + 1, ch * kBandHeight + 27});
        }
    }
    return lines;
}

// With a selection the first two panes give its range in seconds and in hexadecimal samples, both
// counting the end sample; without one they give the rate in kHz and the sample count in hex.
// Example: samples 800..1600 at 8000 Hz give 0.100-0.200(0.100) seconds and 320-640(321) words.
std::array<StatusPane, 4> WaveViewModel::StatusPanes() const {
    std::array<StatusPane, 4> panes;
    const double fs = std::max(doc.fs, 1);
    const int count = ShownCount();
    char text[96];
    if (HasSelection()) {
        int start = 0, end = 0;
        GetSelection(start, end);
        std::snprintf(text, sizeof text, "%7.3f-%7.3f(%7.3f)[sec]", start / fs, end / fs, (end - start + 1) / fs);
        panes[0] = {200, text};
        std::snprintf(text, sizeof text, "%6lX-%6lX(%6lX)[word]", static_cast<unsigned long>(start),
                      static_cast<unsigned long>(end), static_cast<unsigned long>(end - start + 1));
        panes[1] = {200, text};
    } else {
        std::snprintf(text, sizeof text, "%6.3f[kHz]", doc.fs * 0.001);
        panes[0] = {80, text};
        std::snprintf(text, sizeof text, "%6lX[word]", static_cast<unsigned long>(count));
        panes[1] = {96, text};
    }
    std::snprintf(text, sizeof text, "%7.3f[sec]", count / fs);
    panes[2] = {80, text};
    std::snprintf(text, sizeof text, "Level:%d%%", kLevelPercents[static_cast<std::size_t>(levelScale)]);
    panes[3] = {64, text};
    return panes;
}

// Orders anchor and end and clamps both into the shown data, so callers get 0 <= start <= end <
// count; with no data both are 0.
void WaveViewModel::GetSelection(int& start, int& end) const {
    const int count = ShownCount();
    if (count <= 0) {
        start = end = 0;
        return;
    }
    start = std::clamp(std::min(selAnchor, selEnd), 0, count - 1);
    end = std::clamp(std::max(selAnchor, selEnd), start, count - 1);
}

// --- summaries and resets -------------------------------------------------

void WaveViewModel::DataChanged(int channel, std::int64_t from, std::int64_t to) {
    // Channel R uses summary slot 1 and any other channel slot 0; the summary is refreshed over
    // from..to against the channel's current buffer and count.
    const int i = channel == kChannelR ? 1 : 0;
    summary_[static_cast<std::size_t>(i)].Update(doc.Buffer(channel).data(), doc.Count(channel), from, to);
}

// Rebuilds both summaries from scratch, for changes that were not reported range by range through
// DataChanged.
void WaveViewModel::AllDataChanged() {
    summary_[0].Rebuild(doc.bufferL.data(), doc.countL);
    summary_[1].Rebuild(doc.bufferR.data(), doc.countR);
}

// Returns the view to the start with no selection, drag or play cursor, then rebuilds the
// summaries, the layout and the scroll sizes in that order.
void WaveViewModel::ResetPosition() {
    originL = originR = originPixelsL = originPixelsR = 0;
    originSecondsL = originSecondsR = 0;
    mouseState = 0;
    selAnchor = selEnd = 0;
    playCursorSample = -1;
    scrollPos = 0;
    AllDataChanged();
    CalcLayout();
    UpdateScrollSizes();
}

// The stereo editing state is reset before the position reset, so the layout that runs there sees
// the new mode.
void WaveViewModel::ResetForNewDocument() {
    doc.editing = StereoEditing{};
    ResetPosition();
}

// Meant for after edits that shorten the data: origins are pulled back to at most their channel's
// count, the selection is clamped into the shown data or dropped when there is none, and a play
// cursor past both channels is hidden.
void WaveViewModel::ClampToData() {
    for (int ch : {kChannelL, kChannelR}) {
        const int count = doc.Count(ch);
        if (Origin(ch) > count) SetOrigin(ch, count);
    }
    CalcLayout();
    const int count = ShownCount();
    if (count <= 0) {
        mouseState = 0;
        selAnchor = selEnd = 0;
    } else {
        selAnchor = std::clamp(selAnchor, 0, count - 1);
        selEnd = std::clamp(selEnd, 0, count - 1);
    }
    if (playCursorSample >= std::max(doc.countL, doc.countR)) playCursorSample = -1;
    UpdateScrollSizes();
}

// --- mouse -------------------------------------------------------------

bool WaveViewModel::InLaneOf(int channel, int y) const {
    // In mono only L has a lane, everything below the band; in stereo L owns its lane's rows and R
    // everything from its top down.
    if (!doc.IsStereo()) return channel == kChannelL && y >= kBandHeight;
    const int top = LaneTop(channel);
    return channel == kChannelL ? (y >= top && y < top + laneHeight) : y >= top;
}

bool WaveViewModel::LeftDown(int x, int y) {
    mouseX = x;
    mouseY = y;
    // A marked scroll zone scrolls and does nothing else.
    for (int ch : {kChannelL, kChannelR}) {
        // scrollZone holds L's left and right zones at 0 and 1 and R's at 2 and 3; UpdateCursor
        // sets them from the last pointer position, under the same conditions that allow the step.
        const int base = ch == kChannelR ? 2 : 0;
        if (scrollZone[static_cast<std::size_t>(base)]) {
            ScrollStep(ch, -1);
            return true;
        }
        if (scrollZone[static_cast<std::size_t>(base + 1)]) {
            ScrollStep(ch, +1);
            return true;
        }
    }
    const bool stereo = doc.IsStereo();
    const bool async = doc.IsAsynchronous();
    // Overview strip.
    if (y < (stereo ? 2 * kBandHeight : kBandHeight)) {
        // The top band is L and the second R; only in asynchronous stereo does the click move R's
        // origin, and a click on the inactive band is refused.
        const int band = y < kBandHeight ? kChannelL : kChannelR;
        if (async && band != doc.editing.activeChannel) return false;
        OverviewClick(async ? band : kChannelL, x);
        return true;
    }
    // The inactive lane in asynchronous stereo becomes the active one.
    if (async) {
        const int other = 1 - doc.editing.activeChannel;
        // Lane rows in asynchronous stereo; a y exactly on the boundary between the two lanes
        // belongs to neither.
        const bool inR = y > 2 * kBandHeight + laneHeight;
        const bool inL = y >= 2 * kBandHeight + 1 && y < 2 * kBandHeight + laneHeight;
        if ((other == kChannelR && inR) || (other == kChannelL && inL)) {
            doc.editing.activeChannel = other;
            mouseState = 0;
            CalcLayout();
            UpdateScrollSizes();
            // The thumb moves to the newly active channel's origin, and the switch uses up the
            // click, so no selection starts.
            scrollPos = OriginPixels(other) / scrollScale;
            doc.MonitorRebuild();
            return true;
        }
    }
    // Selection.
    const int position = SampleAtX(x);
    // Presses cycle: the first sets anchor and end and starts a drag, the second settles the end,
    // and any later press clears.
    switch (mouseState) {
        case 0:
            selAnchor = selEnd = position;
            mouseState = 2;
            return true;
        case 2:
            selEnd = position;
            mouseState = 3;
            return true;
        default:
            mouseState = 0;
            return true;
    }
}

bool WaveViewModel::MouseMove(int x, int y) {
    mouseX = x;
    mouseY = y;
    // Only a drag in progress changes the selection; its end never goes below sample 0.
    if (mouseState != 2) return false;
    selEnd = std::max(SampleAtX(x), 0);
    return true;
}

RightClick WaveViewModel::RightDown(int x, int y) {
    mouseX = x;
    mouseY = y;
    // The right button stops the first running activity, checked in the order monitoring,
    // recording, playback; otherwise it cancels a drag in progress or asks for the popup.
    if (doc.monitoring) {
        doc.startRequest = 2;
        return RightClick::Handled;
    }
    if (doc.recording) {
        doc.stopRequest = 1;
        return RightClick::Handled;
    }
    if (doc.playing) {
        doc.playing = 0;
        return RightClick::Handled;
    }
    if (mouseState == 2) {
        mouseState = 0;
        return RightClick::Repaint;
    }
    return RightClick::Popup;
}

CursorKind WaveViewModel::UpdateCursor() {
    // Zones are cleared first, so none survive when there is no data, over the overview strip or
    // over an inactive lane.
    scrollZone.fill(false);
    if (ShownCount() <= 0) return CursorKind::Default;
    const bool stereo = doc.IsStereo();
    const bool async = doc.IsAsynchronous();
    if (mouseY <= (stereo ? 2 * kBandHeight - 1 : kBandHeight - 1)) return CursorKind::Default;
    const int lane = !stereo ? kChannelL : InLaneOf(kChannelL, mouseY) ? kChannelL : kChannelR;
    if (async && lane != doc.editing.activeChannel) return CursorKind::Default;
    const int ch = OriginChannel(lane);
    const std::size_t base = ch == kChannelR ? 2 : 0;
    // The left zone is x 16..34 while the origin is past 0; the right zone is the last 20 columns
    // while at least half a span of data lies beyond the origin.
    if (mouseX >= 16 && mouseX <= 34 && Origin(ch) > 0) {
        scrollZone[base] = true;
        return CursorKind::ScrollLeft;
    }
    if (mouseX > clientWidth - 20 && Origin(ch) + spanSamples * 50 / 100 < doc.Count(ch)) {
        scrollZone[base + 1] = true;
        return CursorKind::ScrollRight;
    }
    return CursorKind::Default;
}

// Centres the span on the clicked sample: the origin pixel is the pixel of sample minus half the
// span, rounded down to hundreds and floored at 0. Example: 16000 samples over 1015 columns, x =
// 900 gives sample 14187, then 10187, 1273 pixels at 8 samples a pixel, 1200 after rounding, which
// is origin sample 9600.
void WaveViewModel::OverviewClick(int channel, int x) {
    const int count = doc.Count(channel);
    if (count <= 0 || overviewFactor <= 0) return;
    const int sample = std::min(Trunc(x * overviewFactor), count - 1);
    int pixels = SamplesToPixels(sample - spanSamples / 2) / 100 * 100;
    pixels = std::max(pixels, 0);
    SetOrigin(channel, PixelsToSamples(pixels));
    if (channel == kChannelR)
        originPixelsR = pixels;
    else
        originPixelsL = pixels;
    scrollPos = pixels / scrollScale;
    CalcLayout();
}

void WaveViewModel::ScrollStep(int channel, int direction) {
    // The step is scrollStepPercent of the lane, rounded down to hundreds of pixels and never
    // below 100, then converted to samples; there is no bound here, callers check CanScrollLeft or
    // CanScrollRight, or a marked zone.
    int step = Trunc(scrollStepPercent * laneWidth * 0.01) / 100 * 100;
    if (step == 0) step = 100;
    const int samples = PixelsToSamples(step);
    SetOrigin(channel, Origin(channel) + direction * samples);
    scrollPos = OriginPixels(channel) / scrollScale;
    CalcLayout();
}

// --- commands ----------------------------------------------------------

bool WaveViewModel::CanScrollRight() const {
    const int ch = ShownChannel();
    // Allowed while at least half a span of the shown channel lies past the origin. Example: with
    // 16000 samples and an 8000-sample span, steps of 4000 stop at origin 12000.
    return ShownCount() > 0 && Origin(ch) + spanSamples * 50 / 100 < ShownCount();
}

bool WaveViewModel::CanScrollLeft() const { return Origin(ShownChannel()) > 0; }

void WaveViewModel::ScrollRight() {
    if (!CanScrollRight()) return;
    ScrollStep(ShownChannel(), +1);
    ClearRedo();
}

void WaveViewModel::ScrollLeft() {
    if (!CanScrollLeft()) return;
    ScrollStep(ShownChannel(), -1);
    ClearRedo();
}

void WaveViewModel::ExpandTimeScale() {
    // Lower time scales show fewer samples; -3 and 3 are the bounds of the kTimeScales index.
    if (timeScale > -3) StepTimeScale(-1);
}

void WaveViewModel::ShrinkTimeScale() {
    if (timeScale < 3) StepTimeScale(1);
}

void WaveViewModel::StepTimeScale(int step) {
    // The selection is held in samples: the new scale leaves it alone.
    timeScale += step;
    CalcLayout();
    UpdateScrollSizes();
    // The thumb moves to the origin pixel under the new zoom.
    scrollPos = OriginPixels(ShownChannel()) / scrollScale;
    ClearRedo();
}

void WaveViewModel::ExpandLevelScale() {
    // Level stays within 0..6, the index range of kLevelScales and kLevelPercents.
    if (levelScale >= 6) return;
    ++levelScale;
    ClearRedo();
}

void WaveViewModel::ShrinkLevelScale() {
    if (levelScale <= 0) return;
    --levelScale;
    ClearRedo();
}

// Selects 0..count-1 of the shown channel as a settled selection (state 3); with no data nothing
// changes.
void WaveViewModel::SelectAll() {
    const int count = ShownCount();
    if (count <= 0) return;
    selAnchor = 0;
    selEnd = count - 1;
    mouseState = 3;
}

void WaveViewModel::ToggleSynchronous() {
    // Mono has nothing to toggle, and a refused undo entry leaves the document and view as they
    // were.
    if (!doc.IsStereo()) return;
    if (hooks_ && !hooks_->SaveSynchronousUndo()) return;
    ClearRedo();
    // Leaving synchronous mode copies L's origin to R and makes L active.
    if (doc.editing.synchronous) {
        originR = originL;
        originSecondsR = originSecondsL;
        originPixelsR = originPixelsL;
        doc.editing.synchronous = 0;
        doc.editing.activeChannel = kChannelL;
    } else {
        // Both channels are edited together from now on: the shorter one
        // is filled up with silence.
        const int n = std::max(doc.countL, doc.countR);
        for (int ch : {kChannelL, kChannelR}) {
            const int count = doc.Count(ch);
            if (count < n) {
                // Each buffer must already hold n samples; zeros are written from the old count up
                // to n, and the summary and modified flag follow.
                std::fill(doc.Buffer(ch).begin() + count, doc.Buffer(ch).begin() + n, std::int16_t{0});
                doc.Count(ch) = n;
                DataChanged(ch, count, n);
                doc.modified = true;
            }
        }
        // When R was active its origin carries over to L, so the view keeps its place.
        if (doc.editing.activeChannel == kChannelR) {
            originL = originR;
            originSecondsL = originSecondsR;
            originPixelsL = originPixelsR;
        }
        doc.editing.synchronous = 1;
    }
    CalcLayout();
    UpdateScrollSizes();
    doc.MonitorRebuild();
}

}  // namespace hq::wedt
