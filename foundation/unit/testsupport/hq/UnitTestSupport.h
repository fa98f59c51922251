// Helpers shared by the unit tests: an emulated unit on a fast clock and
// compact views of what it received.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "hq/EmulatedUnit.h"

namespace unittest {

// (request, value, index, dataIn)
using Req = std::tuple<int, int, int, bool>;

inline std::shared_ptr<hq::EmulatedUnit> MakeUnit(hq::EmulatedUnitOptions options = {}) {
    return std::make_shared<hq::EmulatedUnit>(std::move(options));
}

inline std::vector<Req> ClassRequestsOf(const hq::EmulatedUnit& unit) {
    std::vector<Req> out;
    for (const hq::EmulatedRequest& r : unit.ClassRequests())
        out.emplace_back(r.request, r.value, r.index, r.dataIn);
    return out;
}

inline int CountRequests(const hq::EmulatedUnit& unit, int request, int value = -1) {
    int n = 0;
    for (const hq::EmulatedRequest& r : unit.ClassRequests())
        if (r.request == request && (value < 0 || r.value == value)) ++n;
    return n;
}

inline double Seconds(hq::UnitClock::Duration d) { return std::chrono::duration<double>(d).count(); }

// Waits (in real time) until `busy` drops; the streams of the tests run on
// a fast clock and end within milliseconds.
template <typename Board>
bool WaitIdle(Board& board, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (board.busy.load()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace unittest
