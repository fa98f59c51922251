// The wave editor's document: one voice of one (mono) or two (stereo)
// channels of signed 16-bit samples at one sampling rate, in buffers of a
// fixed capacity allocated once from the "UserMemory" setting, with the
// play buffer, the stream flags, the settings and the undo store.
//
// Plain C++: the program's document class wraps it and the view, the file
// commands, the editing operations, recording and playback all work on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hq/Prompt.h"
#include "hq/Undo.h"
#include "hq/wedt/DataWork.h"
#include "hq/wedt/WedtSettings.h"

namespace hq::wedt {

inline constexpr const char* kProgramName = "Hq7Wedt";
inline constexpr const char* kUntitledName = "Untitled.pcm";
inline constexpr const char* kMemoryErrorText = "Insufficiant Memory Error.";
// An edit, or New, Open or Setup, whose undo snapshot could not be stored.
inline constexpr const char* kMemorySpaceErrorText = "Insufficient Memory Space Error.";
inline constexpr const char* kModifiedQuestion = "Voice Data is modified, but is Not saved.\nContinue ?";
// An operation that changes nothing because the present voice could not be
// kept for Undo: "Insufficient Memory Space Error.", then the undo folder on
// a line of its own.
std::string UndoNotStoredMessage(const std::string& undoFolder);

// Largest number of samples per channel the buffers may hold: the play
// buffer (two channels of 16 bits) must stay addressable by the unit's
// 32-bit stream sizes.
inline constexpr std::int64_t kMaxChannelSamples = 0x10000000;

// Channels of the document and of the view's stereo editing.
inline constexpr int kChannelL = 0;
inline constexpr int kChannelR = 1;

// Stereo editing mode of the view, kept beside the data it decides about,
// so that the file commands and the editing operations read the same
// values the view shows.
struct StereoEditing {
    int synchronous = 1;    // 1: both channels are edited together
    int activeChannel = 0;  // 0 L, 1 R: the channel edited in asynchronous stereo
};

}  // namespace hq::wedt

class CHq7WedtDoc {
public:
    // Loads the settings from `store` (kept for SaveSettings), allocates the
    // buffers (a failure is reported through `prompt` with "Insufficiant
    // Memory Error." and leaves capacity 0) and prepares the undo folder.
    CHq7WedtDoc(hq::SettingsStore& store, hq::UserPrompt& prompt);
    // Saves the settings and "HqEnv.cfg" (dropped when they cannot be
    // written); the undo store removes its files.
    ~CHq7WedtDoc();
    CHq7WedtDoc(const CHq7WedtDoc&) = delete;
    CHq7WedtDoc& operator=(const CHq7WedtDoc&) = delete;

    // --- the voice ---
    std::int32_t capacity = 0;       // samples per channel bufferL and bufferR hold
    std::int32_t countL = 0;         // samples held in L (the only channel in mono)
    std::int32_t countR = 0;         // samples held in R
    std::vector<std::int16_t> bufferL;  // size() == capacity
    std::vector<std::int16_t> bufferR;  // size() == capacity
    // The data as it will be played (mono, interleaved stereo or one
    // channel), after the monitor conversion; also the target of a
    // recording.  size() == 2 x capacity.
    std::vector<std::int16_t> playBuffer;
    std::int32_t recordKBytes = 0;   // recording capacity in KiB, set at construction
    std::int32_t fs = 8000;          // sampling rate in Hz (also to record and play)
    std::int32_t monitorMode = 9;    // AdpcmMethod 0..9 of the chip-sound preview
    double durationL = 0.0;          // seconds: countL / fs
    double durationR = 0.0;          // seconds: countR / fs

    // --- streams (set by recording and playback) ---
    std::int32_t recording = 0;      // 1 while a recording (with its monitoring) runs
    std::int32_t playing = 0;        // 1 while a playback runs; Stop clears it
    std::int32_t monitoring = 0;     // 1 during the monitoring phase of a recording
    std::int32_t startRequest = 0;   // from the recording dialog: 0 none, 1 start, 2 cancel
    std::int32_t stopRequest = 0;    // 1: stop the running recording

    // --- files ---
    std::int32_t fileFormat = 1;     // 0 WAV, 1 own ".pcm", 2 MIRANU ".pcm" (Save As preselection)
    std::int32_t voiceKind = 0;      // VoiceFileKind of the last voice file read or written
    std::int32_t wave16Bit = 1;      // bit size Save uses for a WAV document
    std::string lastFolder;          // folder of the last file, with a trailing separator
    std::string pathName;            // the document's file ("" before the first New)
    std::string title;               // the name shown in the caption
    bool modified = false;
    // True while the document has no file of its own ("Untitled.pcm" after
    // New, a recording or an open that fitted channels): Save then asks
    // for a name.
    bool untitled = true;

    // --- undo ---
    // Removes this run's own folder (once the undo store below has removed
    // its undo folder in it) when the document goes.
    struct RunFolder {
        std::filesystem::path path;
        ~RunFolder();
    } runFolder;
    hq::CUndo undo;
    std::int32_t undoEnabled = 1;
    // Stores undo.pending as the newest snapshot and begins a new entry, so
    // that no pointer into the buffers stays behind; false (nothing stored)
    // when the store could not keep it, for a lack of memory or space.  The
    // caller tells the user.
    bool StorePendingUndo();
    // Every operation builds its undo entry with these.  Begin starts
    // undo.pending with its kind, its menu label and the editing mode it was
    // made in (parameters 2-4), and with the operation's two values when
    // given (parameters 0-1, else as the store begins them); Add appends a
    // block (up to the store's five); Store stores the entry and, when the
    // store cannot keep it, tells the user (UndoNotStoredMessage) and gives
    // false.
    void BeginUndoEntry(int kind, std::string label);
    void BeginUndoEntry(int kind, std::string label, std::int64_t p0, std::int64_t p1);
    void AddUndoBlock(const void* data, std::int64_t bytes);
    bool StoreUndoEntry();

    // --- settings (the Setup dialogs) ---
    std::int32_t stMo = 0;           // 0 mono, 1 stereo
    std::int32_t bitSize = 16;       // bit size of WAV files saved by Save As: 16 or 8
    std::int32_t userMemory = 8192;  // buffer size in kwords per channel
    std::int32_t dialogVariant = 1;  // 0: units below revision 201; 1: 201 and above
    std::int32_t lineMic = 0;        // input source: 0 line, 1 microphone
    std::int32_t inGain = 0;         // input gain in dB, even
    std::int32_t outGain = 0;        // output gain in dB, even, -62..0 ("HqEnv.cfg")

    // Stereo editing mode of the view (see StereoEditing).
    hq::wedt::StereoEditing editing;

    // Rebuilds playBuffer from the data and monitorMode; the program
    // installs the chip-sound preview here.  Without one nothing happens.
    std::function<void(CHq7WedtDoc&)> monitorRebuild;
    void MonitorRebuild() {
        if (monitorRebuild) monitorRebuild(*this);
    }

    // Runs the long part of an operation on the data (see DataWork.h); the
    // program installs one that keeps its window alive meanwhile.  Without
    // one the work runs at once.  False: refused, nothing ran.
    hq::wedt::DataWorkRunner longWorkRunner;
    [[nodiscard]] bool RunLongWork(const std::string& what, const hq::wedt::DataWork& work) {
        return longWorkRunner ? longWorkRunner(what, work) : hq::wedt::RunAtOnce(what, work);
    }

    // --- helpers ---
    bool IsStereo() const { return stMo == 1; }
    bool IsAsynchronous() const { return IsStereo() && editing.synchronous == 0; }
    bool IsBusy() const { return recording != 0 || playing != 0; }
    // The channel the view shows and the asynchronous commands work on: R
    // in asynchronous stereo with R active, else L.
    int ShownChannel() const {
        return IsAsynchronous() && editing.activeChannel == hq::wedt::kChannelR ? hq::wedt::kChannelR
                                                                                : hq::wedt::kChannelL;
    }
    std::int32_t& Count(int channel) { return channel == hq::wedt::kChannelR ? countR : countL; }
    std::int32_t Count(int channel) const { return channel == hq::wedt::kChannelR ? countR : countL; }
    std::vector<std::int16_t>& Buffer(int channel) { return channel == hq::wedt::kChannelR ? bufferR : bufferL; }
    const std::vector<std::int16_t>& Buffer(int channel) const {
        return channel == hq::wedt::kChannelR ? bufferR : bufferL;
    }
    // Recomputes durationL and durationR from the counts and fs.
    void UpdateDurations();

    // Grows bufferL, bufferR (to `samples`) and playBuffer (to twice that);
    // capacity becomes `samples` only when all three grew (a buffer that did
    // grow is kept).  False when `samples` is beyond kMaxChannelSamples or
    // memory ran out; never shrinks.
    bool GrowBuffers(std::int64_t samples);

    // Empties the document (counts and durations 0, voiceKind 0), names it
    // "Untitled.pcm" in the current folder and resets the view's stereo
    // editing (synchronous, L active).  The framework's own reset and the
    // view's selection and redo state are the caller's.
    bool OnNewDocument();

    // Settings: read once at construction; written by the program as its
    // window closes, and again at destruction.
    void LoadSettings();
    void SaveSettings();
    // Chooses this run's undo folder ("Last Num" + 1, 000..999 in turn) and
    // hands it to the undo store.
    void PrepareUndoFolder();

    // The 17 rates the unit plays.
    bool IsPlayableRate() const;
    // The rates the unit also plays at twice the speed.
    bool IsDoubleSpeedRate() const;

    hq::UserPrompt& Prompt() { return prompt_; }
    hq::SettingsStore& Store() { return store_; }

private:
    hq::SettingsStore& store_;
    hq::UserPrompt& prompt_;
    int undoBlocks_ = 0;  // blocks of the entry being built
};

namespace hq::wedt {

// Revision byte of an identification answer (bits 8..15) to the dialog
// variant: below 201 variant 0, else 1; -1 when the unit gave no answer
// (-1).
int DialogVariantFor(int identifyResult);

bool IsPlayableRate(int fs);
bool IsDoubleSpeedRate(int fs);

// "Untitled.pcm" in the current folder: the path New gives the document.
std::string UntitledPath();

}  // namespace hq::wedt
