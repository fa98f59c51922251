#include "hq/ui/WxPrompt.h"

#include "hq/ui/DialogKeys.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/progdlg.h>

#include "hq/ui/DisplayText.h"

namespace hq::ui {

namespace {

constexpr int kProgressSteps = 1000;

wxWindow* DefaultParent(wxWindow* parent) {
    if (parent) return parent;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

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
    return MessageBox(text, icon, buttons, parent_);
}

bool PumpMessages() {
    if (!wxTheApp) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    }
    wxWindow* top = wxTheApp->GetTopWindow();
    return top && !top->IsBeingDeleted();
}

WxProgress::WxProgress(const wxString& title, wxWindow* parent)
    : title_(title), parent_(DefaultParent(parent)) {}

WxProgress::~WxProgress() {
    if (dialog_) dialog_->Destroy();
}

bool WxProgress::Open() {
    if (dialog_) return true;
    if (opened_ || (parent_ && parent_->IsBeingDeleted())) {
        stopped_ = true;  // the dialog or its owner is gone
        return false;
    }
    opened_ = true;
    dialog_ = new wxProgressDialog(title_, text_.empty() ? wxString(" ") : text_, kProgressSteps,
                                   parent_, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
    return true;
}

int WxProgress::Scaled(long long pos) const {
    if (range_ <= 0) return 0;
    const long long clamped = std::clamp(pos, 0LL, range_);
    return static_cast<int>(clamped * kProgressSteps / range_);
}

void WxProgress::SetText(const std::string& text) {
    text_ = DisplayText(text);
    if (Open() && !dialog_->Update(Scaled(pos_), text_)) stopped_ = true;
}

void WxProgress::SetRange(long long total) {
    range_ = std::max(total, 0LL);
    pos_ = 0;
    if (Open() && !dialog_->Update(0)) stopped_ = true;
}

void WxProgress::SetPos(long long pos) {
    pos_ = pos;
    // A full bar would close the dialog (auto-hide); keep it one step short
    // until the owner is done with it.
    if (Open() && !dialog_->Update(std::min(Scaled(pos_), kProgressSteps - 1))) stopped_ = true;
}

bool WxProgress::Pump() {
    if (dialog_ && dialog_->WasCancelled()) stopped_ = true;
    if (!PumpMessages()) stopped_ = true;
    if (opened_ && !dialog_) stopped_ = true;
    return !stopped_;
}

}  // namespace hq::ui
