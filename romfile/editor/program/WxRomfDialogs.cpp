/*
 * Implements the ROM file editor's interface ports on wxWidgets: choosers for files, folders and
 * the HEX file, the device and setup dialogs, the noise-reduction and ROM-size questions, and the
 * Create ROM File(s) progress. Dialog methods run modally over owner_ and write results into their
 * reference arguments only on OK, returning false otherwise. romFileWork_ is shared by RunLongWork
 * and the SetText, SetRange and SetPos calls, which reach its progress window while the work runs
 * off the window thread. The per-voice noise-reduction question and the Control ROM file choice
 * are handed to the window thread through OnWindowThreadValue.
 */
#include "WxRomfDialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

#include "InformationDlg.h"
#include "NoiseReductionDlg.h"
#include "RomSizeDlg.h"
#include "SelectDeviceDlg.h"
#include "SetupSheet.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/WxChooser.h"
#include "hq/ui/WxPrompt.h"

hq::ui::ProgressLook RomProgressLook() {
    hq::ui::ProgressLook look;
    look.title = "Create ROM File(s)";
    look.firstLine = "Intermediate File Creating !!!";
    look.id = 145;
    look.firstLineId = 1071;
    look.barId = 1072;
    look.width = 300;
    return look;
}

WxRomfDialogs::~WxRomfDialogs() = default;

std::optional<std::string> WxRomfDialogs::ChooseOpenFile(const hq::FileChoice& choice) {
    wxFileDialog dialog(owner_, wxString::FromUTF8(choice.title), wxString::FromUTF8(choice.initialFolder),
                        wxString::FromUTF8(choice.initialName), hq::ui::WxChooserWildcard(choice.filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return hq::ui::RunChooser(dialog);
}

std::optional<std::string> WxRomfDialogs::ChooseSaveFile(const hq::FileChoice& choice) {
    wxFileDialog dialog(owner_, wxString::FromUTF8(choice.title), wxString::FromUTF8(choice.initialFolder),
                        wxString::FromUTF8(choice.initialName), hq::ui::WxChooserWildcard(choice.filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The save path is built by SaveChooserPath from the dialog and the filter; the open chooser's
    // RunChooser gets no filter.
    if (hq::ui::ShowFileChooser(dialog) != wxID_OK) return std::nullopt;
    return hq::ui::SaveChooserPath(dialog, choice.filter);
}

std::optional<std::string> WxRomfDialogs::ChooseFolder(const std::string& title, const std::string& startFolder) {
    return folders_.Choose(owner_, title, startFolder);
}

bool WxRomfDialogs::SelectDevice(hq::SelectDeviceValues& values) {
    CSelectDeviceDlg dialog(owner_, values, prompt_);
    if (dialog.ShowModal() != wxID_OK) return false;
    values = dialog.values;
    return true;
}

bool WxRomfDialogs::Setup(hq::SetupValues& values) {
    CSetupSheet sheet(owner_, values, prompt_);
    if (sheet.ShowModal() != wxID_OK) return false;
    values = sheet.values;
    return true;
}

void WxRomfDialogs::ShowInformation(const std::string& text) {
    CInformationDlg dialog(owner_, text);
    dialog.ShowModal();
}

bool WxRomfDialogs::AskNoiseReduction(int32_t& enabled, int32_t& global, int32_t& frequency, double& level) {
    hq::NoiseReductionForm form;
    // The whole-ROM form has PerVoice 0 and fills the Enabled and Global switches. The per-voice
    // form sets 1 and a voice name, and it returns only the frequency and the level.
    form.PerVoice = 0;
    form.Enabled = enabled;
    form.Global = global;
    form.Frequency = frequency;
    form.LevelPercent = level;
    CNoiseReductionDlg dialog(owner_, form, prompt_);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The four values are written back only after OK, so a cancel leaves the caller's settings as
    // they were.
    enabled = dialog.form.Enabled;
    global = dialog.form.Global;
    frequency = dialog.form.Frequency;
    level = dialog.form.LevelPercent;
    return true;
}

bool WxRomfDialogs::AskForVoice(const std::string& voiceName, int32_t& frequency, double& level) {
    // Asked by the image build, which runs off the window thread.
    return hq::ui::OnWindowThreadValue([&] { return AskVoiceNoiseReduction(voiceName, frequency, level); });
}

bool WxRomfDialogs::AskVoiceNoiseReduction(const std::string& voiceName, int32_t& frequency, double& level) {
    hq::NoiseReductionForm form;
    form.PerVoice = 1;
    form.VoiceName = voiceName;
    form.Frequency = frequency;
    form.LevelPercent = level;
    CNoiseReductionDlg dialog(owner_, form, prompt_);
    if (dialog.ShowModal() != wxID_OK) return false;
    frequency = dialog.form.Frequency;
    level = dialog.form.LevelPercent;
    return true;
}

bool WxRomfDialogs::ChooseHexFile(const std::string& initialFolder, std::string& chosenPath) {
    constexpr const char* kHexFilter = "HEX file (*.hex) | *.hex ||";
    // No initial name: the filter shows the HEX files, and a name that is a
    // pattern ("*.hex") is never a file to create.
    wxFileDialog dialog(owner_, "Make ROM File", wxString::FromUTF8(initialFolder), wxEmptyString,
                        hq::ui::WxChooserWildcard(kHexFilter), wxFD_SAVE);
    if (hq::ui::ShowFileChooser(dialog) != wxID_OK) return false;
    // chosenPath is written only when the chooser ends with OK; on any other result it keeps its
    // old value.
    chosenPath = hq::ui::SaveChooserPath(dialog, kHexFilter);
    return true;
}

bool WxRomfDialogs::ChooseRomSize(const std::array<bool, hq::kRomSizeCount>& available, int32_t& selection) {
    CRomSizeDlg dialog(owner_, available, selection);
    if (dialog.ShowModal() != wxID_OK) return false;
    selection = dialog.Selection;
    return true;
}

void WxRomfDialogs::RunLongWork(const std::function<void()>& work) {
    romFileWork_.Run(work);
    // The next run starts from the dialog's first text, not this run's last.
    romFileWork_.Progress().SetText("Now Initializing hardware !!!");
    // The range is set back to 0 as well, so the next run does not start with this run's total.
    romFileWork_.Progress().SetRange(0);
}

void WxRomfDialogs::RunControlRomWork(const std::function<void()>& work) {
    hq::ui::ProgressLook look;
    // With no application object, the title falls back to the fixed name "Hq7Romf".
    look.title = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Hq7Romf");
    look.firstLine = "Control ROM ...";
    look.delay = std::chrono::milliseconds(100);
    // A fresh LongWork is built for each call, separate from romFileWork_, so SetText, SetRange
    // and SetPos do not reach its window.
    hq::ui::LongWork(owner_, look).Run(work);
}

std::optional<std::string> WxRomfDialogs::ChooseOpenFile(const hq::OpenFileRequest& request) {
    // Asked by Control ROM, which runs off the window thread.
    return hq::ui::OnWindowThreadValue([&]() -> std::optional<std::string> {
        // No initial folder or name is given; only the request's title and filter shape this
        // chooser.
        wxFileDialog dialog(owner_, wxString::FromUTF8(request.title), wxEmptyString, wxEmptyString,
                            hq::ui::WxChooserWildcard(request.filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return hq::ui::RunChooser(dialog);
    });
}

// These forward to romFileWork_'s progress, the same one RunLongWork resets after each run.
void WxRomfDialogs::SetText(const std::string& text) { romFileWork_.Progress().SetText(text); }
void WxRomfDialogs::SetRange(long long total) { romFileWork_.Progress().SetRange(total); }
void WxRomfDialogs::SetPos(long long pos) { romFileWork_.Progress().SetPos(pos); }
