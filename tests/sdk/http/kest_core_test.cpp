// The SDK's start-up against the scripted init server: the channel choice, the URL table from the
// init server or composed locally, and the failures of the init fetch.
#include "sdk/core/kest_core.h"

#include "core/failures.h"
#include "sdk/adapters/kest_config_manager.h"
#include "tests/sdk/http/kest_http_fixture.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace {

using namespace kest_test;
using KestSpace::KestSDK;
using KestSpace::KestSDKUrls;

// Runs the SDK's Init and PreInit against a scripted native SDK and a scripted peer. The script
// and the SDK settings decide which channel is taken, and the channel decides whether the URL
// table is composed locally or fetched. The outcome is read back from the game listener, the
// static URL table, the session cache and the log. Because those are shared statics, the script
// has to be loaded before Init, and a test that goes round several cases clears what the last
// round left.
class KestCoreTest : public KestHttpTest {
protected:
    // SetListener gets the address of this recorder, so it is a member and outlives both the test
    // body and TearDown.
    RecordingListener game;
    // Init until the game heard of it.
    void InitAndWait(const std::string& initUrl = "") {
        // The listener is set before Init so that an answer given early is recorded too.
        KestSDK::SetListener(&game);
        KestSDK::Init(false, initUrl);
        // A failed ASSERT here leaves this helper only, not the test that called it; callers
        // therefore check the number of results again before they index got[0].
        ASSERT_TRUE(RunUntil([&] { return !game.got.empty(); }));
        Frames(3);  // nothing further arrives
    }
};

TEST_F(KestCoreTest, AProductionChannelComposesTheTableLocally) {
    Script(R"({"params": {"channelId": "100", "centerDomain": "https://center.test//", "roleDomain": "https://role.test/"}})");
    InitAndWait();
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 101);
    EXPECT_EQ(game.got[0].data, "") << "the data of the channel's own 101";
    EXPECT_EQ(KestSDKUrls::Center_Domain, "https://center.test");
    EXPECT_EQ(KestSDKUrls::Login_Channel_Url, "https://center.test/api/p100/login_three/o_system/android");
    EXPECT_EQ(KestSDKUrls::Delete_Account_Url, "https://center.test/api/p100/delete_account/o_system/android");
    EXPECT_EQ(KestSDKUrls::Get_User_Info_Url, "https://role.test/roles/role/info");
    EXPECT_EQ(KestSDKUrls::Unbind_Char_Url, "https://role.test/roles/role/unbind_role");
    EXPECT_EQ(KestSDKUrls::SY_Login_Url, "");
    // No request reached the peer: the whole table came from the two domains and the channel id.
    EXPECT_EQ(server->Count(), 0u);
    EXPECT_EQ(native_sdk::NativeSdk::CallCount(native_sdk::NativeSdk::kInit), 1);
}

TEST_F(KestCoreTest, ATestChannelFetchesTheTableAndTheGameGetsTheExtraData) {
    // The native script says channel 7 and the settings say 3. The request path below carries p3,
    // so it is the settings' id that the init server is asked with.
    UseTestChannel(server->Base(), "3");
    InitAndWait();
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 101);
    // The extra data is compared as exact text, so key order and the quoted "false" beside the
    // bare 4 both count.
    EXPECT_EQ(game.got[0].data, R"({"isTiShen":"false","n":4})");
    EXPECT_EQ(KestSpace::KestSDKCache::channel_id, "7");
    EXPECT_EQ(KestSDKUrls::Login_Channel_Url, server->Url("/svc/login_three_url"));
    EXPECT_EQ(KestSDKUrls::Get_Server_Status_Url, server->Url("/svc/server_url"));
    EXPECT_EQ(KestSDKUrls::SY_Login_Url, server->Url("/svc/sy_login_url"));
    const Received init = server->Requests().at(0);
    EXPECT_EQ(init.path, "/api/p3/init/o_system/android");
    // The signature is recomputed from the parameters as they arrived; ExpectedSign sorts them
    // itself, so the multimap's order does not matter.
    EXPECT_EQ(init.Param("k_sign"), ExpectedSign(PairsOf(init.params), kAppKey));
    EXPECT_FALSE(KestSpace::KestLoading::IsShowing());
}

TEST_F(KestCoreTest, InitServerFailures) {
    struct Row {
        const char* name;
        std::function<void(KestTestServer&)> script;
        int code;
        // A part that the result's data has to contain. An empty part is found in any text, so the
        // dropped connection is judged by its code alone.
        std::string dataPart;
    };
    // Only the missing sy_login_url still ends in 101; a missing required URL, missing extra data
    // and the transport and parse failures end in 102.
    const std::vector<Row> rows{
        {"no sy_login_url (optional)", [](KestTestServer& s) { s.initMissing = {"sy_login_url"}; }, 101, "isTiShen"},
        {"no server_url (required)", [](KestTestServer& s) { s.initMissing = {"server_url"}; }, 102, "server_url"},
        {"no extra", [](KestTestServer& s) { s.initExtra = nullptr; }, 102, "extra"},
        {"unsuccessful envelope", [](KestTestServer& s) { s.initStatus = 0, s.initMsg = "closed"; }, 102, "closed"},
        {"no JSON", [](KestTestServer& s) { s.notJson = true; }, 102, "数据解析错误"},
        {"100,000 nested arrays", [](KestTestServer& s) { s.DeepReplyOn("/init"); }, 102, "数据解析错误"},
        {"status 500", [](KestTestServer& s) { s.status500 = true; }, 102, "HTTP/1.1 500"},
        {"dropped connection", [](KestTestServer& s) { s.dropConnection = true; }, 102, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The old peer is destroyed before the next one is built; a plain assignment would
        // construct the new one while the old still ran.
        server.reset();
        server = std::make_unique<KestTestServer>();
        row.script(*server);
        KestSpace::KestListenerHandler::Instance().Clear();
        KestSpace::KestSDKUrls::Reset();
        // A result left from the last row would satisfy the wait in InitAndWait at once, before
        // this row's answer came.
        game.got.clear();
        UseTestChannel(server->Base());
        InitAndWait();
        ASSERT_EQ(game.got.size(), 1u);
        EXPECT_EQ(game.got[0].code, row.code);
        EXPECT_NE(game.got[0].data.find(row.dataPart), std::string::npos) << game.got[0].data;
        // The failures share one error code and message; the cause is told only in the data.
        if (row.code == 102) {
            EXPECT_EQ(game.got[0].errCode, 5000);
            EXPECT_EQ(game.got[0].errMsg, "INIT_FAIL");
        } else {
            EXPECT_EQ(KestSDKUrls::SY_Login_Url, "");
        }
    }
}

TEST_F(KestCoreTest, TheChannelChoice) {
    struct Row {
        std::string script;
        bool android;
    };
    // 100 is the lowest id that takes the Android channel and 99 falls back. The third row has a
    // fitting id but no native SDK, which is enough to fall back.
    const std::vector<Row> rows{
        {R"({"params": {"channelId": "100"}})", true},
        {R"({"params": {"channelId": "99"}})", false},
        {R"({"native": false, "params": {"channelId": "100"}})", false},
    };
    BuiltinResources res(false);
    // The view templates are written before the first PreInit because two of the rows expect a tip
    // on the screen.
    res.Write(BuiltinResources::ViewTemplates());
    for (const Row& row : rows) {
        KestSpace::KestListenerHandler::Instance().Clear();
        // The third row expects the same tip and the same warning as the second, so leftovers of
        // either would let it pass without a new one.
        if (KestSpace::KestTips* t = KestSpace::KestTips::Existing()) t->DestroySelf();
        engine::Console::Clear();
        Script(row.script);
        KestSDK::PreInit();
        const bool android = dynamic_cast<KestSpace::KestSDKAndroid*>(KestSDK::Channel()) != nullptr;
        EXPECT_EQ(android, row.android) << row.script;
        EXPECT_EQ(LogHas(KestSpace::KestCore::kNoNativeWarning), !row.android) << row.script;
        EXPECT_EQ(KestSpace::KestTips::Showing(), row.android ? "" : "The native code of KestSDK was not found.") << row.script;
    }
}

// A native SDK whose channel id is no integer text stops the preparation with the format failure
// (it is not read as a missing native SDK); without the native SDK the id is never parsed.
TEST_F(KestCoreTest, AChannelIdThatIsNoIntegerRaisesTheFormatFailure) {
    // "12x" and "1.5" begin with digits: a number at the front is not enough, the whole text has
    // to be an integer.
    for (const char* id : {"abc", "", "12x", "1.5"}) {
        SCOPED_TRACE(id);
        KestSpace::KestListenerHandler::Instance().Clear();
        if (KestSpace::KestTips* t = KestSpace::KestTips::Existing()) t->DestroySelf();
        engine::Console::Clear();
        nlohmann::json j;
        j["params"]["channelId"] = id;
        j["results"]["getChannelId"] = id;  // the empty text too, not the default id
        Script(j.dump());
        EXPECT_THROW(KestSDK::PreInit(), core::FormatException);
        EXPECT_EQ(KestSDK::Channel(), nullptr);
        EXPECT_FALSE(LogHas(KestSpace::KestCore::kNoNativeWarning)) << "no fallback to the default channel";
    }
    KestSpace::KestListenerHandler::Instance().Clear();
    Script(R"({"native": false, "params": {"channelId": "abc"}})");
    KestSDK::PreInit();
    EXPECT_NE(dynamic_cast<KestSpace::KestSDKDefault*>(KestSDK::Channel()), nullptr);
}

// The client's start: the default channel (no native code) of a test channel id asks the
// loopback init server and the game listener receives one 101.
TEST_F(KestCoreTest, TheDefaultChannelInitialisesAgainstTheInitServer) {
    Script(R"({"native": false})");
    // The settings object is shared by the whole process and is edited in place; TearDown empties
    // the domain and the channel id again.
    auto& cfg = *KestConfigManager::Instance().ConfigScriptable;
    cfg.domain = server->Base();
    cfg.channelId = "3";
    InitAndWait();
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 101);
    EXPECT_EQ(server->Requests().at(0).path, "/api/p3/init/o_system/android");
    EXPECT_EQ(KestSDKUrls::Auto_Login_Url, server->Url("/svc/auto_login_url"));
}

TEST_F(KestCoreTest, AGivenInitUrlIsAskedWhateverTheChannel) {
    Script(R"({"params": {"channelId": "100"}})");
    // Channel 100 composes its table locally in the first test; a given URL overrides that and the
    // peer is asked.
    InitAndWait(server->Url("/init"));
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 101);
    EXPECT_TRUE(LogHas("initUrl is not null."));
    EXPECT_EQ(KestSDKUrls::Init_Url, server->Url("/init"));
    // The script's id is 100, yet the cache ends with 7: the given init URL changes the cached
    // channel id as well.
    EXPECT_EQ(KestSpace::KestSDKCache::channel_id, "7");
}

}  // namespace
