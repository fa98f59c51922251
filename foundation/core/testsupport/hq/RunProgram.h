// Starts a program of the suite for a test as a user would start it: on
// the emulated unit without sound, with its settings under a given folder
// (and its user folder, when given; what it writes to standard error into
// a file, when one is named); RunOnEmulatedUnit also waits for its end and
// collects what it writes to standard output.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace hq::test {

struct ProgramRun {
    bool exited = false;  // ended by itself (not by a signal, and started at all)
    int exitCode = -1;
    std::string output;
};

// A program started by StartOnEmulatedUnit: its process, and the reading
// end of its standard output (-1 when it did not start).
struct StartedProgram {
    pid_t pid = -1;
    int output = -1;
};

inline StartedProgram StartOnEmulatedUnit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                          const std::filesystem::path& configHome,
                                          const std::filesystem::path& userFolder = {},
                                          const std::filesystem::path& errorFile = {}) {
    std::vector<char*> argv;
    std::string name = program.string();
    std::vector<std::string> words = args;
    argv.push_back(name.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int error = errorFile.empty() ? -1 : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int out[2];
    if (::pipe(out) != 0) {
        if (error >= 0) ::close(error);
        return {};
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        if (error >= 0) ::close(error);
        return {};
    }
    if (pid == 0) {
        ::dup2(out[1], 1);
        if (error >= 0) ::dup2(error, 2);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("HQ_UNIT", "emulated", 1);
        ::setenv("HQ_UNIT_SOUND", "off", 1);
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        if (!userFolder.empty()) ::setenv("HQ_USER_DIR", userFolder.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (error >= 0) ::close(error);
    return {pid, out[0]};
}

// Runs the program to its end.
inline ProgramRun RunOnEmulatedUnit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& configHome,
                                    const std::filesystem::path& userFolder = {}) {
    ProgramRun run;
    const StartedProgram started = StartOnEmulatedUnit(program, args, configHome, userFolder);
    if (started.pid < 0) return run;
    char buf[256];
    for (ssize_t n; (n = ::read(started.output, buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<std::size_t>(n));
    ::close(started.output);
    int status = 0;
    if (::waitpid(started.pid, &status, 0) != started.pid) return run;
    run.exited = WIFEXITED(status);
    if (run.exited) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace hq::test
