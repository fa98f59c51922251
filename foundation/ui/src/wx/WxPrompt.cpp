#include "hq/ui/WxPrompt.h"

#include "hq/ui/DialogKeys.h"
#include "hq/ui/DialogPlacement.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/settings.h>

#include "hq/ui/DisplayText.h"
#include "hq/ui/LongWork.h"
#include "hq/ui/WrapText.h"

namespace hq::ui {

namespace {

// The smallest screen the programs are made for; a message box fits it.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// What a message box takes besides its text: borders, the icon, the
// buttons and the window manager's frame.
constexpr int kBoxExtraWidth = 160;
constexpr int kBoxExtraHeight = 200;

// The screen area a box on `owner` must fit: the smaller of 1024x768 and
// the owner's display.
wxSize BoxScreen(const wxWindow* owner) {
    wxSize screen(kScreenWidth, kScreenHeight);
    const int index = owner ? wxDisplay::GetFromWindow(owner) : 0;
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    if (area.width > 0) screen.x = std::min(screen.x, area.width);
    if (area.height > 0) screen.y = std::min(screen.y, area.height);
    return screen;
}

}  // namespace

wxString FitMessageText(const wxString& text, const wxWindow* owner) {
    const wxSize screen = BoxScreen(owner);
    // The box draws its text in the desktop's dialog font.
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const auto widthOf = [&dc](const std::wstring& line) { return dc.GetTextExtent(wxString(line)).x; };
    const int lineHeight = std::max(dc.GetCharHeight(), 1);
    // Lines as narrow as a message box of the original platform; a text too
    // long for that many lines takes the whole width.
    std::vector<std::wstring> lines;
    for (const int width : {screen.x * 5 / 8, screen.x - kBoxExtraWidth}) {
        lines = WrapText(text.ToStdWstring(), std::max(width, 1), widthOf);
        if (static_cast<int>(lines.size()) * lineHeight <= screen.y - kBoxExtraHeight) break;
    }
    wxString fitted;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) fitted += '\n';
        fitted += wxString(lines[i]);
    }
    return fitted;
}

long MessageStyle(MsgIcon icon, MsgButtons buttons) {
    long style = 0;
    switch (icon) {
        // No icon flag at all: the generic box takes wxICON_NONE for an
        // icon of its own and shows the error sign.
        case MsgIcon::None: break;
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
    // The box is laid out here rather than by the desktop, so that the modal
    // hook places it on its owner with or without a window manager.
    wxWindow* owner = DialogOwner(parent);
    wxGenericMessageDialog dialog(owner, FitMessageText(DisplayText(text), owner), caption,
                                  MessageStyle(icon, buttons));
    const int defaultId = buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? wxID_OK : wxID_YES;
    DialogKeys(&dialog, defaultId, MessageEscapeId(buttons));
    return AnswerFromId(dialog.ShowModal());
}

MsgAnswer WxUserPrompt::Show(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    return OnWindowThreadValue([&] { return MessageBox(text, icon, buttons, parent_); });
}

}  // namespace hq::ui
