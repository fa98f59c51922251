// Runs killed part way, for tests of what the next run finds: the id of a
// process that has ended (temporary files and journals carry their
// process's id), a file set's commit ended at one of its steps, one held
// at a step, as a stopped or very slow process, until it is killed, and a
// process that holds the lock of a file or folder as a live writer does.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>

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

// A child process held where it has come, as a stopped or very slow
// process, until the object goes or Kill is called: then it is killed.
// body runs in the child with the descriptor on which it tells that it has
// come there (TellAndStay); Reached() waits until it has, or has ended
// without coming there.
class HeldProcess {
public:
    template <typename Body>
    explicit HeldProcess(Body body) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(fds[0]);
            body(fds[1]);
            ::_exit(3);  // it never came there
        }
        ::close(fds[1]);
        from_ = fds[0];
    }
    ~HeldProcess() {
        Kill();
        if (from_ >= 0) ::close(from_);
    }
    HeldProcess(const HeldProcess&) = delete;
    HeldProcess& operator=(const HeldProcess&) = delete;

    bool Reached() {
        char reached = 0;
        return child_ > 0 && from_ >= 0 && ::read(from_, &reached, 1) == 1;
    }
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    // In the child: tells on `told` that it has come where it is held, and
    // stays there.
    [[noreturn]] static void TellAndStay(int told) {
        const char reached = 1;
        if (::write(told, &reached, 1) != 1) ::_exit(4);
        for (;;) ::pause();
    }

private:
    pid_t child_ = -1;
    int from_ = -1;
};

// Calls run in a child process whose file set commits stop at `step` and
// `index` and stay there, holding what they hold (their folder's lock).
class HeldRun : public HeldProcess {
public:
    template <typename Run>
    HeldRun(FileSetStep step, std::size_t index, Run run)
        : HeldProcess([&](int told) {
              static FileSetStep holdStep;
              static std::size_t holdIndex;
              static int holdTold;
              holdStep = step;
              holdIndex = index;
              holdTold = told;
              FileSet::SetStepHook([](FileSetStep at, std::size_t i) -> bool {
                  if (at == holdStep && i == holdIndex) TellAndStay(holdTold);
                  return true;
              });
              run();
          }) {}
};

// A process that holds the lock (flock) of a file or folder, as a live
// writer of another container whose process id means nothing here;
// Reached() waits until it holds it.
class LockHolder : public HeldProcess {
public:
    explicit LockHolder(const std::filesystem::path& file)
        : HeldProcess([&](int told) {
              const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
              if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) TellAndStay(told);
          }) {}
};

}  // namespace hq::test
