// The emulated unit: a software model of the USB unit behind the driver
// layer.  It decodes the same request blocks and pipe traffic as the real
// unit: answers identification, capabilities and end mode, takes FPGA
// images, paces play and record streams at the sampling rate on its clock,
// counts stream packets, and logs every driver call for tests.
//
// Programs get it through HQ_UNIT=emulated (UnitDriver.h).  Tests make
// their own, usually on a FastUnitClock, hand it to the unit object
// (CUnitBoard board(unit)) and read its state afterwards:
//
//     auto unit = std::make_shared<hq::EmulatedUnit>();   // fast clock, no sound
//     CUnitBoard board(unit);
//     board.Identify();
//     unit->Requests();        // every control call, decoded
//     unit->FpgaImages();      // every image received on pipe 2
//     unit->SetFaults({...});  // a fault on demand
//
// ROM socket: class requests outside the unit's own set (ROM write, read,
// erase, second block mode, VCC, VPP, socket select) and the traffic of
// pipes 3 and 4 go to an EmulatedUnitExtension when one is installed
// (SetExtension); without one OUT requests are accepted, IN requests answer
// zeros and the ROM pipes fail their transfers.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "hq/UnitDriver.h"
#include "hq/UnitProtocol.h"

namespace hq {

class EmulatedUnit;

// The ROM socket and anything else that serves requests the unit model
// does not know.  Called with the unit's lock released, on the thread that
// made the call.
class EmulatedUnitExtension {
public:
    virtual ~EmulatedUnitExtension() = default;
    // A class request outside the unit's own set.  OUT: `data` holds the
    // request's data.  IN: fill `answer` (zeroed, as long as asked).  False
    // makes the driver call fail.
    virtual bool ClassRequest(EmulatedUnit& unit, const UnitRequestBlock& block,
                              std::span<const std::uint8_t> data, std::span<std::uint8_t> answer) = 0;
    // Transfers on pipes 3 and 4: bytes moved, or -1 for a failed transfer.
    virtual long PipeWrite(EmulatedUnit& unit, int pipe, std::span<const std::uint8_t> data) = 0;
    virtual long PipeRead(EmulatedUnit& unit, int pipe, std::span<std::uint8_t> data) = 0;
};

// Where the record stream's samples come from.
enum class RecordSource { Silence, Samples, WavFile, SoundInput };

struct EmulatedUnitOptions {
    std::uint16_t vendorId = UnitVendorId();
    std::uint16_t productId = UnitProductId();
    int unitCount = 1;                 // units enumerated (0 = no unit)
    std::uint8_t idByte0 = 0;          // first byte of the UNIT_REQ_GET_ID answer
    std::uint8_t revision = 201;       // second byte: 201 and above has the output attenuator
    std::uint8_t capabilities = UNIT_CAP_END_MODE;
    std::uint16_t endMode = 2;         // answer to UNIT_REQ_GET_END_MODE
    // wMaxPacketSize of endpoints 0..4; fewer entries = fewer endpoints.
    std::vector<std::uint16_t> packetSizes{64, 64, 32, 64, 64};
    // Bytes the unit buffers ahead of what it plays (play pending while it
    // holds any); the 2176 zero bytes of end mode 1 push it all through.
    std::size_t playBufferBytes = 2048;

    // Keeps every byte of pipe 0 for PlayedBytes(); the unit made for the
    // programs turns it off.
    bool keepPlayedBytes = true;

    // Clock: nullptr = a FastUnitClock of its own.
    std::shared_ptr<UnitClock> clock;
    // Plays the stream through the computer's sound output (ALSA) when one
    // exists.  Off by default, so tests never touch the sound card.
    bool soundOutput = false;
    // When set, takes the play stream's wire bytes as the unit plays them,
    // in place of the sound output (tests listen here).
    std::function<void(std::span<const std::uint8_t>)> soundSink;
    // When set, every play stream is written to this 16-bit PCM WAV file at
    // its end.
    std::filesystem::path playCapturePath;
    RecordSource recordSource = RecordSource::Silence;
    std::filesystem::path recordWavPath;          // RecordSource::WavFile
    std::vector<std::int16_t> recordSamples;      // RecordSource::Samples: interleaved L,R when stereo
    int recordSampleChannels = 1;                 // of recordSamples
};

// Faults on demand; change them at any time with SetFaults.
struct EmulatedFaults {
    bool notReady = false;              // IOCTL_UNIT_GET_STATUS reports 0
    bool openFails = false;             // the device file cannot be opened
    bool descriptorUnreadable = false;  // descriptor reads fail
    std::vector<std::uint8_t> configurationOverride;  // served instead of the built set when not empty
    std::uint32_t pipeOpenFailMask = 0; // bit n: pipe n cannot be opened
    std::uint32_t requestFailMask = 0;  // bit r: class request r fails (IN answers nothing)
    // A stream transfer (pipes 0 and 1) fails once this many stream bytes
    // have moved since the stream started; negative = never.
    std::int64_t transferErrorAfter = -1;
    // The unit disappears once this many stream bytes have moved: every
    // later call fails and it is no longer enumerated; negative = never.
    std::int64_t unplugAfter = -1;
    // A stream transfer ends early, without error, once this many stream
    // bytes have moved (a short block); negative = never.
    std::int64_t shortTransferAfter = -1;
    bool playPendingStuck = false;      // UNIT_REQ_GET_PLAY_PENDING never answers 0
    std::int64_t shortWriteOnFpgaPipe = -1;  // pipe 2 writes stop accepting after this many bytes
};

// One driver call as the unit received it.
struct EmulatedRequest {
    UnitClock::Duration time{};
    std::string path;                 // device path it was made on
    std::uint32_t code = 0;           // IOCTL_UNIT_*
    std::vector<std::uint8_t> input;  // the input record, byte for byte
    std::size_t outputLength = 0;     // room the caller gave for the output
    bool ok = true;                   // what the call reported
    // Class requests (code IOCTL_UNIT_CLASS_IN or _OUT), decoded:
    bool classRequest = false;
    bool dataIn = false;
    int recipient = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::vector<std::uint8_t> data;   // OUT: the data sent; IN: the answer given
};

// A transfer on a pipe as the unit saw it (for the stream tests).
struct EmulatedTransfer {
    int pipe = 0;
    bool write = true;
    std::size_t bytes = 0;            // asked for
    long done = 0;                    // moved, -1 failed
    bool asynchronous = false;
    std::int64_t streamOffset = 0;    // stream bytes before it (pipes 0 and 1)
};

class EmulatedUnit final : public UnitDriver, public std::enable_shared_from_this<EmulatedUnit> {
public:
    // Make it with std::make_shared: its devices and pipes share it.
    explicit EmulatedUnit(EmulatedUnitOptions options = {});
    ~EmulatedUnit() override;

    // UnitDriver
    std::vector<std::string> EnumerateUnits() override;
    std::unique_ptr<DriverDevice> OpenDevice(const std::string& path) override;
    UnitClock& Clock() override;
    std::string_view Kind() const override { return "emulated"; }

    EmulatedUnitOptions Options() const;
    // Changes the answers and settings (the clock stays) between operations.
    void SetOptions(EmulatedUnitOptions options);
    void SetFaults(EmulatedFaults faults);
    void SetExtension(std::shared_ptr<EmulatedUnitExtension> extension);
    // Called on the transferring thread at the start of every stream
    // transfer (pipe, stream offset, bytes): tests stop a stream in the
    // middle or read the meter from here.  Runs with the unit's lock released.
    void SetStreamHook(std::function<void(int pipe, std::int64_t offset, std::size_t bytes)> hook);

    // Takes the unit off the bus now, as the unplug fault does: every later
    // call fails and it is no longer enumerated.
    void Unplug();
    // Puts the unit back after an unplug fault.
    void Replug();

    // What the unit has seen.
    std::vector<EmulatedRequest> Requests() const;
    std::vector<EmulatedRequest> ClassRequests() const;  // only class requests
    std::vector<EmulatedTransfer> Transfers() const;
    void ClearLog();
    std::vector<std::vector<std::uint8_t>> FpgaImages() const;  // completed configurations
    std::uint16_t FpgaAnnouncedIndex() const;  // index of the last UNIT_REQ_FPGA value 0
    std::vector<std::uint8_t> PlayedBytes() const;  // pipe 0 bytes of all streams, as on the wire
    std::uint8_t RateCodeSet() const;
    int StreamFormat() const;       // format of the last play or record start; -1 none
    bool Playing() const;
    bool Recording() const;
    int OpenDeviceCount() const;    // device handles currently open
    int OpenPipeCount() const;      // pipe handles currently open

    // The model itself, for the unit's own device and pipe objects.
    struct Impl;
    Impl& Internal() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hq
