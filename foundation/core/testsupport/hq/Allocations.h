// The allocations of a test program, watched and failed at will: a program
// that links hq_allocation_test_support has its global allocation
// functions replaced by testsupport/Allocations.cpp.
#pragma once

#include <cstddef>

namespace hq::test {

// The largest request made through operator new (or new[]) since the last
// ResetLargestAllocation.
std::size_t LargestAllocation();
void ResetLargestAllocation();

// Requests made through operator new (or new[]) since the program started.
std::size_t AllocationCount();

// While it lives, allocations fail with std::bad_alloc, as they do in a
// process whose address space is used up: every request of at least
// `bytes`, or (Nth) the one request that is the n-th from now (n from 1).
class FailingAllocations {
public:
    static FailingAllocations AtLeast(std::size_t bytes) { return FailingAllocations(bytes, 0); }
    static FailingAllocations Nth(std::size_t n) { return FailingAllocations(0, n); }
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many requests failed.
    std::size_t Failed() const;

private:
    FailingAllocations(std::size_t bytes, std::size_t nth);
};

}  // namespace hq::test
