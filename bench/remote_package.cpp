// Remote-package foundations against the same work written by hand: reading a catalogue of 10,000
// packages and 30,000 bundles (into plain vectors by hand), a bundle look-up (an unordered_map find
// of the same key), a limiter request (a mutex and a minimum), a disk sink's 1 MiB writes (fwrite of
// the same chunks) and a walk of a 100-item safe list (a copy under a mutex, then a walk), which
// allocates nothing once the snapshot pool is warm.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "remote_package/download_file_saver.h"
#include "remote_package/remote_res_config.h"
#include "remote_package/safe_operate_list.h"
#include "remote_package/speed_limiter.h"

namespace {

// Package counts and the package numbers inside groups are read as 16-bit values, so this must
// stay at or below 65,535.
constexpr int kPackages = 10000;

// 5,000 single-bundle packages and 5,000 of five bundles each: 30,000 bundle paths; ten groups.
const std::vector<uint8_t>& CatalogueBytes() {
    // Built once, on the first call, and then shared by the benchmarks that read or search the
    // catalogue. The returned reference stays valid for the rest of the program.
    static const std::vector<uint8_t> bytes = [] {
        RemoteResConfig c;
        for (int i = 0; i < kPackages; ++i) {
            std::shared_ptr<PackageInfo> p;
            const std::string base = "assets/remote/package_" + std::to_string(i);
            if (i % 2 == 0) {
                p = std::make_shared<SingleABPackageInfo>();
                p->Path = base + ".ab";
            } else {
                auto m = std::make_shared<MultiABPackageInfo>();
                m->Path = base + ".pkg";
                for (int b = 0; b < 5; ++b) m->AbList.push_back(base + "/bundle_" + std::to_string(b) + ".ab");
                p = m;
            }
            // The product is unsigned and wraps at 32 bits, which spreads the values without
            // signed overflow: i = 2 gives 1013904226.
            p->Crc = static_cast<uint32_t>(i * 2654435761u);
            p->Size = i * 37;
            p->Priority = i % 7;
            c.AddRemotePackage(p);
        }
        // Runs after all packages are added, because it fetches them by index. Group 3 takes 3,
        // 13, 23 and so on up to 9993, so each group gets 1,000 packages and no package is in two
        // groups.
        for (int g = 0; g < 10; ++g) {
            auto group = c.AddGroup("group_" + std::to_string(g));
            for (int i = g; i < kPackages; i += 10) group->AbList.push_back(c.GetRemotePackage(i));
        }
        return c.ToBytes();
    }();
    return bytes;
}

struct HandPackage {
    uint8_t kind;
    std::string path;
    uint32_t crc;
    int32_t size, priority;
    std::vector<std::string> bundles;
};
// A group holds its children by value, and its packages as numbers, not pointers. A vector of the
// still incomplete type is allowed as a member since C++17.
struct HandGroup {
    std::string name;
    std::vector<uint16_t> packages;
    std::vector<HandGroup> children;
};

// A cursor over the bytes: each read moves p past what it consumed, so calls must follow the
// layout exactly. The buffer has to hold a complete catalogue.
struct HandReader {
    const uint8_t* p;
    const uint8_t* end;
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    uint16_t U16() {
        uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    uint32_t U32() {
        // Each byte is widened to unsigned before the shift; a top byte of 0x80 or more shifted by
        // 24 as a signed int would reach the sign bit.
        uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
                     (static_cast<uint32_t>(p[3]) << 24);
        p += 4;
        return v;
    }
    // The length comes first, in groups of seven bits with the lowest first; a set high bit means
    // another byte follows. For example 0xAC 0x02 gives 44 + 2 * 128 = 300. A length of 0 leaves s
    // empty.
    void Str(std::string& s) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = *p++;
            n |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        s.assign(reinterpret_cast<const char*>(p), n);
        p += n;
    }
    // Children have the same layout as their parent, so the method calls itself for each one, and
    // a child count of 0 ends the recursion.
    void Group(HandGroup& g) {
        Str(g.name);
        uint32_t k = U32();
        g.packages.resize(k);
        for (auto& i : g.packages) i = U16();
        uint32_t c = U32();
        g.children.resize(c);
        for (auto& child : g.children) Group(child);
    }
};

void BM_HandCatalogueRead(benchmark::State& state) {
    const auto& bytes = CatalogueBytes();
    // Read after the catalogue bytes exist, so building them is not counted as part of a read.
    const long before = g_allocs.load();
    long reads = 0;
    for (auto _ : state) {
        ++reads;
        HandReader r{bytes.data(), bytes.data() + bytes.size()};
        // The value is not used, but these two bytes must be consumed or every later field would
        // be read from the wrong place.
        r.U16();
        std::vector<HandPackage> packages(r.U16());
        for (HandPackage& pk : packages) {
            pk.kind = *r.p++;
            r.Str(pk.path);
            pk.crc = r.U32();
            pk.size = static_cast<int32_t>(r.U32());
            pk.priority = static_cast<int32_t>(r.U32());
            // Only this kind is followed by a bundle count and paths. For another kind the next
            // byte already belongs to the next package, and bundles stays empty.
            if (pk.kind == 1) {
                pk.bundles.resize(r.U16());
                for (auto& b : pk.bundles) r.Str(b);
            }
        }
        std::vector<HandGroup> groups(r.U16());
        for (auto& g : groups) r.Group(g);
        benchmark::DoNotOptimize(packages.data());
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["allocs_per_read"] = reads ? static_cast<double>(g_allocs.load() - before) / reads : 0;
}
BENCHMARK(BM_HandCatalogueRead)->Unit(benchmark::kMillisecond);

void BM_CatalogueRead(benchmark::State& state) {
    const auto& bytes = CatalogueBytes();
    const long before = g_allocs.load();
    long reads = 0;
    for (auto _ : state) {
        ++reads;
        // The result goes out of scope in each iteration, so freeing the catalogue is timed, as
        // freeing the vectors is in the hand version.
        auto c = RemoteResConfig::From(bytes);
        benchmark::DoNotOptimize(c.get());
    }
    state.counters["allocs_per_read"] = reads ? static_cast<double>(g_allocs.load() - before) / reads : 0;
}
BENCHMARK(BM_CatalogueRead)->Unit(benchmark::kMillisecond);

// Every 30th bundle path of the catalogue, as look-up keys.
const std::vector<std::string>& LookupKeys() {
    // n runs on across packages and does not restart at each one, so 30,000 paths give 1,000 keys
    // spread over the whole catalogue. The keys are copied strings and outlive the catalogue c.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        auto c = RemoteResConfig::From(CatalogueBytes());
        int n = 0;
        for (const auto& p : *c->PackageList())
            for (int b = 0; b < p->AbCount(); ++b)
                if (n++ % 30 == 0) k.push_back(p->GetAbPathByIndex(b));
        return k;
    }();
    return keys;
}

void BM_HandBundleFind(benchmark::State& state) {
    auto c = RemoteResConfig::From(CatalogueBytes());
    std::unordered_map<std::string, std::shared_ptr<PackageInfo>> map;
    // Filled from the catalogue's own entries before timing starts, so both look-ups search the
    // same paths and the hand version is timed for finding alone.
    for (const auto& e : c->PackageMap()->Entries()) map.emplace(std::string(c->PathOf(e)), c->PackageList()->at(e.package));
    const auto& keys = LookupKeys();
    for (auto _ : state)
        for (const std::string& k : keys) {
            auto it = map.find(k);
            // A missing key gives null, so the end iterator is never dereferenced.
            benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second.get());
        }
}
BENCHMARK(BM_HandBundleFind)->Unit(benchmark::kMicrosecond);

void BM_BundleFind(benchmark::State& state) {
    auto c = RemoteResConfig::From(CatalogueBytes());
    const auto& keys = LookupKeys();
    // One iteration looks up the whole key list, so the reported time is for about 1,000 look-ups,
    // not for one; the hand version is timed the same way.
    for (auto _ : state)
        for (const std::string& k : keys) benchmark::DoNotOptimize(c->GetRemotePackageByABName(k).get());
}
BENCHMARK(BM_BundleFind)->Unit(benchmark::kMicrosecond);

// Asks for a single byte each time, so an allowance of INT_MAX covers 2,147,483,647 requests
// before it runs out. It ignores the limiter it is given and reports none.
class OneByteJob : public ISpeedRestricted {
public:
    int Speed() const override { return 0; }
    int BufferLength() const override { return 1; }
    SpeedLimiter* SpeedLimit() const override { return nullptr; }
    void SetSpeedLimit(SpeedLimiter*) override {}
};

void BM_HandQuota(benchmark::State& state) {
    std::mutex m;
    int total = INT_MAX, used = 0, share = INT_MAX;
    OneByteJob job;
    ISpeedRestricted* member = &job;
    // Hides the pointer from the optimiser, so the compiler cannot assume the concrete type and
    // drop the virtual call to BufferLength.
    benchmark::DoNotOptimize(member);
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(m);
        const int left = total - used;
        // The grant is the smallest of the share, what is left and the request, with a negative
        // request counted as 0. With 5 left and a request of 1 it is 1; with nothing left it is 0.
        // As it never exceeds left, used cannot pass total.
        const int grant = left < 1 ? 0 : std::min(std::min(share, left), std::max(0, member->BufferLength()));
        used += grant;
        benchmark::DoNotOptimize(grant);
    }
}
BENCHMARK(BM_HandQuota);

void BM_LimiterQuota(benchmark::State& state) {
    SpeedLimiter limiter;
    OneByteJob job;
    limiter.AddSpeedRestricted(&job);
    limiter.GetQuota(&job);  // the first request of a window is refused
    // Moves the limiter on from the refused request above, so the loop starts in a later window.
    limiter.Tick(1);
    for (auto _ : state) benchmark::DoNotOptimize(limiter.GetQuota(&job));
}
BENCHMARK(BM_LimiterQuota);

constexpr int kChunks = 8;
constexpr int kChunk = 1 << 20;

// The process number keeps two runs at the same time from sharing a file, and the name keeps the
// two benchmarks apart.
std::string SinkPath(const char* name) {
    return (std::filesystem::temp_directory_path() / ("qn_bench_sink_" + std::to_string(::getpid()) + "_" + name)).string();
}

void BM_HandFwrite(benchmark::State& state) {
    std::vector<uint8_t> chunk(kChunk, 0x5A);
    const std::string path = SinkPath("hand");
    for (auto _ : state) {
        std::remove(path.c_str());  // as the sink starts its temporary file afresh
        std::FILE* f = std::fopen(path.c_str(), "w+b");
        for (int i = 0; i < kChunks; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
        // Closing inside the loop flushes what stdio still buffers, so those writes are timed too.
        std::fclose(f);
    }
    std::remove(path.c_str());
}
// Waiting for the disk does not show in CPU time, so wall time is used here, in the sink's
// benchmark and in their pair below.
BENCHMARK(BM_HandFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DiskSinkWrite(benchmark::State& state) {
    std::vector<uint8_t> chunk(kChunk, 0x5A);
    const std::string path = SinkPath("sink");
    DiskFileSaver sink(path);
    for (auto _ : state) {
        // Declared inside the loop so each pass begins at 0, whatever the previous pass did with
        // its offset.
        int64_t offset = 0;
        sink.Initialize(false, offset);
        for (int i = 0; i < kChunks; ++i) sink.Write(chunk, 0, kChunk);
        sink.Release();
    }
    // The passes end with Release, and the file removed is the sink's temporary one, not the final
    // path.
    std::remove(sink.TempFilePath().c_str());
}
BENCHMARK(BM_DiskSinkWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Receiver {
    int value;
};
constexpr int kReceivers = 100;

void BM_HandCopiedWalk(benchmark::State& state) {
    // Sized once and never grown, because the list keeps pointers into it that a reallocation
    // would leave dangling. Each value starts at 0.
    std::vector<Receiver> owners(kReceivers);
    std::vector<Receiver*> list, copy;
    for (int i = 0; i < kReceivers; ++i) list.push_back(&owners[i]);
    std::mutex m;
    for (auto _ : state) {
        {
            // The lock covers only the copy; the walk below runs outside it on the private
            // snapshot.
            std::lock_guard<std::mutex> lock(m);
            copy.assign(list.begin(), list.end());
        }
        int sum = 0;
        for (Receiver* r : copy) sum += r->value;
        // Keeps the capacity, so from the second pass on the assign above needs no allocation.
        copy.clear();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HandCopiedWalk);

void BM_SafeListWalk(benchmark::State& state) {
    std::vector<Receiver> owners(kReceivers);
    SafeOperateList<Receiver*> list;
    for (int i = 0; i < kReceivers; ++i) list.Add(&owners[i]);
    for (Receiver* r : list) benchmark::DoNotOptimize(r);  // warms the snapshot pool
    // Read after the warming walk, so the snapshot made there does not count against the timed
    // walks.
    const long before = g_allocs.load();
    long walks = 0;
    for (auto _ : state) {
        int sum = 0;
        for (Receiver* r : list) sum += r->value;
        benchmark::DoNotOptimize(sum);
        ++walks;
    }
    state.counters["allocs_per_walk"] = walks ? static_cast<double>(g_allocs.load() - before) / walks : 0;
}
BENCHMARK(BM_SafeListWalk);

}  // namespace

QN_PAIR("catalogue read, 10,000 packages (hand: vectors)", "BM_HandCatalogueRead", "BM_CatalogueRead", 0.5);
QN_PAIR("bundle look-up (hand: unordered_map find)", "BM_HandBundleFind", "BM_BundleFind", 0.5);
QN_PAIR("limiter request (hand: mutex and minimum)", "BM_HandQuota", "BM_LimiterQuota", 0.5);
QN_PAIR("disk sink, 8 x 1 MiB (hand: fwrite)", "BM_HandFwrite", "BM_DiskSinkWrite", 0.9, qnbench::Clock::Real);
QN_PAIR("walk of a 100-item safe list (hand: locked copy)", "BM_HandCopiedWalk", "BM_SafeListWalk", 0.5);

QN_PAIR_MAIN()
