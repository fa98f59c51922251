#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "hq/romf/ViewRules.h"

namespace hq {
namespace {

using test::MakeChainedLine;
using test::MakeViewDocument;
using test::MakeVoiceLine;

// A small worksheet described line by line: 'v' used voice, 'c' used
// chained (single), '.' blank; a capital letter marks the line selected
// ('V', 'C', '_' for a selected blank line).
WorksheetDocument Sheet(const char* chip, const char* lines) {
    WorksheetDocument doc = MakeViewDocument(chip);
    for (std::size_t i = 0; lines[i]; ++i) {
        const char k = lines[i];
        if (k == 'v' || k == 'V') doc.Lines[i] = MakeVoiceLine("/v/a.wav", static_cast<int>(i), 100, CodingMethod::Adpcm2_4bit);
        if (k == 'c' || k == 'C') doc.Lines[i] = MakeChainedLine(static_cast<int>(i), ChainPosition::Single);
        doc.Lines[i].selected = (k == 'V' || k == 'C' || k == '_') ? 1 : 0;
    }
    return doc;
}

struct RuleCase {
    const char* chip;
    const char* lines;
    ViewRule rule;
    bool enabled;
};

TEST(ViewRules, EnablingByWorksheet) {
    const RuleCase cases[] = {
        // used selection
        {"3317", "vv", ViewRule::UsedSelection, false},
        {"3317", "v_", ViewRule::UsedSelection, false},
        {"3317", "vV", ViewRule::UsedSelection, true},
        {"3317", "V", ViewRule::UsedSelection, true},
        {"3317", "V", ViewRule::UsedSelection, true},
        {"3317", "_", ViewRule::UsedSelection, false},
        // any selection
        {"3317", "v_", ViewRule::AnySelection, true},
        {"3317", "v_", ViewRule::AnySelection, true},
        {"3317", "v.", ViewRule::AnySelection, false},
        {"3317", "", ViewRule::Always, true},
        // partition: edit ROM and a used, selected, chained line
        {"3317", "Cv", ViewRule::CanPartition, true},
        {"3317", "cV", ViewRule::CanPartition, false},
        {"3509", "C", ViewRule::CanPartition, false},
        // one sequence line: exactly one selected line of all 1024
        {"3317", "C", ViewRule::OneSequenceLine, true},
        {"3317", "C_", ViewRule::OneSequenceLine, false},
        {"3317", "V", ViewRule::OneSequenceLine, false},
        {"9945", "C", ViewRule::OneSequenceLine, false},  // family 15 has no edit ROM
        // one beep line: family 8 or 15, one line selected, used and chained
        {"3317", "C", ViewRule::OneBeepLine, true},
        {"9945", "C", ViewRule::OneBeepLine, true},
        {"3317", "CC", ViewRule::OneBeepLine, false},
        {"6271", "C", ViewRule::OneBeepLine, false},
        // gap: a used line below a blank line
        {"3317", "vv", ViewRule::Gap, false},
        {"3317", "v.v", ViewRule::Gap, true},
        {"3317", ".v", ViewRule::Gap, true},
        {"3317", "", ViewRule::Gap, false},
        // never
        {"3317", "V", ViewRule::Never, false},
        {"3317", "V", ViewRule::Never, false},
    };
    for (const RuleCase& c : cases) {
        const WorksheetDocument doc = Sheet(c.chip, c.lines);
        EXPECT_EQ(RuleHolds(c.rule, doc, {}), c.enabled)
            << c.chip << " " << c.lines;
    }
}

TEST(ViewRules, OutsideTheWorksheet) {
    const WorksheetDocument selected = Sheet("3317", "_");
    const WorksheetDocument none = Sheet("3317", "v");
    EXPECT_FALSE(RuleHolds(ViewRule::CanUndo, none, {}));
    EXPECT_TRUE(RuleHolds(ViewRule::CanUndo, none, {.canUndo = true}));
    EXPECT_TRUE(RuleHolds(ViewRule::CanPaste, selected, {.clipboardHasLines = true}));
    EXPECT_FALSE(RuleHolds(ViewRule::CanPaste, selected, {}));
    EXPECT_FALSE(RuleHolds(ViewRule::CanPaste, none, {.clipboardHasLines = true}));
    EXPECT_TRUE(RuleHolds(ViewRule::CanJoin, none, {.canJoin = true}));
}

TEST(ViewRules, EverythingIsOffWhileBusy) {
    const WorksheetDocument doc = Sheet("3317", "C.V");
    const RuleContext busy{.busy = true, .canUndo = true, .clipboardHasLines = true, .canJoin = true};
    for (int r = 0; r <= static_cast<int>(ViewRule::Never); ++r)
        EXPECT_FALSE(RuleHolds(static_cast<ViewRule>(r), doc, busy)) << r;
}

}  // namespace
}  // namespace hq
