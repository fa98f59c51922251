// libusb back end: enumeration by vendor and product identifier, class
// requests as control transfers, pipe n as the n-th endpoint of interface
// 0, stream pipes with asynchronous bulk sub-transfers whose completions
// advance the packet count.
#include "LibusbDriver.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "LibusbMapping.h"
#include "hq/Bytes.h"
#include "hq/UnitDescriptors.h"
#include "hq/UnitProtocol.h"

namespace hq {

namespace {

// Timeouts in milliseconds that libusb gets for each control request, and for each bulk transfer
// or asynchronous sub-transfer.
constexpr unsigned kControlTimeoutMs = 5000;
constexpr unsigned kBulkTimeoutMs = 10000;

// OpenDevice compares paths built here, so both sides must build them the same way. Bus 1 with
// ports 2 and 3 gives "usb:1-2.3". When no port numbers come back (n <= 0, also on an error), the
// device address is added instead, as in "usb:1@5".
std::string PathOf(libusb_device* device) {
    std::uint8_t ports[8];
    const int n = libusb_get_port_numbers(device, ports, 8);
    std::string path = "usb:" + std::to_string(libusb_get_bus_number(device));
    for (int i = 0; i < n; ++i) path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    if (n <= 0) path += "@" + std::to_string(libusb_get_device_address(device));
    return path;
}

// The libusb context, kept alive by the driver and every open device.
struct Context {
    libusb_context* context = nullptr;
    // Runs only after the driver and every Connection have let go of the context, so libusb_exit
    // never comes before the last libusb_close.
    ~Context() {
        if (context) libusb_exit(context);
    }
};

// The open device, shared by its pipes.
struct Connection {
    // Keeps the context alive while the handle is open. The destructor body closes the handle
    // before this member is destroyed, so the context is released last.
    std::shared_ptr<Context> owner;
    libusb_context* context = nullptr;
    libusb_device_handle* handle = nullptr;
    bool claimed = false;
    std::vector<std::uint8_t> endpoints;        // pipe n -> endpoint address
    // Counts bytes moved on the play and record pipes by both synchronous and asynchronous
    // transfers; IOCTL_UNIT_GET_STREAM turns it into a packet count.
    std::atomic<std::uint32_t> streamBytes{0};  // since the last reset
    std::atomic<int> outstanding{0};            // asynchronous sub-transfers in flight

    // The interface is released before the handle is closed; a handle that failed to open is
    // skipped.
    ~Connection() {
        if (claimed) libusb_release_interface(handle, 0);
        if (handle) libusb_close(handle);
    }
};

// Asynchronous state of one pipe; completions may run on any thread that
// handles libusb events.
struct AsyncState {
    std::mutex lock;
    std::shared_ptr<Connection> connection;
    bool stream = false;
    bool in = false;
    // Sub-transfers of the current asynchronous operation. A non-empty vector means an operation
    // is active until Wait frees them, even after all have completed.
    std::vector<libusb_transfer*> transfers;
    // Submitted sub-transfers whose completion callback has not yet run.
    int remaining = 0;
    long contiguous = 0;  // bytes done before the first short or failed sub-transfer
    bool broken = false;  // a sub-transfer ended short or failed
    bool failed = false;
};

// libusb calls this once per finished sub-transfer, and the pipe's lock guards the shared state. A
// cancelled status alone does not count as failure. The first short or unfinished sub-transfer
// cancels all the others. Bytes count toward contiguous in completion order until that break: if
// two 1024-byte pieces complete in full and a third returns 200 bytes, contiguous becomes 2248.
void LIBUSB_CALL OnSubTransfer(libusb_transfer* t) {
    auto* s = static_cast<AsyncState*>(t->user_data);
    bool cancelRest = false;
    {
        std::lock_guard lock(s->lock);
        // The stream counter takes every byte that moved, including bytes after a break.
        if (s->stream) s->connection->streamBytes += static_cast<std::uint32_t>(t->actual_length);
        if (!s->broken) s->contiguous += t->actual_length;
        if (t->status != LIBUSB_TRANSFER_COMPLETED && t->status != LIBUSB_TRANSFER_CANCELLED)
            s->failed = true;
        if (t->status != LIBUSB_TRANSFER_COMPLETED || t->actual_length < t->length) {
            if (!s->broken) cancelRest = true;
            s->broken = true;
        }
        --s->remaining;
        s->connection->outstanding--;
        if (cancelRest)
            for (libusb_transfer* other : s->transfers)
                if (other != t) libusb_cancel_transfer(other);
    }
}

// One endpoint of the open device. Read and Write are synchronous. BeginRead and BeginWrite start
// an asynchronous operation that Wait completes, and only one such operation can be active per
// pipe.
class LibusbPipe final : public DriverPipe {
public:
    LibusbPipe(std::shared_ptr<Connection> connection, int n, std::uint8_t endpoint)
        : endpoint_(endpoint) {
        state_.connection = std::move(connection);
        // Only the play and record pipes feed the connection's stream byte counter.
        state_.stream = (n == UNIT_PIPE_PLAY || n == UNIT_PIPE_RECORD);
        // Bit 7 of a USB endpoint address marks the device-to-host direction.
        state_.in = (endpoint & 0x80) != 0;
    }
    // Cancels anything in flight and then waits with no time limit, so no completion callback
    // touches state_ after the pipe is gone.
    ~LibusbPipe() override {
        Cancel();
        Wait(std::chrono::milliseconds(-1));
    }

    long Write(std::span<const std::uint8_t> data) override {
        return Bulk(const_cast<std::uint8_t*>(data.data()), data.size());
    }
    long Read(std::span<std::uint8_t> data) override { return Bulk(data.data(), data.size()); }

    bool BeginWrite(std::span<const std::uint8_t> data) override {
        return Begin(const_cast<std::uint8_t*>(data.data()), data.size());
    }
    bool BeginRead(std::span<std::uint8_t> data) override { return Begin(data.data(), data.size()); }

    bool Pending() override {
        std::lock_guard lock(state_.lock);
        return state_.remaining > 0;
    }

    // Returns 0 when no operation is active. It returns -1 if any sub-transfer failed, otherwise
    // the contiguous byte count. When the deadline passes first it returns kTransferPending and
    // keeps the transfers for a later Wait. A negative timeout waits indefinitely.
    long Wait(std::chrono::milliseconds timeout) override {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            {
                std::lock_guard lock(state_.lock);
                if (state_.transfers.empty()) return 0;
                if (state_.remaining == 0) {
                    for (libusb_transfer* t : state_.transfers) libusb_free_transfer(t);
                    state_.transfers.clear();
                    // A failure outweighs any partial count. Freeing here is what lets the next
                    // Begin start.
                    return state_.failed ? -1 : state_.contiguous;
                }
            }
            // Events are handled in slices of at most 100 ms, so the remaining count and the
            // deadline are checked again after each slice.
            auto slice = std::chrono::milliseconds(100);
            if (timeout.count() >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) return kTransferPending;
                slice = std::min(slice, left);
            }
            // Milliseconds become microseconds: a 100 ms slice gives tv_usec 100000.
            timeval tv{0, static_cast<long>(slice.count()) * 1000};
            // Completion callbacks run on this thread and take state_.lock. The lock is therefore
            // released before events are handled.
            libusb_handle_events_timeout_completed(state_.connection->context, &tv, nullptr);
        }
    }

private:
    // Refused (-1) while an asynchronous operation is in flight. A stream pipe counts the bytes
    // that moved even when the transfer then reports an error, and the error still returns -1.
    long Bulk(std::uint8_t* data, std::size_t n) {
        if (Pending()) return -1;
        int done = 0;
        const int r = libusb_bulk_transfer(state_.connection->handle, endpoint_, data,
                                           static_cast<int>(n), &done, kBulkTimeoutMs);
        if (state_.stream) state_.connection->streamBytes += static_cast<std::uint32_t>(done);
        return r == 0 ? done : -1;
    }

    // Splits the buffer into kStreamSubTransferBytes pieces: 2500 bytes give pieces of 1024, 1024
    // and 452. The buffer must stay valid until Wait reports the operation finished. Returns false
    // when an operation is still active or nothing could be submitted.
    bool Begin(std::uint8_t* data, std::size_t n) {
        std::lock_guard lock(state_.lock);
        if (!state_.transfers.empty()) return false;
        state_.contiguous = 0;
        state_.broken = false;
        state_.failed = false;
        // A zero-length request still becomes one zero-length sub-transfer, so Wait has an
        // operation to finish.
        const int count = std::max(1, SubTransferCount(static_cast<long>(n)));
        for (int i = 0; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>(i) * kStreamSubTransferBytes;
            // Subtracting min(n, at) keeps the length from wrapping below zero; for n = 0 the
            // single piece has length 0.
            const std::size_t len = std::min<std::size_t>(kStreamSubTransferBytes, n - std::min(n, at));
            libusb_transfer* t = libusb_alloc_transfer(0);
            // If an allocation fails, splitting stops and only the pieces already allocated are
            // submitted.
            if (!t) break;
            libusb_fill_bulk_transfer(t, state_.connection->handle, endpoint_, data + at,
                                      static_cast<int>(len), OnSubTransfer, &state_, kBulkTimeoutMs);
            state_.transfers.push_back(t);
        }
        int submitted = 0;
        for (libusb_transfer* t : state_.transfers) {
            // A refused submission marks the operation failed, so Wait returns -1 even though
            // earlier pieces still run to completion.
            if (libusb_submit_transfer(t) != 0) {
                state_.failed = true;
                break;
            }
            ++submitted;
            ++state_.remaining;
            state_.connection->outstanding++;
        }
        // Nothing is in flight, so no callback will ever reference these transfers; they are freed
        // here and the call reports false.
        if (submitted == 0) {
            for (libusb_transfer* t : state_.transfers) libusb_free_transfer(t);
            state_.transfers.clear();
            return false;
        }
        // Sub-transfers that were never submitted are dropped now.
        for (std::size_t i = static_cast<std::size_t>(submitted); i < state_.transfers.size(); ++i)
            libusb_free_transfer(state_.transfers[i]);
        state_.transfers.resize(static_cast<std::size_t>(submitted));
        return true;
    }

    // Cancellations finish through the normal callback, which Wait then collects.
    void Cancel() {
        std::lock_guard lock(state_.lock);
        if (state_.remaining > 0)
            for (libusb_transfer* t : state_.transfers) libusb_cancel_transfer(t);
    }

    std::uint8_t endpoint_;
    AsyncState state_;
};

class LibusbDevice final : public DriverDevice {
public:
    explicit LibusbDevice(std::shared_ptr<Connection> c) : c_(std::move(c)) {}

    // Translates the driver's control codes into libusb calls. Returns false for unknown codes,
    // malformed input or a libusb error, and leaves returned at 0 unless data came back.
    bool Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                 std::size_t& returned) override {
        returned = 0;
        switch (code) {
        case IOCTL_UNIT_CLASS_IN:
        case IOCTL_UNIT_CLASS_OUT: {
            // The request block sits at the start of in. For IOCTL_UNIT_CLASS_OUT the bytes after
            // it are the payload sent to the unit.
            const auto block = UnitRequestBlock::Decode(in);
            if (!block) return false;
            const int type = ClassRequestType(*block);
            if (type < 0) return false;
            std::uint8_t* data = nullptr;
            std::uint16_t length = 0;
            std::vector<std::uint8_t> payload;
            if (code == IOCTL_UNIT_CLASS_IN) {
                data = out.data();
                // The 16-bit USB length field caps a single request at 0xFFFF bytes in either
                // direction.
                length = static_cast<std::uint16_t>(std::min<std::size_t>(out.size(), 0xFFFF));
            } else {
                payload.assign(in.begin() + UnitRequestBlock::kSize, in.end());
                data = payload.data();
                length = static_cast<std::uint16_t>(std::min<std::size_t>(payload.size(), 0xFFFF));
            }
            const int r = libusb_control_transfer(c_->handle, static_cast<std::uint8_t>(type),
                                                  block->request, block->value, block->index, data,
                                                  length, kControlTimeoutMs);
            if (r < 0) return false;
            // Only device-to-host requests report the number of bytes received.
            if (code == IOCTL_UNIT_CLASS_IN) returned = static_cast<std::size_t>(r);
            return true;
        }
        case IOCTL_UNIT_GET_DESCRIPTOR: {
            if (in.empty()) return false;
            // in[0] gives the descriptor type, and index 0 is always requested.
            const int r = libusb_get_descriptor(c_->handle, in[0], 0, out.data(),
                                                static_cast<int>(std::min<std::size_t>(out.size(), 0xFFFF)));
            if (r < 0) return false;
            returned = static_cast<std::size_t>(r);
            return true;
        }
        case IOCTL_UNIT_GET_STATUS: {
            if (out.size() < 4) return false;
            std::uint8_t status[2] = {0, 0};
            // Standard device GET_STATUS, device to host. It serves only as a reachability check:
            // the unit reports 1 only if two status bytes came back and interface 0 is claimed.
            const int r = libusb_control_transfer(c_->handle, 0x80, LIBUSB_REQUEST_GET_STATUS, 0, 0,
                                                  status, 2, kControlTimeoutMs);
            if (r < 0) return false;
            PutU32(out.data(), (r == 2 && c_->claimed) ? 1u : 0u);
            returned = 4;
            return true;
        }
        case IOCTL_UNIT_GET_STREAM: {
            if (out.size() < UnitStreamState::kSize) return false;
            UnitStreamState s;
            // Integer division drops any partly filled packet.
            s.packets = c_->streamBytes.load() / UNIT_STREAM_PACKET_BYTES;
            s.pending = c_->outstanding.load() > 0 ? 1 : 0;
            const auto bytes = s.Encode();
            std::copy(bytes.begin(), bytes.end(), out.begin());
            returned = bytes.size();
            return true;
        }
        // Only the byte counter is reset; sub-transfers in flight stay counted as pending.
        case IOCTL_UNIT_RESET_STREAM:
            c_->streamBytes = 0;
            return true;
        default:
            return false;
        }
    }

    // Pipe n is the n-th endpoint address in the map built at open. Returns null if interface 0
    // could not be claimed or n lies outside the map.
    std::unique_ptr<DriverPipe> OpenPipe(int n) override {
        if (!c_->claimed || n < 0 || static_cast<std::size_t>(n) >= c_->endpoints.size()) return nullptr;
        return std::make_unique<LibusbPipe>(c_, n, c_->endpoints[static_cast<std::size_t>(n)]);
    }

private:
    std::shared_ptr<Connection> c_;
};

class LibusbDriver final : public UnitDriver {
public:
    explicit LibusbDriver(std::shared_ptr<Context> context)
        : owner_(std::move(context)), context_(owner_->context) {}

    // Lists the path of each device whose vendor and product identifiers match. A failed device
    // list (negative n) gives an empty result.
    std::vector<std::string> EnumerateUnits() override {
        std::vector<std::string> paths;
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(context_, &list);
        for (ssize_t i = 0; i < n; ++i) {
            libusb_device_descriptor d{};
            if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
            if (d.idVendor == UnitVendorId() && d.idProduct == UnitProductId())
                paths.push_back(PathOf(list[i]));
        }
        if (list) libusb_free_device_list(list, 1);
        return paths;
    }

    // Finds the device again by comparing the path of each listed device. The first match that
    // opens is kept.
    std::unique_ptr<DriverDevice> OpenDevice(const std::string& path) override {
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(context_, &list);
        auto connection = std::make_shared<Connection>();
        connection->owner = owner_;
        connection->context = context_;
        for (ssize_t i = 0; i < n && !connection->handle; ++i) {
            if (PathOf(list[i]) != path) continue;
            if (libusb_open(list[i], &connection->handle) != 0) connection->handle = nullptr;
        }
        if (list) libusb_free_device_list(list, 1);
        if (!connection->handle) return nullptr;

        // Detaching any kernel driver lets the claim succeed. A failed claim still yields a
        // device, but one whose OpenPipe refuses every pipe.
        libusb_set_auto_detach_kernel_driver(connection->handle, 1);
        connection->claimed = libusb_claim_interface(connection->handle, 0) == 0;
        // Pipe map: the endpoints of interface 0 as the descriptor walk
        // counts them.
        std::uint8_t head[9] = {};
        // The first 9 bytes carry wTotalLength at offset 2, which sizes the full read. The pipe
        // map is built only when the whole set is read; otherwise it stays empty and no pipe can
        // be opened.
        if (libusb_get_descriptor(connection->handle, LIBUSB_DT_CONFIG, 0, head, 9) == 9) {
            std::vector<std::uint8_t> set(GetU16(&head[2]));
            const int r = libusb_get_descriptor(connection->handle, LIBUSB_DT_CONFIG, 0, set.data(),
                                                static_cast<int>(set.size()));
            if (r == static_cast<int>(set.size())) connection->endpoints = PipeEndpoints(set);
        }
        return std::make_unique<LibusbDevice>(std::move(connection));
    }

    UnitClock& Clock() override { return clock_; }
    std::string_view Kind() const override { return "usb"; }

private:
    std::shared_ptr<Context> owner_;
    libusb_context* context_;
    SteadyUnitClock clock_;
};

}  // namespace

// On failed initialisation the context pointer is cleared, so Context's destructor does not call
// libusb_exit on it.
std::shared_ptr<UnitDriver> MakeLibusbDriver() {
    auto context = std::make_shared<Context>();
    if (libusb_init(&context->context) != 0) {
        context->context = nullptr;
        return nullptr;
    }
    return std::make_shared<LibusbDriver>(std::move(context));
}

}  // namespace hq
