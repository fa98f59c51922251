/*
 * Replaces the global operator new and delete with malloc and free, counting every request and
 * keeping the largest size for the hq::test getters. A FailingAllocations object sets a size floor
 * or a request number at which operator new throws std::bad_alloc, and its destructor clears both.
 */
#include "hq/Allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_failAtLeast{0};  // 0: no size fails
std::atomic<std::size_t> g_failAt{0};       // the count at which a request fails; 0: none
std::atomic<std::size_t> g_failed{0};

bool Fails(std::size_t n, std::size_t number) {
    const std::size_t atLeast = g_failAtLeast.load();
    return (atLeast != 0 && n >= atLeast) || number == g_failAt.load();
}

}  // namespace

// Arrays too: a sanitizer's own operator new[] would not come here.
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

void* operator new(std::size_t n) {
    const std::size_t number = ++g_count;
    std::size_t seen = g_largest.load();
    // On failure compare_exchange_weak reloads seen, so the loop ends once another thread has
    // stored a size of at least n or this one has stored n.
    while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
    }
    if (Fails(n, number)) {
        ++g_failed;
        throw std::bad_alloc();
    }
    // A zero-byte request asks malloc for 1 byte, so a null result here means failure.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace hq::test {

std::size_t LargestAllocation() { return g_largest.load(); }
void ResetLargestAllocation() { g_largest = 0; }
std::size_t AllocationCount() { return g_count.load(); }

FailingAllocations::FailingAllocations(std::size_t bytes, std::size_t nth) {
    g_failed = 0;
    g_failAtLeast = bytes;
    // Counts from now: with 10 requests made and nth 3, the request numbered 13 fails.
    g_failAt = nth == 0 ? 0 : g_count.load() + nth;
}

FailingAllocations::~FailingAllocations() {
    g_failAtLeast = 0;
    g_failAt = 0;
}

std::size_t FailingAllocations::Failed() const { return g_failed.load(); }

}  // namespace hq::test
