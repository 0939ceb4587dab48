// The zipped-list patch flow's comparison: a 10,000-line web list against 10,000 records and the
// app package's list, through GamePatchUtils2::GetDownloadBeans against a hand loop over the same
// map and set (the same look-ups and one stat a name). 1,000 names ship with the package, 8,000 are
// recorded with their file present, 1,000 are recorded but missing and needed again: every run
// leaves the folder as it found it.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/pair_ratio.h"
#include "update/download_bean.h"
#include "update/game_patch_sdk2.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 10000;

struct Lists {
    fs::path root;
    GamePatchUtils2::BeanMap web, package;
    std::set<std::string> recorded;
};

const Lists& Data() {
    static const Lists lists = [] {
        Lists l;
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        l.root = base / ("qn-bench-compare-" + std::to_string(::getpid()));
        fs::remove_all(l.root, ec);
        for (int i = 0; i < kLines; ++i) {
            const std::string name = "res/dir" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".bundle";
            const std::string path = (l.root / name).string();
            l.web[name] = DownloadBean("http://cdn.example/" + name, path, "0123456789abcdef0123456789abcdef", name, 4096);
            if (i % 10 == 0) {
                l.package[name] = DownloadBean("", "", "0123456789abcdef0123456789abcdef", name, 4096);
                continue;
            }
            l.recorded.insert(name);
            if (i % 10 == 1) continue;  // recorded, file missing: needed
            fs::create_directories(fs::path(path).parent_path());
            std::ofstream(path, std::ios::binary) << 'x';
        }
        return l;
    }();
    return lists;
}

void BM_HandCompare(benchmark::State& state) {
    const Lists& l = Data();
    for (auto _ : state) {
        std::vector<DownloadBean> needed;
        for (const auto& [name, bean] : l.web) {
            if (l.package.find(name) != l.package.end()) continue;
            struct stat st;
            const bool exists = ::stat(bean.localPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if (exists && l.recorded.find(name) != l.recorded.end()) continue;
            if (exists) ::unlink(bean.localPath.c_str());
            needed.push_back(bean);
        }
        if (needed.size() != kLines / 10) state.SkipWithError("the hand loop needs another count");
        benchmark::DoNotOptimize(needed.data());
    }
}
BENCHMARK(BM_HandCompare)->Unit(benchmark::kMillisecond);

void BM_GetDownloadBeans(benchmark::State& state) {
    const Lists& l = Data();
    for (auto _ : state) {
        std::vector<DownloadBean> needed = GamePatchUtils2::GetDownloadBeans(l.web, l.package, l.recorded);
        if (needed.size() != kLines / 10) state.SkipWithError("GetDownloadBeans needs another count");
        benchmark::DoNotOptimize(needed.data());
    }
}
BENCHMARK(BM_GetDownloadBeans)->Unit(benchmark::kMillisecond);

}  // namespace

QN_PAIR("10,000-line list vs 10,000 records: hand loop vs GetDownloadBeans", "BM_HandCompare", "BM_GetDownloadBeans", 0.5);

int main(int argc, char** argv) {
    Data();
    const int rc = ::qnbench::PairMain(argc, argv);
    std::error_code ec;
    fs::remove_all(Data().root, ec);
    return rc;
}
