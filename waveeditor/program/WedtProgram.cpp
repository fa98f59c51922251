#include "WedtProgram.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "SelectChannelDlg.h"
#include "hq/DropExceptions.h"
#include "hq/FpgaLoad.h"
#include "hq/Paths.h"
#include "hq/RecPlayFile.h"
#include "hq/ui/KeyRouting.h"
#include "hq/ui/Placement.h"
#include "hq/ui/Profile.h"
#include "hq/ui/WindowTitle.h"
#include "hq/ui/WxChooser.h"
#include "hq/ui/WxPrompt.h"
#include "hq/wedt/WedtUnit.h"

#include "hq/wedt/MonitorRebuild.h"

namespace hq::wedt {

// --- editing operations ---------------------------------------------------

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

private:
    CClipSupport& clip_;
};

// The play commands and the ids Redo remembers them by.
struct PlayRedo {
    int command;
    int redoId;
};
constexpr PlayRedo kPlayRedo[] = {
    {kCmdPlay, kRedoPlay}, {kCmdRepeat, kRedoRepeat}, {kCmdPlayDoubleSpeed, kRedoPlayDoubleSpeed}};

// The play command Redo repeats for a remembered id; 0 for an edit's id.
int PlayCommandOf(int redoId) {
    for (const PlayRedo& p : kPlayRedo)
        if (p.redoId == redoId) return p.command;
    return 0;
}

int RedoIdOf(int playCommand) {
    for (const PlayRedo& p : kPlayRedo)
        if (p.command == playCommand) return p.redoId;
    return kRedoNone;
}

}  // namespace

struct CWedtProgram::Editing {
    Editing(CHq7WedtDoc& doc, CClipSupport& clip, wxWindow* parent)
        : clipboard(clip), dialogs(MakeEditDialogs(parent)), edits(doc, clipboard, *dialogs) {}
    SystemClipboard clipboard;
    std::unique_ptr<EditDialogs> dialogs;
    CWaveEdits edits;
};

struct CWedtProgram::Streams {
    Streams(CHq7WedtDoc& doc, CUnitBoard& board, wxWindow* parent, StreamWindowHooks hooks)
        : ui(MakeStreamUi(parent, doc, board, std::move(hooks))), streams(doc, board, *ui) {}
    std::unique_ptr<StreamUi> ui;
    CWedtStreams streams;
};

// --- the program ------------------------------------------------------------

CWedtProgram::CWedtProgram(std::shared_ptr<CUnitBoard> board, UserPrompt* prompt)
    : board_(board ? std::move(board) : std::make_shared<CUnitBoard>()) {
    frame_ = new CMainFrame(wxString::FromUTF8(ui::WindowTitleOf(kDocumentString)), WedtFrameSpec());
    if (prompt) {
        prompt_ = prompt;
    } else {
        ownPrompt_ = std::make_unique<ui::WxUserPrompt>(frame_);
        prompt_ = ownPrompt_.get();
    }
    doc_ = std::make_unique<CHq7WedtDoc>(store_, *prompt_);
    // The operations' work: the wait cursor, and the progress window once
    // it has lasted a moment.
    hq::ui::ProgressLook look;
    look.title = kAppName;
    look.delay = std::chrono::milliseconds(100);
    longWork_ = std::make_unique<hq::ui::LongWork>(frame_, look);
    doc_->longWorkRunner = [this](const std::string& what, const DataWork& work) { return RunLongWork(what, work); };
    // The play buffer is rebuilt away from the window; messages follow.
    doc_->monitorRebuild = [](CHq7WedtDoc& d) {
        DeferredPrompt messages;
        if (!d.RunLongWork("Monitor", [&](hq::ui::SharedProgress&) { hq::wedt::MonitorRebuild(d, messages); })) return;
        messages.Replay(d.Prompt());
    };
    model_ = std::make_unique<WaveViewModel>(*doc_, this);
    files_ = std::make_unique<WedtFileCommands>(*doc_, *this, *this);
    editing_ = std::make_unique<Editing>(*doc_, clip_, frame_);

    view_ = new CHq7WedtView(frame_, *model_);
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
    view_->onModelChanged = [this] { UpdateStatusPanes(); };
    view_->onPopup = [this](const wxPoint& p) { ShowPopup(p); };
    BuildMenus();
    hq::ui::InstallAccelerators(frame_, WedtAccelerators());
    frame_->SetDropTarget(new FileDropTarget([this](const std::string& path) { OpenDropped(path); }));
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
        // The windows' own updates (the view, the bars) are no commands:
        // a command's state must not disable the view and take its focus.
        const int command = CommandOf(id);
        if (!IsViewCommand(command)) {
            e.Skip();
            return;
        }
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
    if (streams_) streams_->streams.StopAndWait();
    if (frame_) {
        frame_->Unbind(wxEVT_CLOSE_WINDOW, &CWedtProgram::OnClose, this);
        // The view reads the model below at every size and paint, and the
        // window manager may still size a window that was being mapped (a
        // start that ended at its first message): the view goes now.
        view_->Destroy();
        view_ = nullptr;
        // The window goes at the next idle time, after the document and the
        // model below: hidden now, it gets no more mouse or paint events.
        // When memory runs out as it is put among the windows to go, the
        // toolkit's own clean-up at the end takes it.
        hq::DropExceptions([frame = frame_] {
            frame->Hide();
            frame->Destroy();
        });
        frame_ = nullptr;
    }
    // The document writes the settings again as it goes (a window that goes
    // without closing has not written them), and the settings file is
    // written where a failure (memory that ran out) cannot be told and is
    // dropped.
    streams_.reset();
    editing_.reset();
    files_.reset();
    model_.reset();
    doc_.reset();
    hq::DropExceptions(ui::FlushProfile);
}

void CWedtProgram::BuildMenus() {
    wxMenu* recent = nullptr;
    menuBar_ = BuildWedtMenuBar(recent);
    history_.UseMenu(recent);
    history_.Load(*wxConfigBase::Get());
    frame_->SetMenuBar(menuBar_);

    frame_->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (LongWorkRunning()) return;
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


bool CWedtProgram::Start(const std::vector<std::string>& files) {
    // The window is up first, so that what opening the file has to say
    // stands over it.
    frame_->Show(true);
    view_->SetFocus();
    // A file named on the command line is opened through the framework.
    if (!files.empty() && !files_->OpenPath(files.front(), OpenRoute::Framework)) return false;
    UpdateTitle();
    UpdateStatusPanes();
    UpdateCommandStates();
    FirstUpdate();
    return true;
}

void CWedtProgram::FirstUpdate() {
    // The view's first update, at start and after each document the
    // framework opens: configure the unit; a unit that cannot be configured
    // ends the program.
    const std::filesystem::path fpga = fpgaPath_.empty() ? RecPlayFpgaPath(board_->Driver()) : fpgaPath_;
    if (!LoadRecPlayFpga(*board_, fpga, *prompt_)) {
        frame_->CallAfter([this] {
            if (frame_) frame_->Close(true);
        });
        return;
    }
    SelectDialogVariant(*doc_, *board_);
}

bool CWedtProgram::IsEnabled(int id) {
    if (LongWorkRunning()) return false;
    EnableInputs inputs;
    inputs.canUndo = doc_->undo.Enabled() && doc_->undo.Count() > 0;
    if (id == kCmdPaste && model_->mouseState == 3) inputs.clipboardHasWave = clip_.IsDataAvailable() != 0;
    inputs.canRedo = editing_->edits.redo.available && editing_->edits.CanRedo();
    inputs.redoPlayCommand = PlayCommandOf(editing_->edits.redo.id);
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
    menuBar_->SetLabel(WxId(kCmdRedo), wxString::FromUTF8(RedoMenuText(editing_->edits.redo)));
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
            hq::ui::MessageBox("Halcyrap3 Wave Editor  Version 1.2.0", "About Hq7Wedt", MsgIcon::Information,
                               MsgButtons::Ok, frame_);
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
            RunStreamCommand(id);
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
        // The play command itself, on the current selection; Redo was
        // enabled only where that command is.
        RunStreamCommand(PlayCommandOf(r.play));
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
}

void CWedtProgram::RunStreamCommand(int id) {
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
    // The selection, else the whole shown channel.
    int start = 0, end = 0;
    model_->GetSelection(start, end);
    const PlayRequest request = PlayRequestFor(*doc_, model_->mouseState == 3, start, end);
    if (request.count <= 0) return;
    editing_->edits.redo.Remember(RedoIdOf(id), {request.start, request.start + request.count - 1});
    if (id == kCmdPlayDoubleSpeed)
        streams.PlayDoubleSpeed(request.start, request.count, request.channel, 0);
    else
        streams.Play(request.start, request.count, request.channel, id == kCmdRepeat ? 1 : 0);
    model_->playCursorSample = -1;
    if (view_) view_->Redraw();
}

void CWedtProgram::ShowPopup(const wxPoint& position) {
    UpdateCommandStates();
    wxMenu popup;
    for (int id : PopupCommands()) {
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
    if (frame_) frame_->SetTitle(wxString::FromUTF8(ui::DocumentWindowTitle(doc_->title, kDocumentString)));
}

void CWedtProgram::OpenDropped(const std::string& path) {
    if (LongWorkRunning() || !files_->CanOpen()) return;  // not while a stream runs or a selection is dragged
    if (doc_->modified && !prompt_->AskYesNo(kModifiedQuestion)) return;
    const bool opened = files_->OpenPath(path, OpenRoute::Framework);
    UpdateTitle();
    UpdateStatusPanes();
    UpdateCommandStates();
    if (opened) FirstUpdate();
}

// --- WedtShell ---------------------------------------------------------------

bool CWedtProgram::ChooseFile(FileDialogSpec& spec, std::string& path) {
    long style = spec.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(frame_, wxString::FromUTF8(spec.title), wxString::FromUTF8(spec.initialFolder), wxEmptyString,
                        ui::WxChooserWildcard(spec.filter), style);
    dialog.SetFilterIndex(spec.filterIndex);
    if (ui::ShowFileChooser(dialog) != wxID_OK) return false;
    spec.filterIndex = dialog.GetFilterIndex();
    path = spec.save ? ui::SaveChooserPath(dialog, spec.filter) : ui::FirstChosenPath(dialog);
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

bool CWedtProgram::RunLongWork(const std::string& what, const DataWork& work) {
    // Work asked for by the work itself runs where it is.
    if (hq::ui::OnWorkerThread()) return RunAtOnce(what, work);
    // Nothing else runs on the window thread while the worker writes the
    // voice.
    if (LongWorkRunning()) return false;
    hq::ui::SharedProgress& progress = longWork_->Progress();
    progress.SetText(what + " ...");
    progress.SetRange(0);
    // The view keeps its picture meanwhile instead of reading the data.
    if (view_) view_->HoldPicture(true);
    struct Release {
        CWedtProgram& program;
        ~Release() {
            if (program.view_) program.view_->HoldPicture(false);
        }
    } release{*this};
    return longWork_->Run([&] { work(progress); });
}

void CWedtProgram::CloseMainWindow() {
    if (frame_) frame_->Close(false);
}

void CWedtProgram::OnClose(wxCloseEvent& event) {
    // Work on the buffers is running: the window stays until it has ended.
    if (LongWorkRunning() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // A running stream owns the buffers: the window stays until it has
    // stopped and its thread has ended.
    if (doc_->IsBusy() && event.CanVeto()) {
        streams_->streams.Stop();  // asked to end; the window closes afterwards
        event.Veto();
        return;
    }
    streams_->streams.StopAndWait();
    if (doc_->modified && event.CanVeto() && !SaveModifiedQuestion()) {
        event.Veto();
        return;
    }
    // The settings and the recent files are written now, where memory that
    // runs out is told and the window stays; the placement then writes the
    // settings file.
    doc_->SaveSettings();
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
    if (editing_) editing_->edits.redo.Clear();
}

void CWedtProgram::Repaint() {
    model_->ClampToData();
    if (view_) view_->Redraw();
    UpdateTitle();
    UpdateStatusPanes();
}

bool CWedtProgram::SaveSynchronousUndo() {
    return editing_->edits.SaveSynchronousUndo();
}

}  // namespace hq::wedt
