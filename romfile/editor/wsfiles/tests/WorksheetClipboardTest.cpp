/*
 * Tests the worksheet-line clipboard: the byte layout of a clip block, the checks DecodeClipBlock
 * makes before reading any line, how ClipboardCopyOf rewrites chain fields by ROM family, and what
 * Copy does to the document, the removal-mark table and the clipboard in Copy, Cut and Delete
 * modes. A block is an 11-byte head (a seven-byte tag, then a 32-bit little-endian line count)
 * followed by 560 bytes per line. CClipSupport3 works through a ClipboardPort, so
 * MemoryLineClipboard stands in for the system clipboard and lets a test refuse a Put.
 */
#include <gtest/gtest.h>

#include "WsFixture.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/MemoryLineClipboard.h"
#include "hq/romf/WorksheetClipboard.h"

namespace hq {
namespace {

using test::Chain;
using test::VoiceLine;

// A document whose device parameters are those of the named chip, so each test picks the ROM
// family that decides how copies are rewritten.
WorksheetDocument DocFor(const char* chip) {
    WorksheetDocument doc;
    doc.Device = MakeDeviceParams(FindDeviceIndex(chip));
    return doc;
}

// Reads every line on the clipboard back, and fails the test when Read does not return 1.
std::vector<WorksheetLine> Clip(MemoryLineClipboard& clipboard) {
    std::vector<WorksheetLine> lines;
    EXPECT_EQ(CClipSupport3(clipboard).Read(lines), 1);
    return lines;
}

TEST(ClipBlock, BytesAreTagCountAndLines) {
    WorksheetLine a = VoiceLine("/v/a.pcm", 3);
    a.userAddress = 0x0102;
    WorksheetLine b = VoiceLine("/v/b.pcm", 4);
    const std::vector<WorksheetLine> lines = {a, b};
    const auto block = EncodeClipBlock(lines);
    // Two lines give 11 + 2 × 560 = 1131 bytes.
    ASSERT_EQ(block.size(), 11u + 2 * 560);
    const std::vector<std::uint8_t> head(block.begin(), block.begin() + 11);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{'H', 'q', '7', 'R', 'o', 'm', 'f', 2, 0, 0, 0}));
    // used of the first line, its userAddress, and the second line's path.
    EXPECT_EQ(block[11], 1);
    // userAddress 0x0102 sits at offset 20 of the line record, low byte first.
    EXPECT_EQ(block[11 + 20], 0x02);
    EXPECT_EQ(block[11 + 21], 0x01);
    // The second record starts at 11 + 560, its path at offset 28 within it, and "/v/b.pcm"[3] is
    // 'b'.
    EXPECT_EQ(block[11 + 560 + 28 + 3], 'b');

    std::vector<WorksheetLine> back;
    ASSERT_EQ(DecodeClipBlock(block, back), ClipStatus::Ok);
    EXPECT_EQ(back, lines);
}

TEST(ClipBlock, CountIsCheckedBeforeAnyLineIsRead) {
    const auto good = EncodeClipBlock(std::vector<WorksheetLine>(2, VoiceLine("/v/a.pcm", 1)));
    // Copies the good two-line block, truncates it or pads it with zeros to `size`, then
    // overwrites the count at byte 7.
    auto withCount = [&](std::uint32_t n, std::size_t size) {
        auto b = good;
        b.resize(size);
        PutU32(&b[7], n);
        return b;
    };
    auto wrongTag = good;
    wrongTag[6] = 'x';
    const struct {
        const char* what;
        std::vector<std::uint8_t> block;
        ClipStatus status;
    } cases[] = {
        {"empty", {}, ClipStatus::NoData},
        {"wrong tag", wrongTag, ClipStatus::WrongTag},
        {"no count", std::vector<std::uint8_t>(good.begin(), good.begin() + 9), ClipStatus::BadCount},
        {"count beyond the block", withCount(3, good.size()), ClipStatus::BadCount},
        {"count beyond 1024", withCount(1025, 11 + 1025 * 560), ClipStatus::BadCount},
        {"count 0", withCount(0, 11), ClipStatus::Ok},
        {"block longer than its lines", withCount(1, good.size()), ClipStatus::Ok},
    };
    for (const auto& c : cases) {
        // The output starts with one element, so a failed decode can be shown to leave it
        // untouched.
        std::vector<WorksheetLine> out = {WorksheetLine{}};
        EXPECT_EQ(DecodeClipBlock(c.block, out), c.status) << c.what;
        if (c.status != ClipStatus::Ok) {
            EXPECT_EQ(out.size(), 1u) << c.what;
        }
    }
}

// In these cases family 8, family 15 and every silence drop the chain and take the phrase number
// as user address (9 for the voice, 5 for the silence), while families 17, 18 and 20 keep address
// 0x40, and a voice with singleFlag stays chained as a Single in 17 and 18.
TEST(ClipCopy, RewriteByFamily) {
    WorksheetLine voice = VoiceLine("/v/a.pcm", 9);
    voice.chained = 1;  // a middle element of address 0x40
    voice.userAddress = 0x40;
    voice.position = ChainPosition::Middle;
    WorksheetLine flagged = voice;
    flagged.singleFlag = 1;
    WorksheetLine silence = test::SilenceLine();
    silence.chained = 1;
    silence.userAddress = 0x40;
    silence.phraseNumber = 5;
    silence.position = ChainPosition::Middle;

    const struct {
        std::int32_t family;
        const WorksheetLine* line;
        std::uint32_t chained;
        ChainPosition position;
        std::int32_t userAddress;
    } cases[] = {
        {8, &voice, 0, ChainPosition::None, 9},     {8, &flagged, 0, ChainPosition::None, 9},
        {8, &silence, 0, ChainPosition::None, 5},   {17, &voice, 0, ChainPosition::None, 0x40},
        {17, &flagged, 1, ChainPosition::Single, 0x40}, {17, &silence, 0, ChainPosition::None, 5},
        {18, &flagged, 1, ChainPosition::Single, 0x40}, {20, &voice, 0, ChainPosition::None, 0x40},
        {20, &silence, 0, ChainPosition::None, 5},  {15, &flagged, 0, ChainPosition::None, 9},
    };
    for (const auto& c : cases) {
        const WorksheetLine copy = ClipboardCopyOf(*c.line, c.family);
        EXPECT_EQ(copy.chained, c.chained) << c.family;
        EXPECT_EQ(copy.position, c.position) << c.family;
        EXPECT_EQ(copy.userAddress, c.userAddress) << c.family;
        EXPECT_EQ(copy.path, c.line->path);
    }
}

// Copy mode must not touch the document; of the two selected lines only the used one reaches the
// clipboard, unchained, with its phrase number 10 as address.
TEST(ClipCopy, CopyLeavesTheDocumentAsItWas) {
    WorksheetDocument doc = DocFor("3317");
    for (int i = 0; i < 3; ++i) doc.Lines[static_cast<std::size_t>(i)] = VoiceLine("/v/a.pcm", 10 + i);
    Chain(doc.Lines, 0, 3, 2);
    doc.Lines[0].selected = 1;
    doc.Lines[5].selected = 1;  // blank: not copied
    const WorksheetLines before = doc.Lines;
    MemoryLineClipboard clipboard;
    CClipSupport3 clip(clipboard);
    ASSERT_EQ(clip.Copy(doc, {}, ClipMode::Copy), 1);
    EXPECT_EQ(doc.Lines, before);
    const auto lines = Clip(clipboard);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].chained, 0u);
    EXPECT_EQ(lines[0].position, ChainPosition::None);
    EXPECT_EQ(lines[0].userAddress, 10);
    EXPECT_EQ(clip.GetCount(), 1u);
}

// Cutting the first of a two-line chain clears that line at once and turns the survivor into a
// Single, with nothing left in the mark table for the caller.
TEST(ClipCopy, CutFirstOfTwoLeavesASingle) {
    WorksheetDocument doc = DocFor("3317");
    doc.Lines[0] = VoiceLine("/v/a.pcm", 1);
    doc.Lines[1] = VoiceLine("/v/b.pcm", 2);
    Chain(doc.Lines, 0, 2, 7);
    doc.Lines[0].selected = 1;
    std::vector<std::uint8_t> removed(1024, 0);
    MemoryLineClipboard clipboard;
    ASSERT_EQ(CClipSupport3(clipboard).Copy(doc, removed, ClipMode::Cut), 1);
    EXPECT_EQ(doc.Lines[0].used, 0u);
    EXPECT_EQ(doc.Lines[0].position, ChainPosition::None);
    EXPECT_EQ(doc.Lines[1].position, ChainPosition::Single);
    EXPECT_EQ(std::count(removed.begin(), removed.end(), 1), 0);
    EXPECT_EQ(Clip(clipboard).size(), 1u);
}

TEST(ClipCopy, CutLastAfterASilenceInFamily17MarksTheSilence) {
    WorksheetDocument doc = DocFor("6247");
    doc.Lines[0] = VoiceLine("/v/a.pcm", 1);
    doc.Lines[1] = VoiceLine("/v/b.pcm", 2);
    doc.Lines[2] = test::SilenceLine();
    doc.Lines[3] = VoiceLine("/v/c.pcm", 3);
    Chain(doc.Lines, 0, 4, 7);
    doc.Lines[3].selected = 1;
    std::vector<std::uint8_t> removed(1024, 0);
    MemoryLineClipboard clipboard;
    ASSERT_EQ(CClipSupport3(clipboard).Copy(doc, removed, ClipMode::Cut), 1);
    EXPECT_EQ(removed[2], 1);
    EXPECT_EQ(removed[3], 0);  // cleared at once instead
    EXPECT_EQ(doc.Lines[3].used, 0u);
    EXPECT_EQ(doc.Lines[1].position, ChainPosition::Last);
    EXPECT_EQ(doc.Lines[0].position, ChainPosition::First);

    // In another family the silence itself becomes last.
    WorksheetDocument other = DocFor("3317");
    // Starts from the document as the first cut left it, then restores and re-chains the fourth
    // line.
    other.Lines = doc.Lines;
    other.Lines[3] = VoiceLine("/v/c.pcm", 3);
    Chain(other.Lines, 0, 4, 7);
    other.Lines[3].selected = 1;
    std::vector<std::uint8_t> none(1024, 0);
    ASSERT_EQ(CClipSupport3(clipboard).Copy(other, none, ClipMode::Cut), 1);
    EXPECT_EQ(other.Lines[2].position, ChainPosition::Last);
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);
}

// Delete marks the selected lines instead of clearing them, and still puts them on the clipboard.
TEST(ClipCopy, DeleteMarksAndRepairsAroundMarkedLines) {
    WorksheetDocument doc = DocFor("3317");
    for (int i = 0; i < 3; ++i) doc.Lines[static_cast<std::size_t>(i)] = VoiceLine("/v/a.pcm", i);
    Chain(doc.Lines, 0, 3, 4);
    doc.Lines[1].selected = doc.Lines[2].selected = 1;
    std::vector<std::uint8_t> removed(1024, 0);
    MemoryLineClipboard clipboard;
    ASSERT_EQ(CClipSupport3(clipboard).Copy(doc, removed, ClipMode::Delete), 1);
    EXPECT_EQ(removed[1], 1);
    EXPECT_EQ(removed[2], 1);
    EXPECT_EQ(doc.Lines[1].used, 1u);  // the caller removes them
    // The deleted middle line does not take the place of the last one.
    EXPECT_EQ(doc.Lines[0].position, ChainPosition::Single);
    EXPECT_EQ(Clip(clipboard).size(), 2u);
}

TEST(ClipCopy, RefusedClipboardChangesNothing) {
    WorksheetDocument doc = DocFor("3317");
    doc.Lines[0] = VoiceLine("/v/a.pcm", 1);
    doc.Lines[1] = VoiceLine("/v/b.pcm", 2);
    Chain(doc.Lines, 0, 2, 7);
    doc.Lines[0].selected = 1;
    const WorksheetLines before = doc.Lines;
    std::vector<std::uint8_t> removed(1024, 0);
    MemoryLineClipboard clipboard;
    clipboard.data = EncodeClipBlock({});
    clipboard.refuse = true;
    // A refused Put makes Copy return 0 before any line is changed, and the clipboard keeps its
    // earlier block.
    EXPECT_EQ(CClipSupport3(clipboard).Copy(doc, removed, ClipMode::Cut), 0);
    EXPECT_EQ(doc.Lines, before);
    EXPECT_EQ(clipboard.data, EncodeClipBlock({}));
    // Cut and Delete need the table of marks.
    clipboard.refuse = false;
    EXPECT_EQ(CClipSupport3(clipboard).Copy(doc, {}, ClipMode::Delete), 0);
    EXPECT_EQ(doc.Lines, before);
}

// Classify gives -2 with no readable block or no used line, 0 when every used line is mono, 1 when
// every used line is stereo and -1 when both occur; blank lines count in GetCount but not in
// Classify.
TEST(ClipRead, ClassifyCountAndAvailability) {
    WorksheetLine mono = VoiceLine("/v/a.pcm", 1);
    WorksheetLine stereo = mono;
    stereo.stereo = 1;
    WorksheetLine blank;
    auto block = [](std::vector<WorksheetLine> lines) { return EncodeClipBlock(lines); };
    auto wrongTag = block({mono});
    wrongTag[0] = 'h';
    const struct {
        const char* what;
        std::optional<std::vector<std::uint8_t>> data;
        int classify;
        std::uint32_t count;
        int read;
    } cases[] = {
        {"no data", std::nullopt, -2, 0, 0},
        {"wrong tag", wrongTag, -2, 0, 0},
        {"no used line", block({blank}), -2, 1, 1},
        {"mono", block({blank, mono, mono}), 0, 3, 1},
        {"stereo", block({stereo, blank, stereo}), 1, 3, 1},
        {"mixed", block({mono, stereo}), -1, 2, 1},
    };
    for (const auto& c : cases) {
        MemoryLineClipboard clipboard;
        clipboard.data = c.data;
        CClipSupport3 clip(clipboard);
        // IsAvailable only checks that some data is present, so a block with a wrong tag still
        // reports 1.
        EXPECT_EQ(clip.IsAvailable(), c.data ? 1 : 0) << c.what;
        EXPECT_EQ(clip.Classify(), c.classify) << c.what;
        EXPECT_EQ(clip.GetCount(), c.count) << c.what;
        std::vector<WorksheetLine> out;
        EXPECT_EQ(clip.Read(out), c.read) << c.what;
        // A successful Read returns every line the block holds, blanks included.
        EXPECT_EQ(out.size(), c.read ? c.count : 0u) << c.what;
    }
}

}  // namespace
}  // namespace hq
