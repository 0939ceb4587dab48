// The web view: the configuration's JSON from the builder (compared as parsed JSON, keys in order),
// the SDK identity that SetUrl appends, the handle's way to the native side and back (10001).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/adapters/web_view_manager.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/sdk_manager.h"
#include "tests/sdk/kest_result_recorder.h"

namespace {

using namespace KestSpace;
using native_sdk::NativeSdk;
using Json = nlohmann::ordered_json;
using Builder = WebViewManager::Config::Builder;

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        NativeSdk::Reset();
        KestSDKCache::Reset();
    }
    void TearDown() override {
        // The listener handler is a singleton that outlives the test, so it is cleared before the
        // rest is taken down.
        KestListenerHandler::Instance().Clear();
        KestSDKCache::Reset();
        NativeSdk::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Writes straight into the cache that SetUrl reads. All four values are replaced each time, so
    // an empty string stands for "not known" and nothing stays from an earlier call.
    static void LogIn(std::string uid, std::string token, std::string channelId, std::string channelUid) {
        KestSDKCache::kest_uid = std::move(uid);
        KestSDKCache::kest_token = std::move(token);
        KestSDKCache::channel_id = std::move(channelId);
        KestSDKCache::channel_uid = std::move(channelUid);
    }
    // The JSON the native side was handed last, read keeping its key order.
    static Json Handed() {
        const auto calls = NativeSdk::CallsOf("setWebViewConfig");
        // Gives JSON null when there was no call or it had another number of arguments. A
        // comparison then fails with a readable message, where indexing an empty list would be
        // undefined.
        if (calls.empty() || calls.back().args.size() != 1) return nullptr;
        return Json::parse(calls.back().args[0]);
    }
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

// The order is part of the contract and is checked apart from the values. "tittle" is the spelling
// the JSON really carries, so it can't be corrected here alone.
const std::vector<std::string> kKeys{"url",          "tittle",         "isModal",    "orientation",
                                     "isNeedShowBar", "displayBtns",    "absoluteWidth", "absoluteHeight",
                                     "widthScale",   "heightScale",    "presetSize", "transparent"};

TEST_F(WebViewTest, ABuilderWithNothingSetGivesTheDefaults) {
    const Json expected = Json::parse(R"({"url": "", "tittle": "", "isModal": false, "orientation": 0,
        "isNeedShowBar": true, "displayBtns": ["BACK", "FORWARD", "REFRESH", "CANCEL"], "absoluteWidth": 0.0,
        "absoluteHeight": 0.0, "widthScale": 0.0, "heightScale": 0.0, "presetSize": "MEDIUM", "transparent": false})");
    const Json got = Builder().Build()->ToJson();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Keys(got), kKeys);
    // Through the tools: handed over at once, shown by each Create.
    WebViewManager view = ToolSDK::GetInstance().ShowWebview(*Builder().Build());
    EXPECT_EQ(Handed(), expected);
    EXPECT_EQ(NativeSdk::CallCount("createWebView"), 0);
    view.Create();
    view.Create();
    EXPECT_EQ(NativeSdk::CallCount("createWebView"), 2);
}

TEST_F(WebViewTest, TheSdkManagerOpensItsPageThroughTheBuilder) {
    LogIn("u1", "tok-9", "100", "");
    auto* m = engine::GameObject::Create("AndroidSDKManager")->AddComponent<SDKManager>();
    m->ShowWebview("https://notice.example/page");
    // The cached channel uid is empty, so no channel_uid is appended. The scales must stay doubles
    // on their way: 0.8 widened from a float would read 0.800000011920929 and fail the comparison.
    const Json expected = Json::parse(R"({"url": "https://notice.example/page?kest_uid=u1&kest_token=tok-9&channel_id=100",
        "tittle": "", "isModal": false, "orientation": 2, "isNeedShowBar": false,
        "displayBtns": ["BACK", "FORWARD", "CANCEL"], "absoluteWidth": 900.0, "absoluteHeight": 1000.0,
        "widthScale": 0.8, "heightScale": 0.9, "presetSize": "MEDIUM", "transparent": false})");
    const Json got = Handed();
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Keys(got), kKeys);
    // The manager both hands over the configuration and opens the page, unlike ToolSDK's
    // ShowWebview, whose caller must call Create.
    EXPECT_EQ(NativeSdk::CallCount("createWebView"), 1);
}

TEST_F(WebViewTest, SetUrlAppendsTheSdkIdentityItLacks) {
    struct Row {
        const char* name;
        std::optional<std::string> url;
        // The entries are in the order of LogIn's parameters, which is also the order in which
        // SetUrl appends them.
        std::vector<std::string> cache;  // kest_uid, kest_token, channel_id, channel_uid
        std::optional<std::string> expected;
    };
    // A parameter counts as present only when its name follows "?" or "&", and then the page's own
    // value wins. "my_kest_uid=z" has "_" before the name, so kest_uid=u1 is still added, with "&"
    // since a query exists. Blank values are skipped one by one, and the first addition to a bare
    // address takes "?".
    const std::vector<Row> rows{
        {"no query", "https://p.example/n", {"u1", "t1", "100", "c1"},
         "https://p.example/n?kest_uid=u1&kest_token=t1&channel_id=100&channel_uid=c1"},
        {"a blank channel uid is skipped", "https://p.example/n", {"u1", "t1", "100", " \t"},
         "https://p.example/n?kest_uid=u1&kest_token=t1&channel_id=100"},
        {"kest_uid after ?", "https://p.example/n?kest_uid=mine&x=1", {"u1", "t1", "100", "c1"},
         "https://p.example/n?kest_uid=mine&x=1&kest_token=t1&channel_id=100&channel_uid=c1"},
        {"kest_uid after &", "https://p.example/n?x=1&kest_uid=mine", {"u1", "t1", "100", ""},
         "https://p.example/n?x=1&kest_uid=mine&kest_token=t1&channel_id=100"},
        {"a name that only ends in kest_uid is another parameter", "https://p.example/n?my_kest_uid=z",
         {"u1", "", "100", ""}, "https://p.example/n?my_kest_uid=z&kest_uid=u1&channel_id=100"},
        {"nobody logged in: only the channel", "https://p.example/n", {"", "", "100", ""},
         "https://p.example/n?channel_id=100"},
        {"values go unescaped", "https://p.example/n", {"a b&c", "", "", ""}, "https://p.example/n?kest_uid=a b&c"},
        {"no url stays none", std::nullopt, {"u1", "t1", "100", "c1"}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogIn(row.cache[0], row.cache[1], row.cache[2], row.cache[3]);
        Builder b;
        // The optional keeps "no url" apart from an empty one: the last row expects no value at
        // all, even though the identity is fully known.
        EXPECT_EQ(b.SetUrl(row.url).Build()->Url, row.expected);
    }
    // Logged with the token's value redacted.
    engine::Console::Clear();
    LogIn("u1", "secret-token-5", "100", "");
    Builder().SetUrl("https://p.example/n");
    bool logged = false;
    for (const auto& e : engine::Console::Entries()) {
        // Every entry is searched, not just SetUrl's own, so the token may not slip out through
        // some other line either. The flag then makes sure the redacted line was really written,
        // as an empty log would pass this check.
        EXPECT_EQ(e.text.find("secret-token-5"), std::string::npos) << e.text;
        logged |= e.text.find("WebViewManager.SetUrl: https://p.example/n?kest_uid=u1&kest_token=***&channel_id=100") !=
                  std::string::npos;
    }
    EXPECT_TRUE(logged);
}

TEST_F(WebViewTest, TheBuilderFillsItsOneConfig) {
    Builder b;
    // Taken before any setter runs, so the checks below also prove that later setters change a
    // configuration already handed out. Two different pages therefore need two builders.
    const auto config = b.Build();
    // Showing BACK again after hiding it doesn't bring it back. With REFRESH hidden too, the
    // default four buttons shrink to FORWARD and CANCEL.
    b.ShowBtnBack(false).ShowBtnBack(true).ShoeBtnRefresh(false).SetTittle(std::nullopt).SetPresetSizeMode(WebViewManager::Full);
    b.SetPercentage(0.5, 0.25).SetSize(320, 480).SetOrientation(WebViewManager::ContentPortrait).SetTransparent(true).IsModal(true);
    EXPECT_EQ(b.Build(), config) << "Build gives the builder's own config";
    EXPECT_EQ(config->DisplayBtns(), (std::vector<std::string>{"FORWARD", "CANCEL"})) << "a button taken out stays out";
    const Json j = config->ToJson();
    EXPECT_TRUE(j["tittle"].is_null()) << "a missing text is JSON null";
    EXPECT_EQ(j["presetSize"], "FULL");
    EXPECT_EQ(j["widthScale"], 0.5);
    EXPECT_EQ(j["heightScale"], 0.25);
    // JSON numbers are compared by value, so 320 matches whether the size is stored as an integer
    // or as 320.0.
    EXPECT_EQ(j["absoluteWidth"], 320);
    EXPECT_EQ(j["absoluteHeight"], 480);
    EXPECT_EQ(j["orientation"], 1);
    EXPECT_EQ(j["transparent"], true);
    EXPECT_EQ(j["isModal"], true);
    EXPECT_EQ(Keys(j), kKeys);
}

TEST_F(WebViewTest, TheNativeSideReportsTheClosedPageAs10001) {
    // The answer is tied to the createWebView call, so it must be in place before Create runs
    // below.
    NativeSdk::SetAnswers("createWebView", {{native_sdk::Answer{ToolSDK::WEBVIEW_EXIT_CODE, "", 3}}});
    NativeSdk::Connect();
    // The result isn't used; the call makes sure the bridge exists before the native side has
    // something to report.
    KestSDKBridge::GetInstance();
    auto& h = KestListenerHandler::Instance();
    h.Clear();
    // This interceptor hands the result back unchanged, so what the listener hears is what the
    // native side sent.
    h.SetInterceptor(KestListenerHandler::Interceptor([](const KestResult& r) { return KestListenerHandler::Interception{true, r}; }));
    kest_test::RecordingListener heard;
    h.SetListener(&heard);
    ToolSDK::GetInstance().ShowWebview(*Builder().SetUrl("https://p.example/n").Build()).Create();
    for (int i = 0; i < 5; ++i) engine::Engine::RunFrame(0.1f);
    // Comparing the whole list means the report must arrive within the five frames and arrive just
    // once.
    EXPECT_EQ(heard.got, (std::vector<kest_test::Got>{{10001, "", 0, ""}}));
    // `heard` is a local object registered by its address, so it has to be taken out before it
    // goes out of scope.
    h.RemoveListener(&heard);
}

}  // namespace
