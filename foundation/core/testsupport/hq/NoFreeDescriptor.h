// A process that has used up its file descriptors, for tests of what its
// readers and writers say then: while a NoFreeDescriptor lives, only
// `spare` descriptors are free (none by default), so that any more opens
// fail with EMFILE.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace hq::test {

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
