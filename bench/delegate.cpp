// Cost of calling through a delegate, against a plain std::function, and of a multicast of ten;
// and of a core log call below the level.
#include <benchmark/benchmark.h>

#include <functional>

#include "core/delegate.h"
#include "core/log.h"

namespace {

struct Sink {
  int total = 0;
  void Add(int v) { total += v; }
};

void BM_StdFunctionBoundMethod(benchmark::State& state) {
  Sink s;
  std::function<void(int)> f = std::bind_front(&Sink::Add, &s);
  for (auto _ : state) {
    f(1);
    benchmark::DoNotOptimize(s.total);
  }
}
BENCHMARK(BM_StdFunctionBoundMethod);

void BM_DelegateBoundMethod(benchmark::State& state) {
  Sink s;
  auto d = core::Delegate<void(int)>::Bind(&s, &Sink::Add);
  for (auto _ : state) {
    d(1);
    benchmark::DoNotOptimize(s.total);
  }
}
BENCHMARK(BM_DelegateBoundMethod);

void BM_DelegateLambda(benchmark::State& state) {
  Sink s;
  core::Delegate<void(int)> d([&s](int v) { s.total += v; });
  for (auto _ : state) {
    d(1);
    benchmark::DoNotOptimize(s.total);
  }
}
BENCHMARK(BM_DelegateLambda);

void BM_MulticastTenHandlers(benchmark::State& state) {
  Sink sinks[10];
  core::MulticastDelegate<void(int)> m;
  for (Sink& s : sinks) m += core::Delegate<void(int)>::Bind(&s, &Sink::Add);
  for (auto _ : state) {
    m(1);
    benchmark::DoNotOptimize(sinks[9].total);
  }
}
BENCHMARK(BM_MulticastTenHandlers);

void BM_StdFunctionVectorTenHandlers(benchmark::State& state) {
  Sink sinks[10];
  std::vector<std::function<void(int)>> v;
  for (Sink& s : sinks) v.push_back(std::bind_front(&Sink::Add, &s));
  for (auto _ : state) {
    for (auto& f : v) f(1);
    benchmark::DoNotOptimize(sinks[9].total);
  }
}
BENCHMARK(BM_StdFunctionVectorTenHandlers);

struct NullOutput : LoggerUtility {
  void Debug(const std::string&) override {}
  void Info(const std::string&) override {}
  void Warning(const std::string&) override {}
  void Error(const std::string&) override {}
};

void BM_LogBelowLevel(benchmark::State& state) {
  QuarnCore::Log::Init(std::make_shared<NullOutput>());
  QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Error;
  std::string path = "some/asset/path";
  int id = 42;
  for (auto _ : state) {
    QuarnCore::Log::Debug("load ", path, " id ", id, " took ", 1.5);
    benchmark::ClobberMemory();
  }
  QuarnCore::Log::Init(nullptr);
  QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
}
BENCHMARK(BM_LogBelowLevel);

}  // namespace
