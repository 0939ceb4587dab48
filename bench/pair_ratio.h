// Benchmark pairs: a framework path and the same work written by hand, measured in one run, with the
// ratio (hand-written time / framework time) printed after the usual table. A benchmark file names
// its pairs with QN_PAIR(...) and ends with QN_PAIR_MAIN(), which replaces benchmark_main: unless the
// command line says otherwise it runs every benchmark five times and compares the medians.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qnbench {

enum class Clock { Cpu, Real };

struct Pair {
    std::string title;
    std::string hand;      // benchmark name with its arguments, e.g. "BM_HandXor/256"
    std::string project;
    double goal;           // hand / project must be at least this (0.5 reads "at most twice the time")
    Clock clock;
    double handItems = 1, projectItems = 1;   // times are divided by these (per-item comparisons)
};

inline std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

struct AddPair {
    AddPair(const char* title, const char* hand, const char* project, double goal, Clock clock = Clock::Cpu,
            double handItems = 1, double projectItems = 1) {
        Pairs().push_back({title, hand, project, goal, clock, handItems, projectItems});
    }
};

// Keeps each benchmark's time per iteration (the median when runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Times& t = times_[name];
            if (median || !t.median) {
                t.cpu = r.GetAdjustedCPUTime() * Scale(r.time_unit);
                t.real = r.GetAdjustedRealTime() * Scale(r.time_unit);
                t.median = median;
            }
        }
    }

    // Prints every pair; answers the number whose ratio is below its goal.
    int PrintRatios() const {
        int below = 0;
        std::printf("\n%-52s %10s %8s  %s\n", "pair (hand-written time / framework time)", "ratio", "goal", "");
        for (const Pair& p : Pairs()) {
            auto h = times_.find(p.hand), f = times_.find(p.project);
            if (h == times_.end() || f == times_.end()) continue;   // filtered out
            double hand = (p.clock == Clock::Cpu ? h->second.cpu : h->second.real) / p.handItems;
            double project = (p.clock == Clock::Cpu ? f->second.cpu : f->second.real) / p.projectItems;
            double ratio = project > 0 ? hand / project : 0;
            bool met = ratio >= p.goal;
            below += met ? 0 : 1;
            std::printf("%-52s %9.2fx %7.2fx  %s (%s time)\n", p.title.c_str(), ratio, p.goal,
                        met ? "met" : "BELOW GOAL", p.clock == Clock::Cpu ? "cpu" : "real");
        }
        std::fflush(stdout);
        return below;
    }

private:
    struct Times {
        double cpu = 0, real = 0;
        bool median = false;
    };
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1;
        }
    }
    std::map<std::string, Times> times_;
};

inline int PairMain(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repeats = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repeats = true;
    static char rep[] = "--benchmark_repetitions=5";
    static char agg[] = "--benchmark_report_aggregates_only=true";
    if (!repeats) {
        args.push_back(rep);
        args.push_back(agg);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();   // a ratio below its goal is reported, not failed: shared machines are noisy
    benchmark::Shutdown();
    return 0;
}

}  // namespace qnbench

#define QN_PAIR_CAT2(a, b) a##b
#define QN_PAIR_CAT(a, b) QN_PAIR_CAT2(a, b)
#define QN_PAIR(...) static ::qnbench::AddPair QN_PAIR_CAT(qn_pair_, __LINE__)(__VA_ARGS__)
#define QN_PAIR_MAIN() \
    int main(int argc, char** argv) { return ::qnbench::PairMain(argc, argv); }
