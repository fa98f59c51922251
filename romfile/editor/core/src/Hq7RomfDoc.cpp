/*
 * The ROM file editor's document: it owns the worksheet data, the undo store and the recent-file
 * list, reads settings when built and writes them when destroyed, and tells registered observers
 * of resets, changes, titles, chip, undo labels and recent files. Commands first check
 * CanRunCommand, which refuses while Busy, and those that would drop unsaved work then call
 * SaveModified, which may run Save. Each notice walks a copy of the observer list, so an observer
 * may add or remove itself while being notified.
 */
#include "hq/FpgaLoad.h"
#include "hq/romf/Hq7RomfDoc.h"

#include <algorithm>
#include <fstream>
#include <new>

#include "hq/DropExceptions.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Layout.h"
#include "hq/Paths.h"
#include "hq/UnitBoard.h"

namespace hq {

CHq7RomfDoc::CHq7RomfDoc(SettingsStore& settings, UserPrompt& prompt, RomfDialogs& dialogs, Options options)
    : settings_(settings), prompt_(prompt), dialogs_(dialogs), options_(std::move(options)),
      undo_(UndoConfig::RomFile()) {
    std::string folder = options_.programFolder.string();
    // A non-empty folder gets a trailing slash, e.g. "/opt/romf" becomes "/opt/romf/"; an empty
    // one stays empty.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    doc_.ProgramFolder = folder;
    // Settings come first because PlayBufferSize, which AllocatePlayBuffer reads, is one of them.
    LoadSettings();
    SetUpUndo();
    if (options_.allocatePlayBuffer) AllocatePlayBuffer();
    // Noise reduction and the ROM size choice start from defaults and -1, whatever loading left in
    // them.
    doc_.NoiseReduction = NoiseReductionSettings{};
    doc_.RomSizeIndex = -1;
    doc_.RebuildVisibleColumns();
    OnNewDocument();
}

CHq7RomfDoc::~CHq7RomfDoc() {
    // Nothing may leave a destructor: settings that cannot be written now
    // (memory ran out) are dropped, and the program ends as usual.
    hq::DropExceptions([this] { SaveSettings(); });
}

void CHq7RomfDoc::SetModifiedFlag(bool modified) {
    // An unchanged flag sends no TitleChanged notice.
    if (modified_ == modified) return;
    modified_ = modified;
    NotifyTitle();
}

// Save must ask for a name for a file read in another format or a worksheet whose path has no
// folder.
bool CHq7RomfDoc::NeedsSaveAs() const { return imported_ || FolderOf(doc_.PathName).empty(); }

void CHq7RomfDoc::AddObserver(DocumentObserver* observer) {
    // Null and already registered observers are ignored, so each one is notified once per notice.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CHq7RomfDoc::RemoveObserver(DocumentObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CHq7RomfDoc::NotifyReset() {
    for (DocumentObserver* o : std::vector(observers_)) o->WorksheetReset();
}
void CHq7RomfDoc::NotifyChanged() {
    for (DocumentObserver* o : std::vector(observers_)) o->WorksheetChanged();
}
void CHq7RomfDoc::NotifyTitle() {
    for (DocumentObserver* o : std::vector(observers_)) o->TitleChanged();
}
void CHq7RomfDoc::NotifyDevice() {
    for (DocumentObserver* o : std::vector(observers_)) o->DeviceChanged();
}

void CHq7RomfDoc::LoadSettings() {
    hq::LoadSettings(doc_, settings_);
    recent_.Load(settings_);
}

void CHq7RomfDoc::SaveSettings() {
    hq::SaveSettings(doc_, settings_);
    recent_.Save(settings_);
}

void CHq7RomfDoc::SetUpUndo() {
    undo_.SetLabelCallback([this](const std::string& label) {
        for (DocumentObserver* o : std::vector(observers_)) o->UndoLabelChanged(label);
    });
    if (!options_.undoFolder.empty()) SetUpWorksheetUndo(undo_, options_.undoFolder);
}

bool CHq7RomfDoc::AllocatePlayBuffer() {
    // A size from the settings or the Setup sheet beyond what a voice can
    // use is refused before anything is allocated.
    if (doc_.PlayBufferSize > kMaxPlayBufferSamples) {
        prompt_.Error(kMsgInsufficientMemoryDoc);
        return false;
    }
    // The old buffer goes only once the new one is there.
    try {
        // A negative size gives an empty buffer; if allocation throws, the swap never happens and
        // the old buffer stays.
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(std::max(doc_.PlayBufferSize, 0)));
        doc_.PlayBuffer.swap(buffer);
    } catch (const std::bad_alloc&) {
        prompt_.Error(kMsgInsufficientMemoryDoc);
        return false;
    }
    return true;
}

void CHq7RomfDoc::OnNewDocument() {
    doc_.NewWorksheet();
    doc_.SeqArea = {0, 0, 0, -1, -1};
    doc_.DataEnd = 0;
    doc_.LastEndCode = 0;
    doc_.LaidOut = false;
    imported_ = false;
    modified_ = false;
    NotifyReset();
    NotifyTitle();
}

int CHq7RomfDoc::LoadFpgaAtStart(CUnitBoard& board) {
    // Without a configured file, "RecPlay.bin" in the program folder is loaded.
    return LoadRecPlayFpga(board, options_.fpgaFile.empty() ? options_.programFolder / "RecPlay.bin" : options_.fpgaFile,
                           prompt_);
}

int CHq7RomfDoc::CanRunCommand() const { return Busy ? 0 : 1; }

int CHq7RomfDoc::PushUndo(std::string_view label, WorksheetUndoKind kind) {
    return hq::PushUndo(doc_, undo_, label, kind);
}

int CHq7RomfDoc::PushUndo(WorksheetUndoKind kind) { return hq::PushUndo(doc_, undo_, kind); }

bool CHq7RomfDoc::SaveModified() {
    if (!modified_) return true;
    const MsgAnswer answer =
        prompt_.Show("Save changes to " + doc_.DocName + "?", MsgIcon::Exclamation, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel) return false;
    if (answer == MsgAnswer::No) return true;
    return OnFileSave() == 1;
}

int CHq7RomfDoc::OpenDocumentFile(const std::string& path, bool askToSave) {
    if (!CanRunCommand()) return 0;
    if (askToSave && !SaveModified()) return 0;
    const OpenResult result = OpenWorksheet(doc_, &undo_, path, prompt_, dialogs_);
    // A failed read has shown its message and left everything as it was.
    if (!result.ok) return 0;
    // A file of another format is marked imported, so its next Save goes through Save As.
    imported_ = WorksheetFormatOf(path) != WorksheetFormat::Rmf;
    modified_ = result.modified;
    // The recent list takes the path OpenWorksheet reports, not necessarily the one asked for.
    recent_.Add(result.openedPath);
    for (DocumentObserver* o : std::vector(observers_)) o->RecentFilesChanged();
    NotifyDevice();
    NotifyReset();
    NotifyTitle();
    return 1;
}

int CHq7RomfDoc::CanCreateRomFile() const {
    // Creating needs an idle, non-playing document with at least one used line; an empty worksheet
    // gives 0.
    if (Busy || Playing) return 0;
    return std::any_of(doc_.Lines.begin(), doc_.Lines.end(), [](const WorksheetLine& l) { return l.used != 0; })
               ? 1
               : 0;
}

}  // namespace hq
