// Runs killed part way, for tests of what the next run finds: the id of a
// process that has ended (temporary files and journals carry their
// process's id), and a file set's commit ended at one of its steps.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>

#include "hq/FileSet.h"

namespace hq::test {

inline int EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Calls run in a child process whose file set commits end the process at
// `step` and `index`, as a run killed at that moment; true when it ended
// there.
template <typename Run>
bool KilledAtStep(FileSetStep step, std::size_t index, Run run) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        static FileSetStep killStep;
        static std::size_t killIndex;
        killStep = step;
        killIndex = index;
        FileSet::SetStepHook([](FileSetStep at, std::size_t i) -> bool {
            if (at == killStep && i == killIndex) ::_exit(0);
            return true;
        });
        run();
        ::_exit(3);  // the run never came to that step
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace hq::test
