// The id of a process that has ended, for tests of what a killed process
// leaves behind (temporary files and journals carry their process's id).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hq::test {

inline int EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace hq::test
