// Messages and questions of the programs: the window-side implementation
// of hq::UserPrompt through which every domain library shows what it has
// to say (progress: hq/ui/LongWorkWindow.h).
#pragma once

#include <string>

#include <wx/string.h>

#include "hq/Prompt.h"

class wxWindow;

namespace hq::ui {

// Message box style (wxGenericMessageDialog) for an icon and a set of
// buttons: stop = wxICON_ERROR, exclamation = wxICON_EXCLAMATION,
// information = wxICON_INFORMATION, none = no icon flag.
long MessageStyle(MsgIcon icon, MsgButtons buttons);

// Answer for a message box's return code (wxID_YES, wxID_NO, wxID_OK,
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

// The programs' UserPrompt: each message is one modal message box, shown
// on the window thread also when long work raises it (hq/ui/LongWork.h).
class WxUserPrompt : public UserPrompt {
public:
    explicit WxUserPrompt(wxWindow* parent = nullptr) : parent_(parent) {}
    MsgAnswer Show(const std::string& text, MsgIcon icon = MsgIcon::Stop,
                   MsgButtons buttons = MsgButtons::Ok) override;

private:
    wxWindow* parent_;
};

}  // namespace hq::ui
