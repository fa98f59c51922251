// The wave editor's window and everything behind it: the document, the
// view model and window, the file commands, the editing operations, the
// menus, tool bar, accelerators and popup menu, the recent-file list,
// dropped files, the clipboard and the start-up work on the unit.
// Hq7WedtApp makes one; the window tests make their own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/filehistory.h>
#include <wx/menu.h>

#include "ClipSupport.h"
#include "DialogHooks.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/wedt/DataWork.h"
#include "WedtMenus.h"
#include "WedtViewWindow.h"
#include "hq/ui/Profile.h"
#include "hq/UnitBoard.h"
#include "hq/ui/MainFrame.h"
#include "hq/wedt/ViewCommands.h"
#include "hq/wedt/WaveViewModel.h"
#include "hq/wedt/WedtDoc.h"
#include "hq/wedt/WedtFileCommands.h"

namespace hq::wedt {

class CWedtProgram : public WedtShell, public WedtViewLink, public ViewHooks {
public:
    // `board`: the unit (the default back end when null); `prompt`: where
    // messages go (message boxes when null).
    explicit CWedtProgram(std::shared_ptr<CUnitBoard> board = nullptr, UserPrompt* prompt = nullptr);
    ~CWedtProgram() override;
    CWedtProgram(const CWedtProgram&) = delete;
    CWedtProgram& operator=(const CWedtProgram&) = delete;

    // Shows the window, opens the file named on the command line (false
    // when it cannot be read) and does the first update's work on the unit
    // (which closes the window when the unit cannot be configured).
    bool Start(const std::vector<std::string>& files);
    // The record/playback configuration to load (default: the one of the
    // unit's back end).
    void SetFpgaPath(std::filesystem::path path) { fpgaPath_ = std::move(path); }

    // Runs a menu command as the menus, keys and tool bar do (ignored when
    // its enable rule fails).
    void Command(int id);
    bool IsEnabled(int id);

    CMainFrame* Frame() { return frame_; }
    CHq7WedtView* View() { return view_; }
    CHq7WedtDoc& Doc() { return *doc_; }
    WaveViewModel& Model() { return *model_; }
    WedtFileCommands& Files() { return *files_; }
    CUnitBoard& Board() { return *board_; }
    // The texts of the status-bar panes 1..4 as last set.
    std::vector<std::string> StatusTexts() const;
    // Sets the enable state of every menu item and tool.
    void UpdateCommandStates();
    // The window was closed (or never opened).
    bool Closed() const { return frame_ == nullptr; }
    // The long part of an operation is running (the window takes no input).
    bool LongWorkRunning() const { return hq::ui::LongWork::Running(); }

    // WedtShell.
    UserPrompt& Prompt() override { return *prompt_; }
    bool ChooseFile(FileDialogSpec& spec, std::string& path) override;
    bool ChooseChannel(int& channel) override;
    bool RunSetupDialog(int dialogVariant, SetupValues& values) override;
    bool SaveModifiedQuestion() override;
    void AddToRecentFiles(const std::string& path) override;
    void CloseMainWindow() override;

    // WedtViewLink.
    int MouseState() const override { return model_->mouseState; }
    void GetSelection(int& start, int& end) const override { model_->GetSelection(start, end); }
    void ResetPosition() override;
    void ResetForNewDocument() override;
    void ClearRedo() override;
    void Repaint() override;

    // ViewHooks.
    bool SaveSynchronousUndo() override;

private:
    void BuildMenus();
    void ShowPopup(const wxPoint& position);
    void UpdateStatusPanes();
    void UpdateTitle();
    void OpenDropped(const std::string& path);
    // Configures the unit and picks the dialog variant (closes the program
    // when the unit cannot be configured).
    void FirstUpdate();
    void RunEditCommand(int id);
    // Rec., Play, Repeat, Play [Double Speed], Stop.
    void RunStreamCommand(int id);
    void OnClose(wxCloseEvent& event);

    std::shared_ptr<CUnitBoard> board_;
    std::unique_ptr<UserPrompt> ownPrompt_;
    UserPrompt* prompt_;
    ui::ProfileSettings store_;
    std::unique_ptr<CHq7WedtDoc> doc_;
    std::unique_ptr<WaveViewModel> model_;
    std::unique_ptr<WedtFileCommands> files_;
    struct Editing;
    std::unique_ptr<Editing> editing_;
    struct Streams;
    std::unique_ptr<Streams> streams_;
    CMainFrame* frame_ = nullptr;
    CHq7WedtView* view_ = nullptr;
    std::unique_ptr<hq::ui::LongWork> longWork_;
    // Runs the long part of an operation through longWork_ (the document's
    // long-work runner).
    bool RunLongWork(const std::string& what, const DataWork& work);
    wxMenuBar* menuBar_ = nullptr;
    wxFileHistory history_{4};
    std::filesystem::path fpgaPath_;
    CClipSupport clip_;
};

}  // namespace hq::wedt
