// The wave editor's File commands (New, Open, Save, Save As, Exit), the
// framework's open and store of a named file (command line, recent files,
// dropped files, the close question), fitting a file's channels into the
// mono or stereo document, and Setup.  Dialogs and the view come in
// through the interfaces below, so the commands run without windows.
#pragma once

#include <cstdint>
#include <string>

#include "hq/wedt/WedtDoc.h"

namespace hq::wedt {

// Undo kinds and labels of the document commands.  The snapshot of New and
// Open holds, in order: `fs` (4 bytes), the channels the command may
// replace (mono L; synchronous stereo L then R; asynchronous stereo the
// active channel) and the document's path (its bytes, no terminator);
// parameters 2..4 are stMo, synchronous and the active channel.  Setup
// stores the 28-byte SetupRecord first, then the channels as New.
inline constexpr int kUndoNew = 0;
inline constexpr int kUndoOpen = 1;
inline constexpr int kUndoSetup = 18;
inline constexpr const char* kUndoNewLabel = "Undo [New]\tCtrl+Z";
inline constexpr const char* kUndoOpenLabel = "Undo [Open]\tCtrl+Z";
inline constexpr const char* kUndoSetupLabel = "Undo [Setup]\tCtrl+Z";

// The 28-byte settings record of the Setup snapshot: seven 32-bit words,
// word 0 fs, word 2 monitor mode, word 5 bit size, word 6 user memory.
struct SetupRecord {
    std::int32_t words[7] = {};
};

// Messages of the file commands.
inline constexpr const char* kMonoIntoBothText =
    "This File is 'Monaural'.\nSame data were readed to both channel .";
inline constexpr const char* kStereoIntoActiveText =
    "This File is 'Stereo'.\nActive channel data were readed to active channel.";
inline constexpr const char* kMonoIntoActiveText = "This File is 'Monaural'.\nData were readed to active channel.";
inline constexpr const char* kWarnActiveOnlyText = "Worning :\nOnly active channel's data will be saved.";
inline constexpr const char* kWarnActiveSelectionText =
    "Worning :\nOnly active channel's and selected area will be saved.";
inline constexpr const char* kWarnSelectionText = "Worning :\nSelected area will be saved.";

// Sampling rates a file may have to be opened.
inline constexpr int kMinFileRate = 1000;
inline constexpr int kMaxFileRate = 192000;

// A file dialog as the commands ask for it.  A save dialog gives a name
// without an extension that of the chosen filter.
struct FileDialogSpec {
    bool save = false;
    std::string title;
    std::string filter;  // "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||"
    std::string initialFolder;
    int filterIndex = 0;           // in: preselected; out: the one chosen
};

// The values the Setup dialogs show and return.
struct SetupValues {
    int fs = 8000;
    int monitorMode = 9;
    int bitSize = 16;
    int userMemory = 8192;
    int stMo = 0;
    int lineMic = 0;   // variant 1 only
    int inGain = 0;    // variant 1 only
};

// The dialogs and the program around the document.
class WedtShell {
public:
    virtual ~WedtShell() = default;
    virtual hq::UserPrompt& Prompt() = 0;
    // A file dialog; false on Cancel.
    virtual bool ChooseFile(FileDialogSpec& spec, std::string& path) = 0;
    // The Select Channel dialog: 0 L, 1 R; false on Cancel.
    virtual bool ChooseChannel(int& channel) = 0;
    // The Setup dialog of the document's dialog variant; false on Cancel.
    virtual bool RunSetupDialog(int dialogVariant, SetupValues& values) = 0;
    // The framework's question before a modified document is dropped
    // (Yes saves, No drops, Cancel keeps it): false when the user cancelled
    // or the save failed.
    virtual bool SaveModifiedQuestion() = 0;
    virtual void AddToRecentFiles(const std::string& path) = 0;
    // Closes the main window (its own closing rules follow).
    virtual void CloseMainWindow() = 0;
};

// What the commands need from the view.
class WedtViewLink {
public:
    virtual ~WedtViewLink() = default;
    // 0 no selection, 2 selecting, 3 selected.
    virtual int MouseState() const = 0;
    // The finished or running selection in samples of the shown channel.
    virtual void GetSelection(int& start, int& end) const = 0;
    // Selection, cursor and scroll position back to the start; the views
    // are updated.
    virtual void ResetPosition() = 0;
    // The view's selection and redo state of a new document.
    virtual void ResetForNewDocument() = 0;
    virtual void ClearRedo() = 0;
    virtual void Repaint() = 0;
};

// How a path is read: the Open command reads WAV by the extension "wav",
// anything else as a voice file; the framework's open (command line,
// recent files, dropped files) reads ".pcm" and ".wav" only and refuses
// any other name with the open-error message.
enum class OpenRoute { Command, Framework };

class WedtFileCommands {
public:
    WedtFileCommands(CHq7WedtDoc& doc, WedtShell& shell, WedtViewLink& view)
        : doc_(doc), shell_(shell), view_(view) {}

    // Enable rules.
    bool CanNew() const;
    bool CanOpen() const { return CanNew(); }
    bool CanSave() const;
    bool CanSaveAs() const;
    bool CanExit() const { return !doc_.IsBusy(); }
    bool CanSetup() const { return CanNew(); }

    void New();
    void Open();
    void Save();
    void SaveAs();
    void Exit();
    void Setup();

    // Reads `path` into the document (the framework's open, or the Open
    // command after its dialog).  False when nothing was read: refused
    // while busy, a bad file (with a message), Cancel in Select Channel,
    // an undo snapshot the store could not keep, or no memory for the read
    // (with a message); the document is then as it was.
    bool OpenPath(const std::string& path, OpenRoute route);

    // The framework's store (its save question and close): writes the
    // document to `path` as Save does; false when not written.
    bool StorePath(const std::string& path);

private:
    // The undo snapshot of New and Open, and the one of Setup.  False, after
    // telling the user, when the store could not keep it: the command then
    // changes nothing.
    bool StoreWholeUndo(int kind, const char* label);
    bool StoreChannelsUndo(int kind, const char* label, void* first, std::uint32_t firstSize, std::string* path);
    bool WriteVoiceFile(const std::string& path, int kind, int first, int count, bool stereo, int channel);
    bool WriteWaveFile(const std::string& path, bool sixteenBit, int first, int count, bool stereo,
                       int channel);
    // OpenPath once the document is known not to be busy.
    bool ReadIntoDocument(const std::string& path, OpenRoute route);
    void FinishOpen(const std::string& folder);

    CHq7WedtDoc& doc_;
    WedtShell& shell_;
    WedtViewLink& view_;
};

// True when `path` ends in `ext` (".pcm"), compared without case.
bool HasExtension(const std::string& path, const char* ext);

}  // namespace hq::wedt
