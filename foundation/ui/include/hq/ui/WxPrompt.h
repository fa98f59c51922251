// Messages, questions, progress and the message pump of the programs: the
// window-side implementations of hq::UserPrompt and hq::Progress through
// which every domain library shows what it has to say.
#pragma once

#include <string>

#include <wx/string.h>
#include <wx/weakref.h>

#include "hq/Prompt.h"

class wxWindow;
class wxProgressDialog;

namespace hq::ui {

// wxMessageDialog style for an icon and a set of buttons: stop =
// wxICON_ERROR, exclamation = wxICON_EXCLAMATION, information =
// wxICON_INFORMATION, none = no icon flag.
long MessageStyle(MsgIcon icon, MsgButtons buttons);

// Answer for a wxMessageDialog return code (wxID_YES, wxID_NO, wxID_OK,
// wxID_CANCEL).
MsgAnswer AnswerFromId(int id);

// What Escape answers in a message box: Cancel where there is a Cancel
// button, OK in a box with OK alone, nothing in a Yes/No question.
int MessageEscapeId(MsgButtons buttons);

// `text` broken into lines (WrapText, in the dialog font) so that a
// message box fits a 1024x768 screen (or the smaller one of `owner`).
wxString FitMessageText(const wxString& text, const wxWindow* owner);

// Shows one modal message box with the program's display name as its
// caption, centred on and above its owner (DialogOwner(parent): the modal
// dialog in use, else `parent`'s window, else the program's window).
// Enter presses the default button; Escape as MessageEscapeId.
MsgAnswer MessageBox(const std::string& text, MsgIcon icon = MsgIcon::Stop,
                     MsgButtons buttons = MsgButtons::Ok, wxWindow* parent = nullptr);
// The same with a caption of its own (an About box).
MsgAnswer MessageBox(const std::string& text, const wxString& caption, MsgIcon icon, MsgButtons buttons,
                     wxWindow* parent);

// The programs' UserPrompt: each message is one modal message box.
class WxUserPrompt : public UserPrompt {
public:
    explicit WxUserPrompt(wxWindow* parent = nullptr) : parent_(parent) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Stop,
                   MsgButtons buttons = MsgButtons::Ok) override;

private:
    wxWindow* parent_;
};

// Lets waiting window events through during a long loop.  Returns false
// once the program is closing (its top window is gone or being deleted),
// so that the loop ends.
bool PumpMessages();

// A small progress dialog with a Stop button, opened on the first step and
// closed when the object goes.  Pump() returns false after the user pressed
// Stop or the program is closing.
class WxProgress : public Progress {
public:
    explicit WxProgress(const wxString& title, wxWindow* parent = nullptr);
    ~WxProgress() override;
    WxProgress(const WxProgress&) = delete;
    WxProgress& operator=(const WxProgress&) = delete;

    void SetText(const std::string& text) override;
    void SetRange(long long total) override;
    void SetPos(long long pos) override;
    bool Pump() override;

private:
    // Opens the dialog on first use; false when it is gone (the owner
    // window closed).
    bool Open();
    int Scaled(long long pos) const;

    wxString title_;
    wxWindow* parent_;
    // Goes with its owner window when that closes first.
    wxWeakRef<wxProgressDialog> dialog_;
    wxString text_;
    long long range_ = 0;
    long long pos_ = 0;
    bool stopped_ = false;
    bool opened_ = false;
};

}  // namespace hq::ui
