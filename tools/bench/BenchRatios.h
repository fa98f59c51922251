// Benchmark main with ratios: runs the benchmarks as usual (console output,
// all command-line flags), keeps the fastest time per iteration of every
// benchmark over its repetitions, and prints for each named pair how many
// times faster the suite's case is than the case it is compared with (or,
// for a time budget, how many times its reference a command takes).
// A benchmark whose check of its output failed (SkipWithError) makes its
// ratios "check failed" and the exit status 1.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace benchratios {

struct Ratio {
    std::string label;  // what is compared, e.g. "ADPCM1 encode"
    std::string ours;   // benchmark name of the suite's case
    std::string other;  // benchmark name of the case it is compared with
    double goal = 0;    // the ratio aimed at (0: none)
    // false: the ratio is other / ours, a speed-up of at least goal.
    // true: the ratio is ours / other, a budget of at most goal times the
    // reference `other`; the ratio of the processor times (both cases in
    // this process) is shown beside it.
    bool budget = false;
    // true: a speed-up's ratio of the processor times is shown beside it
    // too, which holds on a busy machine where the real times also count the
    // waits for a processor.  Only for cases that do their work in this
    // process (a case that measures the process's processor time counts all
    // its threads).
    bool processorTime = false;
};

class Collector : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that the ratios can be read from a
    // file or a pipe.
    Collector() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.run_name.str();
            if (r.error_occurred) {
                failed_[name] = r.error_message;
                continue;
            }
            if (r.iterations <= 0) continue;
            const double seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            const double cpu = r.cpu_accumulated_time / static_cast<double>(r.iterations);
            auto it = best_.find(name);
            if (it == best_.end()) best_[name] = seconds;
            else it->second = std::min(it->second, seconds);
            auto c = bestCpu_.find(name);
            if (c == bestCpu_.end()) bestCpu_[name] = cpu;
            else c->second = std::min(c->second, cpu);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints one line per ratio; false when a check failed.
    bool PrintRatios(const std::vector<Ratio>& ratios) const {
        bool ok = failed_.empty();
        for (const auto& [name, message] : failed_)
            std::printf("CHECK FAILED %s: %s\n", name.c_str(), message.c_str());
        for (const Ratio& r : ratios) {
            if (failed_.count(r.ours) || failed_.count(r.other)) {
                std::printf("ratio %-28s check failed\n", r.label.c_str());
                continue;
            }
            const auto a = best_.find(r.ours);
            const auto b = best_.find(r.other);
            if (a == best_.end() || b == best_.end() || a->second <= 0 || b->second <= 0) continue;  // not run (filter)
            const double ratio = r.budget ? a->second / b->second : b->second / a->second;
            std::printf("ratio %-28s %6.2fx  (%s %.3f ms, %s %.3f ms)", r.label.c_str(), ratio, r.ours.c_str(),
                        a->second * 1e3, r.other.c_str(), b->second * 1e3);
            const bool met = r.budget ? ratio <= r.goal : ratio >= r.goal;
            if (r.goal > 0) std::printf("  goal %s%.2fx: %s", r.budget ? "at most " : "", r.goal, met ? "met" : "NOT MET");
            std::printf("\n");
            const double cpuOurs = bestCpu_.at(r.ours), cpuOther = bestCpu_.at(r.other);
            if (r.budget && cpuOther > 0)
                std::printf("ratio %-28s %6.2fx  processor time (%.3f ms, %.3f ms)\n", r.label.c_str(),
                            cpuOurs / cpuOther, cpuOurs * 1e3, cpuOther * 1e3);
            else if (r.processorTime && cpuOurs > 0)
                std::printf("ratio %-28s %6.2fx  processor time (%.3f ms, %.3f ms)\n", r.label.c_str(),
                            cpuOther / cpuOurs, cpuOurs * 1e3, cpuOther * 1e3);
        }
        return ok;
    }

private:
    std::map<std::string, double> best_;     // real time per iteration
    std::map<std::string, double> bestCpu_;  // processor time per iteration
    std::map<std::string, std::string> failed_;
};

// The whole main: runs every benchmark and prints the ratios.  Without a
// --benchmark_repetitions flag each benchmark runs five times and the
// fastest run counts, which keeps the ratios steady on a busy machine.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
        }))
        args.push_back(repetitions);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::fflush(stdout);
    std::cout.flush();
    const bool ok = collector.PrintRatios(ratios);
    benchmark::Shutdown();
    return ok ? 0 : 1;
}

}  // namespace benchratios
