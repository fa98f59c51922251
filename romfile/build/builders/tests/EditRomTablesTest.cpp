// The tables of the edit-ROM families 8, 10, 11 and 14: elements,
// user-address tables, phrase entries, chip bytes and the constant control
// blocks, against the bytes of the chips' documented layouts.
#include <gtest/gtest.h>

#include "HexRows.h"
#include "hq/romf/Catalogue.h"
#include "hq/romf/Family10to14Formats.h"
#include "hq/romf/Family8Format.h"
#include "hq/romf/WorksheetDocument.h"

namespace hq {
namespace {

using test::HexRows;

// Builds a used worksheet line for the table tests; it counts as chained for every position except
// None, and the given attributes fill the first six attribute slots, the rest staying as InitLine
// left them.
WorksheetLine Element(LineKind kind, int32_t userAddress, ChainPosition position,
                      std::array<int32_t, 6> attributes, int32_t phrase = 0) {
    WorksheetLine line;
    InitLine(line);
    line.used = 1;
    line.kind = kind;
    line.chained = position == ChainPosition::None ? 0 : 1;
    line.position = position;
    line.userAddress = userAddress;
    line.phraseNumber = phrase;
    std::copy(attributes.begin(), attributes.end(), line.attribute.begin());
    return line;
}

TEST(EditRomTablesTest, Family8Elements) {
    struct Case {
        const char* name;
        WorksheetLine line;
        std::array<uint8_t, 2> bytes;
    };
    // Each element is two bytes: a first byte of channel, kind and attribute bits, then the phrase
    // number for a voice or attribute 5 for a silence or beep, so silence 20 gives A0 14 and beep
    // 10 gives 4E 0A.
    const Case cases[] = {
        // Channel 0 sets bit 7; 11 voice | fade 1 << 4 | repeat 2 << 2 | level 1.
        {"voice", Element(LineKind::Voice, 3, ChainPosition::First, {0, 1, 2, 1}, 5), {0xF9, 0x05}},
        {"voice CH2, endless, 0.125", Element(LineKind::Voice, 3, ChainPosition::First, {1, 0, 3, 3}, 0x7F),
         {0x6F, 0x7F}},
        {"silence", Element(LineKind::Silence, 3, ChainPosition::Middle, {0, 0, 0, 0, 0, 20}), {0xA0, 0x14}},
        {"silence CH2", Element(LineKind::Silence, 3, ChainPosition::Middle, {1, 0, 0, 0, 0, 127}),
         {0x20, 0x7F}},
        // Beeps carry 3 - level.
        {"beep", Element(LineKind::Beep, 3, ChainPosition::Last, {1, 0, 0, 0, 2, 10}), {0x4E, 0x0A}},
        {"beep CH1 level 3", Element(LineKind::Beep, 3, ChainPosition::Last, {0, 0, 0, 3, 3, 1}),
         {0xC3, 0x01}},
    };
    for (const Case& c : cases) EXPECT_EQ(Family8Element(c.line), c.bytes) << c.name;
}

TEST(EditRomTablesTest, Family8UserAddressTableWithoutSequences) {
    // With no chained line, entry 0 stays all zero and every other entry holds only the silence
    // element A0 01; the unchained voice at address 3 leaves its entry at that default.
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Element(LineKind::Voice, 3, ChainPosition::None, {}, 5);
    const std::vector<uint8_t> table = Family8UserAddressTable(lines, 128);
    // Each of the 128 user addresses gets 16 bytes, room for eight two-byte elements.
    ASSERT_EQ(table.size(), 128u * 16);
    std::vector<uint8_t> expected(128 * 16, 0);
    for (int e = 1; e < 128; ++e) {
        expected[e * 16] = 0xA0;
        expected[e * 16 + 1] = 0x01;
    }
    EXPECT_EQ(table, expected);
}

TEST(EditRomTablesTest, Family8UserAddressTableWithSequences) {
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Element(LineKind::Voice, 3, ChainPosition::First, {0, 1, 2, 1}, 5);
    lines[1] = Element(LineKind::Silence, 3, ChainPosition::Middle, {0, 0, 0, 0, 0, 20});
    lines[3] = Element(LineKind::Beep, 3, ChainPosition::Last, {1, 0, 0, 0, 2, 10});  // blank line between
    lines[4] = Element(LineKind::Voice, 9, ChainPosition::None, {}, 6);                // its own entry
    lines[5] = Element(LineKind::Voice, 2, ChainPosition::Single, {}, 7);
    // Nine elements at address 4: the ninth has no room and is dropped.
    for (int k = 0; k < 9; ++k)
        lines[10 + k] = Element(LineKind::Silence, 4, k == 0 ? ChainPosition::First : ChainPosition::Middle,
                                {0, 0, 0, 0, 0, k + 1});
    // Once chained lines exist, entry 0 starts with 20, the single voice at address 2 and the
    // unchained voice at 9 get E0 07 and E0 06, the sequence at 3 skips the blank line, and
    // address 4 keeps eight elements.
    const std::vector<uint8_t> table = Family8UserAddressTable(lines, 128);
    ASSERT_EQ(table.size(), 2048u);
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 16), HexRows({"20 00 14*00"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 0x20, table.begin() + 0x30), HexRows({"E0 07 14*00"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 0x30, table.begin() + 0x40),
              HexRows({"F9 05 A0 14 4E 0A 10*00"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 0x40, table.begin() + 0x50),
              HexRows({"A0 01 A0 02 A0 03 A0 04 A0 05 A0 06 A0 07 A0 08"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 0x50, table.begin() + 0x60), HexRows({"A0 01 14*00"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 0x90, table.begin() + 0xA0), HexRows({"E0 06 14*00"}));
}

TEST(EditRomTablesTest, Family8PhraseEntries) {
    struct Case {
        CodingMethod method;
        int32_t rateIndex;
        int32_t romStart;
        std::array<uint8_t, 4> entry;
    };
    // Byte 0 holds the method (0x00 for ADPCM, 0x40 for both PCM methods, 0x80 for Melody) plus a
    // rate code in the low bits, with rate indexes 0 to 7 giving 4, 5, 6, 0, 1, 2, 7, 3. Bytes 1
    // to 3 are the start address big-endian, and 0x800000 leaves them all zero without touching
    // byte 0.
    const Case cases[] = {
        {CodingMethod::Adpcm_4bit, 0, 0xB00, {0x04, 0x00, 0x0B, 0x00}},
        {CodingMethod::Adpcm_3bit, 1, 0x12345, {0x05, 0x01, 0x23, 0x45}},
        {CodingMethod::StraightPcm8, 2, 0x7FFFFF, {0x46, 0x7F, 0xFF, 0xFF}},
        {CodingMethod::NonlinearPcm8, 3, 0x800000, {0x40, 0x00, 0x00, 0x00}},
        {CodingMethod::Melody, 4, 0x10000, {0x81, 0x01, 0x00, 0x00}},
        {CodingMethod::Adpcm_4bit, 5, 0, {0x02, 0, 0, 0}},
        {CodingMethod::Adpcm_4bit, 6, 0, {0x07, 0, 0, 0}},
        {CodingMethod::Adpcm_4bit, 7, 0, {0x03, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Only the method and start are set; the rate index is passed separately.
        WorksheetLine line;
        line.method = c.method;
        line.romStart = c.romStart;
        EXPECT_EQ(Family8PhraseEntry(line, c.rateIndex), c.entry) << c.rateIndex;
    }
}

TEST(EditRomTablesTest, Family8ChipBytesOfEveryChip) {
    struct Case {
        const char* model;
        std::array<uint8_t, 3> bytes;
    };
    const Case cases[] = {
        {"KVK3319", {0x00, 0x8F, 0xFD}},  {"KVK3315", {0x01, 0x0F, 0xFD}}, {"KVK3318", {0x01, 0xFF, 0xFD}},
        {"KVK3311", {0x02, 0xFF, 0xFD}},  {"KVK3313", {0x03, 0xFF, 0xFD}}, {"KVK3312A", {0x07, 0xFF, 0xFD}},
        {"KVK33P18", {0x01, 0xFF, 0xFD}}, {"KVK33P13", {0x03, 0xFF, 0xFD}}, {"KVK3317", {0x00, 0x00, 0x00}},
    };
    // Walks every device index, so a family-8 chip missing from the cases or a change from nine
    // chips fails; each chip's three bytes must also sit at offsets 0x61 to 0x63 of its control
    // block.
    int found = 0;
    for (int32_t index = 0; index < kDeviceCount; ++index) {
        const DeviceParams device = MakeDeviceParams(index);
        if (device.RomFamily != 8) continue;
        ++found;
        const std::string model = ModelName(device);
        const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const Case& k) { return model == k.model; });
        ASSERT_NE(c, std::end(cases)) << model;
        EXPECT_EQ(Family8ChipBytes(device), c->bytes) << model;
        const auto block = Family8ControlBlock(device);
        EXPECT_EQ(std::vector<uint8_t>(block.begin() + 0x61, block.begin() + 0x64),
                  std::vector<uint8_t>(c->bytes.begin(), c->bytes.end()))
            << model;
    }
    EXPECT_EQ(found, 9);
}

TEST(EditRomTablesTest, Family8ControlBlock) {
    const auto block = Family8ControlBlock(MakeDeviceParams(17));  // KVK3315
    // Rows of 16 bytes, where n*00 stands for n zero bytes; row 0x60 carries the KVK3315 chip
    // bytes 01 0F FD, and rows 0x30 and 0x40 list the rate codes in the order 4, 5, 6, 0, 1, 2, 7,
    // 3.
    const std::vector<uint8_t> expected = HexRows({
        "16*00",
        "E5 0F E0 14 12*00",
        "E0 14 60 14 E0 0F 10*00",
        "04 00 0A 80 05 00 0A 80 06 00 0A 80 00 00 0A 80",
        "01 00 0A 80 02 00 0A 80 07 00 0A 80 03 00 0A 80",
        "00 00 0A 86 40 00 0A 90 80 00 0A A0 80 00 0A B2",
        "00 01 0F FD 12*00",
        "16*00",
        "04 9A BC 45 67 00 08 45 67 01 23 89 AB CD F2 00",
        "0E 34 45 56 67 65 54 32 10 FE DC CE F0 37 20 00",
        "04 03 9A BC 45 80 04 67 23 01 AB 00 03 F2 CD AB",
        "00 00 FF 0D 00 40 68 7F 68 40 00 C0 98 80 98 C0",
        "64*00",
    });
    ASSERT_EQ(expected.size(), 256u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()), expected);
}

TEST(EditRomTablesTest, PcmEditRomControlBlocks) {
    // Family 10's block is 0x160 bytes and ends where the phrase data begin: 0x400 + 0x160 =
    // 0x560.
    const std::vector<uint8_t> family10 = HexRows({
        "00 00 00 00 00 00 00 00 85 83 85 84 82 83 85 85",
        "86 87 88 00 00 00 00 00 84 00 83 00 00 00 00 00",
        "80 90 A0 B0 C0 D0 E0 F0 00 01 03 07 0F 1F 3F 7F",
        "16*00",
        "84 01 02 83 00 00 00 00 03 02 01 02 03 02 01 02",
        "02 00 3F 3F 3F 3F 3F 3F 3F 00 00 00 00 00 00 00",
        "01 15*00",
        "82 83 84 85 86 87 88 00 88 87 86 85 84 83 82 00",
        "89 8A 8B 13*00",
        "89 85 89 00 00 00 00 00 89 00 8B 00 00 00 00 00",
        "8A 01 02 8B 00 00 00 00 8B 8A 89 8A 8B 8A 89 89",
        "85 85 85 85 85 85 85 84 8*00",
        "84 84 84 84 84 84 84 85 8*00",
        "48*00",
        "00 00 00 00 00 00 00 00 00 01 FF FD 00 01 FF FF",
        "04 00 04 20 00 00 04 2F 05 00 04 20 00 00 04 2F",
        "06 00 04 20 00 00 04 2F 00 00 04 20 00 00 04 2F",
        "01 00 04 20 00 00 04 2F 02 00 04 20 00 00 04 2F",
        "07 00 04 20 00 00 04 2F 80 00 04 20 00 00 04 2F",
        "87 00 04 20 00 00 04 2F 84 00 04 20 00 00 04 2F",
    });
    // Family 11's block is 0x80 bytes: 0x800 + 0x80 = 0x880.
    const std::vector<uint8_t> family11 = HexRows({
        "00 00 00 00 00 00 00 00 80 07 FF FD 00 07 FF FF",
        "84 00 08 70 00 00 08 7F 85 00 08 70 00 00 08 7F",
        "86 00 08 70 00 00 08 7F 80 00 08 70 00 00 08 7F",
        "81 00 08 70 00 00 08 7F 82 00 08 70 00 00 08 7F",
        "87 00 08 70 00 00 08 7F 01 82 83 84 85 86 87 88",
        "01 00 00 00 00 00 00 00 82 83 84 85 86 87 88 00",
        "80 80 00 00 7F 7F 00 00 87 00 08 60 00 00 08 67",
        "80 90 A0 B0 C0 D0 E0 F0 00 01 03 07 0F 1F 3F 7F",
    });
    // Family 14's block is 0x100 bytes: 0x200 + 0x100 = 0x300.
    const std::vector<uint8_t> family14 = HexRows({
        "00 00 00 00 00 00 00 00 80 00 FF FD 00 00 FF FF",
        "84 00 02 70 00 00 02 7F 85 00 02 70 00 00 02 7F",
        "86 00 02 70 00 00 02 7F 80 00 02 70 00 00 02 7F",
        "81 00 02 70 00 00 02 7F 82 00 02 70 00 00 02 7F",
        "87 00 02 70 00 00 02 7F 87 00 02 60 00 00 02 7F",
        "84 82 83 84 85 86 87 88 01 85 00 00 00 00 00 00",
        "00 11 22 45 5A 64 72 7F 80 8D 9B AD BA DD EE FF",
        "FF EE DD BA AD 9B 8D 80 7F 72 64 5A 45 22 11 00",
        "80 00 55 5A 00 00 55 5D 80 00 AA A5 00 00 AA AA",
        "80 00 00 00 00 00 80 03 80 00 00 00 00 00 40 03",
        "80 00 00 00 00 00 20 03 80 00 00 00 00 00 10 03",
        "80 00 00 00 00 00 08 03 80 00 00 00 00 00 04 03",
        "80 00 00 00 00 00 02 03 80 00 00 00 00 00 01 03",
        "80 00 00 00 00 00 00 83 80 00 00 00 00 00 00 43",
        "80 00 00 00 00 00 00 23 80 00 00 00 00 00 00 13",
        "80 00 00 00 00 00 00 0B 80 00 00 00 00 00 00 07",
    });
    struct Case {
        int32_t family;
        const std::vector<uint8_t>& block;
        PcmEditRomLayout layout;
    };
    // Each layout gives the offsets of the phrase table, the control block and the data start; the
    // loop checks that the block exactly fills the gap between the last two.
    const Case cases[] = {{10, family10, {0x200, 0x400, 0x560}},
                          {11, family11, {0x400, 0x800, 0x880}},
                          {14, family14, {0x100, 0x200, 0x300}}};
    for (const Case& c : cases) {
        const auto block = PcmEditRomControlBlock(c.family);
        EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.end()), c.block) << c.family;
        const PcmEditRomLayout layout = PcmEditRomLayoutOf(c.family);
        EXPECT_EQ(layout.phraseTable, c.layout.phraseTable);
        EXPECT_EQ(layout.controlBlock, c.layout.controlBlock);
        EXPECT_EQ(layout.dataStart, c.layout.dataStart);
        EXPECT_EQ(layout.controlBlock + static_cast<int64_t>(block.size()), layout.dataStart) << c.family;
    }
    // Family 8 has no PCM edit-ROM block, so an empty one comes back.
    EXPECT_TRUE(PcmEditRomControlBlock(8).empty());
}

TEST(EditRomTablesTest, PcmEditRomUserAddressTableHeads) {
    struct Case {
        int32_t deviceIndex;
        int32_t oscillator;
        bool chained;
        std::vector<uint8_t> entry0;
        uint8_t otherEntries;  // byte 0 of entries 1..count-1
    };
    // Entry 0 depends on the chip: chaining sets 0x20 in byte 0 for KVK6277 and KVK6253, while on
    // KVK6254 the oscillator picks byte 0 (0x24, 0x20 or 0x25) and chaining instead turns byte 0
    // of the other entries from 0x00 to 0x01.
    const Case cases[] = {
        {24, 0, false, {0x00, 0x02}, 0x01},  // KVK6279
        {25, 0, false, {0x00, 0x03}, 0x01},  // KVK6275
        {26, 0, false, {0x00, 0x05}, 0x01},  // KVK6271
        {27, 0, false, {0x00, 0x05}, 0x01},  // KVK62P71
        {33, 0, false, {0x00, 0x00}, 0x01},  // KVK6277
        {33, 0, true, {0x20, 0x00}, 0x01},
        {28, 0, false, {0x00, 0x36}, 0x01},  // KVK6253
        {28, 0, true, {0x20, 0x36}, 0x01},
        {32, 0, false, {0x24, 0x31}, 0x00},  // KVK6254, X'tal
        {32, 1, false, {0x20, 0x31}, 0x00},  // CR
        {32, 2, false, {0x25, 0x31}, 0x00},  // X'tal(External)
        {32, 2, true, {0x25, 0x31}, 0x01},
    };
    for (const Case& c : cases) {
        DeviceParams device = MakeDeviceParams(c.deviceIndex);
        device.OscillatorKind = c.oscillator;
        WorksheetLines lines = MakeBlankLines();
        // A chained silence at the last address, so that no element lands in
        // the entries looked at.
        if (c.chained)
            lines[0] = Element(LineKind::Silence, device.UserAddressCount - 1, ChainPosition::Single,
                               {0, 0, 0, 0, 0, 0});
        // The table has eight bytes for each of the device's user addresses.
        const std::vector<uint8_t> table = PcmEditRomUserAddressTable(lines, device);
        ASSERT_EQ(table.size(), static_cast<std::size_t>(device.UserAddressCount) * 8);
        std::vector<uint8_t> expected(table.size(), 0);
        std::copy(c.entry0.begin(), c.entry0.end(), expected.begin());
        for (int32_t e = 1; e < device.UserAddressCount; ++e) expected[e * 8] = c.otherEntries;
        // That entry's only element is the silence, a single 0x00 for length 0, in place of the
        // default first byte.
        if (c.chained) expected[(device.UserAddressCount - 1) * 8] = 0x00;  // the silence of length 0
        EXPECT_EQ(table, expected) << c.deviceIndex << " " << c.oscillator << " " << c.chained;
    }
}

TEST(EditRomTablesTest, PcmEditRomElementBytes) {
    DeviceParams device = MakeDeviceParams(25);  // KVK6275, 64 addresses
    WorksheetLines lines = MakeBlankLines();
    lines[0] = Element(LineKind::Voice, 1, ChainPosition::First, {}, 5);
    lines[1] = Element(LineKind::Silence, 1, ChainPosition::Middle, {0, 0, 0, 0, 0, 9});
    lines[2] = Element(LineKind::Beep, 1, ChainPosition::Middle, {0, 0, 0, 0, 0, 9});  // writes nothing
    lines[3] = Element(LineKind::Voice, 1, ChainPosition::Last, {}, 0x3F);
    lines[4] = Element(LineKind::Voice, 7, ChainPosition::None, {}, 2);
    // Entry 1 holds the chain at address 1 as 85 09 00 BF, with voice 5 as 85, silence 9 as 09 and
    // the last voice 0x3F as BF, while the beep adds no byte; entry 0 is 20 03 for KVK6275 with a
    // chain, untouched entry 2 stays 01 and the unchained voice at 7 gives 82.
    const std::vector<uint8_t> table = PcmEditRomUserAddressTable(lines, device);
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 24),
              HexRows({"20 03 6*00", "85 09 00 BF 4*00", "01 7*00"}));
    EXPECT_EQ(std::vector<uint8_t>(table.begin() + 56, table.begin() + 64), HexRows({"82 7*00"}));
}

TEST(EditRomTablesTest, PcmEditRomPhraseEntries) {
    struct Case {
        int32_t family;
        CodingMethod method;
        int32_t rateIndex;
        int32_t start, end;
        std::array<uint8_t, 8> entry;
    };
    // Byte 0 is a method bit (0x80 for nonlinear PCM on families 10 and 11, and always on family
    // 14) plus a rate code: indexes 0 to 7 give 4, 5, 6, 0, 1, 2, 7, 0, where family 8 gives 3 for
    // the last. Bytes 1 to 3 hold the start and bytes 5 to 7 the end, big-endian; family 11 writes
    // an end of 0xFFFFF as 07 FF FF, and family 14 keeps 16 bits of each address.
    const Case cases[] = {
        {10, CodingMethod::NonlinearPcm8, 3, 0x560, 0x94C, {0x80, 0x00, 0x05, 0x60, 0x00, 0x00, 0x09, 0x4C}},
        {10, CodingMethod::StraightPcm8, 2, 0x94D, 0xB40, {0x06, 0x00, 0x09, 0x4D, 0x00, 0x00, 0x0B, 0x40}},
        {11, CodingMethod::NonlinearPcm8, 0, 0x7FFFF, 0xFFFFF, {0x84, 0x07, 0xFF, 0xFF, 0x00, 0x07, 0xFF, 0xFF}},
        {11, CodingMethod::NonlinearPcm8, 1, 0x10000, 0x12345, {0x85, 0x01, 0x00, 0x00, 0x00, 0x01, 0x23, 0x45}},
        {10, CodingMethod::StraightPcm8, 4, 0, 0, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {10, CodingMethod::StraightPcm8, 5, 0, 0, {0x02, 0, 0, 0, 0, 0, 0, 0}},
        {10, CodingMethod::StraightPcm8, 6, 0, 0, {0x07, 0, 0, 0, 0, 0, 0, 0}},
        {10, CodingMethod::StraightPcm8, 7, 0, 0, {0x00, 0, 0, 0, 0, 0, 0, 0}},
        // Family 14: always 0x80, 16-bit addresses.
        {14, CodingMethod::StraightPcm8, 2, 0x10300, 0x1FFFF, {0x86, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // Only the method, start and end are set; the other fields keep their defaults.
        WorksheetLine line;
        line.method = c.method;
        line.romStart = c.start;
        line.romEnd = c.end;
        EXPECT_EQ(PcmEditRomPhraseEntry(c.family, line, c.rateIndex), c.entry)
            << c.family << " " << c.rateIndex;
    }
}

}  // namespace
}  // namespace hq
