// Speed of the configuration store: binary and text import, first and cached look-up (the cached
// one at most twice an unordered_map find and the copy of the row's shared pointer).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/pair_ratio.h"

#include "config/config_manager.h"
#include "net/byte_buffer.h"
#include "platform/engine/console.h"

namespace benchrows {

class SmallCfg : public QuarnCore::Config {
public:
    int a = 0;
    int b = 0;
};
QN_TYPE(SmallCfg, QuarnCore::Config, QN_FIELD(a).ReadOnly(), QN_FIELD(b).ReadOnly())

class WideCfg : public QuarnCore::Config {
public:
    int i0 = 0, i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0, i6 = 0, i7 = 0;
    double d0 = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0, d5 = 0;
    std::string s0, s1, s2, s3;
    std::vector<int> v0;
};
QN_TYPE(WideCfg, QuarnCore::Config, QN_FIELD(i0).ReadOnly(), QN_FIELD(i1).ReadOnly(), QN_FIELD(i2).ReadOnly(),
        QN_FIELD(i3).ReadOnly(), QN_FIELD(i4).ReadOnly(), QN_FIELD(i5).ReadOnly(), QN_FIELD(i6).ReadOnly(),
        QN_FIELD(i7).ReadOnly(), QN_FIELD(d0).ReadOnly(), QN_FIELD(d1).ReadOnly(), QN_FIELD(d2).ReadOnly(),
        QN_FIELD(d3).ReadOnly(), QN_FIELD(d4).ReadOnly(), QN_FIELD(d5).ReadOnly(), QN_FIELD(s0).ReadOnly(),
        QN_FIELD(s1).ReadOnly(), QN_FIELD(s2).ReadOnly(), QN_FIELD(s3).ReadOnly(), QN_FIELD(v0).ReadOnly())

}  // namespace benchrows

namespace {

using QuarnCore::ConfigManager;
using benchrows::SmallCfg;
using benchrows::WideCfg;

void Quiet() {
    engine::Console::SetEcho(false);
    engine::Console::SetEnabled(false);
}

std::vector<uint8_t> SmallFile(int rows) {
    QuarnCore::ByteBuffer f(rows * 20 + 64);
    f.WriteInt(rows);
    f.WriteInt(2);
    f.WriteUtf("a");
    f.WriteUtf("b");
    for (int i = 0; i < rows; ++i) {
        f.WriteInt(8);
        f.WriteLong(i + 1);
        f.WriteInt(i);
        f.WriteInt(-i);
    }
    return f.ToArray();
}

// The wide table: id and 19 fields, 20 cells a row.
std::string WideText(int rows) {
    std::string t =
        "long\tint\tint\tint\tint\tint\tint\tint\tint\tdouble\tdouble\tdouble\tdouble\tdouble\tdouble\tstring\tstring\t"
        "string\tstring\tint[]\r\n";
    t += "c\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\r\n";
    t += "id\ti0\ti1\ti2\ti3\ti4\ti5\ti6\ti7\td0\td1\td2\td3\td4\td5\ts0\ts1\ts2\ts3\tv0\r\n";
    t.reserve(t.size() + static_cast<size_t>(rows) * 110);
    for (int i = 1; i <= rows; ++i) {
        std::string n = std::to_string(i);
        t += n;
        for (int k = 0; k < 8; ++k) t += "\t" + std::to_string(i % 1000 + k);
        for (int k = 0; k < 6; ++k) t += "\t1." + std::to_string(k) + "5";
        t += "\tname" + n + "\ticon_" + n + "\tx\ty";
        t += "\t1#2#3\r\n";
    }
    return t;
}

void BM_BinaryImport(benchmark::State& state) {
    Quiet();
    const int rows = static_cast<int>(state.range(0));
    const std::vector<uint8_t> file = SmallFile(rows);
    for (auto _ : state) {
        ConfigManager::Reset();
        ConfigManager::Instance().ImportBinaryInfo<SmallCfg>(file);
        state.PauseTiming();
        if (!ConfigManager::Instance().Contains<SmallCfg>(rows)) state.SkipWithError("rows missing");
        ConfigManager::Instance().Destroy();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_BinaryImport)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TextImport(benchmark::State& state) {
    Quiet();
    const int rows = static_cast<int>(state.range(0));
    const std::string text = WideText(rows);
    for (auto _ : state) {
        ConfigManager::Reset();
        ConfigManager::Instance().ImportStrInfo<WideCfg>(text);
        state.PauseTiming();
        if (!ConfigManager::Instance().Contains<WideCfg>(rows)) state.SkipWithError("rows missing");
        ConfigManager::Instance().Destroy();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["cells"] = rows * 20.0;
}
BENCHMARK(BM_TextImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstLookUp(benchmark::State& state) {
    Quiet();
    const int rows = 20000;
    ConfigManager::Reset();
    ConfigManager::Instance().ImportStrInfo<WideCfg>(WideText(rows));
    auto& store = ConfigManager::Instance();
    int64_t id = 0;
    for (auto _ : state) {
        if (++id > rows) {
            state.PauseTiming();
            store.ClearConfigDic<WideCfg>();
            id = 1;
            state.ResumeTiming();
        }
        auto row = store.GetConfigFromDic<WideCfg>(id);
        benchmark::DoNotOptimize(row);
    }
    state.counters["rows"] = rows;
    state.counters["fields"] = 20;
    ConfigManager::Instance().Destroy();
}
BENCHMARK(BM_FirstLookUp)->Unit(benchmark::kMicrosecond);

// Each look-up out of line, so that an instruction count can be taken per call.
[[gnu::noinline]] std::shared_ptr<WideCfg> HandRowPass(std::unordered_map<int64_t, std::shared_ptr<WideCfg>>& rows,
                                                       int64_t id) {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second;
}

[[gnu::noinline]] std::shared_ptr<WideCfg> ProjectRowPass(ConfigManager& store, int64_t id) {
    return store.GetConfigFromDic<WideCfg>(id);
}

void BM_HandRowFind(benchmark::State& state) {
    const int rows = 20000;
    std::unordered_map<int64_t, std::shared_ptr<WideCfg>> map;
    for (int64_t i = 1; i <= rows; ++i) map.emplace(i, std::make_shared<WideCfg>());
    int64_t id = 0;
    for (auto _ : state) {
        if (++id > rows) id = 1;
        auto row = HandRowPass(map, id);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_HandRowFind)->Unit(benchmark::kNanosecond);

void BM_CachedLookUp(benchmark::State& state) {
    Quiet();
    const int rows = 20000;
    ConfigManager::Reset();
    ConfigManager::Instance().ImportStrInfo<WideCfg>(WideText(rows));
    auto& store = ConfigManager::Instance();
    for (int64_t i = 1; i <= rows; ++i) store.GetConfigFromDic<WideCfg>(i);
    int64_t id = 0;
    for (auto _ : state) {
        if (++id > rows) id = 1;
        auto row = ProjectRowPass(store, id);
        benchmark::DoNotOptimize(row);
    }
    state.counters["rows"] = rows;
    ConfigManager::Instance().Destroy();
}
BENCHMARK(BM_CachedLookUp)->Unit(benchmark::kNanosecond);

}  // namespace

QN_PAIR("cached configuration row by id vs unordered_map find", "BM_HandRowFind", "BM_CachedLookUp", 0.5);
QN_PAIR_MAIN()
