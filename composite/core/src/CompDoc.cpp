// The composite document: construction, New, bookkeeping, settings and
// undo snapshots.  The file commands, the relocation of missing voice files
// and the refresh of the cells' voice information are in CompDocFiles.cpp.
#include "hq/ui/OutputGainFile.h"
#include "hq/comp/CompDoc.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "hq/DropExceptions.h"
#include "hq/MessageDetail.h"
#include "hq/comp/CmbFile.h"
#include "hq/comp/CompMessages.h"

namespace hq {

using namespace comp;

CHq7CompDoc::CHq7CompDoc(UserPrompt& prompt, SettingsStore* settings)
    : prompt_(prompt), settings_(settings) {
    // events_ is never null: until SetEvents gives a sink, events go to the silent noEvents_.
    events_ = &noEvents_;
    LoadSettings();
    const std::int32_t wanted = capacity;
    // LoadSettings put the wanted capacity here. It is cleared so that capacity counts only
    // buffers actually made; ResizeBuffers sets it back on success and leaves 0 on failure.
    capacity = 0;
    ResizeBuffers(wanted);
    checkFileTimes = 1;
    // Undo snapshots spill into a folder of this process's own.
    undo.SetMemoryLimit(kUndoMemoryLimit);
    undo.SetDirectory(UndoFolder(kProgramName, "CompUndo"), "H7c");
    // Runs last, after the events fallback and the undo store are set.
    OnNewDocument();
}

CHq7CompDoc::~CHq7CompDoc() {
    // Nothing may leave a destructor: settings that cannot be written now
    // (memory ran out) are dropped, and the program ends as usual.
    hq::DropExceptions([this] { SaveSettings(); });
}

// A null sink brings back the silent one. The label callback reads events_ when it is called, so
// it follows later changes of sink.
void CHq7CompDoc::SetEvents(CompDocEvents* events) {
    events_ = events ? events : &noEvents_;
    undo.SetLabelCallback([this](const std::string& label) { events_->UndoLabelChanged(label); });
}

void CHq7CompDoc::NotifyRepaint() { events_->Repaint(); }

// Leaves the modified flag, the buffers, the settings and the undo store untouched.
void CHq7CompDoc::OnNewDocument() {
    for (PageHeader& h : pageHeaders) h = PageHeader{};
    for (CompCell& c : cells) c.Clear();
    selectedSamples = 0;
    selectedSeconds = 0.0;
    playing = 0;
    fillPosition = 0;
    anyRegistered = 0;
    relocationFolders.clear();
    view = CompViewState{};
    events_->ViewReset();
    pathName = kUntitledName;
    untitled = true;
    events_->TitleChanged(Title());
}

// The part after the last '/': "/a/b.cmb" gives "b.cmb", and a path with no slash is returned
// whole.
std::string CHq7CompDoc::Title() const {
    if (untitled) return kUntitledName;
    const auto slash = pathName.find_last_of('/');
    return slash == std::string::npos ? pathName : pathName.substr(slash + 1);
}

// Scans every cell in the vector, including cells past a column's count.
void CompWorksheet::UpdateFlags() {
    anyRegistered = 0;
    view.anySelected = 0;
    view.anySelectedRegistered = 0;
    for (const CompCell& c : cells) {
        if (c.HasFile()) anyRegistered = 1;
        if (c.selected) {
            view.anySelected = 1;
            if (c.HasFile()) view.anySelectedRegistered = 1;
        }
    }
}

// Counts only the shown page's counted rows, and each distinct path once. Each file counts as at
// least 1024 samples. Two selected cells naming one 500-sample file at 8000 Hz add 1024 samples
// and 0.128 seconds. The stored pointers stay valid because no cell changes during the scan.
void CompWorksheet::ComputeSelectionTotals() {
    selectedSamples = 0;
    selectedSeconds = 0.0;
    std::vector<const std::string*> seen;
    std::int64_t total = 0;
    for (int x = 0; x < kCompColumns; ++x) {
        for (int y = 0; y < Count(view.page, x); ++y) {
            const CompCell& c = Cell(view.page, x, y);
            if (!c.selected) continue;
            if (std::any_of(seen.begin(), seen.end(), [&](const std::string* p) { return *p == c.path; }))
                continue;
            seen.push_back(&c.path);
            const std::int32_t n = std::max<std::int32_t>(c.samples, 1024);
            total += n;
            if (c.fs != 0) selectedSeconds += static_cast<double>(n) / c.fs;
        }
    }
    // The 64-bit total is clamped to the largest int32 value.
    selectedSamples = static_cast<std::int32_t>(std::min<std::int64_t>(total, 0x7FFFFFFF));
}

// Only counted rows get -1, the offset of a cell with nothing in the store.
void CHq7CompDoc::ResetBufferMap() {
    for (int p = 0; p < kCompPages; ++p)
        for (int x = 0; x < kCompColumns; ++x)
            for (int y = 0; y < Count(p, x); ++y) Cell(p, x, y).bufferOffset = -1;
    fillPosition = 0;
}

bool CHq7CompDoc::ResizeBuffers(std::int32_t newCapacity) {
    // Kept even when allocation fails, so that MakeBuffers can try the same size again.
    chosenCapacity_ = newCapacity;
    // Returns early only when both the recorded capacity and the store's real size already match.
    if (newCapacity == capacity && static_cast<std::int64_t>(sampleStore.size()) == newCapacity) return true;
    try {
        // The play buffer holds two samples for each sample of the store.
        std::vector<std::int16_t> play(static_cast<std::size_t>(newCapacity) * 2);
        std::vector<std::int16_t> store(static_cast<std::size_t>(newCapacity));
        playBuffer.swap(play);
        sampleStore.swap(store);
        capacity = newCapacity;
    } catch (const std::bad_alloc&) {
        // Nothing can be loaded until the buffers are made (MakeBuffers).
        playBuffer.clear();
        playBuffer.shrink_to_fit();
        sampleStore.clear();
        sampleStore.shrink_to_fit();
        capacity = 0;
        ResetBufferMap();
        prompt_.Error(OutOfMemoryMessage(kInsufficientMemory));
        return false;
    }
    // Old offsets point into the replaced store, so every cell must be loaded again.
    ResetBufferMap();
    return true;
}

bool CHq7CompDoc::MakeBuffers() { return ResizeBuffers(chosenCapacity_); }

void CHq7CompDoc::LoadSettings() {
    CompProfileValues v;
    // Without a store, CompProfileValues' own defaults are used. The output gain is read from its
    // own file either way.
    if (settings_) v = ReadCompProfile(*settings_);
    capacity = v.capacity;
    monitorMode = v.monitorMode;
    pageHeaders[0].interval = v.interval;
    lastFolder1 = v.lastFolder1;
    lastFolder2 = v.lastFolder2;
    outGain = ui::ReadOutputGainFile(ui::OutputGainFilePath());
}

void CHq7CompDoc::SaveSettings() {
    if (!settings_) return;
    CompProfileValues v;
    v.interval = pageHeaders[0].interval;
    v.monitorMode = monitorMode;
    // A capacity of 0, left by a failed allocation, is saved as the default size rather than 0
    // megabytes.
    v.capacity = capacity > 0 ? capacity : CapacityForMegabytes(kDefaultBufferMB);
    v.lastFolder1 = lastFolder1;
    v.lastFolder2 = lastFolder2;
    WriteCompProfile(*settings_, v);
    ui::WriteOutputGainFile(ui::OutputGainFilePath(), outGain);
}

CompSetupValues CHq7CompDoc::SetupValues() const {
    CompSetupValues v;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", pageHeaders[0].interval);
    v.intervalText = text;
    v.monitor = monitorMode;
    v.bufferMB = MegabytesForCapacity(capacity);
    return v;
}

// The snapshot is taken first, so Undo brings back the interval and monitor mode; the buffer size
// is not in it. Text that does not parse gives 0, and a negative interval becomes 0. A monitor
// mode outside 0..9 is ignored. Returns false only when new buffers cannot be made.
bool CHq7CompDoc::ApplySetup(const CompSetupValues& values) {
    PushSetupSnapshot();
    double interval = ParseDecimal(values.intervalText);
    if (interval < 0) interval = 0;
    pageHeaders[0].interval = interval;
    if (values.monitor != monitorMode && values.monitor >= 0 && values.monitor <= 9) {
        monitorMode = values.monitor;
        // A new monitor mode makes the loaded samples unusable, so every cell must be loaded
        // again.
        ResetBufferMap();
    }
    const std::int32_t newCapacity = CapacityForMegabytes(values.bufferMB);
    if (newCapacity != capacity) return ResizeBuffers(newCapacity);
    return true;
}

// ---- undo snapshots

std::vector<std::uint8_t> CompWorksheet::EncodeHeaders() const {
    std::vector<std::uint8_t> out(kCompPages * kPageHeaderBytes);
    for (int p = 0; p < kCompPages; ++p) EncodePageHeader(out.data() + p * kPageHeaderBytes, pageHeaders[p]);
    return out;
}

std::vector<std::uint8_t> CompWorksheet::EncodeCells() const {
    std::vector<std::uint8_t> out(kCompCellCount * kCompCellSnapshotBytes);
    for (int i = 0; i < kCompCellCount; ++i) EncodeCellSnapshot(out.data() + i * kCompCellSnapshotBytes, cells[i]);
    return out;
}

void CompWorksheet::DecodeHeaders(const std::vector<std::uint8_t>& bytes) {
    // Input shorter than all page headers changes nothing. Counts above kCompRows are clamped so
    // that rows never index past a column.
    if (bytes.size() < kCompPages * kPageHeaderBytes) return;
    for (int p = 0; p < kCompPages; ++p) {
        PageHeader h = DecodePageHeader(bytes.data() + p * kPageHeaderBytes);
        for (auto& count : h.counts) count = std::min<std::uint16_t>(count, kCompRows);
        pageHeaders[p] = h;
    }
}

void CompWorksheet::DecodeCells(const std::vector<std::uint8_t>& bytes) {
    // Short input changes nothing. The cells are decoded into a separate vector and swapped in, so
    // a failed allocation leaves the old cells.
    if (bytes.size() < kCompCellCount * kCompCellSnapshotBytes) return;
    std::vector<CompCell> decoded(kCompCellCount);
    for (int i = 0; i < kCompCellCount; ++i) decoded[i] = DecodeCellSnapshot(bytes.data() + i * kCompCellSnapshotBytes);
    cells.swap(decoded);
}

bool CHq7CompDoc::PushSnapshot(int kind, const std::string& label) {
    std::vector<std::uint8_t> headers = EncodeHeaders();
    std::vector<std::uint8_t> table = EncodeCells();
    undo.BeginEntry();
    undo.pending.kind = kind;
    undo.pending.label = label;
    // The blocks point into local vectors that die when this returns, so the entry is saved within
    // this call.
    undo.pending.block[0] = headers.data();
    undo.pending.size[0] = static_cast<std::uint32_t>(headers.size());
    undo.pending.block[1] = table.data();
    undo.pending.size[1] = static_cast<std::uint32_t>(table.size());
    // True only when SaveEntry returns 1.
    return undo.SaveEntry() == 1;
}

// Stores only the interval, as eight bytes, and the monitor mode, as four. The buffer size is not
// undone.
bool CHq7CompDoc::PushSetupSnapshot() {
    std::uint8_t interval[8];
    std::uint8_t monitor[4];
    PutF64(interval, pageHeaders[0].interval);
    PutI32(monitor, monitorMode);
    undo.BeginEntry();
    undo.pending.kind = kUndoKindSetup;
    undo.pending.label = kUndoSetupLabel;
    undo.pending.block[0] = interval;
    undo.pending.size[0] = sizeof interval;
    undo.pending.block[1] = monitor;
    undo.pending.size[1] = sizeof monitor;
    return undo.SaveEntry() == 1;
}

bool CHq7CompDoc::Undo() {
    try {
        if (!undo.CanUndo()) return false;
        return RestoreNewestSnapshot();
    } catch (const std::bad_alloc&) {
        // The snapshot stays, for Undo once memory is back.
        undo.pending.block = {};
        prompt_.Error(OutOfMemoryMessage(kFailToUndo));
        return false;
    }
}

bool CHq7CompDoc::RestoreNewestSnapshot() {
    int result = 0;
    // Setup entries restore just two fields. Any other kind restores the whole worksheet.
    if (undo.pending.kind == kUndoKindSetup) {
        // Zero-filled, so a restore that fills less gives 0 rather than stack bytes.
        std::uint8_t interval[8] = {};
        std::uint8_t monitor[4] = {};
        undo.pending.block = {};
        undo.pending.block[0] = interval;
        undo.pending.block[1] = monitor;
        result = undo.RestoreEntry();
        if (result) {
            pageHeaders[0].interval = GetF64(interval);
            const int restored = GetI32(monitor);
            // An out-of-range mode is skipped, as in ApplySetup.
            if (restored != monitorMode && restored >= 0 && restored <= 9) {
                monitorMode = restored;
                ResetBufferMap();
            }
        }
    } else {
        std::vector<std::uint8_t> headers(kCompPages * kPageHeaderBytes);
        std::vector<std::uint8_t> table(kCompCellCount * kCompCellSnapshotBytes);
        undo.pending.block = {};
        undo.pending.block[0] = headers.data();
        undo.pending.block[1] = table.data();
        result = undo.RestoreEntry();
        if (result) {
            // The snapshot is decoded beside the document, which takes it
            // only once it is complete: memory that runs out on the way
            // leaves the document as it was.
            CompWorksheet restored = *this;
            restored.DecodeHeaders(headers);
            restored.DecodeCells(table);
            restored.UpdateFlags();
            restored.ComputeSelectionTotals();
            static_cast<CompWorksheet&>(*this) = std::move(restored);
            // The snapshot's buffer offsets may not match the current store, so every cell is
            // loaded again.
            ResetBufferMap();
            NotifyRepaint();
        }
    }
    if (!result) prompt_.Error(kFailToUndo);
    // The entry is popped with the result whether or not the restore worked.
    undo.PopEntry(result);
    return result == 1;
}

}  // namespace hq
