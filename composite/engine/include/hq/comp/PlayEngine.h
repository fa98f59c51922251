// The composite playback engine: loads the selected cells of the current
// page into the document's sample store once (converted by the "Monitor"
// method as the chip would sound them, reloading files changed on disk),
// and plays them in one of the three orders until Stop: without gaps on one
// running stream of the segment player when all cells share one rate and
// channel count, with a restarted stream per cell otherwise.
//
// It plays on the user-interface thread and keeps the windows alive through
// the host's Pump between its polls; the cells load off that thread through
// the host's RunLongWork.  The windows reach it through CompPlayHost.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "hq/comp/CompDoc.h"
#include "hq/comp/PlayOrder.h"
#include "hq/comp/SegmentPlayer.h"

namespace hq {

// What the engine asks of the windows while it plays.
class CompPlayHost {
public:
    virtual ~CompPlayHost() = default;
    // Lets waiting window events through (Stop among them); false once the
    // program is quitting, which stops the playback.
    virtual bool Pump() = 0;
    // Runs the loading of the cells to its end; the program runs it off
    // the window thread with the wait cursor.  False when it was refused
    // (other long work runs) and nothing ran.
    virtual bool RunLongWork(const std::function<void()>& work) {
        work();
        return true;
    }
    // Repaints one cell of the current page, highlighted as playing or not.
    virtual void DrawCell(int /*column*/, int /*row*/, bool /*highlight*/) {}
    virtual void SetStatusPane(int /*pane*/, const std::string& /*text*/) {}
    // The level meter (variant by the document's dialogVariant): shown at
    // the start, its level and texts while playing, closed at the end
    // (keeping its place and, for variant 1, the output level in the
    // document).
    virtual void OpenMeter() {}
    virtual void SetMeter(int /*level*/, const std::string& /*current*/, const std::string& /*maximum*/) {}
    virtual void CloseMeter() {}
};

class CCompPlayEngine {
public:
    CCompPlayEngine(CHq7CompDoc& doc, CSegmentPlayer& player, CompPlayHost& host);

    // Loads "RecPlay.bin" into the unit: 1, or 0 after its message.
    int LoadRecPlayFpga(const std::filesystem::path& file);
    // Identifies the unit and picks the meter variant: 1, or 0 (no answer).
    int SelectDialogVariant();

    // Plays the current page's selection in `mode` until doc.playing is set
    // to 0 (the Stop request) or a stream cannot be started.  Returns when
    // the playback has ended and the stream worker has been joined.
    void Play(PlayMode mode);

    // Loads the current page's selected cells into the sample store, off
    // the window thread through the host's RunLongWork (with checkFileTimes,
    // cells whose files changed on disk load again), once the document's
    // buffers are there (MakeBuffers): 1, or 0 after "Voice data size
    // exceeds memory size.", "File Read Error." naming the file and why, or
    // "Insufficient Memory Error." with the system's reason when memory ran
    // out (the store then holds nothing), or when the host refused the
    // work.
    int PrepareForPlay();
    void CheckFileTimes();

    // The selection of the current page as the orders walk it: selected
    // cells in rows below the count that name a file.
    PageSelection CurrentSelection() const;
    // Bytes a cell is played with: 2 per sample (at least 1,024 samples),
    // doubled for stereo.
    static int PlayBytes(const CompCell& cell);
    // Converts `count` values in place by a monitor method: 1, or 0 after
    // "Convert initialize error." or "Convert error.".
    int ConvertForMonitor(std::int16_t* values, int samples, int channels);

    // Set by the stream's done callback; cleared before every start.
    std::atomic<int> playDone{0};
    // Cells handed to the player in the running or last playback.
    int cellsStarted = 0;

private:
    // 1, or 0 when a file could not be loaded; loadFailure_ then names it
    // and why, for PrepareForPlay's message.
    int LoadSelectedCells();
    bool OneRateAndFormat() const;
    void RunPlayback(PlayMode mode, bool gapless);
    void ResetMeter();
    void ShowLevel(int left);
    void EndPlayback();

    CHq7CompDoc& doc_;
    CSegmentPlayer& player_;
    CompPlayHost& host_;
    int meterLevel_ = -1;
    int meterMax_ = 0;
    std::string currentText_;
    std::string maximumText_;
    std::optional<CellPos> highlighted_;
    std::string loadFailure_;
};

}  // namespace hq
