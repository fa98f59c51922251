/*
 * Tests the readers of the old formats through ReadWorksheet. Each test builds a file byte by byte
 * at fixed offsets, writes it into a temporary folder and compares the resulting lines, header and
 * device with expected values. A refused file must produce a single "File read error." message and
 * leave the document's lines unchanged. MkeFile and MkrFile fill zero-filled buffers with just the
 * fields a test needs.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "WsFixture.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/OldWorksheets.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

using test::TestFolder;
using test::kNotAWorksheet;
using test::WithFileNames;
using test::WriteBytes;

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { PutU16(&b[at], v); }
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { PutU32(&b[at], v); }
// Copies the text without its NUL, which relies on the buffer being zero-filled.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, const char* text) {
    std::memcpy(&b[at], text, std::strlen(text));
}

// ---- ".MKE" / ".MKX" --------------------------------------------------------

std::vector<std::uint8_t> MkeFile(const char* model) {
    std::vector<std::uint8_t> b(152 + 1024 * 512, 0);
    // The model text sits at offset 4 and the title at 24.
    PutText(b, 4, model);
    PutText(b, 24, "Old title");
    const std::size_t l = 152;  // line 0
    Put32(b, l + 0, 1);                // used
    Put32(b, l + 8, 1);                // chained
    Put32(b, l + 12, 3);               // position single
    Put32(b, l + 20, 0x12);            // userAddress
    Put32(b, l + 24, 7);               // phraseNumber
    // Within a line, the path is at 28 and the name at 284. The sampling rate is at 476, the
    // sample count at 484 and the seconds, as a double, at 488.
    PutText(b, l + 28, "C:\\v\\a.pcm");
    PutText(b, l + 284, "a");
    Put32(b, l + 476, 16000);
    Put32(b, l + 484, 8000);
    PutF64(&b[l + 488], 0.5);
    Put32(b, l + 496, 1);              // method
    Put32(b, l + 500, 1);              // singleFlag
    Put32(b, l + 504, 0x100);          // romStart
    Put32(b, l + 508, 0x3FF);          // romEnd
    return b;
}

// Two of the models yield a chip from their text, while "KVK9999" keeps the chip "3317" that a
// fresh document has.
TEST(MkeWorksheet, LinesKeepTheirFirstBytesAndGainTheNewFields) {
    TestFolder dir;
    const struct {
        const char* model;
        const char* chip;
    } cases[] = {{"KVK6247", "6247"}, {"ZN9987", "9987"}, {"KVK9999", "3317"}};
    for (const auto& c : cases) {
        for (const char* ext : {".MKE", ".mkx"}) {
            const std::string path = dir / (std::string("w") + ext);
            WriteBytes(path, MkeFile(c.model));
            WorksheetDocument doc;  // chip "3317"
            RecordingPrompt prompt;
            ASSERT_EQ(ReadWorksheet(doc, path, prompt), 1) << c.model << ext;
            EXPECT_STREQ(doc.Device.ChipNumber, c.chip);
            EXPECT_EQ(ReadText(doc.Header.chipNumber), c.chip);
            EXPECT_EQ(ReadText(doc.Header.title), "Old title");
            EXPECT_EQ(ReadText(doc.Header.serialRom), "");

            WorksheetLine want;
            want.used = 1;
            want.chained = 1;
            want.position = ChainPosition::Single;
            want.userAddress = 0x12;
            want.phraseNumber = 7;
            WriteText(want.path, "C:\\v\\a.pcm");
            WriteText(want.name, "a");
            want.samplingRate = 16000;
            want.sampleCount = 8000;
            want.seconds = 0.5;
            want.method = CodingMethod::Adpcm2_4bit;
            // The file held 1 in singleFlag, but the line is expected with 0. Method code 1 reads
            // as Adpcm2_4bit, and romDataEnd is expected to equal romEnd.
            want.singleFlag = 0;
            want.romStart = 0x100;
            want.romEnd = want.romDataEnd = 0x3FF;
            EXPECT_EQ(doc.Lines[0], want);
            EXPECT_EQ(doc.Lines[1].used, 0u);
        }
    }
}

// The full size is 152 + 1024 * 512 = 524440 bytes; dropping one byte gives the 524439 named in
// the message.
TEST(MkeWorksheet, ShortFileIsAReadError) {
    TestFolder dir;
    auto b = MkeFile("KVK6247");
    b.pop_back();
    WriteBytes(dir / "s.MKE", b);
    WorksheetDocument doc;
    RecordingPrompt prompt;
    EXPECT_EQ(ReadWorksheet(doc, dir / "s.MKE", prompt), 0);
    EXPECT_EQ(WithFileNames(prompt.Texts()),
              std::vector<std::string>{
                  "File read error.\ns.MKE\nIt is cut short: 524439 of the 524440 bytes of a worksheet are in the file."});
}

// ---- binary ".mkr" ----------------------------------------------------------

struct Phrase {
    // One phrase record of MkrFile: path at 0, rate at 120, count at 124, a, b and c at 140 to
    // 144, and the method code at 146.
    const char* path;
    std::uint16_t rate;
    std::uint32_t count;
    std::uint16_t a, b, c, method;
};
struct Slot {
    // The eight 16-bit fields of a 16-byte slot, written in this order.
    std::uint16_t type, phrase, channel, fade, repeat, level, length, frequency;
};

std::vector<std::uint8_t> MkrFile(const char* chip, const std::vector<Phrase>& phrases,
                                  std::uint16_t addresses, const std::vector<Slot>& slots) {
    // A 32-byte header, 148 bytes for each phrase and eight 16-byte slots for each address. For
    // example, one phrase and one address take 32 + 148 + 128 = 308 bytes.
    std::vector<std::uint8_t> b(32 + phrases.size() * 148 + std::size_t(addresses) * 8 * 16, 0);
    // Since these bytes are not "6247", the binary reader is chosen.
    Put16(b, 0, 0x4B4D);  // anything but "6247"
    Put16(b, 2, static_cast<std::uint16_t>(phrases.size()));
    Put16(b, 4, addresses);
    Put16(b, 8, 99);      // device index: replaced by the lookup
    PutText(b, 10, chip);
    Put16(b, 20, 7);
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        const std::size_t at = 32 + i * 148;
        const Phrase& p = phrases[i];
        PutText(b, at, p.path);
        PutText(b, at + 100, "nm");
        Put16(b, at + 120, p.rate);
        Put32(b, at + 124, p.count);
        // Phrase i gets ROM values 0x10, 0x20 and 0x1F times i + 1. Phrase 1 therefore gets 0x20,
        // 0x40 and 0x3E.
        Put32(b, at + 128, 0x10 * (i + 1));
        Put32(b, at + 132, 0x20 * (i + 1));
        Put32(b, at + 136, 0x1F * (i + 1));
        Put16(b, at + 140, p.a);
        Put16(b, at + 142, p.b);
        Put16(b, at + 144, p.c);
        Put16(b, at + 146, p.method);
    }
    const std::size_t slots0 = 32 + phrases.size() * 148;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        const std::uint16_t v[8] = {s.type, s.phrase, s.channel, s.fade, s.repeat, s.level, s.length, s.frequency};
        // Slots not given stay zero, which is type 0.
        for (int k = 0; k < 8; ++k) Put16(b, slots0 + i * 16 + 2 * k, v[k]);
    }
    return b;
}

int ReadMkr(const std::vector<std::uint8_t>& file, WorksheetDocument& doc, RecordingPrompt& prompt) {
    // Each call gets a fresh folder, so every message names the file w.mkr.
    TestFolder dir;
    WriteBytes(dir / "w.mkr", file);
    return ReadWorksheet(doc, dir / "w.mkr", prompt);
}

TEST(MkrBinary, OldMethodCodes) {
    // The index is the old code, so code 0 gives 5 and code 3 gives 2; codes 13 to 16 give -1.
    const std::int32_t want[17] = {5, 6, 3, 2, 1, 7, 8, 9, 5, 5, 5, 10, 4, -1, -1, -1, -1};
    for (std::uint16_t code = 0; code < 17; ++code) EXPECT_EQ(MkrMethodOf(code), want[code]) << code;
}

TEST(MkrBinary, PhrasesWithoutSequencesBecomeLinesInOrder) {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    const auto file = MkrFile("3522", {{"C:\\v\\a.pcm", 8000, 4000, 1, 2, 3, 0},
                                       {"", 8000, 1, 0, 0, 0, 0},
                                       {"C:\\v\\b.pcm", 0, 100, 0, 0, 9, 14}},
                              0, {});
    ASSERT_EQ(ReadMkr(file, doc, prompt), 1);
    EXPECT_STREQ(doc.Device.ChipNumber, "3522");
    // The lookup of "3522" gives index 12, replacing the 99 stored in the file.
    EXPECT_EQ(doc.Device.DeviceIndex, 12);
    EXPECT_EQ(ReadText(doc.Header.title), "");

    const WorksheetLine& a = doc.Lines[0];
    EXPECT_EQ(a.used, 1u);
    EXPECT_EQ(a.chained, 0u);
    EXPECT_EQ(a.position, ChainPosition::First);  // the mark of these lines
    EXPECT_EQ(a.kind, LineKind::Voice);
    EXPECT_EQ(a.userAddress, 0);
    EXPECT_EQ(a.phraseNumber, 0);
    EXPECT_EQ(ReadText(a.path), "C:\\v\\a.pcm");
    EXPECT_EQ(ReadText(a.name), "nm");
    EXPECT_EQ(a.samplingRate, 8000);
    EXPECT_EQ(a.sampleCount, 4000);
    // 4000 samples at 8000 give 0.5 seconds.
    EXPECT_DOUBLE_EQ(a.seconds, 0.5);
    EXPECT_EQ(a.method, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(a.romStart, 0x10);
    EXPECT_EQ(a.romEnd, 0x20);
    EXPECT_EQ(a.romDataEnd, 0x1F);
    EXPECT_EQ(a.attribute[0], 1);  // block values of this chip
    EXPECT_EQ(a.attribute[1], 2);
    EXPECT_EQ(a.attribute[2], 3);

    const WorksheetLine& beep = doc.Lines[1];  // phrase 2; phrase 1 is unused
    // userAddress carries the phrase's index in the file.
    EXPECT_EQ(beep.userAddress, 2);
    EXPECT_EQ(beep.kind, LineKind::Beep);
    EXPECT_EQ(beep.attribute[0], 1);  // code 14 - 13
    EXPECT_EQ(beep.attribute[1], 9);  // value C
    EXPECT_EQ(beep.seconds, 0.0);     // rate 0
    EXPECT_EQ(doc.Lines[2].used, 0u);
}

TEST(MkrBinary, SilenceCodeOfFamily15TurnsInto15MsUnits) {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    // Code (2 << 8) | 4: 4 x 2 x 1.5 ms = 12 ms = 8 units of 1.5 ms.
    ASSERT_EQ(ReadMkr(MkrFile("9945", {{"a.pcm", 8000, 80, 5, 6, 0x0204, 1}}, 0, {}), doc, prompt), 1);
    EXPECT_EQ(doc.Lines[0].attribute[1], 8);
    EXPECT_EQ(doc.Lines[0].attribute[0], 0);
    // For "9177W" the a and b values are kept as they are, while the c value 7 ends up as 0.
    ASSERT_EQ(ReadMkr(MkrFile("9177W", {{"a.pcm", 8000, 80, 5, 6, 7, 1}}, 0, {}), doc, prompt), 1);
    EXPECT_EQ(doc.Lines[0].attribute[0], 5);
    EXPECT_EQ(doc.Lines[0].attribute[1], 6);
    EXPECT_EQ(doc.Lines[0].attribute[2], 0);
}

// Three addresses take 24 slots. Address 0 stops at its first empty slot after three entries,
// address 1 has one voice, and address 2 fills all eight, giving 3 + 1 + 8 = 12 lines.
TEST(MkrBinary, SlotsBecomeSequences) {
    std::vector<Slot> slots(3 * 8, Slot{});
    slots[0] = {1, 1, 1, 1, 2, 3, 0, 0};  // voice of phrase 1
    slots[1] = {2, 0, 1, 0, 0, 0, 5, 0};  // silence
    slots[2] = {3, 0, 1, 0, 0, 2, 7, 3};  // beep, then an empty slot
    slots[8] = {1, 0, 0, 0, 0, 0, 0, 0};  // address 1: one voice
    for (int s = 0; s < 8; ++s) slots[16 + s] = {1, 0, 0, 0, 0, 0, 0, 0};  // address 2: full
    WorksheetDocument doc;
    RecordingPrompt prompt;
    ASSERT_EQ(ReadMkr(MkrFile("3317", {{"p0.pcm", 8000, 800, 0, 0, 0, 2}, {"p1.pcm", 16000, 800, 0, 0, 0, 3}},
                              3, slots),
                      doc, prompt),
              1);
    const WorksheetLines& l = doc.Lines;
    const ChainPosition want[12] = {ChainPosition::First,  ChainPosition::Middle, ChainPosition::Last,
                                    ChainPosition::Single, ChainPosition::First,  ChainPosition::Middle,
                                    ChainPosition::Middle, ChainPosition::Middle, ChainPosition::Middle,
                                    ChainPosition::Middle, ChainPosition::Middle, ChainPosition::Last};
    const std::int32_t address[12] = {0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(l[i].used, 1u) << i;
        // Even the single-voice address 1 gives a chained line, positioned Single.
        EXPECT_EQ(l[i].chained, 1u) << i;
        EXPECT_EQ(l[i].position, want[i]) << i;
        EXPECT_EQ(l[i].userAddress, address[i]) << i;
    }
    EXPECT_EQ(l[12].used, 0u);

    EXPECT_EQ(l[0].kind, LineKind::Voice);
    // Slot phrase 1 refers to the second record, whose method code 3 becomes NonlinearPcm8 and
    // whose ROM values are 0x20 and 0x40.
    EXPECT_EQ(l[0].phraseNumber, 1);
    EXPECT_EQ(ReadText(l[0].path), "p1.pcm");
    EXPECT_EQ(l[0].samplingRate, 16000);
    EXPECT_EQ(l[0].method, CodingMethod::NonlinearPcm8);
    EXPECT_EQ(l[0].romStart, 0x20);
    EXPECT_EQ(l[0].romEnd, 0x40);
    EXPECT_EQ(l[0].romDataEnd, -1);
    // The slot's channel, fade, repeat and level become attributes 0 to 3.
    EXPECT_EQ((std::array<std::int32_t, 4>{l[0].attribute[0], l[0].attribute[1], l[0].attribute[2], l[0].attribute[3]}),
              (std::array<std::int32_t, 4>{1, 1, 2, 3}));
    EXPECT_EQ(l[1].kind, LineKind::Silence);
    // The silence keeps its channel in attribute 0 and its length 5 in attribute 5.
    EXPECT_EQ(l[1].attribute[0], 1);
    EXPECT_EQ(l[1].attribute[5], 5);
    EXPECT_EQ(l[2].kind, LineKind::Beep);
    // The beep's level, frequency and length go to attributes 3, 4 and 5.
    EXPECT_EQ(l[2].attribute[3], 2);
    EXPECT_EQ(l[2].attribute[4], 3);
    EXPECT_EQ(l[2].attribute[5], 7);
}

TEST(MkrBinary, DamagedFilesAreRefused) {
    const std::vector<Phrase> one = {{"a.pcm", 8000, 80, 0, 0, 0, 0}};
    std::vector<Slot> slots(8, Slot{});
    slots[0] = {1, 0, 0, 0, 0, 0, 0, 0};
    auto truncated = MkrFile("3317", one, 1, slots);
    truncated.resize(truncated.size() - 1);
    auto tooMany = MkrFile("3317", one, 0, {});
    // Raises the phrase count to 769 without adding any records.
    Put16(tooMany, 2, 769);
    std::vector<Slot> badType = slots, badPhrase = slots;
    badType[1] = {4, 0, 0, 0, 0, 0, 0, 0};
    badPhrase[0].phrase = 1;
    // "header cut" is 20 bytes of value 1, which is not "6247", so it goes to the binary reader
    // and is shorter than its header.
    const struct {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"method 17", MkrFile("3317", {{"a.pcm", 8000, 80, 0, 0, 0, 17}}, 0, {})},
        {"unknown chip", MkrFile("1234", one, 0, {})},
        {"slot type 4", MkrFile("3317", one, 1, badType)},
        {"voice of a phrase not in the file", MkrFile("3317", one, 1, badPhrase)},
        {"truncated slots", truncated},
        {"769 phrases", tooMany},
        {"header cut", std::vector<std::uint8_t>(20, 1)},
    };
    // Each case must be refused with one message, the lines unchanged and the device index still
    // at its default.
    for (const auto& c : cases) {
        WorksheetDocument doc;
        const WorksheetLines before = doc.Lines;
        RecordingPrompt prompt;
        EXPECT_EQ(ReadMkr(c.file, doc, prompt), 0) << c.what;
        EXPECT_EQ(WithFileNames(prompt.Texts()), std::vector<std::string>{std::string("File read error.\nw.mkr\n") + kNotAWorksheet})
            << c.what;
        EXPECT_EQ(doc.Lines, before) << c.what;
        EXPECT_EQ(doc.Device.DeviceIndex, kDefaultDeviceIndex) << c.what;
    }
}

// 768 × 2 = 1536 lines, more than the 1024 a worksheet holds.
TEST(MkrBinary, MoreThan1024LinesAreRefused) {
    // 768 addresses of two slots each: 1536 lines.
    std::vector<Slot> slots(768 * 8, Slot{});
    for (std::size_t a = 0; a < 768; ++a) slots[a * 8] = slots[a * 8 + 1] = {1, 0, 0, 0, 0, 0, 0, 0};
    WorksheetDocument doc;
    RecordingPrompt prompt;
    EXPECT_EQ(ReadMkr(MkrFile("6247", {{"a.pcm", 8000, 80, 0, 0, 0, 0}}, 768, slots), doc, prompt), 0);
    // Only the last message is compared.
    EXPECT_EQ(WithFileNames({prompt.Last()}), std::vector<std::string>{std::string("File read error.\nw.mkr\n") + kNotAWorksheet});
}

// ---- text ".mkr" ------------------------------------------------------------

TEST(MkrText, Tokens) {
    // Tokens are split by spaces and tabs, and the CR and LF at the end yield nothing. npos means
    // no token is left.
    std::string t;
    const std::string_view line = " \tV  C:\\a\r\n";
    std::size_t at = NextToken(line, 0, t);
    EXPECT_EQ(t, "V");
    at = NextToken(line, at, t);
    EXPECT_EQ(t, "C:\\a");
    EXPECT_EQ(NextToken(line, at, t), std::string_view::npos);
    EXPECT_EQ(NextToken("", 0, t), std::string_view::npos);
    const std::string_view list[] = {"A", "B"};
    // FindToken matches exact case and gives the index, or -1 when absent.
    EXPECT_EQ(FindToken(list, "B"), 1);
    EXPECT_EQ(FindToken(list, "b"), -1);
}

class MkrTextTest : public ::testing::Test {
protected:
    // a.pcm holds 4000 samples at 8000 (0.5 s) and b.pcm holds 1600 at 16000 (0.1 s). a and b hold
    // the paths without ".pcm", as the worksheet lines name them; the reader adds the extension.
    void SetUp() override {
        test::WritePcm(dir / "a.pcm", test::Silent(4000), {}, 8000);
        test::WritePcm(dir / "b.pcm", test::Silent(1600), {}, 16000);
        a = dir / "a";
        b = dir / "b";
    }
    int Read(const std::string& body, WorksheetDocument& doc, RecordingPrompt& prompt) {
        // Every body is preceded by the two first lines, the chip and the size.
        const std::string text = "6247\r\n256K\r\n" + body;
        WriteBytes(dir / "t.mkr", std::vector<std::uint8_t>(text.begin(), text.end()));
        return ReadWorksheet(doc, dir / "t.mkr", prompt);
    }
    TestFolder dir;
    std::string a, b;
};

TEST_F(MkrTextTest, SequencesOfOneTwoAndThree) {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    // Mixes CRLF and LF endings, a blank line, a lower-case hex address and extra trailing tokens,
    // all of which are accepted.
    ASSERT_EQ(Read("<0A>\r\n"
                   "V " + a + " ADPCM4 0dB 0 1\r\n"
                   "\r\n"
                   "<0b>\n"
                   "V " + a + " S-PCM -2dB 10 FF extra\n"
                   "V " + b + " N-PCM\n"
                   "<20>\n"
                   "V " + b + " 4BITADPCM2 -30dB\n"
                   "S 50 ignored\n"
                   "V " + a + " ADPCM6\n",
                   doc, prompt),
              1)
        << (prompt.messages.empty() ? "" : prompt.Last());
    EXPECT_STREQ(doc.Device.ChipNumber, "6247");
    EXPECT_EQ(ReadText(doc.Header.chipNumber), "6247");

    const WorksheetLines& l = doc.Lines;
    // A sequence of one is no sequence.
    EXPECT_EQ(l[0].used, 1u);
    EXPECT_EQ(l[0].chained, 0u);
    EXPECT_EQ(l[0].userAddress, 0x0A);
    EXPECT_EQ(l[0].phraseNumber, 0);
    EXPECT_EQ(l[0].method, CodingMethod::Adpcm_4bit);
    EXPECT_EQ(ReadText(l[0].path), a + ".pcm");
    EXPECT_EQ(ReadText(l[0].name), "a");
    EXPECT_EQ(l[0].samplingRate, 8000);
    EXPECT_EQ(l[0].sampleCount, 4000);
    EXPECT_DOUBLE_EQ(l[0].seconds, 0.5);
    EXPECT_EQ(l[0].romStart, -1);

    const struct {
        std::uint32_t chained;
        ChainPosition position;
        std::int32_t address;
        LineKind kind;
        CodingMethod method;
        std::int32_t phrase;
    } want[] = {
        {1, ChainPosition::First, 0x0B, LineKind::Voice, CodingMethod::StraightPcm8, 1},
        {1, ChainPosition::Last, 0x0B, LineKind::Voice, CodingMethod::NonlinearPcm8, 2},
        {1, ChainPosition::First, 0x20, LineKind::Voice, CodingMethod::Adpcm2_4bit, 3},
        {1, ChainPosition::Middle, 0x20, LineKind::Silence, CodingMethod::Adpcm2_2bit, 0},
        {1, ChainPosition::Last, 0x20, LineKind::Voice, CodingMethod::Adpcm2_6bit, 4},
    };
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const WorksheetLine& x = l[i + 1];
        EXPECT_EQ(x.chained, want[i].chained) << i;
        EXPECT_EQ(x.position, want[i].position) << i;
        EXPECT_EQ(x.userAddress, want[i].address) << i;
        EXPECT_EQ(x.kind, want[i].kind) << i;
        EXPECT_EQ(x.method, want[i].method) << i;
        EXPECT_EQ(x.phraseNumber, want[i].phrase) << i;
    }
    // "S 50" is 50 ms, which is 0.05 s, and it has no path.
    EXPECT_DOUBLE_EQ(l[4].seconds, 0.05);
    EXPECT_EQ(ReadText(l[4].path), "");
    EXPECT_EQ(l[2].samplingRate, 16000);
    EXPECT_EQ(l[6].used, 0u);
}

TEST_F(MkrTextTest, LineEndingEarlyKeepsWhatItHas) {
    WorksheetDocument doc;
    RecordingPrompt prompt;
    // V lines without a method are accepted. The second names a file that does not exist and still
    // becomes the Last line.
    ASSERT_EQ(Read("<01>\nV " + a + "\nV /nowhere/x\n", doc, prompt), 1);
    EXPECT_EQ(ReadText(doc.Lines[0].path), a + ".pcm");
    EXPECT_EQ(ReadText(doc.Lines[0].name), "");  // the header is read with the method
    EXPECT_EQ(doc.Lines[0].position, ChainPosition::First);
    EXPECT_EQ(doc.Lines[1].position, ChainPosition::Last);
}

// Each body must be refused with the same message. Elsewhere, a 50 ms silence, levels of 0, -2 and
// -30 dB and a sixth token of 1 or FF are accepted.
TEST_F(MkrTextTest, FaultsAreReadErrors) {
    const std::string v = "V " + a + " ADPCM4\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"silence before an address line", "<01>\n" + v + "S 50\n<02>\n" + v},
        {"silence at the end", "<01>\n" + v + "S 50\n"},
        {"silence of 3 ms", "<01>\n" + v + "S 3\n" + v},
        {"silence of 125 ms", "<01>\n" + v + "S 125\n" + v},
        {"silence length not decimal", "<01>\n" + v + "S 5x\n" + v},
        {"unknown method", "<01>\nV " + a + " ADPCM5\n"},
        {"method in lower case", "<01>\nV " + a + " adpcm4\n"},
        {"element before any address", v},
        {"unknown element", "<01>\nX " + a + "\n"},
        {"bad address digit", "<0G>\n" + v},
        {"address without closing bracket", "<01 \n" + v},
        {"level -3dB", "<01>\nV " + a + " ADPCM4 -3dB\n"},
        {"level -32dB", "<01>\nV " + a + " ADPCM4 -32dB\n"},
        {"negative fifth token", "<01>\nV " + a + " ADPCM4 0dB -1\n"},
        {"sixth token 0", "<01>\nV " + a + " ADPCM4 0dB 0 0\n"},
        {"sixth token not hexadecimal", "<01>\nV " + a + " ADPCM4 0dB 0 1G\n"},
        {"missing voice file", "<01>\nV " + (dir / "none") + " ADPCM4\n"},
        {"path over 251 characters", "<01>\nV " + std::string(252, 'p') + "\n"},
        {"line over 255 characters", "<01>\n" + v.substr(0, v.size() - 1) + std::string(256, ' ') + "\n"},
    };
    for (const auto& c : cases) {
        WorksheetDocument doc;
        const WorksheetLines before = doc.Lines;
        RecordingPrompt prompt;
        EXPECT_EQ(Read(c.body, doc, prompt), 0) << c.what;
        EXPECT_EQ(WithFileNames(prompt.Texts()), std::vector<std::string>{std::string("File read error.\nt.mkr\n") + kNotAWorksheet})
            << c.what;
        EXPECT_EQ(doc.Lines, before) << c.what;
    }
}

// The size token ignores case, "3M" and a longer first token are refused, and so is an address in
// place of the size.
TEST_F(MkrTextTest, FirstTwoLines) {
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"size in lower case", "6247\n1m\n", 1},
        {"every size", "6247\n8M\n", 1},
        {"first token longer", "6247x\n256K\n", 0},
        {"size 3M", "6247\n3M\n", 0},
        {"size missing but an address", "6247\n<01>\n", 0},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / "h.mkr", std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
        WorksheetDocument doc;
        RecordingPrompt prompt;
        EXPECT_EQ(ReadWorksheet(doc, dir / "h.mkr", prompt), c.result) << c.what;
    }
}

}  // namespace
}  // namespace hq
