/*
 * SteadyUnitClock follows the steady clock and really sleeps. FastUnitClock keeps an atomic count
 * that SleepUntil jumps straight to the target, and Advance moves that count forward.
 */
#include <thread>

#include "hq/UnitDriver.h"

namespace hq {

UnitClock::Duration SteadyUnitClock::Now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyUnitClock::SleepUntil(Duration t) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(t)));
}

UnitClock::Duration FastUnitClock::Now() { return Duration(now_.load()); }

void FastUnitClock::SleepUntil(Duration t) {
    std::int64_t current = now_.load();
    // The count only moves forward: the exchange is retried until the target is stored or another
    // thread has already passed it.
    while (current < t.count() && !now_.compare_exchange_weak(current, t.count())) {
    }
}

void FastUnitClock::Advance(Duration d) { now_.fetch_add(d.count()); }

}  // namespace hq
