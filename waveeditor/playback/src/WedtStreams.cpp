/*
 * Drives the unit's playback and recording streams through CUnitBoard and reports progress to a
 * StreamUi. Play and Record start a stream whose completion callback sets playDone or recordDone
 * on the worker thread. They then poll in a loop that pumps the UI, reads the meter and checks the
 * document's playing, recording, startRequest and stopRequest flags, which RequestStop sets. Every
 * exit joins the worker with StopAndJoin before buffers are read or changed. A recording streams
 * into playBuffer, is copied into the channel buffers, and the play buffer is then rebuilt.
 */
#include "hq/wedt/WedtStreams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "hq/UnitProtocol.h"
#include "hq/wedt/MonitorRebuild.h"
#include "hq/wedt/WaveEdits.h"

namespace hq::wedt {

namespace {

constexpr int kShortPlayFrames = 2048;
// 2048 frames x 2 bytes x 2 channels, so the block also fits stereo; mono uses 4096 bytes of it.
constexpr int kShortPlayBytes = 8192;

int MeterPeak(CUnitBoard& board, int& position) {
    int left = 0, right = 0;
    board.GetMeter(left, right, position);
    // Only the left reading is shown, capped at 32767 so LevelText never exceeds 100%.
    return std::min(left, 32767);
}

int FormatFor(int channel) { return channel == kStreamBoth ? UNIT_FMT_STEREO16 : UNIT_FMT_MONO16; }

int BytesPerFrame(int channel) { return channel == kStreamBoth ? 4 : 2; }

// The bytes a recording into `channel` may take: recordKBytes, within the
// play buffer and the channel buffers, in whole frames.
std::int64_t RecordBytes(const CHq7WedtDoc& doc, int channel) {
    const int perFrame = BytesPerFrame(channel);
    std::int64_t bytes = std::int64_t{doc.recordKBytes} * 1024;
    bytes = std::min<std::int64_t>(bytes, static_cast<std::int64_t>(doc.playBuffer.size()) * 2);
    bytes = std::min<std::int64_t>(bytes, std::int64_t{doc.capacity} * perFrame);
    // Example: a stereo recording with a 10001-sample play buffer is capped at 20002 bytes, then
    // trimmed to 20000 so no half frame is recorded.
    return bytes - bytes % perFrame;
}

// Writes a text only when it differs from the one shown.
struct TextPair {
    std::string current, maximum;
    // True only when either text changed, so callers redraw the dialog only then.
    bool Update(const std::string& c, const std::string& m) {
        if (c == current && m == maximum) return false;
        current = c;
        maximum = m;
        return true;
    }
};

}  // namespace

std::string LevelText(int peak) {
    char text[32];
    // Integer arithmetic truncates: a peak of 16383 gives 1638300 / 32767 = 49, shown as " 49%".
    std::snprintf(text, sizeof text, "%3d%%", peak * 100 / 32767);
    return text;
}

std::string MaximumText(int peak) {
    char text[32];
    std::snprintf(text, sizeof text, "Max:%3d%%", peak * 100 / 32767);
    return text;
}

std::string RecordTimeText(double seconds, double maximum) {
    char text[64];
    std::snprintf(text, sizeof text, "%6.1f / %6.1f[sec]", seconds, maximum);
    return text;
}

int StreamChannel(const CHq7WedtDoc& doc) {
    if (!doc.IsStereo()) return 0;
    if (!doc.IsAsynchronous()) return kStreamBoth;
    // In asynchronous stereo only an active R gives 1; any other active channel gives 0.
    return doc.editing.activeChannel == kChannelR ? 1 : 0;
}

PlayRequest PlayRequestFor(const CHq7WedtDoc& doc, bool hasSelection, std::int64_t selStart, std::int64_t selEnd) {
    PlayRequest r;
    r.channel = StreamChannel(doc);
    if (hasSelection) {
        r.start = selStart;
        // The end is inclusive: a selection from 10 to 19 plays 10 samples.
        r.count = selEnd - selStart + 1;
    } else {
        r.start = 0;
        r.count = doc.Count(doc.ShownChannel());
    }
    return r;
}

CWedtStreams::CWedtStreams(CHq7WedtDoc& doc, CUnitBoard& board, StreamUi& ui) : doc_(doc), board_(board), ui_(ui) {}

// The completion callbacks capture this, so the worker must end before the object goes.
CWedtStreams::~CWedtStreams() { board_.StopAndJoin(); }

void RequestStop(CHq7WedtDoc& doc) {
    // During monitoring startRequest 2 abandons the recording; during the recording phase
    // stopRequest 1 stores what was taken; a playback just has its flag cleared.
    if (doc.recording != 0) {
        if (doc.monitoring != 0)
            doc.startRequest = 2;
        else
            doc.stopRequest = 1;
    } else if (doc.playing != 0) {
        doc.playing = 0;
    }
}

void CWedtStreams::Stop() { RequestStop(doc_); }

void CWedtStreams::StopAndWait() {
    Stop();
    board_.StopAndJoin();
}

// --- playback ---

int CWedtStreams::Play(std::int64_t start, std::int64_t count, int channel, int repeat) {
    const int perFrame = channel == kStreamBoth ? 2 : 1;
    // Never read outside the play buffer, whatever the caller asks.
    const auto held = static_cast<std::int64_t>(doc_.playBuffer.size()) / perFrame;
    // Example: 100 stereo samples hold 50 frames; start 60 becomes 50 and count becomes 0.
    start = std::clamp<std::int64_t>(start, 0, held);
    count = std::clamp<std::int64_t>(count, 0, held - start);

    doc_.playing = 1;
    const auto* source = reinterpret_cast<const std::uint8_t*>(doc_.playBuffer.data() + start * perFrame);
    // StartPlay takes an int byte count, hence the cap.
    auto bytes = static_cast<int>(std::min<std::int64_t>(count * 2 * perFrame, 0x7FFFFFFF));
    std::vector<std::uint8_t> shortCopy;
    // Example: 100 mono frames copy 200 bytes into a zeroed block and play 4096 bytes, the rest
    // silence.
    if (count < kShortPlayFrames) {
        // A short selection is followed by silence up to 2048 frames.
        try {
            shortCopy.assign(kShortPlayBytes, 0);
        } catch (const std::bad_alloc&) {
            doc_.Prompt().Error(kMemoryErrorText);
            doc_.playing = 0;
            return 0;
        }
        std::memcpy(shortCopy.data(), source, static_cast<std::size_t>(bytes));
        source = shortCopy.data();
        bytes = kShortPlayFrames * 2 * perFrame;
    }

    ui_.OpenLevelMeter(doc_.dialogVariant, doc_.outGain);
    const int format = FormatFor(channel);
    bool failed = false;
    while (doc_.playing != 0) {
        // One pass; Repeat starts another when the stream has ended.
        TextPair shown;
        if (shown.Update(LevelText(0), MaximumText(0))) ui_.SetPlayTexts(shown.current, shown.maximum);
        ui_.DrawPlayLevel(0);
        int maximum = 0;
        int previous = 0;
        playDone = 0;
        // playDone is reset before each pass so the end of the previous pass is not mistaken for
        // this one.
        const int started = board_.StartPlay(doc_.fs, format, source, bytes, [this](CUnitBoard*) {
            playDone = 1;
            return 0;
        });
        // A stream that fails to start ends the playback without a message, and Play still returns
        // 1.
        if (started != 0) break;
        bool passEnded = false;
        while (!passEnded) {
            ui_.Pump();
            // Stop during Pump leaves at once; the StopAndJoin below ends the worker.
            if (doc_.playing == 0) break;
            int position = 0;
            const int peak = MeterPeak(board_, position);
            if (peak != previous) {
                previous = peak;
                maximum = std::max(maximum, peak);
                ui_.DrawPlayLevel(peak);
                if (shown.Update(LevelText(peak), MaximumText(maximum))) ui_.SetPlayTexts(shown.current, shown.maximum);
            }
            // The silence behind a short selection moves no cursor.
            ui_.MovePlayCursor(start + std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(count - 1, 0)));
            passEnded = playDone != 0;
        }
        // The worker has ended (or is told to) before anything goes on.
        board_.StopAndJoin();
        // A stream error counts only when the user had not stopped the playback.
        if (board_.streamError != STREAM_OK && doc_.playing != 0) {
            failed = true;
            break;
        }
        if (repeat == 0) break;
    }
    // The break paths before a join (a failed start, or a stop) also reach here, so the worker is
    // always joined.
    board_.StopAndJoin();
    ui_.EndPlayCursor();
    doc_.playing = 0;
    doc_.outGain = ui_.CloseLevelMeter(doc_.outGain);
    if (failed) doc_.Prompt().Error(kPlayLostText);
    return 1;
}

int CWedtStreams::PlayDoubleSpeed(std::int64_t start, std::int64_t count, int channel, int repeat) {
    const std::int32_t fs = doc_.fs;
    // fs is doubled only for this call and restored from the saved value afterwards.
    doc_.fs = 2 * fs;
    const int result = Play(start, count, channel, repeat);
    doc_.fs = fs;
    return result;
}

bool CWedtStreams::RecordBufferHoldsABlock(int channel) {
    if (RecordBytes(doc_, channel) >= UNIT_RECORD_BLOCK) return true;
    doc_.Prompt().Error(kRecordMemoryText);
    return false;
}

int CWedtStreams::RecCommand() {
    // The buffer check comes before the questions, so a too-small buffer is refused without asking
    // anything.
    if (!RecordBufferHoldsABlock(StreamChannel(doc_))) return 0;
    if (doc_.modified && !doc_.Prompt().AskYesNo(kModifiedQuestion)) return 0;
    if (doc_.IsAsynchronous() && !doc_.Prompt().AskOkCancel(kAsyncRecordWarning)) return 0;
    return Record(StreamChannel(doc_));
}

void CWedtStreams::AbandonRecording(bool undoStored) {
    // The stream wrote into playBuffer, so the worker must end before the rebuild overwrites it.
    board_.StopAndJoin();
    doc_.recording = 0;
    doc_.monitoring = 0;
    int inGain = doc_.inGain, outGain = doc_.outGain;
    ui_.CloseRecordingDialog(inGain, outGain);
    // Drops the undo entry that Record saved before the stream started.
    if (undoStored) doc_.undo.PopEntry(1);
    doc_.MonitorRebuild();
}

int CWedtStreams::Record(int channel) {
    if (!RecordBufferHoldsABlock(channel)) return 0;
    ui_.LoadRecPlayFpga();
    bool undoStored = false;
    // Undo is saved only when there is data, and undoStored is set only if undo is enabled, so
    // AbandonRecording pops only an entry that was pushed.
    if (doc_.countL != 0) {
        if (!SaveRecordUndo(doc_, channel)) return 0;
        undoStored = doc_.undo.Enabled();
    }
    doc_.recording = 1;
    doc_.monitoring = 1;

    RecordingDialogSetup setup;
    setup.variant = doc_.dialogVariant;
    setup.fs = doc_.fs;
    setup.lineMic = doc_.lineMic;
    setup.inGain = doc_.inGain;
    setup.inGainTop = doc_.lineMic ? 36 : 10;
    setup.inGainBottom = doc_.lineMic ? -26 : -52;
    setup.outGain = doc_.outGain;
    ui_.OpenRecordingDialog(setup);
    // In the gain variant the unit gets the document's gains before the stream starts.
    if (setup.variant == 1) {
        board_.SetInputGain(doc_.inGain, doc_.lineMic);
        board_.SetOutputLevel(doc_.outGain);
    }

    // The stream writes into the play buffer.
    const std::int64_t bytes = RecordBytes(doc_, channel);
    // Example: 20000 bytes in stereo are 5000 frames.
    const std::int64_t frameCapacity = bytes / BytesPerFrame(channel);

    // Clearing the request before starting keeps an old Record or Cancel from ending this
    // monitoring.
    doc_.startRequest = 0;
    recordDone = 0;
    const int started = board_.StartRecord(doc_.fs, FormatFor(channel), doc_.playBuffer.data(),
                                           static_cast<int>(bytes), [this](CUnitBoard*) {
                                               recordDone = 1;
                                               return 0;
                                           });
    if (started != 0) {
        AbandonRecording(undoStored);
        return 0;
    }

    // Monitoring: levels only, until Record or Cancel.
    doc_.stopRequest = 0;
    TextPair shown;
    int maximum = 0;
    // Starting at -1 makes the first reading draw even when the level is 0.
    int previous = -1;
    auto showLevel = [&](int peak) {
        if (peak != previous) {
            previous = peak;
            maximum = std::max(maximum, peak);
            ui_.DrawRecordLevel(peak);
        }
        if (shown.Update(LevelText(peak), MaximumText(maximum))) ui_.SetRecordTexts(shown.current, shown.maximum);
    };
    // Only startRequest 1 begins the recording phase; 2, set by RequestStop while monitoring,
    // abandons everything.
    while (doc_.startRequest != 1) {
        ui_.Pump();
        int position = 0;
        showLevel(MeterPeak(board_, position));
        if (doc_.startRequest == 2) {
            AbandonRecording(undoStored);
            return 0;
        }
        if (recordDone != 0) {
            // The stream ended by itself while monitoring: the unit went away.
            AbandonRecording(undoStored);
            if (board_.streamError != STREAM_OK) doc_.Prompt().Error(kMonitorLostText);
            return 0;
        }
    }

    // Recording phase: the target channels are emptied and the unit stores.
    doc_.monitoring = 0;
    // Mono and synchronous stereo empty both counts; asynchronous stereo empties only the recorded
    // channel.
    if (channel == kStreamBoth || !doc_.IsStereo()) {
        doc_.countL = doc_.countR = 0;
    } else {
        doc_.Count(channel) = 0;
    }
    doc_.UpdateDurations();
    // The document no longer matches any file, so it becomes untitled and modified.
    doc_.pathName = UntitledPath();
    doc_.title = kUntitledName;
    doc_.untitled = true;
    doc_.voiceKind = 0;
    doc_.modified = true;
    ui_.RecordingPhaseStarted();
    ui_.BeginRecordingPhase(frameCapacity);
    board_.recordAdvance = 1;
    maximum = 0;
    const double maxTime = static_cast<double>(frameCapacity) / doc_.fs;
    // board_.position is read after the loop as the number of frames recorded, so it starts again
    // at 0.
    board_.position = 0;
    doc_.stopRequest = 0;
    std::string timeShown;
    bool stoppedByUser = false;
    while (doc_.recording == 1 && recordDone == 0) {
        ui_.Pump();
        int position = 0;
        showLevel(MeterPeak(board_, position));
        const std::string time = RecordTimeText(static_cast<double>(position) / doc_.fs, maxTime);
        if (time != timeShown) {
            timeShown = time;
            ui_.SetRecordTime(time, frameCapacity - std::min<std::int64_t>(position, frameCapacity));
        }
        if (doc_.stopRequest == 1) {
            // board_.stop asks the worker to end; clearing recording ends the loop on its next
            // test.
            board_.stop = 1;
            doc_.recording = 0;
            stoppedByUser = true;
        }
    }
    // Nothing is read from the play buffer before the worker has ended.
    board_.StopAndJoin();
    const bool failed = board_.streamError != STREAM_OK;

    // Store: a full buffer holds every frame; otherwise what the unit counted.
    std::int64_t n = std::clamp<std::int64_t>(board_.position.load(), 0, frameCapacity);
    if (!stoppedByUser && !failed) n = frameCapacity;
    const std::int16_t* recorded = doc_.playBuffer.data();
    if (channel == kStreamBoth) {
        for (std::int64_t i = 0; i < n; ++i) {
            doc_.bufferL[static_cast<std::size_t>(i)] = recorded[2 * i];
            doc_.bufferR[static_cast<std::size_t>(i)] = recorded[2 * i + 1];
        }
        doc_.countL = doc_.countR = static_cast<std::int32_t>(n);
    } else {
        // Mono stores into L and copies the count to countR, keeping both counts equal.
        const int target = doc_.IsStereo() ? channel : kChannelL;
        std::memcpy(doc_.Buffer(target).data(), recorded, static_cast<std::size_t>(n) * 2);
        doc_.Count(target) = static_cast<std::int32_t>(n);
        if (!doc_.IsStereo()) doc_.countR = static_cast<std::int32_t>(n);
    }
    doc_.UpdateDurations();

    doc_.recording = 0;
    doc_.monitoring = 0;
    int inGain = doc_.inGain, outGain = doc_.outGain;
    ui_.CloseRecordingDialog(inGain, outGain);
    // Only the gain variant's dialog hands back gains worth keeping.
    if (doc_.dialogVariant == 1) {
        doc_.inGain = inGain;
        doc_.outGain = outGain;
    }
    // Play never plays what was recorded before the monitor conversion.
    doc_.MonitorRebuild();
    // The message comes after storing, so the frames recorded before the failure are kept.
    if (failed) doc_.Prompt().Error(kRecordLostText);
    return 1;
}

}  // namespace hq::wedt
