// Undo of the wave editor's edits from the document's undo store, the undo
// entries made for other commands, and Redo of the remembered operation.
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <new>

#include "EditBuffers.h"
#include "hq/MessageDetail.h"
#include "hq/wedt/WaveEdits.h"

namespace hq::wedt {

namespace {

// The newest undo entry with its blocks copied out.
struct TopEntry {
    // Header of the entry (kind and params), copied from pending only after RestoreEntry has
    // filled the blocks.
    UndoEntry entry;
    // One byte buffer per undo block, sized from pending.size; a block that was not saved stays
    // empty.
    std::array<std::vector<std::uint8_t>, kUndoBlocks> blocks;

    // Blocks hold 16-bit samples, so the byte length is halved: an 8-byte block is 4 samples.
    std::int64_t Samples(int i) const { return static_cast<std::int64_t>(blocks[i].size()) / 2; }
    void CopyTo(int i, std::int16_t* to) const {
        // Empty blocks are skipped, so memcpy never gets an empty vector's data(); `to` must have
        // room for the block's whole byte length.
        if (!blocks[i].empty()) std::memcpy(to, blocks[i].data(), blocks[i].size());
    }
};

// False when the snapshot cannot be read; memory that runs out throws
// std::bad_alloc.
bool ReadTop(CUndo& undo, TopEntry& top) {
    // An empty store gives false before anything is allocated.
    if (undo.Count() == 0) return false;
    // Fills pending with the top entry's header and block sizes, which the loop below reads to
    // size the buffers.
    undo.GetTopEntry();
    for (int i = 0; i < kUndoBlocks; ++i) {
        // May throw std::bad_alloc; pending.block can then point at buffers of an earlier pass,
        // which UndoLast clears.
        top.blocks[i].resize(undo.pending.size[i]);
        // pending.block is pointed at top's own buffers so RestoreEntry writes the snapshot into
        // them; empty blocks get nullptr.
        undo.pending.block[i] = top.blocks[i].empty() ? nullptr : top.blocks[i].data();
    }
    // Only a return of 1 counts as a readable snapshot.
    if (undo.RestoreEntry() != 1) return false;
    top.entry = undo.pending;
    return true;
}

// params[2], params[3] and params[4] carry the stereo mode, the synchronous flag and the active
// channel saved with the entry; every restore sets them before copying samples.
void TakeEditingMode(CHq7WedtDoc& doc, const UndoEntry& e) {
    doc.stMo = e.params[2];
    doc.editing.synchronous = e.params[3];
    doc.editing.activeChannel = e.params[4];
}

// The channels an entry applies to follow from the same three params, so the block order must
// match TargetsFor's order.
std::vector<int> TargetsOf(const UndoEntry& e) { return TargetsFor(e.params[2], e.params[3], e.params[4]); }

// Puts whole channels back from blocks first.. (one per target); counts
// from each block, or all from the first block when firstCountForAll.
int RestoreChannelBlocks(CHq7WedtDoc& doc, const TopEntry& top, int first, const std::vector<int>& targets,
                         bool firstCountForAll) {
    // Capacity is taken for the longest block; e.g. blocks of 100 and 120 samples need 120.
    std::int64_t need = 0;
    for (std::size_t t = 0; t < targets.size(); ++t) need = std::max(need, top.Samples(first + static_cast<int>(t)));
    // Fails before the editing mode or any sample is touched, so a 0 return leaves the document as
    // it was.
    if (!EnsureCapacity(doc, need)) return 0;
    TakeEditingMode(doc, top.entry);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const int block = first + static_cast<int>(t);
        top.CopyTo(block, Samples(doc, targets[t]));
        // With firstCountForAll every target gets the count of block `first`; e.g. Setup with
        // blocks 1 and 2 gives both channels block 1's length.
        doc.Count(targets[t]) = static_cast<std::int32_t>(top.Samples(firstCountForAll ? first : block));
    }
    return 1;
}

int RestoreWhole(CHq7WedtDoc& doc, const TopEntry& top) {
    // Block 0 must be exactly the 4-byte sample rate, as SaveRecordUndo stores it; any other size
    // rejects the entry.
    if (top.blocks[0].size() != 4) return 0;
    const std::vector<int> targets = TargetsOf(top.entry);
    std::int32_t fs = 0;
    std::memcpy(&fs, top.blocks[0].data(), 4);
    if (!RestoreChannelBlocks(doc, top, 1, targets, false)) return 0;
    // The rate is set only after the channels went back, so a failed restore keeps the old rate.
    doc.fs = fs;
    // New and Open also keep the document's path behind the channels.
    const int pathBlock = 1 + static_cast<int>(targets.size());
    // The path block follows the channel blocks: block 2 for one target, block 3 for two.
    const int kind = top.entry.kind;
    if ((kind == kKindNew || kind == kKindOpen) && pathBlock < kUndoBlocks && !top.blocks[pathBlock].empty()) {
        const auto& raw = top.blocks[pathBlock];
        doc.pathName.assign(raw.begin(), raw.end());
        // The title is the path's file name, and the document counts as untitled when that name
        // equals kUntitledName.
        doc.title = std::filesystem::path(doc.pathName).filename().string();
        doc.untitled = doc.title == kUntitledName;
    }
    return 1;
}

int RestoreSetup(CHq7WedtDoc& doc, const TopEntry& top) {
    // Block 0 holds seven 32-bit words (28 bytes); only words 0, 2, 5 and 6 are put back.
    if (top.blocks[0].size() != 28) return 0;
    std::int32_t words[7];
    std::memcpy(words, top.blocks[0].data(), sizeof words);
    // Channels start at block 1 and all take block 1's count.
    if (!RestoreChannelBlocks(doc, top, 1, TargetsOf(top.entry), true)) return 0;
    doc.fs = words[0];
    doc.monitorMode = words[2];
    doc.bitSize = words[5];
    doc.userMemory = words[6];
    return 1;
}

int RestoreCut(CHq7WedtDoc& doc, const TopEntry& top) {
    const std::vector<int> targets = TargetsOf(top.entry);
    // params[0] and params[1] are the first and last removed sample, inclusive: 10 and 19 give m =
    // 10.
    const std::int64_t a = top.entry.params[0];
    const std::int64_t m = std::int64_t{top.entry.params[1]} - a + 1;
    std::int64_t need = 0;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const std::int64_t count = doc.Count(targets[t]);
        // a may equal the count (removed at the end), and every block must hold exactly m samples;
        // all channels are checked before any change.
        if (a < 0 || m <= 0 || a > count || top.Samples(static_cast<int>(t)) != m) return 0;
        // Each channel grows by m, so capacity must cover its current count plus m.
        need = std::max(need, count + m);
    }
    if (!EnsureCapacity(doc, need)) return 0;
    TakeEditingMode(doc, top.entry);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        // OpenGap makes room for m samples at a; the saved samples then fill that gap.
        OpenGap(doc, targets[t], a, m);
        top.CopyTo(static_cast<int>(t), Samples(doc, targets[t]) + a);
    }
    return 1;
}

int RestoreInsert(CHq7WedtDoc& doc, const TopEntry& top) {
    const std::vector<int> targets = TargetsOf(top.entry);
    const std::int64_t a = top.entry.params[0];
    // params[1] is the number of inserted samples here, not a last index; they are removed again
    // from a onward.
    const std::int64_t n = top.entry.params[1];
    // Every channel must still hold a..a+n-1, or nothing is removed.
    for (int ch : targets)
        if (a < 0 || n < 0 || a + n > doc.Count(ch)) return 0;
    TakeEditingMode(doc, top.entry);
    for (int ch : targets) CloseGap(doc, ch, a, n);
    // When the undone insert left no samples at all, the document goes back to an untitled name.
    if (NoSamplesLeft(doc)) NameUntitled(doc);
    return 1;
}

int RestoreInPlace(CHq7WedtDoc& doc, const TopEntry& top) {
    const std::vector<int> targets = TargetsOf(top.entry);
    // Same inclusive range as Cut, but samples are overwritten in place, so counts and capacity
    // stay as they are.
    const std::int64_t a = top.entry.params[0];
    const std::int64_t m = std::int64_t{top.entry.params[1]} - a + 1;
    // The range must lie inside each channel and each block must match its length.
    for (std::size_t t = 0; t < targets.size(); ++t)
        if (a < 0 || m <= 0 || a + m > doc.Count(targets[t]) || top.Samples(static_cast<int>(t)) != m) return 0;
    TakeEditingMode(doc, top.entry);
    for (std::size_t t = 0; t < targets.size(); ++t) top.CopyTo(static_cast<int>(t), Samples(doc, targets[t]) + a);
    return 1;
}

// Blocks start at 0 here; the Asynchronous case restores L and R with their own counts, as
// SaveSynchronousUndo saves them.
int RestoreChannels(CHq7WedtDoc& doc, const TopEntry& top) {
    // The Synchronous toggle keeps both channels with their own counts.
    if (top.entry.kind == kKindAsynchronous && top.entry.params[2] == 1)
        return RestoreChannelBlocks(doc, top, 0, {kChannelL, kChannelR}, false);
    return RestoreChannelBlocks(doc, top, 0, TargetsOf(top.entry), true);
}

// How Undo puts back each kind of entry: the restore gets the newest entry
// of the document's undo store with its blocks, puts back the stereo mode
// and editing from its parameters and returns 1, or 0 (changing nothing)
// when the entry does not fit the document.
using Restore = int (*)(CHq7WedtDoc&, const TopEntry&);

// Unknown kinds give nullptr, which UndoLast treats as a failed restore.
Restore RestoreFor(int kind) {
    switch (kind) {
    case kKindNew:
    case kKindOpen:
    case kKindChangeFs:
    case kKindRec: return RestoreWhole;
    case kKindCut:
    case kKindDelete: return RestoreCut;
    case kKindPaste:
    case kKindInsertSilence:
    case kKindInsertWave:
    case kKindInsertFile: return RestoreInsert;
    case kKindAmplitude:
    case kKindFadeIn:
    case kKindFadeOut:
    case kKindSilence: return RestoreInPlace;
    case kKindMixing:
    case kKindChangePitch:
    case kKindAsynchronous: return RestoreChannels;
    case kKindSetup: return RestoreSetup;
    default: return nullptr;
    }
}

}  // namespace

// Unknown kinds give an empty string, which UndoLabel and callers test by its first character.
const char* OperationName(int kind) {
    switch (kind) {
    case kKindNew: return "New";
    case kKindOpen: return "Open";
    case kKindCut: return "Cut";
    case kKindPaste: return "Paste";
    case kKindDelete: return "Delete";
    case kKindAmplitude: return "Amplitude";
    case kKindFadeIn: return "Fade In";
    case kKindFadeOut: return "Fade Out";
    case kKindSilence: return "Silence";
    case kKindMixing: return "Mixing";
    case kKindInsertSilence: return "Insert Silence";
    case kKindInsertWave: return "Insert Wave";
    case kKindInsertFile: return "Insert File";
    case kKindChangePitch: return "Change Pitch";
    case kKindChangeFs: return "Change Fs";
    case kKindAsynchronous: return "Asynchronous";
    case kKindRec: return "Rec.";
    case kKindSetup: return "Setup";
    default: return "";
    }
}

std::string UndoLabel(int kind) {
    const char* name = OperationName(kind);
    if (name[0] == '\0') return {};
    // e.g. kKindCut gives "Undo [Cut]\tCtrl+Z"; an unnamed kind gives an empty label.
    return std::string("Undo [") + name + "]\tCtrl+Z";
}

// Redo ids include the play commands, which RedoLast hands back instead of running.
const char* RedoName(int id) {
    switch (id) {
    case kRedoCut: return "Cut";
    case kRedoPaste: return "Paste";
    case kRedoDelete: return "Delete";
    case kRedoAmplitude: return "Amplitude";
    case kRedoFadeIn: return "Fade In";
    case kRedoFadeOut: return "Fade Out";
    case kRedoInsertSilence: return "Insert Silence";
    case kRedoInsertWave: return "Insert Wave";
    case kRedoInsertFile: return "Insert File";
    case kRedoPlay: return "Play";
    case kRedoRepeat: return "Repeat";
    case kRedoPlayDoubleSpeed: return "Play [Double Speed]";
    default: return "";
    }
}

std::string RedoMenuText(const RedoMemory& redo) {
    // Without a remembered operation, or with an unnamed id, the item reads plain "Redo".
    if (!redo.available || RedoName(redo.id)[0] == '\0') return "Redo\tCtrl+Y";
    return std::string("Redo [") + RedoName(redo.id) + "]\tCtrl+Y";
}

// --- undo entries made for other commands ---

bool CWaveEdits::SaveSynchronousUndo() {
    // Only a document whose stMo is 1 gets an entry; otherwise nothing is stored and false is
    // returned.
    if (doc_.stMo != 1) return false;
    doc_.BeginUndoEntry(kKindAsynchronous, UndoLabel(kKindAsynchronous), 0, 0);
    // L and R are saved with their own byte counts (samples × 2), so the restore can give each
    // channel its own length.
    doc_.AddUndoBlock(Samples(doc_, kChannelL), std::int64_t{doc_.countL} * 2);
    doc_.AddUndoBlock(Samples(doc_, kChannelR), std::int64_t{doc_.countR} * 2);
    // The Redo memory is dropped even when storing the entry fails.
    redo.Clear();
    return doc_.StoreUndoEntry();
}

bool SaveRecordUndo(CHq7WedtDoc& doc, int channel) {
    doc.BeginUndoEntry(kKindRec, UndoLabel(kKindRec));
    // Block 0 is the 4-byte rate that RestoreWhole requires.
    doc.AddUndoBlock(&doc.fs, 4);
    // Channel 1 saves only R, channel 2 saves L then R, any other value only L.
    if (channel == 1) {
        doc.AddUndoBlock(doc.bufferR.data(), std::int64_t{doc.countR} * 2);
    } else {
        doc.AddUndoBlock(doc.bufferL.data(), std::int64_t{doc.countL} * 2);
        if (channel == 2) doc.AddUndoBlock(doc.bufferR.data(), std::int64_t{doc.countR} * 2);
    }
    return doc.StoreUndoEntry();
}

// --- Undo and Redo ---

EditResult CWaveEdits::UndoLast() {
    EditResult result;
    // With an empty or disabled store the default result is returned and nothing changes.
    if (doc_.undo.Count() == 0 || !doc_.undo.Enabled()) return result;
    // The header is fetched first to pick the restore by kind before any block memory is
    // allocated.
    doc_.undo.GetTopEntry();
    const int kind = doc_.undo.pending.kind;
    const Restore restore = RestoreFor(kind);
    TopEntry top;
    bool read = false;
    try {
        // With no restore for the kind, ReadTop is not called and `read` stays false.
        read = restore != nullptr && ReadTop(doc_.undo, top);
    } catch (const std::bad_alloc&) {
        // The snapshot stays, for Undo once memory is back.
        doc_.undo.pending.block = {};
        doc_.Prompt().Error(OutOfMemoryMessage(kFailToUndoText));
        return result;
    }
    const int ok = read ? restore(doc_, top) : 0;
    // Cleared on every path, since top's buffers are freed when UndoLast returns.
    doc_.undo.pending.block = {};
    if (ok == 0) {
        doc_.Prompt().Error(kFailToUndoText);
        // A failing entry is popped with 0 after the error is shown; success pops with 1.
        doc_.undo.PopEntry(0);
        return result;
    }
    doc_.undo.PopEntry(1);
    Changed(result);
    result.layout = true;
    result.originCheck = true;
    // Origins are reset only after undoing Setup.
    result.resetOrigins = kind == kKindSetup;
    return result;
}

EditResult CWaveEdits::RedoLast() {
    EditResult result;
    if (!redo.available) return result;
    // Editing operations are re-run through their Do* methods with an empty range and 1; play ids
    // come back in result.play for the caller to start.
    const SampleRange none;
    switch (redo.id) {
    case kRedoCut: return DoCut(none, 1);
    case kRedoPaste: return DoPaste(none, 1);
    case kRedoDelete: return DoDelete(none, 1);
    case kRedoAmplitude: return DoAmplitude(none, 1);
    case kRedoFadeIn: return DoFadeIn(none, 1);
    case kRedoFadeOut: return DoFadeOut(none, 1);
    case kRedoInsertSilence: return DoInsertSilence(none, 1);
    case kRedoInsertWave: return DoInsertWave(none, 1);
    case kRedoInsertFile: return DoInsertFile(none, 1);
    case kRedoPlay:
    case kRedoRepeat:
    case kRedoPlayDoubleSpeed: result.play = redo.id; return result;
    default: return result;
    }
}

}  // namespace hq::wedt
