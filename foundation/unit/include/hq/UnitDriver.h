// The unit driver layer: what the suite's unit classes ask of "the driver".
//
// A back end enumerates the units present, opens one as a device, passes
// the driver control codes (IOCTL_UNIT_*, UnitProtocol.h) with their byte
// records to it, and opens its numbered pipes for blocking or asynchronous
// bulk transfers.  Two back ends exist: the real unit through libusb and
// the emulated unit (EmulatedUnit.h).  DefaultUnitDriver() picks one by the
// environment variable HQ_UNIT ("emulated", or unset/"usb" for the real
// unit).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hq {

// Time as the driver layer sees it.  The real unit uses the steady clock;
// the emulated unit may run on a virtual clock that jumps forward whenever
// somebody sleeps on it, so that tests of streams and of the ROM writer's
// long waits run at full speed.
class UnitClock {
public:
    using Duration = std::chrono::nanoseconds;
    virtual ~UnitClock() = default;
    virtual Duration Now() = 0;
    virtual void SleepUntil(Duration t) = 0;
    void SleepFor(Duration d) { SleepUntil(Now() + d); }
};

// The steady clock of the computer.
class SteadyUnitClock final : public UnitClock {
public:
    Duration Now() override;
    void SleepUntil(Duration t) override;
};

// Virtual time: starts at 0 and advances only when somebody sleeps on it
// (to the end of that sleep) or when Advance is called.  Safe to share
// between threads.
class FastUnitClock final : public UnitClock {
public:
    Duration Now() override;
    void SleepUntil(Duration t) override;
    void Advance(Duration d);

private:
    std::atomic<std::int64_t> now_{0};
};

// Result of DriverPipe::Wait while the transfer is still outstanding.
inline constexpr long kTransferPending = -2;

// One opened pipe of an open device.  Pipes keep what they need of their
// device alive, so closing the device first is harmless (their transfers
// then fail).
class DriverPipe {
public:
    virtual ~DriverPipe() = default;  // cancels and waits for an outstanding transfer

    // Blocking transfers: bytes moved, or -1 on failure.
    virtual long Write(std::span<const std::uint8_t> data) = 0;
    virtual long Read(std::span<std::uint8_t> data) = 0;

    // Asynchronous transfers, one outstanding at a time; the buffer must
    // stay valid until Wait has reported the transfer's end.  False when the
    // transfer could not be issued.
    virtual bool BeginWrite(std::span<const std::uint8_t> data) = 0;
    virtual bool BeginRead(std::span<std::uint8_t> data) = 0;
    // True while an asynchronous transfer is outstanding.
    virtual bool Pending() = 0;
    // Waits for the outstanding transfer: its byte count, -1 when it failed,
    // kTransferPending when `timeout` ran out first (negative = no limit);
    // 0 when nothing was outstanding.
    virtual long Wait(std::chrono::milliseconds timeout) = 0;
};

// One opened unit (the driver's device handle).
class DriverDevice {
public:
    virtual ~DriverDevice() = default;
    // A driver control call with its input record; writes at most out.size()
    // bytes and sets `returned`.  False when the call failed.
    virtual bool Control(std::uint32_t code, std::span<const std::uint8_t> in,
                         std::span<std::uint8_t> out, std::size_t& returned) = 0;
    // Pipe n of the unit; nullptr when it cannot be opened.
    virtual std::unique_ptr<DriverPipe> OpenPipe(int n) = 0;
};

// A driver back end.
class UnitDriver {
public:
    virtual ~UnitDriver() = default;
    // Device paths of the units present, first unit first.
    virtual std::vector<std::string> EnumerateUnits() = 0;
    // Opens a unit by its path; nullptr when it cannot be opened.
    virtual std::unique_ptr<DriverDevice> OpenDevice(const std::string& path) = 0;
    // The clock on which the unit classes wait (the 100 ms and 1000 ms waits
    // of identification and ROM programming, time limits of polls).
    virtual UnitClock& Clock() = 0;
    // Short name for messages and logs: "usb" or "emulated".
    virtual std::string_view Kind() const = 0;
};

// The back end chosen by HQ_UNIT, created on first use and shared by every
// unit object of the process.
std::shared_ptr<UnitDriver> DefaultUnitDriver();
// A back end by name: "usb" (also empty) or "emulated"; nullptr for an
// unknown name.  The emulated unit made here runs in real time, plays
// through the sound output (unless HQ_UNIT_SOUND is "off"), takes its
// record and capture settings from HQ_UNIT_RECORD ("silence", "sound" or a
// WAV file) and HQ_UNIT_PLAY_WAV, and its revision from HQ_UNIT_REVISION.
std::shared_ptr<UnitDriver> MakeUnitDriver(std::string_view kind);

// The unit's USB identity (set when the suite is configured).
std::uint16_t UnitVendorId();
std::uint16_t UnitProductId();

}  // namespace hq
