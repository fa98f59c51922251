#include "WedtProgram.h"

#include <algorithm>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "SelectChannelDlg.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/ui/FrameLayout.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"
#include "hq/ui/WxPrompt.h"
#include "hq/wedt/WedtUnit.h"

#if __has_include("hq/wedt/MonitorRebuild.h")
#include "hq/wedt/MonitorRebuild.h"
#define HQ_WEDT_HAVE_MONITOR 1
#endif

namespace hq::wedt {

// --- settings --------------------------------------------------------------

int ProfileStore::GetInt(const std::string& section, const std::string& key, int defaultValue) {
    return ui::GetProfileInt(section, key, defaultValue);
}
std::string ProfileStore::GetString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
    return ui::GetProfileString(section, key, defaultValue);
}
void ProfileStore::WriteInt(const std::string& section, const std::string& key, int value) {
    ui::WriteProfileInt(section, key, value);
}
void ProfileStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    ui::WriteProfileString(section, key, value);
}

namespace {

constexpr const char* kAppName = "Hq7Wedt";

// The commands' own numbers (32772.., 57600..) lie above the window
// layer's limit for item ids: the menus and tools carry them shifted into
// its range.
constexpr int WxId(int command) { return command >= 50000 ? command - 50000 : command - 30000; }
constexpr int CommandOf(int wxId) { return wxId >= 7000 ? wxId + 50000 : wxId + 30000; }

// A 16 x 15 tool picture: a short text on a light face.
wxBitmap TextTool(const wxString& text, const wxColour& colour = *wxBLACK) {
    wxBitmap bitmap(16, 15, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    wxFont font(wxFontInfo(wxSize(0, 10)).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (16 - extent.x) / 2, (15 - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The stream tools: a red dot (Rec.), green triangles (Play, Repeat with a
// bar, double speed with two) and a black square (Stop).
enum class Shape { Dot, Play, Repeat, Double, Square };

wxBitmap ShapeTool(Shape shape) {
    wxBitmap bitmap(16, 15, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    const wxColour green(0, 140, 0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    auto triangle = [&](int x0, int x1) {
        const wxPoint points[] = {{x0, 3}, {x1, 7}, {x0, 11}};
        dc.DrawPolygon(3, points);
    };
    switch (shape) {
        case Shape::Dot:
            dc.SetBrush(*wxRED_BRUSH);
            dc.DrawCircle(8, 7, 5);
            break;
        case Shape::Play:
            dc.SetBrush(wxBrush(green));
            triangle(4, 12);
            break;
        case Shape::Repeat:
            dc.SetBrush(wxBrush(green));
            triangle(6, 13);
            dc.DrawRectangle(2, 3, 2, 9);
            break;
        case Shape::Double:
            dc.SetBrush(wxBrush(green));
            triangle(2, 8);
            triangle(8, 14);
            break;
        case Shape::Square:
            dc.SetBrush(*wxBLACK_BRUSH);
            dc.DrawRectangle(4, 3, 9, 9);
            break;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap ArtTool(const wxArtID& id, const wxString& fallback) {
    wxBitmap b = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16));
    return b.IsOk() ? b : TextTool(fallback);
}

struct MenuItem {
    int id;  // 0: separator
    const char* text;
    const char* help;
    bool check = false;
};

// The prompts of the status bar (first pane) and the tool tips.
const MenuItem kFileMenu[] = {
    {kCmdNew, "&New\tCtrl+N", "Create a new document"},
    {kCmdOpen, "&Open...\tCtrl+O", "Open an existing document"},
    {kCmdSave, "&Save\tCtrl+S", "Save the active document"},
    {kCmdSaveAs, "Save &As...\tAlt+A", "Save the active document with a new name"},
};
const MenuItem kEditMenu[] = {
    {kCmdUndo, "&Undo\tCtrl+Z", "Undo the last action"},
    {kCmdRedo, "&Redo\tCtrl+Y", "Redo the previously undone action"},
    {0, "", ""},
    {kCmdCut, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard"},
    {kCmdCopy, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard"},
    {kCmdPaste, "&Paste\tCtrl+V", "Insert Clipboard contents"},
    {kCmdDelete, "Delete\tCtrl+D", "Delete the selection"},
    {kCmdSelectAll, "Select All\tCtrl+A", "Select the whole waveform"},
    {0, "", ""},
    {kCmdAmplitude, "Amplitude\tCtrl+Shift+A", "Change the amplitude of the selection"},
    {kCmdFadeIn, "&Fade In\tCtrl+F", "Fade the selection in"},
    {kCmdFadeOut, "Fade &Out\tCtrl+Alt+F", "Fade the selection out"},
    {kCmdSilence, "&Silence\tCtrl+L", "Make the selection silent"},
    {kCmdMixing, "&Mixing\tCtrl+M", "Mix the Clipboard into the selection"},
    {0, "", ""},
    {kCmdInsertSilence, "&Insert Silence\tCtrl+I", "Insert silence"},
    {kCmdInsertWave, "Insert &Wave\tCtrl+W", "Insert a generated wave"},
    {kCmdInsertFile, "Insert Fi&le\tAlt+I", "Insert a voice file"},
    {0, "", ""},
    {kCmdChangePitch, "C&hange Pitch\tCtrl+P", "Change the pitch of the selection"},
    {kCmdChangeFs, "Chan&ge Fs\tAlt+F", "Change the sampling rate"},
    {0, "", ""},
    {kCmdSynchronous, "Synchronous\tCtrl+Shift+S", "Synchronous Stereo for Edit", true},
};
const MenuItem kOperationMenu[] = {
    {kCmdRec, "&Rec.\tF1", "Start recording operation"},
    {0, "", ""},
    {kCmdPlay, "&Play\tF2", "Start playing operation"},
    {kCmdRepeat, "R&epeat\tF3", "Start repeated playing"},
    {kCmdPlayDoubleSpeed, "Play [Double Speed]\tF4", "Play at double speed"},
    {0, "", ""},
    {kCmdStop, "&Stop\tF5", "Stop recording or playing"},
};
const MenuItem kViewMenu[] = {
    {wxID_HIGHEST + 1, "&Toolbar\tCtrl+Alt+T", "Show or hide the toolbar", true},
    {wxID_HIGHEST + 2, "&Status Bar\tCtrl+Alt+S", "Show or hide the status bar", true},
    {0, "", ""},
    {kCmdExpandTime, "Expand Time Scale\tCtrl+Right", "Expand the time scale"},
    {kCmdShrinkTime, "Shrink Time Scale\tCtrl+Left", "Shrink the time scale"},
    {0, "", ""},
    {kCmdExpandLevel, "Expand Level Scale\tCtrl+Up", "Expand the level scale"},
    {kCmdShrinkLevel, "Shrink Level Scale\tCtrl+Down", "Shrink the level scale"},
};
constexpr int kToolbarToggle = wxID_HIGHEST + 1;
constexpr int kFirstOwnId = 30000;
constexpr int kStatusBarToggle = wxID_HIGHEST + 2;

// The popup menu's commands.
const int kPopupItems[] = {kCmdUndo,     kCmdRedo,   0,          kCmdCut,     kCmdCopy,          kCmdPaste,
                           kCmdDelete,   kCmdSelectAll, 0,       kCmdAmplitude, kCmdFadeIn,      kCmdFadeOut,
                           kCmdSilence,  kCmdMixing, 0,          kCmdInsertSilence};

void AddItems(wxMenu* menu, const MenuItem* items, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (items[i].id == 0)
            menu->AppendSeparator();
        else
            menu->Append(items[i].id > kFirstOwnId ? WxId(items[i].id) : items[i].id, wxString::FromUTF8(items[i].text), wxString::FromUTF8(items[i].help),
                         items[i].check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
}

hq::ui::MainFrameSpec FrameSpec() {
    using hq::ui::ToolSpec;
    hq::ui::MainFrameSpec spec;
    spec.layout = hq::ui::WaveEditorFrameLayout();
    auto tool = [&](int id, wxBitmap bitmap, const char* tip, const char* help) {
        spec.tools.push_back(ToolSpec{WxId(id), bitmap, wxString::FromUTF8(tip), wxString::FromUTF8(help), false});
    };
    auto sep = [&] { spec.tools.push_back(ToolSpec{wxID_SEPARATOR, wxNullBitmap, "", "", false}); };
    tool(kCmdNew, ArtTool(wxART_NEW, "N"), "New", "Create a new document");
    tool(kCmdOpen, ArtTool(wxART_FILE_OPEN, "O"), "Open", "Open an existing document");
    tool(kCmdSave, ArtTool(wxART_FILE_SAVE, "S"), "Save", "Save the active document");
    tool(kCmdSaveAs, ArtTool(wxART_FILE_SAVE_AS, "A"), "Save As", "Save the active document with a new name");
    sep();
    tool(kCmdUndo, ArtTool(wxART_UNDO, "U"), "Undo", "Undo the last action");
    tool(kCmdRedo, ArtTool(wxART_REDO, "R"), "Redo", "Redo the previously undone action");
    sep();
    tool(kCmdCut, ArtTool(wxART_CUT, "X"), "Cut", "Cut the selection");
    tool(kCmdCopy, ArtTool(wxART_COPY, "C"), "Copy", "Copy the selection");
    tool(kCmdPaste, ArtTool(wxART_PASTE, "V"), "Paste", "Insert Clipboard contents");
    tool(kCmdDelete, ArtTool(wxART_DELETE, "D"), "Delete", "Delete the selection");
    sep();
    tool(kCmdAmplitude, TextTool("A"), "Amplitude", "Change the amplitude of the selection");
    tool(kCmdFadeIn, TextTool("<"), "Fade In", "Fade the selection in");
    tool(kCmdFadeOut, TextTool(">"), "Fade Out", "Fade the selection out");
    tool(kCmdSilence, TextTool("0"), "Silence", "Make the selection silent");
    sep();
    tool(kCmdInsertSilence, TextTool("I0"), "Insert Silence", "Insert silence");
    tool(kCmdInsertWave, TextTool("I~"), "Insert Wave", "Insert a generated wave");
    sep();
    tool(kCmdSynchronous, TextTool("LR"), "Synchronous", "Synchronous Stereo for Edit");
    sep();
    tool(kCmdExpandTime, TextTool("T+"), "Expand Time Scale", "Expand the time scale");
    tool(kCmdShrinkTime, TextTool("T-"), "Shrink Time Scale", "Shrink the time scale");
    tool(kCmdExpandLevel, TextTool("L+"), "Expand Level Scale", "Expand the level scale");
    tool(kCmdShrinkLevel, TextTool("L-"), "Shrink Level Scale", "Shrink the level scale");
    sep();
    tool(kCmdRec, ShapeTool(Shape::Dot), "Rec.", "Start recording operation");
    tool(kCmdPlay, ShapeTool(Shape::Play), "Play", "Start playing operation");
    tool(kCmdRepeat, ShapeTool(Shape::Repeat), "Repeat", "Start repeated playing");
    tool(kCmdPlayDoubleSpeed, ShapeTool(Shape::Double), "Play [Double Speed]", "Play at double speed");
    tool(kCmdStop, ShapeTool(Shape::Square), "Stop", "Stop recording or playing");
    // Pane 0 stretches; the view sets the widths of panes 1 to 4.
    spec.paneWidths = {-1, 80, 96, 80, 64};
    return spec;
}

class DropTarget : public wxFileDropTarget {
public:
    explicit DropTarget(std::function<void(const std::string&)> open) : open_(std::move(open)) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        if (files.empty()) return false;
        open_(files[0].utf8_string());
        return true;
    }

private:
    std::function<void(const std::string&)> open_;
};

// "A|*.a|B|*.b||" for the file dialog, with the upper-case patterns too
// (file names are case-sensitive here).
wxString DialogFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty()) break;
        std::string patterns = parts[i + 1];
        std::string upper;
        for (char c : patterns) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!out.empty()) out += '|';
        out += parts[i] + "|" + patterns + ";" + upper;
    }
    return wxString::FromUTF8(out);
}

}  // namespace

// --- editing operations ---------------------------------------------------

#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
namespace {

class SystemClipboard : public WaveClipboard {
public:
    explicit SystemClipboard(CClipSupport& clip) : clip_(clip) {}
    bool Put(const std::int16_t* left, const std::int16_t* right, std::int64_t count, int fs) override {
        if (count <= 0 || count > INT32_MAX) return false;
        return clip_.Copy(left, right, fs, static_cast<int>(count)) != 0;
    }
    bool Get(ClipVoice& voice, std::int64_t maxSamples) override {
        const std::int64_t n = std::clamp<std::int64_t>(maxSamples, 0, kMaxChannelSamples);
        std::vector<std::int16_t> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
        int fs = 0, count = static_cast<int>(n), channel = 2;
        if (!clip_.Paste(left.data(), right.data(), fs, count, channel)) return false;
        left.resize(static_cast<std::size_t>(count));
        right.resize(channel == 1 ? static_cast<std::size_t>(count) : 0);
        voice.left = std::move(left);
        voice.right = std::move(right);
        voice.count = count;
        voice.stereo = channel == 1;
        voice.fs = fs;
        return true;
    }
    bool HasWave() override { return clip_.IsDataAvailable() != 0; }

private:
    CClipSupport& clip_;
};

}  // namespace

struct CWedtProgram::Editing {
    Editing(CHq7WedtDoc& doc, CClipSupport& clip, wxWindow* parent)
        : clipboard(clip), dialogs(MakeEditDialogs(parent)), edits(doc, clipboard, *dialogs) {}
    SystemClipboard clipboard;
    std::unique_ptr<EditDialogs> dialogs;
    CWaveEdits edits;
};
#else
struct CWedtProgram::Editing {};
#endif

#ifdef HQ_WEDT_HAVE_STREAMS
struct CWedtProgram::Streams {
    Streams(CHq7WedtDoc& doc, CUnitBoard& board, wxWindow* parent, StreamWindowHooks hooks)
        : ui(MakeStreamUi(parent, doc, board, std::move(hooks))), streams(doc, board, *ui) {}
    std::unique_ptr<StreamUi> ui;
    CWedtStreams streams;
};
#else
struct CWedtProgram::Streams {};
#endif

// --- the program ------------------------------------------------------------

CWedtProgram::CWedtProgram(std::shared_ptr<CUnitBoard> board, UserPrompt* prompt)
    : board_(board ? std::move(board) : std::make_shared<CUnitBoard>()) {
    // The first run opens wide enough for the tool bar.
    if (ui::GetProfileString(ui::kWindowSizeSection, ui::kRectKey).empty())
        ui::WriteProfileString(ui::kWindowSizeSection, ui::kRectKey, ui::FormatRect({10, 10, 1230, 700}));
    frame_ = new CMainFrame(nullptr, kAppName, FrameSpec());
    if (prompt) {
        prompt_ = prompt;
    } else {
        ownPrompt_ = std::make_unique<ui::WxUserPrompt>(frame_);
        prompt_ = ownPrompt_.get();
    }
    doc_ = std::make_unique<CHq7WedtDoc>(store_, *prompt_);
#ifdef HQ_WEDT_HAVE_MONITOR
    doc_->monitorRebuild = [](CHq7WedtDoc& d) { hq::wedt::MonitorRebuild(d); };
#endif
    model_ = std::make_unique<WaveViewModel>(*doc_, this);
    files_ = std::make_unique<WedtFileCommands>(*doc_, *this, *this);
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    editing_ = std::make_unique<Editing>(*doc_, clip_, frame_);
#endif

    view_ = new CHq7WedtView(frame_, *model_);
#ifdef HQ_WEDT_HAVE_STREAMS
    StreamWindowHooks hooks;
    hooks.movePlayCursor = [this](std::int64_t sample) {
        model_->playCursorSample = static_cast<int>(sample);
        if (view_) view_->RedrawOverlays();
    };
    hooks.endPlayCursor = [this] {
        model_->playCursorSample = -1;
        if (view_) view_->RedrawOverlays();
    };
    hooks.recordingPhaseStarted = [this] {
        ResetPosition();
        UpdateStatusPanes();
    };
    hooks.loadRecPlayFpga = [this] {
        LoadRecPlayFpga(*board_, fpgaPath_.empty() ? RecPlayFpgaPath(board_->Driver()) : fpgaPath_, *prompt_);
    };
    streams_ = std::make_unique<Streams>(*doc_, *board_, frame_, std::move(hooks));
#endif
    view_->onModelChanged = [this] { UpdateStatusPanes(); };
    view_->onPopup = [this](const wxPoint& p) { ShowPopup(p); };
    BuildMenus();
    BuildAccelerators();
    frame_->SetDropTarget(new DropTarget([this](const std::string& path) { OpenDropped(path); }));
    frame_->Bind(wxEVT_CLOSE_WINDOW, &CWedtProgram::OnClose, this);
    frame_->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& e) {
        UpdateCommandStates();
        e.Skip();
    });
    frame_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int id = e.GetId();
        if (id >= wxID_FILE1 && id <= wxID_FILE9) {
            e.Enable(files_->CanOpen());
            return;
        }
        if (id == kToolbarToggle) {
            e.Check(frame_->toolBar && frame_->toolBar->IsShown());
            return;
        }
        if (id == kStatusBarToggle) {
            e.Check(frame_->statusBar && frame_->statusBar->IsShown());
            return;
        }
        const int command = CommandOf(id);
        e.Enable(IsEnabled(command));
        if (command == kCmdSynchronous) e.Check(IsViewCommandChecked(command, *model_));
    });

    doc_->undo.SetLabelCallback([this](const std::string& label) {
        if (menuBar_ && menuBar_->FindItem(WxId(kCmdUndo))) menuBar_->SetLabel(WxId(kCmdUndo), wxString::FromUTF8(label));
    });
    doc_->OnNewDocument();
    model_->ResetForNewDocument();
    UpdateTitle();
}

CWedtProgram::~CWedtProgram() {
#ifdef HQ_WEDT_HAVE_STREAMS
    if (streams_) streams_->streams.StopAndWait();
#endif
    if (frame_) {
        frame_->Unbind(wxEVT_CLOSE_WINDOW, &CWedtProgram::OnClose, this);
        frame_->Destroy();
        frame_ = nullptr;
    }
    // The document writes the settings as it goes.
    streams_.reset();
    editing_.reset();
    files_.reset();
    model_.reset();
    doc_.reset();
    ui::FlushProfile();
}

void CWedtProgram::BuildMenus() {
    menuBar_ = new wxMenuBar;
    auto* file = new wxMenu;
    AddItems(file, kFileMenu, std::size(kFileMenu));
    file->AppendSeparator();
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, "Recent File");
    history_.UseMenu(recent);
    history_.Load(*wxConfigBase::Get());
    file->AppendSeparator();
    file->Append(WxId(kCmdExit), "E&xit\tAlt+F4", "Quit the application; prompts to save documents");
    menuBar_->Append(file, "&File");
    auto* edit = new wxMenu;
    AddItems(edit, kEditMenu, std::size(kEditMenu));
    menuBar_->Append(edit, "&Edit");
    auto* operation = new wxMenu;
    AddItems(operation, kOperationMenu, std::size(kOperationMenu));
    menuBar_->Append(operation, "&Operation");
    auto* options = new wxMenu;
    options->Append(WxId(kCmdSetup), "&Setup\tAlt+S", "Change the recording and playing settings");
    menuBar_->Append(options, "O&ptions");
    auto* viewMenu = new wxMenu;
    AddItems(viewMenu, kViewMenu, std::size(kViewMenu));
    menuBar_->Append(viewMenu, "&View");
    auto* help = new wxMenu;
    help->Append(WxId(kCmdAbout), "&About Hq7Wedt...", "Display program information, version number and copyright");
    menuBar_->Append(help, "&Help");
    frame_->SetMenuBar(menuBar_);

    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        const int id = e.GetId();
        if (id >= wxID_FILE1 && id < wxID_FILE1 + 4) {
            const std::size_t i = static_cast<std::size_t>(id - wxID_FILE1);
            if (i < history_.GetCount()) OpenDropped(history_.GetHistoryFile(i).utf8_string());
            return;
        }
        if (id == kToolbarToggle) {
            frame_->ShowToolBar(!frame_->toolBar->IsShown());
            return;
        }
        if (id == kStatusBarToggle) {
            frame_->ShowStatusBar(!frame_->statusBar->IsShown());
            return;
        }
        Command(CommandOf(id));
    });
}

void CWedtProgram::BuildAccelerators() {
    // Keys beyond those of the menu items.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, WXK_INSERT, WxId(kCmdCopy)},      {wxACCEL_SHIFT, WXK_DELETE, WxId(kCmdCut)},
        {wxACCEL_ALT, WXK_BACK, WxId(kCmdUndo)},         {wxACCEL_CTRL | wxACCEL_ALT, 'Y', WxId(kCmdSynchronous)},
        {wxACCEL_ALT, WXK_RIGHT, WxId(kCmdScrollRight)}, {wxACCEL_ALT, WXK_LEFT, WxId(kCmdScrollLeft)},
    };
    frame_->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(entries)), entries));
}

bool CWedtProgram::Start(const std::vector<std::string>& files) {
    // A file named on the command line is opened through the framework.
    if (!files.empty() && !files_->OpenPath(files.front(), OpenRoute::Framework)) return false;
    frame_->Show(true);
    view_->SetFocus();
    UpdateTitle();
    UpdateStatusPanes();
    UpdateCommandStates();
    // First update: configure the unit; a unit that cannot be configured
    // ends the program.
    const std::filesystem::path fpga = fpgaPath_.empty() ? RecPlayFpgaPath(board_->Driver()) : fpgaPath_;
    if (!LoadRecPlayFpga(*board_, fpga, *prompt_)) {
        frame_->CallAfter([this] {
            if (frame_) frame_->Close(true);
        });
        return true;
    }
    SelectDialogVariant(*doc_, *board_);
    return true;
}

bool CWedtProgram::IsEnabled(int id) {
    EnableInputs inputs;
    inputs.canUndo = doc_->undo.Enabled() && doc_->undo.Count() > 0;
    if (id == kCmdPaste && model_->mouseState == 3) inputs.clipboardHasWave = clip_.IsDataAvailable() != 0;
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    inputs.canRedo = editing_->edits.redo.available && editing_->edits.CanRedo();
#endif
    return IsViewCommandEnabled(id, *model_, inputs);
}

void CWedtProgram::UpdateCommandStates() {
    if (!frame_) return;
    static const int kIds[] = {kCmdNew,        kCmdOpen,          kCmdSave,        kCmdSaveAs,     kCmdExit,
                               kCmdUndo,       kCmdRedo,          kCmdCut,         kCmdCopy,       kCmdPaste,
                               kCmdDelete,     kCmdSelectAll,     kCmdAmplitude,   kCmdFadeIn,     kCmdFadeOut,
                               kCmdSilence,    kCmdMixing,        kCmdInsertSilence, kCmdInsertWave, kCmdInsertFile,
                               kCmdChangePitch, kCmdChangeFs,     kCmdSynchronous, kCmdRec,        kCmdPlay,
                               kCmdRepeat,     kCmdPlayDoubleSpeed, kCmdStop,      kCmdSetup,      kCmdExpandTime,
                               kCmdShrinkTime, kCmdExpandLevel,   kCmdShrinkLevel};
    for (int id : kIds) {
        const bool on = IsEnabled(id);
        if (menuBar_->FindItem(WxId(id))) menuBar_->Enable(WxId(id), on);
        if (frame_->toolBar && frame_->toolBar->FindById(WxId(id))) frame_->toolBar->EnableTool(WxId(id), on);
    }
    const bool sync = IsViewCommandChecked(kCmdSynchronous, *model_);
    menuBar_->Check(WxId(kCmdSynchronous), sync);
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    menuBar_->SetLabel(WxId(kCmdRedo), wxString::FromUTF8(RedoMenuText(editing_->edits.redo)));
#endif
}

void CWedtProgram::Command(int id) {
    if (!IsEnabled(id)) return;
    switch (id) {
        case kCmdNew:
            files_->New();
            break;
        case kCmdOpen:
            files_->Open();
            break;
        case kCmdSave:
            files_->Save();
            break;
        case kCmdSaveAs:
            files_->SaveAs();
            break;
        case kCmdExit:
            files_->Exit();
            return;
        case kCmdSetup:
            files_->Setup();
            break;
        case kCmdAbout:
            wxMessageBox("Halcyrap3 Wave Editor  Version 1.2.0", "About Hq7Wedt", wxOK | wxICON_INFORMATION, frame_);
            return;
        case kCmdSelectAll:
            model_->SelectAll();
            view_->RedrawOverlays();
            break;
        case kCmdExpandTime:
            model_->ExpandTimeScale();
            view_->Redraw();
            break;
        case kCmdShrinkTime:
            model_->ShrinkTimeScale();
            view_->Redraw();
            break;
        case kCmdExpandLevel:
            model_->ExpandLevelScale();
            view_->Redraw();
            break;
        case kCmdShrinkLevel:
            model_->ShrinkLevelScale();
            view_->Redraw();
            break;
        case kCmdScrollRight:
            model_->ScrollRight();
            view_->Redraw();
            break;
        case kCmdScrollLeft:
            model_->ScrollLeft();
            view_->Redraw();
            break;
        case kCmdSynchronous:
            model_->ToggleSynchronous();
            view_->Redraw();
            break;
        case kCmdRec:
        case kCmdPlay:
        case kCmdRepeat:
        case kCmdPlayDoubleSpeed:
        case kCmdStop:
            RunStreamCommand(id, -1, 0);
            break;
        default:
            RunEditCommand(id);
            break;
    }
    UpdateTitle();
    UpdateStatusPanes();
    UpdateCommandStates();
}

void CWedtProgram::RunEditCommand(int id) {
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    CWaveEdits& edits = editing_->edits;
    int start = 0, end = 0;
    model_->GetSelection(start, end);
    const SampleRange range{start, end};
    EditResult r;
    bool whole = false;  // the summaries are rebuilt whole
    switch (id) {
        case kCmdUndo: r = edits.UndoLast(); whole = true; break;
        case kCmdRedo: r = edits.RedoLast(); whole = true; break;
        case kCmdCut: r = edits.DoCut(range); break;
        case kCmdCopy: r = edits.DoCopy(range); break;
        case kCmdPaste: r = edits.DoPaste(range); break;
        case kCmdDelete: r = edits.DoDelete(range); break;
        case kCmdAmplitude: r = edits.DoAmplitude(range); break;
        case kCmdFadeIn: r = edits.DoFadeIn(range); break;
        case kCmdFadeOut: r = edits.DoFadeOut(range); break;
        case kCmdSilence: r = edits.DoSilence(range); break;
        case kCmdMixing: r = edits.DoMixing(range); break;
        case kCmdInsertSilence: r = edits.DoInsertSilence(range); break;
        case kCmdInsertWave: r = edits.DoInsertWave(range); break;
        case kCmdInsertFile: r = edits.DoInsertFile(range); break;
        case kCmdChangePitch: r = edits.DoChangePitch(range); whole = true; break;
        case kCmdChangeFs: r = edits.DoChangeFs(); whole = true; break;
        default: return;
    }
    if (r.changed) {
        doc_->modified = true;
        if (whole) {
            model_->AllDataChanged();
        } else {
            // Everything from the range's start may have moved.
            for (int ch : {kChannelL, kChannelR}) model_->DataChanged(ch, start, doc_->Count(ch));
        }
    }
    if (r.play != kRedoNone) {
        const int command = r.play == kRedoPlay ? kCmdPlay : r.play == kRedoRepeat ? kCmdRepeat : kCmdPlayDoubleSpeed;
        RunStreamCommand(command, edits.redo.range.first, edits.redo.range.last);
        return;
    }
    if (r.clearSelection) {
        model_->mouseState = 0;
        model_->selAnchor = model_->selEnd = 0;
    }
    if (r.resetOrigins) {
        model_->originL = model_->originR = model_->originPixelsL = model_->originPixelsR = 0;
        model_->originSecondsL = model_->originSecondsR = 0;
        model_->scrollPos = 0;
    }
    model_->ClampToData();
    if (r.layout) {
        model_->CalcLayout();
        model_->UpdateScrollSizes();
    }
    view_->Redraw();
#else
    (void)id;  // the editing operations are not part of this build
#endif
}

void CWedtProgram::RunStreamCommand(int id, std::int64_t first, std::int64_t last) {
#ifdef HQ_WEDT_HAVE_STREAMS
    CWedtStreams& streams = streams_->streams;
    if (id == kCmdStop) {
        streams.Stop();
        return;
    }
    if (id == kCmdRec) {
        ClearRedo();
        streams.RecCommand();
        model_->ResetPosition();
        if (view_) view_->Redraw();
        return;
    }
    // The selection, else the whole shown channel; Redo passes the range
    // it remembered.
    int start = 0, end = 0;
    model_->GetSelection(start, end);
    const bool selected = first >= 0 || model_->mouseState == 3;
    if (first >= 0) start = static_cast<int>(first), end = static_cast<int>(last);
    const PlayRequest request = PlayRequestFor(*doc_, selected, start, end);
    if (request.count <= 0) return;
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    const int redoId = id == kCmdPlay ? kRedoPlay : id == kCmdRepeat ? kRedoRepeat : kRedoPlayDoubleSpeed;
    editing_->edits.redo.Remember(redoId, {request.start, request.start + request.count - 1});
#endif
    if (id == kCmdPlayDoubleSpeed)
        streams.PlayDoubleSpeed(request.start, request.count, request.channel, 0);
    else
        streams.Play(request.start, request.count, request.channel, id == kCmdRepeat ? 1 : 0);
    model_->playCursorSample = -1;
    if (view_) view_->Redraw();
#else
    (void)id, (void)first, (void)last;  // no streams in this build
#endif
}

void CWedtProgram::ShowPopup(const wxPoint& position) {
    UpdateCommandStates();
    wxMenu popup;
    for (int id : kPopupItems) {
        if (id == 0) {
            popup.AppendSeparator();
            continue;
        }
        wxMenuItem* item = menuBar_->FindItem(WxId(id));
        wxString label = item ? item->GetItemLabelText() : wxString();
        popup.Append(WxId(id), label);
        popup.Enable(WxId(id), IsEnabled(id));
    }
    const int id = view_->GetPopupMenuSelectionFromUser(popup, position);
    if (id != wxID_NONE) Command(CommandOf(id));
}

std::vector<std::string> CWedtProgram::StatusTexts() const {
    std::vector<std::string> out;
    if (!frame_ || !frame_->statusBar) return out;
    for (int i = 1; i < frame_->statusBar->GetFieldsCount(); ++i)
        out.push_back(frame_->statusBar->GetStatusText(i).utf8_string());
    return out;
}

void CWedtProgram::UpdateStatusPanes() {
    if (!frame_ || !frame_->statusBar) return;
    const auto panes = model_->StatusPanes();
    // The panes' widths, widened where this font needs more for the text.
    int widths[5] = {-1, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const auto& pane = panes[static_cast<std::size_t>(i)];
        const int text = frame_->statusBar->GetTextExtent(wxString::FromUTF8(pane.text)).x;
        widths[i + 1] = std::max(pane.width, text + (i == 3 ? 44 : 24));  // the last beside the grip
    }
    frame_->statusBar->SetStatusWidths(5, widths);
    for (int i = 0; i < 4; ++i)
        frame_->statusBar->SetStatusText(wxString::FromUTF8(panes[static_cast<std::size_t>(i)].text), i + 1);
}

void CWedtProgram::UpdateTitle() {
    if (frame_) frame_->SetTitle(wxString::FromUTF8(doc_->title + " - " + kAppName));
}

void CWedtProgram::OpenDropped(const std::string& path) {
    if (!files_->CanOpen()) return;  // not while a stream runs or a selection is dragged
    if (doc_->modified && !prompt_->AskYesNo(kModifiedQuestion)) return;
    files_->OpenPath(path, OpenRoute::Framework);
    UpdateTitle();
    UpdateStatusPanes();
    UpdateCommandStates();
}

// --- WedtShell ---------------------------------------------------------------

bool CWedtProgram::ChooseFile(FileDialogSpec& spec, std::string& path) {
    long style = spec.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(frame_, wxString::FromUTF8(spec.title), wxString::FromUTF8(spec.initialFolder), wxEmptyString,
                        DialogFilter(spec.filter), style);
    dialog.SetFilterIndex(spec.filterIndex);
    if (dialog.ShowModal() != wxID_OK) return false;
    spec.filterIndex = dialog.GetFilterIndex();
    path = dialog.GetPath().utf8_string();
    return true;
}

bool CWedtProgram::ChooseChannel(int& channel) {
    CSelectChannelDlg dialog(frame_);
    if (dialog.ShowModal() != wxID_OK) return false;
    channel = dialog.channel;
    return true;
}

bool CWedtProgram::RunSetupDialog(int dialogVariant, SetupValues& values) {
    return RunWaveSetupDialog(frame_, dialogVariant, values);
}

bool CWedtProgram::SaveModifiedQuestion() {
    const MsgAnswer a = prompt_->Show("Save changes to " + doc_->title + "?", MsgIcon::Exclamation,
                                      MsgButtons::YesNoCancel);
    if (a == MsgAnswer::Cancel) return false;
    if (a == MsgAnswer::Yes) {
        if (doc_->untitled || doc_->IsAsynchronous())
            files_->SaveAs();
        else
            files_->StorePath(doc_->pathName);
        return !doc_->modified;
    }
    return true;
}

void CWedtProgram::AddToRecentFiles(const std::string& path) {
    history_.AddFileToHistory(wxString::FromUTF8(path));
    history_.Save(*wxConfigBase::Get());
}

void CWedtProgram::CloseMainWindow() {
    if (frame_) frame_->Close(false);
}

void CWedtProgram::OnClose(wxCloseEvent& event) {
    // A running stream owns the buffers: the window stays until it has
    // stopped and its thread has ended.
    if (doc_->IsBusy() && event.CanVeto()) {
#ifdef HQ_WEDT_HAVE_STREAMS
        streams_->streams.Stop();  // asked to end; the window closes afterwards
#endif
        event.Veto();
        return;
    }
#ifdef HQ_WEDT_HAVE_STREAMS
    streams_->streams.StopAndWait();
#endif
    if (doc_->modified && event.CanVeto() && !SaveModifiedQuestion()) {
        event.Veto();
        return;
    }
    history_.Save(*wxConfigBase::Get());
    frame_ = nullptr;
    view_ = nullptr;
    menuBar_ = nullptr;
    event.Skip();  // the frame keeps its placement and goes
}

// --- WedtViewLink -------------------------------------------------------------

void CWedtProgram::ResetPosition() {
    model_->ResetPosition();
    if (view_) view_->Redraw();
}

void CWedtProgram::ResetForNewDocument() {
    model_->ResetForNewDocument();
    ClearRedo();
    if (view_) view_->Redraw();
}

void CWedtProgram::ClearRedo() {
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    if (editing_) editing_->edits.redo.Clear();
#endif
}

void CWedtProgram::Repaint() {
    model_->ClampToData();
    if (view_) view_->Redraw();
    UpdateTitle();
    UpdateStatusPanes();
}

void CWedtProgram::SaveSynchronousUndo() {
#ifdef HQ_WEDT_HAVE_EDIT_DIALOGS
    editing_->edits.SaveSynchronousUndo();
#endif
}

}  // namespace hq::wedt
