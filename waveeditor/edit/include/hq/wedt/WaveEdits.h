// The wave editor's Edit menu on the document's channel buffers: Cut, Copy,
// Paste, Delete, Amplitude, Fade In, Fade Out, Silence, Mixing, Insert
// Silence, Insert Wave, Insert File, Change Pitch and Change Fs, with their
// undo entries, Undo, and Redo of the last repeatable operation on its
// remembered range with its remembered parameters.
//
// Plain C++: the clipboard and the dialogs come in through the interfaces
// below, messages through the document's prompt.  The view calls one
// worker per command and then does what the result asks (clear the
// selection, check its origin, recompute its layout, repaint); the play
// buffer is rebuilt here after every change (CHq7WedtDoc::MonitorRebuild).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hq/wedt/EditDialogChecks.h"
#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

inline constexpr const char* kSetClipboardErrorText = "Unable to Set Clipboard Error.";
inline constexpr const char* kGetClipboardErrorText = "Unable to Get Clipboard Error.";
inline constexpr const char* kFailToUndoText = "Fail to undo error.";
inline constexpr const char* kEditFileOpenErrorText = "File Open Error.";
inline constexpr const char* kEditFileReadErrorText = "File Read Error.";

// Working buffers of Paste and Mixing: 10,485,760 bytes a channel.  A
// longer clip is refused, never cut to what they hold.
inline constexpr std::int64_t kClipWorkSamples = 5242880;

// Undo kinds of the wave editor.
enum UndoKind : int {
    kKindNew = 0,
    kKindOpen = 1,
    kKindCut = 2,
    kKindPaste = 4,
    kKindDelete = 5,
    kKindAmplitude = 6,
    kKindFadeIn = 7,
    kKindFadeOut = 8,
    kKindSilence = 9,
    kKindMixing = 10,
    kKindInsertSilence = 11,
    kKindInsertWave = 12,
    kKindInsertFile = 13,
    kKindChangePitch = 14,
    kKindChangeFs = 15,
    kKindAsynchronous = 16,
    kKindRec = 17,
    kKindSetup = 18,
};

// The name of an undo kind's operation ("Cut", "Change Fs"); empty for an unknown kind.
const char* OperationName(int kind);
// The Undo item text of a kind ("Undo [Cut]\tCtrl+Z"); empty for an unknown kind.
std::string UndoLabel(int kind);

// Operation ids of Redo.
enum RedoId : int {
    kRedoNone = 0,
    kRedoCut = 2,
    kRedoPaste = 4,
    kRedoDelete = 5,
    kRedoAmplitude = 6,
    kRedoFadeIn = 7,
    kRedoFadeOut = 8,
    kRedoInsertSilence = 11,
    kRedoInsertWave = 12,
    kRedoInsertFile = 13,
    kRedoPlay = 19,
    kRedoRepeat = 20,
    kRedoPlayDoubleSpeed = 21,
};

// First and last sample, both inclusive.
struct SampleRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// The view's redo state.
struct RedoMemory {
    bool available = false;
    int id = kRedoNone;
    SampleRange range;
    AmplitudeParams amplitude;
    std::int64_t silenceCount = 0;
    WaveParams wave;
    std::string path;

    void Remember(int operation, SampleRange r) {
        available = true;
        id = operation;
        range = r;
    }
    void Clear() { available = false; }
};

// The name Redo shows for an id ("Cut", "Play [Double Speed]"); empty when unknown.
const char* RedoName(int id);
// "Redo [Cut]\tCtrl+Y" while redo is available, else "Redo\tCtrl+Y".
std::string RedoMenuText(const RedoMemory& redo);

// A voice on the clipboard.
struct ClipVoice {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;  // empty for a mono clip
    std::int64_t count = 0;           // samples per channel
    bool stereo = false;
    int fs = 0;
};

// The wave clipboard as the editing operations use it.
class WaveClipboard {
public:
    virtual ~WaveClipboard() = default;
    // Puts count samples (right null for one channel) at the rate fs; false
    // when the clipboard refuses.
    virtual bool Put(const std::int16_t* left, const std::int16_t* right, std::int64_t count, int fs) = 0;
    // Reads the clipboard's voice, at most maxSamples per channel; false
    // when there is no readable wave data.
    virtual bool Get(ClipVoice& voice, std::int64_t maxSamples) = 0;
};

// What the dialogs of the operations give back; false: Cancel.
class EditDialogs {
public:
    virtual ~EditDialogs() = default;
    // Opened over the target channels' range (right null when one channel).
    virtual bool Amplitude(const std::int16_t* left, const std::int16_t* right, std::int64_t first,
                           std::int64_t last, AmplitudeParams& out) = 0;
    // The length text and its unit (0 seconds, 1 samples).
    virtual bool InsertSilence(std::string& text, int& unit) = 0;
    virtual bool WaveProperties(int fs, WaveParams& out) = 0;
    virtual bool Pitch(int& ratio) = 0;
    virtual bool SamplingFs(int currentFs, int& newFs) = 0;
    // "Select Insert Voice File" in the document's last folder.
    virtual bool InsertFile(const std::string& folder, std::string& path) = 0;
};

// What the view does after a worker.
struct EditResult {
    bool changed = false;         // the data changed (the play buffer has been rebuilt)
    bool clearSelection = false;  // mouse state 0, no anchor
    bool originCheck = false;     // a channel got shorter: check the view's origin
    bool layout = false;          // the rate or lengths changed: CalcLayout and scroll sizes
    bool resetOrigins = false;    // Undo of Setup: both origins back to 0
    int play = kRedoNone;         // Redo of a play command: the view runs it
};

// Target channels of the editing mode: L in mono, L and R in synchronous
// stereo, the active channel in asynchronous stereo.
std::vector<int> TargetChannels(const CHq7WedtDoc& doc);
// The count that bounds an operation's range (countR only in asynchronous
// stereo with R active).
std::int64_t TargetCount(const CHq7WedtDoc& doc);

class CWaveEdits {
public:
    CWaveEdits(CHq7WedtDoc& doc, WaveClipboard& clipboard, EditDialogs& dialogs);

    RedoMemory redo;

    // Workers; `range` is the view's selection (GetSelection), `isRedo` 1
    // takes the remembered range and parameters instead.
    EditResult DoCut(SampleRange range, int isRedo = 0);
    EditResult DoCopy(SampleRange range);
    EditResult DoPaste(SampleRange range, int isRedo = 0);
    EditResult DoDelete(SampleRange range, int isRedo = 0);
    EditResult DoAmplitude(SampleRange range, int isRedo = 0);
    EditResult DoFadeIn(SampleRange range, int isRedo = 0);
    EditResult DoFadeOut(SampleRange range, int isRedo = 0);
    EditResult DoSilence(SampleRange range);
    EditResult DoMixing(SampleRange range);
    EditResult DoInsertSilence(SampleRange range, int isRedo = 0);
    EditResult DoInsertWave(SampleRange range, int isRedo = 0);
    EditResult DoInsertFile(SampleRange range, int isRedo = 0);
    EditResult DoChangePitch(SampleRange range);
    EditResult DoChangeFs();

    // Undo of the newest entry, and Redo of the remembered operation.
    EditResult UndoLast();
    EditResult RedoLast();
    // Whether Redo can run on the current data: a remembered range
    // operation needs samples in its target.
    bool CanRedo() const;

    // The Synchronous toggle's undo entry: both channels whole, whatever
    // the direction, so Undo gives both back with their own counts.  False
    // (with UndoNotStoredMessage) when the store cannot keep it.
    bool SaveSynchronousUndo();

private:
    EditResult InPlace(int kind, SampleRange range, int isRedo);
    EditResult Remove(int kind, SampleRange range);
    EditResult Insert(int kind, std::int64_t position, const ClipVoice& voice, const char* growError);
    // Room in the buffers for `samples` a channel, for a voice read in from
    // the file at `path` (empty: the clipboard); false after telling the
    // user, with the file, why there is none.  The voice is then refused
    // whole, never cut to what the buffers hold.
    bool RoomForRead(std::int64_t samples, const std::string& path);
    // Reads a file to insert; its messages go to `prompt`.
    bool ReadInsertFile(const std::string& path, ClipVoice& voice, UserPrompt& prompt);
    bool ReadClip(ClipVoice& voice);
    // The range an operation works on: the remembered one on Redo, else the
    // selection, clamped to the current target count; false when the target
    // holds no samples.
    bool OperandRange(SampleRange& range, int isRedo) const;
    std::int64_t InsertPosition(SampleRange range) const;

    void Changed(EditResult& result);
    // Stores the undo entry of an operation that keeps the whole target
    // channels (behind `fs` withRate) and clears Redo; false when the store
    // could not keep it (the user has been told).
    bool SaveWholeTargetsUndo(int kind, std::int64_t first, std::int64_t second, bool withRate);
    void MarkEmptyUntitled();

    CHq7WedtDoc& doc_;
    WaveClipboard& clipboard_;
    EditDialogs& dialogs_;
};

// The recording's undo entry (kind 17): fs and the channels a recording
// into `channel` (0 L, 1 R, 2 both) replaces.  False (after "Insufficient
// Memory Space Error.") when the store could not keep it.
bool SaveRecordUndo(CHq7WedtDoc& doc, int channel);

}  // namespace hq::wedt
