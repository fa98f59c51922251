#include "hq/ui/WxPrompt.h"

#include "hq/ui/DialogKeys.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include "hq/ui/DisplayText.h"
#include "hq/ui/LongWork.h"

namespace hq::ui {

long MessageStyle(MsgIcon icon, MsgButtons buttons) {
    long style = 0;
    switch (icon) {
        case MsgIcon::None: style |= wxICON_NONE; break;
        case MsgIcon::Stop: style |= wxICON_ERROR; break;
        case MsgIcon::Exclamation: style |= wxICON_EXCLAMATION; break;
        case MsgIcon::Information: style |= wxICON_INFORMATION; break;
    }
    switch (buttons) {
        case MsgButtons::Ok: style |= wxOK; break;
        case MsgButtons::OkCancel: style |= wxOK | wxCANCEL; break;
        case MsgButtons::YesNo: style |= wxYES_NO; break;
        case MsgButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    }
    return style;
}

MsgAnswer AnswerFromId(int id) {
    switch (id) {
        case wxID_YES: return MsgAnswer::Yes;
        case wxID_NO: return MsgAnswer::No;
        case wxID_OK: return MsgAnswer::Ok;
        default: return MsgAnswer::Cancel;
    }
}

int MessageEscapeId(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return wxID_OK;
        case MsgButtons::YesNo: return wxID_NONE;
        default: return wxID_CANCEL;
    }
}

MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons, wxWindow* parent) {
    return MessageBox(text, wxTheApp ? wxTheApp->GetAppDisplayName() : wxString(), icon, buttons, parent);
}

MsgAnswer MessageBox(const std::string& text, const wxString& caption, MsgIcon icon, MsgButtons buttons,
                     wxWindow* parent) {
    // The box is laid out here rather than by the desktop, so that it opens
    // centred on its owner with or without a window manager.
    wxGenericMessageDialog dialog(DialogOwner(parent), DisplayText(text), caption,
                                  MessageStyle(icon, buttons) | wxCENTRE);
    const int defaultId = buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? wxID_OK : wxID_YES;
    DialogKeys(&dialog, defaultId, MessageEscapeId(buttons));
    return AnswerFromId(dialog.ShowModal());
}

MsgAnswer WxUserPrompt::Show(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    return OnWindowThreadValue([&] { return MessageBox(text, icon, buttons, parent_); });
}

bool PumpMessages() {
    if (!wxTheApp) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
    wxWindow* top = wxTheApp->GetTopWindow();
    return top && !top->IsBeingDeleted();
}

}  // namespace hq::ui
