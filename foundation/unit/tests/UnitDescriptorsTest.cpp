/*
 * Checks the configuration-descriptor walker against hand-built descriptor sets and against the
 * unit's own generated descriptors. WalkEndpoints yields an optional list of endpoints, each
 * tagged with its interface number and its index within that interface. MaxPacketSizeOf and
 * PipeEndpoints answer from the same walk, so a set the walk rejects gives 0 and an empty list
 * from both. Offsets in the tests index into TwoInterfaceSet: the configuration is at 0..8,
 * interface 0 at 9..17, the endpoints at 18..24 and 30..36, the class-specific descriptor at
 * 25..29 and interface 1 at 37..45.
 */
#include <gtest/gtest.h>

#include "hq/UnitDescriptors.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Configuration with two interfaces and a class-specific descriptor between
// the endpoints: interface 0 has endpoints 0x01 (64) and 0x82 (512),
// interface 1 has 0x83 (32).
Bytes TwoInterfaceSet() {
    // The 46 bytes are 9+9+7+5+7+9, so wTotalLength matches the length exactly. Interface 1
    // declares one endpoint, but the set ends right after its interface descriptor.
    return {
        9, 2, 46, 0, 2, 1, 0, 0x80, 50,            // configuration, wTotalLength 46
        9, 4, 0, 0, 2, 0xFF, 0, 0, 0,              // interface 0
        7, 5, 0x01, 2, 64, 0, 0,                   // endpoint 0 of interface 0
        5, 0x24, 1, 2, 3,                          // class-specific, skipped
        7, 5, 0x82, 2, 0x00, 0x02, 0,              // endpoint 1 of interface 0: 512
        9, 4, 1, 0, 1, 0xFF, 0, 0, 0,              // interface 1: the count restarts
    };
}

TEST(DescriptorWalk, CountsEndpointsPerInterfaceInDescriptorOrder) {
    Bytes set = TwoInterfaceSet();
    // Append interface 1's endpoint and fix wTotalLength.
    const Bytes ep = {7, 5, 0x83, 2, 32, 0, 0};
    set.insert(set.end(), ep.begin(), ep.end());
    // wTotalLength is little-endian in bytes 2..3; 53 fits in the low byte, so byte 3 stays 0.
    set[2] = static_cast<std::uint8_t>(set.size());

    const auto endpoints = hq::WalkEndpoints(set);
    ASSERT_TRUE(endpoints);
    ASSERT_EQ(endpoints->size(), 3u);
    EXPECT_EQ((*endpoints)[2].interfaceNumber, 1);
    EXPECT_EQ((*endpoints)[2].number, 0);

    EXPECT_EQ(hq::MaxPacketSizeOf(set, 0), 64);   // the first endpoint numbered 0 wins
    EXPECT_EQ(hq::MaxPacketSizeOf(set, 1), 512);
    EXPECT_EQ(hq::MaxPacketSizeOf(set, 2), 0);    // no interface has a third endpoint
    // Interface 1's 0x83 is not among the pipe endpoints; only interface 0's addresses come back.
    EXPECT_EQ(hq::PipeEndpoints(set), (Bytes{0x01, 0x82}));
}

TEST(DescriptorWalk, MalformedSetsAreNotTheUnit) {
    struct Case {
        const char* what;
        Bytes set;
    };
    const Bytes good = TwoInterfaceSet();
    Bytes pastTotal = good;
    pastTotal[2] = 32;  // the second endpoint (30..36) runs past 32
    Bytes totalPastBytes = good;
    totalPastBytes[2] = 47;
    Bytes shortEndpoint = good;
    shortEndpoint[18] = 6;  // endpoint descriptor of 6 bytes
    Bytes tinyTotal = good;
    tinyTotal[2] = 8;
    Bytes oneByteLength = good;
    oneByteLength[18] = 1;
    // Every case fails as a whole. pastTotal still holds a well-formed first endpoint, yet no
    // partial list is returned.
    const Case cases[] = {
        {"descriptor runs past wTotalLength", pastTotal},
        {"wTotalLength beyond the bytes read", totalPastBytes},
        {"endpoint shorter than 7 bytes", shortEndpoint},
        {"wTotalLength below the header", tinyTotal},
        {"descriptor length 1", oneByteLength},
        {"fewer than 9 bytes", Bytes{9, 2, 9, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(hq::WalkEndpoints(c.set)) << c.what;
        EXPECT_EQ(hq::MaxPacketSizeOf(c.set, 0), 0) << c.what;
        EXPECT_TRUE(hq::PipeEndpoints(c.set).empty()) << c.what;
    }
}

TEST(DescriptorWalk, ZeroLengthEndsTheWalk) {
    Bytes set = TwoInterfaceSet();
    set[25] = 0;  // the class-specific descriptor's bLength
    const auto endpoints = hq::WalkEndpoints(set);
    ASSERT_TRUE(endpoints);
    // Only the 64-byte endpoint before the zero length is counted, and the set still counts as
    // valid, unlike a length of 1 above.
    EXPECT_EQ(endpoints->size(), 1u);
    EXPECT_EQ(hq::MaxPacketSizeOf(set, 1), 0);
}

TEST(DescriptorWalk, TheUnitsOwnSet) {
    const std::uint16_t sizes[] = {64, 64, 32, 64, 64};
    const Bytes set = hq::BuildUnitConfiguration(sizes);
    // 53 = a 9-byte configuration + a 9-byte interface + five 7-byte endpoints.
    ASSERT_EQ(set.size(), 53u);
    EXPECT_EQ((Bytes(set.begin(), set.begin() + 4)), (Bytes{9, 2, 53, 0}));
    EXPECT_EQ((Bytes(set.begin() + 9, set.begin() + 14)), (Bytes{9, 4, 0, 0, 5}));
    // Endpoint 2 starts at 9 + 9 + 2*7 = 32: it is bulk (attribute 2) with the 32-byte size taken
    // from sizes[2].
    EXPECT_EQ((Bytes(set.begin() + 32, set.begin() + 39)), (Bytes{7, 5, 0x03, 2, 32, 0, 0}));
    // Endpoints 2 and 5 carry the IN bit 0x80; the others are OUT.
    EXPECT_EQ(hq::PipeEndpoints(set), (Bytes{0x01, 0x82, 0x03, 0x04, 0x85}));
    for (int n = 0; n < 5; ++n) EXPECT_EQ(hq::MaxPacketSizeOf(set, n), sizes[n]);
    EXPECT_EQ(hq::MaxPacketSizeOf(set, 5), 0);

    const Bytes device = hq::BuildDeviceDescriptor(0x1234, 0xABCD);
    ASSERT_EQ(device.size(), 18u);
    EXPECT_EQ(device[0], 18);
    EXPECT_EQ(device[1], 1);
    // Bytes 8..11 are idVendor and idProduct, each with its low byte first.
    EXPECT_EQ((Bytes(device.begin() + 8, device.begin() + 12)), (Bytes{0x34, 0x12, 0xCD, 0xAB}));
}

}  // namespace
