// The control ROM generator on information files written by hand in the
// family-6 layout: the phrase table entries, the 32 KB image from the
// template, its Intel HEX file, and the files it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "hq/Allocations.h"
#include "hq/AtomicFile.h"
#include "hq/romf/Ctrl3522.h"
#include "hq/IntelHex.h"
#include "hq/RecordingPrompt.h"
#include "hq/TestFolder.h"

namespace hq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Answers the file dialog from a script; an empty entry cancels.
class ScriptedChooser : public OpenFileChooser {
public:
    std::deque<std::string> answers;
    std::vector<OpenFileRequest> requests;
    std::optional<std::string> ChooseOpenFile(const OpenFileRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return std::nullopt;
        std::string answer = answers.front();
        answers.pop_front();
        if (answer.empty()) return std::nullopt;
        return answer;
    }
};

// One phrase row as the information file prints it for a family-6 chip.
std::string Row(int phrase, const std::string& name, const char* type, unsigned start, unsigned end,
                unsigned startBlock, unsigned endBlock, unsigned endPosition, double kHz, const char* tail = "") {
    char row[400];
    std::snprintf(row, sizeof row, "%3d[%03X] %-20s  %s  %6X ~ %6X (%6X) [%4X ~ %4X : %02X]  %4.1fKHz %7.3f%s\r\n",
                  phrase, phrase, name.c_str(), type, start, end, end - start + 1, startBlock, endBlock, endPosition,
                  kHz, 0.5, tail);
    return row;
}

// The lines of a family-6 information file before its rows.
std::string Head(const char* chip = "3522") {
    const std::string b59(59, ' ');
    return std::string("< Voice Data Information [ Target : KVK") + chip +
           " ]  [ fosc : 4096KHz : X'tal ] >\r\n\r\n" +
           "             ROM : 256Kbit (   VOICE.HEX )\r\n\r\n" + b59 + "(1)K3522,K3122 start address\r\n" + b59 +
           "(2)K3522 stop address\r\n" + std::string(62, ' ') + "K3122 stop address (upper)\r\n" + b59 +
           "(3)K3122 stop address (lower)\r\n\r\n" +
           "No.      File name             Data type        Start    End     Size     (1)    (2)    (3)  Fs      "
           "Time\r\n\r\n";
}

std::string Tail() { return std::string(88, ' ') + "total time =   1.500sec\r\n\r\n"; }

class Ctrl3522Test : public ::testing::Test {
protected:
    Ctrl3522Test() {
        fs::create_directories(folder_ / "program");
        for (std::size_t i = 0; i < templateBytes_.size(); ++i)
            templateBytes_[i] = static_cast<uint8_t>(i * 7 + 3);
        EXPECT_TRUE(WriteFileAtomic(folder_ / "program" / "HqCont.ROM", templateBytes_));
    }

    std::string Inf(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        EXPECT_TRUE(WriteFileAtomic(path, std::string_view(text)));
        return path.string();
    }
    CCtrl3522 Generator() { return CCtrl3522(prompt_, chooser_, folder_ / "program"); }

    // The HEX file read back into 32 KB (bytes no record covers stay 0xEE).
    Bytes ReadHex(const fs::path& path, int64_t& last) {
        Bytes image(kControlRomBytes, 0xEE);
        std::ifstream in(path);
        int64_t first = 0;
        RecordingPrompt quiet;
        CIntelHex hex;
        EXPECT_EQ(hex.Read(in, image, first, last, quiet), CIntelHex::kReadOk);
        return image;
    }

    test::TestFolder testFolder_{"hq_ctrlrom_"};
    const fs::path& folder_ = testFolder_.Path();
    Bytes templateBytes_ = Bytes(2000);
    RecordingPrompt prompt_;
    ScriptedChooser chooser_;
};

TEST_F(Ctrl3522Test, HandWrittenFileGivesTheControlRom) {
    const std::string inf = Inf(
        "VOICE.inf",
        Head() + Row(5, "voice", "4-bit ADPCM    ", 0x80, 0x19F, 0x1, 0x3, 0x1F, 8.0) +
            // A name with brackets, a colon, a rate and a data type of its
            // own does not move the fields.
            Row(1, "a[1 ~ 2 : 3] 8.0KHz 4-bit ADPCM", "3-bit ADPCM    ", 0x1A0, 0x1FFF, 0x123, 0xABC, 0x05, 4.0) +
            Row(2, "other", "4-bit ADPCM    ", 0x2000, 0x20FF, 0x40, 0x41, 0x7F, 5.3, " (Unavailable Fs)") +
            Row(255, "last", "4-bit ADPCM    ", 0xFFF80, 0xFFFFF, 0x1FFF, 0x1FFF, 0x7F, 6.4) + Tail());
    chooser_.answers = {inf};
    CCtrl3522 generator = Generator();
    ASSERT_EQ(generator.Generate(), 1);
    ASSERT_EQ(prompt_.messages.size(), 1u);
    EXPECT_EQ(prompt_.messages[0].text, "End of generating Control ROM File.");
    EXPECT_EQ(prompt_.messages[0].icon, MsgIcon::None);
    ASSERT_EQ(chooser_.requests.size(), 1u);
    EXPECT_EQ(chooser_.requests[0].title, "Select Information File");
    EXPECT_EQ(chooser_.requests[0].filter, "Information Files (*.inf)|*.inf||");

    Bytes table(kControlTableBytes, 0);
    const auto put = [&](int phrase, Bytes entry) {
        entry.resize(16, 0);
        std::copy(entry.begin(), entry.end(), table.begin() + (phrase - 1) * 16);
    };
    put(5, {4, 3, 4, 0, 1, 4, 0, 3, 1, 15});
    put(1, {0, 0, 5, 2, 3, 14, 11, 12, 0, 5});
    put(2, {4, 1, 4, 4, 0, 4, 4, 1, 7, 15});
    put(255, {4, 2, 19, 15, 15, 19, 15, 15, 7, 15});
    EXPECT_EQ(Bytes(generator.Table.begin(), generator.Table.end()), table);

    const fs::path hexPath = folder_ / "VOICEC.HEX";
    EXPECT_EQ(generator.HexPath, hexPath.string());
    int64_t last = -1;
    const Bytes image = ReadHex(hexPath, last);
    EXPECT_EQ(last, 0x7FFF);
    Bytes expected(kControlRomBytes, 0);
    std::copy(templateBytes_.begin(), templateBytes_.begin() + 1031, expected.begin());
    std::copy(table.begin(), table.end(), expected.begin() + 0x407);
    EXPECT_EQ(image, expected);

    // LF line ends, 32-byte records from address 0, the end record last;
    // no intermediate binary is left.
    Bytes text;
    ASSERT_TRUE(ReadWholeFile(hexPath, text));
    const std::string hex(text.begin(), text.end());
    EXPECT_EQ(hex.find('\r'), std::string::npos);
    EXPECT_EQ(hex.rfind(":20000000", 0), 0u);
    EXPECT_EQ(hex.substr(hex.size() - 12), ":00000001FF\n");
    EXPECT_EQ(std::count(hex.begin(), hex.end(), '\n'), 32768 / 32 + 1);
    EXPECT_FALSE(fs::exists(folder_ / "VOICEC.BIN"));
}

// A row cut short anywhere, even right after its phrase number ("  1[001"),
// is refused without reading past its end: each prefix lies in a buffer of
// exactly its size, so AddressSanitizer sees any read beyond it.
TEST_F(Ctrl3522Test, RowCutShortAnywhereIsRefused) {
    std::string row = Row(1, "voice", "4-bit ADPCM    ", 0x80, 0x19F, 1, 3, 0x1F, 8.0);
    row.resize(row.size() - 2);  // without "\r\n"
    ASSERT_TRUE(ParseControlRow(row).has_value());
    for (std::size_t n = 0; n < row.size(); ++n) {
        const std::vector<char> cut(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
        const std::string_view prefix(cut.data(), cut.size());
        const bool rateSeen = prefix.find("KHz") != std::string_view::npos;
        if (!rateSeen) EXPECT_FALSE(ParseControlRow(prefix).has_value()) << prefix;
        else ParseControlRow(prefix);  // the rate is there: only the reads matter
    }
}

TEST_F(Ctrl3522Test, HexNameReplacesTheExtensionWhateverItsCase) {
    EXPECT_EQ(ControlHexPath("/x/VOICE.inf"), "/x/VOICEC.HEX");
    EXPECT_EQ(ControlHexPath("/x/voice.INF"), "/x/voiceC.HEX");
    EXPECT_EQ(ControlHexPath("/a.b/voice.Inf"), "/a.b/voiceC.HEX");
    EXPECT_EQ(ControlHexPath("C:\\v.1\\OUT.INF"), "C:\\v.1\\OUTC.HEX");
}

// Files that are not control-ROM information files are refused with the
// message and the dialog comes back; the next file starts from an empty
// table, so rows read before the refusal do not reach the control ROM.
TEST_F(Ctrl3522Test, RefusedFilesReturnToTheDialog) {
    const std::string goodRow = Row(5, "voice", "4-bit ADPCM    ", 0x80, 0x19F, 1, 3, 0x1F, 8.0);
    const std::string earlyRow = Row(9, "early", "4-bit ADPCM    ", 0x80, 0x19F, 2, 2, 0x10, 8.0);
    std::string phrase0 = Row(7, "zero", "4-bit ADPCM    ", 0, 1, 0, 0, 1, 8.0);
    phrase0.replace(3, 5, "[000]");
    std::string phrase100 = Row(7, "big", "4-bit ADPCM    ", 0, 1, 0, 0, 1, 8.0);
    phrase100.replace(3, 5, "[100]");
    std::string noColon = goodRow;
    noColon[noColon.rfind(':')] = ' ';
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"information file of KVK3322", Head("3322") + goodRow + Tail()},
        {"phrase number 000", Head() + earlyRow + phrase0 + Tail()},
        {"phrase number 100", Head() + earlyRow + phrase100 + Tail()},
        {"rate the chip does not have", Head() + earlyRow + Row(6, "fast", "4-bit ADPCM    ", 0, 1, 0, 0, 1, 11.0) + Tail()},
        {"block field without its colon", Head() + earlyRow + noColon + Tail()},
        {"file that ends before its rows", Head().substr(0, 200)},
    };
    const std::string good = Inf("GOOD.inf", Head() + goodRow + Tail());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt_.messages.clear();
        chooser_.answers = {Inf("BAD.inf", c.text), good};
        CCtrl3522 generator = Generator();
        ASSERT_EQ(generator.Generate(), 1);
        EXPECT_EQ(prompt_.Texts(),
                  (std::vector<std::string>{"Invalid Information File.\nThe selected file is NOT for KVK3522/KVK3122.",
                                            "End of generating Control ROM File."}));
        EXPECT_EQ(prompt_.messages[0].icon, MsgIcon::Stop);
        Bytes table(kControlTableBytes, 0);
        const Bytes entry{4, 3, 4, 0, 1, 4, 0, 3, 1, 15};
        std::copy(entry.begin(), entry.end(), table.begin() + 4 * 16);
        EXPECT_EQ(Bytes(generator.Table.begin(), generator.Table.end()), table);
        EXPECT_TRUE(fs::exists(folder_ / "GOODC.HEX"));
        EXPECT_FALSE(fs::exists(folder_ / "BADC.HEX"));
    }
}

TEST_F(Ctrl3522Test, CancelAndMissingFiles) {
    // Cancel at once.
    CCtrl3522 generator = Generator();
    EXPECT_EQ(generator.Generate(), 0);
    EXPECT_TRUE(prompt_.messages.empty());

    // A file that cannot be opened, then Cancel.
    chooser_.answers = {(folder_ / "missing.inf").string()};
    EXPECT_EQ(generator.Generate(), 0);
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"File open error.\n" + (folder_ / "missing.inf").string() +
                                                         "\nThe file does not exist."}));

    // No template, or one shorter than 1031 bytes: nothing is written and
    // an earlier control ROM of the same name stays as it was.
    const std::string inf = Inf("VOICE.inf", Head() + Row(5, "v", "4-bit ADPCM    ", 0, 1, 0, 0, 1, 8.0) + Tail());
    ASSERT_TRUE(WriteFileAtomic(folder_ / "VOICEC.HEX", std::string_view("old")));
    struct Case {
        std::size_t templateSize;  // 0: no template
        const char* message;
    };
    // The messages name the template and why.
    for (const Case& c : {Case{0, "File open error.\n@\nThe file does not exist."},
                          Case{1030, "File read error.\n@\nIt is shorter than a control ROM template."}}) {
        fs::remove(folder_ / "program" / "HqCont.ROM");
        if (c.templateSize) {
            ASSERT_TRUE(WriteFileAtomic(folder_ / "program" / "HqCont.ROM", Bytes(c.templateSize, 1)));
        }
        prompt_.messages.clear();
        chooser_.answers = {inf};
        EXPECT_EQ(generator.Generate(), 0);
        std::string message = c.message;
        message.replace(message.find('@'), 1, (folder_ / "program" / "HqCont.ROM").string());
        EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{message}));
        Bytes old;
        ASSERT_TRUE(ReadWholeFile(folder_ / "VOICEC.HEX", old));
        EXPECT_EQ(std::string(old.begin(), old.end()), "old");
    }
}

// Memory that runs out while the information file or the template is read
// (the reader's 64 KiB buffer) is told as such, naming the file; nothing is
// written, and an earlier control ROM stays as it was.
TEST_F(Ctrl3522Test, OutOfMemoryWhileAFileIsReadIsToldAsSuch) {
    const std::string inf = Inf("VOICE.inf", Head() + Row(5, "v", "4-bit ADPCM    ", 0, 1, 0, 0, 1, 8.0) + Tail());
    ASSERT_TRUE(WriteFileAtomic(folder_ / "VOICEC.HEX", std::string_view("old")));
    CCtrl3522 generator = Generator();
    {
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        chooser_.answers = {inf};
        EXPECT_EQ(generator.Generate(), 0);
        EXPECT_GT(failing.Failed(), 0u);
    }
    EXPECT_EQ(prompt_.Texts(),
              (std::vector<std::string>{"Insufficient memory error.\n" + inf + "\nThe system is out of memory."}));
    EXPECT_EQ(chooser_.requests.size(), 2u);  // back to the dialog, then cancelled

    ASSERT_EQ(generator.ParseInfFile(), 1);
    prompt_.messages.clear();
    {
        const auto failing = test::FailingAllocations::AtLeast(std::size_t{1} << 16);
        EXPECT_EQ(generator.WriteControlRom(), 0);
    }
    EXPECT_EQ(prompt_.Texts(), (std::vector<std::string>{"Insufficient memory error.\n" +
                                                         (folder_ / "program" / "HqCont.ROM").string() +
                                                         "\nThe system is out of memory."}));
    Bytes old;
    ASSERT_TRUE(ReadWholeFile(folder_ / "VOICEC.HEX", old));
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
}

}  // namespace
}  // namespace hq
