/*
 * Builds the Register dialog for one worksheet line: phrase address, title, the chosen voice file
 * with four info labels, the playback method, the additional silence and four attribute radio
 * groups. The constructor fills the controls from RegisterDialogData. It enables the silence edit
 * only for ROM family 15 and the attribute groups only for family 8. Radio clicks write straight
 * into data. Choosing a file goes through the chooser function and ChooseRegisterFile, then
 * redraws the file info and the method list. On OK the texts and the method selection are
 * gathered, and AcceptRegister decides whether the dialog closes, with its messages going through
 * the prompt.
 */
#include "RegisterDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/WxChooser.h"
#include "hq/ui/DialogKeys.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/WxPrompt.h"

namespace {

// Library strings are UTF-8, and every text shown here passes through this conversion.
wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// One group of radio buttons in a labelled box; the first starts the group.
template <std::size_t N>
wxStaticBoxSizer* RadioGroup(wxWindow* parent, const char* label, int firstId,
                             const std::array<const char*, N>& texts, std::array<wxRadioButton*, N>& out,
                             int orient = wxHORIZONTAL) {
    // The buttons are created as children of the box's static box, which is how a wxStaticBoxSizer
    // expects its contents. Ids run on from firstId; e.g. Repeat starting at 1019 takes 1019 to
    // 1022.
    auto* box = new wxStaticBoxSizer(orient, parent, label);
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = new wxRadioButton(box->GetStaticBox(), firstId + static_cast<int>(i), texts[i], wxDefaultPosition,
                                   wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        box->Add(out[i], 0, wxALL, 3);
    }
    return box;
}

template <std::size_t N>
void CheckRadio(std::array<wxRadioButton*, N>& radios, std::int32_t value) {
    // A value outside 0 to N-1 checks nothing and leaves the group as it was.
    if (value >= 0 && value < static_cast<std::int32_t>(N)) radios[static_cast<std::size_t>(value)]->SetValue(true);
}

template <std::size_t N>
void BindRadios(std::array<wxRadioButton*, N>& radios, std::int32_t& member) {
    // The button index becomes the stored value, so button order is the numeric meaning; e.g.
    // Repeat "Endless" stores 3. Each handler holds a reference into the dialog's data, which
    // lives as long as the buttons.
    for (std::size_t i = 0; i < N; ++i)
        radios[i]->Bind(wxEVT_RADIOBUTTON, [&member, i](wxCommandEvent&) { member = static_cast<std::int32_t>(i); });
}

}  // namespace

std::optional<std::string> ChooseVoiceFile(wxWindow* parent, const std::string& folder) {
    // Opens a file dialog in the given folder with the voice-file filter; RunChooser's empty
    // result means nothing was chosen.
    wxFileDialog dialog(parent, Wx(std::string(hq::kVoiceFileTitle)), Wx(folder), wxEmptyString,
                        hq::ui::WxChooserWildcard(hq::kVoiceFileFilter), wxFD_OPEN);
    return hq::ui::RunChooser(dialog);
}

CRegisterDlg::CRegisterDlg(wxWindow* parent, const hq::RegisterDialogData& initial, FileChooser chooser,
                           hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, "Register"),
      data(initial),
      chooser_(chooser ? std::move(chooser) : ChooseVoiceFile),
      prompt_(this, prompt) {
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxFlexGridSizer(2, wxSize(8, 6));
    top->AddGrowableCol(1);
    top->Add(new wxStaticText(this, wxID_ANY, "Phrase Address :"), 0, wxALIGN_CENTER_VERTICAL);
    auto* phraseRow = new wxBoxSizer(wxHORIZONTAL);
    phrase = new wxTextCtrl(this, 1042, "", wxDefaultPosition, wxSize(80, -1));
    // Placeholder text; the real range from the data replaces it after the layout is fitted.
    range = new wxStaticText(this, 1043, "[ 0 - 3FF]");
    phraseRow->Add(phrase, 0, wxRIGHT, 10);
    phraseRow->Add(range, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(phraseRow, 0);
    top->Add(new wxStaticText(this, wxID_ANY, "Title :"), 0, wxALIGN_CENTER_VERTICAL);
    title = new wxTextCtrl(this, 1002, "", wxDefaultPosition, wxSize(320, -1));
    // The title edit accepts at most 127 characters.
    title->SetMaxLength(127);
    top->Add(title, 1, wxEXPAND);
    column->Add(top, 0, wxEXPAND | wxALL, 10);

    auto* file = new wxStaticBoxSizer(wxVERTICAL, this, "File");
    wxWindow* fileBox = file->GetStaticBox();
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    path = new wxTextCtrl(fileBox, 1003, "", wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
    select = new wxButton(fileBox, 1004, "Sel ...");
    pathRow->Add(path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pathRow->Add(select, 0, wxALIGN_CENTER_VERTICAL);
    file->Add(pathRow, 0, wxEXPAND | wxALL, 4);
    auto* infoGrid = new wxGridSizer(2, wxSize(16, 4));
    // Initial texts for the four info labels in a two-by-two grid; ShowFileInfo replaces them with
    // the file's values before the dialog is shown.
    const char* templates[4] = {"Fs : xxxxx [kHz]", "S / M : Stereo", "Size : xxxxxx", "Time : xxx.xx [sec]"};
    for (std::size_t i = 0; i < info.size(); ++i) {
        info[i] = new wxStaticText(fileBox, 1005 + static_cast<int>(i), templates[i]);
        infoGrid->Add(info[i], 0, wxEXPAND);
    }
    file->Add(infoGrid, 0, wxEXPAND | wxALL, 4);
    column->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* coding = new wxFlexGridSizer(2, wxSize(8, 6));
    methodLabel = new wxStaticText(this, 1048, "Playback Method :");
    method = new wxChoice(this, 1010, wxDefaultPosition, wxSize(180, -1));
    auto* levelLabel = new wxStaticText(this, 1040, "Level :");
    auto* levelCombo = new wxChoice(this, 1041, wxDefaultPosition, wxSize(90, -1));
    auto* methodRow = new wxBoxSizer(wxHORIZONTAL);
    methodRow->Add(method, 0, wxRIGHT, 16);
    methodRow->Add(levelLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    methodRow->Add(levelCombo, 0);
    coding->Add(methodLabel, 0, wxALIGN_CENTER_VERTICAL);
    coding->Add(methodRow, 0);
    auto* silenceLabel = new wxStaticText(this, 1028, "Additional Silence :");
    silence = new wxTextCtrl(this, 1029, "", wxDefaultPosition, wxSize(90, -1));
    auto* silenceUnit = new wxStaticText(this, 1031, "[ms]");
    auto* silenceRow = new wxBoxSizer(wxHORIZONTAL);
    silenceRow->Add(silence, 0, wxRIGHT, 6);
    silenceRow->Add(silenceUnit, 0, wxALIGN_CENTER_VERTICAL);
    coding->Add(silenceLabel, 0, wxALIGN_CENTER_VERTICAL);
    coding->Add(silenceRow, 0);
    column->Add(coding, 0, wxALL, 10);

    auto* attribute = new wxStaticBoxSizer(wxVERTICAL, this, "Attribute");
    wxWindow* attributeBox = attribute->GetStaticBox();
    auto* rowA = new wxBoxSizer(wxHORIZONTAL);
    auto* channelBox = RadioGroup<2>(attributeBox, "Channel", 1013, {"CH1", "CH2"}, channel);
    auto* fadeBox = RadioGroup<2>(attributeBox, "Auto Level Down", 1016, {"Disable", "Enable"}, autoLevelDown);
    rowA->Add(channelBox, 0, wxRIGHT, 8);
    rowA->Add(fadeBox, 0);
    auto* rowB = new wxBoxSizer(wxHORIZONTAL);
    auto* repeatBox = RadioGroup<4>(attributeBox, "Repeat", 1019, {"1", "2", "4", "Endless"}, repeat);
    auto* levelBox = RadioGroup<4>(attributeBox, "Level", 1024, {"1.0", "0.5", "0.25", "0.125"}, level);
    rowB->Add(repeatBox, 0, wxRIGHT, 8);
    rowB->Add(levelBox, 0);
    attribute->Add(rowA, 0, wxALL, 4);
    attribute->Add(rowB, 0, wxALL, 4);
    column->Add(attribute, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    SetSizerAndFit(column);

    // Opening: the phrase, its range and the title.
    char hex[16];
    // The phrase is written in the same uppercase hex that the range label uses.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(data.Phrase));
    phrase->ChangeValue(hex);
    range->SetLabel(Wx(hq::HexRangeText(data.FirstNumber, data.MaxPhrase)));
    title->ChangeValue(Wx(data.Title));
    ShowFileInfo();
    FillMethods();
    levelLabel->Disable();
    levelCombo->Disable();
    // Family 15 shows the stored silence through AdditionalSilenceText; other families keep the
    // silence row disabled.
    if (data.RomFamily == 15) {
        silence->ChangeValue(Wx(hq::AdditionalSilenceText(data.AdditionalSilenceMs)));
    } else {
        silenceLabel->Disable();
        silence->Disable();
        silenceUnit->Disable();
    }
    // Only family 8 checks the stored attributes. For the others the outer box and all four group
    // boxes are disabled.
    if (data.RomFamily == 8) {
        CheckRadio(channel, data.Channel);
        CheckRadio(autoLevelDown, data.AutoLevelDown);
        CheckRadio(repeat, data.Repeat);
        CheckRadio(level, data.Level);
    } else {
        for (wxStaticBoxSizer* box : {attribute, channelBox, fadeBox, repeatBox, levelBox}) box->GetStaticBox()->Disable();
    }
    // The handlers are bound for every family, but a data member changes only when its radio is
    // clicked.
    BindRadios(channel, data.Channel);
    BindRadios(autoLevelDown, data.AutoLevelDown);
    BindRadios(repeat, data.Repeat);
    BindRadios(level, data.Level);

    select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectFile(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
    // A line without a file asks for one as soon as the dialog shows.
    if (data.Path.empty()) CallAfter([this] { OnSelectFile(); });
    hq::ui::DialogKeys(this);
}

void CRegisterDlg::ShowFileInfo() {
    // The path edit is read-only and only shows data.Path; the four info texts come from the
    // library in label order. Layout() lets the sizers follow labels whose length changed.
    path->ChangeValue(Wx(data.Path));
    const auto texts = hq::RegisterFileInfo(data);
    for (std::size_t i = 0; i < info.size(); ++i) info[i]->SetLabel(Wx(texts[i]));
    Layout();
}

void CRegisterDlg::FillMethods() {
    // A melody line has no method list, so the choice is left unfilled and disabled.
    if (data.Method == hq::kMelodyMethod) {
        methodLabel->Disable();
        method->Disable();
        return;
    }
    const hq::MethodList list = hq::FillMethodList(data);
    // The list is rebuilt from scratch each time; a negative selected index leaves nothing
    // selected.
    method->Clear();
    for (const std::string& name : list.names) method->Append(Wx(name));
    if (list.selected >= 0) method->SetSelection(list.selected);
    methodLabel->Enable();
    method->Enable();
}

void CRegisterDlg::OnSelectFile() {
    const auto chosen = chooser_(this, data.Folder);
    // A cancelled chooser leaves the data and every control unchanged.
    if (!chosen) return;
    // ChooseRegisterFile updates data from the chosen file. A voice file refills the method list;
    // a melody file disables it. Refused and Failed leave the controls as they were.
    switch (hq::ChooseRegisterFile(data, *chosen, prompt_)) {
    case hq::ChosenFile::Voice:
        ShowFileInfo();
        FillMethods();
        break;
    case hq::ChosenFile::Melody:
        ShowFileInfo();
        methodLabel->Disable();
        method->Disable();
        break;
    case hq::ChosenFile::Refused:
    case hq::ChosenFile::Failed:
        break;
    }
}

bool CRegisterDlg::Accept() {
    hq::RegisterInputs inputs;
    inputs.phrase = phrase->GetValue().utf8_string();
    inputs.title = title->GetValue().utf8_string();
    // methodEnabled tells the library whether methodItem counts; with nothing selected,
    // GetSelection gives wxNOT_FOUND.
    inputs.methodEnabled = method->IsEnabled();
    inputs.methodItem = method->GetSelection();
    inputs.silence = silence->GetValue().utf8_string();
    // True lets the OK handler close the dialog; false keeps it open.
    return hq::AcceptRegister(data, inputs, prompt_);
}
