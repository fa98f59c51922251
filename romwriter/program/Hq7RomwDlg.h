// "ROM Writer Control": the ROM writer's one dialog.  It holds the ROM
// group and type, the HEX file, the status line and the progress bar, and
// runs the commands of CRomWriterEngine on its CRomWriterBoard: their work
// on the unit runs off the window thread through the window library's
// runner, which moves the status line and the bar.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "hq/ProfileFile.h"
#include "hq/RomWriterEngine.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/LongWork.h"

class wxButton;
class CProgressBar;
class wxStaticText;
class wxTextCtrl;
class wxCommandEvent;
class wxCloseEvent;

namespace hq::ui {
class LongWork;
}

// Control identifiers of the dialog.
enum RomwId {
    IDD_ABOUTBOX = 100,
    IDD_HQ7ROMW_DIALOG = 102,
    IDC_ERASE_CHECK = 1002,
    IDC_WRITE = 1003,
    IDC_VERIFY = 1004,
    IDC_READ_ROM = 1006,
    IDC_HEX_FILE = 1007,
    IDC_FILE = 1008,
    IDC_PROGRESS = 1009,
    IDC_STATUS = 1011,
    IDC_ABOUT = 1015,
    IDC_ROM_GROUP = 1016,
    IDC_ROM_NAME = 1017,
    IDC_SELECT_ROM = 1018,
    IDC_CHECK_SUM = 1019,
};

class CHq7RomwDlg : public wxDialog, private hq::RomWriterControls {
public:
    // `driver`: the unit back end (the process's when null).  `prompt`: where
    // messages go (message boxes when null; tests pass a recording one).
    explicit CHq7RomwDlg(wxWindow* parent = nullptr, std::shared_ptr<hq::UnitDriver> driver = nullptr,
                         hq::UserPrompt* prompt = nullptr);
    ~CHq7RomwDlg() override;

    hq::CRomWriterEngine& Engine() { return *engine_; }
    CRomWriterBoard& Board() { return board_; }
    const std::string& LastFolder() const { return lastFolder_; }
    const hq::ProfileRecord& Profile() const { return profile_; }

    void LoadSettings();
    void SaveSettings();
    // Reports a missing unit right after the dialog opens.
    void ApplyStoredRomType();

    // Closing goes through here: refused while a command runs.
    void EndModal(int retCode) override;

private:
    void OnSelectRom(wxCommandEvent& event);
    void OnSelectHexFile(wxCommandEvent& event);
    void OnEraseCheck(wxCommandEvent& event);
    void OnWrite(wxCommandEvent& event);
    void OnVerify(wxCommandEvent& event);
    void OnReadRom(wxCommandEvent& event);
    void OnCheckSum(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // Boxes to the engine before a command, and back after one.
    void ToEngine();
    void FromEngine();

    // hq::RomWriterControls
    void DisableControls() override;
    void EnableControls() override;
    void ShowReading(bool reading) override;
    void DisableStop() override;
    void RunLongWork(const std::function<void()>& work) override;
    void EnableAll(bool enable);
    // The status line and the bar as the work reports them.
    void ShowProgress(const hq::ui::SharedProgress::Shown& shown);

    CRomWriterBoard board_;
    std::unique_ptr<hq::UserPrompt> ownPrompt_;
    hq::UserPrompt* prompt_;
    std::unique_ptr<hq::ui::LongWork> work_;
    std::unique_ptr<hq::CRomWriterEngine> engine_;
    std::string lastFolder_;
    hq::ProfileRecord profile_;
    bool closed_ = false;
    // Where the keyboard was when a command disabled the controls.
    std::optional<hq::ui::FocusKeeper> focusBack_;

    wxTextCtrl* romGroup_ = nullptr;
    wxTextCtrl* romName_ = nullptr;
    wxTextCtrl* hexFile_ = nullptr;
    wxButton* readButton_ = nullptr;
    wxStaticText* status_ = nullptr;
    CProgressBar* gauge_ = nullptr;
};

// "About Hq7Romw".
class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);
};

// The program icon, drawn at start.
wxIcon ProgramIcon(int size);
