// The ROM file editor's document: one worksheet (WorksheetDocument) with its
// undo store, its settings, the command guard and the document commands of
// the File, Create, Options and View menus.  Plain C++: every question,
// dialog and file choice reaches the user through UserPrompt and
// RomfDialogs, and the windows follow through DocumentObserver.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hq/romf/RecentFiles.h"
#include "hq/romf/RomfSettings.h"
#include "hq/romf/RomfUi.h"
#include "hq/Undo.h"
#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetUndo.h"

class CUnitBoard;

namespace hq {

inline constexpr const char* kMsgInsufficientMemoryDoc = "Insufficient memory error.";
inline constexpr const char* kMsgCopyComplete = "Copy complete";
inline constexpr const char* kMsgCopyFailed = "These voice files could not be copied:";
inline constexpr const char* kUntitledPath = "Untitled.rmf";
// The largest play buffer: 1 GB of 16-bit samples (the Setup sheet's 1024
// megabytes).
inline constexpr std::int32_t kMaxPlayBufferSamples = 0x20000000;

// Texts of the file dialogs.
inline constexpr const char* kOpenFilter =
    "Hq7 ROM worksheet file (*.rmf)|*.rmf|Hq6 ROM worksheet file (*.mkr)|*.mkr||";
inline constexpr const char* kSaveFilter = "Hq7 ROM worksheet file (*.rmf)|*.rmf||";
inline constexpr const char* kOpenTitle = "Open ROM worksheet...";
inline constexpr const char* kSaveTitle = "Save ROM worksheet As...";
inline constexpr const char* kFolderTitle = "Select Destination Folder";

class CHq7RomfDoc {
public:
    struct Options {
        // Folder of the program's installation data (ProgramFolder).
        std::filesystem::path programFolder;
        // The record/playback configuration loaded at start; empty:
        // "RecPlay.bin" of the program folder.
        std::filesystem::path fpgaFile;
        // This process's own undo folder.
        std::filesystem::path undoFolder;
        // Folder of the control-ROM template "HqCont.ROM"; empty: where the
        // installation keeps it.
        std::filesystem::path controlRomFolder;
        // Play buffer: allocated at start (false in tests that do not need
        // eight megabytes).
        bool allocatePlayBuffer = true;
    };

    // Reads the settings, sets up the undo store, sizes the buffers and
    // starts an empty worksheet.  A buffer that cannot be had is reported
    // (61461) and the document goes on without it.
    CHq7RomfDoc(SettingsStore& settings, UserPrompt& prompt, RomfDialogs& dialogs, Options options);
    // Writes the settings (dropped when they cannot be written).
    ~CHq7RomfDoc();
    CHq7RomfDoc(const CHq7RomfDoc&) = delete;
    CHq7RomfDoc& operator=(const CHq7RomfDoc&) = delete;

    // ---- the worksheet and its state --------------------------------------
    WorksheetDocument& Doc() { return doc_; }
    const WorksheetDocument& Doc() const { return doc_; }
    CUndo& Undo() { return undo_; }
    RecentFiles& Recent() { return recent_; }
    UserPrompt& Prompt() { return prompt_; }
    RomfDialogs& Dialogs() { return dialogs_; }

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true);
    // The window title's name ("Untitled", or the file's title).
    const std::string& Title() const { return doc_.DocName; }
    // Whether Save must ask for a name: a new worksheet, or one read from an
    // older kind of file.
    bool NeedsSaveAs() const;

    // The view's marks: Busy while Create ROM File runs, Playing while the
    // view plays a voice.
    bool Busy = false;
    bool Playing = false;

    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);
    // Tell every observer (the commands of other files use these too).
    void NotifyReset();
    void NotifyChanged();
    void NotifyTitle();
    void NotifyDevice();

    // ---- lifecycle ----------------------------------------------------------
    void LoadSettings();
    void SaveSettings();
    // The undo folder, its limit and its prefix "H7f"; the label goes to the
    // observers.
    void SetUpUndo();
    // A new worksheet: header version 1 and empty title, blank lines, name
    // "Untitled.rmf", modified flag cleared, layout figures reset.
    void OnNewDocument();
    // Configures the unit's FPGA from the configuration file (Options):
    // 1 done; 0 after "Unable to open FPGA file error." or "FPGA initialize
    // error.".
    int LoadFpgaAtStart(CUnitBoard& board);
    // 0 while the view is busy (Create ROM File running), else 1.
    int CanRunCommand() const;
    // The snapshot every worksheet command stores first.
    int PushUndo(std::string_view label, WorksheetUndoKind kind);
    int PushUndo(WorksheetUndoKind kind);

    // ---- the framework's part ---------------------------------------------
    // The save-changes question of New, Open, Device, Exit and a close of
    // the window: true when the command may go on (saved, or not to be
    // saved), false on Cancel or a failed save.
    bool SaveModified();
    // Opens a worksheet named on the command line, dropped on the window or
    // chosen from the recent files: the question above, the Open snapshot
    // and the whole open.  1 opened, 0 not.
    int OpenDocumentFile(const std::string& path, bool askToSave = true);

    // ---- document commands ---------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    // 1 saved, 0 not (cancelled or failed).
    int OnFileSave();
    int OnFileSaveAs();
    void OnFileCopyVoice();
    void OnCreateRomFile();
    void OnCreateControlRom();
    void OnOptionsDevice();
    void OnOptionsSetup();
    void OnViewSort();
    void OnViewInformation();

    // Create > ROM File's menu state: some line used and nothing running.
    int CanCreateRomFile() const;
    // Reallocates the play buffer to PlayBufferSize samples: false after
    // "Insufficient memory error." (the old buffer stays), also for a size
    // above kMaxPlayBufferSamples.
    bool AllocatePlayBuffer();

    // Where a worksheet was written or read last (tests).
    const std::filesystem::path& ProgramFolder() const { return options_.programFolder; }

private:
    bool WriteTo(const std::string& path);

    SettingsStore& settings_;
    UserPrompt& prompt_;
    RomfDialogs& dialogs_;
    Options options_;
    WorksheetDocument doc_;
    CUndo undo_;
    RecentFiles recent_;
    bool modified_ = false;
    // The worksheet came from an older kind of file (".mkr", ".MKE", ".MKX").
    bool imported_ = false;
    std::vector<DocumentObserver*> observers_;
};

// The text of View > Information.
std::string InformationText(const WorksheetDocument& doc);

}  // namespace hq
