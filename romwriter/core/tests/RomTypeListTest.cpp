// The ROM-type list: one line's fields into RomTypeInfo (DAC codes, control
// byte, limits), the groups of the Select ROM dialog, and the lookup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "hq/RomTypeList.h"
#include "hq/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using hq::RomLineStatus;
using hq::RomTypeInfo;

// Fields are joined with single TABs and no trailing TAB, so the last field given really ends the
// line. This matters because the parser treats a line's last field specially.
std::string Tabbed(std::initializer_list<const char*> fields) {
    std::string line;
    for (const char* f : fields) {
        if (!line.empty()) line += '\t';
        line += f;
    }
    return line;
}

// The line has 13 fields: name, text, hex size, kind keyword, FPGA image, number, word, three
// voltage fields, two timing fields, and field 12.
const std::string kKvk33p18 =
    Tabbed({"KVK33P18", "OTP", "80000", "P8", "3", "0", "0", "500", "1250", "625", "30", "20", "1"});

TEST(RomTypeLine, FullLineGivesSizeKindImageDacCodesAndControlByte) {
    RomTypeInfo info;
    ASSERT_EQ(hq::ParseRomTypeLine(kKvk33p18, info), RomLineStatus::Ok);
    EXPECT_EQ(info.name, "KVK33P18");
    EXPECT_EQ(info.text, "OTP");
    // The size field is read as hex: "80000" gives 0x80000.
    EXPECT_EQ(info.size, 0x80000u);
    EXPECT_EQ(info.kind, 4);
    EXPECT_EQ(info.fpgaImage, 3);
    // The voltage fields 500, 1250 and 625 become the DAC codes that the parser's tables give for
    // them. The base field "500" yields vccBase 22938.
    EXPECT_EQ(info.vccBase, 22938);
    EXPECT_EQ(info.vppBase, 10947);
    EXPECT_EQ(info.vppProgram, 28939);
    EXPECT_EQ(info.vccProgram, 28966);
    EXPECT_EQ(info.timing10, 30);
    EXPECT_EQ(info.timing11, 20);
    // Field 12 is the last field: it is passed over, bits 5-6 stay.
    EXPECT_EQ(info.timing12, 0);
    // Timings 30 and 20 fall in the bands that the control-bits test maps to 1 | (1 << 3).
    EXPECT_EQ(info.control, 1 + 8);
    EXPECT_EQ(info.eraseFirst, 0);

    RomTypeInfo trailing;
    // With a trailing TAB, field 12 is no longer last, so it is read: timing12 is 1 and control
    // gains 1 << 5 = 32.
    ASSERT_EQ(hq::ParseRomTypeLine(kKvk33p18 + "\t", trailing), RomLineStatus::Ok);
    EXPECT_EQ(trailing.timing12, 1);
    EXPECT_EQ(trailing.control, 9 + 32);

    // Runs of TABs separate fields like one TAB.
    RomTypeInfo runs;
    std::string doubled;
    // Every TAB becomes three TABs, and the rest of the line stays as it was.
    for (char c : kKvk33p18) doubled += c == '\t' ? std::string("\t\t\t") : std::string(1, c);
    ASSERT_EQ(hq::ParseRomTypeLine(doubled, runs), RomLineStatus::Ok);
    // The whole record compares equal, not just the fields checked above.
    EXPECT_EQ(runs, info);
}

TEST(RomTypeLine, FlashPresetsAndKeywordPrefixes) {
    RomTypeInfo flash;
    // Field 8 and 9 values outside the DAC tables leave the flash presets.
    ASSERT_EQ(hq::ParseRomTypeLine(
                  Tabbed({"F4", "Flash", "80000", "Fx8", "5", "7", "aB", "250", "1000", "300", "60", "60", "3", ""}),
                  flash),
              RomLineStatus::Ok);
    // The keyword "Fx8" gives kind 2, and this flash type sets eraseFirst.
    EXPECT_EQ(flash.kind, 2);
    EXPECT_EQ(flash.eraseFirst, 1);
    EXPECT_EQ(flash.vccProgram, 22938);
    EXPECT_EQ(flash.vppProgram, 10947);
    EXPECT_EQ(flash.vccBase, 11609);
    EXPECT_EQ(flash.vppBase, 5577);
    // Field 5 is read as decimal 7, while field 6 "aB" is read as hex in either case, giving 0xAB.
    EXPECT_EQ(flash.extraNumber, 7);
    EXPECT_EQ(flash.extraWord, 0xAB);
    // Bit 7 comes with the flash line. Timing 60 in field 10 gives low bits 2, and 60 in field 11
    // gives 0 in bits 3-4. Field 12 "3" is read because the empty field after it makes it not
    // last, giving 3 << 5.
    EXPECT_EQ(flash.control, 0x80 | 2 | (0 << 3) | (3 << 5));

    // Parsed onto the same record, a P8 line keeps bit 7: no field clears it.
    RomTypeInfo after = flash;
    ASSERT_EQ(hq::ParseRomTypeLine(kKvk33p18, after), RomLineStatus::Ok);
    // The 3 << 5 also survives: in kKvk33p18, field 12 is the last field and is passed over.
    EXPECT_EQ(after.control, 0x80 | 9 | (3 << 5));

    struct Case {
        const char* field;
        int kind;
    } kinds[] = {{"PMx8", 0}, {"Px8", 1}, {"Fx8", 2}, {"P4", 3}, {"P8", 4}, {"Fx16", 5}, {"P13", 9}, {"P71", 10},
                 {"P", 0},    {"F", 2},   {"Fx1", 5}, {"P1", 9}, {"P7", 10}, {"Q", 255}, {"P8x", 255}, {"p8", 255}};
    for (const auto& c : kinds) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(hq::RomKindOfKeyword(c.field), c.kind);
    }
}

TEST(RomTypeLine, ControlBitsFromTheTimingFields) {
    struct Case {
        const char* t10;
        const char* t11;
        int control;
    } cases[] = {
        {"0", "0", 0},           {"25", "10", 0},         {"26", "11", 1 | (1 << 3)},
        {"50", "25", 1 | (1 << 3)}, {"51", "26", 2 | (2 << 3)}, {"100", "50", 2 | (2 << 3)},
        {"0", "51", 0},          {"0", "100", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t10 << " " << c.t11);
        RomTypeInfo info;
        // Field 12 is "0" with an empty field after it, so only the two timing fields change
        // control.
        std::string line = Tabbed({"N", "T", "100", "P8", "1", "0", "0", "500", "1250", "625", c.t10, c.t11, "0", ""});
        ASSERT_EQ(hq::ParseRomTypeLine(line, info), RomLineStatus::Ok);
        EXPECT_EQ(info.control, c.control);
    }
}

TEST(RomTypeLine, LinesThatEndEarlyOrBreakALimit) {
    // Each case records how far parsing got. A field that ends the line is skipped, except the
    // programming VCC field, and a field that breaks a limit stops parsing. Everything not reached
    // stays 0.
    struct Case {
        const char* what;
        std::string line;
        RomLineStatus status;
        std::uint32_t size;
        int kind;
        int fpgaImage;
        int vccBase;
        int vppProgram;
        int vccProgram;
    } cases[] = {
        {"name only", "KVK", RomLineStatus::Ok, 0, 0, 0, 0, 0, 0},
        {"size as last field is not read", Tabbed({"N", "T", "8000"}), RomLineStatus::Ok, 0, 0, 0, 0, 0, 0},
        {"kind as last field", Tabbed({"N", "T", "8000", "P8"}), RomLineStatus::UnknownKind, 0x8000, 255, 0, 0, 0, 0},
        {"unknown kind", Tabbed({"N", "T", "8000", "EPROM", "3"}), RomLineStatus::UnknownKind, 0x8000, 255, 0, 0, 0, 0},
        {"image as last field", Tabbed({"N", "T", "8000", "P8", "3"}), RomLineStatus::Ok, 0x8000, 4, 0, 0, 0, 0},
        {"base as last field", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500"}), RomLineStatus::Ok, 0x8000, 4,
         3, 0, 0, 0},
        {"programming VCC as last field is read", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1200", "650"}),
         RomLineStatus::Ok, 0x8000, 4, 3, 22938, 27802, 30208},
        {"voltages outside the tables give no code",
         Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "330", "1000", "330", "0", "0", "0", ""}), RomLineStatus::Ok,
         0x8000, 4, 3, 0, 0, 0},
        {"image above 100", Tabbed({"N", "T", "8000", "P8", "101", "0", "0", "500"}), RomLineStatus::OutOfRange, 0x8000,
         4, 0, 0, 0, 0},
        {"negative image", Tabbed({"N", "T", "8000", "P8", "-1", "0", "0", "500"}), RomLineStatus::OutOfRange, 0x8000,
         4, 0, 0, 0, 0},
        {"number above 100", Tabbed({"N", "T", "8000", "P8", "3", "101", "0", "500"}), RomLineStatus::OutOfRange,
         0x8000, 4, 3, 0, 0, 0},
        {"base above 600", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "601", "1250", "625"}),
         RomLineStatus::OutOfRange, 0x8000, 4, 3, 0, 0, 0},
        {"VPP above 1300", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1301", "625"}),
         RomLineStatus::OutOfRange, 0x8000, 4, 3, 22938, 0, 0},
        {"VCC above 700", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1250", "701", "0"}),
         RomLineStatus::OutOfRange, 0x8000, 4, 3, 22938, 28939, 0},
        {"timing above 100", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1250", "625", "101", "0"}),
         RomLineStatus::OutOfRange, 0x8000, 4, 3, 22938, 28939, 28966},
        {"field 12 above 3", Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1250", "625", "0", "0", "4", ""}),
         RomLineStatus::OutOfRange, 0x8000, 4, 3, 22938, 28939, 28966},
        {"size digits other than hex count as 0", Tabbed({"N", "T", "1fZ", "P8", "3"}), RomLineStatus::Ok, 0x1F0, 4, 0,
         0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record in each case, so any field not reached keeps its default 0.
        RomTypeInfo info;
        EXPECT_EQ(hq::ParseRomTypeLine(c.line, info), c.status);
        EXPECT_EQ(info.size, c.size);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_EQ(info.fpgaImage, c.fpgaImage);
        EXPECT_EQ(info.vccBase, c.vccBase);
        EXPECT_EQ(info.vppProgram, c.vppProgram);
        EXPECT_EQ(info.vccProgram, c.vccProgram);
    }

    // Field 12 above 3 leaves bits 5-6 cleared.
    RomTypeInfo info;
    // Bits 5-6 are set beforehand, so the check shows that an out-of-range field 12 clears them
    // rather than leaving them.
    info.control = 0x60;
    hq::ParseRomTypeLine(Tabbed({"N", "T", "8000", "P8", "3", "0", "0", "500", "1250", "625", "0", "0", "9", ""}),
                         info);
    EXPECT_EQ(info.control & 0x60, 0);

    // Names and texts keep at most 31 bytes.
    hq::ParseRomTypeLine(Tabbed({"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "0123456789012345678901234567890123"}),
                         info);
    // The 36-character name keeps its first 31 characters, and the 34-character text is cut the
    // same way.
    EXPECT_EQ(info.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(info.text, "0123456789012345678901234567890");
}

// The fixture writes "roms.hqw" into a folder of its own. folder_ is declared after testFolder_,
// so it binds to a path that is already built, because members are initialised in declaration
// order.
class RomListFile : public testing::Test {
protected:
    fs::path Write(const std::string& text) {
        fs::path p = folder_ / "roms.hqw";
        // Binary mode keeps "\r\n" as written, so CRLF lines reach the reader unchanged.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    hq::test::TestFolder testFolder_{"hq_romlist_"};
    const fs::path& folder_ = testFolder_.Path();
};

TEST_F(RomListFile, GroupsAndTheirTypesInFileOrder) {
    // The file mixes CRLF and LF lines and has a comment, a blank line and "NOTAB", a line without
    // a TAB that yields no type. "%Empty" is a group with no types.
    auto path = Write("# comment\r\n\r\n%RUV OTP\r\n" + kKvk33p18 + "\r\nNOTAB\r\n%Flash\n" +
                      Tabbed({"F4", "Flash", "80000", "Fx8"}) + "\n%Empty\n");
    auto groups = hq::ReadRomGroups(path);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "RUV OTP");
    EXPECT_EQ(groups[0].types, std::vector<std::string>{"KVK33P18"});
    EXPECT_EQ(groups[1].name, "Flash");
    EXPECT_EQ(groups[1].types, std::vector<std::string>{"F4"});
    EXPECT_EQ(groups[2].name, "Empty");
    EXPECT_TRUE(groups[2].types.empty());

    // A type line before the first group empties the whole result, not just that line.
    EXPECT_TRUE(hq::ReadRomGroups(Write(kKvk33p18 + "\n%RUV OTP\n")).empty()) << "type before any group";
    EXPECT_TRUE(hq::ReadRomGroups(folder_ / "missing.hqw").empty());
}

TEST_F(RomListFile, LookUpTakesTheExactNameIntoAFreshRecord) {
    auto path = Write("%RUV OTP\n" + kKvk33p18 + "\n" +
                      Tabbed({"KVK33P1", "OTP", "20000", "P4", "2", "0", "0", "500", "1250", "625", "30", "20", "1"}) +
                      "\n" + Tabbed({"BADKIND", "x", "2000", "EPROM", "3", "0"}) + "\n" +
                      Tabbed({"BIGVAL", "x", "2000", "P8", "3", "0", "0", "500", "1400", "625"}) + "\n");
    RomTypeInfo info;
    // Both fields are set beforehand to show that the lookup starts from a fresh record. Control 9
    // and eraseFirst 0 below come only from the matched line.
    info.control = 0xFF;
    info.eraseFirst = 1;
    // "KVK33P1" is a prefix of the earlier "KVK33P18": only the exact line counts.
    ASSERT_EQ(hq::LookUpRomType(path, "KVK33P1", info), hq::ROM_LOOKUP_OK);
    EXPECT_EQ(info.size, 0x20000u);
    EXPECT_EQ(info.kind, 3);
    // Control is 9 = 1 + 8 from timings 30 and 20. Bits 5-6 stay clear because field 12 is the
    // line's last field.
    EXPECT_EQ(info.control, 9);
    EXPECT_EQ(info.eraseFirst, 0);

    EXPECT_EQ(hq::LookUpRomType(path, "KVK33P", info), hq::ROM_LOOKUP_NOT_FOUND);
    // A group's name after "%" is not a type name.
    EXPECT_EQ(hq::LookUpRomType(path, "RUV OTP", info), hq::ROM_LOOKUP_NOT_FOUND);
    EXPECT_EQ(hq::LookUpRomType(path, "BADKIND", info), hq::ROM_LOOKUP_UNKNOWN_KIND);
    // BIGVAL's VPP field of 1400 is above the limit of 1300.
    EXPECT_EQ(hq::LookUpRomType(path, "BIGVAL", info), hq::ROM_LOOKUP_OUT_OF_RANGE);
    EXPECT_EQ(hq::LookUpRomType(folder_ / "missing.hqw", "KVK33P18", info), hq::ROM_LOOKUP_NO_FILE);
}

}  // namespace
