// "Setup": the property sheet of Options > Setup with the pages "Create",
// "Color" and "View".  The rules of the pages are SetupPages'; a page that
// refuses to be left keeps the user on it, also when OK is pressed.
#pragma once

#include <array>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "DialogPrompt.h"
#include "hq/Prompt.h"
#include "hq/romf/SetupPages.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

class CSetupPage1 : public wxPanel {
public:
    CSetupPage1(wxWindow* parent, hq::SetupValues& values, hq::UserPrompt* prompt);
    // Leaving the page: false after the message.
    bool Leave();

    wxTextCtrl* title = nullptr;          // 1002
    wxRadioButton* hexOnly = nullptr;     // 1020
    wxRadioButton* hexBinary = nullptr;   // 1021
    wxTextCtrl* playBuffer = nullptr;     // 1055
    wxTextCtrl* blankData = nullptr;      // 1057

private:
    hq::SetupValues& values_;
    DialogPrompt prompt_;
};

class CSetupPage2 : public wxPanel {
public:
    CSetupPage2(wxWindow* parent, hq::SetupValues& values);
    // A "Sel..." button: the colour dialog for colour i.
    void ChooseColour(int i);
    std::array<wxWindow*, 5> swatches{};

private:
    hq::SetupValues& values_;
};

class CSetupPage3 : public wxPanel {
public:
    CSetupPage3(wxWindow* parent, hq::SetupValues& values, hq::UserPrompt* prompt);
    bool Leave();
    void OnShown(int k);
    void OnOrder(int k);

    std::array<wxCheckBox*, hq::kDisplayColumnCount> shown{};
    std::array<wxChoice*, hq::kDisplayColumnCount> contents{};
    std::array<wxChoice*, hq::kDisplayColumnCount> order{};
    int Updating = 0;

private:
    void ShowOrders();
    hq::SetupValues& values_;
    DialogPrompt prompt_;
};

class CSetupSheet : public wxPropertySheetDialog {
public:
    // prompt: where the pages' messages go (null: message boxes).
    CSetupSheet(wxWindow* parent, const hq::SetupValues& values, hq::UserPrompt* prompt = nullptr);
    hq::SetupValues values;
    CSetupPage1* create = nullptr;
    CSetupPage2* colour = nullptr;
    CSetupPage3* view = nullptr;
    // OK: every page must let itself be left.
    bool Accept();
};
