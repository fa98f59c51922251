// Runs a program of the suite for a test as a user would start it: on the
// emulated unit without sound, with its settings under a given folder (and
// its user folder, when given), and collects what it writes to standard
// output.
#pragma once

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

inline ProgramRun RunOnEmulatedUnit(const std::filesystem::path& program, const std::vector<std::string>& args,
                                    const std::filesystem::path& configHome,
                                    const std::filesystem::path& userFolder = {}) {
    ProgramRun run;
    std::vector<char*> argv;
    std::string name = program.string();
    std::vector<std::string> words = args;
    argv.push_back(name.data());
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return run;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    if (pid == 0) {
        ::dup2(out[1], 1);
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
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return run;
    run.exited = WIFEXITED(status);
    if (run.exited) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace hq::test
