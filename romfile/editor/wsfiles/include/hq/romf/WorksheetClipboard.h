// Worksheet lines on the clipboard, in a private format only this program
// reads.  Block: the seven bytes "Hq7Romf" (no NUL), a u32 line count, then
// that many 560-byte WorksheetLine records.
//
// The clipboard itself is reached through ClipboardPort; the program backs
// it with its system clipboard under a private format, tests with a
// clipboard in memory (MemoryLineClipboard of the tests' support).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hq/romf/WorksheetDocument.h"
#include "hq/romf/WorksheetRecords.h"

namespace hq {

inline constexpr std::string_view kClipTag = "Hq7Romf";
inline constexpr std::size_t kClipHeaderSize = 11;  // tag + count
// The private format the block is known by: a number on the original
// platform, a format name on this one.
inline constexpr std::uint32_t kClipFormatNumber = 0x0201;
inline constexpr std::string_view kClipFormatName = "Hq7Romf";

// One clipboard for one kind of data.  Each call opens and closes the
// system clipboard itself.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // Empties the clipboard and puts block there; false when the clipboard
    // could not be opened or took nothing.
    virtual bool Put(std::vector<std::uint8_t> block) = 0;
    // The block in this format, or nothing.
    virtual std::optional<std::vector<std::uint8_t>> Get() = 0;
    // Whether a block in this format is there.
    virtual bool Has() = 0;
};

// The block bytes of lines.
std::vector<std::uint8_t> EncodeClipBlock(std::span<const WorksheetLine> lines);

enum class ClipStatus { Ok, NoData, WrongTag, BadCount };
// Checks the tag, then the count against the block's size and the 1024
// lines of a worksheet, before any line is decoded.
ClipStatus DecodeClipBlock(std::span<const std::uint8_t> block, std::vector<WorksheetLine>& lines);

// The copy of a line that goes on the clipboard.  RomFamily 17, 18, 20:
// silence and beep lines leave their sequence (chained 0, position -1,
// userAddress = phraseNumber); a voice line with singleFlag set becomes a
// single-element sequence (chained 1, position 3); other voice lines leave
// their sequence.  Other families: chained 0, position -1, userAddress =
// phraseNumber.
WorksheetLine ClipboardCopyOf(const WorksheetLine& line, std::int32_t romFamily);

// The remaining members of the sequence of line i, which is being cut or
// deleted: after a first element the next member becomes first (single
// when it was last), after a last element the previous one becomes last
// (single when it was first).  In RomFamily 17 silence and beep members met
// on the way are marked in removed and passed.  Lines already marked in
// removed or no longer used are not members.
void RepairSequenceAfterRemoval(WorksheetLines& lines, std::size_t i, std::int32_t romFamily,
                                std::span<std::uint8_t> removed);

enum class ClipMode { Cut = 0, Copy = 1, Delete = 2 };

// The worksheet-line clipboard of the ROM file editor: selected lines in,
// lines out.
class CClipSupport3 {
public:
    explicit CClipSupport3(ClipboardPort& clipboard) : clipboard_(clipboard) {}

    // Puts every used and selected line of the document on the clipboard.
    // Cut and Delete also repair the sequences they take lines from; Cut
    // clears the lines at once, Delete marks them in removed (1024 flags,
    // needed by both, ignored by Copy) for the caller to remove.  1 done; 0
    // when memory or the clipboard failed: the document, removed and the
    // clipboard are then as they were.
    int Copy(WorksheetDocument& doc, std::span<std::uint8_t> removed, ClipMode mode);

    // 1 when the clipboard holds a block of this format.
    int IsAvailable();
    // The count of a valid block; 0 when there is none (or it is damaged).
    std::uint32_t GetCount();
    // -2 no data, a wrong tag or no used line; -1 the used lines mix mono
    // and stereo; 0 all mono; 1 all stereo.
    int Classify();
    // The lines of the block; 1, or 0 (destination untouched) when there is
    // no block, its tag differs or its count does not fit its size.
    int Read(std::vector<WorksheetLine>& destination);

private:
    ClipboardPort& clipboard_;
};

}  // namespace hq
