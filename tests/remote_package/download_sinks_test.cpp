// Download sinks on disk and in memory: resume offsets, commits that rename over the final file,
// discards, the memory sink's bytes after a successful job, and the receiver listener.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/failures.h"
#include "remote_package/download_file_saver.h"
#include "remote_package/download_handler_receiver.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace {

namespace fs = rp_test::fs;

// Drives the three savers directly, with no job or network, by making the calls a download would
// make. The order is Initialize, which reports the offset to continue from, then Write with a
// buffer, start and count, then DownloadCompleted with the outcome, and Release. Disk results are
// read back from scratch files and memory results from the sink itself. The last test sends
// reports through the receiver interface and compares the recorded strings. B turns literals into
// the byte vectors that Write takes.
std::vector<uint8_t> B(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class DiskSink : public rp_test::ScratchTest {};

TEST_F(DiskSink, ResumesFromTheTemporaryFileOrStartsItAfresh) {
    DiskFileSaver sink(P("pk/a.ab"));
    EXPECT_EQ(sink.TempFilePath(), P("pk/a.ab") + ".cache");
    Put(sink.TempFilePath(), std::string(1000, 'r'));
    int64_t offset = -1;
    sink.Initialize(true, offset);
    EXPECT_EQ(offset, 1000);
    // Start 2 and count 10 select only the digits, so the dots on both sides must not reach the
    // file and the next offset is 1000 + 10.
    sink.Write(B("..0123456789.."), 2, 10);
    sink.Initialize(true, offset);  // the open stream, at its end
    EXPECT_EQ(offset, 1010);
    sink.Release();
    EXPECT_EQ(Get(sink.TempFilePath()), std::string(1000, 'r') + "0123456789");  // kept for a resume
    sink.Write(B("lost"), 0, 4);  // no open stream: nothing happens

    // Without permission to resume, the 1010 bytes kept above are dropped and the file starts
    // again at length 0.
    sink.Initialize(false, offset);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(fs::file_size(sink.TempFilePath()), 0u);
    // Start 1 plus count 2 ends at 3, past the 2-byte buffer.
    EXPECT_THROW(sink.Write(B("ab"), 1, 2), core::ArgumentOutOfRangeException);
    sink.Release();

    DiskFileSaver fresh(P("new/folder/b.ab"));  // the folder is made by Initialize
    fresh.Initialize(true, offset);
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(fs::exists(P("new/folder/b.ab.cache")));
    fresh.Release();

    // Caught by hand because the message is checked too: it is the name of the rejected argument.
    try {
        DiskFileSaver bad("");
        FAIL();
    } catch (const core::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "finalFilePath");
    }
}

TEST_F(DiskSink, SuccessRenamesOverTheFinalFileAndFailureDeletesTheTemporaryOne) {
    Put(P("pk/a.ab"), "the old package file");
    DiskFileSaver sink(P("pk/a.ab"));
    int64_t offset = 0;
    sink.Initialize(false, offset);
    sink.Write(B("new"), 0, 3);

    // The folder's events show how the final file was replaced: a rename over it, never a delete.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // The watch must exist before DownloadCompleted, since inotify reports only what happens after
    // it is added. Deleting the old file first would show up as an extra "delete a.ab" event.
    ASSERT_GE(::inotify_add_watch(watch, P("pk").c_str(), IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM), 0);
    sink.DownloadCompleted(true);
    sink.Release();
    std::vector<std::string> events;
    alignas(inotify_event) char buf[4096];
    // One read can return several events, hence the inner loop. When the queue is empty the
    // non-blocking descriptor makes read return -1, which ends the outer loop instead of hanging
    // the test.
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            std::string what = (e->mask & IN_DELETE) ? "delete " : (e->mask & IN_MOVED_FROM) ? "from " : "to ";
            events.push_back(what + (e->len ? e->name : ""));
            // Events vary in size: len counts the name with its padding, so the next header starts
            // after both.
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(events, (std::vector<std::string>{"from a.ab.cache", "to a.ab"}));
    EXPECT_EQ(Get(P("pk/a.ab")), "new");
    EXPECT_FALSE(fs::exists(P("pk/a.ab.cache")));

    DiskFileSaver elsewhere(P("cache/only.ab"));
    elsewhere.SetFinalFilePath(P("made/by/commit/only.ab"));  // the final folder does not exist yet
    elsewhere.Initialize(false, offset);
    elsewhere.Write(B("x"), 0, 1);
    elsewhere.DownloadCompleted(true);
    EXPECT_EQ(Get(P("made/by/commit/only.ab")), "x");

    DiskFileSaver failed(P("pk/b.ab"));
    failed.DownloadCompleted(false);  // no temporary file: no failure
    failed.Initialize(false, offset);
    failed.Write(B("partial"), 0, 7);
    failed.DownloadCompleted(false);
    EXPECT_FALSE(fs::exists(P("pk/b.ab.cache")));
    EXPECT_FALSE(fs::exists(P("pk/b.ab")));
    failed.Release();
}

TEST(MemorySink, KeepsItsBytesUntilItIsInitialisedAgain) {
    MemorySaver sink;
    EXPECT_THROW(sink.Write(B("x"), 0, 1), core::InvalidOperationException);  // not initialised
    int64_t offset = -1;
    sink.Initialize(true, offset);
    EXPECT_EQ(offset, 0);
    const std::string hundred(100, 'h');
    sink.Write(B(hundred), 0, 100);
    sink.Initialize(true, offset);
    // Initialising an open stream repeatedly neither clears it nor moves its end.
    sink.Initialize(true, offset);
    EXPECT_EQ(offset, 100);
    // Two characters of three UTF-8 bytes each, so the total becomes 100 + 6.
    sink.Write(B("中文"), 0, 6);
    EXPECT_EQ(sink.Text(), hundred + "中文");  // the write landed at offset 100
    EXPECT_EQ(sink.Bytes().size(), 106u);

    sink.DownloadCompleted(true);
    sink.Release();  // a successful job releases its sink before it reports
    EXPECT_EQ(sink.Text(), hundred + "中文");
    EXPECT_THROW(sink.Write(B("x"), 0, 1), core::InvalidOperationException);
    sink.Initialize(true, offset);  // reused: a released stream is gone
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(sink.Bytes().empty());

    sink.Write(B("abc"), 0, 3);
    // Here the stream is still open, yet passing false discards its three bytes.
    sink.Initialize(false, offset);
    EXPECT_EQ(offset, 0);
    EXPECT_TRUE(sink.Bytes().empty());
    sink.Write(B("abc"), 0, 3);
    // Failure empties the sink at once, without waiting for Release.
    sink.DownloadCompleted(false);
    EXPECT_TRUE(sink.Bytes().empty());
}

TEST(EmptySink, NeverResumesAndKeepsNothing) {
    EmptySaver sink;
    // Starting at -1 shows that Initialize really assigns the offset.
    int64_t offset = -1;
    for (bool readCache : {true, false}) {
        sink.Initialize(readCache, offset);
        EXPECT_EQ(offset, 0);
        sink.Write(B("dropped"), 0, 7);
        sink.DownloadCompleted(true);
        sink.Release();
    }
}

TEST(ReceiverListener, ForwardsEachReportToItsCallbackWhenSet) {
    // No handler is ever constructed here; only the address is compared, so nothing may
    // dereference it.
    alignas(8) unsigned char storage[8];
    auto* job = reinterpret_cast<DownloadHandler*>(storage);  // passed through, never used
    std::vector<std::string> got;
    DownloadHandlerReceiverListener l;
    IDownloadHandlerReceiver& r = l;
    auto record = [&](const char* what) {
        // The inner lambda copies the what pointer because it outlives the call to record, while
        // got is shared by reference and collects the reports in order.
        return [&got, what, job](DownloadHandler* h) { got.push_back(std::string(what) + (h == job ? "" : " wrong job")); };
    };
    // nothing set: every report does nothing
    r.OnStart(job);
    r.OnFailed(job, 1, "x");
    l.onStart = record("start");
    l.onStop = record("stop");
    l.onPause = record("pause");
    l.onResume = record("resume");
    l.onSuccess = record("success");
    l.onProgressChanged = record("progress");
    l.onFailed = [&](DownloadHandler* h, int code, const std::string& message) {
        got.push_back("failed " + std::to_string(code) + " " + message + (h == job ? "" : " wrong job"));
    };
    r.OnStart(job);
    r.OnStop(job);
    r.OnPause(job);
    r.OnResume(job);
    r.OnFailed(job, 62, "write failed");
    r.OnSuccess(job);
    r.OnProgressChanged(job);
    // Leaves no entry, so the eight calls made since the callbacks were set give seven strings.
    r.OnReceiveData(job, 1024);
    EXPECT_EQ(got, (std::vector<std::string>{"start", "stop", "pause", "resume", "failed 62 write failed", "success", "progress"}));
}

}  // namespace
