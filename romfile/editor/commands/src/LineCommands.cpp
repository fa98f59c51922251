// Undo, the clipboard commands, blank lines, number commands and Call
// Editor.
#include "hq/romf/LineCommands.h"

#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "LineTable.h"
#include "hq/romf/DocHelpers.h"
#include "hq/romf/Layout.h"
#include "hq/romf/LineCommandMessages.h"

namespace hq {

using lines::Used;

// Keeps references to the document, undo store, prompt, clipboard port and dialogs without owning
// them, so each of these must outlive the commands object; the program starter may be empty, and
// Call Editor then starts nothing.
WorksheetLineCommands::WorksheetLineCommands(WorksheetDocument& doc, CUndo& undo, UserPrompt& prompt,
                                             ClipboardPort& clipboard, LineDialogs& dialogs,
                                             ProgramStarter startProgram)
    : doc_(doc),
      undo_(undo),
      prompt_(prompt),
      clipboard_(clipboard),
      dialogs_(dialogs),
      startProgram_(std::move(startProgram)) {}

// The voices are shared before the layout runs. The outcome sets modified and redraw but never
// wholeDocument, because only Undo puts back the chip, path and name.
CommandOutcome WorksheetLineCommands::Finish() {
    SyncIdenticalVoices(doc_);
    LayoutRom(doc_);
    return {true, true, false};
}

// Repaints only when the restore succeeded. Modified stays false. wholeDocument is passed through
// so that the view can retitle its window.
CommandOutcome WorksheetLineCommands::Undo() {
    const UndoRestore restored = UndoWorksheet(doc_, undo_, prompt_);
    CommandOutcome out;
    out.redraw = restored.ok != 0;
    out.wholeDocument = restored.wholeDocument;
    return out;
}

// Copy changes no line, so the outcome asks for nothing. The marker vector it passes is empty
// because no line is to be removed.
CommandOutcome WorksheetLineCommands::Copy() {
    if (!lines::FirstSelectedUsed(doc_.Lines)) return {};
    CClipSupport3(clipboard_).Copy(doc_, {}, ClipMode::Copy);
    return {};
}

// The marker vector is allocated before the undo snapshot is pushed. If memory runs out, the
// command stops with neither a snapshot nor a change. The clipboard copy then sets the entries of
// the lines it took to nonzero.
std::optional<std::vector<std::uint8_t>> WorksheetLineCommands::TakeSelected(WorksheetUndoKind kind, ClipMode mode) {
    if (!lines::FirstSelectedUsed(doc_.Lines)) return std::nullopt;
    std::vector<std::uint8_t> removed;
    try {
        removed.assign(kWorksheetLineCount, 0);
    } catch (const std::bad_alloc&) {
        prompt_.Error(romf::kInsufficientMemory);
        return std::nullopt;
    }
    PushUndo(doc_, undo_, kind);
    if (!CClipSupport3(clipboard_).Copy(doc_, removed, mode)) return std::nullopt;
    return removed;
}

// Cut clears the taken lines where they stand and leaves blank lines behind, so the lines below
// keep their positions.
CommandOutcome WorksheetLineCommands::Cut() {
    const auto removed = TakeSelected(WorksheetUndoKind::Cut, ClipMode::Cut);
    if (!removed) return {};
    for (std::size_t i = 0; i < doc_.Lines.size(); ++i)
        if ((*removed)[i] != 0) ClearLine(doc_.Lines[i]);
    return Finish();
}

// Delete closes the gap instead: the lines below move up, and blank lines fill the bottom.
CommandOutcome WorksheetLineCommands::Delete() {
    const auto removed = TakeSelected(WorksheetUndoKind::Delete, ClipMode::Delete);
    if (!removed) return {};
    lines::RemoveMarked(doc_.Lines, *removed);
    return Finish();
}

// The target is the first selected line, even when that line is blank. Inside a chained sequence,
// a clipboard class of -1 is refused. A class of 0 or above must match the sequence (0 mono, 1
// stereo), so mono lines are never pasted into a stereo sequence.
CommandOutcome WorksheetLineCommands::Paste() {
    const auto first = lines::FirstSelected(doc_.Lines);
    if (!first) return {};
    const std::size_t p = *first;
    const lines::Slot slot = lines::SequenceSlotAt(doc_.Lines, p);
    CClipSupport3 clip(clipboard_);
    if (slot.inSequence) {
        const int kind = clip.Classify();
        if (kind == -1 || (kind >= 0 && kind != (slot.stereo != 0 ? 1 : 0))) {
            prompt_.Error(romf::kMonoStereoMix);
            return {};
        }
    }
    std::vector<WorksheetLine> pasted;
    try {
        if (!clip.Read(pasted)) return {};
        WorksheetLines after = doc_.Lines;
        std::vector<WorksheetLine> insert;
        insert.reserve(pasted.size());
        // Inside a sequence, every pasted line becomes a middle of that sequence, with its address
        // and stereo flag. Outside a sequence, only voice lines are kept.
        for (WorksheetLine l : pasted) {
            if (slot.inSequence) {
                l.userAddress = slot.userAddress;
                l.stereo = slot.stereo;
                l.chained = 1;
                l.position = ChainPosition::Middle;
                insert.push_back(l);
            } else if (l.kind == LineKind::Voice) {
                insert.push_back(l);
            }
        }
        const std::size_t m = std::min(insert.size(), after.size() - p);
        if (!lines::MakeRoom(after, p, m)) {
            prompt_.Error(romf::kWorksheetFull);
            return {};
        }
        // The snapshot is pushed only after the room check. A refusal therefore leaves no undo
        // entry, and because the work is done on a copy, the document is left untouched.
        PushUndo(doc_, undo_, WorksheetUndoKind::Paste);
        lines::ClearSelection(after);
        std::copy(insert.begin(), insert.begin() + static_cast<std::ptrdiff_t>(m),
                  after.begin() + static_cast<std::ptrdiff_t>(p));
        doc_.Lines = std::move(after);
    } catch (const std::bad_alloc&) {
        prompt_.Error(romf::kInsufficientMemory);
        return {};
    }
    return Finish();
}

CommandOutcome WorksheetLineCommands::InsertBlankLine() {
    if (!lines::FirstSelected(doc_.Lines)) return {};
    WorksheetLines after = doc_.Lines;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].selected == 0) continue;
        if (!lines::MakeRoom(after, i, 1)) {
            prompt_.Error(romf::kWorksheetFull);
            return {};
        }
        ClearLine(after[i]);
        after[i].selected = 1;
        if (i + 1 < after.size()) {
            after[i + 1].selected = 0;
            ++i;  // go on after the line that moved down
        }
    }
    PushUndo(doc_, undo_, WorksheetUndoKind::InsertBlankLine);
    doc_.Lines = std::move(after);
    return Finish();
}

CommandOutcome WorksheetLineCommands::RemoveBlankLine() {
    std::vector<std::uint8_t> removed(doc_.Lines.size(), 0);
    bool usedBelow = false;
    bool any = false;
    for (std::size_t i = doc_.Lines.size(); i-- > 0;) {
        if (Used(doc_.Lines[i])) usedBelow = true;
        else if (usedBelow) removed[i] = any = true;
    }
    if (!any) return {};
    PushUndo(doc_, undo_, WorksheetUndoKind::RemoveBlankLine);
    lines::RemoveMarked(doc_.Lines, removed);
    return {true, true, false};
}

CommandOutcome WorksheetLineCommands::AddUserNo() { return AddNumber(false); }
CommandOutcome WorksheetLineCommands::AddPhraseNo() { return AddNumber(true); }

// Cancel or a value of 0 ends the command before any snapshot is taken. The signed value is added
// to each selected used line; phrase mode skips lines that are not voices.
CommandOutcome WorksheetLineCommands::AddNumber(bool phrase) {
    AddNoData data;
    data.Mode = phrase ? 1 : 0;
    data.DeviceIndex = doc_.Device.DeviceIndex;
    data.Value = 1;
    if (!dialogs_.RunAddNo(data) || data.Value == 0) return {};
    PushUndo(doc_, undo_, phrase ? WorksheetUndoKind::AddPhraseNo : WorksheetUndoKind::AddUserNo);
    const std::int64_t lowest = doc_.Device.FirstNumber;
    const std::int64_t limit = phrase ? doc_.Device.MaxPhrase : doc_.Device.UserAddressCount;
    for (WorksheetLine& l : doc_.Lines) {
        if (!Used(l) || l.selected == 0) continue;
        if (phrase && l.kind != LineKind::Voice) continue;
        std::int32_t& number = phrase ? l.phraseNumber : l.userAddress;
        // The sum is taken in 64 bits so that it cannot overflow. A result outside [FirstNumber,
        // limit) silently keeps the old number: with MaxPhrase 256, phrase 250 + 10 = 260 stays
        // 250.
        const std::int64_t next = static_cast<std::int64_t>(number) + data.Value;
        if (next >= lowest && next < limit) number = static_cast<std::int32_t>(next);
    }
    return {true, true, false};
}

// Takes the first selected used voice line and makes it the only selection, which is why a redraw
// is asked for. Nothing is modified. The editor is started with that line's path.
CommandOutcome WorksheetLineCommands::CallEditor() {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < doc_.Lines.size() && !found; ++i) {
        const WorksheetLine& l = doc_.Lines[i];
        if (l.selected != 0 && Used(l) && l.kind == LineKind::Voice) found = i;
    }
    if (!found) return {};
    lines::SelectAlone(doc_.Lines, *found);
    const std::filesystem::path program = std::filesystem::path(doc_.ProgramFolder) / kWaveEditorProgram;
    if (startProgram_) startProgram_({program.string(), ReadText(doc_.Lines[*found].path)});
    CommandOutcome out;
    out.redraw = true;
    return out;
}

}  // namespace hq
