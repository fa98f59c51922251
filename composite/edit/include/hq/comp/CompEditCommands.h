// The editing commands of composite playback on the current page of the
// document: Undo, Cut, Copy, Paste, Delete, Select All, Clear All,
// Register, Register All, and the batch operations on the cells' voice
// files (Amplitude, Insert Silence, Rename & Copy).  Plain C++: the file
// and folder dialogs, the batch dialogs and the processing dialog come in
// through CompEditDialogs, the clipboard through CompClipboard and the
// messages through the document's prompt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hq/comp/BatchDialogs.h"
#include "hq/comp/CompClipboard.h"
#include "hq/comp/CompDoc.h"
#include "hq/comp/CompHost.h"

namespace hq::comp {

// Undo kinds and labels of the editing commands.
inline constexpr int kUndoKindCut = 2;
inline constexpr int kUndoKindPaste = 3;
inline constexpr int kUndoKindDelete = 4;
inline constexpr int kUndoKindSelectAll = 5;
inline constexpr int kUndoKindClearAll = 6;
inline constexpr int kUndoKindRegister = 7;
inline constexpr const char* kUndoCutLabel = "Undo [Cut]\tCtrl+Z";
inline constexpr const char* kUndoPasteLabel = "Undo [Paste]\tCtrl+Z";
inline constexpr const char* kUndoDeleteLabel = "Undo [Delete]\tCtrl+Z";
inline constexpr const char* kUndoSelectAllLabel = "Undo [Select All]\tCtrl+Z";
inline constexpr const char* kUndoClearAllLabel = "Undo [Clear All]\tCtrl+Z";
inline constexpr const char* kUndoRegisterLabel = "Undo [Register]\tCtrl+Z";
inline constexpr const char* kUndoRegisterAllLabel = "Undo [Register All]\tCtrl+Z";

inline constexpr const char* kColumnFull = "This X index is registered full.";  // 61457
inline constexpr const char* kRegisterTitleFormat = "Register to [ Page = %d : X = %d : Y = %d ]";
inline constexpr const char* kVoiceFilesFilter = "Hq7 Voice Files (*.wav;*.pcm)|*.wav;*.pcm||";
inline constexpr const char* kRegisterAllText = "Register All Files in Folder...";

// The rates a replacement voice file may have.
bool IsSupportedRate(int fs);

// The windows the editing commands open.
class CompEditDialogs : public BatchDialogs {
public:
    // The multiple-selection open dialog for voice files (filter
    // kVoiceFilesFilter, default extension "wav"), starting in `folder`;
    // the chosen paths in the dialog's order, nullopt when cancelled.
    virtual std::optional<std::vector<std::string>> ChooseVoiceFiles(const std::string& title,
                                                                     const std::string& folder) = 0;
    // The same dialog for one file.
    virtual std::optional<std::string> ChooseVoiceFile(const std::string& title, const std::string& folder) = 0;
    // The folder browser; nullopt when cancelled.
    // Opens in the folder chosen last, else in `startFolder`.
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) = 0;
};

class CompEditCommands {
public:
    CompEditCommands(CHq7CompDoc& doc, CompEditDialogs& dialogs, CompClipboard& clipboard)
        : doc_(doc), dialogs_(dialogs), clip_(clipboard) {}

    // Each command does nothing while a playback runs; the grid view's
    // enable rules say when the program offers it.
    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditDelete();
    void OnSelectAll();
    void OnClearAll();
    void OnRegister();
    void OnRegisterAll();
    void AmplitudeAll();
    void InsertSilenceAll();
    void RenameAndCopy();

    // The file check of Register: fills `cell` from a voice file (path,
    // name without folder and extension, fs, samples, stereo; bufferOffset
    // -1; not selected).  A file that cannot be read is refused with its
    // message (VoiceRefusalMessage: "File Open Error.", "File Read Error."
    // or "This file is NOT 'PCM'.", then the file and why), followed by the
    // chosen files that go unregistered with it.
    bool FillCellFromFile(const std::string& path, CompCell& cell,
                          const std::vector<std::string>& notRegistered = {});

private:
    void Finish(bool modified);

    CHq7CompDoc& doc_;
    CompEditDialogs& dialogs_;
    CompClipboard& clip_;
};

// The replacement-file picker of a load: asks for a voice file until the
// user picks a readable one of a supported rate or cancels.
class CompReplacementPickerImpl : public CompReplacementPicker {
public:
    CompReplacementPickerImpl(CHq7CompDoc& doc, CompEditDialogs& dialogs) : doc_(doc), dialogs_(dialogs) {}
    bool PickReplacementFile(CompCell& cell, const std::string& title) override;

private:
    CHq7CompDoc& doc_;
    CompEditDialogs& dialogs_;
};

}  // namespace hq::comp
