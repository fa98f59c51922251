/*
 * Builds and drives the main window of the composite playback program. The constructor creates the
 * document, play engine, edit dialogs, edit commands, picker and view in that order, each taking
 * references to those made before it, then adds the menus, accelerators and event bindings. Menu
 * picks, tools and accelerators all reach OnCommand, which checks IsEnabled first; IsEnabled maps
 * the id to a CompCommand and asks hq::IsCommandEnabled, and OnUpdateUI applies the same rule to
 * the menus and tools. The frame also receives the document's events and serves as the playback
 * host, drawing cells, status panes and the level meter for the engine.
 */
#include "CompFrame.h"

#include "hq/ui/LongWorkWindow.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "CompIds.h"
#include "CompSetupDlg.h"
#include "PageMapDlg.h"
#include "hq/DropExceptions.h"
#include "hq/Paths.h"
#include "hq/comp/CompMessages.h"
#include "hq/comp/CompSelection.h"
#include "hq/ui/KeyRouting.h"
#include "hq/ui/LevelMeterDlg.h"
#include "hq/ui/StartProgram.h"
#include "hq/ui/StreamPump.h"
#include "hq/ui/WindowTitle.h"

using hq::CompCommand;

namespace {

// Window title, file type, filter, extension, registry type and name.
constexpr const char* kDocumentString =
    "Hq7 Composite Playback\n\nHq7Com\nHq7Com Files (*.cmb)\n.cmb\nHq7Comp.Document\nHq7Com Document";

// A 16 x 15 tool picture: a stock one when there is one, else a short label.
wxBitmap ToolBitmap(const wxArtID& art, const char* label) {
    // An empty art id skips the stock lookup, and a stock bitmap that cannot be had also falls
    // through to the drawn label.
    if (!art.empty()) {
        wxBitmap b = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16));
        if (b.IsOk()) return b;
    }
    // The drawn picture has a black frame with the label centred; e.g. a label 10 wide and 9 high
    // is drawn at (3, 3).
    wxBitmap b(16, 15);
    wxMemoryDC dc(b);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 16, 15);
    dc.SetFont(wxFontInfo(wxSize(0, 9)).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetTextForeground(*wxBLACK);
    const wxSize e = dc.GetTextExtent(label);
    dc.DrawText(label, (16 - e.x) / 2, (15 - e.y) / 2);
    // The bitmap is deselected from the memory DC before it is returned, so it can be used
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return b;
}

// Each text holds the status-bar prompt, a newline, then the tooltip; an id not listed gives an
// empty string.
std::string Prompt(int id) {
    switch (id) {
    case ID_COMP_DELETE: return "Delete the selection\nDelete";
    case ID_COMP_SELECT_ALL: return "Select all cells\nSelect All";
    case ID_COMP_REGISTER: return "Register a sound file to the selection\nRegister";
    case ID_COMP_REGISTER_ALL: return "Register all sound file to worksheet\nRegister All";
    case ID_COMP_AMPLITUDE: return "Amplitude voice gain in the selection\nAmplitude";
    case ID_COMP_INSERT_SILENCE: return "Insert silence to voice in the selection\nInsert Silence";
    case ID_COMP_RENAME_COPY: return "Rename and copy the selection\nRename & Copy";
    case ID_COMP_PLAY_COMPOSITE: return "Playback the selection [Composite]\nPlay [Composite]";
    case ID_COMP_PLAY_VERTICAL: return "Playback the selection [Vertical]\nPlay [Vertical]";
    case ID_COMP_PLAY_HORIZONTAL: return "Playback the selection [Horizontal]\nPlay [Horizontal]";
    case ID_COMP_STOP: return "Stop the playback\nStop";
    case ID_COMP_CALL_EDITOR: return "Open Wave Editor (Hq7Wedt) with the selection\n Call Editor";
    case ID_COMP_SETUP: return "Setup various options\nSetup";
    case ID_COMP_PAGE_UP: return "Display the next page\nPage Up";
    case ID_COMP_PAGE_DOWN: return "Display the before page\nPage Down";
    case ID_COMP_MAP: return "Open map dialog\nMap";
    case ID_COMP_CLEAR_ALL: return "Clear all selection\nClear All";
    default: return "";
    }
}

// Takes the text before the first newline; with no newline find returns npos and the whole text is
// kept.
wxString PromptPart(int id) { return wxString::FromUTF8(Prompt(id).substr(0, Prompt(id).find('\n'))); }
wxString TipPart(int id) {
    const std::string p = Prompt(id);
    const auto nl = p.find('\n');
    // With no newline there is no tip, and an empty string results.
    return nl == std::string::npos ? wxString() : wxString::FromUTF8(p.substr(nl + 1));
}

hq::ui::MainFrameSpec FrameSpec() {
    hq::ui::MainFrameSpec spec;
    spec.layout = hq::ui::CompositeFrameLayout();
    auto tool = [&](int id, const wxArtID& art, const char* label, const wxString& tip) {
        // An empty tip argument takes the tip from Prompt, e.g. ID_COMP_DELETE gets "Delete". The
        // status prompt always comes from Prompt, so the stock ids such as wxID_NEW get an empty
        // one.
        spec.tools.push_back({id, ToolBitmap(art, label), tip.empty() ? TipPart(id) : tip, PromptPart(id), false});
    };
    // A separator entry has wxID_SEPARATOR, an empty bitmap and no texts.
    auto sep = [&] { spec.tools.push_back({wxID_SEPARATOR, wxBitmap(), "", "", false}); };
    tool(wxID_NEW, wxART_NEW, "N", "New");
    tool(wxID_OPEN, wxART_FILE_OPEN, "O", "Open");
    tool(wxID_SAVE, wxART_FILE_SAVE, "S", "Save");
    tool(wxID_SAVEAS, wxART_FILE_SAVE_AS, "SA", "Save As");
    sep();
    tool(wxID_UNDO, wxART_UNDO, "U", "Undo");
    sep();
    tool(wxID_CUT, wxART_CUT, "X", "Cut");
    tool(wxID_COPY, wxART_COPY, "C", "Copy");
    tool(wxID_PASTE, wxART_PASTE, "V", "Paste");
    tool(ID_COMP_DELETE, wxART_DELETE, "D", "");
    sep();
    tool(ID_COMP_REGISTER, wxART_ADD_BOOKMARK, "R", "");
    sep();
    tool(ID_COMP_AMPLITUDE, "", "A", "");
    tool(ID_COMP_INSERT_SILENCE, "", "IS", "");
    tool(ID_COMP_CALL_EDITOR, wxART_EXECUTABLE_FILE, "E", "");
    sep();
    tool(ID_COMP_MAP, "", "M", "");
    tool(ID_COMP_PAGE_UP, wxART_GO_UP, "+", "");
    tool(ID_COMP_PAGE_DOWN, wxART_GO_DOWN, "-", "");
    sep();
    tool(ID_COMP_PLAY_COMPOSITE, "", "P", "");
    tool(ID_COMP_PLAY_VERTICAL, "", "PV", "");
    tool(ID_COMP_PLAY_HORIZONTAL, "", "PH", "");
    tool(ID_COMP_STOP, "", "[]", "");
    spec.paneWidths = {-1, 88, 96, 48, 196, 88};
    return spec;
}

// known tells the caller whether the id names a command; when it is false the returned Exit
// carries no meaning.
CompCommand CommandOf(int id, bool& known) {
    known = true;
    switch (id) {
    case wxID_UNDO: return CompCommand::Undo;
    case wxID_CUT: return CompCommand::Cut;
    case wxID_COPY: return CompCommand::Copy;
    case wxID_PASTE: return CompCommand::Paste;
    case ID_COMP_DELETE: return CompCommand::Delete;
    case ID_COMP_SELECT_ALL: return CompCommand::SelectAll;
    case ID_COMP_CLEAR_ALL: return CompCommand::ClearAll;
    case ID_COMP_REGISTER: return CompCommand::Register;
    case ID_COMP_REGISTER_ALL: return CompCommand::RegisterAll;
    case ID_COMP_AMPLITUDE: return CompCommand::Amplitude;
    case ID_COMP_INSERT_SILENCE: return CompCommand::InsertSilence;
    case ID_COMP_RENAME_COPY: return CompCommand::RenameCopy;
    case ID_COMP_PLAY_COMPOSITE: return CompCommand::PlayComposite;
    case ID_COMP_PLAY_VERTICAL: return CompCommand::PlayVertical;
    case ID_COMP_PLAY_HORIZONTAL: return CompCommand::PlayHorizontal;
    case ID_COMP_STOP: return CompCommand::Stop;
    case ID_COMP_CALL_EDITOR: return CompCommand::CallEditor;
    case ID_COMP_MAP: return CompCommand::Map;
    case ID_COMP_PAGE_UP: return CompCommand::PageUp;
    case ID_COMP_PAGE_DOWN: return CompCommand::PageDown;
    case ID_COMP_SCROLL_LEFT: return CompCommand::ScrollLeft;
    case ID_COMP_SCROLL_RIGHT: return CompCommand::ScrollRight;
    case ID_COMP_SCROLL_UP: return CompCommand::ScrollUp;
    case ID_COMP_SCROLL_DOWN: return CompCommand::ScrollDown;
    case wxID_NEW: return CompCommand::New;
    case wxID_OPEN: return CompCommand::Open;
    case wxID_SAVE: return CompCommand::Save;
    case wxID_SAVEAS: return CompCommand::SaveAs;
    case wxID_EXIT: return CompCommand::Exit;
    case ID_COMP_SETUP: return CompCommand::Setup;
    default: known = false; return CompCommand::Exit;
    }
}

}  // namespace

// A null driver falls back to hq::DefaultUnitDriver. outputLevel_ is built from player_, so it
// depends on player_ being declared before it.
CCompFrame::CCompFrame(std::filesystem::path fpgaFile, std::shared_ptr<hq::UnitDriver> driver)
    : CMainFrame(wxString::FromUTF8(hq::ui::WindowTitleOf(kDocumentString)), FrameSpec()),
      fpgaFile_(std::move(fpgaFile)),
      prompt_(this),
      chooser_(this),
      player_(driver ? std::move(driver) : hq::DefaultUnitDriver()),
      outputLevel_(player_) {
    // The engine, edit commands and picker hold the document, and the edit commands and picker
    // also hold the edit dialogs, so each is made after what it refers to.
    doc_ = std::make_unique<hq::CHq7CompDoc>(prompt_, &settings_);
    engine_ = std::make_unique<hq::CCompPlayEngine>(*doc_, player_, *this);
    editDialogs_ = std::make_unique<WxCompEditDialogs>(this, prompt_);
    edit_ = std::make_unique<hq::comp::CompEditCommands>(*doc_, *editDialogs_, clipboard_);
    picker_ = std::make_unique<hq::comp::CompReplacementPickerImpl>(*doc_, *editDialogs_);
    doc_->SetChooser(&chooser_);
    doc_->SetPicker(picker_.get());

    view_ = new CHq7CompView(this, *doc_);
    // A popup menu follows the same enable rule as the main menus, and its Undo entry copies the
    // label the Edit menu currently shows.
    view_->preparePopup = [this](wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator()) item->Enable(IsEnabled(item->GetId()));
        if (undoItem_) menu.SetLabel(wxID_UNDO, undoItem_->GetItemLabel());
    };
    // BuildMenus sets undoItem_; the UndoLabelChanged call below would do nothing without it.
    BuildMenus();
    hq::ui::InstallAccelerators(this, Accelerators());
    // The document reports to the frame only from here on, so the next two calls bring the title
    // and Undo label up to date by hand.
    doc_->SetEvents(this);
    TitleChanged(doc_->Title());
    UndoLabelChanged(doc_->undo.CurrentLabel());

    Bind(wxEVT_MENU, &CCompFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CCompFrame::OnUpdateUI, this);
    Bind(wxEVT_CLOSE_WINDOW, &CCompFrame::OnClose, this);
    DragAcceptFiles(true);
    Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& e) {
        // Only the first dropped file is opened, and nothing opens while a playback runs.
        if (e.GetNumberOfFiles() > 0 && !doc_->playing) OpenFromShell(e.GetFiles()[0].utf8_string());
    });
    SetClientSize(wxSize(82 + 81 * 10, 22 + 21 * 20));
    view_->OnUpdate();
}

// The player's thread is joined and the document's events cut off before the view is deleted, so
// nothing reaches a deleted view.
CCompFrame::~CCompFrame() {
    player_.StopAndJoin();
    doc_->SetEvents(nullptr);
    // The view goes before the document it shows.
    delete view_;
    view_ = nullptr;
    // The recent files were written as the window closed; a window that goes
    // without closing writes them here, where a failure (memory that ran
    // out) cannot be told and drops them.
    hq::DropExceptions([this] {
        SaveRecentFiles();
        hq::ui::FlushProfile();
    });
}

// With no config object nothing is written. The path is set back to the root afterwards so other
// config users do not land in the recent files section.
void CCompFrame::SaveRecentFiles() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    config->SetPath("/Recent File List");
    history_.Save(*config);
    config->SetPath("/");
}

void CCompFrame::BuildMenus() {
    auto* file = new wxMenu;
    file->Append(wxID_NEW, "&New\tCtrl+N");
    file->Append(wxID_OPEN, "&Open...\tCtrl+O");
    file->Append(wxID_SAVE, "&Save\tCtrl+S");
    file->Append(wxID_SAVEAS, "Save &As...\tAlt+A");
    file->AppendSeparator();
    // The recent files go in a menu of their own, between the separators
    // before Exit: the history adds each new file at the end of its menu.
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent File");
    // The history is given its menu before Load, so the loaded files show up in it.
    history_.UseMenu(recent);
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->SetPath("/Recent File List");
        history_.Load(*config);
        config->SetPath("/");
    }
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt+F4");

    auto* edit = new wxMenu;
    // undoItem_ is kept so its label can follow the document's undo state.
    undoItem_ = edit->Append(wxID_UNDO, "Undo\tCtrl+Z");
    edit->AppendSeparator();
    edit->Append(wxID_CUT, "Cu&t\tCtrl+X", PromptPart(wxID_CUT));
    edit->Append(wxID_COPY, "&Copy\tCtrl+C");
    edit->Append(wxID_PASTE, "&Paste\tCtrl+V");
    edit->Append(ID_COMP_DELETE, "&Delete\tCtrl+D", PromptPart(ID_COMP_DELETE));
    edit->Append(ID_COMP_SELECT_ALL, "&Select All\tCtrl+A", PromptPart(ID_COMP_SELECT_ALL));
    edit->Append(ID_COMP_CLEAR_ALL, "Clear All\tCtrl+Alt+A", PromptPart(ID_COMP_CLEAR_ALL));
    edit->AppendSeparator();
    edit->Append(ID_COMP_REGISTER, "&Register\tCtrl+R", PromptPart(ID_COMP_REGISTER));
    edit->Append(ID_COMP_REGISTER_ALL, "R&egister All...\tCtrl+Alt+R", PromptPart(ID_COMP_REGISTER_ALL));
    edit->AppendSeparator();
    edit->Append(ID_COMP_AMPLITUDE, "&Amplitude...\tCtrl+Shift+A", PromptPart(ID_COMP_AMPLITUDE));
    edit->Append(ID_COMP_INSERT_SILENCE, "&Insert Silence...\tCtrl+Shift+S", PromptPart(ID_COMP_INSERT_SILENCE));
    edit->AppendSeparator();
    edit->Append(ID_COMP_RENAME_COPY, "Re&name && Copy\tCtrl+Alt+C", PromptPart(ID_COMP_RENAME_COPY));

    auto* operation = new wxMenu;
    operation->Append(ID_COMP_PLAY_COMPOSITE, "&Play [Composite]\tF1", PromptPart(ID_COMP_PLAY_COMPOSITE));
    operation->Append(ID_COMP_PLAY_VERTICAL, "Play [&Vertical]\tF2", PromptPart(ID_COMP_PLAY_VERTICAL));
    operation->Append(ID_COMP_PLAY_HORIZONTAL, "Play [&Horizontal]\tF3", PromptPart(ID_COMP_PLAY_HORIZONTAL));
    operation->Append(ID_COMP_STOP, "&Stop\tF4", PromptPart(ID_COMP_STOP));
    operation->AppendSeparator();
    operation->Append(ID_COMP_CALL_EDITOR, "&Call Editor\tCtrl+Q", PromptPart(ID_COMP_CALL_EDITOR));

    auto* options = new wxMenu;
    options->Append(ID_COMP_SETUP, "&Setup\tAlt+S", PromptPart(ID_COMP_SETUP));

    auto* view = new wxMenu;
    // Their check marks come from OnUpdateUI, which reads whether each bar is shown.
    view->AppendCheckItem(ID_COMP_TOOLBAR, "&Toolbar");
    view->AppendCheckItem(ID_COMP_STATUSBAR, "&Status Bar");
    view->AppendSeparator();
    view->Append(ID_COMP_MAP, "Map\tCtrl+Alt+M", PromptPart(ID_COMP_MAP));
    view->AppendSeparator();
    view->Append(ID_COMP_PAGE_UP, "Page &Up\tCtrl+Alt+Up", PromptPart(ID_COMP_PAGE_UP));
    view->Append(ID_COMP_PAGE_DOWN, "Page &Down\tCtrl+Alt+Down", PromptPart(ID_COMP_PAGE_DOWN));

    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About Hq7Comp...");

    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(operation, "&Operation");
    bar->Append(options, "O&ptions");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

// The same keys as the menu labels, plus F4 for Stop and the Alt+arrow scrolls, which have no menu
// entry; the constructor installs them.
std::vector<wxAcceleratorEntry> CCompFrame::Accelerators() {
    constexpr int ctrl = wxACCEL_CTRL, alt = wxACCEL_ALT, shift = wxACCEL_SHIFT, none = wxACCEL_NORMAL;
    return {
        {ctrl, 'N', wxID_NEW},
        {ctrl, 'O', wxID_OPEN},
        {ctrl, 'S', wxID_SAVE},
        {alt, 'A', wxID_SAVEAS},
        {alt, WXK_F4, wxID_EXIT},
        {ctrl, 'Z', wxID_UNDO},
        {ctrl, 'X', wxID_CUT},
        {ctrl, 'C', wxID_COPY},
        {ctrl, 'V', wxID_PASTE},
        {ctrl, 'D', ID_COMP_DELETE},
        {ctrl, 'A', ID_COMP_SELECT_ALL},
        {ctrl | alt, 'A', ID_COMP_CLEAR_ALL},
        {ctrl, 'R', ID_COMP_REGISTER},
        {ctrl | alt, 'R', ID_COMP_REGISTER_ALL},
        {ctrl | shift, 'A', ID_COMP_AMPLITUDE},
        {ctrl | shift, 'S', ID_COMP_INSERT_SILENCE},
        {ctrl | alt, 'C', ID_COMP_RENAME_COPY},
        {none, WXK_F1, ID_COMP_PLAY_COMPOSITE},
        {none, WXK_F2, ID_COMP_PLAY_VERTICAL},
        {none, WXK_F3, ID_COMP_PLAY_HORIZONTAL},
        {none, WXK_F4, ID_COMP_STOP},
        {ctrl, 'Q', ID_COMP_CALL_EDITOR},
        {alt, 'S', ID_COMP_SETUP},
        {ctrl | alt, 'M', ID_COMP_MAP},
        {ctrl | alt, WXK_UP, ID_COMP_PAGE_UP},
        {ctrl | alt, WXK_DOWN, ID_COMP_PAGE_DOWN},
        {alt, WXK_LEFT, ID_COMP_SCROLL_LEFT},
        {alt, WXK_RIGHT, ID_COMP_SCROLL_RIGHT},
        {alt, WXK_UP, ID_COMP_SCROLL_UP},
        {alt, WXK_DOWN, ID_COMP_SCROLL_DOWN},
    };
}

// During a playback the bar toggles, About and the recent files are disabled. Ids that are not
// commands are always enabled. Paste asks the clipboard only when cells are selected and nothing
// plays; otherwise clipboardHasBlock stays as CommandContext sets it.
bool CCompFrame::IsEnabled(int id) {
    if (id == ID_COMP_TOOLBAR || id == ID_COMP_STATUSBAR || id == wxID_ABOUT) return !doc_->playing;
    if (id >= wxID_FILE1 && id <= wxID_FILE9) return !doc_->playing;
    bool known = false;
    const CompCommand command = CommandOf(id, known);
    if (!known) return true;
    hq::CommandContext context;
    context.canUndo = doc_->undo.Count() > 0;
    if (command == CompCommand::Paste && doc_->view.anySelected && !doc_->playing)
        context.clipboardHasBlock = clipboard_.HasBlock();
    return hq::IsCommandEnabled(*doc_, command, context);
}

void CCompFrame::OnUpdateUI(wxUpdateUIEvent& event) {
    const int id = event.GetId();
    bool known = false;
    CommandOf(id, known);
    // ours covers the same ids IsEnabled handles; other ids are skipped so their own handlers can
    // update them.
    const bool ours = known || id == ID_COMP_TOOLBAR || id == ID_COMP_STATUSBAR || id == wxID_ABOUT ||
                      (id >= wxID_FILE1 && id <= wxID_FILE9);
    if (!ours) {
        event.Skip();
        return;
    }
    event.Enable(IsEnabled(id));
    // The check marks follow the bars, and a missing bar reads as hidden.
    if (event.GetId() == ID_COMP_TOOLBAR) event.Check(toolBar && toolBar->IsShown());
    if (event.GetId() == ID_COMP_STATUSBAR) event.Check(statusBar && statusBar->IsShown());
}

// Sends the id down the same path as a menu pick, the enable check included.
void CCompFrame::RunCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    OnCommand(event);
}

void CCompFrame::OnCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    // Checked again here because RunCommand and accelerators reach OnCommand without the menu's
    // enabled state.
    if (!IsEnabled(id)) return;
    if (id >= wxID_FILE1 && id <= wxID_FILE9) {
        // wxID_FILE1 is the first history entry, so e.g. wxID_FILE3 opens index 2.
        const wxString path = history_.GetHistoryFile(static_cast<size_t>(id - wxID_FILE1));
        OpenFromShell(path.utf8_string());
        return;
    }
    switch (id) {
    case wxID_NEW: doc_->OnFileNew(); break;
    case wxID_OPEN: doc_->OnFileOpen(); break;
    case wxID_SAVE: doc_->OnFileSave(); break;
    case wxID_SAVEAS: doc_->OnFileSaveAs(); break;
    case wxID_EXIT:
        if (doc_->OnAppExit()) Close();
        break;
    case ID_COMP_SETUP: Setup(); break;
    case wxID_UNDO: edit_->OnEditUndo(); break;
    case wxID_CUT: edit_->OnEditCut(); break;
    case wxID_COPY: edit_->OnEditCopy(); break;
    case wxID_PASTE: edit_->OnEditPaste(); break;
    case ID_COMP_DELETE: edit_->OnEditDelete(); break;
    case ID_COMP_SELECT_ALL: edit_->OnSelectAll(); break;
    case ID_COMP_CLEAR_ALL: edit_->OnClearAll(); break;
    case ID_COMP_REGISTER: edit_->OnRegister(); break;
    case ID_COMP_REGISTER_ALL: edit_->OnRegisterAll(); break;
    case ID_COMP_AMPLITUDE: edit_->AmplitudeAll(); break;
    case ID_COMP_INSERT_SILENCE: edit_->InsertSilenceAll(); break;
    case ID_COMP_RENAME_COPY: edit_->RenameAndCopy(); break;
    case ID_COMP_PLAY_COMPOSITE: PlayMode(hq::PLAY_COMPOSITE); break;
    case ID_COMP_PLAY_VERTICAL: PlayMode(hq::PLAY_VERTICAL); break;
    case ID_COMP_PLAY_HORIZONTAL: PlayMode(hq::PLAY_HORIZONTAL); break;
    // Stop only clears playing, which is also how OnClose ends a playback.
    case ID_COMP_STOP: doc_->playing = 0; break;
    case ID_COMP_CALL_EDITOR: CallEditor(); break;
    case ID_COMP_MAP: Map(); break;
    case ID_COMP_PAGE_UP:
    case ID_COMP_PAGE_DOWN:
        // Page Up passes +1 and Page Down -1; the view is refitted only if ChangePage reports a
        // change.
        if (hq::ChangePage(*doc_, id == ID_COMP_PAGE_UP ? 1 : -1)) Refit();
        break;
    case ID_COMP_SCROLL_LEFT:
    case ID_COMP_SCROLL_RIGHT:
    case ID_COMP_SCROLL_UP:
    case ID_COMP_SCROLL_DOWN: {
        // One step in one direction: e.g. Alt+Left gives dx = -1 and dy = 0.
        const int dx = id == ID_COMP_SCROLL_LEFT ? -1 : id == ID_COMP_SCROLL_RIGHT ? 1 : 0;
        const int dy = id == ID_COMP_SCROLL_UP ? -1 : id == ID_COMP_SCROLL_DOWN ? 1 : 0;
        if (hq::ScrollGrid(*doc_, view_->Geometry(), dx, dy)) view_->OnUpdate();
        break;
    }
    case ID_COMP_TOOLBAR: ShowToolBar(!toolBar->IsShown()); break;
    case ID_COMP_STATUSBAR: ShowStatusBar(!statusBar->IsShown()); break;
    case wxID_ABOUT:
        hq::ui::MessageBox("Hq7 Composite Playback  Version 1.2.0", "About Hq7Comp", hq::MsgIcon::Information,
                           hq::MsgButtons::Ok, this);
        break;
    default: event.Skip(); return;
    }
    // The commands change cells, selections or pages.
    if (id != ID_COMP_STOP && !IsBeingDeleted()) Refit();
}

// The flags and selection totals are recomputed before the redraw so the view shows current
// values.
void CCompFrame::Refit() {
    doc_->UpdateFlags();
    doc_->ComputeSelectionTotals();
    view_->OnUpdate();
}

void CCompFrame::PlayMode(hq::PlayMode mode) {
    // A play typed as the window came up, before the start's own set-up of
    // the unit ran, sets the unit up first: that set-up must not come in
    // while the stream holds the unit.
    if (!unitReady_ && !InitialUpdate()) return;
    // inPlayback_ is true only while Play runs, which returns when the playback has ended; OnClose
    // reads it to put off a close.
    inPlayback_ = true;
    engine_->Play(mode);
    inPlayback_ = false;
    // The enable states are updated at once, since Stop and the other commands change when the
    // playback ends.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // A close asked for during the playback goes ahead now.
    if (closePending_) CallAfter([this] { Close(); });
}

void CCompFrame::CallEditor() {
    const auto cell = hq::comp::GetFirstSelected(*doc_, true);
    // Nothing happens when no cell is selected.
    if (!cell) return;
    view_->Refresh(false);
    const std::string folder = hq::ExecutableFolder().string() + "/";
    // The executable's folder, with a trailing slash, and the selected cell's path go to
    // CallEditorArguments.
    hq::ui::StartProgram(hq::CallEditorArguments(folder, doc_->PageCell(cell->column, cell->row).path));
}

void CCompFrame::Setup() {
    CCompSetupDlg dlg(this, doc_->SetupValues(), prompt_);
    // The document takes the new values only when the dialog ends with OK.
    if (dlg.ShowModal() != wxID_OK) return;
    doc_->ApplySetup(dlg.Values());
}

void CCompFrame::Map() {
    const hq::GridGeometry g = view_->Geometry();
    // The map starts at the current first column and row and gets the visible columns and rows
    // less one, capped at 30; e.g. 12 visible columns give 11 and 40 give 30.
    CPageMapDlg dlg(this, *doc_, doc_->view.firstColumn, doc_->view.firstRow,
                    std::min(g.visibleColumns - 1, 30), std::min(g.visibleRows - 1, 30));
    if (dlg.ShowModal() != wxID_OK) return;
    // The view scrolls only when the map picked a different first column or row.
    if (dlg.firstColumn != doc_->view.firstColumn || dlg.firstRow != doc_->view.firstRow)
        view_->ScrollTo(dlg.firstColumn, dlg.firstRow);
}

bool CCompFrame::InitialUpdate() {
    view_->OnUpdate();
    // If either step fails, Close(true) forces the window shut and unitReady_ stays false.
    if (!engine_->LoadRecPlayFpga(fpgaFile_) || !engine_->SelectDialogVariant()) {
        Close(true);
        return false;
    }
    // From here on PlayMode does not repeat this set-up.
    unitReady_ = true;
    return true;
}

bool CCompFrame::OpenFromShell(const std::string& path) {
    // Refused during a playback, or when the user does not settle the modified document.
    if (doc_->playing) return false;
    if (!doc_->SaveModified()) return false;
    if (!doc_->OpenDocument(path)) return false;
    Refit();
    // The unit set-up runs here only once the window is shown.
    if (IsShown()) InitialUpdate();
    return true;
}

void CCompFrame::OnClose(wxCloseEvent& event) {
    // A running playback (its cells loading, or playing) is stopped first;
    // the window closes once the engine and its stream have ended.
    if (inPlayback_) {
        // Clearing playing asks the playback to stop; closePending_ makes PlayMode call Close
        // again after Play returns.
        doc_->playing = 0;
        closePending_ = true;
        // A close that cannot be vetoed carries on through the steps below, even during a
        // playback.
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // A batch is working on the files: the window stays until it has ended.
    if (hq::ui::LongWork::Running() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // Only a vetoable close asks about saving; a forced close skips the question.
    if (event.CanVeto() && !doc_->SaveModified()) {
        event.Veto();
        return;
    }
    // The player's thread ends before the settings are written and the window is destroyed.
    player_.StopAndJoin();
    // The settings and the recent files are written now, where memory that
    // runs out is told and the window stays; the placement then writes the
    // settings file.
    doc_->SaveSettings();
    SaveRecentFiles();
    SavePlacement();
    // The window is destroyed here, only after everything above has been written.
    Destroy();
}

// ---- document events

void CCompFrame::ViewReset() {
    // view_ is null after the destructor has deleted it, and these handlers then do nothing.
    if (view_) view_->ScrollTo(0, 0);
}

void CCompFrame::Repaint() {
    if (view_) view_->OnUpdate();
}

void CCompFrame::TitleChanged(const std::string& title) {
    // The window title is built from the document's title and the kDocumentString fields.
    SetTitle(wxString::FromUTF8(hq::ui::DocumentWindowTitle(title, kDocumentString)));
}

void CCompFrame::AddRecentFile(const std::string& path) { history_.AddFileToHistory(wxString::FromUTF8(path)); }

void CCompFrame::UndoLabelChanged(const std::string& label) {
    if (undoItem_) undoItem_->SetItemLabel(wxString::FromUTF8(label));
}

// ---- playback host

bool CCompFrame::Pump() { return hq::ui::PumpStreamWindows(); }

bool CCompFrame::RunLongWork(const std::function<void()>& work) {
    // The wait cursor alone, as the cells load.
    return hq::ui::LongWork::ShownInOwner(this, {})->Run(work);
}

void CCompFrame::DrawCell(int column, int row, bool highlight) { view_->DrawCell(column, row, highlight); }

void CCompFrame::SetStatusPane(int pane, const std::string& text) { view_->SetPane(pane, text); }

void CCompFrame::OpenMeter() {
    // Any nonzero variant takes its place from meterOutputRect, but only variant 1 opens the
    // output dialog; any other value opens the plain meter.
    const auto& rect = doc_->dialogVariant ? doc_->meterOutputRect : doc_->meterRect;
    wxDialog* dialog = nullptr;
    if (doc_->dialogVariant == 1) {
        // The output meter starts from the stored outGain, which CloseMeter reads back.
        meterOutput_ = new CLevelMeterOutputDlg(this, outputLevel_, doc_->outGain, 0, -62);
        dialog = meterOutput_;
    } else {
        meter_ = new CLevelMeterDlg(this, true);
        dialog = meter_;
    }
    // Where the user left it, else a little below the middle of the window.
    hq::ui::PlaceToolWindow(dialog, 32, rect[0] != -1 ? std::optional(wxPoint(rect[0], rect[1])) : std::nullopt);
    dialog->Show();
    // Stop becomes available at once.
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
}

// Each open meter gets the same level and texts; when none is open the call does nothing.
void CCompFrame::SetMeter(int level, const std::string& current, const std::string& maximum) {
    if (meter_) {
        meter_->DrawLevel(level);
        meter_->SetCurrentText(wxString::FromUTF8(current));
        meter_->SetMaximumText(wxString::FromUTF8(maximum));
    }
    if (meterOutput_) {
        meterOutput_->DrawLevel(level);
        meterOutput_->SetCurrentText(wxString::FromUTF8(current));
        meterOutput_->SetMaximumText(wxString::FromUTF8(maximum));
    }
}

void CCompFrame::CloseMeter() {
    // The rect is stored as left, top, right, bottom; e.g. x 100, y 50, 200 by 80 is stored as
    // {100, 50, 300, 130}, and OpenMeter uses the first two.
    auto remember = [](wxDialog* d, std::array<int, 4>& rect) {
        const wxRect r = d->GetRect();
        rect = {r.x, r.y, r.x + r.width, r.y + r.height};
    };
    if (meter_) {
        remember(meter_, doc_->meterRect);
        meter_->Destroy();
        // The pointer is cleared so SetMeter no longer draws into a destroyed dialog.
        meter_ = nullptr;
    }
    if (meterOutput_) {
        remember(meterOutput_, doc_->meterOutputRect);
        // The output level is read before the dialog is destroyed, so the next OpenMeter starts
        // from it.
        doc_->outGain = meterOutput_->OutputLevel();
        meterOutput_->Destroy();
        meterOutput_ = nullptr;
    }
}
