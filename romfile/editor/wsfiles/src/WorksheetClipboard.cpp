/*
 * Encodes selected worksheet lines into a clipboard block made of a tag, a 32-bit count and the
 * encoded lines, and decodes such blocks back. Copy does all of its work on copies of the lines
 * and the removal marks, and writes them back only after clipboard_.Put succeeds, so a failed Put
 * or a bad_alloc leaves the document and marks as they were. In a removing mode, each taken line
 * that was first or last in its sequence passes that role to the nearest remaining member. Read,
 * GetCount and Classify each decode the block afresh.
 */
#include "hq/romf/WorksheetClipboard.h"

#include <cstring>
#include <new>

#include "hq/Bytes.h"

namespace hq {
namespace {

// For these families a voice line keeps its single state on the clipboard; for other families
// every line is unchained.
bool KeepsSequencesApart(std::int32_t romFamily) {
    return romFamily == 17 || romFamily == 18 || romFamily == 20;
}

// A line counts as a member when it is used, chained to address and not already marked in removed.
bool IsMember(const WorksheetLines& lines, std::size_t j, std::int32_t address,
              std::span<const std::uint8_t> removed) {
    const WorksheetLine& l = lines[j];
    return l.used != 0 && l.chained != 0 && l.userAddress == address && removed[j] == 0;
}

}  // namespace

std::vector<std::uint8_t> EncodeClipBlock(std::span<const WorksheetLine> lines) {
    std::vector<std::uint8_t> block(kClipHeaderSize);
    std::memcpy(block.data(), kClipTag.data(), kClipTag.size());
    // The header holds the tag followed by the line count; the encoded lines follow after
    // kClipHeaderSize bytes.
    PutU32(block.data() + kClipTag.size(), static_cast<std::uint32_t>(lines.size()));
    const std::vector<std::uint8_t> body = EncodeLines(lines);
    block.insert(block.end(), body.begin(), body.end());
    return block;
}

ClipStatus DecodeClipBlock(std::span<const std::uint8_t> block, std::vector<WorksheetLine>& lines) {
    if (block.size() < kClipTag.size()) return ClipStatus::NoData;
    if (std::memcmp(block.data(), kClipTag.data(), kClipTag.size()) != 0) return ClipStatus::WrongTag;
    if (block.size() < kClipHeaderSize) return ClipStatus::BadCount;
    // The count is held in 64 bits, so count * kWorksheetLineSize cannot wrap before it is
    // compared with the block size.
    const std::uint64_t count = GetU32(block.data() + kClipTag.size());
    if (count > kWorksheetLineCount || kClipHeaderSize + count * kWorksheetLineSize > block.size())
        return ClipStatus::BadCount;
    std::vector<WorksheetLine> decoded;
    // Exactly count lines are decoded and any trailing bytes are ignored. lines is assigned only
    // on Ok, so it stays unchanged on every failure.
    if (!DecodeLines(block.subspan(kClipHeaderSize, static_cast<std::size_t>(count) * kWorksheetLineSize), decoded))
        return ClipStatus::BadCount;
    lines = std::move(decoded);
    return ClipStatus::Ok;
}

WorksheetLine ClipboardCopyOf(const WorksheetLine& line, std::int32_t romFamily) {
    WorksheetLine copy = line;
    if (KeepsSequencesApart(romFamily) && line.kind == LineKind::Voice) {
        if (line.singleFlag != 0) {
            copy.chained = 1;
            copy.position = ChainPosition::Single;
        } else {
            copy.chained = 0;
            copy.position = ChainPosition::None;
        }
        return copy;
    }
    copy.chained = 0;
    copy.position = ChainPosition::None;
    // Unchained copies carry their phrase number in userAddress.
    copy.userAddress = line.phraseNumber;
    return copy;
}

void RepairSequenceAfterRemoval(WorksheetLines& lines, std::size_t i, std::int32_t romFamily,
                                std::span<std::uint8_t> removed) {
    const WorksheetLine& gone = lines[i];
    if (gone.chained == 0) return;
    const std::int32_t address = gone.userAddress;
    const bool forward = gone.position == ChainPosition::First;
    // Only the removal of a First or Last member needs a repair; a Middle member leaves both ends
    // in place.
    if (!forward && gone.position != ChainPosition::Last) return;

    const std::size_t n = lines.size();
    for (std::size_t k = 1; k < n; ++k) {
        if (forward ? i + k >= n : k > i) return;  // reached the end of the table
        const std::size_t j = forward ? i + k : i - k;
        if (!IsMember(lines, j, address, removed)) continue;
        WorksheetLine& l = lines[j];
        // In family 17, non-voice members met on the way are marked removed and the walk goes on.
        // For example, removing First A from A, silence, Last B marks the silence and makes B
        // Single.
        if (romFamily == 17 && l.kind != LineKind::Voice) {
            removed[j] = 1;
            continue;
        }
        if (forward) l.position = l.position == ChainPosition::Last ? ChainPosition::Single : ChainPosition::First;
        else l.position = l.position == ChainPosition::First ? ChainPosition::Single : ChainPosition::Last;
        return;
    }
}

int CClipSupport3::Copy(WorksheetDocument& doc, std::span<std::uint8_t> removed, ClipMode mode) {
    const bool removing = mode != ClipMode::Copy;
    // removed is indexed by table line, so a removing mode needs one mark per line.
    if (removing && removed.size() < kWorksheetLineCount) return 0;
    try {
        // The work happens on copies: the document and the marks change
        // only once the lines are safely on the clipboard.
        std::vector<WorksheetLine> taken;
        taken.reserve(kWorksheetLineCount);
        WorksheetLines lines = removing ? doc.Lines : WorksheetLines{};
        std::vector<std::uint8_t> marks(removed.begin(), removed.end());
        const std::int32_t family = doc.Device.RomFamily;

        const WorksheetLines& source = removing ? lines : doc.Lines;
        for (std::size_t i = 0; i < source.size(); ++i) {
            if (source[i].used == 0 || source[i].selected == 0) continue;
            taken.push_back(ClipboardCopyOf(source[i], family));
            if (!removing) continue;
            // The repair reads line i's chain fields, so it must run before line i is cleared or
            // marked.
            RepairSequenceAfterRemoval(lines, i, family, marks);
            // Cut clears the line; the other removing mode only marks it in removed.
            if (mode == ClipMode::Cut) ClearLine(lines[i]);
            else marks[i] = 1;
        }
        if (!clipboard_.Put(EncodeClipBlock(taken))) return 0;
        if (removing) {
            doc.Lines = std::move(lines);
            std::copy(marks.begin(), marks.end(), removed.begin());
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int CClipSupport3::IsAvailable() { return clipboard_.Has() ? 1 : 0; }

// Returns 0 both when there is no valid block and when the block holds no lines.
std::uint32_t CClipSupport3::GetCount() {
    const auto block = clipboard_.Get();
    if (!block) return 0;
    std::vector<WorksheetLine> lines;
    if (DecodeClipBlock(*block, lines) != ClipStatus::Ok) return 0;
    return static_cast<std::uint32_t>(lines.size());
}

int CClipSupport3::Classify() {
    std::vector<WorksheetLine> lines;
    if (!Read(lines)) return -2;
    // Returns -2 when nothing can be read or no line is used, 0 when all used lines are mono, 1
    // when all are stereo, and -1 on the first mismatch.
    int kind = -2;
    for (const WorksheetLine& l : lines) {
        if (l.used == 0) continue;
        const int stereo = l.stereo != 0 ? 1 : 0;
        if (kind == -2) kind = stereo;
        else if (kind != stereo) return -1;
    }
    return kind;
}

int CClipSupport3::Read(std::vector<WorksheetLine>& destination) {
    try {
        const auto block = clipboard_.Get();
        if (!block) return 0;
        return DecodeClipBlock(*block, destination) == ClipStatus::Ok ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace hq
