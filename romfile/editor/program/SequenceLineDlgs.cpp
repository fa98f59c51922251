/*
 * Two small modal dialogs edit copies of a silence line's and a beep line's data. The hq
 * line-dialog functions supply the list items and initial texts, and AcceptSilence or AcceptBeep
 * decides whether OK may close, with any message going through prompt_. Each constructor builds
 * its controls, fills them from data, disables what the ROM family does not use, calls AddButtons
 * last, and binds OK so that the dialog ends only when Accept returns true.
 */
#include "SequenceLineDlgs.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "hq/ui/DialogKeys.h"
#include "hq/ui/WxPrompt.h"

namespace {

// This must run after every other row is in column, because SetSizerAndFit sizes the dialog to the
// sizer as it stands; this also puts the OK and Cancel buttons at the bottom.
void AddButtons(wxDialog* dialog, wxSizer* column) {
    column->Add(dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
    dialog->SetSizerAndFit(column);
    hq::ui::DialogKeys(dialog);
}

// A list with its items and the item of `selection` chosen.
void Fill(wxChoice* choice, const std::vector<std::string>& items, std::int32_t selection) {
    for (const std::string& item : items) choice->Append(wxString::FromUTF8(item));
    // A selection outside the list, such as -1 or the item count, leaves the choice with no item
    // selected.
    if (selection >= 0 && selection < static_cast<std::int32_t>(items.size())) choice->SetSelection(selection);
}

}  // namespace

CSilenceLineDlg::CSilenceLineDlg(wxWindow* parent, const hq::SilenceDialogData& initial,
                                 hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, "Insert Silence"), data(initial), prompt_(this, prompt) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Length :"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    length = new wxTextCtrl(this, 1004, "", wxDefaultPosition, wxSize(110, -1));
    row->Add(length, 0, wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "[mS]"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxALL, 12);
    // The range line (1002) stays empty.
    column->Add(new wxStaticText(this, 1002, ""), 0, wxLEFT | wxRIGHT, 12);

    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Channel");
    // The buttons are children of the box's static box, so disabling that box below also disables
    // both buttons.
    channel[0] = new wxRadioButton(box->GetStaticBox(), 1013, "CH1", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    channel[1] = new wxRadioButton(box->GetStaticBox(), 1014, "CH2");
    box->Add(channel[0], 0, wxALL, 4);
    box->Add(channel[1], 0, wxALL, 4);
    column->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 12);

    length->ChangeValue(wxString::FromUTF8(hq::SilenceLengthText(data)));
    if (hq::SilenceChannelEnabled(data.RomFamily)) {
        // Channel 1 checks CH2; any other value checks CH1.
        channel[data.Channel == 1 ? 1 : 0]->SetValue(true);
    } else {
        box->GetStaticBox()->Disable();
    }
    // Each click stores the button's index, 0 for CH1 and 1 for CH2, straight into data.Channel.
    for (int i = 0; i < 2; ++i)
        channel[static_cast<std::size_t>(i)]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { data.Channel = i; });
    AddButtons(this, column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

// Returns AcceptSilence's verdict on the typed length text, which is passed together with data and
// prompt_.
bool CSilenceLineDlg::Accept() {
    return hq::AcceptSilence(data, length->GetValue().utf8_string(), prompt_);
}

CBeepLineDlg::CBeepLineDlg(wxWindow* parent, const hq::BeepDialogData& initial, hq::UserPrompt* prompt)
    : wxDialog(parent, wxID_ANY, "Insert Beep"), data(initial), prompt_(this, prompt) {
    // Three columns: label, control, and a unit cell that only the Length row uses.
    auto* grid = new wxFlexGridSizer(3, wxSize(8, 6));
    grid->Add(new wxStaticText(this, wxID_ANY, "Frequency :"), 0, wxALIGN_CENTER_VERTICAL);
    frequency = new wxChoice(this, 1083, wxDefaultPosition, wxSize(110, -1));
    grid->Add(frequency, 0);
    grid->AddSpacer(0);
    auto* typeLabel = new wxStaticText(this, 1032, "Type :");
    type = new wxChoice(this, 1036, wxDefaultPosition, wxSize(110, -1));
    grid->Add(typeLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(type, 0);
    grid->AddSpacer(0);
    auto* lengthLabel = new wxStaticText(this, 1033, "Length :");
    length = new wxTextCtrl(this, 1004, "", wxDefaultPosition, wxSize(110, -1));
    auto* lengthUnit = new wxStaticText(this, 1038, "[ms]");
    grid->Add(lengthLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(length, 0);
    grid->Add(lengthUnit, 0, wxALIGN_CENTER_VERTICAL);
    auto* levelLabel = new wxStaticText(this, 1034, "Level :");
    level = new wxChoice(this, 1023, wxDefaultPosition, wxSize(110, -1));
    grid->Add(levelLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(level, 0);
    grid->AddSpacer(0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);

    Fill(frequency, hq::BeepFrequencyItems(data.RomFamily), data.Frequency);
    Fill(type, hq::BeepTypeItems(data.RomFamily), data.Type);
    Fill(level, hq::BeepLevelItems(data.RomFamily), data.Level);
    // Family 8 has no type choice and gets its length text from BeepLengthText. Family 15 keeps
    // only frequency and type, disabling length and level together with their labels. Any other
    // family leaves everything enabled, with the length box empty.
    if (data.RomFamily == 8) {
        typeLabel->Disable();
        type->Disable();
        length->ChangeValue(wxString::FromUTF8(hq::BeepLengthText(data)));
    } else if (data.RomFamily == 15) {
        for (wxWindow* w : std::initializer_list<wxWindow*>{lengthLabel, length, lengthUnit, levelLabel, level})
            w->Disable();
    }
    AddButtons(this, column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

// A choice with no selection passes wxNOT_FOUND (-1) to AcceptBeep.
bool CBeepLineDlg::Accept() {
    return hq::AcceptBeep(data, frequency->GetSelection(), type->GetSelection(), length->GetValue().utf8_string(),
                          level->GetSelection(), prompt_);
}
