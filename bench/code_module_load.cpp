// Checking and loading a 2 MiB code module from memory (manifest signature, SHA-256, sealed memory
// file, dlopen) against a plain dlopen of the same file on disk; prints the ratio of the two.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/modules/code_module_loader.h"
#include "platform/modules/module_manifest.h"

#ifndef QN_BENCH_MODULE
#error "QN_BENCH_MODULE names the module file"
#endif

namespace {

struct Fixture {
    std::string bytes, manifest, publicKey;
    Fixture() {
        std::ifstream in(QN_BENCH_MODULE, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string pem, error;
        modules::GenerateModuleKeyPair(pem, publicKey, error);
        modules::ModuleManifest m;
        m.entries.push_back({"BenchModule", modules::Sha256Hex(bytes)});
        m.WriteSigned(pem, manifest, error);
    }
};

const Fixture& F() {
    static Fixture f;
    return f;
}

// Every load maps a new copy for the rest of the process, so the count is kept small.
constexpr int kIterations = 40;

void BM_CheckedLoadFromBytes(benchmark::State& state) {
    const Fixture& f = F();
    if (f.bytes.size() < (2u << 20)) {
        state.SkipWithError("the benchmark module is missing");
        return;
    }
    for (auto _ : state) {
        modules::ModuleManifest manifest;
        std::string error;
        bool ok = modules::ModuleManifest::ReadVerified(f.manifest, f.publicKey, manifest, error) &&
                  manifest.Find("BenchModule")->sha256 == modules::Sha256Hex(f.bytes);
        modules::LoadedModule* m = ok ? modules::CodeModuleLoader::LoadFromBytes("BenchModule", f.bytes, error) : nullptr;
        if (!m || !m->Symbol("BenchModuleAnswer")) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(m);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_CheckedLoadFromBytes)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

void BM_PlainDlopenFromDisk(benchmark::State& state) {
    for (auto _ : state) {
        void* h = ::dlopen(QN_BENCH_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!h || !::dlsym(h, "BenchModuleAnswer")) {
            state.SkipWithError("dlopen failed");
            return;
        }
        ::dlclose(h);  // so that the next open loads the file again
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(F().bytes.size()));
}
BENCHMARK(BM_PlainDlopenFromDisk)->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

// The digest alone, to show what the check costs of the whole.
void BM_Sha256Of2MiB(benchmark::State& state) {
    const Fixture& f = F();
    for (auto _ : state) benchmark::DoNotOptimize(modules::Sha256Hex(f.bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_Sha256Of2MiB)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps the time of each run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.benchmark_name().find("CheckedLoad") != std::string::npos) checked = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("PlainDlopen") != std::string::npos) plain = r.GetAdjustedRealTime();
        }
    }
    double checked = 0, plain = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.checked > 0 && reporter.plain > 0)
        std::printf("checked load of a 2 MiB module from memory / plain dlopen from disk = %.2f\n",
                    reporter.checked / reporter.plain);
    benchmark::Shutdown();
    return 0;
}
