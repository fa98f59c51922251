/*
 * Parses and builds USB configuration descriptor sets. WalkEndpoints walks the descriptors up to
 * wTotalLength and tags each endpoint with its interface, alternate setting and position within
 * that interface. MaxPacketSizeOf and PipeEndpoints read that list; PipeEndpoints gives the
 * pipe-to-address map of interface 0, setting 0. The builders produce a vendor-class configuration
 * with one interface and bulk endpoints, plus a matching device descriptor.
 */
#include "hq/UnitDescriptors.h"

#include "hq/Bytes.h"

namespace hq {

namespace {
constexpr std::uint8_t kInterfaceType = 4;
constexpr std::uint8_t kEndpointType = 5;
constexpr std::size_t kConfigHeader = 9;
constexpr std::size_t kEndpointLength = 7;
}  // namespace

std::optional<std::vector<EndpointInfo>> WalkEndpoints(std::span<const std::uint8_t> set) {
    if (set.size() < kConfigHeader) return std::nullopt;
    const std::size_t total = GetU16(&set[2]);
    // wTotalLength must cover at least the header and fit within the bytes given; otherwise the
    // set is rejected.
    if (total < kConfigHeader || total > set.size()) return std::nullopt;

    std::vector<EndpointInfo> endpoints;
    int interfaceNumber = 0;
    int alternate = 0;
    int count = 0;
    std::size_t at = 0;
    while (at < total) {
        const std::size_t length = set[at];
        // A zero-length descriptor ends the walk and keeps the endpoints found so far; without
        // this the walk could never advance.
        if (length == 0) break;
        // A descriptor that runs past wTotalLength rejects the whole set instead of being cut
        // short.
        if (length < 2 || length > total - at) return std::nullopt;
        const std::uint8_t type = set[at + 1];
        if (type == kInterfaceType) {
            if (length < 4) return std::nullopt;
            interfaceNumber = set[at + 2];
            alternate = set[at + 3];
            // Endpoint numbering restarts at each interface descriptor, so number n is the n-th
            // endpoint of its own interface.
            count = 0;
        } else if (type == kEndpointType) {
            if (length < kEndpointLength) return std::nullopt;
            EndpointInfo e;
            e.interfaceNumber = interfaceNumber;
            e.alternateSetting = alternate;
            e.number = count++;
            e.address = set[at + 2];
            e.attributes = set[at + 3];
            e.maxPacketSize = GetU16(&set[at + 4]);
            endpoints.push_back(e);
        }
        at += length;
    }
    return endpoints;
}

// Matches on the number alone, across all interfaces and settings, and takes the first hit.
// Returns 0 for a malformed set or a missing endpoint.
int MaxPacketSizeOf(std::span<const std::uint8_t> set, int n) {
    const auto endpoints = WalkEndpoints(set);
    if (!endpoints) return 0;
    for (const EndpointInfo& e : *endpoints)
        if (e.number == n) return e.maxPacketSize;
    return 0;
}

std::vector<std::uint8_t> PipeEndpoints(std::span<const std::uint8_t> set) {
    std::vector<std::uint8_t> addresses;
    const auto endpoints = WalkEndpoints(set);
    if (!endpoints) return addresses;
    for (const EndpointInfo& e : *endpoints)
        if (e.interfaceNumber == 0 && e.alternateSetting == 0) addresses.push_back(e.address);
    return addresses;
}

std::vector<std::uint8_t> BuildUnitConfiguration(std::span<const std::uint16_t> packetSizes) {
    // At most eight endpoints get these fixed addresses, where bit 0x80 marks the IN direction;
    // any further sizes are ignored.
    static constexpr std::uint8_t kAddresses[] = {0x01, 0x82, 0x03, 0x04, 0x85, 0x06, 0x87, 0x08};
    const std::size_t count = std::min<std::size_t>(packetSizes.size(), std::size(kAddresses));
    std::vector<std::uint8_t> set;
    ByteWriter w(set);
    // Configuration descriptor.
    w.U8(9);
    w.U8(2);
    // wTotalLength is 9 for the configuration, 9 for the interface and 7 per endpoint: three
    // endpoints give 39.
    w.U16(static_cast<std::uint16_t>(9 + 9 + 7 * count));
    w.U8(1);     // bNumInterfaces
    w.U8(1);     // bConfigurationValue
    w.U8(0);     // iConfiguration
    w.U8(0x80);  // bus powered
    w.U8(250);   // 500 mA
    // Interface 0.
    w.U8(9);
    w.U8(kInterfaceType);
    w.U8(0);
    w.U8(0);
    w.U8(static_cast<std::uint8_t>(count));
    w.U8(0xFF);  // vendor class
    w.U8(0);
    w.U8(0);
    w.U8(0);
    for (std::size_t i = 0; i < count; ++i) {
        w.U8(7);
        w.U8(kEndpointType);
        w.U8(kAddresses[i]);
        w.U8(2);  // bulk
        w.U16(packetSizes[i]);
        w.U8(0);
    }
    return set;
}

std::vector<std::uint8_t> BuildDeviceDescriptor(std::uint16_t vendorId, std::uint16_t productId) {
    std::vector<std::uint8_t> d;
    ByteWriter w(d);
    w.U8(18);
    w.U8(1);
    w.U16(0x0110);  // USB 1.1
    w.U8(0xFF);
    w.U8(0);
    w.U8(0);
    w.U8(64);       // bMaxPacketSize0
    w.U16(vendorId);
    w.U16(productId);
    w.U16(0x0100);  // bcdDevice
    w.U8(0);
    w.U8(0);
    w.U8(0);
    w.U8(1);        // bNumConfigurations
    return d;
}

}  // namespace hq
