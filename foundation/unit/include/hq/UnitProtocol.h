// The unit's wire protocol as the suite sees it through its driver layer:
// driver control codes, the 16-byte class request block, the stream state
// record, pipe numbers, stream formats and class request numbers.
//
// Every record here is encoded and decoded byte by byte (little-endian);
// both driver back ends and the unit classes share these codecs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Driver control codes (device type 0x22, buffered transfers).
inline constexpr std::uint32_t IOCTL_UNIT_CLASS_IN = 0x22000C;
inline constexpr std::uint32_t IOCTL_UNIT_CLASS_OUT = 0x220010;
inline constexpr std::uint32_t IOCTL_UNIT_GET_DESCRIPTOR = 0x220014;
inline constexpr std::uint32_t IOCTL_UNIT_GET_STATUS = 0x220018;
inline constexpr std::uint32_t IOCTL_UNIT_GET_STREAM = 0x22002C;
inline constexpr std::uint32_t IOCTL_UNIT_RESET_STREAM = 0x220030;

// Descriptor types asked for with IOCTL_UNIT_GET_DESCRIPTOR.
inline constexpr std::uint8_t UNIT_DESCRIPTOR_DEVICE = 1;
inline constexpr std::uint8_t UNIT_DESCRIPTOR_CONFIGURATION = 2;
inline constexpr std::size_t UNIT_DEVICE_DESCRIPTOR_SIZE = 18;

// Transfer flag of a request block whose data comes from the unit.
inline constexpr std::uint32_t UNIT_TRANSFER_DATA_IN = 2;

// Bytes per packet counted by the stream state.
inline constexpr std::uint32_t UNIT_STREAM_PACKET_BYTES = 64;

// Class request block: the tail of a USB class control request as the
// driver takes it.  `function` names the recipient: 0x1A device,
// 0x1B interface, 0x1C endpoint, 0x1F other.
struct UnitRequestBlock {
    static constexpr std::size_t kSize = 16;

    std::uint16_t function = 0x1A;
    std::uint32_t transferFlags = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;

    // Function code of recipient 0..3; 0 for any other recipient.
    static std::uint16_t FunctionOf(int recipient);
    // Recipient 0..3 of this block's function code, or -1 for an unknown one.
    int Recipient() const;
    bool DataIn() const { return (transferFlags & UNIT_TRANSFER_DATA_IN) != 0; }

    std::array<std::uint8_t, kSize> Encode() const;
    // Decodes the first 16 bytes; nothing when fewer are given.
    static std::optional<UnitRequestBlock> Decode(std::span<const std::uint8_t> bytes);
};

// Output of IOCTL_UNIT_GET_STREAM: 64-byte packets moved on the stream pipe
// since the last reset, and whether a stream transfer is outstanding.
struct UnitStreamState {
    static constexpr std::size_t kSize = 8;

    std::uint32_t packets = 0;
    std::uint32_t pending = 0;

    std::array<std::uint8_t, kSize> Encode() const;
    static std::optional<UnitStreamState> Decode(std::span<const std::uint8_t> bytes);
};

// Pipe numbers.
enum UnitPipe : int {
    UNIT_PIPE_PLAY = 0,     // samples to the unit (asynchronous)
    UNIT_PIPE_RECORD = 1,   // samples from the unit (asynchronous)
    UNIT_PIPE_FPGA = 2,     // FPGA configuration image
    UNIT_PIPE_ROM_OUT = 3,  // ROM data to the unit
    UNIT_PIPE_ROM_IN = 4,   // ROM data or read-back from the unit
};
inline constexpr int UNIT_PIPE_COUNT = 5;

// Stream sample formats, sent as value = format * 256.  16-bit samples
// travel most significant byte first.
enum UnitFormat : std::uint8_t {
    UNIT_FMT_STEREO16 = 0,
    UNIT_FMT_MONO16 = 1,
    UNIT_FMT_STEREO8 = 2,
    UNIT_FMT_MONO8 = 3,
};
// Bytes per frame of a format (4, 2, 2, 1); 0 for an unknown format.
int UnitFrameBytes(int format);

// Class request numbers (all to recipient "device").
enum UnitRequest : std::uint8_t {
    UNIT_REQ_PLAY = 2,
    UNIT_REQ_RECORD = 3,
    UNIT_REQ_ROM_WRITE = 4,
    UNIT_REQ_ROM_READ = 5,
    UNIT_REQ_ROM_ERASE = 6,
    UNIT_REQ_SET_RATE = 7,
    UNIT_REQ_FPGA = 8,
    UNIT_REQ_SET_VCC = 9,
    UNIT_REQ_SET_VPP = 10,
    UNIT_REQ_RECORD_END = 11,
    UNIT_REQ_ROM_WRITE2 = 12,
    UNIT_REQ_ROM_SELECT = 13,
    UNIT_REQ_GET_ID = 15,
    UNIT_REQ_GET_CAPS = 16,
    UNIT_REQ_GET_END_MODE = 19,
    UNIT_REQ_GET_PLAY_PENDING = 20,
    UNIT_REQ_SET_OUTPUT = 21,
    UNIT_REQ_SET_INPUT_GAIN = 22,
    UNIT_REQ_SET_INPUT = 23,
};

// Capability bit: the unit answers UNIT_REQ_GET_END_MODE.
inline constexpr std::uint8_t UNIT_CAP_END_MODE = 0x10;
