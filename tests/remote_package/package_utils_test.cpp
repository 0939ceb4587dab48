// The package checksum and hash string, the error classifiers, the pooled completion listener and
// the batch listener following package downloads (their reports played to it through the proxies'
// receiver lists, its ticks from the package manager's per-frame update).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "remote_package/batch_download_package_listener.h"
#include "remote_package/download_complete_listener.h"
#include "remote_package/multi_file_read_stream.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace package_utils_test {

// Checks checksums against literal values and zlib, sorts error codes and exceptions into
// disk-full or not, and plays download events by hand to a pooled listener and a batch listener.
// No transfer runs: a Download object holds a job and a proxy, and passes each event to whatever
// receivers the proxy holds at that moment, so a batch must be added before the events it should
// see. Ordinary progress and speed callbacks come out of engine frames, while completion comes
// straight out of a success or a Stop. Since the engine is reached through static calls, the batch
// fixture resets it around each test.
uint32_t ZlibCrc(const std::string& s) {
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// The span owns nothing, so the string must outlive its use. A temporary argument lives until the
// end of the full expression, which is enough for calls such as StreamCrc(AsBytes("x")).
std::span<const uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class PackageUtilsTest : public rp_test::ScratchTest {};

TEST_F(PackageUtilsTest, PackageChecksumIsTheCrc32WithItsBytesReversed) {
    struct Case {
        std::string text;
        uint32_t crc32;     // the usual CRC-32
        // For "123456789" the bytes CB F4 39 26 become 26 39 F4 CB. StreamCrc returns this form,
        // while GetHashString prints the usual order.
        uint32_t reversed;  // its four bytes in the other order, by hand
        // Null marks the row whose expected value is worked out from zlib in the loop instead of
        // being read from the table.
        const char* hex;
    };
    const std::vector<Case> cases = {
        {"123456789", 0xCBF43926u, 0x2639F4CBu, "cbf43926"},
        {"abc", 0x352441C2u, 0xC2412435u, "352441c2"},
        {"", 0u, 0u, "00000000"},
        {std::string(200000, '\x5a') + "tail", 0u, 0u, nullptr},  // past one read of the streams
    };
    for (const Case& c : cases) {
        // Twelve characters identify a row without printing the 200004-byte one in full.
        SCOPED_TRACE(c.text.substr(0, 12));
        const uint32_t z = ZlibCrc(c.text);
        uint32_t reversed = c.reversed;
        if (c.hex) {
            EXPECT_EQ(z, c.crc32) << "zlib and the table disagree";
        } else {
            // Swaps the four bytes. With z = 0xCBF43926 the terms are 0xCB, 0xF400, 0x390000 and
            // 0x26000000, which combine to 0x2639F4CB.
            reversed = (z >> 24) | ((z >> 8) & 0xFF00u) | ((z << 8) & 0xFF0000u) | (z << 24);
        }
        // The same bytes are checked through a span, an input stream and a file stream; all three
        // must agree, whatever the size of the reads behind them.
        EXPECT_EQ(PackageUtils::StreamCrc(AsBytes(c.text)), reversed);
        std::istringstream in(c.text);
        EXPECT_EQ(PackageUtils::StreamCrc(in), reversed);

        const std::string path = P("one.bin");
        Put(path, c.text);
        MultiFileReadStream files(std::vector<std::string>{path});
        EXPECT_EQ(PackageUtils::StreamCrc(files), reversed);
        if (c.hex) {
            // The hash string has eight lower-case digits and keeps leading zeros, so an empty
            // file gives "00000000" and not "0".
            EXPECT_EQ(PackageUtils::GetHashString({{"one", path}}), c.hex);
        }
    }
}

TEST_F(PackageUtilsTest, StreamCrcStartsAtTheStreamPositionAndHashStringSpansFiles) {
    std::istringstream in("xx123456789");
    // Skips "xx". The result must equal that of "123456789" alone, so StreamCrc may not rewind the
    // stream it is given.
    in.seekg(2);
    EXPECT_EQ(PackageUtils::StreamCrc(in), 0x2639F4CBu);

    Put(P("a"), "1234");
    // An empty file between two others adds no bytes and must not be taken for the end of the
    // whole sequence.
    Put(P("b"), "");
    Put(P("c"), "56789");
    EXPECT_EQ(PackageUtils::GetHashString({{"a", P("a")}, {"b", P("b")}, {"c", P("c")}}), "cbf43926");
    // The files are hashed in the order given, not sorted by name: c before a gives the bytes
    // "567891234" and so another hash.
    EXPECT_EQ(PackageUtils::GetHashString({{"c", P("c")}, {"a", P("a")}}),
              [] {
                  // Eight hex digits and the terminating null.
                  char t[9];
                  std::snprintf(t, sizeof t, "%08x", ZlibCrc("567891234"));
                  return std::string(t);
              }());
}

TEST_F(PackageUtilsTest, Crc32ObjectsDefaultTableAndOtherPolynomials) {
    PackageUtils::Crc32 a;
    const auto& t = a.Table();
    EXPECT_EQ(&t, &PackageUtils::Crc32::DefaultTable()) << "the default table is shared";
    EXPECT_EQ(t[1], 0x77073096u);
    EXPECT_EQ(t[255], 0x2D02EF8Du);
    // Successive HashCore calls carry on one checksum, so the split "1234" and "56789" gives the
    // value of "123456789". HashFinal returns the most significant byte first; the same four bytes
    // read as a little-endian integer are the 0x2639F4CB that StreamCrc gives.
    a.HashCore(AsBytes("1234"));
    a.HashCore(AsBytes("56789"));
    EXPECT_EQ(a.HashFinal(), (std::array<uint8_t, 4>{0xCB, 0xF4, 0x39, 0x26}));
    // Without the restart in HashFinal, this would continue from the earlier digits, and a reused
    // object would give wrong checksums.
    a.HashCore(AsBytes("abc"));
    EXPECT_EQ(a.HashFinal(), (std::array<uint8_t, 4>{0x35, 0x24, 0x41, 0xC2})) << "HashFinal starts over";

    // The Castagnoli polynomial, with its own table: the CRC-32C check value.
    PackageUtils::Crc32 c(0x82F63B78u, PackageUtils::Crc32::DefaultSeed);
    // A different polynomial must get a table of its own; writing it into the shared one would
    // spoil the checks of every default object.
    EXPECT_NE(&c.Table(), &PackageUtils::Crc32::DefaultTable());
    c.HashCore(AsBytes("123456789"));
    EXPECT_EQ(c.HashFinal(), (std::array<uint8_t, 4>{0xE3, 0x06, 0x92, 0x83}));

    // Checks reuse the pooled object.
    PackageUtils::StreamCrc(AsBytes("x"));
    // The call above leaves at least one object in the pool, whatever ran before, so the count
    // taken here is a usable baseline.
    const std::size_t spare = PackageUtils::CrcPool().SpareCount();
    ASSERT_GE(spare, 1u);
    // Each call borrows an object and gives it back. An object kept by mistake would lower the
    // spare count, and one made needlessly would raise it.
    for (int i = 0; i < 5; ++i) PackageUtils::StreamCrc(AsBytes("123"));
    EXPECT_EQ(PackageUtils::CrcPool().SpareCount(), spare);
}

TEST(PackageUtilsClassify, DiskFullErrors) {
    // The low 16 bits of a code decide: 0x80070070 and 0x10070 both end in 0x0070, which is 112,
    // and count as full, while 0x80070005 ends in 5 and does not. The casts are needed because
    // values above 0x7FFFFFFF do not fit int32_t without narrowing.
    struct Case {
        int32_t code;
        bool full;
    } codes[] = {{39, true}, {112, true}, {314, true}, {static_cast<int32_t>(0x80070070u), true},
                 {static_cast<int32_t>(0x8007013Au), true}, {static_cast<int32_t>(0x80070027u), true},
                 {0, false}, {28, false}, {113, false}, {0x10070, true}, {static_cast<int32_t>(0x80070005u), false}};
    for (const Case& c : codes) EXPECT_EQ(PackageUtils::IsDiskFullIOException(c.code), c.full) << std::hex << c.code;

    // For a std::system_error the errno value counts, in the generic or the system category. The
    // plain integer form follows other numbers: 28, which is ENOSPC on Linux, is not full there.
    EXPECT_TRUE(PackageUtils::IsDiskFullIOException(std::system_error(ENOSPC, std::generic_category())));
    EXPECT_TRUE(PackageUtils::IsDiskFullIOException(std::system_error(EDQUOT, std::system_category())));
    // filesystem_error derives from std::system_error, so it is judged by its error code as well.
    EXPECT_TRUE(PackageUtils::IsDiskFullIOException(
        std::filesystem::filesystem_error("copy", std::make_error_code(std::errc::no_space_on_device))));
    EXPECT_FALSE(PackageUtils::IsDiskFullIOException(std::system_error(EACCES, std::generic_category())));
    // The message text is not consulted: an exception that only says the disk is full does not
    // qualify.
    EXPECT_FALSE(PackageUtils::IsDiskFullIOException(core::IOException("The disk is full")));
    EXPECT_FALSE(PackageUtils::IsDiskFullIOException(std::runtime_error("x")));
}

TEST(DownloadCompleteListenerTest, CallbacksAndPoolRecycling) {
    auto& pool = DownloadCompleteListener::Pool();
    std::shared_ptr<DownloadCompleteListener> l = pool.Spwan();
    int successes = 0;
    std::vector<std::pair<int, std::string>> failures;
    l->OnSuccessAction = [&] { ++successes; };
    l->OnFailedAction = [&](int32_t code, const std::string& m) { failures.emplace_back(code, m); };
    IPackageDownloadReceiver* r = l.get();
    // Start, progress and data events reach neither action, and the handler pointer may be null in
    // all five calls.
    r->OnStart(nullptr);
    r->OnProgressChanged(nullptr);
    r->OnReceiveData(nullptr, 10);
    r->OnSuccess(nullptr);
    r->OnFailed(nullptr, 62, "写入本地数据异常:x");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, (std::vector<std::pair<int, std::string>>{{62, "写入本地数据异常:x"}}));
    DownloadCompleteListener* raw = l.get();
    // The move gives up the test's own reference. The raw pointer is kept only to compare
    // addresses afterwards.
    pool.Recycle(std::move(l));
    std::shared_ptr<DownloadCompleteListener> again = pool.Spwan();
    EXPECT_EQ(again.get(), raw) << "the recycled listener is handed out again";
    // The actions must be gone by the next hand-out. Otherwise a new user's download would call
    // lambdas that refer to the previous user's variables.
    EXPECT_FALSE(again->OnSuccessAction);
    EXPECT_FALSE(again->OnFailedAction);
    again->OnSuccess(nullptr);  // no action: nothing happens
    EXPECT_EQ(successes, 1);
    pool.Recycle(std::move(again));
}

// ---- the batch listener ----

std::shared_ptr<PackageInfo> Package(const std::string& path, int32_t size) {
    auto p = std::make_shared<SingleABPackageInfo>();
    p->Path = path;
    p->Size = size;
    return p;
}

// One package download: its job and its request, whose receivers get the job's reports.
struct Download {
    std::shared_ptr<PackageInfo> package;
    // Each report passes the address of this member, so the Download has to stay alive and in
    // place while receivers may still use it.
    PackageDownloadHandler handler;
    std::shared_ptr<PackageDownloadHandlerProxy> proxy;
    Download(const std::string& path, int32_t size) : package(Package(path, size)) {
        handler.SetPackage(package);
        proxy = std::make_shared<PackageDownloadHandlerProxy>(package);
    }
    template <class F>
    void Report(F&& f) {
        // A receiver may leave the proxy during its own call: the batch is no longer in the list
        // once Succeed returns.
        for (IPackageDownloadReceiver* r : proxy->Receivers()) f(r);
    }
    void Start() { Report([&](IPackageDownloadReceiver* r) { r->OnStart(&handler); }); }
    void Receive(int64_t bytes) {
        // The total is raised before the report, so a receiver that reads the handler's length
        // sees the new sum, while the event itself carries only the added bytes.
        handler.SetDownloadedLength(handler.DownloadedLength() + bytes);
        Report([&](IPackageDownloadReceiver* r) { r->OnReceiveData(&handler, static_cast<uint64_t>(bytes)); });
    }
    void Succeed() {
        // Success and stop are two separate walks over the receivers, so one that leaves at
        // success is not there for the stop.
        Report([&](IPackageDownloadReceiver* r) { r->OnSuccess(&handler); });
        Report([&](IPackageDownloadReceiver* r) { r->OnStop(&handler); });
    }
};

class BatchListenerTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a test from starting with engine state left by another, and
    // from leaving its own behind.
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }

    // Progress and completion go into one log so that their order can be checked. The callbacks
    // hold references, so both vectors must be alive whenever the batch reports.
    static void Follow(BatchDownloadPackageListener& b, std::vector<std::string>& seen, std::vector<int64_t>& speeds) {
        b.OnBatchProgressChanged = [&seen] { seen.push_back("progress"); };
        b.OnCompleted = [&seen] { seen.push_back("completed"); };
        b.OnSpeedChanged = [&speeds](int64_t bytes) { speeds.push_back(bytes); };
    }
};

TEST_F(BatchListenerTest, FollowsThreeDownloadsToOneCompletion) {
    // Each package close to 2 GiB: the batch's totals pass 32 bits.
    const int32_t big = 2000000000;
    Download a("pkg/a.ab", big), b("pkg/b.ab", big), c("pkg/c.ab", big);
    Download aAgain("pkg/a.ab", big);  // another request of the same package
    BatchDownloadPackageListener batch("three");
    batch.autoCompleted = true;
    std::vector<std::string> seen;
    std::vector<int64_t> speeds;
    Follow(batch, seen, speeds);
    // The fourth proxy is a different object with the path of the first, so it is refused by path
    // and the batch does not register with it. Adding a.proxy again changes nothing either.
    for (Download* d : {&a, &b, &c, &aAgain}) batch.Add(d->proxy);
    batch.Add(a.proxy);
    EXPECT_EQ(batch.TotalCount, 3) << "a path is counted once";
    EXPECT_EQ(batch.TotalDonwloadLength(), int64_t{3} * big);
    EXPECT_FALSE(aAgain.proxy->ContainsReceiver(&batch));
    batch.Start();
    PackageManager* pm = PackageManager::Existing();
    ASSERT_NE(pm, nullptr);
    EXPECT_TRUE(pm->ContainsTick(&batch));

    // Frames of 0.25 are exact in binary, so four of them make exactly one second and the speed
    // report falls on a known frame.
    engine::Engine::RunFrame(0.25f);  // the additions changed the progress
    EXPECT_EQ(seen, (std::vector<std::string>{"progress"}));
    engine::Engine::RunFrame(0.25f);
    EXPECT_EQ(seen.size(), 1u) << "no change, no report";

    for (Download* d : {&a, &b, &c}) d->Start();
    a.Receive(1500000000);
    b.Receive(1500000000);
    c.Receive(500);
    // 1500000000 + 1500000000 + 500. Bytes count as they arrive, before any package has succeeded.
    EXPECT_EQ(batch.DownloadedLength(), int64_t{3000000500});
    EXPECT_DOUBLE_EQ(batch.Progress(), 3000000500.0 / 6000000000.0);
    engine::Engine::RunFrame(0.25f);
    engine::Engine::RunFrame(0.25f);  // one second of frames: the speed report
    EXPECT_EQ(seen, (std::vector<std::string>{"progress", "progress"}));
    EXPECT_EQ(speeds, (std::vector<int64_t>{3000000500}));
    c.Receive(700);
    for (int i = 0; i < 4; ++i) engine::Engine::RunFrame(0.25f);
    EXPECT_EQ(speeds, (std::vector<int64_t>{3000000500, 700})) << "the count starts again each second";

    // Success does not depend on the byte count: a has received 1500000000 of its 2000000000
    // bytes.
    a.Succeed();
    EXPECT_FALSE(a.proxy->ContainsReceiver(&batch)) << "a succeeded package is not followed further";
    b.Succeed();
    EXPECT_EQ(batch.DownloadedCount(), 2);
    batch.Stop();  // closed for additions; c is still running
    // Drops the progress entries of the earlier frames, so that what follows shows only what c's
    // success triggers.
    seen.clear();
    EXPECT_TRUE(pm->ContainsTick(&batch)) << "Stop keeps the ticks";
    c.Succeed();
    // No frame runs in between: the last success itself sends a final progress report and then the
    // completion, after which the batch leaves the tick list.
    EXPECT_EQ(seen, (std::vector<std::string>{"progress", "completed"}));
    EXPECT_FALSE(pm->ContainsTick(&batch));
    // A succeeded package no longer reports to the batch (not even its stop): its bytes keep
    // counting in the batch's figures.
    EXPECT_EQ(batch.DownloadedLength(), int64_t{3000001200});
    EXPECT_EQ(batch.DownloadedCount(), 3);
}

TEST_F(BatchListenerTest, CompletionRulesAndClear) {
    struct Case {
        const char* name;
        bool autoCompleted;
        bool stopBeforeLast;  // Stop before the last success, else after all of them
        std::vector<std::string> seen;
    } cases[] = {
        {"no autoCompleted: never", false, true, {}},
        {"no autoCompleted, stopped late: never", false, false, {}},
        {"autoCompleted, closed first: at the last success", true, true, {"progress", "completed"}},
        {"autoCompleted, all done before Stop: in Stop", true, false, {"progress", "completed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Download x("x", 10), y("y", 20);
        BatchDownloadPackageListener batch("LoadingAssetBundles");
        // No frame is run in this loop, so a "progress" entry can come only from the completion
        // step. That is why the cases without autoCompleted expect an empty log.
        batch.autoCompleted = k.autoCompleted;
        std::vector<std::string> seen;
        std::vector<int64_t> speeds;
        Follow(batch, seen, speeds);
        batch.Add(x.proxy);
        batch.Add(y.proxy);
        batch.Start();
        x.Start();
        y.Start();
        x.Succeed();
        if (k.stopBeforeLast) batch.Stop();
        y.Succeed();
        if (!k.stopBeforeLast) batch.Stop();
        // Completion must be reported once only, even when Stop is called again after it.
        batch.Stop();  // a second Stop reports nothing more
        EXPECT_EQ(seen, k.seen);
    }

    // Clear keeps the successes and the running list, and forgets the rest.
    Download p("p", 100), q("q", 300);
    BatchDownloadPackageListener batch("clear");
    batch.Add(p.proxy);
    batch.Add(q.proxy);
    p.Start();
    q.Start();
    q.Receive(50);
    p.Succeed();
    batch.Clear();
    EXPECT_EQ(batch.DownloadedCount(), 1);
    EXPECT_EQ(batch.TotalCount, 0);
    EXPECT_EQ(batch.TotalDonwloadLength(), 0);
    // The 50 bytes are all q's; p succeeded without receiving any. Clear empties the totals, 2
    // packages and 400 bytes, but not this figure.
    EXPECT_EQ(batch.DownloadedLength(), 50) << "q is still running";
    EXPECT_FALSE(q.proxy->ContainsReceiver(&batch));
    // p has already succeeded, yet its path is accepted again, because Clear also forgets which
    // paths were counted.
    batch.Add(p.proxy);
    EXPECT_EQ(batch.TotalCount, 1) << "after Clear a path counts again";
}

TEST_F(BatchListenerTest, AFailingCallbackDoesNotStopTheOther) {
    engine::Console::Clear();
    Download d("d", 10);
    BatchDownloadPackageListener batch("throws");
    batch.autoCompleted = true;
    bool completed = false;
    // Completion calls this before OnCompleted, so the exception has to be caught between the two
    // callbacks, or the batch would never report its end.
    batch.OnBatchProgressChanged = [] { throw std::runtime_error("progress view gone"); };
    batch.OnCompleted = [&] { completed = true; };
    batch.Add(d.proxy);
    batch.Start();
    // Closes the batch while its one package is still outstanding, so completion waits for the
    // success below.
    batch.Stop();
    d.Start();
    d.Succeed();
    EXPECT_TRUE(completed);
    bool logged = false;
    // Looks for the exception's text in an Error entry; other console entries may be present and
    // are ignored.
    for (const auto& e : engine::Console::Entries())
        logged |= e.type == engine::LogType::Error && e.text.find("progress view gone") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace package_utils_test
