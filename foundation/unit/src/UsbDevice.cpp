/*
 * Wraps one unit's driver device handle behind handleLock, so worker threads and the
 * user-interface thread can share it. Open picks the first enumerated unit and accepts it only
 * when its device descriptor names the unit; Close takes the handle out under the lock and
 * destroys it afterwards. Every request passes through Control, which fails while no handle is
 * held. ClassRequest encodes a request block for Control, and the status, stream and descriptor
 * helpers read fixed-size answers through it.
 */
#include "hq/UsbDevice.h"

#include <array>
#include <chrono>
#include <vector>

#include "hq/Bytes.h"
#include "hq/UnitDescriptors.h"

CUsbDevice::CUsbDevice() : CUsbDevice(hq::DefaultUnitDriver()) {}

CUsbDevice::CUsbDevice(std::shared_ptr<hq::UnitDriver> driver_) : driver(std::move(driver_)) {}

CUsbDevice::~CUsbDevice() {
    Close();
    devicePath.clear();
}

int CUsbDevice::Open() {
    const std::vector<std::string> units = driver->EnumerateUnits();
    if (units.empty()) return 0;
    const std::string& path = units.front();  // the first unit enumerated

    std::unique_ptr<hq::DriverDevice> device = driver->OpenDevice(path);
    if (device) {
        // Identity check: the whole device descriptor must come back and
        // carry the unit's vendor and product; anything else is not the unit.
        std::array<std::uint8_t, 4> in{UNIT_DESCRIPTOR_DEVICE, 0, 0, 0};
        std::array<std::uint8_t, UNIT_DEVICE_DESCRIPTOR_SIZE> d{};
        std::size_t got = 0;
        // A short answer counts as a failure, the same as a failed request.
        if (!device->Control(IOCTL_UNIT_GET_DESCRIPTOR, in, d, got) || got < d.size()) return 0;
        // A standard USB device descriptor holds idVendor at byte 8 and idProduct at byte 10.
        if (hq::GetU16(&d[8]) != hq::UnitVendorId() || hq::GetU16(&d[10]) != hq::UnitProductId())
            return 0;
    }
    std::lock_guard lock(handleLock);
    deviceHandle = std::move(device);
    devicePath = path;
    return 1;
}

int CUsbDevice::Close() {
    std::unique_ptr<hq::DriverDevice> closing;
    {
        std::lock_guard lock(handleLock);
        // The handle is destroyed after the lock is released, so closing never runs under
        // handleLock. Returns -1 when nothing was open.
        closing = std::move(deviceHandle);
    }
    return closing ? 1 : -1;
}

bool CUsbDevice::IsOpen() const {
    std::lock_guard lock(handleLock);
    return deviceHandle != nullptr;
}

PipeHandle CUsbDevice::OpenPipe(int n) {
    std::lock_guard lock(handleLock);
    // Pipe numbers outside 0 to 99 are refused.
    if (!deviceHandle || n < 0 || n > 99) return nullptr;
    return deviceHandle->OpenPipe(n);
}

PipeHandle CUsbDevice::OpenPipeOverlapped(int n) { return OpenPipe(n); }

bool CUsbDevice::Control(std::uint32_t code, std::span<const std::uint8_t> in,
                         std::span<std::uint8_t> out, std::size_t& returned) {
    // Zeroed first, so callers read 0 even when no device is open.
    returned = 0;
    std::lock_guard lock(handleLock);
    if (!deviceHandle) return false;
    return deviceHandle->Control(code, in, out, returned);
}

int CUsbDevice::ClassRequest(int dataIn, int recipient, int request, int value, int index,
                             int length, std::uint8_t* data) {
    const int recipientByte = recipient & 0xFF;
    // Only recipients 0 to 3 are accepted, the range of the USB recipient field; any other value
    // fails with 0.
    if (recipientByte > 3) return 0;
    UnitRequestBlock block;
    block.function = UnitRequestBlock::FunctionOf(recipientByte);
    block.transferFlags = dataIn ? UNIT_TRANSFER_DATA_IN : 0;
    block.request = static_cast<std::uint8_t>(request);
    block.value = static_cast<std::uint16_t>(value);
    block.index = static_cast<std::uint16_t>(index);
    const auto encoded = block.Encode();
    std::size_t returned = 0;
    if (dataIn) {
        // The length is cut to 16 bits, the width of a USB setup packet's length field.
        const std::size_t n = static_cast<std::size_t>(length) & 0xFFFF;
        std::span<std::uint8_t> out;
        if (data) out = std::span<std::uint8_t>(data, n);
        return Control(IOCTL_UNIT_CLASS_IN, encoded, out, returned) ? 1 : 0;
    }
    std::vector<std::uint8_t> in(encoded.begin(), encoded.end());
    // The OUT payload follows the encoded block in a single buffer.
    if (data && length > 0) in.insert(in.end(), data, data + length);
    return Control(IOCTL_UNIT_CLASS_OUT, in, {}, returned) ? 1 : 0;
}

int CUsbDevice::GetStatus() {
    // Returns 1 when the device is not open, 2 when the status query fails, comes back short or
    // reports zero, and 0 for a nonzero status.
    if (!IsOpen()) return 1;
    std::array<std::uint8_t, 4> out{};
    std::size_t got = 0;
    if (!Control(IOCTL_UNIT_GET_STATUS, {}, out, got) || got < out.size()) return 2;
    return hq::GetU32(out.data()) != 0 ? 0 : 2;
}

int CUsbDevice::ResetStream() {
    std::size_t got = 0;
    return Control(IOCTL_UNIT_RESET_STREAM, {}, {}, got) ? 1 : 0;
}

int CUsbDevice::GetStreamState(std::uint32_t& pendingOut, std::uint32_t& packetsOut) {
    std::array<std::uint8_t, 8> in{};
    std::array<std::uint8_t, UnitStreamState::kSize> out{};
    std::size_t got = 0;
    if (!Control(IOCTL_UNIT_GET_STREAM, in, out, got) || got < out.size()) return 0;
    const auto state = UnitStreamState::Decode(out);
    pendingOut = state->pending;
    packetsOut = state->packets;
    return 1;
}

int CUsbDevice::GetConfigDescriptor(std::uint8_t* buffer, int n) {
    if (n <= 0) return 0;
    std::array<std::uint8_t, 4> in{UNIT_DESCRIPTOR_CONFIGURATION, 0, 0, 0};
    std::size_t got = 0;
    if (!Control(IOCTL_UNIT_GET_DESCRIPTOR, in, std::span(buffer, static_cast<std::size_t>(n)), got))
        return 0;
    // Only an answer of exactly n bytes succeeds.
    return got == static_cast<std::size_t>(n) ? 1 : 0;
}

// Reads the 9-byte configuration header for wTotalLength at byte 2, then reads the whole set and
// looks up the packet size for pipe n; returns 0 on any failure.
int CUsbDevice::GetMaxPacketSize(int n) {
    std::array<std::uint8_t, 9> head{};
    if (!GetConfigDescriptor(head.data(), static_cast<int>(head.size()))) return 0;
    const int total = hq::GetU16(&head[2]);
    if (total < static_cast<int>(head.size())) return 0;
    std::vector<std::uint8_t> set(static_cast<std::size_t>(total));
    if (!GetConfigDescriptor(set.data(), total)) return 0;
    return hq::MaxPacketSizeOf(set, n);
}

void CUsbDevice::Wait(int milliseconds) {
    // Sleeps on the driver's clock, so an emulated clock can advance in its place; zero or
    // negative waits return at once.
    if (milliseconds > 0) driver->Clock().SleepFor(std::chrono::milliseconds(milliseconds));
}
