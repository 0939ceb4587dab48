// The SDK transport against the scripted HTTPS peer: the bytes on the wire (common parameters,
// headers, signature), the edge cases of each request kind, downloads and uploads.
#include "sdk/core/kest_network.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/engine/game_object.h"
#include "tests/sdk/http/kest_http_fixture.h"
#include "core/md5_utils.h"
#include "update/download_job.h"

namespace {

// Sends real requests through KestNetwork to a scripted HTTPS peer and compares both ends: what
// the peer received and what the callbacks were told. Most answers need frames, so a test starts a
// request, pumps the engine until its Outcome is done and only then looks at the peer's record.
// Refusals are the exception: they answer inside the call. Multi-file jobs are built by MultiTask
// and report through callbacks that the tests attach. The transport's settings are static and
// outlive a test, so a test that changes them puts them back.
struct MultiFile {
    std::string url, name, bytes;  // name: below the job's folder; bytes: what the peer serves
};
// A multi-file task over `files` in `saveDir`, with their MD5s and sizes, two workers.
std::shared_ptr<DownloadTask> MultiTask(const std::string& saveDir, const std::vector<MultiFile>& files) {
    // Each entry gets its URL, target path, expected MD5, name and size. The name is joined on
    // unchanged, so one such as "../escape.txt" reaches the job's own path check.
    std::vector<DownloadBean> beans;
    for (const MultiFile& f : files)
        beans.emplace_back(f.url, saveDir + "/" + f.name, QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(f.bytes)), f.name,
                           static_cast<int64_t>(f.bytes.size()));
    // The four callbacks start empty; a test sets those it wants before it starts the job.
    return std::make_shared<DownloadTask>("multi", saveDir, std::move(beans), nullptr, nullptr, nullptr, nullptr, 2);
}

using namespace kest_test;
using KestSpace::KestNetwork;
using KestSpace::KestSDKCache;
using Dict = KestSpace::KestUtils::Dict;

// Collects the answer of one request. The two callbacks hold a pointer to this object, so it has
// to stay where it is until the request has answered.
struct Outcome {
    bool done = false;
    std::string suc, err;
    KestNetwork::OnSuc Suc() {
        return [this](const std::string& s) {
            suc = s;
            done = true;
        };
    }
    KestNetwork::OnError Err() {
        return [this](const std::string& e) {
            err = e;
            done = true;
        };
    }
};

class KestNetworkTest : public KestHttpTest {
protected:
    // The instance is looked up at each use, because it lives on an engine object that an engine
    // reset or a test can remove.
    KestNetwork* net() { return KestNetwork::Instance(); }
    Outcome Get(const std::string& url, bool showLoading = false) {
        Outcome o;
        net()->DoGet(url, o.Suc(), o.Err(), showLoading, true);
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns one.
        EXPECT_TRUE(RunUntil([&] { return o.done; }));
        return o;
    }
};

TEST_F(KestNetworkTest, GetBeforeLoginCarriesOnlyTheSignedAnonymousParameters) {
    Outcome o = Get(server->Url("/svc/list"), true);
    EXPECT_TRUE(o.err.empty()) << o.err;
    EXPECT_FALSE(KestSpace::KestLoading::IsShowing()) << "hidden when the reply came";
    const Received r = server->Last();
    EXPECT_EQ(r.method, "GET");
    std::vector<std::string> names;
    for (const auto& [k, v] : PairsOf(r.params)) names.push_back(k);
    // The multimap sorts the names, so this checks which parameters there are; the order on the
    // wire is checked on the raw query below.
    EXPECT_EQ(names, (std::vector<std::string>{"k_c_version", "k_sign", "k_timestamp", "version"}));
    EXPECT_EQ(r.query.rfind("k_c_version=1.0.5&version=1.2.3&k_timestamp=", 0), 0u) << "\"?\" first, then \"&\": " << r.query;
    // The signature depends on the time: with a timestamp ending in 4, the key goes in behind the
    // fourth character of the joined values before they are hashed.
    EXPECT_EQ(r.Param("k_sign"), ExpectedSign(PairsOf(r.params), kAppKey));
    EXPECT_EQ(r.query.find(kAppKey), std::string::npos) << "the key never travels";
    EXPECT_EQ(r.Header("x-k-c-version"), "1.0.5");
    EXPECT_EQ(r.Header("x-k-version"), "1.2.3");
    // Before login these headers are left out altogether, not sent empty.
    EXPECT_FALSE(r.headers.count("x-k-uid") || r.headers.count("x-k-token") || r.headers.count("x-k-channel-uid"));
}

TEST_F(KestNetworkTest, AGetUrlWithItsOwnVersionKeepsItAndSignsEverything) {
    Get(server->Url("/svc/list?version=9.9&zone=a%20b"));
    const Received r = server->Last();
    // The caller's version stands in for the application's 1.2.3; sending both would leave two
    // values under one name.
    EXPECT_EQ(r.ParamCount("version"), 1u);
    EXPECT_EQ(r.Param("version"), "9.9");
    EXPECT_EQ(r.Param("zone"), "a b");
    // The caller's part of the query is sent on unchanged, with its %20, and the added parameters
    // follow after "&".
    EXPECT_EQ(r.query.rfind("version=9.9&zone=a%20b&k_c_version=1.0.5&k_timestamp=", 0), 0u) << r.query;
    // The check uses decoded values, so zone enters the signature as "a b" and not as "a%20b".
    EXPECT_EQ(r.Param("k_sign"), ExpectedSign(PairsOf(r.params), kAppKey));
}

TEST_F(KestNetworkTest, AFormPostAfterLoginKeepsTheCallersValueAndHidesTheTokenInLogs) {
    KestSDKCache::kest_uid = "u42";
    // The space, the plus and the ampersand would each be changed or split off if the token went
    // into a form or a header unencoded.
    KestSDKCache::kest_token = "t o+k&1";
    KestSDKCache::channel_uid = "ch-user";
    Dict params = Dict::object();
    // This name clashes with a parameter the transport adds itself. The form keeps "mine", while
    // the header still carries the cached "ch-user".
    params["channel_uid"] = "mine";
    params["role"] = "r1";
    Outcome o;
    net()->DoPost(server->Url("/svc/delete"), params, o.Suc(), o.Err(), false, true);
    ASSERT_TRUE(RunUntil([&] { return o.done; }));
    EXPECT_TRUE(o.err.empty()) << o.err;
    const Received r = server->Last();
    EXPECT_EQ(r.method, "POST");
    std::vector<std::string> order;
    for (const auto& [k, v] : r.form) order.push_back(k);
    // The caller's fields come first, then the added ones; the signature is last because it covers
    // all the others.
    EXPECT_EQ(order, (std::vector<std::string>{"channel_uid", "role", "kest_uid", "kest_token", "k_c_version", "version",
                                               "k_timestamp", "k_sign"}));
    EXPECT_EQ(r.Field("channel_uid"), "mine");
    EXPECT_EQ(r.Field("kest_token"), "t o+k&1") << "decoded on the server as sent";
    EXPECT_EQ(r.Field("k_sign"), ExpectedSign(r.form, kAppKey));
    // The map is passed by reference and gets the added fields, so a caller that uses it again
    // finds the old timestamp and signature in it.
    EXPECT_EQ(params["k_sign"], r.Field("k_sign")) << "the caller's map is changed in place";
    EXPECT_EQ(r.Header("x-k-uid"), "u42");
    // the peer decodes header values: an unencoded "+" would arrive as a space
    EXPECT_EQ(r.Header("x-k-token"), "t o+k&1") << "header values URL-encoded";
    EXPECT_EQ(r.Header("x-k-channel-uid"), "ch-user");
    EXPECT_FALSE(LogHas("t o+k")) << "no line carries the token";
    EXPECT_FALSE(LogHas(kAppKey));
}

TEST_F(KestNetworkTest, TransportEdgeCases) {
    struct Row {
        const char* name;
        std::function<void(KestTestServer&)> fault;
        bool success;
        std::string errorPart;  // a part of the error text
    };
    const std::vector<Row> rows{
        {"status 500", [](KestTestServer& s) { s.status500 = true; }, false, "HTTP/1.1 500"},
        {"no JSON is the caller's business", [](KestTestServer& s) { s.notJson = true; }, true, ""},
        {"dropped connection", [](KestTestServer& s) { s.dropConnection = true; }, false, ""},
    };
    for (const Row& row : rows) {
        // The rows share one peer, so the faults of the row before are cleared first.
        server->status500 = server->notJson = server->dropConnection = false;
        row.fault(*server);
        Outcome o = Get(server->Url("/svc/x"), true);
        // An empty error text stands for success here; the dropped connection therefore has to
        // give some text, whatever it says.
        EXPECT_EQ(o.err.empty(), row.success) << row.name << ": " << o.err;
        EXPECT_NE(o.err.find(row.errorPart), std::string::npos) << row.name << ": " << o.err;
        if (row.success) {
            // The body is handed over as it came, for the transport does not parse it.
            EXPECT_EQ(o.suc, "<html>not json</html>") << row.name;
        }
        EXPECT_FALSE(KestSpace::KestLoading::IsShowing()) << row.name;
    }
    server->dropConnection = false;

    // A blank url: the loading view hidden (also when none was shown) and "url is null", at once.
    Dict params = Dict::object();
    // Blank means empty or only white space: the four calls try a space with a tab, an empty text,
    // a single space and an empty text again.
    const std::vector<std::pair<const char*, std::function<void(Outcome&)>>> blanks{
        {"DoGet", [&](Outcome& o) { net()->DoGet(" \t", o.Suc(), o.Err(), false, true); }},
        {"DoPost", [&](Outcome& o) { net()->DoPost("", params, o.Suc(), o.Err(), false, true); }},
        {"DoPostJson", [&](Outcome& o) { net()->DoPostJson(" ", "{}", o.Suc(), o.Err()); }},
        {"DoDownload", [&](Outcome& o) { net()->DoDownload("", (dir / "f").string(), nullptr, o.Suc(), o.Err()); }},
    };
    const std::size_t before = server->Count();
    for (const auto& [name, call] : blanks) {
        // The loading view is shown first so that its hiding can be seen.
        KestSpace::KestLoading::Instance().show();
        Outcome o;
        call(o);
        // No frame has run since the call, so the error was delivered before the call returned.
        EXPECT_EQ(o.err, "url is null") << name;
        EXPECT_FALSE(KestSpace::KestLoading::IsShowing()) << name;
    }
    EXPECT_EQ(server->Count(), before) << "nothing was sent";
    EXPECT_TRUE(params.empty()) << "no parameters added for a request never sent";

    // A peer that stalls past the idle time-out of a JSON POST.
    KestNetwork::settings.idleTimeout = 1;
    // Four seconds against a time-out of one: the request has to give up long before the reply,
    // and well within RunUntil's limit of about ten seconds.
    server->delayMs = 4000;
    Outcome slow;
    net()->DoPostJson(server->Url("/svc/slow"), "{}", slow.Suc(), slow.Err());
    ASSERT_TRUE(RunUntil([&] { return slow.done; }));
    // Leaves out the first letter so that both "Timeout" and "timeout" match.
    EXPECT_NE(slow.err.find("imeout"), std::string::npos) << "[" << slow.err << "] [" << slow.suc << "]";
    server->delayMs = 0;
    // The fixture does not reset these settings; without this line the one-second time-out would
    // apply to later tests.
    KestNetwork::settings = {};
}

TEST_F(KestNetworkTest, JsonPostSendsTheBodyAndHeadersOnlyAndLeavesTheLoadingView) {
    KestSDKCache::kest_uid = "u42";
    KestSpace::KestLoading::Instance().show();
    Dict headers = Dict::object();
    // A header value may be a number; it is sent as the text "7".
    headers["X-Trace"] = 7;
    Outcome o;
    net()->DoPostJson(server->Url("/svc/json"), headers, R"({"a":"ü"})", o.Suc(), o.Err());
    ASSERT_TRUE(RunUntil([&] { return o.done; }));
    const Received r = server->Last();
    EXPECT_EQ(r.body, R"({"a":"ü"})");
    EXPECT_EQ(r.Header("content-type"), "application/json;charset=utf-8");
    EXPECT_EQ(r.Header("x-trace"), "7");
    // A JSON request carries neither the common parameters nor a signature, even though a user is
    // logged in.
    EXPECT_TRUE(r.query.empty());
    EXPECT_FALSE(r.headers.count("x-k-uid") || r.headers.count("x-k-c-version"));
    // The view was shown by the caller and stays: a JSON request that is sent leaves it alone,
    // while one with a blank URL hides it.
    EXPECT_TRUE(KestSpace::KestLoading::IsShowing());
}

TEST_F(KestNetworkTest, DownloadsReportProgressAndStayInThePersistentFolder) {
    server->files["big.bin"] = std::string(300000, 'x');
    // With Content-Length: progress against it while bytes arrive, the path at the end.
    std::vector<std::pair<int64_t, int64_t>> progress;
    Outcome o;
    // The "dl" folder does not exist yet; the download creates it.
    const std::string target = (dir / "dl" / "big.bin").string();
    net()->DoDownload(server->Url("/file/big.bin"), target, [&](int64_t c, int64_t t) { progress.emplace_back(c, t); },
                      o.Suc(), o.Err());
    ASSERT_TRUE(RunUntil([&] { return o.done; }));
    EXPECT_TRUE(o.err.empty()) << o.err;
    EXPECT_EQ(std::filesystem::file_size(o.suc), 300000u);
    for (const auto& [c, t] : progress) EXPECT_EQ(t, 300000);

    // Without Content-Length: one report with the size at the end (never a division by zero).
    server->chunked = true;
    // The earlier reports are dropped so that the count below belongs to the chunked download
    // alone.
    progress.clear();
    Outcome c;
    net()->DoDownload(server->Url("/file/big.bin"), (dir / "chunked.bin").string(),
                      [&](int64_t cur, int64_t t) { progress.emplace_back(cur, t); }, c.Suc(), c.Err());
    ASSERT_TRUE(RunUntil([&] { return c.done; }));
    EXPECT_TRUE(c.err.empty()) << c.err;
    ASSERT_EQ(progress.size(), 1u);
    // Without a length the total is unknown until the end, so the one report gives the final size
    // twice.
    EXPECT_EQ(progress[0], (std::pair<int64_t, int64_t>{300000, 300000}));
    server->chunked = false;

    // A failed download leaves no file behind.
    Outcome missing;
    net()->DoDownload(server->Url("/file/none"), (dir / "none.bin").string(), nullptr, missing.Suc(), missing.Err());
    ASSERT_TRUE(RunUntil([&] { return missing.done; }));
    // The peer's status line is the whole error text, with nothing added.
    EXPECT_EQ(missing.err, "HTTP/1.1 404 Not Found");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.bin"));

    // Paths outside the persistent folder are refused before any request.
    const std::size_t before = server->Count();
    // Three ways out of the folder: ".." behind a valid start, an absolute path elsewhere, and a
    // relative path that climbs.
    for (const std::string& bad : {(dir / ".." / "escape.bin").string(), std::string("/tmp/qn_kest_escape.bin"),
                                   std::string("sub/../../x.bin")}) {
        Outcome r;
        net()->DoDownload(server->Url("/file/big.bin"), bad, nullptr, r.Suc(), r.Err());
        // No frames are run here either, so a refused path has to be answered within the call.
        EXPECT_FALSE(r.err.empty()) << bad;
    }
    EXPECT_EQ(server->Count(), before);
}

TEST_F(KestNetworkTest, ASecondMultiDownloadIsRefusedWithAnAnswerUntilTheFirstCalledBack) {
    server->files["a.txt"] = "aaaa";
    server->files["b.txt"] = "bbbbbb";
    // Builds a fresh job over the same two files and writes its reports into the given log. Each
    // job gets its own log, which shows which of them was told what.
    auto makeJob = [&](std::vector<std::string>* log) {
        auto task = MultiTask((dir / "multi").string(), {{server->Url("/file/a.txt"), "a.txt", "aaaa"},
                                                         {server->Url("/file/b.txt"), "b.txt", "bbbbbb"}});
        task->onDownloadSuc = [log](const std::string&) { log->push_back("suc"); };
        task->onDownloadError = [log](const std::string& m) { log->push_back("error:" + m); };
        task->onDownloadIng = [log](int64_t, int64_t total, int64_t, int64_t files, int64_t) {
            // Only a first report is kept. Later progress depends on timing and would make the log
            // unpredictable. The total is 4 + 6 = 10 bytes in 2 files, hence "ing:10/2".
            if (log->empty()) log->push_back("ing:" + std::to_string(total) + "/" + std::to_string(files));
        };
        return std::make_shared<DownloadJob>(task);
    };
    std::vector<std::string> first, second, third;
    // The counter is static and may already have counted other jobs, so only the difference is
    // compared.
    const int collections = KestSpace::KestNetwork::fullCollections;
    net()->MultiDownload(makeJob(&first));
    EXPECT_EQ(first, std::vector<std::string>{"ing:10/2"}) << "reported at once";
    net()->MultiDownload(makeJob(&second));
    EXPECT_EQ(second, std::vector<std::string>{"error:当前已有下载任务，本次下载无效!"}) << "the refused job hears of it";
    EXPECT_TRUE(LogHas("当前已有下载任务，本次下载无效!"));
    // Waits for the running count to reach zero as well as for the callback, since a new job is
    // accepted only after the first has been let go.
    ASSERT_TRUE(RunUntil([&] { return first.size() >= 2 && net()->RunningJobs() == 0; }));
    EXPECT_EQ(first.back(), "suc");
    EXPECT_EQ(std::count(first.begin(), first.end(), "suc"), 1);
    EXPECT_EQ(KestSpace::KestNetwork::fullCollections, collections + 1) << "a full collection after the job, none for the refused one";
    // This job equals the refused one, so its success shows that the refusal came from the running
    // job and not from the job itself.
    net()->MultiDownload(makeJob(&third));
    ASSERT_TRUE(RunUntil([&] { return !third.empty() && third.back() == "suc"; }));
    EXPECT_EQ(KestSpace::KestNetwork::fullCollections, collections + 2);
}

TEST_F(KestNetworkTest, UploadsAndLocalFileContent) {
    KestSDKCache::kest_uid = "u42";
    Outcome missing;
    const std::size_t before = server->Count();
    net()->UploadFile(server->Url("/upload"), (dir / "absent.bin").string(), missing.Suc(), missing.Err());
    EXPECT_EQ(missing.err, "file not exists") << "at once";
    EXPECT_EQ(server->Count(), before);

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the upload reads it. The length of 8 covers two control bytes and six characters.
    std::ofstream(dir / "shot.bin", std::ios::binary) << std::string("\x01\x02 bytes", 8);
    Outcome up;
    net()->UploadFile(server->Url("/upload"), (dir / "shot.bin").string(), up.Suc(), up.Err());
    ASSERT_TRUE(RunUntil([&] { return up.done; }));
    const Received r = server->Last();
    EXPECT_EQ(r.body, std::string("\x01\x02 bytes", 8));
    EXPECT_EQ(r.Header("content-type"), "application/octet-stream");
    // An upload carries the user headers, unlike a JSON request.
    EXPECT_EQ(r.Header("x-k-uid"), "u42");

    // InitOperation is given no path; the test's folder becomes the streaming assets folder so
    // that the configuration file is found there.
    engine::Application::SetStreamingAssetsPath(dir.string());
    std::ofstream(dir / "kest-operation-config.txt") << "a b/c";
    std::vector<std::string> got;
    net()->DoGetLocalFileContent((dir / "kest-operation-config.txt").string(), [&](const std::string& s) { got.push_back(s); });
    net()->DoGetLocalFileContent("file://" + (dir / "missing.txt").string(), [&](const std::string& s) { got.push_back(s); });
    net()->DoGetLocalFileContent("/etc/hostname", [&](const std::string& s) { got.push_back(s); });
    KestSpace::KestSDK::InitOperation();
    // The three reads and InitOperation answer independently, so the wait covers both.
    ASSERT_TRUE(RunUntil([&] { return got.size() == 3 && !KestSDKCache::cps.empty(); }));
    // A read that fails still answers, with an empty text. The content comes URL-encoded: the
    // space as %20 and the slash as %2F.
    EXPECT_EQ(got, (std::vector<std::string>{"a%20b%2Fc", "", ""})) << "outside the application's folders reads nothing";
    EXPECT_EQ(KestSDKCache::cps, "a%20b%2Fc");
    // The fixture does not restore this path, so the test does.
    engine::Application::SetStreamingAssetsPath("");
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Adds no set-up of its own; it only gives the job tests a suite name to run them by.
class KestNetworkJobTest : public KestNetworkTest {};

// The last file and the success land in one poll: the transport's first drain runs the first
// file's callback, which waits until the job has succeeded (the second, slower file finished
// meanwhile); that file's callback must still come before the completion.
TEST_F(KestNetworkJobTest, EveryFileCallbackComesBeforeTheCompletion) {
    server->files["a.txt"] = "aaaa";
    server->On("/late/", [](const httplib::Request&, httplib::Response& res) {
        // Half a second keeps the second file out while the first one arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        res.set_content("bbbbbb", "application/octet-stream");
    });
    auto task = MultiTask((dir / "multi").string(), {{server->Url("/file/a.txt"), "a.txt", "aaaa"},
                                                     {server->Url("/late/b.txt"), "b.txt", "bbbbbb"}});
    std::vector<std::string> events;
    // The callback refers to the local task by reference. A copied shared pointer would make the
    // task own itself through its callback and keep it alive.
    task->onDownloadFileSuc = [&](const DownloadBean& f) {
        events.push_back("file:" + f.name);
        // Only the first event waits; the later ones must return at once to let the pass finish.
        if (events.size() != 1) return;
        // Holds up the main thread inside the callback, for at most 1000 times 5 ms, until the
        // workers have finished the second file. Success is then already set while that file's
        // callback is still due.
        for (int i = 0; i < 1000 && !task->IsSuc(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    task->onDownloadSuc = [&](const std::string&) { events.push_back("suc"); };
    task->onDownloadError = [&](const std::string& m) { events.push_back("error:" + m); };
    net()->MultiDownload(std::make_shared<DownloadJob>(task));
    // The first file is in before the first frame, so the transport's pass takes it up first.
    for (int i = 0; i < 1000 && task->GetDownloadCount() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Makes sure that the case really is the intended one: with both files in before the first
    // frame, the second would not finish during the callback.
    ASSERT_EQ(task->GetDownloadCount(), 1) << "the second file is still on its way";
    ASSERT_TRUE(RunUntil([&] { return net()->RunningJobs() == 0; }));
    // A few more frames would show a callback that came twice or too late.
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"file:a.txt", "file:b.txt", "suc"}));
    EXPECT_TRUE(LogHas("下载成功"));
}

// The pass's other endings: a failed job hears its message once and is forgotten; a job still
// running when the transport goes is stopped without any report.
TEST_F(KestNetworkJobTest, AFailedJobReportsItsMessageAndADestroyedTransportStopsItsJobSilently) {
    server->files["a.txt"] = "aaaa";
    // The joined target is "multi/../escape.txt", which lies beside the job's folder and not in
    // it.
    auto bad = MultiTask((dir / "multi").string(), {{server->Url("/file/a.txt"), "../escape.txt", "aaaa"}});
    std::vector<std::string> events;
    bad->onDownloadSuc = [&](const std::string&) { events.push_back("suc"); };
    bad->onDownloadError = [&](const std::string& m) { events.push_back("error:" + m); };
    net()->MultiDownload(std::make_shared<DownloadJob>(bad));
    ASSERT_TRUE(RunUntil([&] { return net()->RunningJobs() == 0; }));
    Frames(3);
    // The message quotes the path as it was joined, with the ".." still in it.
    EXPECT_EQ(events, std::vector<std::string>{"error:the file path \"" + (dir / "multi").string() + "/../escape.txt\" leaves the download folder"});
    EXPECT_TRUE(LogHas("下载出错"));

    // Written by the test and read by the peer's handler on another thread, hence atomic.
    std::atomic<bool> release{false};
    server->On("/hold/", [&](const httplib::Request&, httplib::Response& res) {
        // The wait ends after about two seconds even without a release, so a failed test does not
        // leave the peer's thread hanging.
        for (int i = 0; i < 400 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        res.set_content("held", "application/octet-stream");
    });
    auto held = MultiTask((dir / "held").string(), {{server->Url("/hold/h.txt"), "h.txt", "held"}});
    std::vector<std::string> heard;
    held->onDownloadSuc = [&](const std::string&) { heard.push_back("suc"); };
    held->onDownloadError = [&](const std::string& m) { heard.push_back("error:" + m); };
    held->onDownloadFileSuc = [&](const DownloadBean& f) { heard.push_back("file:" + f.name); };
    // Every progress report is logged here, so one that came after the transport had gone would be
    // seen.
    held->onDownloadIng = [&](int64_t, int64_t, int64_t, int64_t, int64_t) { heard.push_back("ing"); };
    net()->MultiDownload(std::make_shared<DownloadJob>(held));
    EXPECT_EQ(heard, std::vector<std::string>{"ing"}) << "the first report, at once";
    engine::Destroy(engine::GameObject::Find(KestNetwork::kObjectName));
    // The frames let the destruction take effect before the reply is released; the other way
    // round, the job could still finish normally.
    Frames(2);
    release = true;
    // Twenty rounds of at least 10 ms give a late result time to arrive before the log is
    // compared.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(heard, std::vector<std::string>{"ing"}) << "nothing after the transport went";
    // The stopped job also leaves no file, although the peer had sent its reply.
    EXPECT_FALSE(std::filesystem::exists(dir / "held" / "h.txt"));
}

// A download replaces its file only with a whole body: an error reply, a body cut half-way and a
// peer that stalls past the idle time-out all leave the old file as it was, and no part file.
TEST_F(KestNetworkTest, ADownloadReplacesTheOldFileOnlyWithAWholeBody) {
    server->files["new.bin"] = std::string(200000, 'n');
    struct Row {
        const char* name;
        // The path differs by row because "not found" needs a file that the peer does not have,
        // while the other rows spoil the reply for one it has.
        std::string path;  // on the peer
        std::function<void(KestTestServer&)> fault;
        std::string errorPart;
    };
    const std::vector<Row> rows{
        {"not found", "/file/absent.bin", [](KestTestServer&) {}, "HTTP/1.1 404"},
        {"a body cut half-way", "/file/new.bin", [](KestTestServer& s) { s.cutBody = true; }, ""},
        {"a stall past the idle time-out", "/file/new.bin", [](KestTestServer& s) { s.delayMs = 2500; }, "imeout"},
    };
    const fs::path target = dir / "dl" / "kept.bin";
    // The test writes the old file itself, before any download could have created the folder.
    fs::create_directories(target.parent_path());
    KestNetwork::settings.idleTimeout = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, so a row that damaged the file does not affect the next.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "the old file";
        server->cutBody = false;
        // Both faults are cleared before the row sets its own; otherwise the cut body would still
        // apply to the stalling row.
        server->delayMs = 0;
        row.fault(*server);
        Outcome o;
        net()->DoDownload(server->Url(row.path), target.string(), nullptr, o.Suc(), o.Err());
        ASSERT_TRUE(RunUntil([&] { return o.done; }));
        EXPECT_FALSE(o.err.empty());
        EXPECT_NE(o.err.find(row.errorPart), std::string::npos) << o.err;
        std::ifstream in(target, std::ios::binary);
        // Compares the whole content, since the file's mere existence would not show that part of
        // it was overwritten.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
    }
    server->cutBody = false;
    server->delayMs = 0;
    // Back to the default time-out before the download that has to succeed.
    KestNetwork::settings = {};

    Outcome whole;
    net()->DoDownload(server->Url("/file/new.bin"), target.string(), nullptr, whole.Suc(), whole.Err());
    ASSERT_TRUE(RunUntil([&] { return whole.done; }));
    EXPECT_TRUE(whole.err.empty()) << whole.err;
    EXPECT_EQ(whole.suc, target.string());
    // The old file had 12 bytes, so a size of 200000 means that it was replaced and not added to.
    EXPECT_EQ(fs::file_size(target), 200000u) << "a whole body replaces the old file";
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

}  // namespace
