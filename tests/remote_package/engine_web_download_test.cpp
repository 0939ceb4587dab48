// The download jobs over the engine's web request against nginx (apps/content_server) and the
// scripted fault peer on loopback, driven by the scheduler's ticks on the test's (main) thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "core/failures.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/engine_web_downloader.h"
#include "remote_package/engine_web_request_downloader.h"
#include "remote_package/package_utils.h"
#include "tests/remote_package/job_events.h"
#include "tests/remote_package/remote_package_fixture.h"
#include "tests/support/fault_server.h"

namespace engine_web_download_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;
using State = DownloadHandler::DownloadState;

// Bytes that do not compress (bundles store them at full size).
std::string Bytes(std::size_t n, int salt = 3) {
    // Xorshift generator: the same length and salt give the same bytes, and another salt gives
    // other content. The state must not be zero, or each step would yield zero again; the small
    // salts used here keep it away from that.
    std::string s(n, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(salt);
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s[i] = static_cast<char>(x >> 56);
    }
    return s;
}

// Every report with the received bytes and the progress figures as they were reported.
struct Events : rp_test::JobEvents {
    // The count is atomic and the list has a lock, so reports may arrive on another thread than
    // the one that reads the count.
    std::atomic<int64_t> received{0};
    std::vector<int64_t> progressLengths;
    std::mutex lock;
    // The handler captures this, so the object must stay where it is; its mutex already rules out
    // copies and moves.
    Events() {
        onProgressChanged = [this](DownloadHandler* h) {
            std::lock_guard<std::mutex> g(lock);
            progressLengths.push_back(h->DownloadedLength());
        };
    }
    void OnReceiveData(DownloadHandler*, uint64_t length) override { received += static_cast<int64_t>(length); }
};

// Each test starts and ends with a reset engine and an empty scheduler, since both are static and
// would carry bundles, settings or jobs into the next test. Jobs advance through TickUntil.
class EngineWebDownloadTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        engine::Engine::Reset();
        Scheduler::SetMainThread();
        std::string why;
        ASSERT_TRUE(nginx.Start(&why)) << why;
    }
    void TearDown() override {
        // Jobs go first, so that none is still at work on a request or a bundle when the bundles
        // are unloaded and the engine is reset.
        Scheduler::StopAll();
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Engine::Reset();
        ScratchTest::TearDown();
    }
    // Returns false once the real-time limit has passed. Each 2 ms sleep counts as 0.05 s for the
    // scheduler, so its delays pass much faster than real time.
    static bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(2ms);
            Scheduler::Tick(0.05f);
        }
        return true;
    }
    // The part in progress lives beside the target as .cache. Tests that want a resume put bytes
    // there before the job starts.
    static std::shared_ptr<DiskFileSaver> Disk(const std::string& finalPath) {
        auto sink = std::make_shared<DiskFileSaver>(finalPath);
        sink->SetTempFilePath(finalPath + ".cache");
        return sink;
    }
    // To be called before Start. The short retry delay keeps the tests with failing attempts
    // quick.
    template <class Job>
    static void Prepare(Job& job) {
        job.RetryDelay = 0.1f;
        job.AsyncDownloadTimeout = 5;
    }
    // A bundle's file bytes holding one text asset.
    std::string BundleBytes(const std::string& name, const std::string& text) {
        engine::PackBundle b;
        b.name = name;
        b.assets.push_back(engine::PackAsset::Text("note", text));
        std::string error;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns
        // void. The name may hold a directory: "ui/a.ab" is read back from packed/ui/a.ab.
        EXPECT_TRUE(engine::BundlePacker::WriteBundle(b, P("packed"), error)) << error;
        return Get(P("packed/" + name));
    }
    // One entry for each logged request, in log order, with an empty string where no range was
    // asked for. The size thus counts attempts, and the values tell a resume from a full fetch.
    std::vector<std::string> NginxRanges(const std::string& uri) const {
        std::vector<std::string> out;
        for (const auto& a : nginx.AccessLogFor(uri)) out.push_back(a.range);
        return out;
    }

    // /rate/: 16 KiB a second (nginx sends the first second's share at once).
    content::ContentServer nginx{16 * 1024};
};

// Covers both one-shot downloaders: the plain one writes to its sink, the bundle one hands out a
// loaded bundle that the caller has to unload.
TEST_F(EngineWebDownloadTest, RequestDownloadersSucceed) {
    const std::string src = Bytes(300000);
    nginx.Put("plain.bin", src);
    auto job = std::make_shared<EngineWebRequestDownloader>(nginx.Url("/plain.bin"), Disk(P("out/plain.bin")));
    Prepare(*job);
    Events ev;
    job->AddReceiver(&ev);
    job->Start();
    EXPECT_FALSE(job->IsUseBuffer());
    EXPECT_FALSE(job->SupportInterruptRecovery());
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
    EXPECT_TRUE(job->IsSuccessed) << job->ErrorMessage;
    EXPECT_EQ(Get(P("out/plain.bin")), src);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "success", "stop"}));
    // The reports are increments, so their sum has to match the file size exactly.
    EXPECT_EQ(ev.received.load(), static_cast<int64_t>(src.size()));
    EXPECT_EQ(job->DownloadedLength(), static_cast<int64_t>(src.size()));
    EXPECT_FLOAT_EQ(job->Progress(), 1.0f);
    EXPECT_EQ(NginxRanges("/plain.bin"), (std::vector<std::string>{""}));

    nginx.Put("ui/a.ab", BundleBytes("ui/a.ab", "hello bundle"));
    auto ab = std::make_shared<EngineWebRequestABDownloader>(nginx.Url("/ui/a.ab"));
    Prepare(*ab);
    Events abEv;
    ab->AddReceiver(&abEv);
    // There is no bundle before an attempt has succeeded, so callers must expect null.
    EXPECT_EQ(ab->DownloadedDatas(), nullptr);
    ab->Start();
    ASSERT_TRUE(TickUntil([&] { return ab->IsDone; })) << ab->DebugText();
    ASSERT_TRUE(ab->IsSuccessed) << ab->ErrorMessage;
    engine::AssetBundle* bundle = ab->DownloadedDatas();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"note"}));
    EXPECT_EQ(ab->DownloadedDatas(), bundle) << "kept until the next attempt";
    EXPECT_EQ(abEv.seen, (std::vector<std::string>{"start", "success", "stop"}));
    // Unloaded before the next Start, because that makes the job drop its pointer to the bundle.
    bundle->Unload(true);
    ab->Start();  // the next attempt
    EXPECT_EQ(ab->DownloadedDatas(), nullptr);
    // Pausing the new attempt does not bring the old bundle back. TearDown's StopAll ends this
    // job.
    ab->Pause();
    EXPECT_EQ(ab->DownloadedDatas(), nullptr);
}

// Runs both one-shot downloaders through a cut reply, a pause with resume, and a stop. They cannot
// continue a partial file, so each new attempt must ask for all of it.
TEST_F(EngineWebDownloadTest, RequestDownloadersCancelAndRetryTheWholeFile) {
    fault::FaultServer peer;
    // The text does not compress, so the bundle is over 40000 bytes: longer than the 20000 at
    // which the peer cuts, and than the 16384 nginx sends at once.
    const std::string bundle = BundleBytes("r/b.ab", Bytes(40000, 21));
    const std::string plain = Bytes(40000);
    struct Case {
        const char* name;
        bool assetBundle;
    } cases[] = {{"plain GET", false}, {"asset-bundle GET", true}};
    // Numbers the paths, so the two cases share no request log or output file: /cut1 and
    // slow1.bin, then /cut2 and slow2.bin.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = c.assetBundle ? bundle : plain;
        // The first reply is cut: the retry asks for the whole file again (no range).
        const std::string path = "/cut" + std::to_string(++n);
        // Only the first reply is cut, after 20000 bytes. The second attempt must fetch the whole
        // body, not the remaining half.
        peer.Serve(path, {body, fault::Fault::CloseAfter, 1, 20000});
        std::shared_ptr<EngineWebRequestDownloaderBase> job;
        if (c.assetBundle) job = std::make_shared<EngineWebRequestABDownloader>(peer.Url(path));
        else job = std::make_shared<EngineWebRequestDownloader>(peer.Url(path), Disk(P("out" + path)));
        Prepare(*job);
        job->SetInterruptRecovery(true);  // refused: these jobs never resume
        EXPECT_FALSE(job->InterruptRecovery());
        Events ev;
        job->AddReceiver(&ev);
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_TRUE(job->IsSuccessed) << job->ErrorMessage;
        EXPECT_EQ(peer.Ranges(path), (std::vector<std::string>{"", ""}));
        if (!c.assetBundle) {
            EXPECT_EQ(Get(P("out" + path)), body);
        }
        // The cast holds because this case created that type. The bundle is unloaded here because
        // the same bytes are loaded again from nginx below.
        if (c.assetBundle) static_cast<EngineWebRequestABDownloader*>(job.get())->DownloadedDatas()->Unload(true);

        // A cancel during the transfer: its completion is answered as canceled (the job pauses,
        // neither fails nor succeeds), and the resumed job fetches everything again.
        const std::string slow = "slow" + std::to_string(n) + ".bin";
        nginx.Put(slow, body);
        std::shared_ptr<EngineWebRequestDownloaderBase> paused;
        if (c.assetBundle) paused = std::make_shared<EngineWebRequestABDownloader>(nginx.Url("/rate/" + slow));
        else paused = std::make_shared<EngineWebRequestDownloader>(nginx.Url("/rate/" + slow), Disk(P("out/" + slow)));
        Prepare(*paused);
        Events pev;
        paused->AddReceiver(&pev);
        paused->Start();
        // A byte received proves that the transfer is running. For the plain file, the 23616 bytes
        // left after the first 16384 take about 1.4 s, time enough for the pause to land.
        ASSERT_TRUE(TickUntil([&] { return pev.received.load() > 0; }));
        paused->Pause();
        // Pause only starts the cancel; Paused follows in a later tick, once the request has
        // completed.
        EXPECT_EQ(paused->State(), State::CancelDownloading);
        ASSERT_TRUE(TickUntil([&] { return paused->State() == State::Paused; }));
        EXPECT_FALSE(paused->IsDone);
        // A cancel asked for by the job must not leave an error code behind.
        EXPECT_EQ(paused->ErrorCode, 0);
        paused->Resume();
        ASSERT_TRUE(TickUntil([&] { return paused->IsDone; })) << paused->DebugText();
        EXPECT_TRUE(paused->IsSuccessed) << paused->ErrorMessage;
        EXPECT_EQ(pev.seen, (std::vector<std::string>{"start", "pause", "resume", "success", "stop"}));
        // One entry is the cancelled request and one the resumed one. Both lack a range, so the
        // order in which nginx logs them does not matter.
        EXPECT_EQ(NginxRanges("/rate/" + slow), (std::vector<std::string>{"", ""}));
        if (!c.assetBundle) {
            EXPECT_EQ(Get(P("out/" + slow)), body);
        }
        if (c.assetBundle) static_cast<EngineWebRequestABDownloader*>(paused.get())->DownloadedDatas()->Unload(true);

        // A stop during the transfer ends the job without a failure.
        auto stopped = c.assetBundle ? std::shared_ptr<EngineWebRequestDownloaderBase>(
                                           std::make_shared<EngineWebRequestABDownloader>(nginx.Url("/rate/" + slow)))
                                     : std::make_shared<EngineWebRequestDownloader>(nginx.Url("/rate/" + slow));
        Events sev;
        stopped->AddReceiver(&sev);
        stopped->Start();
        ASSERT_TRUE(TickUntil([&] { return sev.received.load() > 0; }));
        stopped->Stop();
        ASSERT_TRUE(TickUntil([&] { return stopped->State() == State::Stoped; }));
        // Neither success nor failed is reported for a stopped job.
        EXPECT_EQ(sev.seen, (std::vector<std::string>{"start", "stop"}));
    }
    peer.Release();
}

// Both transfers succeed over HTTP; the failure comes from loading the bytes as a bundle. Code 20
// counts as a failed attempt like others and uses up the retries.
TEST_F(EngineWebDownloadTest, DamagedBundleFailsWith20) {
    // A bundle cut short (its index is gone) and bytes that never were one.
    const std::string bytes = BundleBytes("d/c.ab", Bytes(5000));
    // Keeps the first two thirds of the file.
    nginx.Put("d/c.ab", bytes.substr(0, bytes.size() * 2 / 3));
    nginx.Put("d/none.ab", "not a bundle at all");
    for (const char* uri : {"/d/c.ab", "/d/none.ab"}) {
        SCOPED_TRACE(uri);
        // Emptied for each case, so the errors counted below belong to this job alone.
        engine::Console::Clear();
        auto sink = std::make_shared<MemorySaver>();
        auto job = std::make_shared<EngineWebRequestABDownloader>(nginx.Url(uri), sink);
        Prepare(*job);
        // One retry after the first attempt makes the two requests expected below.
        job->RetryTimes = 1;
        Events ev;
        job->AddReceiver(&ev);
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_FALSE(job->IsSuccessed);
        EXPECT_EQ(job->ErrorCode, 20);
        EXPECT_NE(job->ErrorMessage.find("The downloaded data is not an asset bundle"), std::string::npos) << job->ErrorMessage;
        EXPECT_EQ(job->DownloadedDatas(), nullptr);
        EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "failed", "stop"}));
        EXPECT_EQ(NginxRanges(uri).size(), 2u) << "20 is retried";
        // A refused bundle must not stay behind in the engine's list of loaded ones.
        EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
        int errors = 0;
        for (const auto& e : engine::Console::Entries()) errors += e.type == engine::LogType::Error;
        EXPECT_GE(errors, 2) << "the bundle's refusal and the job's failure are logged";
    }
}

TEST_F(EngineWebDownloadTest, StreamingDownloaderResumesFrom2048) {
    const std::string src = Bytes(200000, 9);
    nginx.Put("r.bin", src);
    const std::string target = P("out/r.bin");
    // The cached part is the true beginning of the file, so the finished file equals the source
    // only if the rest is appended at exactly 2048.
    Put(target + ".cache", src.substr(0, 2048));
    auto job = std::make_shared<EngineWebDownloader>(nginx.Url("/r.bin"), Disk(target));
    Prepare(*job);
    job->SetInterruptRecovery(true);
    EXPECT_TRUE(job->InterruptRecovery());
    Events ev;
    job->AddReceiver(&ev);
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
    ASSERT_TRUE(job->IsSuccessed) << job->ErrorMessage;
    EXPECT_EQ(Get(target), src);
    // On success the cache file is gone and the content is at the target path.
    EXPECT_FALSE(fs::exists(target + ".cache"));
    EXPECT_EQ(NginxRanges("/r.bin"), (std::vector<std::string>{"bytes=2048-"}));
    ASSERT_FALSE(ev.progressLengths.empty());
    EXPECT_EQ(ev.progressLengths.front(), 2048) << "progress starts from the cached part";
    // The cached part counts as downloaded, giving 200000, while the received bytes below cover
    // this transfer alone: 200000 - 2048 = 197952.
    EXPECT_EQ(job->DownloadedLength(), static_cast<int64_t>(src.size()));
    EXPECT_EQ(job->TotalLength.load(), static_cast<int64_t>(src.size()));
    EXPECT_EQ(ev.received.load(), static_cast<int64_t>(src.size() - 2048));
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "success", "stop"}));
}

// A disk sink whose writes wait until the test lets them go.
struct GatedSaver : DiskFileSaver {
    using DiskFileSaver::DiskFileSaver;
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m. Nothing closes the gate again, so one Open lets all later writes pass.
    bool open = false;
    std::atomic<int> writes{0};
    std::atomic<bool> failWrites{false};
    // Holds a write back until the gate opens, then fails or writes. The lock is given up before
    // the disk work, so it guards just the flag.
    void Write(std::span<const uint8_t> buffer, int position, int length) override {
        {
            std::unique_lock<std::mutex> l(m);
            // The predicate covers spurious wake-ups and a gate opened before the first write
            // came.
            cv.wait(l, [this] { return open; });
        }
        if (failWrites) throw core::IOException("No space left on the device");
        DiskFileSaver::Write(buffer, position, length);
        // Counted after the write has finished, so failed or waiting writes do not show up.
        ++writes;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> g(m);
            open = true;
        }
        // Notified after the lock is released, so a woken writer does not run straight into a held
        // mutex.
        cv.notify_all();
    }
};

// Chunks are received and written separately. With the sink blocked the request can finish while
// its chunks are still queued, and the job must not report success until they are all on disk.
TEST_F(EngineWebDownloadTest, StreamingDownloaderSucceedsOnlyAfterTheLastQueuedChunk) {
    const std::string src = Bytes(1 << 20, 5);
    nginx.Put("q.bin", src);
    const std::string target = P("out/q.bin");
    auto sink = std::make_shared<GatedSaver>(target);
    sink->SetTempFilePath(target + ".cache");
    auto job = std::make_shared<EngineWebDownloader>(nginx.Url("/q.bin"), sink);
    Prepare(*job);
    Events ev;
    // Stays at -1 if success is never reported, which no write count can equal.
    int writesAtSuccess = -1;
    ev.onSuccess = [&](DownloadHandler*) {
        ev.seen.push_back("success");
        writesAtSuccess = sink->writes.load();
    };
    job->AddReceiver(&ev);
    job->Start();
    // Request() is tested first because it may be null before a request exists.
    ASSERT_TRUE(TickUntil([&] { return job->Request() && job->Request()->IsDone(); }));
    EXPECT_GT(job->QueuedChunks(), 0u);
    // Twenty ticks give a job that looks only at the request the chance to finish too early.
    for (int i = 0; i < 20; ++i) Scheduler::Tick(0.05f);
    EXPECT_FALSE(job->IsDone) << "the request is over, the chunks are not written yet";
    EXPECT_EQ(sink->writes.load(), 0);
    sink->Open();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
    ASSERT_TRUE(job->IsSuccessed) << job->ErrorMessage;
    EXPECT_EQ(job->QueuedChunks(), 0u);
    EXPECT_EQ(writesAtSuccess, sink->writes.load()) << "success came after the last write";
    EXPECT_EQ(job->DownloadedLength(), static_cast<int64_t>(src.size()));
    EXPECT_EQ(Get(target), src);
}

TEST_F(EngineWebDownloadTest, StreamingDownloaderOutcomes) {
    fault::FaultServer peer;
    const std::string src = Bytes(50000, 11);

    // The sink fails: 62, never retried.
    {
        nginx.Put("w.bin", src);
        auto sink = std::make_shared<GatedSaver>(P("out/w.bin"));
        // Set before the start and with the gate open, so the very first write throws.
        sink->failWrites = true;
        sink->Open();
        auto job = std::make_shared<EngineWebDownloader>(nginx.Url("/w.bin"), sink);
        Prepare(*job);
        Events ev;
        job->AddReceiver(&ev);
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_EQ(job->ErrorCode, 62);
        // rfind with position 0 finds the prefix only at the very start, so a result of 0 means
        // the message begins with it.
        EXPECT_EQ(job->ErrorMessage.rfind("写入本地数据异常:", 0), 0u) << job->ErrorMessage;
        EXPECT_NE(job->ErrorMessage.find("No space left on the device"), std::string::npos);
        EXPECT_EQ(NginxRanges("/w.bin").size(), 1u);
        EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "failed", "stop"}));
    }
    // A 200 with the whole file to a range request: the part held is dropped, not appended to,
    // and the retry fetches the whole file.
    {
        // Only the first reply ignores the range. Appending it to the 1000 bytes held would give a
        // file of 51000 instead of 50000.
        peer.Serve("/ir.bin", {src, fault::Fault::IgnoreRange, 1});
        const std::string target = P("out/ir.bin");
        Put(target + ".cache", src.substr(0, 1000));
        auto job = std::make_shared<EngineWebDownloader>(peer.Url("/ir.bin"), Disk(target));
        Prepare(*job);
        job->SetInterruptRecovery(true);
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_TRUE(job->IsSuccessed) << job->ErrorMessage;
        // The first attempt offers to continue at 1000. The second has no range, which shows that
        // the held part was discarded.
        EXPECT_EQ(peer.Ranges("/ir.bin"), (std::vector<std::string>{"bytes=1000-", ""}));
        EXPECT_EQ(Get(target), src);
    }
    // The streamed body is not held in memory: the engine's text limit does not bound it.
    {
        nginx.Put("big.bin", src);
        const int64_t limit = engine::WebRequest::Settings().maxTextReply;
        // Far below the 50000 bytes of the body, so a reply collected in memory would hit the
        // limit.
        engine::WebRequest::Settings().maxTextReply = 1000;
        auto job = std::make_shared<EngineWebDownloader>(nginx.Url("/big.bin"), Disk(P("out/big.bin")));
        Prepare(*job);
        job->Start();
        // Kept in a variable instead of asserted at once: the setting is global, and a failing
        // ASSERT would return before the line that restores it.
        const bool done = TickUntil([&] { return job->IsDone; });
        engine::WebRequest::Settings().maxTextReply = limit;
        ASSERT_TRUE(done) << job->DebugText();
        EXPECT_TRUE(job->IsSuccessed) << job->ErrorMessage;
        EXPECT_EQ(Get(P("out/big.bin")), src);
    }
    // An HTTP error: 10 with the engine's text; its body never reaches the sink.
    {
        // With a count of 0 the fault applies to both requests, so the retry fails as well.
        peer.Serve("/e.bin", {src, fault::Fault::Status, 0, 0, 404});
        const std::string target = P("out/e.bin");
        auto job = std::make_shared<EngineWebDownloader>(peer.Url("/e.bin"), Disk(target));
        Prepare(*job);
        job->SetInterruptRecovery(true);
        job->RetryTimes = 1;
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_EQ(job->ErrorCode, 10);
        EXPECT_NE(job->ErrorMessage.find("404"), std::string::npos) << job->ErrorMessage;
        // Recovery is on, yet the second request has no range: nothing of the error body was kept
        // as a part to resume.
        EXPECT_EQ(peer.Ranges("/e.bin"), (std::vector<std::string>{"", ""}));
        EXPECT_FALSE(fs::exists(target));
        // An empty cache file is allowed, since the sink may have been opened; it must not hold
        // any bytes.
        EXPECT_LE(fs::exists(target + ".cache") ? fs::file_size(target + ".cache") : 0u, 0u);
    }
    // A pause mid-transfer is answered as canceled; the resumed attempt asks for the rest only.
    {
        const std::string big = Bytes(50000, 13);
        nginx.Put("p.bin", big);
        const std::string target = P("out/p.bin");
        auto job = std::make_shared<EngineWebDownloader>(nginx.Url("/rate/p.bin"), Disk(target));
        Prepare(*job);
        job->SetInterruptRecovery(true);
        Events ev;
        job->AddReceiver(&ev);
        job->Start();
        // After the first 16384 bytes, the other 33616 take about two seconds, so the pause comes
        // in mid-transfer.
        ASSERT_TRUE(TickUntil([&] { return ev.received.load() > 0; }));
        job->Pause();
        ASSERT_TRUE(TickUntil([&] { return job->State() == State::Paused; }));
        EXPECT_EQ(job->ErrorCode, 0);
        // Read once the job is paused, when the chunks received are written and the length no
        // longer moves. It must agree with the cache file, as the next range starts from it.
        const int64_t held = job->DownloadedLength();
        EXPECT_GT(held, 0);
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(target + ".cache")), held);
        job->Resume();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        ASSERT_TRUE(job->IsSuccessed) << job->ErrorMessage;
        // nginx may log the aborted request after the resumed one.
        std::vector<std::string> ranges = NginxRanges("/rate/p.bin");
        // The empty string sorts before "bytes=...", so the comparison holds in either log order.
        // With 16384 bytes held, the second entry would be "bytes=16384-".
        std::sort(ranges.begin(), ranges.end());
        EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(held) + "-"}));
        EXPECT_EQ(Get(target), big);
        EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "pause", "resume", "success", "stop"}));
    }
    peer.Release();
}

// Uses engine requests directly, without jobs or scheduler. An unsent or running request is no
// error; a finished one is an error unless its result is Success.
TEST_F(EngineWebDownloadTest, NetResultErrorOfEngineRequests) {
    nginx.Put("ok.txt", "fine");
    // Seconds at the content server's rate: still running when it is aborted.
    nginx.Put("slow.bin", Bytes(2 << 20));
    auto pending = engine::WebRequest::Get(nginx.Url("/rate/ok.txt"));
    EXPECT_FALSE(PackageUtils::IsNetResultError(*pending)) << "not sent: in progress";
    auto ok = engine::WebRequest::Get(nginx.Url("/ok.txt"));
    auto missing = engine::WebRequest::Get(nginx.Url("/status/404"));
    auto aborted = engine::WebRequest::Get(nginx.Url("/rate/slow.bin"));
    // Nothing is expected to listen on this loopback port, so the connection is refused.
    auto refused = engine::WebRequest::Get("http://127.0.0.1:1/none");
    int completions = 0;
    for (auto* r : {&ok, &missing, &aborted, &refused}) {
        (*r)->AddCompleted([&](engine::WebRequest&) { ++completions; });
        (*r)->SendWebRequest();
    }
    EXPECT_FALSE(PackageUtils::IsNetResultError(*aborted));
    aborted->Abort();
    // No frame has run yet, so the single completion can only come from the abort itself.
    EXPECT_EQ(completions, 1) << "the abort completes the request at once";
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Bounded by real time, so a request that never completes fails the count below instead of
    // hanging the test.
    while (completions < 4 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
        engine::Engine::RunFrame(0.01f);  // the frame loop polls the subscribed requests
    }
    ASSERT_EQ(completions, 4);
    EXPECT_FALSE(PackageUtils::IsNetResultError(*ok));
    EXPECT_EQ(ok->GetResult(), engine::WebRequest::Result::Success);
    EXPECT_TRUE(PackageUtils::IsNetResultError(*missing));
    // The server did answer, so a 404 is a protocol error; the abort below counts as a connection
    // error.
    EXPECT_EQ(missing->GetResult(), engine::WebRequest::Result::ProtocolError);
    EXPECT_TRUE(PackageUtils::IsNetResultError(*aborted));
    EXPECT_EQ(aborted->GetResult(), engine::WebRequest::Result::ConnectionError);
    EXPECT_TRUE(PackageUtils::IsNetResultError(*refused));

    // A receive handler that refuses the data: a data-processing error.
    auto refusing = engine::WebRequest::Get(nginx.Url("/ok.txt"));
    // Returning false rejects the chunk, which fails the request although the server's reply was
    // good.
    refusing->SetReceiveHandler([](std::span<const uint8_t>) { return false; });
    // This request has no completion subscriber, so the loop below polls IsDone itself and runs no
    // frames.
    refusing->SendWebRequest();
    while (!refusing->IsDone()) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(refusing->GetResult(), engine::WebRequest::Result::DataProcessingError);
    EXPECT_TRUE(PackageUtils::IsNetResultError(*refusing));
}

}  // namespace engine_web_download_test
