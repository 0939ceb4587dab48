// The analytics wrapper over the project's analytics client: configuration, the events' checks and
// common properties, the events file on disk and the batches posted to a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/analytics/analytics_client.h"
#include "platform/engine/application.h"
#include "platform/engine/application_identity.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_impl.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace shushu_tests {

using namespace KestSpace;
using Dict = nlohmann::ordered_json;
using analytics::AnalyticsClient;

// The SDK log's lines holding `part`, with their console severity.
std::vector<engine::LogType> SdkLines(std::string_view part) {
    std::vector<engine::LogType> out;
    // A line counts when `part` occurs anywhere in it, so a short `part` can match several
    // different messages. Callers use the size of the result as a count and its order as the order
    // of logging.
    for (const auto& e : engine::Console::Entries())
        if (e.text.find(part) != std::string::npos) out.push_back(e.type);
    return out;
}

// A file that doesn't exist gives an empty list, because getline fails at once on a stream that
// didn't open. A blank line would throw, since it is no JSON.
std::vector<Dict> FileLines(const std::string& file) {
    std::vector<Dict> out;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) out.push_back(Dict::parse(line));  // throws when not JSON
    return out;
}

class ShushuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        native_sdk::NativeSdk::Reset();
        KestSDKCache::Reset();
        ShuShuSDK::GetInstance().Reset();
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests of one process share the name, which is why the folder is emptied before it is
        // created again.
        dir_ = std::filesystem::temp_directory_path() / ("qn_shushu_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Application::SetPersistentDataPath(dir_.string());
    }
    void TearDown() override {
        // A channel set by Channel() lives in the SDK's core, which the resets below aren't seen
        // to touch, so it is taken out by hand.
        KestSDKImpl::GetInstance().Core().SetChannelSDK(nullptr);
        ShuShuSDK::GetInstance().Reset();
        native_sdk::NativeSdk::Reset();
        KestSDKCache::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Application::Reset();
        engine::ApplicationIdentity::Reset();
        std::error_code ec;
        // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
        // fail a test that has already finished.
        std::filesystem::remove_all(dir_, ec);
    }
    // An Android channel over the native stand-in with these parameters.
    static void Channel(const std::string& params) {
        std::string error;
        // `params` must be the text of a whole JSON object, because it is pasted in as a value:
        // {"channelId": "7"} becomes {"params": {"channelId": "7"}}. A failed assertion returns
        // from this helper before the channel is set.
        ASSERT_TRUE(native_sdk::NativeSdk::LoadScript(R"({"params": )" + params + "}", error)) << error;
        KestSDKImpl::GetInstance().Core().SetChannelSDK(std::make_shared<KestSDKAndroid>());
    }
    // The last argument, 0, asks for no automatic events, so tests that start here find only their
    // own events in Recorded(). The server is no loopback address, so nothing is posted either.
    static void Configure() { ShuShuSDK::GetInstance().SetShushuConfig("app-1", "https://ta.example", false, 0); }
    // Each round gives the engine one frame of 0.01 s and sleeps 2 ms, so other threads get real
    // time and the engine gets its updates. After 2000 rounds, at least 4 s, the condition is
    // tried a last time, so a change made in the last frame still counts.
    static bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            engine::Engine::RunFrame(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    std::filesystem::path dir_;
};

TEST_F(ShushuTest, ConfigurationComesFromTheChannelOrTheArgumentsWithTheirWarnings) {
    // These texts are matched literally against the log, so a change of wording in the wrapper
    // must be made here too. The first says the appId or serverUrl isn't configured in the
    // backend, the second that the values passed in code will be tried, the third that those
    // values are invalid as well.
    const char* warning1 = "数数SDK的 appId 或 serverUrl 未在后台进行配置！请检查后台配置！";
    const char* warning3 = "本次将会尝试使用代码中传入的参数进行数据上报！";
    const char* error = "代码中传入的数数SDK的 appId 或 serverUrl 无效！";
    struct Case {
        const char* params;
        const char* appId;
        const char* serverUrl;
        // `warned` stands for both warnings together, as they appear as a pair or not at all.
        // `refused` is independent of it: the row with channel "7" is refused without a warning.
        bool warned, refused;
        const char* usedId;  // the client's app id afterwards ("" when unconfigured)
    };
    // A blank value counts as a missing one, and the channel's pair is used only when both halves
    // are there. In the last row the channel has "chan-id" but a server of " ", so both values
    // come from the arguments and the client ends with "arg-id".
    const Case cases[] = {
        {R"({"channelId": "100"})", "", "", true, true, ""},
        {R"({"channelId": "100"})", "  ", "https://ta.example", true, true, ""},
        {R"({"channelId": "7"})", "", "", false, true, ""},  // a test channel: no warnings
        {R"({"channelId": "100"})", "arg-id", "https://ta.example", true, false, "arg-id"},
        {R"({"channelId": "100", "Shushu_AppId": "chan-id", "Shushu_ServerUrl": "https://chan.example"})", "", "", false,
         false, "chan-id"},
        {R"({"channelId": "100", "Shushu_AppId": "chan-id", "Shushu_ServerUrl": " "})", "arg-id", "https://ta.example",
         true, false, "arg-id"},
    };
    kest_test::BuiltinResources res(false);
    res.Write(kest_test::BuiltinResources::ViewTemplates());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.params) + " " + c.appId);
        ShuShuSDK::GetInstance().Reset();
        // A refused case leaves its tip on screen. It is hidden here, or the accepted case after
        // it would read the old text from KestTips::Showing().
        if (KestTips* shown = KestTips::Existing()) shown->Hide();
        engine::Console::Clear();
        Channel(c.params);
        ShuShuSDK::GetInstance().SetShushuConfig(c.appId, c.serverUrl, true, 0);
        EXPECT_EQ(SdkLines(warning1).size(), c.warned ? 1u : 0u);
        EXPECT_EQ(SdkLines(warning3).size(), c.warned ? 1u : 0u);
        // Comparing the whole list checks two things at once: the error is logged exactly once,
        // and with the severity Error. For the warnings above only the count is checked.
        EXPECT_EQ(SdkLines(error), c.refused ? std::vector<engine::LogType>{engine::LogType::Error} : std::vector<engine::LogType>{});
        EXPECT_EQ(KestTips::Showing(), c.refused ? "ShushuSDK  appId or serverUrl invalide!" : "");
        EXPECT_EQ(ShuShuSDK::mInited, !c.refused);
        EXPECT_EQ(ShuShuSDK::GetInstance().AppId(), c.usedId);
        if (c.refused) {
            // While unconfigured, GetAccountID() returns the complaint itself in place of an id,
            // so a caller can't tell failure by an empty string.
            EXPECT_EQ(ShuShuSDK::GetInstance().GetAccountID(), "未初始化数数请勿调用数数相关方法");
        } else {
            // The view carries the settings the client started with.
            const analytics::AnalyticsSettings& s = KestShushu::Instance().Settings();
            ASSERT_EQ(s.projects.size(), 1u);
            EXPECT_EQ(s.projects[0].appId, c.usedId);
            EXPECT_TRUE(s.enableLog);
            // With no account set, the account id reads as the device's identifier.
            EXPECT_EQ(ShuShuSDK::GetInstance().GetAccountID(), engine::DeviceFacts::deviceUniqueIdentifier());
        }
    }
}

TEST_F(ShushuTest, UnconfiguredOperationsOnlyComplain) {
    ShuShuSDK& s = ShuShuSDK::GetInstance();
    s.Track("level_up");
    s.StepTrack("-1");
    s.UserSet(Dict{{"vip", 1}});
    s.SetAccountID("acc");
    s.Flush();
    const auto lines = SdkLines("未初始化数数请勿调用数数相关方法");
    // The severities follow the order of the calls: Track and StepTrack give warnings, while
    // UserSet, SetAccountID and Flush give errors. Swapping calls above means swapping entries
    // here.
    EXPECT_EQ(lines, (std::vector<engine::LogType>{engine::LogType::Warning, engine::LogType::Warning, engine::LogType::Error,
                                                   engine::LogType::Error, engine::LogType::Error}));
    EXPECT_TRUE(AnalyticsClient::Instance().Records().empty());
}

TEST_F(ShushuTest, TrackRefusesBadNamesAndKeys) {
    Configure();
    // Fifty characters is the longest name accepted. The table has both sides of the limit:
    // `fifty` passes, and "a" + `fifty`, with 51, is refused.
    const std::string fifty(50, 'a');
    struct Case {
        std::string name;
        Dict props;
        std::string badKey;  // the key named in the refusal; "-" when accepted, "" when not checked
    };
    // A name or key must start with a letter and go on with letters, digits or underscores.
    // "1abc", "_x" and "名字" fail on the first character and "bad-key" on the hyphen, while "Z9_"
    // shows that capitals, digits and a trailing underscore are fine. One bad key refuses the
    // whole event, even beside a good one.
    const Case cases[] = {
        {"1abc", Dict::object(), "1abc"},
        {"level_up", Dict{{"ok", 1}, {"bad-key", 2}}, "bad-key"},
        {"a" + fifty, Dict::object(), "a" + fifty},
        {"_x", Dict::object(), "_x"},
        {"名字", Dict::object(), "名字"},
        {"level_up", Dict{{"", 1}}, ""},  // an empty key: refused, named as empty
        {fifty, Dict{{"Z9_", 1}}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::Clear();
        const std::size_t before = ShuShuSDK::GetInstance().Recorded().size();
        // Track writes into the dictionary it is given, so it gets a copy and the table stays as
        // it is.
        Dict p = c.props;
        ShuShuSDK::GetInstance().Track(c.name, p);
        const bool accepted = c.badKey == "-";
        EXPECT_EQ(ShuShuSDK::GetInstance().Recorded().size(), before + (accepted ? 1 : 0));
        EXPECT_EQ(SdkLines("事件名称 或 属性值的key 无效").size(), accepted ? 0u : 1u);
        // An empty bad key is left out of this check, because the search text would shrink to "
        // 无效", which every refusal contains.
        if (!accepted && !c.badKey.empty()) {
            EXPECT_EQ(SdkLines(c.badKey + " 无效").size(), 1u);
        }
    }
    ShuShuSDK::GetInstance().UserSet(Dict{{"a-b", 1}});
    // The console still holds the log of the last case. That case is accepted and logs no refusal,
    // so the single line counted here and below is UserSet's. A refused case added at the end of
    // the table would break the second count, since Track's message contains the same words.
    EXPECT_EQ(SdkLines("a-b 无效").size(), 1u);
    EXPECT_EQ(SdkLines("属性值的key 无效").size(), 1u);
    EXPECT_TRUE(ShuShuSDK::GetInstance().UserProperties().empty());
}

TEST_F(ShushuTest, TwoTracksShareOneDictionaryWithCps) {
    Configure();
    engine::Application::SetVersion("2.3.4");
    engine::ApplicationIdentity::SetProductName("Demo Game");
    KestSDKCache::channel_id = "100";
    KestSDKCache::cps = "cps-9";
    Dict shared{{"level", 3}, {"empty", ""}, {"none", nullptr}};
    ShuShuSDK::GetInstance().Track("level_up", shared);
    EXPECT_EQ(shared.at("cps"), "cps-9") << "the caller's dictionary keeps what was added";
    const std::string firstTime = shared.at("client_time");
    KestSDKCache::cps = "cps-10";
    // The pause lets the clock move on, so a time stamp taken anew by the second call could be
    // told from the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ShuShuSDK::GetInstance().Track("level_up", shared);
    const auto events = ShuShuSDK::GetInstance().Recorded();
    ASSERT_EQ(events.size(), 2u);
    // An ordered_json compares its entries in sequence, so the order written here is part of the
    // check: the caller's own keys, then "cps", then the common properties. "empty" and "none"
    // must be missing altogether.
    const Dict expectedFirst{{"level", 3}, {"cps", "cps-9"},
                             {"phone_device", engine::DeviceFacts::deviceUniqueIdentifier()},
                             {"client_time", firstTime}, {"game_name", "Demo Game"}, {"platformId", "100"},
                             {"channel_id", "100"}, {"versionName", "2.3.4"}, {"osType", "Android"}};
    EXPECT_EQ(events[0].properties, expectedFirst) << "empty values are left out, the common ones follow in order";
    EXPECT_EQ(events[1].properties.at("cps"), "cps-10") << "cps replaced";
    EXPECT_EQ(events[1].properties.at("client_time"), firstTime) << "the common properties of the first call stay";

    // StepTrack with none: the common properties, "step" and "cps".
    ShuShuSDK::GetInstance().StepTrack("-20201");
    // The blank step is sent after the good one, so the size of 3 below proves both that "-20201"
    // was recorded and that " " wasn't.
    ShuShuSDK::GetInstance().StepTrack(" ");
    const auto all = ShuShuSDK::GetInstance().Recorded();
    ASSERT_EQ(all.size(), 3u) << "a blank step sends nothing";
    EXPECT_EQ(all[2].name, "app_step");
    std::vector<std::string> keys;
    for (const auto& [k, v] : all[2].properties.items()) keys.push_back(k);
    // Here "cps" comes last, after "step", while in Track's event above it stands before the
    // common properties. Code that relies on one fixed place for it would fail for one of the two.
    EXPECT_EQ(keys, (std::vector<std::string>{"phone_device", "client_time", "game_name", "platformId", "channel_id", "versionName",
                                              "osType", "step", "cps"}));
    EXPECT_EQ(SdkLines(" step 无效").size(), 1u);
}

// The events file: one JSON object a line with the super properties, the account and the user's
// properties; text that is no UTF-8 still gives a line that reads back.
TEST_F(ShushuTest, EventsGoToTheFileOneJsonLineEach) {
    Configure();
    ShuShuSDK& s = ShuShuSDK::GetInstance();
    // Setting super properties or an account writes no line of its own. Only UserSet and Track do,
    // which makes the two lines expected below.
    s.ShushuData_SuperProperties(Dict{{"server", "s1"}});
    s.SetAccountID("acc-7");
    s.UserSet(Dict{{"vip", 2}});
    s.Track("shop_buy", Dict{{"item", std::string("gem\xff\xfe")}, {"count", 2}});
    const std::string file = AnalyticsClient::EventsFile();
    EXPECT_EQ(file, (dir_ / "Analytics" / "events.jsonl").string());
    const auto lines = FileLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "user_set");
    EXPECT_EQ(lines[0]["properties"]["vip"], 2);
    EXPECT_FALSE(lines[0]["properties"].contains("cps")) << "no cps in the cache: none added";
    EXPECT_EQ(lines[1]["type"], "track");
    EXPECT_EQ(lines[1]["event"], "shop_buy");
    EXPECT_EQ(lines[1]["app_id"], "app-1");
    EXPECT_EQ(lines[1]["account_id"], "acc-7");
    EXPECT_EQ(lines[1]["distinct_id"], engine::DeviceFacts::deviceUniqueIdentifier());
    EXPECT_EQ(lines[1]["properties"]["server"], "s1") << "the super properties come first";
    EXPECT_EQ(lines[1]["properties"].begin().key(), "server");
    // Each byte that is no valid UTF-8 becomes one U+FFFD, three bytes long: "gem" plus the two
    // bad bytes is read back as 3 + 6 = 9 bytes.
    EXPECT_EQ(lines[1]["properties"]["item"], "gem\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(lines[1]["properties"]["game_name"], engine::ApplicationIdentity::ProductName());
    EXPECT_FALSE(s.SuperProperties().contains("cps")) << "super properties take no cps";
}

// A Track the client cannot record is logged and dropped; the caller goes on and later events work.
TEST_F(ShushuTest, AnEventTheClientCannotWriteIsLoggedAndDropped) {
    Configure();
    // Opening a folder for appending fails whatever rights the test runs with, so this works for a
    // privileged user too, where a read-only file might not.
    std::filesystem::create_directories(dir_ / "Analytics" / "events.jsonl");  // a folder where the file goes
    Dict p{{"a", 1}};
    EXPECT_NO_THROW(ShuShuSDK::GetInstance().Track("blocked", p));
    EXPECT_NO_THROW(ShuShuSDK::GetInstance().StepTrack("-1"));
    EXPECT_TRUE(ShuShuSDK::GetInstance().Recorded().empty());
    EXPECT_EQ(SdkLines("数数打点失败，已丢弃: blocked").size(), 1u);
    // Two failures, one from Track and one from StepTrack. The line checked above names only the
    // event "blocked", so its count is 1.
    EXPECT_EQ(SdkLines("can't append to the analytics events file").size(), 2u);
    // The whole folder goes, not just the obstacle, so the next Track also has to create
    // "Analytics" again before it can append.
    std::filesystem::remove_all(dir_ / "Analytics");
    ShuShuSDK::GetInstance().Track("after", p);
    EXPECT_EQ(ShuShuSDK::GetInstance().Recorded().size(), 1u);
    EXPECT_EQ(FileLines(AnalyticsClient::EventsFile()).size(), 1u);
}

TEST_F(ShushuTest, AutomaticEventsAndTheEngineStartTest) {
    ShuShuSDK::GetInstance().SetShushuConfig("app-1", "https://ta.example", false, analytics::AutoTrack::All);
    ShuShuSDK::GetInstance().Test();
    std::vector<std::string> names;
    for (const auto& e : ShuShuSDK::GetInstance().Recorded()) names.push_back(e.name);
    // Configuring with all automatic events records the first two, and Test() adds "engine_start"
    // and accounts for the one flush counted below.
    EXPECT_EQ(names, (std::vector<std::string>{"app_install", "app_start", "engine_start"}));
    EXPECT_EQ(ShuShuSDK::GetInstance().Flushes(), 1);
    // Reset forgets the recorded events but leaves the folder on disk. What marks the app as
    // installed survives there, so the second start records only "app_start".
    ShuShuSDK::GetInstance().Reset();
    ShuShuSDK::GetInstance().SetShushuConfig("app-1", "https://ta.example", false, analytics::AutoTrack::All);
    ASSERT_EQ(ShuShuSDK::GetInstance().Recorded().size(), 1u) << "installed once per writable folder";
    EXPECT_EQ(ShuShuSDK::GetInstance().Recorded()[0].name, "app_start");
}

// The template's settings component, and the view's own when the template has none.
TEST_F(ShushuTest, TheViewCarriesTheSettingsComponentOfItsTemplate) {
    kest_test::BuiltinResources res(false);
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestSDK/Prefabs/Analytics.prefab", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A path that can't be opened gives an empty text. Stopping here shows the cause, instead of a
    // puzzling failure in the view later.
    ASSERT_FALSE(text.str().empty());
    res.Write({engine::PackAsset::Json("GameObject", "KestSDK/Prefabs/Analytics", text.str())});
    ShuShuSDK::GetInstance();
    KestShushu& view = KestShushu::Instance();
    // The "(Clone)" ending shows that the view was made from the template written above and not
    // put together without one.
    EXPECT_EQ(view.GetGameObject()->Name(), "Analytics(Clone)");
    Configure();
    // The settings are looked up on the view's own object after Configure(), so the check proves
    // that configuring filled a component there.
    const analytics::AnalyticsSettings* s = view.GetGameObject()->GetComponent<analytics::AnalyticsSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(&KestShushu::Instance(), &view) << "one view";
    ASSERT_EQ(s->projects.size(), 1u);
    EXPECT_EQ(s->projects[0].appId, "app-1");
    EXPECT_EQ(s->projects[0].serverUrl, "https://ta.example");
}

// ---- the client posting to a loopback server ----

class AnalyticsPeer {
public:
    AnalyticsPeer() {
        server_.Post("/sync", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(lock_);
            // The body is kept before the answer is chosen, so Bodies() counts refused batches as
            // well as accepted ones.
            bodies_.push_back(req.body);
            res.status = refuse_ ? 503 : 200;
            res.set_content(refuse_ ? "busy" : "{\"code\":0}", "application/json");
        });
        // Binding comes before the thread starts, so `port_` is final by the time Url() is called.
        // The system picks a free port, which lets several test runs go on at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AnalyticsPeer() {
        // The thread sits in listen_after_bind until the server is stopped, so joining first would
        // wait forever.
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/sync"; }
    void Refuse(bool on) {
        std::lock_guard<std::mutex> g(lock_);
        refuse_ = on;
    }
    std::vector<std::string> Bodies() {
        std::lock_guard<std::mutex> g(lock_);
        return bodies_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::string> bodies_;
    bool refuse_ = false;
};

TEST_F(ShushuTest, BatchesGoToALoopbackServerAndARefusedOneIsKept) {
    AnalyticsPeer peer;
    ShuShuSDK& s = ShuShuSDK::GetInstance();
    s.SetShushuConfig("app-9", peer.Url(), false, 0);
    AnalyticsClient& c = AnalyticsClient::Instance();
    peer.Refuse(true);
    s.Track("first");
    s.Track("second");
    // Track alone doesn't post: both events wait in the client until a Flush.
    EXPECT_EQ(c.Held(), 2u);
    s.Flush();
    // The first batch is still on its way, so this call starts no second one. That is why the peer
    // has a single body below, although Flush was called twice.
    s.Flush();  // one batch at a time
    ASSERT_TRUE(RunUntil([&] { return !c.Posting(); }));
    EXPECT_EQ(peer.Bodies().size(), 1u);
    EXPECT_EQ(c.Held(), 2u) << "a refused batch is kept";
    EXPECT_EQ(SdkLines("the server refused a batch of 2 events (HTTP/1.1 503").size(), 1u);
    peer.Refuse(false);
    s.Track("third");
    s.Flush();
    ASSERT_TRUE(RunUntil([&] { return !c.Posting(); }));
    EXPECT_EQ(c.Held(), 0u);
    const auto bodies = peer.Bodies();
    // The first body is the refused batch of two and the second the accepted one of three. "first"
    // and "second" were therefore sent twice but, as the last check shows, written to the file
    // once.
    ASSERT_EQ(bodies.size(), 2u);
    const auto batch = nlohmann::json::parse(bodies[1]);
    EXPECT_EQ(batch["app_id"], "app-9");
    ASSERT_EQ(batch["data"].size(), 3u);
    EXPECT_EQ(batch["data"][0]["event"], "first") << "the kept events first, in order";
    EXPECT_EQ(batch["data"][2]["event"], "third");
    EXPECT_EQ(FileLines(AnalyticsClient::EventsFile()).size(), 3u) << "the file has every event once";
}

TEST_F(ShushuTest, OnlyLoopbackServersArePostedTo) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (const Case c : {Case{"http://127.0.0.1:8080/sync", true}, Case{"https://LOCALHOST/x", true},
                         Case{"http://127.3.4.5", true}, Case{"http://[::1]:9/", true}, Case{"https://ta.example/sync", false},
                         Case{"http://127.0.0.1@ta.example/", false}, Case{"ftp://127.0.0.1/", false},
                         Case{"http://128.0.0.1/", false}, Case{"http://localhost.ta.example/", false}, Case{"", false}})
        EXPECT_EQ(AnalyticsClient::IsLoopbackServer(c.url), c.loopback) << c.url;
    Configure();
    ShuShuSDK::GetInstance().Track("kept_local");
    ShuShuSDK::GetInstance().Flush();
    // For a server that isn't posted to, a Flush leaves nothing held, so events don't pile up in
    // memory waiting for a post that never starts.
    EXPECT_EQ(AnalyticsClient::Instance().Held(), 0u);
    EXPECT_FALSE(AnalyticsClient::Instance().Posting());
}

}  // namespace shushu_tests
