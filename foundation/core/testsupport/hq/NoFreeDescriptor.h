// A process that has used up its file descriptors, for tests of what its
// readers and writers say then: while a NoFreeDescriptor lives, only
// `spare` descriptors are free (none by default), so that any more opens
// fail with EMFILE.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

// The undefined-behaviour sanitizer's runtime, when the test program has
// one: its checks of virtual calls probe memory through a pipe, so that
// without a free descriptor they take every such call for a fault.
extern "C" __attribute__((weak)) void __ubsan_handle_dynamic_type_cache_miss();

namespace hq::test {

// True where no test may run without a free descriptor (the sanitizer's
// checks need one); such a test skips.
inline bool SanitizerNeedsDescriptors() { return &::__ubsan_handle_dynamic_type_cache_miss != nullptr; }
inline constexpr const char* kSanitizerNeedsDescriptors =
    "the sanitizer's checks of virtual calls need a free descriptor of their own";

class NoFreeDescriptor {
public:
    explicit NoFreeDescriptor(int spare = 0) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // The spare + 1 lowest free descriptors: the highest of them becomes
        // the limit, so that those below it alone are free.
        std::vector<int> free;
        for (int i = 0; i <= spare; ++i) free.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        for (int fd : free) ::close(fd);
        rlimit limited = saved_;
        limited.rlim_cur = static_cast<rlim_t>(free.back());
        ::setrlimit(RLIMIT_NOFILE, &limited);
    }
    ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    NoFreeDescriptor(const NoFreeDescriptor&) = delete;
    NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

private:
    rlimit saved_{};
};

}  // namespace hq::test
