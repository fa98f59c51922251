/*
 * Tests CUsbDevice against an emulated unit from MakeUnit. Each test builds a unit, wraps it in a
 * device and checks the return codes together with the request log the unit keeps (control code,
 * input bytes, output length). ClearLog after Open keeps the identity check out of later logs.
 * SetFaults makes the unit refuse, fall short or report not ready, and OpenDeviceCount and
 * OpenPipeCount show whether handles were released. The last test checks how MakeUnitDriver picks
 * a back end by name.
 */
#include <gtest/gtest.h>

#include "hq/UnitTestSupport.h"
#include "hq/Bytes.h"
#include "hq/UnitDescriptors.h"
#include "hq/UsbDevice.h"

namespace {

using unittest::MakeUnit;

TEST(UsbDevice, OpenFindsTheFirstUnitAndChecksItsIdentity) {
    hq::EmulatedUnitOptions two;
    two.unitCount = 2;
    auto unit = MakeUnit(two);
    CUsbDevice device(unit);
    EXPECT_TRUE(device.devicePath.empty());
    // Open returns 1 when it finds a unit with the expected identity; with two units present it
    // takes the first, so the path names index 0.
    ASSERT_EQ(device.Open(), 1);
    EXPECT_EQ(device.devicePath, "emulated:0");
    EXPECT_TRUE(device.IsOpen());
    // The identity check read the whole device descriptor.
    const auto log = unit->Requests();
    // Only one request is made: a descriptor read with type 1 in the first input byte, asking for
    // 18 bytes, which is the length of a standard USB device descriptor.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, IOCTL_UNIT_GET_DESCRIPTOR);
    EXPECT_EQ(log[0].input, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(log[0].outputLength, 18u);

    EXPECT_EQ(device.Close(), 1);
    // A second Close on a device that is already closed returns -1 instead of 1.
    EXPECT_EQ(device.Close(), -1);
    EXPECT_EQ(device.devicePath, "emulated:0");  // kept after Close
    EXPECT_EQ(unit->OpenDeviceCount(), 0);
}

TEST(UsbDevice, OpenRefusesWhatIsNotTheUnit) {
    struct Case {
        const char* what;
        hq::EmulatedUnitOptions options;
        hq::EmulatedFaults faults;
    };
    hq::EmulatedUnitOptions none;
    none.unitCount = 0;
    hq::EmulatedUnitOptions otherVendor;
    // XOR with 1 flips the lowest bit, so the vendor differs from the expected one whatever that
    // value is; XOR 0x100 does the same for the product's high byte.
    otherVendor.vendorId = static_cast<std::uint16_t>(hq::UnitVendorId() ^ 1);
    hq::EmulatedUnitOptions otherProduct;
    otherProduct.productId = static_cast<std::uint16_t>(hq::UnitProductId() ^ 0x100);
    hq::EmulatedFaults unreadable;
    unreadable.descriptorUnreadable = true;
    const Case cases[] = {
        {"no unit", none, {}},
        {"another vendor", otherVendor, {}},
        {"another product", otherProduct, {}},
        {"descriptor unreadable", {}, unreadable},
    };
    for (const Case& c : cases) {
        auto unit = MakeUnit(c.options);
        unit->SetFaults(c.faults);
        CUsbDevice device(unit);
        EXPECT_EQ(device.Open(), 0) << c.what;
        EXPECT_FALSE(device.IsOpen()) << c.what;
        EXPECT_TRUE(device.devicePath.empty()) << c.what;
        EXPECT_EQ(unit->OpenDeviceCount(), 0) << c.what;
    }
}

TEST(UsbDevice, AUnitThatCannotBeOpenedIsFoundButNotReady) {
    auto unit = MakeUnit();
    hq::EmulatedFaults f;
    f.openFails = true;
    unit->SetFaults(f);
    CUsbDevice device(unit);
    // Open still reports 1 because the unit was found, but no handle resulted; GetStatus then
    // gives 1, the same code that a device never opened gives.
    EXPECT_EQ(device.Open(), 1);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.GetStatus(), 1);

    f.openFails = false;
    f.notReady = true;
    unit->SetFaults(f);
    ASSERT_EQ(device.Open(), 1);
    // Status 2 means open but not ready; clearing the fault gives 0 without reopening.
    EXPECT_EQ(device.GetStatus(), 2);
    f.notReady = false;
    unit->SetFaults(f);
    EXPECT_EQ(device.GetStatus(), 0);
}

TEST(UsbDevice, ClosedDeviceFailsWithoutCallingTheDriver) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    std::uint8_t buffer[64] = {};
    std::uint32_t pending = 7;
    std::uint32_t packets = 7;
    // Every call here must fail locally with 0, -1 or nullptr and leave its outputs untouched
    // (pending stays 7), and the request log must stay empty.
    EXPECT_EQ(device.GetStatus(), 1);
    EXPECT_EQ(device.ResetStream(), 0);
    EXPECT_EQ(device.GetStreamState(pending, packets), 0);
    EXPECT_EQ(device.GetConfigDescriptor(buffer, 9), 0);
    EXPECT_EQ(device.GetMaxPacketSize(0), 0);
    EXPECT_EQ(device.ClassRequest(1, 0, UNIT_REQ_GET_ID, 0, 0, 2, buffer), 0);
    EXPECT_EQ(device.OpenPipe(0), nullptr);
    EXPECT_EQ(device.OpenPipeOverlapped(1), nullptr);
    EXPECT_EQ(device.Close(), -1);
    EXPECT_EQ(pending, 7u);
    EXPECT_TRUE(unit->Requests().empty());
}

TEST(UsbDevice, ClassRequestsTravelAsBlockPlusData) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    unit->ClearLog();

    std::uint8_t out[3] = {0xAA, 0xBB, 0xCC};
    // The block carries value 0x0303 and index 0x0606 little-endian at bytes 10 to 13, and the
    // three data bytes follow the 16-byte block.
    EXPECT_NE(device.ClassRequest(0, 0, UNIT_REQ_SET_OUTPUT, 0x0303, 0x0606, 3, out), 0);
    std::uint8_t id[2] = {0, 0};
    EXPECT_NE(device.ClassRequest(1, 0, UNIT_REQ_GET_ID, 0, 0, 0x10002, id), 0);  // length AND 0xFFFF
    // Recipient taken as a byte: 4 and 0x104 are refused without a call.
    EXPECT_EQ(device.ClassRequest(0, 4, UNIT_REQ_SET_OUTPUT, 0, 0, 0, nullptr), 0);
    // 0x104 cut to a byte is 4, so it is refused like the line above; neither call reaches the
    // log, which is why only two requests are expected.
    EXPECT_EQ(device.ClassRequest(0, 0x104, UNIT_REQ_SET_OUTPUT, 0, 0, 0, nullptr), 0);

    const auto log = unit->Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, IOCTL_UNIT_CLASS_OUT);
    EXPECT_EQ(log[0].input, (std::vector<std::uint8_t>{0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0x03, 0x03, 0x06,
                                                       0x06, 0, 0, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(log[0].outputLength, 0u);
    EXPECT_EQ(log[1].code, IOCTL_UNIT_CLASS_IN);
    // The masked length 2 appears both at byte 4 of the block and as the output length.
    EXPECT_EQ(log[1].input, (std::vector<std::uint8_t>{0x1A, 0, 0, 0, 2, 0, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(log[1].outputLength, 2u);
    EXPECT_EQ(id[1], 201);
}

TEST(UsbDevice, StreamControlCodes) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    unit->ClearLog();
    std::uint32_t pending = 9;
    std::uint32_t packets = 9;
    EXPECT_EQ(device.ResetStream(), 1);
    // On success the counters are overwritten with the driver's values; here 0 replaces 9.
    EXPECT_EQ(device.GetStreamState(pending, packets), 1);
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(packets, 0u);
    EXPECT_EQ(device.GetStatus(), 0);
    const auto log = unit->Requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].code, 0x220030u);
    EXPECT_TRUE(log[0].input.empty());
    EXPECT_EQ(log[1].code, 0x22002Cu);
    EXPECT_EQ(log[1].input.size(), 8u);
    EXPECT_EQ(log[1].outputLength, 8u);
    EXPECT_EQ(log[2].code, 0x220018u);
}

TEST(UsbDevice, MaxPacketSizeReadsTheHeaderThenExactlyTheSet) {
    hq::EmulatedUnitOptions options;
    options.packetSizes = {64, 64, 32};
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    unit->ClearLog();
    EXPECT_EQ(device.GetMaxPacketSize(2), 32);
    EXPECT_EQ(device.GetMaxPacketSize(3), 0);  // no such endpoint
    const auto log = unit->Requests();
    // Each call reads twice: first the 9-byte configuration header, then exactly its total length.
    // With three endpoints that is 9 + 9 + 3 × 7 = 39 bytes. Endpoint 3 lies past the set and
    // gives 0.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].input, (std::vector<std::uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(log[0].outputLength, 9u);
    EXPECT_EQ(log[1].outputLength, 9u + 9u + 3u * 7u);
}

TEST(UsbDevice, MaxPacketSizeOfABrokenSetIsZero) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    hq::EmulatedFaults f;
    // wTotalLength 60 but only 53 bytes exist: the second read falls short.
    const std::uint16_t sizes[] = {64, 64, 32, 64, 64};
    f.configurationOverride = hq::BuildUnitConfiguration(sizes);
    f.configurationOverride[2] = 60;
    unit->SetFaults(f);
    EXPECT_EQ(device.GetMaxPacketSize(0), 0);
    // A descriptor whose length runs past the set.
    f.configurationOverride = hq::BuildUnitConfiguration(sizes);
    // Offset 18 is the first byte after the 9-byte configuration and 9-byte interface descriptors,
    // which is the length byte of the first endpoint; 40 reaches past the 53-byte set.
    f.configurationOverride[18] = 40;
    unit->SetFaults(f);
    EXPECT_EQ(device.GetMaxPacketSize(0), 0);
    f.descriptorUnreadable = true;
    unit->SetFaults(f);
    EXPECT_EQ(device.GetMaxPacketSize(0), 0);
}

TEST(UsbDevice, WaitsOnTheDriversClock) {
    auto unit = MakeUnit();
    CUsbDevice device(unit);
    const auto before = unit->Clock().Now();
    // Wait needs no open device and moves the emulated clock forward by exactly the milliseconds
    // asked.
    device.Wait(1000);
    EXPECT_EQ(unit->Clock().Now() - before, std::chrono::milliseconds(1000));
}

TEST(UsbDevice, PipesOpenOnlyForEndpointsThatExist) {
    hq::EmulatedUnitOptions options;
    options.packetSizes = {64, 64, 32};
    auto unit = MakeUnit(options);
    CUsbDevice device(unit);
    ASSERT_EQ(device.Open(), 1);
    // The handle from OpenPipe(2) is a temporary released at the end of the statement, so only
    // endpoint 0's pipe is counted below.
    EXPECT_NE(device.OpenPipe(2), nullptr);
    EXPECT_EQ(device.OpenPipe(3), nullptr);
    hq::EmulatedFaults f;
    // Bit 1 of the mask makes opening endpoint 1 fail; endpoint 0 is not affected.
    f.pipeOpenFailMask = 1u << 1;
    unit->SetFaults(f);
    EXPECT_EQ(device.OpenPipeOverlapped(1), nullptr);
    PipeHandle p = device.OpenPipe(0);
    EXPECT_EQ(unit->OpenPipeCount(), 1);
    p.reset();
    EXPECT_EQ(unit->OpenPipeCount(), 0);
}

}  // namespace

namespace {

TEST(UnitDriverChoice, BackEndsByName) {
    const auto emulated = hq::MakeUnitDriver("emulated");
    ASSERT_NE(emulated, nullptr);
    EXPECT_EQ(emulated->Kind(), "emulated");
    EXPECT_EQ(emulated->EnumerateUnits().size(), 1u);
    // Without a unit attached (or without USB at all) the real back end
    // finds nothing with the unit's identity; it never fails to exist.
    const auto usb = hq::MakeUnitDriver("usb");
    ASSERT_NE(usb, nullptr);
    EXPECT_TRUE(usb->Kind() == "usb" || usb->Kind() == "none");
    EXPECT_NE(hq::MakeUnitDriver(""), nullptr);
    // An empty name still yields a driver, but "emulate", a prefix of "emulated", yields nullptr.
    EXPECT_EQ(hq::MakeUnitDriver("emulate"), nullptr);
}

}  // namespace
