// Edit-ROM sequences: Joining, Partition, and silence and beep lines.
#include <new>

#include "LineTable.h"
#include "hq/romf/LineCommandMessages.h"
#include "hq/romf/LineCommands.h"

namespace hq {

using lines::Chained;
using lines::Used;

// Returns 1 only on a device with an edit ROM, when all selected used lines are mono or all are
// stereo and at least two of them have different user addresses. A single selected line, or lines
// that already share one address, give 0.
int CanJoin(const WorksheetDocument& doc) {
    if (doc.Device.EditRomKind == 0) return 0;
    bool seen = false;
    std::uint32_t stereo = 0;
    std::int32_t address = 0;
    int result = 0;
    for (const WorksheetLine& l : doc.Lines) {
        if (!Used(l) || l.selected == 0) continue;
        const std::uint32_t s = l.stereo != 0 ? 1 : 0;
        if (!seen) {
            seen = true;
            stereo = s;
            address = l.userAddress;
            continue;
        }
        if (s != stereo) return 0;
        if (l.userAddress != address) result = 1;
    }
    return result;
}

CommandOutcome WorksheetLineCommands::Joining() {
    if (!CanJoin(doc_)) return {};
    const auto first = lines::FirstSelectedUsed(doc_.Lines);
    if (!first) return {};
    const std::int32_t oldAddress = doc_.Lines[*first].userAddress;
    // A first line with user address -1 ends Joining without a dialog.
    if (oldAddress == -1) return {};

    InputNoData ask;
    ask.Mode = 0;
    ask.DeviceIndex = doc_.Device.DeviceIndex;
    ask.First = doc_.Device.FirstNumber;
    ask.Limit = doc_.Device.UserAddressCount;
    ask.Value = oldAddress;
    // The InputNo dialog starts at the first line's address. Cancel returns before any undo step.
    if (!dialogs_.RunInputNo(ask)) return {};
    const std::int32_t newAddress = ask.Value;

    PushUndo(doc_, undo_, WorksheetUndoKind::Joining);
    // The lines are changed in a copy, so a failed allocation leaves the document's lines as they
    // were.
    WorksheetLines work;
    std::vector<WorksheetLine> taken;
    try {
        work = doc_.Lines;
        taken.reserve(kWorksheetLineCount);
    } catch (const std::bad_alloc&) {
        prompt_.Error(romf::kInsufficientMemory);
        return {};
    }

    // The group of the first selected used line is the run that later groups attach to. An
    // unchained first line is marked chained so it becomes a member.
    lines::Group group = lines::GroupOf(work, *first);
    if (work[*first].chained == 0) work[*first].chained = 1;
    const std::size_t start = group.start;
    std::size_t end = group.end;

    for (std::size_t j = end + 1; j < work.size();) {
        if (!Used(work[j]) || work[j].selected == 0) {
            ++j;
            continue;
        }
        lines::Group other = lines::GroupOf(work, j);
        if (other.start <= end) other = {j, j};
        taken.clear();
        for (std::size_t k = other.start; k <= other.end; ++k) {
            if (!Used(work[k])) continue;
            taken.push_back(work[k]);
            ClearLine(work[k]);
        }
        const std::size_t cnt = taken.size();
        // The lines between the joined run and the taken group move down
        // into the room the taken lines left.
        std::move_backward(work.begin() + static_cast<std::ptrdiff_t>(end + 1),
                           work.begin() + static_cast<std::ptrdiff_t>(other.start),
                           work.begin() + static_cast<std::ptrdiff_t>(other.start + cnt));
        for (std::size_t k = 0; k < cnt; ++k) {
            WorksheetLine l = taken[k];
            l.chained = 1;
            // The old address here is temporary; every member gets the new address in the loop
            // below.
            l.userAddress = oldAddress;
            work[end + 1 + k] = l;
        }
        end += cnt;
        j = other.end + 1;
    }

    // Used lines are renumbered by where they stand: a one-line run is Single; otherwise the start
    // is First, the end Last and the rest Middle. Blank lines inside the run are skipped.
    for (std::size_t k = start; k <= end; ++k) {
        WorksheetLine& l = work[k];
        if (!Used(l)) continue;
        if (start == end) l.position = ChainPosition::Single;
        else if (k == start) l.position = ChainPosition::First;
        else if (k == end) l.position = ChainPosition::Last;
        else l.position = ChainPosition::Middle;
        l.userAddress = newAddress;
    }
    lines::ClearSelection(work);
    doc_.Lines = std::move(work);
    return Finish();
}

// Partition breaks up every group that holds a selected chained line. Silence and beep members are
// cleared, leaving blank lines in place. Voices leave the sequence with their phrase number as
// user address. On family 8, a voice with any of attribute[0..3] nonzero stays as Single.
CommandOutcome WorksheetLineCommands::Partition() {
    if (doc_.Device.EditRomKind == 0) return {};
    bool any = false;
    for (const WorksheetLine& l : doc_.Lines) any = any || (Chained(l) && l.selected != 0);
    if (!any) return {};

    PushUndo(doc_, undo_, WorksheetUndoKind::Partition);
    WorksheetLines work = doc_.Lines;
    const bool family8 = doc_.Device.RomFamily == 8;
    for (std::size_t i = 0; i < work.size(); ++i) {
        if (!Chained(work[i]) || work[i].selected == 0) continue;
        const lines::Group group = lines::GroupOf(work, i);
        for (std::size_t k = group.start; k <= group.end; ++k) {
            WorksheetLine& l = work[k];
            if (!Used(l)) continue;
            if (l.kind != LineKind::Voice) {
                ClearLine(l);
                continue;
            }
            const bool attributed = l.attribute[0] != 0 || l.attribute[1] != 0 || l.attribute[2] != 0 ||
                                    l.attribute[3] != 0;
            if (family8 && attributed) {
                l.chained = 1;
                l.position = ChainPosition::Single;
            } else {
                l.chained = 0;
                l.position = ChainPosition::None;
                l.userAddress = l.phraseNumber;
            }
        }
        // Jumping to the group's end handles each group once; max keeps i from going back.
        i = std::max(i, group.end);
    }
    lines::ClearSelection(work);
    doc_.Lines = std::move(work);
    return Finish();
}

CommandOutcome WorksheetLineCommands::InsertSilence() { return SilenceLine(false); }
CommandOutcome WorksheetLineCommands::AddSilence() { return SilenceLine(true); }
CommandOutcome WorksheetLineCommands::InsertBeep() { return BeepLine(false); }
CommandOutcome WorksheetLineCommands::AddBeep() { return BeepLine(true); }

namespace {

// The one selected line when it is a used member of a sequence.
std::optional<std::size_t> OneSequenceLine(const WorksheetLines& all) {
    // Returns a line only when exactly one line is selected, used or not, and that line is
    // chained. No selection or two selected lines give nothing.
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].selected == 0) continue;
        if (found) return std::nullopt;
        found = i;
    }
    if (found && !Chained(all[*found])) return std::nullopt;
    return found;
}

}  // namespace

CommandOutcome WorksheetLineCommands::SilenceLine(bool add) {
    if (doc_.Device.EditRomKind == 0) return {};
    const auto f = OneSequenceLine(doc_.Lines);
    if (!f) return {};
    // Room is checked before the dialog, so a full table is reported without asking. Insert puts
    // the new line at F, and Add puts it at F + 1.
    if (!lines::HasRoom(doc_.Lines, *f + (add ? 1 : 0), 1)) {
        prompt_.Error(romf::kWorksheetFull);
        return {};
    }
    const std::int32_t family = doc_.Device.RomFamily;
    SilenceDialogData data;
    data.DeviceIndex = doc_.Device.DeviceIndex;
    data.RomFamily = family;
    data.SilenceUnitMs = doc_.Device.SilenceUnitMs;
    // The dialog opens with -1 for seconds and code instead of a line's values.
    data.Seconds = -1.0;
    data.Code = -1;
    data.Channel = 0;
    if (!dialogs_.RunSilence(data)) return {};

    WorksheetLine fill;
    fill.kind = LineKind::Silence;
    if (SilenceInSeconds(family)) fill.seconds = data.Seconds;
    else fill.attribute[5] = data.Code;
    if (family == 8) fill.attribute[0] = data.Channel;
    return PutSequenceLine(add, fill, add ? WorksheetUndoKind::AddSilence : WorksheetUndoKind::InsertSilence);
}

CommandOutcome WorksheetLineCommands::BeepLine(bool add) {
    const std::int32_t family = doc_.Device.RomFamily;
    // Beep lines exist only on families 8 and 15.
    if (family != 8 && family != 15) return {};
    const auto f = OneSequenceLine(doc_.Lines);
    if (!f) return {};
    if (!lines::HasRoom(doc_.Lines, *f + (add ? 1 : 0), 1)) {
        prompt_.Error(romf::kWorksheetFull);
        return {};
    }
    BeepDialogData data;
    data.DeviceIndex = doc_.Device.DeviceIndex;
    data.RomFamily = family;
    data.SilenceUnitMs = doc_.Device.SilenceUnitMs;
    if (!dialogs_.RunBeep(data)) return {};

    WorksheetLine fill;
    fill.kind = LineKind::Beep;
    // These are the same attribute slots RegisterBeep writes for each family.
    if (family == 8) {
        fill.attribute[4] = data.Frequency;
        fill.attribute[5] = data.Code;
        fill.attribute[3] = data.Level;
    } else {
        fill.attribute[0] = data.Type;
        fill.attribute[1] = data.Frequency;
    }
    return PutSequenceLine(add, fill, WorksheetUndoKind::InsertBeep);
}

// Puts a silence or beep line before (Insert) or after (Add) the one
// selected sequence line F.  fill carries the kind, and the length and
// attributes the dialog gave (only those fields are taken from it).
CommandOutcome WorksheetLineCommands::PutSequenceLine(bool add, WorksheetLine fill, WorksheetUndoKind kind) {
    // Insert before a First makes the old line Middle and the new one First. Insert before a
    // Single makes it Last and the new one First. Add after a Last makes it Middle and the new one
    // Last. Add after a Single makes it First and the new one Last. Otherwise the new line is
    // Middle. Example: Single at 5, Insert: new First at 5, old Last at 6.
    const auto f = OneSequenceLine(doc_.Lines);
    if (!f) return {};
    WorksheetLines work = doc_.Lines;
    const std::size_t at = *f + (add ? 1 : 0);
    WorksheetLine& line = work[*f];
    ChainPosition fresh = ChainPosition::Middle;
    if (!add && line.position == ChainPosition::First) {
        line.position = ChainPosition::Middle;
        fresh = ChainPosition::First;
    } else if (!add && line.position == ChainPosition::Single) {
        line.position = ChainPosition::Last;
        fresh = ChainPosition::First;
    } else if (add && line.position == ChainPosition::Last) {
        line.position = ChainPosition::Middle;
        fresh = ChainPosition::Last;
    } else if (add && line.position == ChainPosition::Single) {
        line.position = ChainPosition::First;
        fresh = ChainPosition::Last;
    }
    // The new line takes F's address and mono or stereo, so it joins F's sequence.
    const std::int32_t address = line.userAddress;
    const std::uint32_t stereo = line.stereo;
    // The positions were changed only in the copy, and PushUndo has not run yet, so a full table
    // leaves no change and no undo step.
    if (!lines::MakeRoom(work, at, 1)) {
        prompt_.Error(romf::kWorksheetFull);
        return {};
    }
    PushUndo(doc_, undo_, kind);

    const std::int32_t family = doc_.Device.RomFamily;
    WorksheetLine& l = work[at];
    // MakeRoom leaves the former contents at the new index, so the line is cleared before the new
    // fields are set. Only the fill fields for its kind and family are copied.
    ClearLine(l);
    l.used = 1;
    l.chained = 1;
    l.kind = fill.kind;
    l.userAddress = address;
    l.stereo = stereo;
    l.position = fresh;
    if (fill.kind == LineKind::Silence) {
        if (SilenceInSeconds(family)) l.seconds = fill.seconds;
        else l.attribute[5] = fill.attribute[5];
        if (family == 8) l.attribute[0] = fill.attribute[0];
    } else if (family == 8) {
        l.attribute[4] = fill.attribute[4];
        l.attribute[5] = fill.attribute[5];
        l.attribute[3] = fill.attribute[3];
    } else {
        l.attribute[0] = fill.attribute[0];
        l.attribute[1] = fill.attribute[1];
    }
    // The selection is cleared and the copy replaces the document's lines in one step.
    lines::ClearSelection(work);
    doc_.Lines = std::move(work);
    return Finish();
}

}  // namespace hq
