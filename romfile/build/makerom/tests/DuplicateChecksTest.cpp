// The worksheet checks of Create ROM File that look for repeated user
// addresses and phrase numbers: which lines count, and which repeat is
// reported when there are several.
#include <gtest/gtest.h>

#include "MakeRomTestSupport.h"
#include "hq/romf/WorksheetChecks.h"

namespace hq {
namespace {

using namespace hq::test;

// Builds a used 100-sample voice line and sets its user address; the defaults let the phrase cases
// vary only the file and the method.
WorksheetLine At(int32_t userAddress, int32_t phrase, const std::string& path = "a.wav",
                 CodingMethod method = CodingMethod::Adpcm_4bit) {
    WorksheetLine line = Voice(path, "v", phrase, 100, method);
    line.userAddress = userAddress;
    return line;
}

// The repeat reported is the one whose first line comes earliest, not the first to pair up: in 5,
// 3, 3, 5 the 3s pair at line three, yet 5 is expected.
TEST(DuplicateChecks, UserAddressReportsTheRepeatThatAppearsFirst) {
    struct Case {
        const char* what;
        std::vector<WorksheetLine> lines;
        bool found;
        int32_t address;
    };
    WorksheetLine unused = At(3, 9);
    // Its address 3 would repeat the line before it if unused lines counted.
    unused.used = 0;
    WorksheetLine first = At(7, 1), middle = At(7, 2), last = At(7, 3);
    // All three share address 7 as one sequence, so only the first counts; a separate line at 7
    // then repeats it.
    Chain(first, 7, ChainPosition::First);
    Chain(middle, 7, ChainPosition::Middle);
    Chain(last, 7, ChainPosition::Last);
    const Case cases[] = {
        {"no repeat", {At(1, 1), At(2, 2)}, false, 0},
        {"two repeats: the one whose first line comes first", {At(5, 1), At(3, 2), At(3, 3), At(5, 4)}, true, 5},
        {"a later first line", {At(3, 1), At(5, 2), At(5, 3), At(3, 4)}, true, 3},
        {"unused lines do not count", {At(3, 1), unused}, false, 0},
        {"a sequence's later members do not count", {first, middle, last}, false, 0},
        {"a sequence's first line counts", {first, middle, At(7, 5)}, true, 7},
        {"a silence line counts", {At(4, 1), Silence(4, ChainPosition::Single)}, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorksheetDocument doc = DocFor(0);
        // Only the first c.lines.size() entries are overwritten; the rest stay as DocFor(0) made
        // them.
        std::copy(c.lines.begin(), c.lines.end(), doc.Lines.begin());
        int32_t address = -1;
        EXPECT_EQ(FindDuplicateUserAddress(doc, address), c.found);
        if (c.found) {
            EXPECT_EQ(address, c.address);
        }
    }
}

// A number repeats only when two different voices share it, a voice being the file together with
// its coding method. In 2, 1, 1, 2, 2 number 1 clashes at line three, yet 2 is expected, its first
// line coming first.
TEST(DuplicateChecks, PhraseReportsTheNumberOfTwoVoicesThatAppearsFirst) {
    struct Case {
        const char* what;
        std::vector<WorksheetLine> lines;
        bool found;
        int32_t phrase;
    };
    WorksheetLine unused = At(9, 1, "b.wav");
    // It puts b.wav under phrase 1, which would clash with a.wav if unused lines counted.
    unused.used = 0;
    const Case cases[] = {
        {"one voice under one number", {At(1, 1, "a.wav"), At(2, 1, "a.wav")}, false, 0},
        {"another file", {At(1, 1, "a.wav"), At(2, 1, "b.wav")}, true, 1},
        {"the same file with another method",
         {At(1, 1, "a.wav"), At(2, 1, "a.wav", CodingMethod::Adpcm2_4bit)}, true, 1},
        {"two numbers: the one whose first line comes first",
         {At(1, 2, "a.wav"), At(2, 1, "b.wav"), At(3, 1, "c.wav"), At(4, 2, "a.wav"), At(5, 2, "d.wav")}, true, 2},
        {"the second voice after a repeat of the first", {At(1, 4, "a.wav"), At(2, 4, "a.wav"), At(3, 4, "b.wav")},
         true, 4},
        {"unused lines do not count", {At(1, 1, "a.wav"), unused}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorksheetDocument doc = DocFor(0);
        std::copy(c.lines.begin(), c.lines.end(), doc.Lines.begin());
        int32_t phrase = -1;
        EXPECT_EQ(FindDuplicatePhrase(doc, phrase), c.found);
        if (c.found) {
            EXPECT_EQ(phrase, c.phrase);
        }
    }
}

}  // namespace
}  // namespace hq
