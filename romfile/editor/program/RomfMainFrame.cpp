/*
 * Builds the editor's main window: the menu bar and accelerators, the worksheet document, its
 * view, the dialog and clipboard helpers handed to the view, and the drop targets. Document
 * commands are bound here, each with an enable guard taken from the document. TryAfter passes any
 * menu or update event the frame's own handlers do not take to the view window. The frame observes
 * the document to keep the title, the Undo label and the recent-file items current. Teardown
 * destroys the child windows before the document they refer to.
 */
#include "RomfMainFrame.h"

#include <filesystem>

#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/artprov.h>

#include "Hq7RomfView.h"
#include "InformationDlg.h"
#include "RomfCommandIds.h"
#include "RomfMenus.h"
#include "WxLineClipboard.h"
#include "WxLineDialogs.h"
#include "WxRomfDialogs.h"
#include "hq/DropExceptions.h"
#include "hq/RecPlayFile.h"
#include "hq/Paths.h"
#include "hq/Undo.h"
#include "hq/ui/KeyRouting.h"
#include "hq/ui/Profile.h"
#include "hq/ui/WindowTitle.h"

using namespace romf;

namespace {

// Window title, file type, filter, extension, registry type and name.
constexpr const char* kDocumentString =
    "Halcyra3 ROM File Editor\n\nHq7Rom\nHq7 Rom Files (*.rmf)\n.rmf\nHq7Romf.Document\nHq7Rom Document";

// Files dropped on the window: the first one is opened.
class DropFiles : public wxFileDropTarget {
public:
    explicit DropFiles(CRomfMainFrame& frame) : frame_(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        // An empty list reports the drop as not accepted.
        if (names.empty()) return false;
        const std::string path = names[0].utf8_string();
        // Opening waits until after the drop call returns, because the document may ask to save or
        // show messages. The path is captured by value because names does not outlive this call.
        frame_.CallAfter([this, path] { frame_.OpenFile(path); });
        return true;
    }

private:
    CRomfMainFrame& frame_;
};

hq::ui::MainFrameSpec FrameSpec() {
    using hq::ui::ToolSpec;
    auto art = [](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16)); };
    std::vector<ToolSpec> tools = {
        {ID_FILE_NEW, art(wxART_NEW), "New", "Create a new worksheet", false},
        {ID_FILE_OPEN, art(wxART_FILE_OPEN), "Open", "Open an existing worksheet", false},
        {ID_FILE_SAVE, art(wxART_FILE_SAVE), "Save", "Save the active worksheet", false},
        {wxID_SEPARATOR, wxNullBitmap, "", "", false},
        {ID_EDIT_CUT, art(wxART_CUT), "Cut", "Cut the selection and put it on the Clipboard", false},
        {ID_EDIT_COPY, art(wxART_COPY), "Copy", "Copy the selection and put it on the Clipboard", false},
        {ID_EDIT_PASTE, art(wxART_PASTE), "Paste", "Insert Clipboard contents", false},
        {wxID_SEPARATOR, wxNullBitmap, "", "", false},
        {ID_APP_ABOUT, art(wxART_HELP), "About", "Display program information, version number and copyright",
         false},
    };
    return {hq::ui::RomFileFrameLayout(), tools, {-1, 120, 100}};
}

}  // namespace

hq::CHq7RomfDoc::Options CRomfMainFrame::DefaultOptions() {
    hq::CHq7RomfDoc::Options options;
    // The program folder is the folder where RecPlay.bin is found.
    options.programFolder = hq::FindProgramFile("RecPlay.bin").parent_path();
    // The emulated unit takes its own placeholder where none is installed.
    options.fpgaFile = hq::RecPlayFpgaPath(*hq::DefaultUnitDriver());
    options.undoFolder = hq::UndoFolder(hq::romf::kProgramName, "RomfUndo");
    return options;
}

CRomfMainFrame::CRomfMainFrame(CUnitBoard& board, hq::SettingsStore& settings, hq::UserPrompt* prompt,
                               hq::CHq7RomfDoc::Options options)
    : CMainFrame(wxString::FromUTF8(hq::ui::WindowTitleOf(kDocumentString)), FrameSpec()),
      windowPrompt_(this) {
    SetMenuBar(BuildMenuBar(&fileMenu_));
    hq::ui::InstallAccelerators(this, AcceleratorEntries());

    dialogs_ = std::make_unique<WxRomfDialogs>(this, prompt);
    // dialogs_ is created first because the document takes it by reference. When no prompt is
    // given, messages go through windowPrompt_, which is declared before doc_ and so is still
    // alive while doc_ exists.
    doc_ = std::make_unique<hq::CHq7RomfDoc>(settings, prompt ? *prompt : windowPrompt_, *dialogs_, options);
    doc_->AddObserver(this);
    view_ = new CHq7RomfView(this, *doc_, board);
    // The line commands' dialogs and the system clipboard for their lines.
    lineDialogs_ = std::make_unique<WxLineDialogs>(this, prompt);
    lineClipboard_ = std::make_unique<romf::WxLineClipboard>();
    // The view receives raw pointers only; the frame's unique_ptrs keep both objects alive, and
    // the destructor removes the view before they go.
    view_->SetClipboard(lineClipboard_.get());
    view_->SetLineDialogs(lineDialogs_.get());
    // Files dropped on the worksheet or on the bars open.
    SetDropTarget(new DropFiles(*this));
    // Each window owns the target set on it, so the frame and the view each get their own.
    view_->SetDropTarget(new DropFiles(*this));

    BindCommands();
    Bind(wxEVT_CLOSE_WINDOW, &CRomfMainFrame::OnClose, this);
    // The three observer callbacks are called once here, so the title, recent list and Undo label
    // match the document before its first change notification.
    TitleChanged();
    RecentFilesChanged();
    UndoLabelChanged(doc_->Undo().CurrentLabel());
}

CRomfMainFrame::~CRomfMainFrame() {
    // The view and the dialogs refer to the document: they go first; the
    // document then writes the settings again (a window that goes without
    // closing has not written them), and the settings file is written where
    // a failure (memory that ran out) cannot be told and is dropped.
    DestroyChildren();
    // The view died with the children; clearing the pointer stops TryAfter from forwarding to it
    // during the rest of teardown.
    view_ = nullptr;
    doc_->RemoveObserver(this);
    doc_.reset();
    hq::DropExceptions(hq::ui::FlushProfile);
}

void CRomfMainFrame::BindCommands() {
    hq::CHq7RomfDoc& d = *doc_;
    // Every command bound this way shares OnUpdateGuard, so it is greyed while the document
    // refuses commands, such as while Create ROM File runs.
    auto command = [this](int id, auto action) {
        Bind(wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
        Bind(wxEVT_UPDATE_UI, &CRomfMainFrame::OnUpdateGuard, this, id);
    };
    command(ID_FILE_NEW, [&d] { d.OnFileNew(); });
    command(ID_FILE_OPEN, [&d] { d.OnFileOpen(); });
    command(ID_FILE_SAVE, [&d] { d.OnFileSave(); });
    command(ID_FILE_SAVE_AS, [&d] { d.OnFileSaveAs(); });
    command(ID_FILE_COPY_VOICE, [&d] { d.OnFileCopyVoice(); });
    command(ID_CREATE_CONTROL_ROM, [&d] { d.OnCreateControlRom(); });
    command(ID_OPTIONS_DEVICE, [&d] { d.OnOptionsDevice(); });
    command(ID_OPTIONS_SETUP, [&d] { d.OnOptionsSetup(); });
    command(ID_VIEW_SORT, [&d] { d.OnViewSort(); });
    command(ID_VIEW_INFORMATION, [&d] { d.OnViewInformation(); });
    command(ID_APP_EXIT, [this] { Close(); });

    // Create ROM File uses its own enable rule, CanCreateRomFile, instead of the shared guard.
    Bind(wxEVT_MENU, [&d](wxCommandEvent&) { d.OnCreateRomFile(); }, ID_CREATE_ROM_FILE);
    Bind(wxEVT_UPDATE_UI, [&d](wxUpdateUIEvent& e) { e.Enable(d.CanCreateRomFile() != 0); }, ID_CREATE_ROM_FILE);

    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        // The id's offset from ID_FILE_MRU_FILE1 is the index in the recent list; for example, id
        // base+2 opens Paths()[2]. An id past the list's end does nothing.
        const std::size_t i = static_cast<std::size_t>(e.GetId() - ID_FILE_MRU_FILE1);
        const auto& paths = doc_->Recent().Paths();
        if (i < paths.size()) OpenFile(paths[i]);
    }, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + static_cast<int>(hq::RecentFiles::kCount) - 1);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const std::size_t i = static_cast<std::size_t>(e.GetId() - ID_FILE_MRU_FILE1);
        // With an empty list the placeholder item has index 0, which is not below the size 0, so
        // it stays disabled.
        e.Enable(doc_->CanRunCommand() != 0 && i < doc_->Recent().Paths().size());
    }, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + static_cast<int>(hq::RecentFiles::kCount) - 1);

    // A bar that does not exist counts as hidden, so this command asks for it to be shown.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowToolBar(!(toolBar && toolBar->IsShown())); }, ID_VIEW_TOOLBAR);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(toolBar && toolBar->IsShown()); }, ID_VIEW_TOOLBAR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowStatusBar(!(statusBar && statusBar->IsShown())); },
         ID_VIEW_STATUS_BAR);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(statusBar && statusBar->IsShown()); },
         ID_VIEW_STATUS_BAR);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        CAboutDlg about(this);
        about.ShowModal();
    }, ID_APP_ABOUT);
}

// The shared enable rule for the document commands bound in BindCommands.
void CRomfMainFrame::OnUpdateGuard(wxUpdateUIEvent& event) { event.Enable(doc_->CanRunCommand() != 0); }

bool CRomfMainFrame::TryAfter(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    // Only menu and update events are forwarded. forwarding_ blocks re-entry while the view
    // handles an event, so the same event is never sent to the view twice.
    if (view_ && !forwarding_ && (type == wxEVT_MENU || type == wxEVT_UPDATE_UI)) {
        forwarding_ = true;
        const bool handled = view_->GetEventHandler()->ProcessEventLocally(event);
        forwarding_ = false;
        // When the view takes the event, the base class handling is skipped; otherwise the event
        // falls through to it.
        if (handled) return true;
    }
    return CMainFrame::TryAfter(event);
}

bool CRomfMainFrame::OpenFile(const std::string& path, bool askToSave) {
    std::error_code ec;
    // A relative path is made absolute against the current directory. If that fails, the path is
    // passed on as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return doc_->OpenDocumentFile(ec ? path : absolute.string(), askToSave) != 0;
}

void CRomfMainFrame::OnClose(wxCloseEvent& event) {
    // Create ROM File is running, or the user keeps the worksheet open.
    if (event.CanVeto() && (!doc_->CanRunCommand() || !doc_->SaveModified())) {
        event.Veto();
        return;
    }
    // The settings and the recent files are written now, where memory that
    // runs out is told and the window stays; the placement then writes the
    // settings file.
    doc_->SaveSettings();
    // Skip lets the default handling destroy the window.
    event.Skip();
}

void CRomfMainFrame::TitleChanged() {
    SetTitle(wxString::FromUTF8(hq::ui::DocumentWindowTitle(doc_->Title(), kDocumentString)));
}

void CRomfMainFrame::UndoLabelChanged(const std::string& label) {
    // Only the menu bar's Undo item is relabelled; the context menu keeps its plain "Undo".
    if (wxMenuBar* bar = GetMenuBar())
        if (wxMenuItem* item = bar->FindItem(ID_EDIT_UNDO)) item->SetItemLabel(wxString::FromUTF8(label));
}

void CRomfMainFrame::RecentFilesChanged() {
    if (!fileMenu_) return;
    // Removes exactly the items added last time, as counted in recentShown_, including the
    // placeholder.
    for (int i = 0; i < recentShown_; ++i) fileMenu_->Destroy(ID_FILE_MRU_FILE1 + i);
    const auto& paths = doc_->Recent().Paths();
    // After "Save As..." and its separator (position 5); an empty list shows
    // a grayed "Recent File".
    if (paths.empty()) {
        // The placeholder uses the first recent-file id, so the recent-file handlers above treat
        // it as an empty slot.
        fileMenu_->Insert(5, ID_FILE_MRU_FILE1, "Recent File", "Open this worksheet");
        recentShown_ = 1;
        return;
    }
    recentShown_ = static_cast<int>(paths.size());
    for (int i = 0; i < recentShown_; ++i) {
        wxString name = wxString::FromUTF8(paths[static_cast<std::size_t>(i)]);
        // A literal & in a path is doubled, so it is shown rather than read as a mnemonic. Each
        // item then gets the prefix "&1 ", "&2 " and so on.
        name.Replace("&", "&&", true);
        const wxString text = wxString::Format("&%d ", i + 1) + name;
        // Items go in list order from position 5, one after another, ahead of the second
        // separator.
        fileMenu_->Insert(static_cast<std::size_t>(5 + i), ID_FILE_MRU_FILE1 + i, text, "Open this worksheet");
    }
}
