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

// Calls run in a child process whose file set commits stop at `step` and
// `index` and stay there, holding what they hold (their folder's lock),
// until the object goes or Kill is called: then the child is killed.
// Reached() waits until the child has come to that step, or has ended
// without coming to it.
class HeldRun {
public:
    template <typename Run>
    HeldRun(FileSetStep step, std::size_t index, Run run) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(fds[0]);
            static FileSetStep holdStep;
            static std::size_t holdIndex;
            static int told;
            holdStep = step;
            holdIndex = index;
            told = fds[1];
            FileSet::SetStepHook([](FileSetStep at, std::size_t i) -> bool {
                if (at != holdStep || i != holdIndex) return true;
                const char reached = 1;
                if (::write(told, &reached, 1) != 1) ::_exit(4);
                for (;;) ::pause();
            });
            run();
            ::_exit(3);  // the run never came to that step
        }
        ::close(fds[1]);
        from_ = fds[0];
    }
    ~HeldRun() {
        Kill();
        if (from_ >= 0) ::close(from_);
    }
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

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

private:
    pid_t child_ = -1;
    int from_ = -1;
};

// A process that holds the lock (flock) of a file or folder, as a live
// writer of another container whose process id means nothing here, until
// the object goes or Kill is called.  Holding() waits until it holds it.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(fds[0]);
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            const char held = 1;
            if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fds[1], &held, 1) != 1) ::_exit(4);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        from_ = fds[0];
    }
    ~LockHolder() {
        Kill();
        if (from_ >= 0) ::close(from_);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Holding() {
        char held = 0;
        return child_ > 0 && from_ >= 0 && ::read(from_, &held, 1) == 1;
    }
    void Kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int from_ = -1;
};

}  // namespace hq::test
