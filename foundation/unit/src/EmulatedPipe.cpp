// The unit's pipes: transfers on the control pipes complete at once, those
// of the play and record streams when the model has moved their bytes.
#include <algorithm>
#include <limits>

#include "EmulatedModel.h"
#include "hq/DropExceptions.h"

namespace hq {

namespace {

using Duration = EmulatedUnit::Impl::Duration;
using AsyncTransfer = EmulatedUnit::Impl::AsyncTransfer;
// Stands for a fault that is not set: an unset fault threshold becomes this value, so it never
// wins the minimum taken in Begin, and when all three are unset the earliest threshold is never
// below a transfer's end.
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

// Control pipes finish each transfer inside the call through Immediate, and Begin keeps that
// result in immediate_ for the next Wait. The play and record pipes instead fill the model's async
// slot for their pipe number, and Wait moves the model's clock forward until the slot is complete.
// ours_ marks that the transfer in the slot was begun through this object.
class EmulatedPipe final : public DriverPipe {
public:
    // Counted under the model lock so OpenPipeCount sees each pipe from construction until
    // destruction.
    EmulatedPipe(std::shared_ptr<EmulatedUnit> unit, int n) : unit_(std::move(unit)), n_(n) {
        std::lock_guard lock(U().m);
        ++U().openPipes;
    }
    ~EmulatedPipe() override {
        // Nothing may leave a destructor: a wait that memory runs out in (the
        // transfer log) ends there, and the pipe's transfer goes with the pipe
        // instead of moving bytes of a buffer that may be gone.
        bool waited = false;
        // With a negative timeout Wait only returns once the transfer has completed or the slot is
        // not ours; if it throws, waited stays false.
        DropExceptions([&] {
            Wait(std::chrono::milliseconds(-1));
            waited = true;
        });
        std::lock_guard lock(U().m);
        // The slot is cleared only when this pipe began its transfer, so a transfer begun through
        // another pipe object is left alone.
        if (!waited && ours_) U().async[n_] = AsyncTransfer{};
        --U().openPipes;
    }

    // A stream write blocks until the model completes it; -1 means Begin refused it (wrong
    // direction, a transfer already active, unplugged, wrong mode or a zero byte rate).
    long Write(std::span<const std::uint8_t> data) override {
        if (Stream()) {
            if (!BeginWrite(data)) return -1;
            return Wait(std::chrono::milliseconds(-1));
        }
        // Immediate takes one mutable pointer for both directions; on a write it only reads from
        // it.
        return Immediate(true, const_cast<std::uint8_t*>(data.data()), data.size());
    }
    long Read(std::span<std::uint8_t> data) override {
        if (Stream()) {
            if (!BeginRead(data)) return -1;
            return Wait(std::chrono::milliseconds(-1));
        }
        return Immediate(false, data.data(), data.size());
    }

    bool BeginWrite(std::span<const std::uint8_t> data) override {
        return Begin(true, const_cast<std::uint8_t*>(data.data()), data.size());
    }
    bool BeginRead(std::span<std::uint8_t> data) override { return Begin(false, data.data(), data.size()); }

    // The model is advanced first so a transfer that the elapsed time has finished is no longer
    // reported pending.
    bool Pending() override {
        if (!Stream()) return false;
        std::lock_guard lock(U().m);
        U().Advance(U().clock->Now());
        const AsyncTransfer& t = U().async[n_];
        return t.active && !t.complete;
    }

    long Wait(std::chrono::milliseconds timeout) override {
        if (!Stream()) {
            // The result stored by Begin is handed out once; a second Wait returns 0.
            const long r = immediate_;
            immediate_ = 0;
            return r;
        }
        EmulatedUnit::Impl& u = U();
        UnitClock& clock = *u.clock;
        const Duration start = clock.Now();
        // Each pass advances the model to now, returns a completed result, or sleeps for the time
        // still needed, at most kSlice and never past the deadline. Example: timeout 30 ms and 50
        // ms needed: sleep to 20 ms, then to 30 ms, then kTransferPending is returned.
        for (;;) {
            const Duration now = clock.Now();
            Duration need;
            {
                std::lock_guard lock(u.m);
                u.Advance(now);
                AsyncTransfer& t = u.async[n_];
                if (!t.active || !ours_) return 0;
                if (t.complete) {
                    const long result = t.result;
                    // Logged with the stream offset the transfer began at; clearing the slot lets
                    // the next Begin start.
                    u.LogTransfer({n_, n_ == UNIT_PIPE_PLAY, t.bytes, result, true, t.streamOffset});
                    t = AsyncTransfer{};
                    ours_ = false;
                    return result;
                }
                need = u.TimeToComplete(n_);
            }
            // A negative timeout never expires.
            if (timeout.count() >= 0 && now - start >= timeout) return kTransferPending;
            Duration target = now + std::min(need, EmulatedUnit::Impl::kSlice);
            if (timeout.count() >= 0) target = std::min<Duration>(target, start + timeout);
            clock.SleepUntil(target);
        }
    }

private:
    EmulatedUnit::Impl& U() const { return unit_->Internal(); }
    bool Stream() const { return n_ == UNIT_PIPE_PLAY || n_ == UNIT_PIPE_RECORD; }

    bool Begin(bool write, std::uint8_t* data, std::size_t n) {
        if (!Stream()) {
            immediate_ = Immediate(write, data, n);
            return immediate_ >= 0;
        }
        if (write != (n_ == UNIT_PIPE_PLAY)) return false;
        EmulatedUnit::Impl& u = U();
        // The hook is copied under the lock and called without it, so a hook that calls the unit's
        // locking methods does not deadlock; it sees the stream offset this transfer will start
        // at.
        std::function<void(int, std::int64_t, std::size_t)> hook;
        std::int64_t offset = 0;
        {
            std::lock_guard lock(u.m);
            hook = u.hook;
            offset = u.streamBytes;
        }
        if (hook) hook(n_, offset, n);

        std::lock_guard lock(u.m);
        u.Advance(u.clock->Now());
        AsyncTransfer& t = u.async[n_];
        const auto wanted = write ? EmulatedUnit::Impl::Mode::Play : EmulatedUnit::Impl::Mode::Record;
        // A refused transfer is still logged, with result -1.
        if (t.active || u.unplugged || u.mode != wanted || u.ByteRate() <= 0) {
            u.LogTransfer({n_, write, n, -1, true, u.streamBytes});
            return false;
        }
        t = AsyncTransfer{};
        t.active = true;
        t.writeData = data;
        t.readData = data;
        t.bytes = n;
        t.limit = n;
        t.streamOffset = u.streamBytes;
        // Fault thresholds are stream offsets, and the earliest one before this transfer's end
        // cuts its limit. Example: stream at 1000, 512 bytes, transferErrorAfter 1200 and the
        // others unset gives end 1512, limit 200, failAtLimit set. A threshold already passed
        // gives limit 0. On a tie failure wins over unplugging; with neither flag set the transfer
        // simply ends short.
        const std::int64_t end = u.streamBytes + static_cast<std::int64_t>(n);
        const std::int64_t failAt = u.faults.transferErrorAfter >= 0 ? u.faults.transferErrorAfter : kNoLimit;
        const std::int64_t unplugAt = u.faults.unplugAfter >= 0 ? u.faults.unplugAfter : kNoLimit;
        const std::int64_t shortAt = u.faults.shortTransferAfter >= 0 ? u.faults.shortTransferAfter : kNoLimit;
        const std::int64_t firstAt = std::min({failAt, unplugAt, shortAt});
        if (firstAt < end) {
            t.limit = static_cast<std::size_t>(std::max<std::int64_t>(firstAt - u.streamBytes, 0));
            t.failAtLimit = firstAt == failAt;
            t.unplugAtLimit = !t.failAtLimit && firstAt == unplugAt;
        }
        ours_ = true;
        // Bytes start moving at once, as far as the model allows now; the rest move as Wait
        // advances the clock.
        if (write) u.Accept();
        else u.Deliver();
        return true;
    }

    // The FPGA pipe is answered from the model: writes return their accepted length but are stored
    // only while configuring, and reads return -1. Other control pipes go to the extension, and
    // without one they return -1.
    long Immediate(bool write, std::uint8_t* data, std::size_t n) {
        EmulatedUnit::Impl& u = U();
        std::shared_ptr<EmulatedUnitExtension> extension;
        long result = -1;
        {
            std::lock_guard lock(u.m);
            if (u.unplugged) {
                u.LogTransfer({n_, write, n, -1, false, 0});
                return -1;
            }
            if (n_ == UNIT_PIPE_FPGA) {
                if (write) {
                    std::size_t take = n;
                    // The fault caps the whole image at a byte count. Example: cap 100, 80 bytes
                    // held, 50 written gives take 20; once the cap is reached, take is 0.
                    if (u.configuring && u.faults.shortWriteOnFpgaPipe >= 0) {
                        const auto limit = static_cast<std::size_t>(u.faults.shortWriteOnFpgaPipe);
                        take = std::min(n, limit - std::min(limit, u.fpgaCurrent.size()));
                    }
                    if (u.configuring) u.fpgaCurrent.insert(u.fpgaCurrent.end(), data, data + take);
                    result = static_cast<long>(take);
                }
                u.LogTransfer({n_, write, n, result, false, 0});
                return result;
            }
            // The extension is copied so it can be called outside the lock and may call back into
            // the unit.
            extension = u.extension;
        }
        if (extension) {
            result = write ? extension->PipeWrite(*unit_, n_, std::span<const std::uint8_t>(data, n))
                           : extension->PipeRead(*unit_, n_, std::span<std::uint8_t>(data, n));
        }
        std::lock_guard lock(u.m);
        u.LogTransfer({n_, write, n, result, false, 0});
        return result;
    }

    std::shared_ptr<EmulatedUnit> unit_;
    int n_;
    bool ours_ = false;
    long immediate_ = 0;
};

}  // namespace

std::unique_ptr<DriverPipe> OpenEmulatedPipe(std::shared_ptr<EmulatedUnit> unit, int n) {
    return std::make_unique<EmulatedPipe>(std::move(unit), n);
}

}  // namespace hq
