/*
 * Pins the byte layouts of the unit's request block and stream-state record, and how a request
 * block maps to a USB class bmRequestType. It also covers how stream transfers are split and the
 * sample-rate code table. Encode and Decode are checked as a round trip on the same expected
 * bytes. The rate table is checked both at its row boundaries and against the rule that generates
 * every row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LibusbMapping.h"
#include "hq/RateCodeTable.h"
#include "hq/UnitProtocol.h"

namespace {

using Bytes16 = std::array<std::uint8_t, 16>;

TEST(UnitRequestBlock, EncodesFieldByFieldLittleEndian) {
    struct Case {
        int recipient;
        bool in;
        int request, value, index;
        Bytes16 expected;
    };
    // Byte 0 is the function (0x1A, 0x1B, 0x1C or 0x1F for recipients 0..3) and byte 4 carries 2
    // when data flows in. Byte 9 is the request, bytes 10..11 the value and bytes 12..13 the
    // index, each low byte first; every other byte stays 0.
    const Case cases[] = {
        {0, true, 7, 0x0030, 0, {0x1A, 0, 0, 0, 2, 0, 0, 0, 0, 7, 0x30, 0x00, 0, 0, 0, 0}},
        {0, false, 21, 0x0303, 0x0606, {0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0x03, 0x03, 0x06, 0x06, 0, 0}},
        {1, false, 8, 0, 0x1170, {0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0x70, 0x11, 0, 0}},
        {2, true, 15, 0xABCD, 0x1234, {0x1C, 0, 0, 0, 2, 0, 0, 0, 0, 15, 0xCD, 0xAB, 0x34, 0x12, 0, 0}},
        {3, false, 13, 0x0501, 0x00FF, {0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0x01, 0x05, 0xFF, 0x00, 0, 0}},
    };
    for (const Case& c : cases) {
        UnitRequestBlock b;
        b.function = UnitRequestBlock::FunctionOf(c.recipient);
        b.transferFlags = c.in ? UNIT_TRANSFER_DATA_IN : 0;
        b.request = static_cast<std::uint8_t>(c.request);
        b.value = static_cast<std::uint16_t>(c.value);
        b.index = static_cast<std::uint16_t>(c.index);
        EXPECT_EQ(b.Encode(), c.expected) << "request " << c.request;

        const auto back = UnitRequestBlock::Decode(c.expected);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Recipient(), c.recipient);
        EXPECT_EQ(back->DataIn(), c.in);
        EXPECT_EQ(back->request, c.request);
        EXPECT_EQ(back->value, c.value);
        EXPECT_EQ(back->index, c.index);
    }
    // Decode needs all 16 bytes, and a recipient outside 0..3 maps to function 0.
    EXPECT_FALSE(UnitRequestBlock::Decode(std::vector<std::uint8_t>(15, 0)));
    EXPECT_EQ(UnitRequestBlock::FunctionOf(4), 0);
}

TEST(UnitStreamState, EightBytesPacketsThenPending) {
    UnitStreamState s;
    s.packets = 0x01020304;
    s.pending = 1;
    const std::array<std::uint8_t, 8> expected{4, 3, 2, 1, 1, 0, 0, 0};
    EXPECT_EQ(s.Encode(), expected);
    const auto back = UnitStreamState::Decode(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->packets, 0x01020304u);
    EXPECT_EQ(back->pending, 1u);
}

TEST(LibusbMapping, RequestTypeIsClassPlusDirectionPlusRecipient) {
    struct Case {
        std::uint16_t function;
        bool in;
        int expected;
    };
    // These are standard USB bmRequestType values: 0x20 marks a class request, 0x80 adds the IN
    // direction and the low bits are recipient 0..3. Functions other than the four mapped ones
    // give -1.
    const Case cases[] = {
        {0x1A, false, 0x20}, {0x1A, true, 0xA0}, {0x1B, false, 0x21}, {0x1B, true, 0xA1},
        {0x1C, false, 0x22}, {0x1C, true, 0xA2}, {0x1F, false, 0x23}, {0x1F, true, 0xA3},
        {0x1D, false, -1},   {0x00, true, -1},
    };
    for (const Case& c : cases) {
        UnitRequestBlock b;
        b.function = c.function;
        b.transferFlags = c.in ? UNIT_TRANSFER_DATA_IN : 0;
        EXPECT_EQ(hq::ClassRequestType(b), c.expected) << std::hex << c.function;
    }
}

TEST(LibusbMapping, StreamTransfersAreSplitIntoSmallSubTransfers) {
    EXPECT_EQ(hq::SubTransferCount(0), 0);
    EXPECT_EQ(hq::SubTransferCount(1), 1);
    EXPECT_EQ(hq::SubTransferCount(hq::kStreamSubTransferBytes), 1);
    EXPECT_EQ(hq::SubTransferCount(32768), 32768 / hq::kStreamSubTransferBytes);
    // Sub-transfers round up. Because 2176 bytes need three, one sub-transfer holds at least 726
    // and fewer than 1088 bytes.
    EXPECT_EQ(hq::SubTransferCount(2176), 3);
    // A sub-transfer is a whole number of packets.
    EXPECT_EQ(hq::kStreamSubTransferBytes % 64, 0);
}

TEST(RateCodeTable, CodesAtTheBoundaries) {
    // RateCode picks the row whose range covers fs, so 2000 is still 0x00 and 2001 moves to 0x10.
    // Rates above 53333 fall outside the table and give 0, the same code as the lowest row.
    const std::pair<int, int> cases[] = {
        {1, 0x00},      {2000, 0x00},   {2001, 0x10},   {8000, 0x03},   {8001, 0x12},
        {10666, 0x21},  {10667, 0x30},  {11025, 0x30},  {11026, 0x05},  {16000, 0x14},
        {22050, 0x31},  {22051, 0x16},  {26600, 0x24},  {26601, 0x0D},  {42700, 0x27},
        {42701, 0x33},  {44100, 0x33},  {48000, 0x1E},  {51201, 0x29},  {53333, 0x29},
        {53334, 0x00},  {96000, 0x00},
    };
    for (const auto& [fs, code] : cases) EXPECT_EQ(RateCode(fs), code) << fs;
}

TEST(RateCodeTable, EveryRowIsFamilyTimesMultipleAndRatesAscend) {
    const double base[] = {2000.0, 3200.0, 16000.0 / 3.0, 11025.0};
    int previous = 0;
    for (const RateCodeRow& row : RateCodeTable) {
        // A code packs the family into the high nibble and multiple-1 into the low one. For
        // example, 0x1E is family 1, multiple 15, and 3200*15 = 48000; 0x33 is 11025*4 = 44100.
        const int family = row.code >> 4;
        const int multiple = (row.code & 15) + 1;
        ASSERT_LT(family, 4);
        EXPECT_EQ(row.nominal, static_cast<int>(std::lround(base[family] * multiple))) << row.upTo;
        EXPECT_GT(row.upTo, previous);
        EXPECT_EQ(NominalRate(row.code), row.nominal);
        previous = row.upTo;
    }
    EXPECT_EQ(previous, UNIT_MAX_RATE);
    EXPECT_EQ(NominalRate(0x07), 0);  // 16000 Hz is 0x14, never 0x07
}

TEST(UnitProtocol, FrameBytesOfTheFormats) {
    EXPECT_EQ(UnitFrameBytes(UNIT_FMT_STEREO16), 4);
    EXPECT_EQ(UnitFrameBytes(UNIT_FMT_MONO16), 2);
    EXPECT_EQ(UnitFrameBytes(UNIT_FMT_STEREO8), 2);
    EXPECT_EQ(UnitFrameBytes(UNIT_FMT_MONO8), 1);
    // A format outside the four known ones has no frame size.
    EXPECT_EQ(UnitFrameBytes(4), 0);
}

}  // namespace
