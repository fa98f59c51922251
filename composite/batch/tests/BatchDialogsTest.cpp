/*
 * Checks the three batch dialogs' validators. Each one returns no value when the fields are good,
 * or else the message for the first bad field. On success it fills its params struct, and the
 * Rename & Copy params then feed RenameTarget.
 */
#include <gtest/gtest.h>

#include "hq/comp/BatchDialogs.h"

namespace hq::comp {
namespace {

TEST(BatchDialogs, AmplitudeRatio) {
    struct Case {
        std::string text;
        std::optional<std::string> error;
        int ratio;
    };
    // " 75x" reads as 75: leading space and trailing text are passed over. A number beyond int
    // range clamps to 2147483647. Zero, negatives and non-numbers are Illegal, while empty text is
    // Undefined. On any error the ratio stays 0.
    const Case cases[] = {
        {"", "Undefined 'Ratio'", 0},   {"0", "Illegal 'Ratio'", 0},  {"-5", "Illegal 'Ratio'", 0},
        {"abc", "Illegal 'Ratio'", 0},  {"150", std::nullopt, 150},   {" 75x", std::nullopt, 75},
        {"99999999999", std::nullopt, 2147483647},
    };
    for (const Case& c : cases) {
        int ratio = 0;
        EXPECT_EQ(CheckAmplitude(c.text, ratio), c.error) << c.text;
        EXPECT_EQ(ratio, c.ratio) << c.text;
    }
}

TEST(BatchDialogs, InsertSilenceChecksOnlyTheTickedTimes) {
    struct Case {
        bool front;
        std::string frontText;
        bool rear;
        std::string rearText;
        std::optional<std::string> error;
    };
    // The last case has junk in an unticked Front Time and still passes, because only ticked
    // fields are parsed.
    const Case cases[] = {
        {false, "", false, "", std::nullopt},
        {true, "", false, "", "Undefined 'Front Time'"},
        {true, "0", false, "", "Illegal 'Front Time'"},
        {true, "10", true, "", "Undefined 'Rear Time'"},
        {true, "10", true, "-1", "Illegal 'Rear Time'"},
        {false, "junk", true, "20", std::nullopt},
    };
    for (const Case& c : cases) {
        InsertSilenceParams p;
        EXPECT_EQ(CheckInsertSilence(c.front, c.frontText, c.rear, c.rearText, p), c.error) << c.frontText;
    }
    InsertSilenceParams p;
    // The unticked rear's text "7" is ignored, so rearMs stays 0 while frontMs takes 100.
    ASSERT_EQ(CheckInsertSilence(true, "100", false, "7", p), std::nullopt);
    EXPECT_TRUE(p.front);
    EXPECT_EQ(p.frontMs, 100);
    EXPECT_FALSE(p.rear);
    EXPECT_EQ(p.rearMs, 0);
}

TEST(BatchDialogs, RenameChecksInOrder) {
    const std::string long64(64, 'x'), ok63(63, 'x');
    struct Case {
        std::string front, digits, rear, folder;
        std::optional<std::string> error;
    };
    // Fields are checked front, digits, rear, folder, and the first failure wins. With both
    // strings 64 long, only Front is reported. 63 characters pass, and digits run from 1 to 8.
    const Case cases[] = {
        {long64, "", long64, "", "'Front String' is Too Long !"},
        {ok63, "", long64, "", "Undefined 'Number Digit' !"},
        {"", "0", "", "", "'Number Digit' is Too Small !"},
        {"", "9", "", "", "'Number Digit' is Too Large !"},
        {"", "8", long64, "", "'Rear String' is Too Long !"},
        {"", "1", ok63, "", "Undefined 'Destination Folder' !"},
        {ok63, "4", ok63, "/out/", std::nullopt},
    };
    for (const Case& c : cases) {
        RenameParams p;
        EXPECT_EQ(CheckRename(1, c.front, c.digits, c.rear, c.folder, p), c.error) << c.digits;
    }
    RenameParams p;
    ASSERT_EQ(CheckRename(1, "ABC", "4", "DE", "/out/", p), std::nullopt);
    EXPECT_EQ(p.scope, 1);
    EXPECT_EQ(p.digits, 4);
    // The name is built as folder "/out/" + "ABC" + number 1 padded to 4 digits "0001" + "DE" +
    // the source's extension ".pcm".
    EXPECT_EQ(RenameTarget(p, 1, "/v/a.pcm"), "/out/ABC0001DE.pcm");
    EXPECT_EQ(WithTrailingSeparator("/out"), "/out/");
    EXPECT_EQ(WithTrailingSeparator("/out/"), "/out/");
}

}  // namespace
}  // namespace hq::comp
