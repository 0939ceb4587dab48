// Cost of the logging library: a call below the level, and lines through the thread-safe logger
// into its log file (main-thread lines and worker-thread lines, which also capture their stack).
#include "core/halm_log/engine_thread_logger.h"
#include "core/halm_log/log.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

using Halm::Log::EngineThreadLogger;
using Halm::Log::Log;

namespace {

// Sums up the cost of a filtered call: LEVEL is raised to Warning before the Debug calls and ++i
// gives each call a new argument. LEVEL is static state shared with the other benchmarks here, and
// RunLines logs with Info without setting a level, so it must be back at All on return.
void BM_LogBelowLevel(benchmark::State& state) {
    Log::LEVEL = Log::LogLevel::Warning;
    int i = 0;
    for (auto _ : state) {
        Log::Debug("not shown", ++i, 2.5);
        benchmark::ClobberMemory();
    }
    Log::LEVEL = Log::LogLevel::All;
}
BENCHMARK(BM_LogBelowLevel);

// Writes `lines` lines (from the main thread, or from one worker) with a frame every 1000 lines.
void RunLines(benchmark::State& state, bool fromWorker) {
    const int lines = static_cast<int>(state.range(0));
    // The process id in the name keeps two runs at the same time from deleting each other's log
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("halm_log_bench_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Application::SetPersistentDataPath(folder.string());
        EngineThreadLogger::Reset();
        Log::Init(nullptr);
        Log::Init(EngineThreadLogger::NewInstacne(true));
        state.ResumeTiming();

        if (fromWorker) {
            std::atomic<bool> done{false};
            // done is captured by reference, so the worker must be joined before this block ends.
            std::thread worker([lines, &done] {
                for (int i = 0; i < lines; ++i) Log::Info("worker line", i);
                done = true;
            });
            while (!done) {  // frames keep coming while the worker writes
                engine::Engine::RunFrame(0.016f);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            worker.join();
            // The worker may log after the loop's last frame, so one more frame runs after the
            // join.
            engine::Engine::RunFrame(0.016f);
        } else {
            for (int i = 0; i < lines; ++i) {
                Log::Info("main line", i);
                if (i % 1000 == 999) engine::Engine::RunFrame(0.016f);
            }
            engine::Engine::RunFrame(0.016f);
        }
    }
    // kIsRate divides by the elapsed time, so 1,000,000 lines in 2 s show as 500,000.
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    Log::Init(nullptr);
    EngineThreadLogger::Reset();
    engine::Engine::Reset();
    std::filesystem::remove_all(folder);
}

void BM_ThreadLoggerMainThreadToFile(benchmark::State& state) { RunLines(state, false); }
// UseRealTime matters for the worker twin, whose thread's work is missing from the main thread's
// CPU time.
BENCHMARK(BM_ThreadLoggerMainThreadToFile)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThreadLoggerWorkerToFile(benchmark::State& state) { RunLines(state, true); }
BENCHMARK(BM_ThreadLoggerWorkerToFile)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
