/*
 * Checks the free functions behind the line dialogs with no worksheet: hex parsing and range text,
 * the Add Number, Input Number, Silence and Beep accept functions, and the dialogs' captions,
 * labels and list items. Each Accept function takes the control text and fills the dialog data.
 * Those given a RecordingPrompt can refuse with a Stop message, which the tests compare against
 * the romf message constants.
 */
#include <gtest/gtest.h>

#include "hq/romf/LineCommandMessages.h"
#include "hq/romf/LineDialogs.h"
#include "hq/RecordingPrompt.h"

namespace hq {
namespace {

// ParseHexNumber accepts one hex number, optionally surrounded by spaces and with an optional 0x
// prefix, up to 0xFFFFFFFF. Signs, inner spaces, a bare prefix, non-hex letters and the nine-digit
// 100000000 fail.
TEST(HexNumbers, OnlyWholeHexadecimalNumbers) {
    const struct {
        const char* text;
        bool ok;
        std::int64_t value;
    } cases[] = {
        {"1f", true, 0x1F},  {"1F", true, 0x1F},   {" 3FF ", true, 0x3FF}, {"0x10", true, 0x10},
        {"0", true, 0},      {"FFFFFFFF", true, 0xFFFFFFFF},
        {"G", false, 0},     {"12G", false, 0},    {"", false, 0},         {"  ", false, 0},
        {"-1", false, 0},    {"1 2", false, 0},    {"0x", false, 0},       {"100000000", false, 0},
    };
    for (const auto& c : cases) {
        // Seeded with -7 so that a successful parse which left v untouched would show up.
        std::int64_t v = -7;
        EXPECT_EQ(ParseHexNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // HexRangeText shows first to limit - 1 in hex: first 0 with limit 1024 gives "[0 - 3FF]", and
    // 1 with 64 gives "[1 - 3F]".
    EXPECT_EQ(HexRangeText(0, 1024), "[0 - 3FF]");
    EXPECT_EQ(HexRangeText(1, 64), "[1 - 3F]");
}

// AcceptAddNo reads a signed decimal and takes no prompt. Empty or non-numeric text gives 0, a
// leading '+' is allowed, and 99999999999 is clamped to 2147483647.
TEST(AddNoDialog, DecimalWithSignAndNoCheck) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"-3", -3}, {"5", 5}, {"", 0}, {"abc", 0}, {"+2", 2}, {"99999999999", 2147483647}};
    for (const auto& c : cases) {
        AddNoData d;
        AcceptAddNo(d, c.text);
        EXPECT_EQ(d.Value, c.value) << c.text;
    }
    EXPECT_EQ(AddNoCaption(0), "Add User No.");
    EXPECT_EQ(AddNoCaption(1), "Add Phrase No.");
}

// AcceptInputNo parses hex and accepts only First <= value < Limit, e.g. "40" fails with limit 64
// and "0" fails with first 1. Empty text gives the Undefined message and any other bad text the
// Illegal one, for the user address in mode 0 or the phrase in mode 1, always with a Stop icon.
TEST(InputNoDialog, ChecksTheRange) {
    const struct {
        int mode;
        const char* text;
        int first;
        int limit;
        int value;            // after OK
        const char* message;  // "" accepted
    } cases[] = {
        {0, "1f", 0, 64, 0x1F, ""},
        {0, "1F", 0, 64, 0x1F, ""},
        {0, "3F", 1, 64, 0x3F, ""},
        {0, "40", 1, 64, 0, romf::kIllegalUserAddress},
        {0, "0", 1, 64, 0, romf::kIllegalUserAddress},
        {0, "G", 1, 64, 0, romf::kIllegalUserAddress},
        {0, "G", 0, 64, 0, romf::kIllegalUserAddress},
        {0, "", 0, 64, 0, romf::kUndefinedUserAddress},
        {1, "", 0, 64, 0, romf::kUndefinedPhrase},
        {1, "400", 0, 1024, 0, romf::kIllegalPhrase},
        {1, "3ff", 0, 1024, 0x3FF, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingPrompt prompt;
        InputNoData d;
        d.Mode = c.mode;
        d.First = c.first;
        d.Limit = c.limit;
        const bool ok = AcceptInputNo(d, c.text, prompt);
        EXPECT_EQ(ok, *c.message == '\0');
        EXPECT_EQ(prompt.Last(), c.message);
        if (ok) {
            EXPECT_EQ(d.Value, c.value);
        } else {
            EXPECT_EQ(prompt.messages.at(0).icon, MsgIcon::Stop);
        }
    }
    EXPECT_EQ(InputNoCaption(1), "Input Phrase No.");
    EXPECT_EQ(InputNoLabel(1), "Phrase No.");
    EXPECT_EQ(InputNoCaption(0), "Input User Address");
}

// Families 17, 18 and 20 keep the length as Seconds and the others keep it as Code, rounded down
// to whole units. Family 17 turns 7 ms into 0.004 s, and family 8 turns 100 / 16.384 ≈ 6.1 into
// code 6. Too short is refused (3 ms; 10 / 16.384 < 1), and so is too long: 1028 for 17, 128 for
// 18, and 2097.2 / 16.384 = 128 units for 8. Family 20 takes 1027 as 1.024. A -1 marks the field a
// case leaves unset.
TEST(SilenceDialog, LengthsByFamily) {
    const struct {
        int family;
        double unit;
        const char* text;
        double seconds;  // families 17, 18, 20
        int code;        // other families
        const char* message;
    } cases[] = {
        {17, 4.0, "7", 0.004, -1, ""},
        {17, 4.0, "3", -1.0, -1, romf::kIllegalLength},
        {17, 4.0, "1024", 1.024, -1, ""},
        {17, 4.0, "1028", -1.0, -1, romf::kIllegalLength},
        {20, 4.0, "1027", 1.024, -1, ""},
        {18, 4.0, "124", 0.124, -1, ""},
        {18, 4.0, "128", -1.0, -1, romf::kIllegalLength},
        {8, 16.384, "100", -1.0, 6, ""},
        {8, 16.384, "10", -1.0, -1, romf::kIllegalLength},
        {8, 16.384, "2080.8", -1.0, 127, ""},
        {8, 16.384, "2097.2", -1.0, -1, romf::kIllegalLength},
        {10, 32.0, "64", -1.0, 2, ""},
        {10, 32.0, "nan", -1.0, -1, romf::kIllegalLength},
        {10, 32.0, "1e300", -1.0, -1, romf::kIllegalLength},
        {10, 32.0, "", -1.0, -1, romf::kUndefinedLength},
        {17, 4.0, " ", -1.0, -1, romf::kUndefinedLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + " " + c.text);
        RecordingPrompt prompt;
        SilenceDialogData d;
        d.RomFamily = c.family;
        d.SilenceUnitMs = c.unit;
        const bool ok = AcceptSilence(d, c.text, prompt);
        EXPECT_EQ(ok, *c.message == '\0');
        EXPECT_EQ(prompt.Last(), c.message);
        // EXPECT_DOUBLE_EQ lets values such as 0.004, which come from dividing, match within a few
        // ULPs.
        EXPECT_DOUBLE_EQ(d.Seconds, c.seconds);
        EXPECT_EQ(d.Code, c.code);
    }
}

// SilenceLengthText gives the control's opening text. For family 17 that is whole milliseconds.
// For family 8 it is code times unit, right-aligned with four decimals (6 × 16.384 = 98.304 gives
// "   98.3040"). Zero seconds or code 0 give an empty text.
TEST(SilenceDialog, OpeningTexts) {
    SilenceDialogData d;
    d.RomFamily = 17;
    EXPECT_EQ(SilenceLengthText(d), "");
    d.Seconds = 0.124;
    EXPECT_EQ(SilenceLengthText(d), "124");
    d.RomFamily = 8;
    d.SilenceUnitMs = 16.384;
    d.Code = 6;
    EXPECT_EQ(SilenceLengthText(d), "   98.3040");
    d.Code = 0;
    EXPECT_EQ(SilenceLengthText(d), "");
    EXPECT_TRUE(SilenceChannelEnabled(8));
    EXPECT_FALSE(SilenceChannelEnabled(10));
}

// The beep lists depend on the family and are empty where a family offers no such choice.
TEST(BeepDialog, ListsAndChecks) {
    EXPECT_EQ(BeepFrequencyItems(8), (std::vector<std::string>{"0.5 kHz", "1.0 kHz", "1.3 kHz", "2.0 kHz"}));
    EXPECT_EQ(BeepFrequencyItems(15), (std::vector<std::string>{"0.5 kHz", "1.0 kHz", "2.0 kHz"}));
    EXPECT_EQ(BeepTypeItems(15), (std::vector<std::string>{"On/Off - 1", "On/Off - 2", "Single", "Continue"}));
    EXPECT_EQ(BeepLevelItems(8), (std::vector<std::string>{"0.5", "0.33", "0.25", "0.125"}));
    EXPECT_TRUE(BeepTypeItems(8).empty());
    EXPECT_TRUE(BeepFrequencyItems(10).empty());

    BeepDialogData d;
    d.RomFamily = 8;
    d.SilenceUnitMs = 16.384;
    EXPECT_EQ(BeepLengthText(d), "");  // code 0: empty
    RecordingPrompt prompt;
    // AcceptBeep takes frequency, type, length text and level; for family 8 an empty length is
    // refused.
    EXPECT_FALSE(AcceptBeep(d, 1, -1, "", 2, prompt));
    EXPECT_EQ(prompt.Last(), romf::kIllegalLength);
    // 50 / 16.384 ≈ 3.05 gives code 3, shown back as 3 × 16.384 = 49.152.
    EXPECT_TRUE(AcceptBeep(d, 1, -1, "50", 2, prompt));
    EXPECT_EQ(d.Code, 3);
    EXPECT_EQ(d.Frequency, 1);
    EXPECT_EQ(d.Level, 2);
    EXPECT_EQ(BeepLengthText(d), "    49.152");

    BeepDialogData f15;
    f15.RomFamily = 15;
    // Family 15 accepts an empty length and keeps the frequency and type items.
    EXPECT_TRUE(AcceptBeep(f15, 2, 3, "", -1, prompt));
    EXPECT_EQ(f15.Frequency, 2);
    EXPECT_EQ(f15.Type, 3);
}

}  // namespace
}  // namespace hq
