/*
 * Builds the launcher window in its constructor: a skin bitmap sized from the layout's dialog
 * units that also gives the window its shape, six picture buttons cut from that skin, a silent
 * FPGA load, and the button enabling that depends on the program folder and support address.
 * Button clicks are mapped back to the layout table through FindButton and carried out through the
 * injected Actions. The three mouse handlers share dragging_ and dragOffset_ to move the window.
 * Every close through EndModal stores the position that RestoredPosition reads back on the next
 * start.
 */
#include "Hq7Dlg.h"

#include <new>

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/button.h>
#include <wx/tooltip.h>

#include "LauncherLayout.h"
#include "SkinArt.h"
#include "SkinButton.h"
#include "hq/InputFile.h"
#include "hq/UnitBoard.h"
#include "hq/ui/DialogKeys.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"
#include "hq/ui/Screens.h"
#include "hq/ui/WxPrompt.h"

using namespace hq7;

namespace {

// Menu id of the About item; it is appended in OnContextMenu and bound by id in the constructor,
// so it must differ from every button id (1000 to 1006).
constexpr int kAboutCommand = 16;

wxRect ToWx(const PixelRect& r) { return {r.x, r.y, r.width, r.height}; }

// The stored position, or the default when it lies off every screen.
wxPoint RestoredPosition(const wxSize& size) {
    // Both fallbacks end at kDefaultLauncherPos: malformed text becomes it in PositionFromText,
    // and a parsed position that no screen reaches becomes it here.
    return hq::ui::ReachablePosition(PositionFromText(hq::ui::GetProfileString(kPositionSection, kPositionKey)),
                                     size, hq::ui::kDefaultLauncherPos);
}

}  // namespace

// wxFRAME_SHAPED is needed for the SetShape call below to take effect.
CHq7Dlg::CHq7Dlg(CUnitBoard& board, std::filesystem::path folder, std::filesystem::path fpgaFile,
                 std::string supportAddress, Actions actions)
    : wxDialog(nullptr, wxID_ANY, kWindowTitle, wxDefaultPosition, wxDefaultSize,
               wxBORDER_NONE | wxFRAME_SHAPED),
      board_(board),
      programFolder(std::move(folder)),
      fpgaFile_(std::move(fpgaFile)),
      supportAddress_(std::move(supportAddress)),
      actions_(std::move(actions)) {
    // Required by the wxAutoBufferedPaintDC in OnPaint, which paints the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    {
        wxIconBundle icons;
        icons.AddIcon(ProgramIcon(16));
        icons.AddIcon(ProgramIcon(32));
        icons.AddIcon(ProgramIcon(48));
        SetIcons(icons);
    }

    // Skin and shape.
    const PixelRect skinRect = DluToPixels(kSkinRect);
    const wxSize size(skinRect.width, skinRect.height);
    SetClientSize(size);
    // Settling begins before the restored position is applied, so that SetPosition's pass through
    // DoSetSize is noted by placing_.
    placing_.Start();
    SetPosition(RestoredPosition(GetSize()));
    skin_ = DrawSkin(size);
    // Without a skin the window stays rectangular and OnPaint fills it with kSkinFace; an empty
    // region is not applied either.
    if (skin_.IsOk()) {
        const wxRegion shape = RegionFromBitmap(skin_);
        if (!shape.IsEmpty()) SetShape(shape);
    }

    // Buttons with their pictures and tool tips.
    std::size_t i = 0;
    for (const LauncherButton& b : LauncherButtons()) {
        const wxRect r = ToWx(DluToPixels(b.rect));
        const std::string caption = b.caption;
        // The button's pictures are drawn over the piece of skin they cover, so the tile's rounded
        // corners show the skin rather than a flat colour.
        const wxBitmap under = skin_.IsOk() ? skin_.GetSubBitmap(r) : wxNullBitmap;
        auto picture = [&](const char* suffix) {
            return DrawButtonPicture(caption + suffix, r.GetSize(), under);
        };
        auto* button = new SkinButton(this, b.id, r.GetPosition(), r.GetSize(), picture("U"),
                                      picture("D"), picture("F"), picture("X"));
        button->SetToolTip(b.tooltip);
        // LauncherButtons has six entries, matching the six slots of buttons_.
        buttons_[i++] = button;
    }
    SetTitle(kWindowTitle);

    // Runs after the buttons exist and before the window is shown; its outcome only ends up in
    // fpgaResult.
    LoadFpga();

    // Start buttons whose program file is missing or not executable are disabled, as is the
    // support button when there is no address; Close always stays enabled.
    for (const LauncherButton& b : LauncherButtons()) {
        if (b.action == ButtonAction::StartProgram && !ProgramAvailable(programFolder, b.program))
            Button(b.id)->Enable(false);
        if (b.action == ButtonAction::OpenSupportPage && supportAddress_.empty())
            Button(b.id)->Enable(false);
    }

    Bind(wxEVT_BUTTON, &CHq7Dlg::OnButton, this);
    Bind(wxEVT_PAINT, &CHq7Dlg::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CHq7Dlg::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CHq7Dlg::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CHq7Dlg::OnLeftUp, this);
    // Losing the capture ends a drag, so later motion no longer moves the window.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    Bind(wxEVT_CONTEXT_MENU, &CHq7Dlg::OnContextMenu, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowAbout(); }, kAboutCommand);
    // Escape closes the launcher; Enter presses the focused button only.
    hq::ui::DialogKeys(this, wxID_NONE, wxID_CANCEL);
}

// Linear search of the six slots; unset slots are skipped and an unknown id gives nullptr.
hq7::SkinButton* CHq7Dlg::Button(int id) const {
    for (hq7::SkinButton* b : buttons_)
        if (b && b->GetId() == id) return b;
    return nullptr;
}

void CHq7Dlg::LoadFpga() {
    // Silent: a missing file, a missing unit or memory that runs out while
    // the file is read leaves the launcher as usual.
    hq::InputFile file(fpgaFile_);
    // When the file cannot be opened, fpgaResult stays at -2 and the board is not touched.
    if (!file) return;
    try {
        fpgaResult = board_.LoadFpga(file);
    } catch (const std::bad_alloc&) {
        fpgaResult = UNIT_FPGA_NOT_DELIVERED;
    }
}

void CHq7Dlg::OnButton(wxCommandEvent& event) {
    const LauncherButton* b = FindButton(event.GetId());
    // Ids outside the layout table are passed on with Skip, so the dialog's own handling still
    // sees them.
    if (!b) {
        event.Skip();
        return;
    }
    switch (b->action) {
        case ButtonAction::StartProgram:
            // The launcher stays open; a failed start is not reported.
            if (actions_.startProgram) actions_.startProgram(ProgramArgv(programFolder, b->program));
            break;
        case ButtonAction::OpenSupportPage:
            // openPage runs only when it is set and the address is non-empty. The error text,
            // kNoBrowser followed by the address, goes to showError when given, else to a message
            // box.
            if (actions_.openPage && !supportAddress_.empty() && !actions_.openPage(supportAddress_)) {
                const std::string text = std::string(kNoBrowser) + supportAddress_;
                if (actions_.showError) actions_.showError(text);
                else hq::ui::MessageBox(text, kWindowTitle, hq::MsgIcon::Stop, hq::MsgButtons::Ok, this);
            }
            break;
        case ButtonAction::Close:
            // This is the overridden EndModal, so the position is saved first.
            EndModal(wxID_OK);
            break;
    }
}

void CHq7Dlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    if (skin_.IsOk()) {
        dc.DrawBitmap(skin_, 0, 0, false);
    } else {
        dc.SetBackground(wxBrush(kSkinFace));
        dc.Clear();
    }
}

void CHq7Dlg::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
    // Each move or resize is reported to placing_ before the base class applies it.
    placing_.Ask(x, y);
    wxDialog::DoSetSize(x, y, width, height, sizeFlags);
}

// The window is dragged by any point of its surface.
void CHq7Dlg::OnLeftDown(wxMouseEvent& event) {
    dragging_ = true;
    // Offset of the pointer from the window's top-left corner in screen coordinates; OnMotion
    // subtracts it so the grabbed point stays under the pointer. E.g. window at (100,200), pointer
    // at screen (110,205): offset (10,5); moving the pointer to (300,300) puts the window at
    // (290,295).
    dragOffset_ = ClientToScreen(event.GetPosition()) - GetPosition();
    // Capturing keeps motion and button-up events coming while the pointer is outside the window.
    if (!HasCapture()) CaptureMouse();
}

void CHq7Dlg::OnMotion(wxMouseEvent& event) {
    // Motion without the left button held is ignored even if dragging_ is still set.
    if (!dragging_ || !event.LeftIsDown()) return;
    Move(ClientToScreen(event.GetPosition()) - dragOffset_);
}

void CHq7Dlg::OnLeftUp(wxMouseEvent&) {
    dragging_ = false;
    if (HasCapture()) ReleaseMouse();
}

void CHq7Dlg::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(kAboutCommand, kAboutItem);
    // PopupMenu blocks until the menu closes; choosing the item sends kAboutCommand to the lambda
    // bound in the constructor, which calls ShowAbout.
    PopupMenu(&menu);
}

void CHq7Dlg::ShowAbout() {
    // A local modal dialog; the controls and sizers created with new belong to it and are
    // destroyed with it.
    wxDialog about(this, wxID_ANY, kAboutTitle);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap icon;
    icon.CopyFromIcon(ProgramIcon(32));
    row->Add(new wxStaticBitmap(&about, wxID_ANY, icon), 0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(&about, wxID_ANY, kVersionText), 0, wxBOTTOM, 4);
    texts->Add(new wxStaticText(&about, wxID_ANY, "Voice ROM tool suite"), 0);
    row->Add(texts, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    sizer->Add(row, 0, wxEXPAND);
    sizer->Add(new wxButton(&about, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 10);
    about.SetSizerAndFit(sizer);
    hq::ui::DialogKeys(&about);
    about.ShowModal();
}

void CHq7Dlg::SavePosition() {
    const wxPoint pos = GetPosition();
    hq::ui::WriteProfileString(kPositionSection, kPositionKey,
                               hq::ui::FormatPos({pos.x, pos.y}));
    // Flushed at once so the position reaches storage even if the program then ends without
    // another write.
    hq::ui::FlushProfile();
}

void CHq7Dlg::EndModal(int code) {
    // Every modal end saves first, including the Close button and the automatic close set up in
    // Hq7App.
    SavePosition();
    wxDialog::EndModal(code);
}
