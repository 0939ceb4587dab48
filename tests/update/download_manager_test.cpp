// DownloadManager and DownloadTask against real peers on loopback: nginx (the content server) for
// files, ranges and statuses, and the scripted fault peer for cut, stalled, mislabelled and wrong
// bodies. Files land in the task's folder with their MD5 checked; failures follow the retry rules;
// stopped or dropped runs leave partial files that the next run resumes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "apps/content_server/content_server.h"
#include "core/md5_utils.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_network.h"
#include "tests/support/fault_server.h"
#include "update/download_job.h"
#include "update/download_manager.h"

namespace {

namespace fs = std::filesystem;
using fault::Fault;
using fault::Script;

std::string Md5(const std::string& bytes) { return QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(bytes)); }

// A missing file reads as an empty string instead of throwing, so a comparison with the expected
// bytes fails as an ordinary test failure.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The parents are made first because an output stream creates no folders. The stream is a
// temporary, so the bytes are flushed and the file closed before the call returns; an existing
// file is replaced.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Distinct bytes of a given length (a seed apart).
std::string Bytes(std::size_t n, int seed = 1) {
    // The same seed gives the same bytes in each run. A body filled with one repeated byte would
    // hide a piece written at the wrong offset; here such a piece changes the MD5.
    std::string s(n, '\0');
    // The shifts and xors below would keep a state of 0 at 0 for ever, so the start is a large
    // odd-looking constant and the small seeds used here can't bring it to 0.
    uint32_t x = 2463534242u + static_cast<uint32_t>(seed);
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return s;
}

// Error covers both kinds of failure, which the tests tell apart by the task's message. Timeout
// means no end was seen, so a hanging task shows up as a failed comparison and not as a test that
// never returns.
enum class End { Suc, Error, Timeout };

// Waits for the task to end (success, or failure of either kind), at most `seconds`.
End WaitEnd(DownloadTask& t, int seconds = 20) {
    // A steady clock, so that a change of the system time can't shorten or stretch the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (t.IsSuc()) return End::Suc;
        if (t.IsError() || t.IsWebException()) return End::Error;
        // The loop reads the task's state and runs no callbacks, so after a success the per-file
        // callbacks are still waiting for operationFinishFile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return End::Timeout;
}

// Each test gets a fresh engine and console, an empty folder of its own, a running nginx and a
// fault peer. The engine, the console, the log switch and the SDK flag are static state shared by
// the whole process, which is why they are set in SetUp and mostly put back in TearDown.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // The tests read what the code logs, so logging has to be on before the first task starts.
        KestSpace::Log::enable = true;
        // Another test in the same process may have set this flag. The analytics test counts on
        // the warning for a service that isn't initialised.
        KestSpace::ShuShuSDK::mInited = false;
        // The process id keeps parallel runs apart, and the test's name keeps the tests of one run
        // apart.
        dir = fs::temp_directory_path() / ("qn_dl_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string error;
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // content server.
        ASSERT_TRUE(nginx.Start(&error)) << error;
    }
    void TearDown() override {
        nginx.Stop();
        engine::Engine::Reset();
        engine::Console::Reset();
        KestSpace::Log::enable = false;
        std::error_code ec;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // turn a passed test into a failed one.
        fs::remove_all(dir, ec);
    }

    // Size and MD5 come from `bytes`, not from what a server holds. A test can thus ask for one
    // content and have a peer serve another.
    DownloadBean Bean(const std::string& url, const std::string& rel, const std::string& bytes) const {
        return DownloadBean(url, (dir / rel).string(), Md5(bytes), rel, static_cast<int64_t>(bytes.size()));
    }
    // The per-file callback is the one callback set. It appends to `finished` without a lock,
    // which holds as long as operationFinishFile is called on the test's own thread. It also
    // captures the fixture, so the task must not run callbacks after the test.
    std::shared_ptr<DownloadTask> Task(std::vector<DownloadBean> beans, int threads = 1) {
        auto t = std::make_shared<DownloadTask>("t", dir.string(), std::move(beans), nullptr, nullptr, nullptr,
                                                [this](const DownloadBean& b) { finished.push_back(b); }, threads);
        return t;
    }
    static bool LogHas(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts entries, not occurrences: an entry that holds the text twice adds one.
    static int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    content::ContentServer nginx;
    // Held by pointer so that a test can swap in a new peer, with empty counts and scripts, in the
    // middle of its run.
    std::unique_ptr<fault::FaultServer> peer = std::make_unique<fault::FaultServer>();
    fs::path dir;
    std::vector<DownloadBean> finished;
};

// Every ending the worker has, one row each: what lies on disk first, what the peers do, and what
// the task, the disk and the peers show after.
TEST_F(DownloadTest, TheEdgeCasesOfOneFile) {
    const std::string file = Bytes(10000);
    nginx.Put("f.bin", file);
    // The set-up is a function and not a ready bean because it has to run after the loop has
    // emptied the folder and made a new peer. It captures by reference, so it sees the peer that
    // is current when it is called.
    struct Row {
        const char* name;
        std::function<DownloadBean()> setUp;  // serves the file, prepares the disk; the bean
        End end;
        std::string msg;                  // the failure text ("" on success)
        int requests;                     // requests the peer saw
        std::vector<std::string> ranges;  // their Range headers (empty: not checked)
        int retriesLeft = -1;             // of the finished bean (-1: not checked)
    };
    const std::string temp = (dir / "f.bin").string() + ".kestTemp_";
    // nginx lives through all the rows and its log keeps growing, so a row's own requests are the
    // difference between two of these counts.
    auto nginxCount = [&] { return static_cast<int>(nginx.AccessLogFor("/f.bin").size()); };
    std::vector<Row> rows = {
        {"a complete temporary file with the right MD5 is moved without a request",
         [&] {
             // All 10000 bytes are there already, as after a run that ended between the last write
             // and the move. The check has to come before any request for the count to stay 0.
             Write(temp, file);
             return Bean(nginx.Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 0, {}},
        {"a temporary file longer than the size is deleted and fetched from the start",
         [&] {
             // 10004 bytes against a size of 10000. No range could continue such a file, so it
             // goes and the request starts at 0. The range's end is the bean's size, one past the
             // last index 9999; HTTP lets a server cut it back to the end of the file.
             Write(temp, file + "tail");
             return Bean(nginx.Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 1, {"bytes=0-10000"}},
        {"a shorter temporary file is resumed from its length",
         [&] {
             // 4096 bytes are kept, so 5904 are left to fetch. Bytes fetched after a right
             // beginning give the right MD5 for the whole.
             Write(temp, file.substr(0, 4096));
             return Bean(nginx.Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 1, {"bytes=4096-10000"}},
        {"a complete temporary file with a wrong MD5 is deleted and fetched again",
         [&] {
             // The length is right and the content comes from another seed, so the MD5 alone can
             // tell that this file is not the one wanted.
             Write(temp, Bytes(10000, 9));
             return Bean(nginx.Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 1, {"bytes=0-10000"}},
        {"a peer that ignores the range appends a whole body: MD5 fails, the refetch costs one retry",
         [&] {
             // The fault holds for one reply. The 3000 bytes on disk and the whole body of 10000
             // make 13000 bytes, which can't match; the file is dropped, the bean goes from 3
             // retries to 2, and the second request asks from 0.
             peer->Serve("/f.bin", {file, Fault::IgnoreRange, 1});
             Write(temp, file.substr(0, 3000));
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 2, {"bytes=3000-10000", "bytes=0-10000"}, 2},
        {"a body that always fails its MD5 fails the task after four transfers",
         [&] {
             // Four transfers are the first try and the bean's three default retries. The message
             // names the temporary file, since nothing is moved to the final path before its MD5
             // matches.
             peer->Serve("/f.bin", {file, Fault::WrongBody});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Error, temp + " MD5不正确", 4, {}},
        {"a reply shorter than the file (a whole, too short reply) fails its MD5 four times",
         [&] {
             // The reply is complete by its own Content-Length, so the transport sees no error.
             // The MD5 finds the shortfall, and that uses up retries, unlike the cut body further
             // down, which costs none.
             peer->Serve("/f.bin", {file, Fault::ShorterLength, 0, 10});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Error, temp + " MD5不正确", 4, {}},
        {"30 network errors do not fail the task",
         [&] {
             // Network errors are counted on the task, apart from a bean's retries: after 30 of
             // them the 31st request succeeds and the bean still has all 3.
             peer->Serve("/f.bin", {file, Fault::Status, 30, 0, 500});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 31, {}, 3},
        {"the 31st network error fails it with the network text",
         [&] {
             // One error more than the row above. The limit is passed, not reached, at 30, so the
             // 31st error ends the task and no 32nd request is made.
             peer->Serve("/f.bin", {file, Fault::Status, 31, 0, 500});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Error, "网络异常", 31, {}},
        {"nginx's 404 counts as a network error each time",
         [&] { return Bean(nginx.Url("/status/404"), "f.bin", file); }, End::Error, "网络异常", -1, {}},
        {"a body cut short is resumed from what arrived, as often as it is cut",
         [&] {
             // Each reply breaks off after 3000 bytes, so the file grows to 3000, 6000 and 9000.
             // The fourth reply has 1000 bytes to send, less than the cut, and completes it. The
             // retries stay at 3, because a cut transfer isn't a wrong file.
             peer->Serve("/f.bin", {file, Fault::CloseAfter, 0, 3000});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 4, {"bytes=0-10000", "bytes=3000-10000", "bytes=6000-10000", "bytes=9000-10000"}, 3},
        {"a Content-Length above the body: the whole body arrived, the check moves it without a request",
         [&] {
             // The client waits for bytes that never come, so this transfer doesn't end cleanly
             // although all 10000 bytes are on disk. The check made before a new request finds the
             // length and MD5 right, which keeps the count at 1.
             peer->Serve("/f.bin", {file, Fault::LongerLength, 0, 100});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 1, {}},
        {"a chunked body without a Content-Length",
         [&] {
             peer->Serve("/f.bin", {file, Fault::Chunked, 0, 777});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 1, {}},
        {"a stall after the headers times out after 5 s and is fetched again",
         [&] {
             // Just the first reply stalls. Without a timeout of its own for a silent body the
             // worker would sit there until the test's limit.
             peer->Serve("/f.bin", {file, Fault::StallBody, 1, 0, 500, 30000});
             return Bean(peer->Url("/f.bin"), "f.bin", file);
         },
         End::Suc, "", 2, {}},
        {"an upper-case MD5 matches",
         [&] {
             DownloadBean b = Bean(nginx.Url("/f.bin"), "f.bin", file);
             // The cast matters because toupper is undefined for negative values, which a plain
             // char can hold. Only the bean's text changes; the served bytes stay the same, so the
             // comparison has to ignore case.
             for (char& c : b.md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return b;
         },
         End::Suc, "", 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows use the same file name, so a file or partial file left by one row would change
        // what the next one finds.
        fs::remove_all(dir);
        fs::create_directories(dir);
        finished.clear();
        peer = std::make_unique<fault::FaultServer>();  // a peer of its own, so counts start at 0
        const int nginxBefore = nginxCount();
        // Called after the folder is emptied and the peer replaced, because it writes into the one
        // and takes its URL from the other.
        const DownloadBean bean = row.setUp();
        // The peer's port in the bean's URL tells which server's log holds this row's requests.
        const bool viaPeer = bean.url.find(std::to_string(peer->Port())) != std::string::npos;
        auto task = Task({bean});
        DownloadManager m;
        m.Download(task);
        // Longer than the default wait, since the stalled row spends 5 s on its timeout before it
        // even starts its second request.
        ASSERT_EQ(WaitEnd(*task, 30), row.end);
        if (row.end == End::Suc) {
            EXPECT_EQ(Read(dir / "f.bin"), file);
            // The temporary file is moved, not copied, so none may be left beside the finished
            // one.
            EXPECT_FALSE(fs::exists(temp));
            EXPECT_EQ(task->GetDownloadCount(), 1);
            // The workers only queue the finished beans. If one of them ran the callback itself,
            // `finished` would be changed from another thread.
            ASSERT_EQ(finished.size(), 0u) << "nothing runs a callback but the poller";
            task->operationFinishFile();
            ASSERT_EQ(finished.size(), 1u);
            if (row.retriesLeft >= 0) {
                EXPECT_EQ(finished[0].retryCount, row.retriesLeft);
            }
            // Thrown-away bytes must not stay in the counter: a row that fetched twice still ends
            // at 10000 of 10000.
            EXPECT_EQ(task->GetDownloadedSize(), task->GetTotalSize());
        } else {
            EXPECT_EQ(task->GetMsg(), row.msg);
            // A failure also marks the run as stopped, so the remaining workers don't go on with a
            // task that has already failed.
            EXPECT_TRUE(task->IsStop());
            EXPECT_FALSE(fs::exists(dir / "f.bin"));
        }
        const int requests = viaPeer ? peer->Count("/f.bin") : nginxCount() - nginxBefore;
        if (row.requests >= 0) {
            EXPECT_EQ(requests, row.requests);
        }
        if (!row.ranges.empty()) {
            if (viaPeer) {
                EXPECT_EQ(peer->Ranges("/f.bin"), row.ranges);
            } else {
                std::vector<std::string> got;
                const auto log = nginx.AccessLogFor("/f.bin");
                for (std::size_t i = static_cast<std::size_t>(nginxBefore); i < log.size(); ++i) {
                    got.push_back(log[i].range);
                    // A 200 would mean the whole file was sent, and a resumed file would then hold
                    // its first part twice.
                    EXPECT_EQ(log[i].status, 206) << "nginx answers the range with its part";
                }
                EXPECT_EQ(got, row.ranges);
            }
        }
    }
    // The row for the 404 can't count its requests, because the loop counts those for /f.bin. They
    // are checked here: the limit of 30 and the one that passes it.
    EXPECT_EQ(static_cast<int>(nginx.AccessLogFor("/status/404").size()), DownloadTask::kMaxWebExceptions + 1);
}

// The list's own endings: an empty list, many files on several workers, a repeated path, a folder
// that can't be made, and paths that would leave the folder.
TEST_F(DownloadTest, ListsWorkersRepeatsAndRefusedPaths) {
    {
        // With no file there is no worker that could ever mark the end, so Download itself has to
        // set the success; otherwise the caller would wait for ever.
        auto empty = Task({});
        DownloadManager m;
        m.Download(empty);
        EXPECT_TRUE(empty->IsSuc()) << "at once, without workers";
        EXPECT_TRUE(LogHas("没有需要下载的文件。"));
        // An empty task is finished on the spot and not kept as the manager's current one.
        EXPECT_EQ(m.GetTask(), nullptr);
        m.Download(nullptr);
        EXPECT_TRUE(LogHas("任务为空！"));
    }
    {
        std::vector<DownloadBean> beans;
        for (int i = 0; i < 12; ++i) {
            // Sizes run from 3000 to 4100 bytes and each file has its own seed, so bytes that one
            // worker wrote into another's file would show in the MD5.
            const std::string bytes = Bytes(3000 + static_cast<std::size_t>(i) * 100, i);
            nginx.Put("many/" + std::to_string(i) + ".bin", bytes);
            beans.push_back(Bean(nginx.Url("/many/" + std::to_string(i) + ".bin"), "many/" + std::to_string(i) + ".bin", bytes));
        }
        // The list now has 13 beans for 12 paths. Two workers writing to one temporary file would
        // mix their bytes, so the second bean must not start a transfer.
        beans.push_back(beans[3]);  // the same file twice
        auto task = Task(beans, 4);
        DownloadManager m;
        m.Download(task);
        ASSERT_EQ(WaitEnd(*task), End::Suc);
        EXPECT_EQ(m.MaxCount(), 4);
        // Success comes when the count reaches the length of the list. A repeat that was skipped
        // without being counted would leave the task at 12 of 13, never ending.
        EXPECT_EQ(task->GetDownloadCount(), 13) << "the repeat counts once";
        EXPECT_EQ(nginx.AccessLogFor("/many/3.bin").size(), 1u) << "one transfer into one temporary file";
        EXPECT_TRUE(LogHas(beans[3].localPath + " 文件已存在列表中"));
        for (int i = 0; i < 12; ++i) EXPECT_EQ(Md5(Read(dir / "many" / (std::to_string(i) + ".bin"))), beans[static_cast<std::size_t>(i)].md5);
        task->operationFinishFile();
        // Twelve and not 13: the repeat counts towards the end but gets no callback, as it
        // delivered no file.
        EXPECT_EQ(finished.size(), 12u);
    }
    {
        // The folder of the file is a regular file: the bean fails with its text after its
        // retries, and the task ends instead of running for ever.
        Write(dir / "blocker", "x");
        auto task = Task({Bean(nginx.Url("/f.bin"), "blocker/f.bin", "abc")});
        DownloadManager m;
        m.Download(task);
        ASSERT_EQ(WaitEnd(*task), End::Error);
        // The text names the temporary file, not the blocked folder; the log line counted next
        // gives the cause.
        EXPECT_EQ(task->GetMsg(), (dir / "blocker/f.bin").string() + ".kestTemp_ 文件下载异常2");
        EXPECT_EQ(LogCount("can't make the folder"), 4) << "the first try and three retries";
    }
    {
        const fs::path outside = dir.parent_path() / ("qn_dl_outside_" + std::to_string(::getpid()));
        fs::create_directories(outside);
        fs::create_symlink(outside, dir / "link");
        // The bean built below asks for exactly these bytes, so a path that got past the check
        // would download with success and be noticed.
        nginx.Put("f.bin", "abc");
        const std::size_t before = nginx.AccessLogFor("/f.bin").size();
        // Six ways out: a relative climb, a climb hidden inside an absolute path (dir/a/../../
        // ends in the folder's parent), a plain absolute path elsewhere, a link inside the folder
        // given absolutely and relatively, and a backslash, which some systems read as a
        // separator.
        for (const std::string& path : {std::string("../escape.bin"), (dir / "a/../../escape.bin").string(), (outside / "x.bin").string(),
                                        (dir / "link/x.bin").string(), std::string("link/x.bin"), (dir / "a\\b.bin").string()}) {
            SCOPED_TRACE(path);
            DownloadBean b = Bean(nginx.Url("/f.bin"), "x", "abc");
            // Bean joins its name to the folder, so the path is set afterwards to reach the task
            // just as written.
            b.localPath = path;
            auto task = Task({b});
            DownloadManager m;
            m.Download(task);
            ASSERT_EQ(WaitEnd(*task), End::Error);
            // The message quotes the path as it was given, not its resolved form, so it can be
            // found in the list it came from.
            EXPECT_EQ(task->GetMsg(), "the file path \"" + path + "\" leaves the download folder");
        }
        // A temporary file that is a link out of the folder is refused too.
        fs::create_symlink(outside / "t", dir / "g.bin.kestTemp_");
        auto task = Task({Bean(nginx.Url("/f.bin"), "g.bin", "abc")});
        DownloadManager m;
        m.Download(task);
        ASSERT_EQ(WaitEnd(*task), End::Error);
        // The link's target doesn't exist yet. Opening the link for writing would create it there,
        // so an empty folder shows that the link was never opened that way.
        EXPECT_TRUE(fs::is_empty(outside)) << "nothing written outside";
        EXPECT_EQ(nginx.AccessLogFor("/f.bin").size(), before) << "refused before any request";
        // This folder lies beside the test's own, so TearDown doesn't remove it.
        fs::remove_all(outside);
    }
}

// A run stopped mid-transfer leaves each file's partial temporary file; so does a run whose
// manager is dropped mid-write (the process killed). The next run resumes each from its length.
TEST_F(DownloadTest, StoppedAndDroppedRunsResumeFromEachFilesLength) {
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(Bytes(1500000, 20 + i));
        nginx.Put("r" + std::to_string(i) + ".bin", files.back());
    }
    // The prefix picks the route on nginx: /rate/ is slowed down, / is not. The local paths don't
    // depend on it, so all three runs work on the same temporary files.
    auto beans = [&](const char* prefix) {
        std::vector<DownloadBean> b;
        for (int i = 0; i < 3; ++i)
            b.push_back(Bean(nginx.Url(std::string(prefix) + "r" + std::to_string(i) + ".bin"), "r" + std::to_string(i) + ".bin", files[static_cast<std::size_t>(i)]));
        return b;
    };
    auto temps = [&] {
        std::vector<int64_t> lengths;
        for (int i = 0; i < 3; ++i) {
            std::error_code ec;
            // For a missing file this overload returns the largest unsigned value, which the cast
            // turns into -1. The check for more than 0 then fails, as it should.
            lengths.push_back(static_cast<int64_t>(fs::file_size(dir / ("r" + std::to_string(i) + ".bin.kestTemp_"), ec)));
        }
        return lengths;
    };
    // More than 0 bytes proves that the run had begun to write, fewer than 1500000 that it was
    // really interrupted. Comparing with the file's beginning proves that a resume at this length
    // is right.
    auto partial = [&](const std::vector<int64_t>& lengths) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(lengths[static_cast<std::size_t>(i)], 0) << i;
            EXPECT_LT(lengths[static_cast<std::size_t>(i)], 1500000) << i;
            const std::string got = Read(dir / ("r" + std::to_string(i) + ".bin.kestTemp_"));
            EXPECT_EQ(got, files[static_cast<std::size_t>(i)].substr(0, got.size())) << "the right bytes, in order";
        }
    };
    // Stopped: StopDownload, the workers end by themselves.
    auto first = Task(beans("/rate/"), 3);
    {
        DownloadManager m;
        m.Download(first);
        // Long enough for the slow transfers to start, too short for 1.5 MB at the limited rate.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        m.StopDownload();
        EXPECT_TRUE(m.isStoped());
        // StopDownload only asks for the end: the manager counts as stopped at once, the task when
        // its workers have noticed. The wait is at most about 3 s.
        for (int i = 0; i < 300 && !first->IsStop(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(first->IsStop());
    }
    EXPECT_FALSE(first->IsSuc());
    // Read after the workers have ended, so the lengths no longer move and can be compared with
    // the next run's ranges.
    const std::vector<int64_t> stopped = temps();
    partial(stopped);
    // Dropped: a second run resumes, and is dropped mid-write.
    auto second = Task(beans("/rate/"), 3);
    {
        DownloadManager m;
        m.Download(second);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // The manager is gone by now, and its workers with it. If one still wrote after this line, the
    // third run would start from another length than the one recorded here.
    const std::vector<int64_t> dropped = temps();
    partial(dropped);
    for (int i = 0; i < 3; ++i) EXPECT_GT(dropped[static_cast<std::size_t>(i)], stopped[static_cast<std::size_t>(i)]) << "resumed, not restarted";
    // The third run completes from where the second was dropped.
    auto third = Task(beans("/"), 3);
    DownloadManager m;
    m.Download(third);
    ASSERT_EQ(WaitEnd(*third), End::Suc);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Read(dir / ("r" + std::to_string(i) + ".bin")), files[static_cast<std::size_t>(i)]);
        const auto log = nginx.AccessLogFor("/r" + std::to_string(i) + ".bin");
        ASSERT_EQ(log.size(), 1u);
        // If the second run had left 600000 bytes, for example, the request would be
        // bytes=600000-1500000, the status 206 and the body 900000 bytes.
        EXPECT_EQ(log[0].range, "bytes=" + std::to_string(dropped[static_cast<std::size_t>(i)]) + "-1500000");
        EXPECT_EQ(log[0].status, 206);
        EXPECT_EQ(log[0].bytes, 1500000 - dropped[static_cast<std::size_t>(i)]);
        const auto slow = nginx.AccessLogFor("/rate/r" + std::to_string(i) + ".bin");
        // The first run's request and the second's. That the second begins at the stopped length
        // shows a resume, where a larger file alone might come from a faster restart.
        ASSERT_EQ(slow.size(), 2u);
        EXPECT_EQ(slow[1].range, "bytes=" + std::to_string(stopped[static_cast<std::size_t>(i)]) + "-1500000");
    }
}

// A second Download on a manager whose workers still run ends them first: they stop at their next
// check and never write into the new run.
TEST_F(DownloadTest, ASecondRunOnOneManagerEndsTheLiveWorkersFirst) {
    const std::string slow = Bytes(1500000, 5), quick = Bytes(5000, 6);
    nginx.Put("slow.bin", slow);
    nginx.Put("quick.bin", quick);
    // Two workers for one file: one is busy with the slow transfer, the other finds nothing to
    // take and ends. That gives the manager one live and one finished worker to replace.
    auto first = Task({Bean(nginx.Url("/rate/slow.bin"), "slow.bin", slow)}, 2);
    auto second = Task({Bean(nginx.Url("/quick.bin"), "quick.bin", quick)}, 1);
    DownloadManager m;
    m.Download(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m.Download(second);
    // Either worker may have taken the slow file.
    EXPECT_EQ(LogCount("Running  True"), 1) << "the worker busy with the slow file";
    EXPECT_EQ(LogCount("Stopped  False"), 1) << "the one that found the queue empty";
    EXPECT_TRUE(LogHas("Thread-0 ") && LogHas("Thread-1 "));
    EXPECT_TRUE(first->IsStop());
    EXPECT_TRUE(LogHas("线程Thread-0已被停止。") || LogHas("线程Thread-1已被停止。"));
    EXPECT_EQ(m.GetTask(), second);
    ASSERT_EQ(WaitEnd(*second), End::Suc);
    EXPECT_FALSE(first->IsSuc());
    // Stopping keeps the partial file, so a later run could go on from it.
    const int64_t kept = static_cast<int64_t>(fs::file_size(dir / "slow.bin.kestTemp_"));
    // A worker that had outlived the stop would have another 300 ms of slow transfer in which to
    // make the file grow.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(static_cast<int64_t>(fs::file_size(dir / "slow.bin.kestTemp_")), kept) << "nothing writes after the stop";
    EXPECT_FALSE(fs::exists(dir / "slow.bin"));
}

// 200 files on 5 workers through the SDK transport: every file's callback once, before the
// completion; the progress reports never repeat one another and never go back.
TEST_F(DownloadTest, TwoHundredFilesOnFiveWorkersThroughTheTransport) {
    std::vector<DownloadBean> beans;
    for (int i = 0; i < 200; ++i) {
        // The sizes repeat every 17 files, from 2000 to 6800 bytes, but the seed doesn't, so files
        // of equal length still differ in content.
        const std::string bytes = Bytes(2000 + static_cast<std::size_t>(i % 17) * 300, 100 + i);
        nginx.Put("set/" + std::to_string(i) + ".bin", bytes);
        beans.push_back(Bean(nginx.Url("/set/" + std::to_string(i) + ".bin"), "set/" + std::to_string(i) + ".bin", bytes));
    }
    std::vector<std::string> events;
    std::map<std::string, int> perFile;
    std::vector<std::vector<int64_t>> progress;
    const auto mainThread = std::this_thread::get_id();
    // The containers above have no lock, which is right only if the callbacks run on this thread.
    // Each callback adds its answer with |=, so a single call from elsewhere stays visible.
    bool offThread = false;
    auto task = std::make_shared<DownloadTask>(
        "two-hundred", dir.string(), beans,
        [&](const std::string& d) {
            offThread |= std::this_thread::get_id() != mainThread;
            events.push_back("suc:" + d);
        },
        [&](int64_t size, int64_t total, int64_t count, int64_t totalCount, int64_t speed) {
            offThread |= std::this_thread::get_id() != mainThread;
            progress.push_back({size, total, count, totalCount, speed});
        },
        [&](const std::string& m) { events.push_back("error:" + m); },
        [&](const DownloadBean& b) {
            offThread |= std::this_thread::get_id() != mainThread;
            ++perFile[b.name];
            events.push_back("file");
        },
        5);
    KestSpace::KestNetwork* net = KestSpace::KestNetwork::Instance();
    net->MultiDownload(std::make_shared<DownloadJob>(task));
    // The callbacks run from the frames made here, not from the workers, so without RunFrame none
    // of them would arrive. The loop is bounded so that a job that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 3000 && net->RunningJobs() > 0; ++i) {
        engine::Engine::RunFrame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop can also end by running out of rounds, and the checks below make sense only for a
    // finished job.
    ASSERT_EQ(net->RunningJobs(), 0u);
    // A few frames more, so that a callback arriving after the completion would land behind it and
    // break the check of the last event.
    for (int i = 0; i < 5; ++i) engine::Engine::RunFrame(1.0f / 60);
    EXPECT_FALSE(offThread);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "suc:" + dir.string());
    EXPECT_EQ(std::count(events.begin(), events.end(), "file"), 200);
    EXPECT_EQ(perFile.size(), 200u);
    for (const auto& [name, n] : perFile) EXPECT_EQ(n, 1) << name;
    ASSERT_FALSE(progress.empty());
    // The fields are bytes done, bytes in all, files done, files in all and speed. The first
    // report must come before any progress, so a display can show the totals from the start.
    EXPECT_EQ(progress.front(), (std::vector<int64_t>{0, task->GetTotalSize(), 0, 200, 0})) << "the first report, at the start";
    for (std::size_t i = 1; i < progress.size(); ++i) {
        // Only neighbours are compared. Bytes and files may stay level or grow; the speed may
        // fall, so it is checked just for not being negative.
        EXPECT_NE(progress[i], progress[i - 1]) << "a report is seen once";
        EXPECT_GE(progress[i][0], progress[i - 1][0]);
        EXPECT_GE(progress[i][2], progress[i - 1][2]);
        EXPECT_GE(progress[i][4], 0);
    }
    for (int i = 0; i < 200; ++i) EXPECT_EQ(nginx.AccessLogFor("/set/" + std::to_string(i) + ".bin").size(), 1u);
}

// The failure report of a network error: the analytics service is not configured here, so the
// report is its warning (one a failure), and nothing waits for the main thread.
TEST_F(DownloadTest, ANetworkFailureReportsTheAnalyticsWarning) {
    // Two replies with status 500, then the file itself: the task succeeds after exactly two
    // failures to report.
    peer->Serve("/f.bin", {"abc", Fault::Status, 2, 0, 500});
    auto task = Task({Bean(peer->Url("/f.bin"), "f.bin", "abc")});
    DownloadManager m;
    m.Download(task);
    ASSERT_EQ(WaitEnd(*task), End::Suc);
    EXPECT_EQ(LogCount("数数未初始化，不能上报"), 2);
    // Each failure is also logged with its URL, whether or not the analytics service can take the
    // report.
    EXPECT_EQ(LogCount(peer->Url("/f.bin") + " 下载异常1"), 2);
}

TEST(DownloadBeanText, TheTextFormAndTheDefaultRetries) {
    const DownloadBean b("http://h/a", "/d/a", "ABC", "a", 12);
    EXPECT_EQ(b.retryCount, 3);
    // The retry count isn't part of the text, and the MD5 is printed in the case it was given in.
    EXPECT_EQ(b.ToString(), "DownloadBean{url='http://h/a', localPath='/d/a', md5='ABC', name='a', size=12}");
    EXPECT_EQ(DownloadBean("u", "p", "m", "n", -1, 0).retryCount, 0);
}

TEST(DownloadTaskCounters, BoundsProgressSpeedAndTheFinishedList) {
    // No manager runs this task, so the counters change only through the calls below and the
    // results can be worked out by hand.
    DownloadTask t("id", "d", {{"u", "a", "", "a", 100000}, {"u", "b", "", "b", 100000}}, nullptr, nullptr, nullptr, nullptr, 3);
    EXPECT_EQ(t.GetTotalSize(), 200000);
    EXPECT_EQ(t.GetTotalCount(), 2);
    EXPECT_EQ(t.GetMaxThreadCount(), 3);
    // Bounds: never negative, never above the total.
    t.ReduceDownloadSize(50);
    // Thrown-away bytes may be taken off before they were all counted, so the counter stops at 0.
    EXPECT_EQ(t.GetDownloadedSize(), 0);
    t.AddDownloadSize(250000);
    // 250000 is cut to the total of 200000. The next step takes 300000 off that and again stops at
    // 0.
    EXPECT_EQ(t.GetDownloadedSize(), 200000);
    t.ReduceDownloadSize(300000);
    EXPECT_EQ(t.GetDownloadedSize(), 0);
    // Progress: more than 0.05 % of the job, or more than a second.
    t.SetLastCallbackTimeStamp(10000);
    // The times are in milliseconds: 500 ms have passed and no bytes have come, so neither rule
    // asks for a report.
    EXPECT_FALSE(t.NeedCallback(10500));
    t.AddDownloadSize(100);  // exactly 0.05 %: not more
    EXPECT_FALSE(t.NeedCallback(10500));
    // 1001 ms after the last report, time alone is enough. The byte count is still at its limit of
    // 100, which is 0.05 % of 200000.
    EXPECT_TRUE(t.NeedCallback(11001));
    t.AddDownloadSize(1);
    // 101 bytes are more than 100, so the report is due after only 500 ms.
    EXPECT_TRUE(t.NeedCallback(10500));
    // Speed: one sample a call, integer mean, 0 for no time.
    EXPECT_EQ(t.GetSpeed(10500), 202);
    // The first sample was 101 bytes in half a second, 202 a second. This call has no time between
    // it and the last report, so it adds a sample of 0 where a division would fail: (202 + 0) / 2
    // = 101.
    EXPECT_EQ(t.GetSpeed(10000), 101) << "the mean of 202 and 0";
    // Now the last report stands at the current 101 bytes, so from here on each sample is 0.
    t.SetLastCallbackSize(101);
    EXPECT_EQ(t.GetSpeed(11000), 67) << "(202 + 0 + 0) / 3";
    for (int i = 0; i < 200; ++i) t.GetSpeed(10000 + 1000);
    EXPECT_EQ(t.GetSpeed(12000), 0) << "the old samples are gone after 100";
    // The last file and the success in one hold.
    t.AddFileCount(1, &t.downloadBeanList[0]);
    EXPECT_FALSE(t.IsSuc());
    t.AddFileCount(1, &t.downloadBeanList[1]);
    // The call that counts the last file also sets the success, so no reader can see all files
    // counted and the task still unfinished.
    EXPECT_TRUE(t.IsSuc());
    EXPECT_TRUE(t.isHaveFinishFileOperation());
    t.operationFinishFile();
    EXPECT_TRUE(t.isHaveFinishFileOperation()) << "no per-file callback: the list is not drained";
    std::vector<std::string> order;
    // The callback is set only now, and the two beans finished before it are still delivered.
    t.onDownloadFileSuc = [&](const DownloadBean& b) { order.push_back(b.name); };
    t.operationFinishFile();
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a"})) << "last first";
    EXPECT_FALSE(t.isHaveFinishFileOperation());
    t.AddWebExceptionCount(30);
    EXPECT_FALSE(t.IsWebException());
    t.AddWebExceptionCount(1);
    // The limit is passed at 31, the same number the network error rows reach through real
    // requests.
    EXPECT_TRUE(t.IsWebException());
    t.SetDownloadType(7);
    EXPECT_EQ(t.GetDownloadType(), 7);
}

}  // namespace
