// The whole start-up road, run as processes: demo_server and qnclient on the packed demo game (and
// on damaged copies of it), the hot update at start-up from nginx serving the demo's update folder,
// the Lua game logging in, out and in again, and its exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "apps/kest_sdk_server/kest_account_service.h"
#include "apps/kest_sdk_server/kest_update_service.h"
#include "net/erl_packet_codec.h"
#include "tests/net/transport/demo_server_process.h"
#include "tests/sdk/kest_test_server.h"

namespace fs = std::filesystem;

namespace {

// The CDN of the hot update: nginx serving the update folder the build made (one for the whole run).
content::ContentServer& Cdn() {
    static content::ContentServer* server = [] {
        auto* s = new content::ContentServer();
        s->SetRoot(std::string(QN_BINARY_DIR) + "/demo-update");
        std::string error;
        if (!s->Start(&error)) throw std::runtime_error("the content server did not start: " + error);
        return s;
    }();
    return *server;
}

// The SDK's account service the demo game logs in at (one for the whole run), checking the
// signatures with the key of the demo's SDK script; its update information names the CDN above
// with hot version 1.0.1, as the demo's SDK server does.
kest_test::KestTestServer& SdkServer() {
    static kest_test::UpdateInfoService updates;
    static kest_test::KestTestServer* server = [] {
        auto* s = new kest_test::KestTestServer();
        updates.Set({Cdn().Url("/")}, "1.0.1");
        s->Mount([](kest_test::KestTestServer& k) { updates.Mount(k); });
        std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/native_sdk.json");
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
        if (j.is_object() && j.contains("params")) s->login.appKey = j["params"].value("Kest_App_Key", "");
        if (j.is_object() && j.contains("extraData")) s->login.extraData = j["extraData"];
        // The in-house phone-account service of the default channel's account screens.
        static kest_test::KestAccountService account(*s);
        return s;
    }();
    return *server;
}

// A qnclient process whose output (standard output and error together) is read as it comes. Its
// frame limit (100 s at 30 frames a second) only ends a client that hangs: slow start-ups under the
// sanitizers on a loaded machine stay inside it.
class ClientProcess {
public:
    ClientProcess(const fs::path& game, const fs::path& data, const std::vector<std::string>& extra) {
        const std::string path = std::string(QN_BINARY_DIR) + "/apps/qnclient/qnclient";
        std::vector<std::string> args = {path, "--game", game.string(), "--data", data.string(), "--frames", "3000",
                                         "--sdk-server", SdkServer().Base(), "--sdk-ca", SdkServer().CertPath()};
        args.insert(args.end(), extra.begin(), extra.end());
        // The channel's extra data (from the SDK server) names the game server the run was given.
        for (std::size_t i = 0; i + 1 < extra.size(); ++i)
            if (extra[i] == "--server") SdkServer().login.extraData["gameServer"] = extra[i + 1];
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv.data(), environ) != 0) throw std::runtime_error("spawn " + path);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        reader_ = std::thread([this, fd = out[0]] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0) {
                std::lock_guard lock(mutex_);
                output_.append(buf, static_cast<size_t>(n));
                arrivals_.emplace_back(output_.size(), std::chrono::steady_clock::now());
            }
            ::close(fd);
        });
    }
    ~ClientProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    // Whether `text` shows up within `seconds`.
    bool WaitFor(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    // The exit status (-1 when killed by a signal); the output is complete afterwards.
    int Wait() {
        int status = 0;
        if (pid_ > 0) {
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (reader_.joinable()) reader_.join();
        return code_;
    }
    std::string Output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    using Arrivals = std::vector<std::pair<size_t, std::chrono::steady_clock::time_point>>;
    // When the output grew to each size (the client writes its log unbuffered, a line at a time).
    Arrivals OutputArrivals() {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }

private:
    pid_t pid_ = -1;
    int code_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::string output_;
    Arrivals arrivals_;
};

struct ClientRun {
    int code;
    std::string output;
    ClientProcess::Arrivals arrivals;

    // From the arrival of `from` to the arrival of `to` (the first after it) in the output, on the
    // test's clock: the client's start-up and exit, slow under sanitizers, stay outside; -1 when
    // either is missing.
    double SecondsBetween(const std::string& from, const std::string& to) const {
        const size_t a = output.find(from);
        if (a == std::string::npos) return -1;
        const size_t b = output.find(to, a + from.size());
        if (b == std::string::npos) return -1;
        return std::chrono::duration<double>(ArrivalOf(b + to.size()) - ArrivalOf(a + from.size())).count();
    }
    std::chrono::steady_clock::time_point ArrivalOf(size_t end) const {
        auto it = std::lower_bound(arrivals.begin(), arrivals.end(), end,
                                   [](const auto& arrival, size_t e) { return arrival.first < e; });
        return it->second;  // `end` lies inside the output
    }
};

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qnclient-road-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (HasFailure()) std::printf("%s\n", last_.c_str());
        fs::remove_all(dir_);
    }

    static fs::path PackedDemo() { return fs::path(QN_BINARY_DIR) / "demo-game"; }
    static fs::path Packaged(const fs::path& game) { return game / "StreamingAssets/ClientRes/Android"; }
    fs::path CopyOfDemo() {
        const fs::path game = dir_ / "game";
        fs::copy(PackedDemo(), game, fs::copy_options::recursive);
        return game;
    }
    fs::path Data() const { return dir_ / "data"; }

    ClientRun Client(const fs::path& game, int port, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(port)};
        args.insert(args.end(), more.begin(), more.end());
        ClientProcess p(game, Data(), args);
        const int code = p.Wait();
        last_ = p.Output();
        return {code, last_, p.OutputArrivals()};
    }

    fs::path dir_;
    std::string last_;
};

// Every text appears, each after the one before it.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const auto& t : texts) {
        const size_t found = output.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << t;
        at = found + t.size();
    }
}

int Count(const std::string& output, const std::string& text) {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) ++n;
    return n;
}

// The tables of the SDK database in a data folder, by name (empty when the file can't be read).
std::vector<std::string> SdkTables(const fs::path& data) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "KestGameDB/kestDB.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &q, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return names;
}

// The hot-update table's rows of a data folder as "name|md5|size", by name.
std::vector<std::string> HotUpdateRows(const fs::path& data) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((data / "KestGameDB/kestDB.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, md5, size FROM KestHotUpdateBean ORDER BY name", -1, &q, nullptr) == SQLITE_OK)
            while (sqlite3_step(q) == SQLITE_ROW)
                rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + "|" +
                               reinterpret_cast<const char*>(sqlite3_column_text(q, 1)) + "|" +
                               std::to_string(sqlite3_column_int64(q, 2)));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return rows;
}

// The update folder's list (inside its archive, as the build wrote it) as "md5|name|size" lines,
// sorted: the same form as the rows above once reordered.
std::vector<std::string> PublishedRows(const fs::path& patch) {
    std::vector<std::string> rows;
    std::ifstream in(patch / "listsetting");
    for (std::string line; std::getline(in, line);) {
        const auto a = line.find('|'), b = line.rfind('|');
        if (a == std::string::npos || b == a) continue;
        rows.push_back(line.substr(a + 1, b - a - 1) + "|" + line.substr(0, a) + "|" + line.substr(b + 1));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

const std::vector<std::string> kSdkTables = {"KestGameDownloadBean", "KestHotUpdateBean", "KestPrefsBean"};

// The lines of the road up to the Lua game's start.
const std::vector<std::string> kToGameStart = {
    "Launcher Awake end",
    "SDKManager result 101",          // the SDK initialised
    "SDKManager result 2201",         // its init extra data
    "LauncherLoading Awake end",      // the loading window
    "LauncherLoading.OnResult,code=1001,",
    "LauncherLoading.OnResult,code=1102,",
    "LauncherLoading.OnResult,code=1101,",
    "LauncherLoading.OnComplete",
    "Assembly:BattleSystem",
    "LauncherLoading.LaunchGame",
    "LauncherLoading LaunchGame Over",
    "APP启动完成",
    "初始化配置",
    "初始化Model",
    "框架启动完成，开始启动Lua",
    "GameMain:Start() reached",
};

}  // namespace

TEST_F(RoadTest, TheDemoRunsTheRoadLogsInTwiceAndExitsZero) {
    DemoServerProcess server;
    const std::string where = "127.0.0.1:" + std::to_string(server.Port());
    const ClientRun r = Client(PackedDemo(), server.Port());
    EXPECT_EQ(r.code, 0);
    std::vector<std::string> lines = kToGameStart;
    lines.insert(lines.begin() + 9, "加载BattleSystem热更");
    lines.insert(lines.end(), {"demo: connecting to " + where, "demo: certified by " + where, "demo: -> login 1",
                               "demo: <- login reply 1", "code 0, welcome back, demo player", "hero of demo player",
                               "demo: logging out", "ReleaseGame", "demo: -> login 2", "demo: <- login reply 2",
                               "demo: logged in, out and in again; quitting", "qnclient: the game asked to quit (0) after "});
    ExpectInOrder(r.output, lines);
    EXPECT_EQ(Count(r.output, "demo: <- login reply "), 2);
    EXPECT_NE(r.output.find("qnclient: GameMain:Start() ran after "), std::string::npos);
    // The game plays the bundled clip on the video layer: started, ended, its end called once.
    EXPECT_EQ(Count(r.output, "demo: video demo_intro started and ended (endAction once)"), 1);
    EXPECT_EQ(Count(r.output, "demo: video demo_intro "), 1);  // nothing else of it: no second end
    // After the SDK's login the demo reads the device as the SDK sees it and opens a notice page in
    // the web view, which the native side closes; the native client never calls a page script.
    ExpectInOrder(r.output, {"demo: SDK login 111", "demo: SDK device id qn-headless-device-id",
                             "demo: SDK network type 2, valid true, IPv4 ", "demo: SDK native true, web build false",
                             "demo: SDK web view https://notice.example/demo", "demo: SDK web view closed 10001",
                             "qnclient: the game asked to quit (0) after "});
    EXPECT_EQ(r.output.find("KestSDK Calling JS"), std::string::npos);
    // The SDK's settings and texts come from the built-in resources; the device speaks English, so
    // the SDK's logout reaches the game in English.
    ExpectInOrder(r.output, {"KestConfigManager: the SDK settings come from the built-in asset \"KestConfigScriptable\"",
                             "KestLocalizationManager: the SDK's texts are in \"en\" (64 texts)", "SDKManager result 101"});
    EXPECT_NE(r.output.find("demo: SDK logout 161 Logged out"), std::string::npos);
    EXPECT_EQ(r.output.find("hold no settings asset"), std::string::npos);
    EXPECT_EQ(r.output.find("Config error:"), std::string::npos);  // the battle table found its class
    EXPECT_EQ(r.output.find("编辑器必须使用本地程序集"), std::string::npos);
    EXPECT_EQ(r.output.find("ab包中不存在该脚本"), std::string::npos);
    // The release check stored the build's release date.
    std::ifstream prefs(Data() / "playerprefs.json");
    std::stringstream text;
    text << prefs.rdbuf();
    EXPECT_NE(text.str().find("\"releaseDate\""), std::string::npos) << text.str();
    // The SDK's start made its database.
    EXPECT_EQ(SdkTables(Data()), kSdkTables);
    EXPECT_EQ(r.output.find("kestDB.db can't be used"), std::string::npos);
}

// Without the native SDK's code (the SDK script's "native": false) the SDK takes the default
// channel: its init asks the SDK server for the URL table, its login opens the in-house account
// screens, which the client plays against the loopback phone-account service (registration, then
// login), and the SDK's own login turns the channel's answer into the 111 the Lua game prints,
// without tokens. The game then logs in at the game server as on the native road.
TEST_F(RoadTest, WithoutNativeCodeTheDefaultChannelLogsInThroughTheAccountScreens) {
    DemoServerProcess server;
    const std::string sdk = SdkServer().Base();
    const ClientRun r = Client(PackedDemo(), server.Port(), {"--no-native", "--account", "13800000000:demo123"});
    EXPECT_EQ(r.code, 0);
    ExpectInOrder(r.output, {"Launcher Awake end", "未找到KestSDK的native代码，执行默认渠道逻辑！！",
                             "DefaultSDKImp: init through the in-house account system, product 1128",
                             "SDKManager result 101", "SDKManager result 2201", "LauncherLoading.OnComplete",
                             "GameMain:Start() reached", "demo: SDK login through the channel",
                             "DefaultSDKImp: login through the account screens of " + sdk + "/svc/sy_login_url",
                             "qnclient: account screens: the login view is open",
                             "qnclient: account screens: logging in as 13800000000",
                             "qnclient: account screens: the login view closed", "demo: SDK login 111 ",
                             "demo: SDK native false, web build false", "demo: <- login reply 1",
                             "demo: <- login reply 2", "qnclient: the game asked to quit (0) after "});
    // The init asked the SDK server at the default channel's address; the screens' requests reached
    // its phone-account service; the SDK's own login followed the channel's answer.
    std::vector<std::string> paths;
    for (const auto& q : SdkServer().Requests()) paths.push_back(q.path);
    const auto has = [&](const std::string& p) { return std::find(paths.begin(), paths.end(), p) != paths.end(); };
    EXPECT_TRUE(has("/api/p7/init/o_system/android"));
    EXPECT_TRUE(has("/svc/sy_login_url/login"));
    EXPECT_TRUE(has("/svc/login_three_url"));
    // The game's login handler prints the SDK's account data; every token stays out of it.
    const std::size_t at = r.output.find("demo: SDK login 111 ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(line.find("\"kest_uid\""), std::string::npos) << line;
    EXPECT_EQ(line.find("token"), std::string::npos) << line;
    EXPECT_EQ(line.find("qn-token-"), std::string::npos) << line;
    EXPECT_EQ(r.output.find("qnclient: native SDK call com.kest.mixsdk.KestMixSDK.getKestSDKVersion"), std::string::npos);
    EXPECT_EQ(r.output.find("NOT_SUPPORTED"), std::string::npos);
}

// The hot update at start-up from nginx: the info names two files, the flow fetches the zipped list
// and both, records each, and the game reads the newer version bundle from the patch folder. A
// second start on the same data folder fetches the list again and no file.
TEST_F(RoadTest, TheStartUpTakesTheHotUpdateFromTheCdnOnceAndTheGameReadsIt) {
    DemoServerProcess server;
    const std::size_t listFetches = Cdn().AccessLogFor("/listsetting/1.0.1/listsetting.zip").size();
    const ClientRun r = Client(PackedDemo(), server.Port());
    EXPECT_EQ(r.code, 0);
    const std::string patchDir = (Data() / "KestGamePatch").string() + "/";
    // The packaged version bundle says 3; only the copy the update brought says 4.
    ExpectInOrder(r.output, {"LauncherLoading.OnResult,code=1001,json={\"path\":\"" + patchDir + "\",\"totalSize\":",
                             "\"totalCount\":2,\"hotVer\":\"1.0.1\",\"CDNLength\":1,\"currCDN\":0}",
                             "LauncherLoading.OnResult,code=1102,", "\"totalCount\":2,",
                             "LauncherLoading.OnResult,code=1101,json={\"path\":\"" + patchDir + "\",\"hotVer\":\"1.0.1\"}",
                             "GameMain:Start() reached", "demo: version v1.0.0.r1.0.1.4", "demo: <- login reply 2",
                             "qnclient: the game asked to quit (0) after "});
    // The app package's list was read (its names are never fetched), and nothing failed.
    EXPECT_EQ(r.output.find("StreamingAssets/listsetting"), std::string::npos);
    EXPECT_EQ(r.output.find("code=1002"), std::string::npos);
    EXPECT_EQ(r.output.find("code=1103"), std::string::npos);
    const fs::path patch = Data() / "KestGamePatch";
    const std::vector<std::string> published = PublishedRows(patch);
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(HotUpdateRows(Data()), published);
    EXPECT_EQ(Cdn().AccessLogFor("/listsetting/1.0.1/listsetting.zip").size(), listFetches + 1);
    std::vector<std::size_t> fileFetches;
    for (const std::string& row : published) {
        const std::string name = row.substr(0, row.find('|'));
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(patch / name));
        const auto fetched = Cdn().AccessLogFor("/" + name);
        ASSERT_FALSE(fetched.empty());
        EXPECT_TRUE(fetched.back().status == 200 || fetched.back().status == 206) << fetched.back().status;
        fileFetches.push_back(fetched.size());
    }

    const ClientRun again = Client(PackedDemo(), server.Port());
    EXPECT_EQ(again.code, 0);
    ExpectInOrder(again.output, {"LauncherLoading.OnResult,code=1001,", "\"totalSize\":0,\"totalCount\":0,",
                                 "LauncherLoading.OnComplete", "GameMain:Start() reached", "demo: version v1.0.0.r1.0.1.4"});
    EXPECT_EQ(Cdn().AccessLogFor("/listsetting/1.0.1/listsetting.zip").size(), listFetches + 2);
    for (std::size_t i = 0; i < published.size(); ++i)
        EXPECT_EQ(Cdn().AccessLogFor("/" + published[i].substr(0, published[i].find('|'))).size(), fileFetches[i]);
    EXPECT_EQ(HotUpdateRows(Data()), published);
}

// A damaged SDK database: one warning naming it, set aside, made again, and the start as usual.
TEST_F(RoadTest, ADamagedSdkDatabaseGivesOneWarningAndANormalStart) {
    fs::create_directories(Data() / "KestGameDB");
    std::ofstream(Data() / "KestGameDB/kestDB.db", std::ios::binary) << "SQLite format 3" << std::string(4000, '\x5a');
    DemoServerProcess server;
    const ClientRun r = Client(PackedDemo(), server.Port());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Count(r.output, "kestDB.db can't be used"), 1);
    EXPECT_EQ(Count(r.output, (Data() / "KestGameDB/kestDB.db.damaged").string()), 1);
    ExpectInOrder(r.output, {"SDKManager result 101", "GameMain:Start() reached", "demo: <- login reply 2",
                             "qnclient: the game asked to quit (0) after "});
    EXPECT_TRUE(fs::exists(Data() / "KestGameDB/kestDB.db.damaged"));
    EXPECT_EQ(SdkTables(Data()), kSdkTables);
}

// A module byte changed after signing: refused, the linked module instead, and the game still logs
// in, without the battle table (its row class came with the module).
TEST_F(RoadTest, ATamperedModuleFallsBackAndTheGameStillLogsIn) {
    const fs::path game = CopyOfDemo();
    const fs::path bundle = Packaged(game) / "Assetbundle/bytes/bytes_bundle";
    {
        std::fstream f(bundle, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        const auto size = static_cast<long>(f.tellg());
        ASSERT_GT(size, 4096);
        // A byte inside the stored module (the archive keeps it uncompressed or not: either way
        // its digest or the archive's check fails).
        f.seekg(size / 2);
        char c = 0;
        f.read(&c, 1);
        c = static_cast<char>(c ^ 0x5a);
        f.seekp(size / 2);
        f.write(&c, 1);
    }
    DemoServerProcess server;
    const ClientRun r = Client(game, server.Port());
    EXPECT_EQ(r.code, 0);
    ExpectInOrder(r.output, {"LauncherLoading.OnComplete", "The code module \"BattleSystem\" is refused: ",
                             "编辑器必须使用本地程序集", "LauncherLoading.LaunchGame",
                             "Config error:BattleSkillCfg", "GameMain:Start() reached", "demo: <- login reply 1",
                             "demo: <- login reply 2", "qnclient: the game asked to quit (0)"});
    EXPECT_EQ(r.output.find("加载BattleSystem热更"), std::string::npos);
}

// No server on the port: the game quits with status 1 and the reason, well within its time limit.
TEST_F(RoadTest, WithoutAServerTheGameQuitsWithTheReason) {
    int port;
    {
        DemoServerProcess gone;
        port = gone.Port();
    }
    const ClientRun r = Client(PackedDemo(), port);
    EXPECT_EQ(r.code, 1);
    const std::string ended = "demo: the connection to 127.0.0.1:" + std::to_string(port) + " ended during certification";
    ExpectInOrder(r.output, {"GameMain:Start() reached", "demo: connecting to", ended,
                             "qnclient: the game asked to quit (1) after "});
    const double step = r.SecondsBetween("demo: connecting to", ended);
    EXPECT_GE(step, 0.0);
    EXPECT_LT(step, 5.0);  // the connection's end, not the step's 5 s time limit, ended it
}

// Servers that stall: one that never certifies, one that certifies and never answers the login.
// Each step's time limit (5 s on the root's clock) ends the game with status 1.
TEST_F(RoadTest, AStallingServerEndsTheGameAtTheStepsTimeLimit) {
    struct Case {
        const char* what;
        bool certify;
        const char* stepBegins;
        const char* reason;
    };
    const Case cases[] = {
        {"never certifies", false, "demo: connecting to", "demo: certification did not finish within 5 s"},
        {"never answers", true, "demo: -> login 1", "demo: login 1 did not finish within 5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server([certify = c.certify](int fd) {
            if (!certify) return;
            const auto frame = ErlPacketCodec::CertificationFrame(11, 22);
            ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        });
        const ClientRun r = Client(PackedDemo(), server.Port());
        EXPECT_EQ(r.code, 1);
        ExpectInOrder(r.output, {"GameMain:Start() reached", c.stepBegins, c.reason,
                                 "qnclient: the game asked to quit (1) after "});
        // The frame clock follows the real one: the limit ends the step about 5 s after it began (the
        // frames around both lines can be slow under sanitizers on a loaded machine).
        const double step = r.SecondsBetween(c.stepBegins, c.reason);
        EXPECT_GT(step, 4.0);
        EXPECT_LT(step, 10.0);
    }
}

// Focus and pause from the client's signals reach the Lua game through Main; the game is held by a
// server that never certifies, so it is still running.
TEST_F(RoadTest, SignalsSwitchFocusAndPauseForTheLuaGame) {
    ScriptedServer server([](int) {});
    ClientProcess p(PackedDemo(), Data(), {"--server", "127.0.0.1:" + std::to_string(server.Port())});
    ASSERT_TRUE(p.WaitFor("demo: connecting to", 20.0)) << p.Output();
    p.Signal(SIGUSR1);
    ASSERT_TRUE(p.WaitFor("demo: focus and pause 1 false", 5.0)) << p.Output();
    p.Signal(SIGUSR2);
    ASSERT_TRUE(p.WaitFor("demo: focus and pause 2 true", 5.0)) << p.Output();
    p.Signal(SIGUSR2);
    ASSERT_TRUE(p.WaitFor("demo: focus and pause 2 false", 5.0)) << p.Output();
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(), 1);
    last_ = p.Output();
    ExpectInOrder(last_, {"qnclient: focus lost", "demo: focus and pause 1 false", "qnclient: paused",
                          "demo: focus and pause 2 true", "qnclient: resumed", "demo: focus and pause 2 false",
                          "qnclient: stopped by a signal after "});
}

// Hostile replies to the SDK login: 100,000 nested arrays, and a reply cut in the middle of its
// "kest_token". The client lives on, the game hears 112 and quits with status 1, one line tells
// why (the request, the failure's kind and offset), and no piece of the token is printed or
// written to a file of the data folder.
TEST_F(RoadTest, AHostileSdkLoginReplyEndsTheGameWithTheFailureCode) {
    struct Case {
        const char* what;
        bool deep;  // else cut inside the token
        const char* why;
    };
    const Case cases[] = {
        {"deep", true, "nested deeper than 256 levels at byte "},
        {"cut in the token", false, "syntax error while parsing value - invalid string: missing closing quote at byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Data());
        SdkServer().DeepReplyOn(c.deep ? "/login_three/" : "");
        SdkServer().CutReplyOn(c.deep ? "" : "/login_three/");
        const ClientRun r = Client(PackedDemo(), 9);  // the game server is never reached
        SdkServer().DeepReplyOn("");
        SdkServer().CutReplyOn("");
        EXPECT_EQ(r.code, 1);
        ExpectInOrder(r.output, {"GameMain:Start() reached", "demo: SDK login through the channel",
                                 "/login_three/o_system/android can't be read: " + std::string(c.why),
                                 "demo: SDK login failed 112", "qnclient: the game asked to quit (1) after "});
        EXPECT_EQ(Count(r.output, "can't be read"), 1);
        EXPECT_EQ(r.output.find("kt-k"), std::string::npos);
        for (const auto& f : fs::recursive_directory_iterator(Data())) {
            if (!f.is_regular_file()) continue;
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(bytes.str().find("kt-k"), std::string::npos) << f.path();
        }
    }
}

// A damaged start-up: without the script bundle the Lua game can't start, and the client ends at
// its frame limit with status 1.
TEST_F(RoadTest, WithoutTheScriptBundleTheGameNeverStarts) {
    const fs::path game = CopyOfDemo();
    ASSERT_TRUE(fs::remove(Packaged(game) / "Assetbundle/luascriptsbyte/luascriptsbyte_bundle"));
    ClientProcess p(game, Data(), {"--server", "127.0.0.1:9", "--frames", "90"});
    EXPECT_EQ(p.Wait(), 1);
    last_ = p.Output();
    ExpectInOrder(last_, {"APP启动完成", "ab包中不存在该脚本：GameMain", "qnclient: frame limit reached after 90 frames"});
    EXPECT_EQ(last_.find("GameMain:Start() reached"), std::string::npos);
}
