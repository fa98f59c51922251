/*
 * Draws the worksheet as a scrolled table and carries out the edit, selection and scroll commands
 * on it. Each paint recomputes the column layout from the client size and scroll position and
 * draws a picture of the document from it. A call queued after the paint then refreshes the chip
 * and ROM-size panes of the status bar. Commands go through kViewCommands: one rule decides
 * whether a menu item is enabled and, checked again with the clipboard asked afresh, whether the
 * command runs. Line commands run on a WorksheetLineCommands object that is rebuilt whenever the
 * dialogs or the clipboard are swapped. Their outcomes become document notices, which the view
 * receives as an observer and answers by repainting.
 */
#include "Hq7RomfView.h"

#include <algorithm>
#include <array>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "RomfCommandIds.h"
#include "RomfMenus.h"
#include "WxLineClipboard.h"
#include "WxLineDialogs.h"
#include "hq/ui/DialogPlacement.h"
#include "hq/ui/DisplayText.h"
#include "hq/ui/StartProgram.h"
#include "hq/romf/StatusPanes.h"
#include "hq/romf/ViewSelection.h"
#include "hq/romf/WorksheetPicture.h"

namespace {

using hq::ViewRule;
using Run = hq::CommandOutcome (hq::WorksheetLineCommands::*)();

// The commands the view carries out: their enabling rule and, for the line
// and sequence commands, the command object's method.  Select All, Clear
// All and the scroll keys are the view's own; Play and Stop are never
// enabled, so their keys do nothing.
struct ViewCommand {
    // The menu and command id the entry is found by.
    int id;
    // The same rule enables the menu item and is tested again before the command runs.
    ViewRule rule;
    // Null for the commands RunCommand handles itself in its switch, and for Play and Stop.
    Run run;
};

// The count 23 must match the entries. Lookup is linear and the first match wins, so each id
// appears once.
const std::array<ViewCommand, 23> kViewCommands = {{
    {romf::ID_EDIT_UNDO, ViewRule::CanUndo, &hq::WorksheetLineCommands::Undo},
    {romf::ID_EDIT_CUT, ViewRule::UsedSelection, &hq::WorksheetLineCommands::Cut},
    {romf::ID_EDIT_COPY, ViewRule::UsedSelection, &hq::WorksheetLineCommands::Copy},
    {romf::ID_EDIT_PASTE, ViewRule::CanPaste, &hq::WorksheetLineCommands::Paste},
    {romf::ID_EDIT_DELETE, ViewRule::UsedSelection, &hq::WorksheetLineCommands::Delete},
    {romf::ID_EDIT_SELECT_ALL, ViewRule::Always, nullptr},
    {romf::ID_EDIT_CLEAR_ALL, ViewRule::AnySelection, nullptr},
    {romf::ID_EDIT_REGISTER, ViewRule::AnySelection, &hq::WorksheetLineCommands::Register},
    {romf::ID_EDIT_JOINING, ViewRule::CanJoin, &hq::WorksheetLineCommands::Joining},
    {romf::ID_EDIT_PARTITION, ViewRule::CanPartition, &hq::WorksheetLineCommands::Partition},
    {romf::ID_EDIT_INSERT_SILENCE, ViewRule::OneSequenceLine, &hq::WorksheetLineCommands::InsertSilence},
    {romf::ID_EDIT_ADD_SILENCE, ViewRule::OneSequenceLine, &hq::WorksheetLineCommands::AddSilence},
    {romf::ID_EDIT_INSERT_BEEP, ViewRule::OneBeepLine, &hq::WorksheetLineCommands::InsertBeep},
    {romf::ID_EDIT_ADD_BEEP, ViewRule::OneBeepLine, &hq::WorksheetLineCommands::AddBeep},
    {romf::ID_EDIT_INSERT_BLANK_LINE, ViewRule::AnySelection, &hq::WorksheetLineCommands::InsertBlankLine},
    {romf::ID_EDIT_REMOVE_BLANK_LINE, ViewRule::Gap, &hq::WorksheetLineCommands::RemoveBlankLine},
    {romf::ID_EDIT_ADD_USER_NO, ViewRule::UsedSelection, &hq::WorksheetLineCommands::AddUserNo},
    {romf::ID_EDIT_ADD_PHRASE_NO, ViewRule::UsedSelection, &hq::WorksheetLineCommands::AddPhraseNo},
    {romf::ID_OPERATION_CALL_EDITOR, ViewRule::UsedSelection, &hq::WorksheetLineCommands::CallEditor},
    {romf::ID_OPERATION_PLAY, ViewRule::Never, nullptr},
    {romf::ID_OPERATION_STOP, ViewRule::Never, nullptr},
    {romf::ID_VIEW_SCROLL_UP, ViewRule::Always, nullptr},
    {romf::ID_VIEW_SCROLL_DOWN, ViewRule::Always, nullptr},
}};

// A null result makes OnUpdateCommand and OnCommand skip the event, so the frame's other handlers
// get it.
const ViewCommand* FindViewCommand(int id) {
    for (const ViewCommand& c : kViewCommands)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

CHq7RomfView::CHq7RomfView(wxWindow* parent, hq::CHq7RomfDoc& doc, CUnitBoard& board)
    : wxScrolledCanvas(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS),
      doc_(doc),
      board_(board),
      ownDialogs_(std::make_unique<WxLineDialogs>(this)),
      ownClipboard_(std::make_unique<romf::WxLineClipboard>()),
      painter_() {
    // Both pointers start at the view's own objects. The setters may redirect them, and the owned
    // objects stay alive as the fallback.
    dialogs_ = ownDialogs_.get();
    clipboard_ = ownClipboard_.get();
    // wxAutoBufferedPaintDC needs the paint background style; the whole background is drawn in
    // OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // One scroll unit is one row, so GetViewStart().y times kRowHeight gives the offset in pixels.
    SetScrollRate(0, hq::kRowHeight);
    // A virtual width of 1 leaves only vertical scrolling, over a fixed extent.
    SetVirtualSize(1, hq::kScrollExtent);
    Bind(wxEVT_PAINT, &CHq7RomfView::OnPaint, this);
    Bind(wxEVT_SIZE, &CHq7RomfView::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CHq7RomfView::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CHq7RomfView::OnLeftDClick, this);
    Bind(wxEVT_MOTION, &CHq7RomfView::OnMotion, this);
    Bind(wxEVT_CONTEXT_MENU, &CHq7RomfView::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &CHq7RomfView::OnKeyDown, this);
    Bind(wxEVT_MENU, &CHq7RomfView::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CHq7RomfView::OnUpdateCommand, this);
    // Registered for notices here and removed in the destructor.
    doc_.AddObserver(this);
    // The command object and the layout exist before the first event arrives.
    RebuildCommands();
    UpdateLayout();
}

CHq7RomfView::~CHq7RomfView() {
    // frame_ is set only by InitialUpdate; if that never ran, there is nothing bound on the frame.
    if (frame_) {
        frame_->Unbind(wxEVT_MENU_OPEN, &CHq7RomfView::OnFrameMenuOpen, this);
        frame_->Unbind(wxEVT_ACTIVATE, &CHq7RomfView::OnFrameActivate, this);
    }
    doc_.RemoveObserver(this);
}

// The command object is built from the current dialogs and clipboard, so it is rebuilt whenever
// either one changes.
void CHq7RomfView::RebuildCommands() {
    // Call Editor starts the wave editor from its argument vector and does
    // not wait for it.
    commands_ = std::make_unique<hq::WorksheetLineCommands>(doc_.Doc(), doc_.Undo(), doc_.Prompt(), *clipboard_,
                                                            *dialogs_, hq::ui::StartProgram);
}

void CHq7RomfView::SetLineDialogs(hq::LineDialogs* dialogs) {
    // Null returns the view to its own dialogs.
    dialogs_ = dialogs ? dialogs : ownDialogs_.get();
    RebuildCommands();
}

void CHq7RomfView::SetClipboard(hq::ClipboardPort* clipboard) {
    clipboard_ = clipboard ? clipboard : ownClipboard_.get();
    // The cached answer belonged to the previous clipboard, so it reads false until the clipboard
    // is asked again.
    clipboardHasLines_ = false;
    RebuildCommands();
}

// Caches whether the clipboard holds worksheet lines; most callers read the cache.
void CHq7RomfView::AskClipboard() { clipboardHasLines_ = clipboard_->Has(); }

bool CHq7RomfView::ClipboardHasLines(bool fresh) {
    // A clipboard other than the system's (a test's) answers at once.
    if (fresh || !dynamic_cast<romf::WxLineClipboard*>(clipboard_)) AskClipboard();
    return clipboardHasLines_;
}

void CHq7RomfView::OnFrameMenuOpen(wxMenuEvent& event) {
    event.Skip();
    // Asked before UpdateUI, so Paste's state in the opening menu matches the clipboard's current
    // content.
    AskClipboard();
    if (wxMenu* menu = event.GetMenu()) menu->UpdateUI();
}

void CHq7RomfView::OnFrameActivate(wxActivateEvent& event) {
    event.Skip();
    // Only on activation, because another program may have changed the clipboard in the meantime.
    if (event.GetActive()) AskClipboard();
}

// Puts the view at the top row and takes the keys. It hooks the frame's menu and activation events
// once, asks the clipboard, and only then lets the document load the FPGA through the board.
void CHq7RomfView::InitialUpdate() {
    SetScrollRate(0, hq::kRowHeight);
    SetVirtualSize(1, hq::kScrollExtent);
    Scroll(0, 0);
    topLine_ = 0;
    // The keys (the menu key, Shift+F10, the arrows) reach the table; a
    // window restored minimized stays so.
    hq::ui::FocusWithoutRestoring(this);
    // frame_ guards the binding, so repeated calls bind the frame's handlers only once.
    if (!frame_) {
        frame_ = wxGetTopLevelParent(this);
        frame_->Bind(wxEVT_MENU_OPEN, &CHq7RomfView::OnFrameMenuOpen, this);
        frame_->Bind(wxEVT_ACTIVATE, &CHq7RomfView::OnFrameActivate, this);
    }
    AskClipboard();
    Refresh();
    doc_.LoadFpgaAtStart(board_);
}

// ---- document notices ---------------------------------------------------------

void CHq7RomfView::WorksheetReset() {
    // A reset worksheet is shown from its first row.
    Scroll(0, 0);
    Refresh();
}

void CHq7RomfView::WorksheetChanged() { Refresh(); }

void CHq7RomfView::DeviceChanged() { Refresh(); }

// Scrolling repaints everything rather than shifting pixels, because OnPaint draws the whole
// picture from topLine_.
void CHq7RomfView::ScrollWindow(int, int, const wxRect*) { Refresh(); }

// ---- drawing ------------------------------------------------------------------

void CHq7RomfView::UpdateLayout() {
    // Called before every hit test and paint, so the columns and first row match the current size
    // and scroll position. For example, a view start of 3 rows passes 3 * kRowHeight pixels to
    // TopLineFromScroll.
    const wxSize size = GetClientSize();
    layout_ = hq::LayoutColumns(doc_.Doc(), size.x, size.y);
    topLine_ = hq::TopLineFromScroll(GetViewStart().y * hq::kRowHeight);
}

void CHq7RomfView::OnSize(wxSizeEvent& event) {
    UpdateLayout();
    Refresh();
    event.Skip();
}

void CHq7RomfView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    UpdateLayout();
    const hq::ViewPicture picture = hq::DrawWorksheet(doc_.Doc(), layout_, topLine_);

    const wxRegion& update = GetUpdateRegion();
    // Only the region that needs repainting is painted.
    painter_.Paint(dc, picture, &update);

    // The chip and ROM-size panes follow every drawing, just after it: the
    // status bar repaints itself at once when its text changes, and a paint
    // must not start inside another.
    if (!panesPending_) {
        // However many paints come before the queued call runs, only one pane update is pending at
        // a time.
        panesPending_ = true;
        CallAfter([this] {
            panesPending_ = false;
            ShowDevicePane();
            ShowRomSizePane();
        });
    }
}

// ---- status panes -------------------------------------------------------------

wxStatusBar* CHq7RomfView::StatusBar() const {
    // wxGetTopLevelParent takes a non-const window. If the top level is not a frame, or it has no
    // status bar, SetPane does nothing.
    auto* frame = wxDynamicCast(wxGetTopLevelParent(const_cast<CHq7RomfView*>(this)), wxFrame);
    return frame ? frame->GetStatusBar() : nullptr;
}

void CHq7RomfView::SetPane(int pane, const std::string& text, bool resize) {
    wxStatusBar* bar = StatusBar();
    // A pane index beyond the bar's fields is ignored.
    if (!bar || bar->GetFieldsCount() <= pane) return;
    const wxString shown = hq::ui::DisplayText(text);
    if (resize) {
        // 7 pixels a character, or what the bar's font needs when that is
        // wider, so the text is never cut.
        const int needed = bar->GetTextExtent(shown).x + 2 * bar->GetBorderX() + 24;
        const int width = std::max(hq::PaneWidthFor(text), needed);
        // SetStatusWidths takes every field, so the current widths are copied and only this pane's
        // width is replaced. Nothing is set when the width is already right.
        if (bar->GetStatusWidth(pane) != width) {
            const int count = bar->GetFieldsCount();
            std::vector<int> widths(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) widths[static_cast<std::size_t>(i)] = bar->GetStatusWidth(i);
            widths[static_cast<std::size_t>(pane)] = width;
            bar->SetStatusWidths(count, widths.data());
        }
    }
    // The text is set only when it differs, so an unchanged pane causes no repaint of the bar.
    if (bar->GetStatusText(pane) != shown) bar->SetStatusText(shown, pane);
}

void CHq7RomfView::ShowLineInfo(int line, int position) {
    // The line pane keeps its width; only the chip and ROM-size panes are resized.
    SetPane(0, hq::LineInfoText(doc_.Doc(), layout_, line, position), false);
}

void CHq7RomfView::ShowDevicePane() { SetPane(1, hq::DevicePaneText(doc_.Doc().Device), true); }

void CHq7RomfView::ShowRomSizePane() { SetPane(2, hq::RomSizePaneText(doc_.Doc()), true); }

// ---- mouse and keys -----------------------------------------------------------

void CHq7RomfView::OnLeftDown(wxMouseEvent& event) {
    // Focus is taken even while the document is busy, so the keys still reach the view.
    SetFocus();
    if (doc_.Busy) return;
    UpdateLayout();
    const int line = hq::LineFromPoint(layout_, topLine_, event.GetX(), event.GetY());
    // A point that hits no line gives a negative index, and the selection stays as it was.
    if (line < 0) return;
    hq::ClickSelect(doc_.Doc().Lines, line, event.ShiftDown(), event.ControlDown(), anchor_);
    Refresh();
}

void CHq7RomfView::OnLeftDClick(wxMouseEvent& event) {
    if (doc_.Busy) return;
    UpdateLayout();
    const int line = hq::LineFromPoint(layout_, topLine_, event.GetX(), event.GetY());
    const int position = hq::ColumnFromPoint(layout_, event.GetX(), event.GetY());
    const hq::DoubleClickAction action =
        hq::ClassifyDoubleClick(doc_.Doc(), line, position, hq::IsHeaderRow(event.GetY()));
    if (action == hq::DoubleClickAction::Nothing) return;
    if (action == hq::DoubleClickAction::OpenSetup) {
        // Setup opens without touching the selection.
        doc_.OnOptionsSetup();
        return;
    }
    // The double-clicked line becomes the only selection first, so the number edit or Register
    // acts on it alone.
    hq::ClickSelect(doc_.Doc().Lines, line, false, false, anchor_);
    Refresh();
    switch (action) {
        case hq::DoubleClickAction::EditUserAddress: EditNumber(line, false); break;
        case hq::DoubleClickAction::EditPhrase: EditNumber(line, true); break;
        // Any other action runs the same Register command as the menu, through Apply.
        default: Apply(commands_->Register()); break;
    }
}

// The Input User Address or Input Phrase No. dialog on one line; the edit
// takes an undo snapshot of its own.  It changes numbers only, so no voice
// sharing or layout follows.
void CHq7RomfView::EditNumber(int line, bool phrase) {
    hq::WorksheetDocument& doc = doc_.Doc();
    const hq::WorksheetLine& l = doc.Lines[static_cast<std::size_t>(line)];
    const hq::NumberRange range = phrase ? hq::PhraseRange(doc.Device) : hq::UserAddressRange(doc.Device);
    hq::InputNoData data;
    data.Mode = phrase ? 1 : 0;
    data.DeviceIndex = doc.Device.DeviceIndex;
    data.First = range.low;
    // Limit is one past the highest number: a range of 1 to 255 gives First 1 and Limit 256.
    data.Limit = range.high + 1;
    data.Value = phrase ? l.phraseNumber : l.userAddress;
    // A cancelled dialog leaves the document untouched.
    if (!dialogs_->RunInputNo(data)) return;
    const bool changed = phrase ? hq::EditPhraseNumber(doc, doc_.Undo(), line, data.Value)
                                : hq::EditUserAddress(doc, doc_.Undo(), line, data.Value);
    // An unchanged number sets no modified flag and sends no notice.
    if (!changed) return;
    doc_.SetModifiedFlag(true);
    doc_.NotifyChanged();
}

void CHq7RomfView::OnMotion(wxMouseEvent& event) {
    UpdateLayout();
    // Runs on every move, including over no line, where the line index is negative.
    ShowLineInfo(hq::LineFromPoint(layout_, topLine_, event.GetX(), event.GetY()),
                 hq::ColumnFromPoint(layout_, event.GetX(), event.GetY()));
    event.Skip();
}

void CHq7RomfView::OnContextMenu(wxContextMenuEvent& event) {
    const wxPoint screen = event.GetPosition();
    // From the keyboard (the menu key) the menu opens near the top-left
    // corner of the table.
    ShowContextMenu(screen == wxDefaultPosition ? wxPoint(5, 5) : ScreenToClient(screen));
}

void CHq7RomfView::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Shift+F10 counts only with Shift alone; Ctrl+Shift+F10 and every other key go on to the
    // default handling.
    if ((key == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT) || key == WXK_WINDOWS_MENU) {
        ShowContextMenu(wxPoint(5, 5));
        return;
    }
    event.Skip();
}

std::unique_ptr<wxMenu> CHq7RomfView::ContextMenu() {
    // The clipboard is asked before the items are enabled, so Paste reflects the current content.
    AskClipboard();
    std::unique_ptr<wxMenu> menu(romf::BuildContextMenu());
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator()) item->Enable(CommandEnabled(item->GetId()));
    return menu;
}

void CHq7RomfView::ShowContextMenu(const wxPoint& clientPoint) {
    const std::unique_ptr<wxMenu> menu = ContextMenu();
    PopupMenu(menu.get(), clientPoint);
}

void CHq7RomfView::ScrollRows(bool down) {
    // The offset is in pixels. A target equal to it means the view is already at that end, so
    // nothing scrolls.
    const int y = GetViewStart().y * hq::kRowHeight;
    const int target = down ? hq::ScrollRowDown(y) : hq::ScrollRowUp(y);
    if (target == y) return;
    // Converted back to scroll units of one row each.
    Scroll(0, target / hq::kRowHeight);
    Refresh();
}

// ---- commands -------------------------------------------------------------------

bool CHq7RomfView::IsViewCommand(int id) const { return FindViewCommand(id) != nullptr; }

hq::RuleContext CHq7RomfView::ContextFor(ViewRule rule, bool fresh) {
    // Only busy and the one field the given rule needs are filled in; the rest keep their
    // defaults. The clipboard is asked only for CanPaste.
    hq::RuleContext ctx;
    ctx.busy = doc_.Busy;
    if (rule == ViewRule::CanUndo) ctx.canUndo = doc_.Undo().Count() > 0;
    if (rule == ViewRule::CanPaste) ctx.clipboardHasLines = ClipboardHasLines(fresh);
    // CanJoin reports a join as possible with any non-zero result.
    if (rule == ViewRule::CanJoin) ctx.canJoin = hq::CanJoin(doc_.Doc()) != 0;
    return ctx;
}

bool CHq7RomfView::CommandEnabled(int id) {
    const ViewCommand* command = FindViewCommand(id);
    // An id not in the table is disabled.
    if (!command) return false;
    return hq::RuleHolds(command->rule, doc_.Doc(), ContextFor(command->rule));
}

void CHq7RomfView::OnUpdateCommand(wxUpdateUIEvent& event) {
    // Ids that are not view commands are skipped to the frame's and document's handlers.
    if (!IsViewCommand(event.GetId())) {
        event.Skip();
        return;
    }
    event.Enable(CommandEnabled(event.GetId()));
}

void CHq7RomfView::OnCommand(wxCommandEvent& event) {
    if (!IsViewCommand(event.GetId())) {
        event.Skip();
        return;
    }
    RunCommand(event.GetId());
}

void CHq7RomfView::RunCommand(int id) {
    // The handler tests the rule again (a key can arrive while the menu
    // item shows disabled), with the clipboard asked afresh.
    const ViewCommand* command = FindViewCommand(id);
    // An unknown id or a rule that no longer holds ends the command with nothing done.
    if (!command || !hq::RuleHolds(command->rule, doc_.Doc(), ContextFor(command->rule, true))) return;
    switch (id) {
        case romf::ID_EDIT_SELECT_ALL:
            hq::SelectAllLines(doc_.Doc().Lines);
            Refresh();
            return;
        case romf::ID_EDIT_CLEAR_ALL:
            hq::ClearAllLines(doc_.Doc().Lines);
            Refresh();
            return;
        case romf::ID_VIEW_SCROLL_UP: ScrollRows(false); return;
        case romf::ID_VIEW_SCROLL_DOWN: ScrollRows(true); return;
        default: break;
    }
    // Table entries without a method do nothing here.
    if (!command->run) return;
    // Calls the entry's method on the current command object and hands its outcome to Apply.
    Apply(((*commands_).*(command->run))());
    // Copy, Cut and Delete fill the clipboard.
    AskClipboard();
}

// Maps an outcome to notices. Modified sets the flag. A whole-document outcome also updates the
// title and the device. Modified or redraw sends a change notice. The view repaints in every case,
// even when nothing is flagged.
void CHq7RomfView::Apply(const hq::CommandOutcome& outcome) {
    if (outcome.modified) doc_.SetModifiedFlag(true);
    if (outcome.wholeDocument) {
        doc_.NotifyTitle();
        doc_.NotifyDevice();
    }
    if (outcome.modified || outcome.redraw) doc_.NotifyChanged();
    Refresh();
}
