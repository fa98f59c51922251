/*
 * Builds and runs the ROM writer's main dialog, which lays out its controls, loads the stored
 * settings and passes each button's command to the CRomWriterEngine. Before a command, ToEngine
 * copies the three text boxes into the engine's fields, so the engine always works on what the
 * boxes show. The engine calls back through the RomWriterControls overrides to lock the buttons,
 * turn Read into Stop and run its work through LongWork. LongWork's progress reports reach
 * ShowProgress, which moves the status line and the bar. Every way of closing ends in EndModal,
 * which refuses while the engine is busy and saves the settings once.
 */
#include "Hq7RomwDlg.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "SelectRomDlg.h"
#include "hq/Paths.h"
#include "hq/RomWriterSettings.h"
#include "hq/ui/DialogKeys.h"
#include "hq/ui/DisplayText.h"
#include "hq/ui/LongWorkWindow.h"
#include "hq/ui/ProgressBar.h"
#include "hq/ui/Profile.h"
#include "hq/ui/Screens.h"
#include "hq/ui/WxChooser.h"
#include "hq/ui/WxPrompt.h"

namespace {

// The boxes hold wxString while the engine and the profile hold UTF-8 std::string; these two
// convert at every crossing.
wxString Wx(const std::string& s) { return wxString::FromUTF8(s); }
std::string Utf8(const wxString& s) { return s.utf8_string(); }

// Every control the commands disable while they run.
constexpr int kCommandControls[] = {IDC_SELECT_ROM, IDC_HEX_FILE, IDC_FILE,     IDC_ERASE_CHECK, IDC_WRITE,
                                    IDC_VERIFY,     IDC_READ_ROM, IDC_CHECK_SUM, wxID_CANCEL,     IDC_ABOUT};

}  // namespace

CHq7RomwDlg::CHq7RomwDlg(wxWindow* parent, std::shared_ptr<hq::UnitDriver> driver, hq::UserPrompt* prompt)
    : wxDialog(parent, IDD_HQ7ROMW_DIALOG, "ROM Writer Control"),
      board_(driver ? driver : hq::DefaultUnitDriver()) {
    // A prompt passed in is not owned and must outlive the dialog; otherwise the dialog owns a
    // WxUserPrompt in ownPrompt_. Either way prompt_ is set before the engine takes it below.
    if (prompt) {
        prompt_ = prompt;
    } else {
        ownPrompt_ = std::make_unique<hq::ui::WxUserPrompt>(this);
        prompt_ = ownPrompt_.get();
    }
    // Both sizes are drawn by ProgramIcon at run time.
    wxIconBundle icons;
    icons.AddIcon(ProgramIcon(16));
    icons.AddIcon(ProgramIcon(32));
    SetIcons(icons);

    // Controls at the places of the 240 x 154 dialog-unit layout.
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    new wxStaticText(this, wxID_ANY, "ROM Size:", at(8, 12), size(40, 10));
    romGroup_ = new wxTextCtrl(this, IDC_ROM_GROUP, wxEmptyString, at(50, 10), size(104, 13), wxTE_READONLY);
    new wxButton(this, IDC_SELECT_ROM, "Select ROM...", at(162, 9), size(70, 15));
    new wxStaticText(this, wxID_ANY, "ROM Type:", at(8, 30), size(40, 10));
    romName_ = new wxTextCtrl(this, IDC_ROM_NAME, wxEmptyString, at(50, 28), size(104, 13), wxTE_READONLY);
    new wxStaticText(this, wxID_ANY, "HEX File:", at(8, 48), size(40, 10));
    hexFile_ = new wxTextCtrl(this, IDC_HEX_FILE, wxEmptyString, at(50, 46), size(140, 13));
    new wxButton(this, IDC_FILE, "File...", at(194, 45), size(38, 15));
    new wxButton(this, IDC_ERASE_CHECK, "Erase Check", at(8, 66), size(70, 15));
    new wxButton(this, IDC_WRITE, "Write", at(85, 66), size(70, 15));
    new wxButton(this, IDC_VERIFY, "Verify", at(162, 66), size(70, 15));
    readButton_ = new wxButton(this, IDC_READ_ROM, hq::romw::kReadButton, at(140, 84), size(92, 15));
    new wxButton(this, IDC_CHECK_SUM, "Get Check Sum", at(140, 101), size(92, 15));
    new wxButton(this, IDC_ABOUT, "About Hq7Romw...", at(8, 119), size(92, 15));
    new wxButton(this, wxID_CANCEL, "Quit", at(140, 119), size(92, 15));
    SetClientSize(size(240, 137));

    // Status line and progress bar, placed from the client rectangle.
    const wxSize client = GetClientSize();
    // Status line and bar share columns 24 to 130 of the 240-unit width, scaled from the real
    // client size: for a client 480 x 274 pixels, x0 = 48 and x1 = 260, so both are 212 pixels
    // wide.
    const int x0 = client.x * 24 / 240;
    const int x1 = client.x * 130 / 240;
    // With client.y = 274 the status line spans 170 to 198; wxST_NO_AUTORESIZE keeps its size when
    // ShowProgress changes the label.
    status_ = new wxStaticText(this, IDC_STATUS, wxEmptyString, wxPoint(x0, client.y * 85 / 137),
                               wxSize(x1 - x0, client.y * 99 / 137 - client.y * 85 / 137),
                               wxST_NO_AUTORESIZE);
    gauge_ = new CProgressBar(this, IDC_PROGRESS, wxPoint(x0, client.y * 102 / 137),
                              wxSize(x1 - x0, client.y * 114 / 137 - client.y * 102 / 137));
    // work_ must exist before engine_, which takes work_->Progress(); each progress report the
    // work shows comes back to ShowProgress.
    work_ = hq::ui::LongWork::ShownInOwner(this, [this](const hq::ui::SharedProgress::Shown& shown) {
        ShowProgress(shown);
    });

    // The cast hands the engine this dialog through its private RomWriterControls base, the
    // interface through which the engine locks and unlocks the controls.
    engine_ = std::make_unique<hq::CRomWriterEngine>(board_, *prompt_, work_->Progress(),
                                                     static_cast<hq::RomWriterControls&>(*this));
    engine_->SetDataFolder(hq::RomWriterDataFolder(board_.Driver()));
    engine_->SetListFolders(hq::RomWriterListFolders(board_.Driver()));
    hq::CProfileFile::Read(hq::UserFolder(), profile_);

    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnSelectRom, this, IDC_SELECT_ROM);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnSelectHexFile, this, IDC_FILE);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnEraseCheck, this, IDC_ERASE_CHECK);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnWrite, this, IDC_WRITE);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnVerify, this, IDC_VERIFY);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnReadRom, this, IDC_READ_ROM);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnCheckSum, this, IDC_CHECK_SUM);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnAbout, this, IDC_ABOUT);
    Bind(wxEVT_BUTTON, &CHq7RomwDlg::OnQuit, this, wxID_CANCEL);
    // The close box goes through OnClose, so it too is refused while a command runs.
    Bind(wxEVT_CLOSE_WINDOW, &CHq7RomwDlg::OnClose, this);
    // Escape is Quit (refused while a command runs); the window has no
    // default button, so Enter presses only a focused button.
    hq::ui::DialogKeys(this, wxID_NONE, wxID_CANCEL);

    // LoadSettings then fills the boxes from the profile, or from the defaults.
    romName_->Clear();
    hexFile_->Clear();
    LoadSettings();
}

// The board is closed when the dialog is destroyed, not when it is merely hidden.
CHq7RomwDlg::~CHq7RomwDlg() { board_.Close(); }

void CHq7RomwDlg::LoadSettings() {
    using namespace hq::romw;
    // ChangeValue sets the text without sending a text event.
    romGroup_->ChangeValue(Wx(hq::ui::GetProfileString(kSection, kKeyRomType, kDefaultRomType)));
    romName_->ChangeValue(Wx(hq::ui::GetProfileString(kSection, kKeyRomName, kDefaultRomName)));
    hexFile_->ChangeValue(Wx(hq::ui::GetProfileString(kSection, kKeyHexFile, "")));
    lastFolder_ = hq::ui::GetProfileString(kSection, kKeyLastFolder, "");
    std::string pos = hq::ui::GetProfileString(kPositionSection, kKeyPos, "");
    // An empty stored position puts the window at kDefaultPos on both axes.
    auto [x, y] = pos.empty() ? std::make_pair(kDefaultPos, kDefaultPos) : hq::ParseWindowPos(pos);
    // A position off every screen (a screen since removed) falls back to the default.
    Move(hq::ui::ReachablePosition({x, y}, GetSize(), {kDefaultPos, kDefaultPos}));
}

void CHq7RomwDlg::SaveSettings() {
    using namespace hq::romw;
    hq::ui::WriteProfileString(kSection, kKeyRomType, Utf8(romGroup_->GetValue()));
    hq::ui::WriteProfileString(kSection, kKeyRomName, Utf8(romName_->GetValue()));
    hq::ui::WriteProfileString(kSection, kKeyHexFile, Utf8(hexFile_->GetValue()));
    hq::ui::WriteProfileString(kSection, kKeyLastFolder, lastFolder_);
    // A minimised window's position is not stored, so the last stored one stays.
    if (!IsIconized()) {
        wxPoint p = GetPosition();
        hq::ui::WriteProfileString(kPositionSection, kKeyPos, hq::FormatWindowPos(p.x, p.y));
    }
    hq::ui::FlushProfile();
}

// Run from the event loop after the dialog is up, so any message about the unit appears over the
// shown window.
void CHq7RomwDlg::ApplyStoredRomType() {
    ToEngine();
    engine_->ApplyRomType();
}

void CHq7RomwDlg::ToEngine() {
    engine_->romGroup = Utf8(romGroup_->GetValue());
    engine_->romName = Utf8(romName_->GetValue());
    engine_->hexFile = Utf8(hexFile_->GetValue());
}

// Only group and type come back; the HEX File box keeps what the user typed.
void CHq7RomwDlg::FromEngine() {
    romGroup_->ChangeValue(Wx(engine_->romGroup));
    romName_->ChangeValue(Wx(engine_->romName));
}

// closed_ makes the settings be saved once, even when the close box and Quit both arrive. A dialog
// shown without ShowModal is hidden and given the return code instead.
void CHq7RomwDlg::EndModal(int retCode) {
    if (engine_->Busy() || closed_) return;
    closed_ = true;
    SaveSettings();
    if (IsModal()) {
        wxDialog::EndModal(retCode);
    } else {
        Hide();
        SetReturnCode(retCode);
    }
}

void CHq7RomwDlg::OnQuit(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void CHq7RomwDlg::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed still goes to EndModal, which returns at once while the engine
    // is busy.
    if (engine_->Busy() && event.CanVeto()) {
        event.Veto();
        return;
    }
    EndModal(wxID_CANCEL);
}

void CHq7RomwDlg::OnSelectRom(wxCommandEvent&) {
    // Without a ROM-type list, the button does nothing.
    if (!engine_->RomListFound()) return;
    CSelectRomDlg dialog(this, engine_->ListFile(), Utf8(romGroup_->GetValue()), Utf8(romName_->GetValue()));
    if (dialog.ShowModal() != wxID_OK) return;
    engine_->romGroup = dialog.GroupText();
    engine_->romName = dialog.TypeText();
    // FromEngine shows the chosen group and type; ToEngine then copies all three boxes, HEX file
    // included, before the type is applied.
    FromEngine();
    ToEngine();
    engine_->ApplyRomType();
}

void CHq7RomwDlg::OnSelectHexFile(wxCommandEvent&) {
    constexpr const char* kHexFilter = "HEX Files (*.hex)|*.hex||";
    wxFileDialog dialog(this, "Select HEX File", Wx(lastFolder_), wxEmptyString,
                        hq::ui::WxChooserWildcard(kHexFilter), wxFD_OPEN);
    // lastFolder_ is updated only when the user picks a file, so the next chooser opens in that
    // folder.
    if (hq::ui::ShowFileChooser(dialog) != wxID_OK) return;
    // A typed name gets the default extension as in a save chooser.
    const std::string path = hq::ui::SaveChooserPath(dialog, kHexFilter);
    hexFile_->ChangeValue(Wx(path));
    lastFolder_ = hq::FolderOf(path);
}

void CHq7RomwDlg::OnEraseCheck(wxCommandEvent&) {
    ToEngine();
    engine_->OnEraseCheck();
}

void CHq7RomwDlg::OnWrite(wxCommandEvent&) {
    ToEngine();
    engine_->OnWrite();
}

void CHq7RomwDlg::OnVerify(wxCommandEvent&) {
    ToEngine();
    engine_->OnVerify();
}

void CHq7RomwDlg::OnReadRom(wxCommandEvent&) {
    // While a read runs, this button is its Stop; the boxes are not copied then, so the running
    // read keeps its values.
    if (!engine_->Reading()) ToEngine();
    engine_->OnReadRom();
}

void CHq7RomwDlg::OnCheckSum(wxCommandEvent&) {
    ToEngine();
    engine_->OnCheckSum();
}

void CHq7RomwDlg::OnAbout(wxCommandEvent&) {
    CAboutDlg about(this);
    about.ShowModal();
}

void CHq7RomwDlg::EnableAll(bool enable) {
    // FindWindow can return null, and a missing id is skipped; the read-only ROM boxes are not in
    // the list and stay as they are.
    for (int id : kCommandControls) {
        if (wxWindow* w = FindWindow(id)) w->Enable(enable);
    }
}

void CHq7RomwDlg::DisableControls() {
    // Disabled, the control that has the keyboard loses it: it comes back
    // when the command ends, so that Escape and the keys work at once.
    focusBack_.emplace(this);
    EnableAll(false);
}

void CHq7RomwDlg::EnableControls() {
    // Focus is restored only after the controls are enabled again, since a disabled control cannot
    // take the keyboard.
    EnableAll(true);
    if (focusBack_) {
        focusBack_->Restore();
        focusBack_.reset();
    }
}

void CHq7RomwDlg::ShowReading(bool reading) {
    readButton_->SetLabel(reading ? hq::romw::kStopButton : hq::romw::kReadButton);
    // DisableControls has already disabled this button; it is enabled again here so that Stop can
    // be pressed.
    if (reading) readButton_->Enable(true);
    // While the read runs, its Stop is the one control that takes input.
    work_->SetStopControl(reading ? readButton_ : nullptr);
}

void CHq7RomwDlg::DisableStop() { readButton_->Enable(false); }

void CHq7RomwDlg::RunLongWork(const std::function<void()>& work) { work_->Run(work); }

void CHq7RomwDlg::ShowProgress(const hq::ui::SharedProgress::Shown& shown) {
    const wxString text = hq::ui::DisplayText(shown.first);
    if (status_->GetLabel() != text) {
        status_->SetLabel(text);
        status_->Update();
    }
    // CProgressBar stores a range of at least 1, so a reported range of 0 is compared as 1 and
    // SetRange is not called again on each report.
    if (gauge_->GetRange() != std::max(shown.range, 1LL)) gauge_->SetRange(shown.range);
    gauge_->SetValue(shown.pos);
}

CAboutDlg::CAboutDlg(wxWindow* parent) : wxDialog(parent, IDD_ABOUTBOX, "About Hq7Romw") {
    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(new wxStaticText(this, wxID_ANY, "Hq7Romw Version 1.1.0"), 0, wxBOTTOM, 6);
    text->Add(new wxStaticText(this, wxID_ANY, "Copyright (C) QUVO"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(ProgramIcon(32))), 0, wxRIGHT, 12);
    row->Add(text, 1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(row, 1, wxALL, 12);
    top->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    hq::ui::DialogKeys(this);
}

// At size 32: m = 8, pins 4 x 2 at y = 8, 12, 16, 20 with x = 4 and x = 24, a body 16 x 24 at (8,
// 4), and a notch of radius 2 at (16, 4) in the background colour.
wxIcon ProgramIcon(int size) {
    // A ROM chip: a dark body with pins on both sides and a notch.
    wxBitmap bitmap(size, size);
    {
        // The DC lives in its own block so that it lets go of the bitmap before CopyFromBitmap
        // reads it.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(0, 96, 160)));
        dc.Clear();
        const int m = size / 4;
        dc.SetPen(wxPen(wxColour(200, 200, 200)));
        dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
        for (int y = m; y < size - m; y += std::max(2, size / 8)) {
            dc.DrawRectangle(m - size / 8, y, size / 8, std::max(1, size / 16));
            dc.DrawRectangle(size - m, y, size / 8, std::max(1, size / 16));
        }
        dc.SetPen(wxPen(wxColour(20, 20, 20)));
        dc.SetBrush(wxBrush(wxColour(30, 30, 30)));
        dc.DrawRectangle(m, size / 8, size - 2 * m, size - size / 4);
        dc.SetBrush(wxBrush(wxColour(0, 96, 160)));
        dc.DrawCircle(size / 2, size / 8, std::max(1, size / 16));
    }
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}
