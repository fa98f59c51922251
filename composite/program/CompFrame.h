// The composite program's main window: the persistent main frame with the
// menus, accelerators, tool bar and six status panes, the grid view, and
// the document, unit, playback engine and editing commands behind them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/accel.h>
#include <wx/filehistory.h>

#include "CompEditDialogsWx.h"
#include "CompWxSettings.h"
#include "hq/ui/Profile.h"
#include "Hq7CompView.h"
#include "hq/comp/CompEditCommands.h"
#include "hq/comp/PlayEngine.h"
#include "hq/ui/MainFrame.h"
#include "hq/ui/UnitOutputLevel.h"
#include "hq/ui/WxPrompt.h"

class CLevelMeterDlg;
class CLevelMeterOutputDlg;

class CCompFrame : public CMainFrame, public hq::CompDocEvents, public hq::CompPlayHost {
public:
    // `fpgaFile`: the unit's configuration ("RecPlay.bin" of the program
    // folder); `driver`: the unit's back end (null: the process's own).
    CCompFrame(std::filesystem::path fpgaFile, std::shared_ptr<hq::UnitDriver> driver = nullptr);
    ~CCompFrame() override;

    // Configures the unit and picks the meter variant; closes the window
    // when either fails.  False then.
    bool InitialUpdate();
    // The unit has been configured since the program started.
    bool UnitReady() const { return unitReady_; }
    // Opens a worksheet as the framework does (command line, recent files,
    // dropped files): the save question first, then the unit again.
    bool OpenFromShell(const std::string& path);

    hq::CHq7CompDoc& Doc() { return *doc_; }
    CHq7CompView& View() { return *view_; }
    CSegmentPlayer& Player() { return player_; }
    hq::CCompPlayEngine& Engine() { return *engine_; }
    WxCompEditDialogs& EditDialogs() { return *editDialogs_; }
    // The program's whole accelerator table: the keys of the menu texts and
    // the grid's scroll keys Alt+arrows.
    static std::vector<wxAcceleratorEntry> Accelerators();
    // Runs a menu command as the menu would (enable rule included).
    void RunCommand(int id);
    bool IsEnabled(int id);
    // True while a playback runs (also while it is ending).
    bool Busy() const { return inPlayback_; }

    // hq::CompDocEvents
    void ViewReset() override;
    void Repaint() override;
    void TitleChanged(const std::string& title) override;
    void AddRecentFile(const std::string& path) override;
    void UndoLabelChanged(const std::string& label) override;

    // hq::CompPlayHost
    bool Pump() override;
    bool RunLongWork(const std::function<void()>& work) override;
    void DrawCell(int column, int row, bool highlight) override;
    void SetStatusPane(int pane, const std::string& text) override;
    void OpenMeter() override;
    void SetMeter(int level, const std::string& current, const std::string& maximum) override;
    void CloseMeter() override;

private:
    void BuildMenus();
    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    // Puts the recent files into the settings ("Recent File List").
    void SaveRecentFiles();
    void PlayMode(hq::PlayMode mode);
    void CallEditor();
    void Setup();
    void Map();
    void Refit();

    std::filesystem::path fpgaFile_;
    hq::ui::WxUserPrompt prompt_;
    hq::ui::ProfileSettings settings_;
    WxCompFileChooser chooser_;
    CSegmentPlayer player_;
    bool unitReady_ = false;
    hq::ui::UnitOutputLevel outputLevel_;
    std::unique_ptr<hq::CHq7CompDoc> doc_;
    std::unique_ptr<hq::CCompPlayEngine> engine_;
    std::unique_ptr<WxCompEditDialogs> editDialogs_;
    WxCompClipboard clipboard_;
    std::unique_ptr<hq::comp::CompEditCommands> edit_;
    std::unique_ptr<hq::comp::CompReplacementPickerImpl> picker_;
    CHq7CompView* view_ = nullptr;
    wxFileHistory history_{4};
    wxMenuItem* undoItem_ = nullptr;
    CLevelMeterDlg* meter_ = nullptr;
    CLevelMeterOutputDlg* meterOutput_ = nullptr;
    bool inPlayback_ = false;
    bool closePending_ = false;
};
