// How the libusb back end maps the driver's records onto USB: pure
// functions, testable without a device.
#pragma once

#include <cstdint>

#include "hq/CeilDiv.h"
#include "hq/UnitProtocol.h"

namespace hq {

// bmRequestType of a class request block: 0x20 (class, host to device) or
// 0xA0 (class, device to host) plus the recipient; -1 for a block whose
// function names no recipient.
int ClassRequestType(const UnitRequestBlock& block);

// Bytes per asynchronous sub-transfer of a stream pipe: small enough that
// the packet count advances smoothly while a chunk travels.
inline constexpr int kStreamSubTransferBytes = 1024;

// Number of sub-transfers a transfer of `bytes` is split into.
inline int SubTransferCount(long bytes) {
    return bytes <= 0 ? 0 : static_cast<int>(CeilDiv(bytes, kStreamSubTransferBytes));
}

}  // namespace hq
