// The unit's device: control requests decoded, answered and logged, and
// its pipes opened.
#include <algorithm>

#include "EmulatedModel.h"
#include "hq/Bytes.h"
#include "hq/RateCodeTable.h"
#include "hq/UnitDescriptors.h"

namespace hq {

namespace {

// Emulated driver device. Each control call becomes an EmulatedRequest holding the path, code,
// input, decoded class-request fields, time and outcome, and is answered from the shared unit
// model under its mutex after the model has been advanced to the clock's current time. Stream,
// rate, FPGA and identity requests are handled here. Any other request number goes to the unit's
// extension, with the lock released during that call. Pipes are made by OpenEmulatedPipe, and only
// for numbers that have a configured packet size and are not marked failing. The device counts
// itself in openDevices for as long as it lives.
class EmulatedDevice final : public DriverDevice {
public:
    EmulatedDevice(std::shared_ptr<EmulatedUnit> unit, EmulatedUnit::Impl& impl, std::string path)
        : unit_(std::move(unit)), u_(impl), path_(std::move(path)) {
        ++u_.openDevices;  // made under the unit's lock
    }
    ~EmulatedDevice() override {
        std::lock_guard lock(u_.m);
        --u_.openDevices;
    }

    bool Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 std::size_t& returned) override {
        // Cleared first so that every failing path, including an unplugged unit, reports no bytes.
        returned = 0;
        EmulatedRequest rec;
        rec.path = path_;
        rec.code = code;
        rec.input.assign(in.begin(), in.end());
        rec.outputLength = out.size();

        // The log fields are filled before the lock is taken and even for calls that fail later;
        // an input shorter than 16 bytes leaves classRequest false.
        if (code == IOCTL_UNIT_CLASS_IN || code == IOCTL_UNIT_CLASS_OUT) {
            if (const auto block = UnitRequestBlock::Decode(in)) {
                rec.classRequest = true;
                rec.dataIn = code == IOCTL_UNIT_CLASS_IN;
                rec.recipient = block->Recipient();
                rec.request = block->request;
                rec.value = block->value;
                rec.index = block->index;
                // For an OUT call everything after the 16-byte block is the data going to the
                // unit; an IN call's logged data is filled from the answer later.
                if (!rec.dataIn) rec.data.assign(in.begin() + UnitRequestBlock::kSize, in.end());
            }
        }

        std::unique_lock lock(u_.m);
        // Advancing the model first makes stream counters and play-pending answers reflect all
        // time elapsed since the previous call; the same time stamps the log entry.
        const auto now = u_.clock->Now();
        u_.Advance(now);
        rec.time = now;
        // An unplugged unit fails every code, and the call is still logged.
        bool ok = !u_.unplugged;
        // Receives the sound output of a play stream that ends during this call; it is destroyed
        // only after the unit's lock is released.
        std::unique_ptr<SoundOutput> closing;
        if (ok) {
            switch (code) {
            case IOCTL_UNIT_CLASS_IN:
            case IOCTL_UNIT_CLASS_OUT:
                ok = ClassRequest(lock, code == IOCTL_UNIT_CLASS_IN, in, out, returned, rec, closing);
                break;
            case IOCTL_UNIT_GET_DESCRIPTOR: {
                // Byte 0 of the input names the descriptor type; an empty input or the
                // unreadable-descriptor fault fails the call.
                if (in.empty() || u_.faults.descriptorUnreadable) {
                    ok = false;
                    break;
                }
                std::vector<std::uint8_t> d;
                if (in[0] == UNIT_DESCRIPTOR_DEVICE) {
                    d = BuildDeviceDescriptor(u_.opts.vendorId, u_.opts.productId);
                } else if (in[0] == UNIT_DESCRIPTOR_CONFIGURATION) {
                    // A non-empty override is served in place of the built set, so any byte
                    // sequence can stand as the configuration.
                    d = u_.faults.configurationOverride.empty() ? BuildUnitConfiguration(u_.opts.packetSizes)
                                                                : u_.faults.configurationOverride;
                } else {
                    ok = false;
                    break;
                }
                // A short output takes only the prefix; for example a 9-byte output gets just the
                // configuration header.
                returned = std::min(out.size(), d.size());
                std::copy_n(d.begin(), returned, out.begin());
                break;
            }
            case IOCTL_UNIT_GET_STATUS:
                if (out.size() < 4) {
                    ok = false;
                    break;
                }
                // 1 means ready; the notReady fault makes it 0.
                PutU32(out.data(), u_.faults.notReady ? 0u : 1u);
                returned = 4;
                break;
            case IOCTL_UNIT_GET_STREAM: {
                if (out.size() < UnitStreamState::kSize) {
                    ok = false;
                    break;
                }
                UnitStreamState s;
                // Only whole 64-byte packets are counted: 200 bytes moved since the last reset
                // gives 3.
                s.packets = static_cast<std::uint32_t>(u_.pipeBytes / UNIT_STREAM_PACKET_BYTES);
                // Pending is 1 when any pipe's asynchronous transfer is active and not yet
                // complete.
                for (const auto& t : u_.async)
                    if (t.active && !t.complete) s.pending = 1;
                const auto b = s.Encode();
                std::copy(b.begin(), b.end(), out.begin());
                returned = b.size();
                break;
            }
            case IOCTL_UNIT_RESET_STREAM:
                // Only the packet counter restarts; the stream and its transfers go on unchanged.
                u_.pipeBytes = 0;
                break;
            default:
                ok = false;
            }
        }
        // The outcome is logged for every code, unknown ones included.
        rec.ok = ok;
        u_.LogRequest(std::move(rec));
        lock.unlock();
        closing.reset();
        return ok;
    }

    std::unique_ptr<DriverPipe> OpenPipe(int n) override {
        {
            std::lock_guard lock(u_.m);
            // The check runs under the lock, while the pipe itself is made after the lock is
            // released.
            if (n < 0 || static_cast<std::size_t>(n) >= u_.opts.packetSizes.size() || u_.FailingPipe(n))
                return nullptr;
        }
        return OpenEmulatedPipe(unit_, n);
    }

private:
    // Runs with the lock held and may drop and retake it around the extension. It fails when the
    // block is short, when its data-in flag disagrees with the control code, or when the fault
    // mask has bit (request & 31) set; for example request 12 fails while bit 12 is set. A
    // successful IN request copies its answer, cut to the output size, into both the output and
    // the log.
    bool ClassRequest(std::unique_lock<std::mutex>& lock, bool dataIn, std::span<const std::uint8_t> in,
                      std::span<std::uint8_t> out, std::size_t& returned, EmulatedRequest& rec,
                      std::unique_ptr<SoundOutput>& closing) {
        const auto block = UnitRequestBlock::Decode(in);
        if (!block) return false;
        if (block->DataIn() != dataIn) return false;
        if ((u_.faults.requestFailMask >> (block->request & 31)) & 1u) return false;

        std::vector<std::uint8_t> answer;
        bool ok = true;
        const std::uint16_t v = block->value;
        switch (block->request) {
        case UNIT_REQ_PLAY:
        case UNIT_REQ_RECORD: {
            const auto m = block->request == UNIT_REQ_PLAY ? EmulatedUnit::Impl::Mode::Play
                                                            : EmulatedUnit::Impl::Mode::Record;
            // Value 1 stops a stream only if it is of the same kind; value 0x0300 starts mono
            // 8-bit, while 0x0401 (low byte not 0) fails.
            if (v == 1) {
                if (u_.mode == m) {
                    if (m == EmulatedUnit::Impl::Mode::Play) {
                        closing = u_.EndPlay();
                    } else {
                        u_.mode = EmulatedUnit::Impl::Mode::Idle;
                        u_.soundIn.reset();
                    }
                }
            } else if ((v & 0xFF) == 0 && UnitFrameBytes(v >> 8) > 0) {
                // Starting any stream while playing ends play first, so its remaining sound is
                // flushed and its outstanding transfers fail.
                if (u_.mode == EmulatedUnit::Impl::Mode::Play) closing = u_.EndPlay();
                u_.StartStream(m, v >> 8, u_.clock->Now());
            } else {
                ok = false;
            }
            break;
        }
        case UNIT_REQ_SET_RATE:
            // Any code is stored; the one-byte answer says whether NominalRate knows it.
            u_.rateCode = static_cast<std::uint8_t>(v & 0xFF);
            answer = {static_cast<std::uint8_t>(NominalRate(u_.rateCode) > 0 ? 1 : 0)};
            break;
        case UNIT_REQ_FPGA:
            // Value 0 begins collecting an image into fpgaCurrent and notes index in announced;
            // value 1 stores the collected bytes in fpgaImages. Other values, or a 1 with no image
            // begun, succeed and change nothing.
            if (v == 0) {
                u_.configuring = true;
                u_.announced = block->index;
                u_.fpgaCurrent.clear();
            } else if (v == 1 && u_.configuring) {
                u_.configuring = false;
                u_.fpgaImages.push_back(std::move(u_.fpgaCurrent));
                u_.fpgaCurrent.clear();
            }
            break;
        case UNIT_REQ_GET_ID:
            answer = {u_.opts.idByte0, u_.opts.revision};
            break;
        case UNIT_REQ_GET_CAPS:
            answer = {u_.opts.capabilities};
            break;
        case UNIT_REQ_GET_END_MODE:
            // Fails unless the capability bit is set; the answer gives endMode high byte first.
            if (!(u_.opts.capabilities & UNIT_CAP_END_MODE)) return false;
            answer = {static_cast<std::uint8_t>(u_.opts.endMode >> 8), static_cast<std::uint8_t>(u_.opts.endMode)};
            break;
        case UNIT_REQ_GET_PLAY_PENDING: {
            // The stuck fault forces 1. Otherwise, during play, it is 1 while accepted bytes are
            // ahead of playback progress or a play write is still outstanding.
            bool pending = u_.faults.playPendingStuck;
            if (u_.mode == EmulatedUnit::Impl::Mode::Play) {
                pending = pending || static_cast<double>(u_.streamBytes) > u_.progress ||
                          (u_.async[UNIT_PIPE_PLAY].active && !u_.async[UNIT_PIPE_PLAY].complete);
            }
            answer = {0, static_cast<std::uint8_t>(pending ? 1 : 0)};
            break;
        }
        case UNIT_REQ_RECORD_END:
        // Accepted without effect; their IN forms return no bytes.
        case UNIT_REQ_SET_OUTPUT:
        case UNIT_REQ_SET_INPUT_GAIN:
        case UNIT_REQ_SET_INPUT:
            break;
        default: {
            // The ROM socket's requests and anything else: the extension.
            std::shared_ptr<EmulatedUnitExtension> extension = u_.extension;
            if (extension) {
                std::vector<std::uint8_t> reply(dataIn ? out.size() : 0, 0);
                lock.unlock();
                ok = extension->ClassRequest(*unit_, *block, rec.data, reply);
                lock.lock();
                answer = std::move(reply);
            } else if (dataIn) {
                answer.assign(out.size(), 0);
            }
            break;
        }
        }
        // Only successful IN requests return bytes, and the returned bytes replace the logged
        // data.
        if (ok && dataIn) {
            returned = std::min(out.size(), answer.size());
            std::copy_n(answer.begin(), returned, out.begin());
            rec.data.assign(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(returned));
        }
        return ok;
    }

    std::shared_ptr<EmulatedUnit> unit_;
    EmulatedUnit::Impl& u_;
    std::string path_;
};

}  // namespace

// Wraps a new EmulatedDevice for the unit; the constructor counts it as open.
std::unique_ptr<DriverDevice> OpenEmulatedDevice(std::shared_ptr<EmulatedUnit> unit, EmulatedUnit::Impl& impl,
                                                 std::string path) {
    return std::make_unique<EmulatedDevice>(std::move(unit), impl, std::move(path));
}

}  // namespace hq
