/*
 * Checks the worksheet file reader and writer at byte level. WriteWorksheet's output must match a
 * layout worked out by hand, and ReadWorksheet must give back the same lines and chip. Each
 * refused file must leave the document as it was and raise one message naming the path and the
 * reason. EncodeRmf bytes serve as a known good worksheet that the cases damage one field at a
 * time. Further tests cover how a name picks the format and the written path, and how link loops,
 * 4 GB files and failing writes are reported.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "WsFixture.h"
#include "hq/AtomicFile.h"
#include "hq/romf/Catalogue.h"
#include "hq/RecordingPrompt.h"
#include "hq/romf/WorksheetFiles.h"

namespace hq {
namespace {

using test::ReadBytes;
using test::TestFolder;
using test::WriteBytes;

// A worksheet for the default chip "3317" with one voice line.
WorksheetDocument DemoDocument() {
    WorksheetDocument doc;
    WriteText(doc.Header.title, "Demo");
    WriteText(doc.Header.chipNumber, "3317");
    WorksheetLine& l = doc.Lines[0];
    l.used = 1;
    l.chained = 0;
    l.position = ChainPosition::None;
    l.userAddress = 2;
    l.phraseNumber = 2;
    WriteText(l.path, "/v/a.wav");
    WriteText(l.name, "a");
    l.samplingRate = 16000;
    l.sampleCount = 16000;
    l.seconds = 1.0;
    l.method = CodingMethod::Adpcm_4bit;
    l.romStart = 0x100;
    l.romEnd = 0x1FF;
    l.romDataEnd = 0x1F0;
    l.attribute[1] = 7;
    l.fileTime = 0x5F000000;
    return doc;
}

TEST(RmfFile, WrittenBytesMatchTheRecordLayout) {
    TestFolder dir;
    WorksheetDocument doc = DemoDocument();
    RecordingPrompt prompt;
    ASSERT_EQ(WriteWorksheet(doc, dir / "demo.rmf", prompt), 1);
    EXPECT_TRUE(prompt.messages.empty());

    // Worked out from the layout: header, then 1024 lines of 560 bytes.
    std::vector<std::uint8_t> want(162 + 1024 * 560, 0);
    // Numbers are little-endian, so 8000 appears as 0x40 0x1F and 16000 as 0x80 0x3E.
    auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) want[at++] = b;
    };
    put(0, {1, 0, 0, 0});
    put(4, {'3', '3', '1', '7'});
    put(24, {'D', 'e', 'm', 'o'});
    // Blank lines: samplingRate 8000 and the three ROM addresses -1.
    for (std::size_t k = 1; k < 1024; ++k) {
        // Line k begins at offset 162 + 560 * k.
        const std::size_t at = 162 + 560 * k;
        put(at + 476, {0x40, 0x1F, 0, 0});
        put(at + 504, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    }
    put(162 + 0, {1, 0, 0, 0});
    put(162 + 12, {0xFF, 0xFF, 0xFF, 0xFF});
    put(162 + 20, {2, 0, 0, 0});
    put(162 + 24, {2, 0, 0, 0});
    put(162 + 28, {'/', 'v', '/', 'a', '.', 'w', 'a', 'v'});
    put(162 + 284, {'a'});
    put(162 + 476, {0x80, 0x3E, 0, 0});
    put(162 + 484, {0x80, 0x3E, 0, 0});
    // The IEEE-754 double 1.0, little-endian, matching seconds = 1.0.
    put(162 + 488, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    put(162 + 496, {5, 0, 0, 0});
    // 0x100, 0x1FF and 0x1F0 little-endian, the ROM addresses set in DemoDocument.
    put(162 + 504, {0x00, 0x01, 0, 0, 0xFF, 0x01, 0, 0, 0xF0, 0x01, 0, 0});
    put(162 + 520, {7, 0, 0, 0});
    put(162 + 556, {0, 0, 0, 0x5F});

    const auto got = ReadBytes(dir / "demo.rmf");
    ASSERT_EQ(got.size(), 573602u);
    // The first differing byte stops the test and reports its offset.
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "offset " << i;
}

TEST(RmfFile, RoundTripGivesTheSameWorksheetAndChip) {
    TestFolder dir;
    WorksheetDocument doc = DemoDocument();
    doc.Device = MakeDeviceParams(FindDeviceIndex("6247"));
    RecordingPrompt prompt;
    ASSERT_EQ(WriteWorksheet(doc, dir / "w.rmf", prompt), 1);

    WorksheetDocument back;
    ASSERT_EQ(ReadWorksheet(back, dir / "w.rmf", prompt), 1);
    EXPECT_TRUE(prompt.messages.empty());
    // The chip read back is 6247, from doc.Device, although the header text DemoDocument wrote
    // says 3317.
    EXPECT_EQ(EncodeHeader(back.Header), EncodeHeader(doc.Header));
    EXPECT_EQ(back.Lines, doc.Lines);
    EXPECT_STREQ(back.Device.ChipNumber, "6247");
    EXPECT_EQ(back.Device.DeviceIndex, FindDeviceIndex("6247"));
    EXPECT_EQ(back.Device.RomFamily, 17);
}

// Every refused file leaves the document as it was.
TEST(RmfFile, BadFilesAreRefusedAndLeaveTheDocument) {
    TestFolder dir;
    WorksheetDocument good = DemoDocument();
    RecordingPrompt ignore;
    const auto bytes = EncodeRmf(good.Header, good.Lines);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;  // empty: no file at all
        const char* message;
    };
    // Copies the good bytes and applies one change, so each case differs from a good worksheet in
    // one place.
    auto with = [&](auto change) {
        auto b = bytes;
        change(b);
        return b;
    };
    const char* const kBadValues = "File read error.\n@\nIt holds values that no worksheet has.";
    const Case cases[] = {
        {"missing", {}, "File open error.\n@\nThe file does not exist."},
        {"one byte short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1),
         "File read error.\n@\nIt is cut short: 573601 of the 573602 bytes of a worksheet are in the file."},
        {"unknown chip", with([](auto& b) { std::memcpy(&b[4], "9999", 4); }), kBadValues},
        {"method 12", with([](auto& b) { b[162 + 496] = 12; }), kBadValues},
        {"kind 3", with([](auto& b) { b[162 + 16] = 3; }), kBadValues},
        {"chained at position 4", with([](auto& b) { b[162 + 8] = 1; b[162 + 12] = 4; b[162 + 13] = 0;
                                                     b[162 + 14] = 0; b[162 + 15] = 0; }), kBadValues},
    };
    {
        // The unchanged bytes are a good worksheet, so each case fails for
        // its own fault.
        WriteBytes(dir / "good.rmf", bytes);
        // The unchanged bytes are read once to prove the baseline is accepted.
        WorksheetDocument doc;
        ASSERT_EQ(ReadWorksheet(doc, dir / "good.rmf", ignore), 1);
    }
    for (const Case& c : cases) {
        const std::string path = dir / (std::string(c.what) + ".rmf");
        // The missing case writes no file, so the open itself fails.
        if (!c.file.empty()) WriteBytes(path, c.file);
        WorksheetDocument doc;
        doc.PathName = "/w/keep.rmf";
        doc.Lines[3] = test::VoiceLine("/w/x.pcm", 3);
        // The document holds a path and a line beforehand, so a partial read would show.
        const WorksheetLines before = doc.Lines;
        RecordingPrompt prompt;
        EXPECT_EQ(ReadWorksheet(doc, path, prompt), 0) << c.what;
        ASSERT_EQ(prompt.messages.size(), 1u) << c.what;
        // The message names the file ("@") and why it is refused.
        std::string message = c.message;
        message.replace(message.find('@'), 1, path);
        EXPECT_EQ(prompt.messages[0].text, message) << c.what;
        EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Stop);
        EXPECT_EQ(doc.Lines, before) << c.what;
        EXPECT_EQ(doc.PathName, "/w/keep.rmf");
        // A refused read leaves the device at its default.
        EXPECT_EQ(doc.Device.DeviceIndex, kDefaultDeviceIndex);
    }
}

TEST(RmfFile, TextsWithoutTerminatorAreCutToFit) {
    TestFolder dir;
    WorksheetDocument good = DemoDocument();
    auto bytes = EncodeRmf(good.Header, good.Lines);
    std::memset(&bytes[162 + 284], 'n', 64);  // name without NUL
    WriteBytes(dir / "n.rmf", bytes);
    WorksheetDocument doc;
    RecordingPrompt prompt;
    ASSERT_EQ(ReadWorksheet(doc, dir / "n.rmf", prompt), 1);
    EXPECT_EQ(ReadText(doc.Lines[0].name), std::string(63, 'n'));
}

TEST(RmfFile, WriteReplacesWholeAndNeverWritesUnderAnOldExtension) {
    TestFolder dir;
    WorksheetDocument doc = DemoDocument();
    RecordingPrompt prompt;
    WriteBytes(dir / "w.rmf", {1, 2, 3});
    // An existing 3-byte file is replaced whole, ending at exactly 573602 bytes.
    ASSERT_EQ(WriteWorksheet(doc, dir / "w.rmf", prompt), 1);
    EXPECT_EQ(ReadBytes(dir / "w.rmf").size(), 573602u);

    WriteBytes(dir / "old.mkr", {'6', '2', '4', '7'});
    std::string written;
    // Given an .mkr name, the write goes to the .rmf beside it and reports that path through
    // written. The .mkr keeps its 4 bytes.
    ASSERT_EQ(WriteWorksheet(doc, dir / "old.mkr", prompt, &written), 1);
    EXPECT_EQ(written, dir / "old.rmf");
    EXPECT_EQ(ReadBytes(dir / "old.mkr").size(), 4u);
    EXPECT_EQ(ReadBytes(dir / "old.rmf").size(), 573602u);

    // Nothing but the two worksheets and the old file is left in the folder.
    int files = 0;
    // w.rmf, old.mkr and old.rmf make 3 entries, so no temporary file is left in the folder.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
    EXPECT_EQ(files, 3);

    EXPECT_EQ(WriteWorksheet(doc, dir / "no/such/folder.rmf", prompt), 0);
    EXPECT_EQ(prompt.Last(), "File open error.\n" + (dir / "no/such/folder.rmf") + "\nThe folder does not exist.");
}

// A name of no worksheet kind (typed, dropped, from the command line) is
// read as a worksheet and refused unless it is one.
TEST(RmfFile, OtherExtensionsMustHoldAWorksheet) {
    TestFolder dir;
    WorksheetDocument good = DemoDocument();
    // A .bak with good bytes reads like an .rmf, while the 2-byte text file fails the size check.
    WriteBytes(dir / "w.bak", EncodeRmf(good.Header, good.Lines));
    WriteBytes(dir / "notes.txt", {'h', 'i'});
    WorksheetDocument doc;
    RecordingPrompt prompt;
    EXPECT_EQ(ReadWorksheet(doc, dir / "w.bak", prompt), 1);
    EXPECT_EQ(doc.Lines[0], good.Lines[0]);
    EXPECT_EQ(ReadWorksheet(doc, dir / "notes.txt", prompt), 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"File read error.\n" + (dir / "notes.txt") +
                                                       "\nIt is cut short: 2 of the 573602 bytes of a worksheet "
                                                       "are in the file."});
}

// A path that leads round a loop of links, and a file of 4 GB (sparse, or
// a good worksheet padded), are refused with why, whatever the worksheet
// kind; the document stays as it was.
TEST(RmfFile, ALoopOfLinksAndAFileOfFourGigabytesSayWhy) {
    TestFolder dir;
    WorksheetDocument good = DemoDocument();
    const auto bytes = EncodeRmf(good.Header, good.Lines);
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases;
    // Three cases for each of four extensions, twelve in all.
    for (const std::string ext : {".rmf", ".mkr", ".MKE", ".MKX"}) {
        const std::string loop = dir / ("loop" + ext);
        // The link names itself relative to its folder, so resolving it loops.
        std::filesystem::create_symlink("loop" + ext, loop);
        const std::string sparse = dir / ("sparse" + ext);
        WriteBytes(sparse, {});
        // 4 << 30 = 4294967296 bytes. The empty file becomes sparse, the padded one keeps a good
        // worksheet at its start, and both get the same message.
        std::filesystem::resize_file(sparse, std::uint64_t(4) << 30);
        const std::string padded = dir / ("padded" + ext);
        WriteBytes(padded, bytes);
        std::filesystem::resize_file(padded, std::uint64_t(4) << 30);
        const std::string tooLarge = "\nIt is 4294967296 bytes long, too large for a worksheet.";
        cases.push_back({loop, "File open error.\n" + loop + "\nThe path runs into a loop of symbolic links."});
        cases.push_back({sparse, "File read error.\n" + sparse + tooLarge});
        cases.push_back({padded, "File read error.\n" + padded + tooLarge});
    }
    for (const Case& c : cases) {
        WorksheetDocument doc;
        doc.Lines[3] = test::VoiceLine("/w/x.pcm", 3);
        const WorksheetLines before = doc.Lines;
        RecordingPrompt prompt;
        EXPECT_EQ(ReadWorksheet(doc, c.path, prompt), 0) << c.path;
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc.Lines, before) << c.path;
    }
}

TEST(RmfFile, FormatByExtension) {
    EXPECT_EQ(WorksheetFormatOf("a.RMF"), WorksheetFormat::Rmf);
    // Extensions match regardless of case, even after a Windows-style path, and .MKX reads as the
    // Mke kind.
    EXPECT_EQ(WorksheetFormatOf("C:\\w\\a.mke"), WorksheetFormat::Mke);
    EXPECT_EQ(WorksheetFormatOf("a.MKX"), WorksheetFormat::Mke);
    EXPECT_EQ(WorksheetFormatOf("a.Mkr"), WorksheetFormat::Mkr);
    // A name of no worksheet kind is treated as Rmf.
    EXPECT_EQ(WorksheetFormatOf("a.txt"), WorksheetFormat::Rmf);
    EXPECT_EQ(RmfPathFor("/w/a.MKE"), "/w/a.rmf");
    EXPECT_EQ(RmfPathFor("/w/a.rmf"), "/w/a.rmf");
    // The dot belongs to a folder, not the last component, so the path is returned unchanged.
    EXPECT_EQ(RmfPathFor("/w.d/a"), "/w.d/a");
}

// Save As onto a disk that fills up part way: the message names the
// worksheet and why, and the earlier file stays.
TEST(RmfFile, AFullDiskNamesTheWorksheetAndTheReason) {
    TestFolder dir;
    WorksheetDocument doc = DemoDocument();
    RecordingPrompt prompt;
    const std::string path = dir / "w.rmf";
    ASSERT_EQ(WriteWorksheet(doc, path, prompt), 1);
    // These bytes must survive each failed write.
    const std::vector<std::uint8_t> before = ReadBytes(path);
    for (const int error : {ENOSPC, EIO}) {
        // The hook sees the bytes written so far and the next write's length. The ENOSPC hook
        // fails once the total would pass 4096, and the EIO hook fails every write. Unary + turns
        // each captureless lambda into a function pointer, so both branches of ?: share one type.
        SetWriteFaultHook(error == ENOSPC
                              ? +[](const std::filesystem::path&, std::uint64_t written, std::size_t length) {
                                    return written + length > 4096 ? ENOSPC : 0;
                                }
                              : +[](const std::filesystem::path&, std::uint64_t, std::size_t) { return EIO; });
        prompt.messages.clear();
        EXPECT_EQ(WriteWorksheet(doc, path, prompt), 0);
        // The hook is cleared before the checks, so later writes run normally.
        SetWriteFaultHook(nullptr);
        EXPECT_EQ(prompt.Texts(), std::vector<std::string>{std::string(kWsFileWriteError) + "\n" + path + "\n" +
                                                           (error == ENOSPC ? "The disk is full."
                                                                            : "The device reported an input/output error.")});
        EXPECT_EQ(ReadBytes(path), before);
    }
}

}  // namespace
}  // namespace hq
