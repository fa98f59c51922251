// Recording, monitoring and playback of the wave editor on the unit's
// streams: Play, Repeat and Play [Double Speed] with the level meter and
// the play cursor, Stop, and Rec. with its monitoring phase, the recording
// into the play buffer and the storing into the recorded channel(s).
//
// Plain C++ over CUnitBoard (the real unit or the emulated one).  The
// windows come in through StreamUi; the loops call StreamUi::Pump between
// polls so that the program's windows, menus (Stop) and the dialogs' own
// controls keep working.  Every way out of a stream (its end, Stop, Cancel,
// a failure) waits for the stream's worker thread to end before the
// buffers are touched again.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "hq/UnitBoard.h"
#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

inline constexpr const char* kPlayLostText =
    "The unit stopped answering during playback.\nPlayback has ended.";
inline constexpr const char* kRecordLostText =
    "The unit stopped answering during recording.\nThe voice recorded so far has been kept.";
inline constexpr const char* kAsyncRecordWarning = "Worning :\nRecording to active channel only.";
inline constexpr const char* kMonitorLostText = "The unit stopped answering during monitoring.";
// The record buffer ("UserMemory" at the program's start) must hold at
// least one of the unit's record blocks; a smaller one would end the stream
// at its first block.
inline constexpr const char* kRecordMemoryText =
    "Unable to record: the record buffer is smaller than one block of the unit.\n"
    "Set \"UserMemory\" (Memory Size in Setup) to 2 kword or more; a new size applies to recordings after the "
    "next start.";

// Stream channel argument: 0 left (or mono), 1 right, 2 both.
inline constexpr int kStreamBoth = 2;

// What the recording dialog is opened with.
struct RecordingDialogSetup {
    int variant = 0;      // 0 CMonitoringDlg, 1 CMonitoringGainDlg
    int fs = 0;
    int lineMic = 0;
    int inGain = 0, inGainTop = 10, inGainBottom = -52;
    int outGain = 0, outGainTop = 0, outGainBottom = -62;
};

// The windows and the rest of the program as the streams see them.  The
// defaults do nothing (tests override what they look at).
class StreamUi {
public:
    virtual ~StreamUi() = default;
    // Lets waiting window events through (the program also sleeps a moment
    // so the loop does not spin).
    virtual void Pump() {}
    // The record/playback configuration before every recording (its failure
    // has shown its own message; the recording is attempted all the same).
    virtual void LoadRecPlayFpga() {}

    // Playback level meter (variant 0 CLevelMeterDlg, 1 CLevelMeterOutputDlg).
    virtual void OpenLevelMeter(int /*variant*/, int /*outGain*/) {}
    virtual void DrawPlayLevel(int /*peak*/) {}
    virtual void SetPlayTexts(const std::string& /*current*/, const std::string& /*maximum*/) {}
    // Closes it; variant 1 gives back the output gain the user set.
    virtual int CloseLevelMeter(int outGain) { return outGain; }
    // The view's play cursor at a sample, and its removal at the end.
    virtual void MovePlayCursor(std::int64_t /*sample*/) {}
    virtual void EndPlayCursor() {}

    // Recording dialog.
    virtual void OpenRecordingDialog(const RecordingDialogSetup& /*setup*/) {}
    virtual void DrawRecordLevel(int /*peak*/) {}
    virtual void SetRecordTexts(const std::string& /*current*/, const std::string& /*maximum*/) {}
    // The recording phase begins: time controls on, Record off, title
    // "Recording"; capacity in frames.
    virtual void BeginRecordingPhase(std::int64_t /*capacity*/) {}
    virtual void SetRecordTime(const std::string& /*text*/, std::int64_t /*remaining*/) {}
    // Closes it; variant 1 gives back the gains the user set.
    virtual void CloseRecordingDialog(int& /*inGain*/, int& /*outGain*/) {}
    // The view empties its selection, cursor and scroll position and
    // repaints: the recorded channels were just emptied.
    virtual void RecordingPhaseStarted() {}
};

// "%3d%%" of peak x 100 / 32767, and "Max:%3d%%".
std::string LevelText(int peak);
std::string MaximumText(int peak);
// "%6.1f / %6.1f[sec]".
std::string RecordTimeText(double seconds, double maximum);

class CWedtStreams {
public:
    CWedtStreams(CHq7WedtDoc& doc, CUnitBoard& board, StreamUi& ui);
    ~CWedtStreams();
    CWedtStreams(const CWedtStreams&) = delete;
    CWedtStreams& operator=(const CWedtStreams&) = delete;

    // Plays `count` samples (frames for channel 2) of the play buffer from
    // `start`.  1 when the playback ran (or could not start), 0 when the
    // short-selection buffer could not be had.
    int Play(std::int64_t start, std::int64_t count, int channel, int repeat);
    // Plays at twice the rate: fs is doubled for the playback only.
    int PlayDoubleSpeed(std::int64_t start, std::int64_t count, int channel, int repeat);
    // Records into channel 0 (L or mono), 1 (R) or 2 (both): 1 stored, 0
    // cancelled or not started (a record buffer below one block is refused
    // with kRecordMemoryText, before anything changes).
    int Record(int channel);

    // The Stop command (also the right mouse button and the recording
    // dialog's Cancel): ends monitoring, a recording or a playback at the
    // next poll.
    void Stop();
    // For closing the window: stops whatever runs and waits for the worker.
    void StopAndWait();

    // Set by the stream's completion callbacks (worker thread).
    std::atomic<int> playDone{0};
    std::atomic<int> recordDone{0};

    // The Rec. command: asks whether to go on over unsaved data ("Voice Data
    // is modified, but is Not saved.\nContinue ?") and, in asynchronous
    // stereo, warns that only the active channel is recorded; then Record.
    int RecCommand();

    CHq7WedtDoc& Doc() { return doc_; }

private:
    // False, after saying so, when the record buffer cannot take one block
    // of `channel`'s format.
    bool RecordBufferHoldsABlock(int channel);
    // Ends a recording that stores nothing: dialog closed, undo entry
    // dropped, play buffer rebuilt.
    void AbandonRecording(bool undoStored);

    CHq7WedtDoc& doc_;
    CUnitBoard& board_;
    StreamUi& ui_;
};

// Play arguments of the view's play commands: the selection when there is
// one (start, end inclusive), else the whole shown channel; the channel
// code from the editing mode.
struct PlayRequest {
    std::int64_t start = 0;
    std::int64_t count = 0;
    int channel = 0;
};
PlayRequest PlayRequestFor(const CHq7WedtDoc& doc, bool hasSelection, std::int64_t selStart, std::int64_t selEnd);
// The channel argument of Rec. and Play: 0 mono, 2 synchronous stereo, else the active channel.
int StreamChannel(const CHq7WedtDoc& doc);

// Asks the running stream to end at its next poll: monitoring ends without
// a recording, a recording stores what it has, a playback stops.
void RequestStop(CHq7WedtDoc& doc);

}  // namespace hq::wedt
