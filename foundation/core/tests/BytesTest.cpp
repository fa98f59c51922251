/*
 * Tests the little-endian byte writer and reader: how fields are laid out, how fixed-width strings
 * are cut or ended at a NUL, and the failure flag a read past the end sets.
 */
#include "hq/Bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(Bytes, WriterLaysOutFieldsLittleEndian) {
    hq::Bytes out;
    hq::ByteWriter w(out);
    w.U16(0x1234);
    w.I32(-2);
    w.Fixed(6, "abcdefgh");  // cut to five characters and a NUL
    w.F64(1.0);
    // The double 1.0 is 0x3FF0000000000000, so its eight bytes are six zeros and then F0 3F.
    const hq::Bytes expected = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 'e', 0,
                                0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(out, expected);
}

TEST(Bytes, ReaderRoundTripsAndFlagsShortInput) {
    const hq::Bytes in = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 'h', 'i', 0, 'x'};
    hq::ByteReader r(in);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.I32(), -2);
    // The read consumes all four bytes, h i NUL x, but the string ends at the NUL.
    EXPECT_EQ(r.Fixed(4), "hi");
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(r.U32(), 0u);  // only 0 bytes left
    EXPECT_TRUE(r.Failed());
}

TEST(Bytes, FixedStringWithoutNulTakesWholeWidth) {
    const std::uint8_t raw[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(hq::GetFixedString(raw, 4), "abcd");
}

}  // namespace
