// HttpFileDownloader jobs driven through the scheduler's ticks on the test's (main) thread, against
// nginx (apps/content_server) and the scripted fault peer, both on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "core/failures.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/remote_package/job_events.h"
#include "tests/remote_package/remote_package_fixture.h"
#include "tests/support/fault_server.h"

namespace http_download_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;
using State = DownloadHandler::DownloadState;

// Byte i is the low eight bits of i * 131 + salt + i / 251, so with salt 7 the bytes start 7, 138
// and byte 251 is 121. The i / 251 term keeps the pattern from repeating every 256 bytes, so
// content stored 256 bytes off its place does not compare equal to the source.
std::string Bytes(std::size_t n, int salt = 7) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + salt + i / 251) & 0xff);
    return s;
}

using Events = rp_test::JobEvents;

class HttpDownloadTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        Scheduler::SetMainThread();
    }
    void TearDown() override {
        // An ASSERT that fails returns from the test with its job still under way, so the jobs are
        // stopped here before the base class tears down.
        Scheduler::StopAll();
        ScratchTest::TearDown();
    }
    // Ticks the scheduler (50 ms frames) until `done` or 20 s.
    static bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        // The limit is real time, while each pass sleeps about 5 ms and reports 50 ms to the
        // scheduler. Delays counted in tick time therefore pass up to ten times faster than the
        // clock: a RetryDelay of 0.1 is two ticks.
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first tick and ahead of the deadline, so a job that
        // is already done returns true without a tick. Running out of time returns false instead
        // of failing here, which lets the caller print the job's state.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
            Scheduler::Tick(0.05f);
        }
        return true;
    }
    // Builds a job that resumes from finalPath + ".cache". Tests that want a resume write that
    // same name before Start, so the two spellings have to stay equal.
    std::shared_ptr<HttpFileDownloader> Job(const std::string& url, const std::string& finalPath) {
        auto job = std::make_shared<HttpFileDownloader>(url, std::make_shared<DiskFileSaver>(finalPath));
        // The cast holds because the saver made on the line above is a DiskFileSaver; a job with
        // another sink has to be built without this helper.
        auto* sink = static_cast<DiskFileSaver*>(&job->Saver());
        sink->SetTempFilePath(finalPath + ".cache");
        job->SetInterruptRecovery(true);
        job->RetryDelay = 0.1f;
        job->AsyncDownloadTimeout = 2;
        return job;
    }
};

struct Case {
    const char* name;
    const char* server;       // "nginx" or "fault"
    fault::Script script;     // the fault peer's script
    std::size_t fileSize;     // source size (nginx)
    // Cut from the front of the source, so these bytes are a true prefix that a resume can build
    // on.
    std::size_t cached;       // bytes of the source in the .cache beforehand
    std::size_t junk;         // junk bytes appended to the cache
    bool expect;              // ExpectTotalLength = the source's size
    int retryTimes;
    // The first request counts too: RetryTimes 2 with every attempt failing gives 3, and 0 means
    // the job finished from its cache alone.
    int attempts;             // requests the server saw
    bool success;
    int code;
    // An empty string matches any message, so the success rows check nothing about the text.
    const char* messageStart;
    // An empty string stands for a request without a Range header, an empty list for no request at
    // all.
    std::vector<std::string> ranges;  // Range headers seen, in order (nginx: from its access log)
};

TEST_F(HttpDownloadTest, RepliesCacheStatesAndOutcomes) {
    content::ContentServer nginx;
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    fault::FaultServer peer;
    const std::string src = Bytes(5000);
    // The cache length is what decides the first request. With 1,000 bytes cached it asks for
    // bytes=1000-. With 5,000 + 700 bytes and no expected size it asks for bytes=5700-, past the
    // end of the file, and the second request starts over without a range. When the size is known,
    // 5,010 cached bytes are dropped before any range is asked for, and exactly 5,000 need no
    // request.
    const std::vector<Case> cases = {
        {"resume", "nginx", {}, 5000, 1000, 0, true, 5, 1, true, 0, "", {"bytes=1000-"}},
        {"whole", "nginx", {}, 5000, 0, 0, false, 5, 1, true, 0, "", {""}},
        {"ignores-range", "fault", {src, fault::Fault::IgnoreRange, 1}, 5000, 1000, 0, true, 5, 2, true, 0, "", {"bytes=1000-", ""}},
        {"ignores-range-no-size", "fault", {src, fault::Fault::IgnoreRange, 1}, 5000, 1000, 0, false, 5, 2, true, 0, "", {"bytes=1000-", ""}},
        {"416", "nginx", {}, 5000, 5000, 700, false, 5, 2, true, 0, "", {"bytes=5700-", ""}},
        {"cache-longer-than-expected", "nginx", {}, 5000, 5000, 10, true, 5, 1, true, 0, "", {""}},
        {"cache-as-long-as-expected", "nginx", {}, 5000, 5000, 0, true, 5, 0, true, 0, "", {}},
        {"cut-at-4999", "fault", {src, fault::Fault::CloseAfter, 1, 4999}, 5000, 0, 0, true, 5, 2, true, 0, "", {"", ""}},
        // Every attempt stores 4,999 bytes and then drops them: that gives no retry budget back, so the
        // job ends after RetryTimes retries instead of retrying for ever.
        {"always-cut", "fault", {src, fault::Fault::CloseAfter, 0, 4999}, 5000, 0, 0, true, 2, 3, false, 50, "文件流读取异常，长度不匹配:", {"", "", ""}},
        {"length-0", "nginx", {}, 0, 0, 0, false, 1, 2, false, 10, "网络返回数据长度为0:", {"", ""}},
        {"unknown-length", "fault", {src, fault::Fault::Chunked, 0, 700}, 5000, 0, 0, false, 0, 1, false, 50, "文件流读取异常，长度不匹配:", {""}},
        {"unknown-length-expected", "fault", {src, fault::Fault::Chunked, 0, 700}, 5000, 0, 0, true, 0, 1, false, 10, "请求数据长度跟实际长度不相符:", {""}},
        {"stall", "fault", {src, fault::Fault::StallBody, 1, 0, 500, 10000}, 5000, 0, 0, true, 5, 2, true, 0, "", {"", ""}},
        {"404", "fault", {src, fault::Fault::Status, 0, 0, 404}, 5000, 0, 0, true, 2, 3, false, 10, "HTTP error 404", {"", "", ""}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both servers live through the whole table, so each row gets a name of its own; a shared
        // name would mix the rows' request records and cache files.
        const std::string name = "f" + std::to_string(++n) + ".bin";
        const std::string source = std::string(c.server) == "nginx" ? Bytes(c.fileSize) : c.script.body;
        std::string url;
        if (std::string(c.server) == "nginx") {
            nginx.Put(name, source);
            url = nginx.Url("/" + name);
        } else {
            peer.Serve("/" + name, c.script);
            url = peer.Url("/" + name);
        }
        const std::string target = P("out/" + name);
        // Rows with neither cached nor junk bytes start with no cache file at all, not with an
        // empty one.
        if (c.cached || c.junk) Put(target + ".cache", source.substr(0, c.cached) + std::string(c.junk, 'x'));
        auto job = Job(url, target);
        job->RetryTimes = c.retryTimes;
        // Left unset, the job has no size to hold the cache against before it sends its first
        // request.
        if (c.expect) job->ExpectTotalLength = static_cast<int64_t>(source.size());
        Events ev;
        job->AddReceiver(&ev);
        job->Start();
        ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
        EXPECT_EQ(job->IsSuccessed, c.success);
        EXPECT_EQ(job->ErrorCode, c.code);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(job->ErrorMessage.rfind(c.messageStart, 0), 0u) << job->ErrorMessage;
        if (!c.success) {
            EXPECT_NE(job->ErrorMessage.find(url), std::string::npos) << job->ErrorMessage;
        }
        std::vector<std::string> ranges;
        if (std::string(c.server) == "nginx") {
            // nginx logs a missing Range header as "-"; turning it into an empty string lets both
            // servers share one expected list.
            for (const auto& a : nginx.AccessLogFor("/" + name)) ranges.push_back(a.range == "-" ? "" : a.range);
        } else {
            ranges = peer.Ranges("/" + name);
        }
        EXPECT_EQ(static_cast<int>(ranges.size()), c.attempts);
        EXPECT_EQ(ranges, c.ranges);
        if (c.success) {
            EXPECT_EQ(Get(target), source);
            // The total is the size of the whole file even after a resume, where the reply carried
            // only the last 4,000 of 5,000 bytes.
            EXPECT_EQ(job->TotalLength.load(), static_cast<int64_t>(source.size()));
            EXPECT_FLOAT_EQ(job->Progress(), 1.0f);
            // The reports belong to the job and not to its attempts: a row with two requests still
            // sees a single start, and so does the row that sends none.
            EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "success", "stop"}));
        } else {
            EXPECT_FALSE(fs::exists(target));
            EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "failed", "stop"}));
            EXPECT_EQ(ev.failedCode, c.code);
        }
        // Code 50 and a dropped range leave no partial file behind.
        if (c.code == 50 || c.success) {
            EXPECT_FALSE(fs::exists(target + ".cache"));
        }
    }
    peer.Release();  // once: a release ends every later stall too
}

// A sink that refuses every write (the disk is full).
struct RefusingSaver : MemorySaver {
    int writes = 0;
    // The exception leaves through the job's own call of Write, and the test expects its text
    // again inside the job's ErrorMessage.
    void Write(std::span<const uint8_t>, int, int) override {
        ++writes;
        throw core::IOException("The disk is full");
    }
};

TEST_F(HttpDownloadTest, SinkWriteFailureIsFinalAtOnce) {
    content::ContentServer nginx;
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    nginx.Put("w.bin", Bytes(5000));
    auto sink = std::make_shared<RefusingSaver>();
    // Built without Job(), whose cast needs a DiskFileSaver. RetryTimes keeps its default here, so
    // the single logged request comes from the error code and not from a retry count of 0.
    auto job = std::make_shared<HttpFileDownloader>(nginx.Url("/w.bin"), sink);
    job->RetryDelay = 0.1f;
    Events ev;
    job->AddReceiver(&ev);
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; }));
    EXPECT_EQ(job->ErrorCode, 62);
    EXPECT_EQ(job->ErrorMessage.rfind("写入本地数据异常:", 0), 0u);
    EXPECT_NE(job->ErrorMessage.find("The disk is full"), std::string::npos);
    EXPECT_EQ(nginx.AccessLogFor("/w.bin").size(), 1u) << "62 is never retried";
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "failed", "stop"}));
}

TEST_F(HttpDownloadTest, ResumeReportsProgressFromTheCachedPart) {
    // The 4,000 missing bytes take about two seconds at this rate, which leaves room for progress
    // reports between the first and the last.
    content::ContentServer nginx(2000);  // /rate/: 2,000 bytes a second
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    const std::string src = Bytes(5000);
    nginx.Put("p.bin", src);
    const std::string target = P("p.bin");
    Put(target + ".cache", src.substr(0, 1000));
    auto job = Job(nginx.Url("/rate/p.bin"), target);
    job->ExpectTotalLength = 5000;
    std::vector<float> progress;
    DownloadHandlerReceiverListener l;
    l.onProgressChanged = [&](DownloadHandler* h) { progress.push_back(h->Progress()); };
    job->AddReceiver(&l);
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; }));
    ASSERT_TRUE(job->IsSuccessed) << job->ErrorMessage;
    // An ASSERT, because progress[1] is read below.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress[0], 0.0f) << "the size is unknown before the reply";
    // The cached part alone is 1,000 / 5,000 = 0.2, so anything above it shows cached and new
    // bytes added together. A count of the new bytes only would start again near 0.
    EXPECT_GT(progress[1], 0.2f) << "the count goes on from the cached 1,000 of 5,000";
    EXPECT_LT(progress[1], 1.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(Get(target), src);
}

}  // namespace http_download_test
