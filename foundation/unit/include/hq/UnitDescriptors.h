// Walking the unit's configuration descriptor set.  The walk never reads
// past the bytes it was given: a descriptor whose length runs past the set
// (or a set shorter than its header) makes the whole set "not the unit".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hq {

struct EndpointInfo {
    int interfaceNumber = 0;
    int alternateSetting = 0;
    int number = 0;             // count within its interface, from 0
    std::uint8_t address = 0;   // bEndpointAddress
    std::uint8_t attributes = 0;
    std::uint16_t maxPacketSize = 0;
};

// Every endpoint of the set in descriptor order; nothing when the set is
// malformed (shorter than 9 bytes, wTotalLength above the bytes given, a
// descriptor running past wTotalLength, an endpoint descriptor shorter
// than 7 bytes).  The walk stops at wTotalLength or at a zero bLength.
std::optional<std::vector<EndpointInfo>> WalkEndpoints(std::span<const std::uint8_t> set);

// wMaxPacketSize of the first endpoint whose count within its interface
// equals n; 0 when there is none or the set is malformed.
int MaxPacketSizeOf(std::span<const std::uint8_t> set, int n);

// Endpoint addresses of interface 0 (alternate setting 0) in descriptor
// order: pipe n is the n-th of them.
std::vector<std::uint8_t> PipeEndpoints(std::span<const std::uint8_t> set);

// The unit's configuration descriptor set: one interface with one bulk
// endpoint per packet size given, in pipe order (pipe 0 OUT 0x01, pipe 1 IN
// 0x82, pipe 2 OUT 0x03, pipe 3 OUT 0x04, pipe 4 IN 0x85).
std::vector<std::uint8_t> BuildUnitConfiguration(std::span<const std::uint16_t> packetSizes);

// An 18-byte device descriptor with the given identity.
std::vector<std::uint8_t> BuildDeviceDescriptor(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace hq
