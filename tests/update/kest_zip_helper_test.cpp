// KestZipHelper against real archives on disk (written with libzip, some damaged by hand): slices
// and progress, extraction folders, the "decompressed_files" record, hostile entry names and links,
// damaged archives, an interrupted run completed by the next one, two runs side by side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_log.h"
#include "update/kest_db_base.h"
#include "update/kest_prefs.h"
#include "update/kest_zip_helper.h"

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string name;
    std::string data;
    bool link = false;   // a Unix symbolic link whose target is `data`
    bool store = false;  // stored, not deflated (its bytes sit plainly in the file)
};

void MakeZip(const fs::path& path, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr) << "libzip error " << err;
    for (const Entry& e : entries) {
        zip_int64_t idx;
        if (!e.link && !e.name.empty() && e.name.back() == '/') {
            idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
            idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (e.store) zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
            if (e.link)
                zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                                 static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    }
    ASSERT_EQ(zip_close(z), 0);
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

// Bytes that deflate hardly shrinks.
std::string Noise(std::size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    return s;
}

// Every path below `root`, relative, sorted (links listed, not followed).
std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        out.push_back(fs::relative(it->path(), root).generic_string() + (it->is_symlink() ? "@" : ""));
    std::sort(out.begin(), out.end());
    return out;
}

struct Outcome {
    std::vector<std::pair<int64_t, int64_t>> progress;
    std::optional<std::string> completed;
    std::optional<std::string> exception;
    int calls() const { return (completed ? 1 : 0) + (exception ? 1 : 0); }
};

class KestZipHelperTest : public ::testing::Test {
protected:
    fs::path root;  // sandbox: persistent folder "data/", archives in "in/", and "outside/"
    fs::path in;

    void SetUp() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        root = fs::temp_directory_path() / ("qn_zip_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "outside");
        in = root / "in";
        fs::create_directories(in);
        engine::Application::SetPersistentDataPath((root / "data").string());
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(root);
    }

    // Starts one run; `frames` counts the frames it took to end.
    void Start(Outcome& o, std::vector<std::string> paths, bool topDir = false) {
        KestZipHelper::Instance().UnZipFiles(
            std::move(paths), topDir, [&o](int64_t d, int64_t t) { o.progress.emplace_back(d, t); },
            [&o](const std::string& p) { o.completed = p; }, [&o](const std::string& m) { o.exception = m; });
    }
    int RunUntil(const std::vector<Outcome*>& all, int limit = 1000) {
        int frames = 0;
        auto done = [&] {
            for (Outcome* o : all)
                if (!o->calls()) return false;
            return true;
        };
        while (!done() && frames < limit) {
            engine::Engine::RunFrame(0.016f);
            ++frames;
        }
        return frames;
    }
    Outcome Unzip(std::vector<std::string> paths, bool topDir = false, int* frames = nullptr) {
        Outcome o;
        Start(o, std::move(paths), topDir);
        int n = RunUntil({&o});
        if (frames) *frames = n;
        return o;
    }
    static std::string Decompressed() { return KestPrefs::Instance().GetString(KestZipHelper::kDecompressedFiles, "∅"); }
    static int ErrorLines(const std::string& part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            n += e.type == engine::LogType::Error && e.text.find(part) != std::string::npos;
        return n;
    }
};

// One 1,000,000-byte entry: 262,144-byte chunks, a frame after each chunk that pushes the slice
// past 260,000 bytes, a report at each (every one moves more than 1 %), and the last 213,568 bytes
// never counted.
TEST_F(KestZipHelperTest, OneMillionByteEntryReportsThreeSlicesAndEndsInTheThirdFrame) {
    const std::string data = Noise(1000000, 7);
    MakeZip(in / "big.zip", {{"big.bin", data}});
    Outcome o;
    Start(o, {(in / "big.zip").string()});
    EXPECT_EQ(o.calls(), 0) << "the first slice ends inside the call";
    int frames = RunUntil({&o});
    EXPECT_EQ(frames, 3);
    ASSERT_TRUE(o.completed) << o.exception.value_or("");
    EXPECT_EQ(o.progress, (std::vector<std::pair<int64_t, int64_t>>{{262144, 1000000}, {524288, 1000000}, {786432, 1000000}}));
    EXPECT_EQ(Slurp(in / "big.bin"), data);
    EXPECT_EQ(*o.completed, fs::absolute(in).generic_string() + "/");
    EXPECT_FALSE(fs::exists(in / ("big.bin" + std::string(KestZipHelper::kTempSuffix))));
    EXPECT_EQ(Decompressed(), "|big.zip");
}

// With 27 MB in all, a slice moves less than 1 %: reports skip slices, each one more than 0.01 past
// the last, in single precision.
TEST_F(KestZipHelperTest, ProgressComesAtMostOncePerPercent) {
    MakeZip(in / "mixed.zip", {{"noise.bin", Noise(1000000, 3)}, {"zeros.bin", std::string(26000000, '\0')}});
    int frames = 0;
    Outcome o = Unzip({(in / "mixed.zip").string()}, false, &frames);
    ASSERT_TRUE(o.completed) << o.exception.value_or("");
    ASSERT_FALSE(o.progress.empty());
    EXPECT_LT(o.progress.size(), static_cast<std::size_t>(frames)) << "some slices end without a report";
    float last = 0;
    for (auto [d, t] : o.progress) {
        EXPECT_EQ(t, 27000000);
        const float f = static_cast<float>(d) / static_cast<float>(t);
        EXPECT_GT(f - last, 0.01f) << d;
        last = f;
    }
    EXPECT_EQ(fs::file_size(in / "zeros.bin"), 26000000u);
    EXPECT_GE(frames, 27000000 / static_cast<int>(KestZipHelper::kBufferSize)) << "a frame per full buffer at least";
}

// Folders, "\" names, unzipToTopDir, two archives in one call and the record of both.
TEST_F(KestZipHelperTest, ArchivesUnpackInOrderAndAreRecorded) {
    MakeZip(in / "a.zip", {{"docs/", ""}, {"docs\\readme.txt", "hello"}, {"./x//y.txt", "y"}, {"top.txt", "t"}});
    MakeZip(in / "b.pack.zip", {{"only/", ""}, {"only/deeper/", ""}});
    Outcome o = Unzip({(in / "a.zip").string(), (in / "b.pack.zip").string()}, true);
    ASSERT_TRUE(o.completed) << o.exception.value_or("");
    EXPECT_EQ(*o.completed, fs::absolute(in).generic_string() + "/b.pack/") << "the last archive's folder";
    EXPECT_EQ(Tree(in / "a"), (std::vector<std::string>{"docs", "docs/readme.txt", "top.txt", "x", "x/y.txt"}));
    EXPECT_EQ(Slurp(in / "a" / "docs" / "readme.txt"), "hello");
    EXPECT_EQ(Tree(in / "b.pack"), (std::vector<std::string>{"only", "only/deeper"}));
    EXPECT_TRUE(o.progress.empty()) << "folders alone report nothing";
    EXPECT_EQ(Decompressed(), "|a.zip|b.pack.zip");

    // A stored value ending in "|" is appended to without another bar.
    KestPrefs::Instance().SetString(KestZipHelper::kDecompressedFiles, "old|");
    ASSERT_TRUE(Unzip({(in / "a.zip").string()}).completed);
    EXPECT_EQ(Decompressed(), "old|a.zip");
    EXPECT_EQ(Slurp(in / "top.txt"), "t") << "without unzipToTopDir: beside the archive";
}

// Entries that would land outside the folder, and links: refused with the unpack text, one error
// line naming the archive, the archive not recorded, nothing written outside the folder.
TEST_F(KestZipHelperTest, HostileEntriesAreRefusedAndNothingLandsOutside) {
    const fs::path abs = root / "outside" / "abs.txt";
    fs::create_symlink(root / "outside", in / "planted");
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        {"dot-dot", {{"ok.txt", "fine"}, {"../evil.txt", "x"}}},
        {"dot-dot backslash", {{"..\\evil.txt", "x"}}},
        {"absolute", {{abs.string(), "x"}}},
        {"drive letter", {{"C:/evil.txt", "x"}}},
        {"drive letter, no slash", {{"c:evil.txt", "x"}}},
        {"climbing back out", {{"./a/../../evil.txt", "x"}}},
        {"folder only", {{"../x/", ""}}},
        {"deep folder only", {{"a/../../x/", ""}}},
        {"link then a file through it", {{"link", "../../outside", true}, {"link/evil.txt", "x"}}},
        {"absolute link", {{"link2", (root / "outside").string(), true}}},
        {"file through a link on disk", {{"planted/evil.txt", "x"}}},
        {"folder through a link on disk", {{"planted/sub/", ""}}},
        {"the link on disk itself", {{"planted", "x"}}},
        {"a file with no name", {{"a/..", "x"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path zip = in / ("hostile" + std::to_string(n++) + ".zip");
        MakeZip(zip, c.entries);
        engine::Console::Clear();
        Outcome o = Unzip({zip.string()});
        EXPECT_EQ(o.calls(), 1);
        EXPECT_EQ(o.exception, std::optional<std::string>("解压文件出错！"));
        EXPECT_EQ(ErrorLines(zip.filename().string()), 1);
        EXPECT_TRUE(fs::is_empty(root / "outside"));
        EXPECT_FALSE(fs::exists(root / "evil.txt"));
        EXPECT_FALSE(fs::exists(root / "x"));
        EXPECT_FALSE(fs::exists(in / "link")) << "links are never made";
    }
    EXPECT_EQ(Slurp(in / "ok.txt"), "fine") << "entries before the refused one stay";
    EXPECT_EQ(Decompressed(), "∅");
}

// Damaged archives reach OnException (the flow would wait for ever otherwise); nothing of a
// damaged entry stays, not even its temporary file.
TEST_F(KestZipHelperTest, DamagedArchivesEndInTheUnpackError) {
    const std::string marker = "PLAIN-BYTES-OF-THE-STORED-ENTRY";
    MakeZip(in / "good.zip", {{"one.txt", "1"}, {"stored.txt", marker + Noise(5000, 1), false, true}});
    const std::string good = Slurp(in / "good.zip");

    std::string crc = good;
    crc[crc.find(marker)] ^= 0x20;
    Spit(in / "crc.zip", crc);
    Spit(in / "cut.zip", good.substr(0, good.size() - 30));   // the end record and part of the directory
    Spit(in / "noise.zip", Noise(4000, 9));
    struct Case {
        const char* file;
        bool writesFirstEntry;
    };
    for (const Case& c : {Case{"crc.zip", true}, Case{"cut.zip", false}, Case{"noise.zip", false}, Case{"missing.zip", false}}) {
        SCOPED_TRACE(c.file);
        fs::remove(in / "one.txt");
        engine::Console::Clear();
        Outcome o = Unzip({(in / c.file).string()});
        EXPECT_EQ(o.exception, std::optional<std::string>("解压文件出错！"));
        EXPECT_FALSE(o.completed);
        EXPECT_EQ(ErrorLines(c.file), 1);
        EXPECT_EQ(fs::exists(in / "one.txt"), c.writesFirstEntry);
        EXPECT_FALSE(fs::exists(in / "stored.txt"));
        EXPECT_FALSE(fs::exists(in / ("stored.txt" + std::string(KestZipHelper::kTempSuffix))));
    }
    // A damaged second archive fails the sizing pass: the first one is not unpacked either.
    Outcome o = Unzip({(in / "good.zip").string(), (in / "cut.zip").string()});
    EXPECT_TRUE(o.exception);
    EXPECT_FALSE(fs::exists(in / "one.txt"));
    EXPECT_EQ(Decompressed(), "∅");
}

// The component dies mid-run (as the process would): every final file is the old one or the new
// one whole, never a part; the next run over the same archive completes it, a stale temporary file
// left by a killed process included.
TEST_F(KestZipHelperTest, AnInterruptedRunIsCompletedByTheNext) {
    std::vector<Entry> v1, v2;
    for (int i = 0; i < 6; ++i) {
        v1.push_back({"f" + std::to_string(i) + ".bin", Noise(300000, 100 + i)});
        v2.push_back({"f" + std::to_string(i) + ".bin", Noise(310000, 200 + i)});
    }
    MakeZip(in / "v1.zip", v1);
    ASSERT_TRUE(Unzip({(in / "v1.zip").string()}).completed);
    MakeZip(in / "v2.zip", v2);

    Outcome cut;
    Start(cut, {(in / "v2.zip").string()});
    engine::Engine::RunFrame(0.016f);
    engine::Engine::RunFrame(0.016f);
    engine::DestroyImmediate(KestZipHelper::Instance().GetGameObject());
    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(cut.calls(), 0);
    int replaced = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string bytes = Slurp(in / v1[i].name);
        EXPECT_TRUE(bytes == v1[i].data || bytes == v2[i].data) << v1[i].name << " is a part";
        replaced += bytes == v2[i].data;
    }
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 6);
    EXPECT_EQ(Tree(in).size(), 6u + 2u) << "no temporary file left by the abandoned run";
    EXPECT_EQ(Decompressed(), "|v1.zip");

    Spit(in / ("f5.bin" + std::string(KestZipHelper::kTempSuffix)), "half of an old run");  // a killed process
    Outcome again = Unzip({(in / "v2.zip").string()});
    ASSERT_TRUE(again.completed) << again.exception.value_or("");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Slurp(in / v2[i].name), v2[i].data);
    EXPECT_EQ(Tree(in).size(), 6u + 2u);
    EXPECT_EQ(Decompressed(), "|v1.zip|v2.zip");
}

// Two calls run side by side on the one component, each with its own state and callbacks.
TEST_F(KestZipHelperTest, TwoRunsSideBySide) {
    fs::create_directories(in / "one");
    fs::create_directories(in / "two");
    std::vector<Entry> a, b;
    for (int i = 0; i < 3; ++i) {
        a.push_back({"a" + std::to_string(i), Noise(400000, 10 + i)});
        b.push_back({"b" + std::to_string(i), Noise(500000, 20 + i)});
    }
    MakeZip(in / "one" / "a.zip", a);
    MakeZip(in / "two" / "b.zip", b);
    Outcome oa, ob;
    Start(oa, {(in / "one" / "a.zip").string()});
    Start(ob, {(in / "two" / "b.zip").string()});
    int frames = RunUntil({&oa, &ob});
    ASSERT_TRUE(oa.completed && ob.completed);
    EXPECT_LT(frames, 12) << "the runs share frames";
    EXPECT_EQ(*oa.completed, fs::absolute(in / "one").generic_string() + "/");
    EXPECT_EQ(*ob.completed, fs::absolute(in / "two").generic_string() + "/");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Slurp(in / "one" / a[i].name), a[i].data);
        EXPECT_EQ(Slurp(in / "two" / b[i].name), b[i].data);
    }
    ASSERT_FALSE(oa.progress.empty());
    ASSERT_FALSE(ob.progress.empty());
    EXPECT_EQ(oa.progress.back().second, 1200000);
    EXPECT_EQ(ob.progress.back().second, 1500000);
    const std::string rec = Decompressed();
    EXPECT_TRUE(rec == "|a.zip|b.zip" || rec == "|b.zip|a.zip") << rec;
}

TEST(KestZipHelperNames, EntryNamesAreNormalisedOrRefused) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a.txt", "a.txt"}, {"a/b/c.txt", "a/b/c.txt"}, {"a\\b.txt", "a/b.txt"}, {"./a//b.txt", "a/b.txt"},
        {"a/../b.txt", "b.txt"}, {"dir/", "dir/"}, {"./", "/"}, {"a/./", "a/"},
        {"../a", ""}, {"..\\a", ""}, {"/a", ""}, {"\\a", ""}, {"C:/a", ""}, {"c:a", ""},
        {"./a/../../b", ""}, {"../x/", ""}, {"a/..", ""}, {"a/.", ""}, {"", ""}, {".", ""},
    };
    for (const auto& [raw, expected] : rows) EXPECT_EQ(KestZipHelper::SafeEntryName(raw), expected) << raw;
}

}  // namespace
