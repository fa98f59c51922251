// "Register": a voice or melody file on a worksheet line, with its phrase
// number, title and playback method, and on chips of RomFamily 8 or 15 the
// line's attributes or additional silence.  The checks live in the
// commands library (AcceptRegister, ChooseRegisterFile); this window shows
// the members and maps the controls to those calls.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "DialogPrompt.h"
#include "hq/romf/LineDialogs.h"

class wxChoice;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxButton;

class CRegisterDlg : public wxDialog {
public:
    // Asks for a voice file starting in a folder; nothing after Cancel.
    using FileChooser = std::function<std::optional<std::string>(wxWindow* parent, const std::string& folder)>;

    // prompt: where messages go (null: message boxes over this dialog).
    CRegisterDlg(wxWindow* parent, const hq::RegisterDialogData& data, FileChooser chooser = {},
                 hq::UserPrompt* prompt = nullptr);

    hq::RegisterDialogData data;

    // "Sel ...": the file chooser, then the chosen file's values.
    void OnSelectFile();
    // OK: false (after the message) keeps the dialog open.
    bool Accept();

    wxTextCtrl* phrase = nullptr;    // 1042
    wxStaticText* range = nullptr;   // 1043
    wxTextCtrl* title = nullptr;     // 1002
    wxTextCtrl* path = nullptr;      // 1003
    wxButton* select = nullptr;      // 1004
    std::array<wxStaticText*, 4> info{};  // 1005 .. 1008
    wxStaticText* methodLabel = nullptr;  // 1048
    wxChoice* method = nullptr;           // 1010
    wxTextCtrl* silence = nullptr;        // 1029
    std::array<wxRadioButton*, 2> channel{};
    std::array<wxRadioButton*, 2> autoLevelDown{};
    std::array<wxRadioButton*, 4> repeat{};
    std::array<wxRadioButton*, 4> level{};

private:
    void ShowFileInfo();
    void FillMethods();

    FileChooser chooser_;
    DialogPrompt prompt_;
};

// The program's file chooser for the Register dialog.
std::optional<std::string> ChooseVoiceFile(wxWindow* parent, const std::string& folder);
