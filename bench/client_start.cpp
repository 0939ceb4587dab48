// The real client's start: qnclient on the packed demo game against demo_server, from spawning the
// process to the Lua game's line "GameMain:Start() reached" (its GameMain:Start() has begun), the
// whole road through the launcher, the SDK, the hot update, the code modules, Main
// and its start-up loads. Target: under 1 s.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/demo_server/demo_server_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 1.0;
const char* kStarted = "GameMain:Start() reached";

// Runs the client until it reports the game's start (or `limit` seconds pass); the seconds taken,
// or a negative number when it never got there. The client is stopped afterwards.
double StartOnce(const fs::path& build, int port, std::string& report) {
    const std::string client = (build / "apps/qnclient/qnclient").string();
    const std::string data = (fs::temp_directory_path() / ("qn-bench-client-" + std::to_string(::getpid()))).string();
    fs::remove_all(data);
    std::vector<std::string> args = {client, "--game", (build / "demo-game").string(), "--data", data,
                                     "--server", "127.0.0.1:" + std::to_string(port)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&pid, client.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    double seconds = -1;
    std::string text;
    if (spawned == 0) {
        pollfd p{out[0], POLLIN, 0};
        while (Clock::now() - start < std::chrono::seconds(20) && ::poll(&p, 1, 20000) > 0) {
            char buf[4096];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
            if (const size_t at = text.find(kStarted); at != std::string::npos && text.find('\n', at) != std::string::npos) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        // The client's own count of frames and seconds follows the game's line.
        const auto more = Clock::now() + std::chrono::seconds(2);
        while (seconds >= 0 && text.find("qnclient: GameMain:Start() ran after ") == std::string::npos &&
               Clock::now() < more && ::poll(&p, 1, 2000) > 0) {
            char buf[4096];
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        if (const size_t at = text.find("qnclient: GameMain:Start() ran after "); at != std::string::npos)
            report = text.substr(at, text.find('\n', at) - at);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    fs::remove_all(data);
    if (seconds < 0) report = text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    return seconds;
}

void BM_ClientStartToGameMainStart(benchmark::State& state) {
    const fs::path build = fs::read_symlink("/proc/self/exe").parent_path();
    DemoServerProcess server;
    double worst = 0;
    std::string report;
    for (auto _ : state) {
        const double s = StartOnce(build, server.Port(), report);
        if (s < 0) {
            state.SkipWithError(("the client did not reach GameMain:Start(): " + report).c_str());
            return;
        }
        worst = std::max(worst, s);
        state.SetIterationTime(s);
    }
    state.counters["worst_s"] = worst;
    std::printf("client start to GameMain:Start(): worst %.3f s of %lld runs (goal under %.1f s: %s); last: %s\n", worst,
                static_cast<long long>(state.iterations()), kGoalSeconds, worst < kGoalSeconds ? "met" : "MISSED",
                report.c_str());
}
BENCHMARK(BM_ClientStartToGameMainStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
