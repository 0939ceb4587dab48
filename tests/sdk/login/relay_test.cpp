// The game-side relay: its event table, the response table by code, the extra data's flags,
// notices and analytics steps, and a login started from Lua.
#include "core/log.h"
#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "sdk/core/sdk_manager.h"
#include "tests/sdk/login/login_fixture.h"
#include "tests/sdk/kest_views_probe.h"

namespace {

using namespace kest_test;
using native_sdk::NativeSdk;

// All four levels land in one vector, so a search finds a text whatever level it was logged at.
struct Warnings : LoggerUtility {
    std::vector<std::string> lines;
    void Debug(const std::string& t) override { lines.push_back(t); }
    void Info(const std::string& t) override { lines.push_back(t); }
    void Warning(const std::string& t) override { lines.push_back(t); }
    void Error(const std::string& t) override { lines.push_back(t); }
};

class KestRelayTest : public KestLoginTest {
protected:
    SDKManager* m = nullptr;
    std::shared_ptr<Warnings> log = std::make_shared<Warnings>();
    void SetUp() override {
        KestLoginTest::SetUp();
        // The manager is created after the base fixture is set up. TearDown runs the other way
        // round: logger and hook are cleared before the base fixture goes.
        m = engine::GameObject::Create("AndroidSDKManager")->AddComponent<SDKManager>();
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        QuarnCore::Log::Init(log);
    }
    void TearDown() override {
        QuarnCore::Log::Init(nullptr);
        // The hook is static and outlives the test, while the lambdas assigned to it capture
        // locals by reference. Left in place, it would reach into a dead stack frame.
        SDKManager::LuaOnGetMessage = nullptr;
        KestLoginTest::TearDown();
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : log->lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(KestRelayTest, DispatchReadsTheListsLive) {
    std::vector<std::string> calls;
    SDKEventCallBack late([&](const core::Args&) { calls.push_back("late"); });
    SDKEventCallBack first([&](const core::Args&) {
        calls.push_back("first");
        m->AddEvent(3, late, true);  // a one-shot handler added during the dispatch
    });
    m->AddEvent(3, first, true);
    // The one-shot list starts as [first]. Running first appends late, and the same dispatch must
    // still pick it up; a dispatch over a copy would give just "first".
    m->DispatchEvent(3, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    EXPECT_EQ(m->CountEvent(3), 0) << "the one-shot list is empty afterwards";
    EXPECT_TRUE(m->ContainedOnceEvent(3)) << "an empty list still counts";

    // A handler removing itself does not make the next one be skipped.
    calls.clear();
    SDKEventCallBack b([&](const core::Args&) { calls.push_back("b"); });
    // Declared empty and assigned afterwards, because the lambda has to name its own handler to
    // remove it.
    SDKEventCallBack a;
    a = SDKEventCallBack([&](const core::Args&) {
        calls.push_back("a");
        m->RemoveEvent(4, a);
    });
    m->AddEvent(4, a);
    m->AddEvent(4, b);
    // The list is [a, b]. Once a removes itself, b slides to index 0, so a plain forward index
    // would step past it.
    m->DispatchEvent(4, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(m->ContainedEvent(4, a));

    // AddEvent of a registered handler moves it.
    calls.clear();
    SDKEventCallBack c([&](const core::Args&) { calls.push_back("c"); });
    m->AddEvent(4, c);
    // The third argument keeps c a lasting handler and the fourth puts it at the front: [b, c]
    // becomes [c, b].
    m->AddEvent(4, c, false, true);  // to the front
    m->DispatchEvent(4, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));
    m->AddEvent(4, c);  // to the end
    calls.clear();
    m->DispatchEvent(4, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
    // Three AddEvent calls for c leave two handlers, so a repeat is a move and not a second entry.
    EXPECT_EQ(m->CountEvent(4), 2);
    // Without a handler argument the whole entry goes, unlike the used-up one-shot list of event 3
    // above, which still counts as present.
    m->RemoveEvent(4);
    EXPECT_FALSE(m->ContainedEvent(4));
}

TEST_F(KestRelayTest, CodesWithoutAnEntryWarnAfterTheLuaHookSawThem) {
    std::vector<int> lua;
    SDKManager::LuaOnGetMessage = [&](int code, const std::string&) {
        lua.push_back(code);
        EXPECT_FALSE(Logged("sdk【" + std::to_string(code) + "】")) << "the hook comes first";
    };
    m->Init(false);
    Frames(5);
    // Drops what Init and the five frames logged, so the checks that a text is absent look at the
    // messages below alone.
    log->lines.clear();
    m->OnGetMessage(1702, "{}");
    EXPECT_FALSE(Logged("未注册")) << "1702 is registered without a handler";
    // One token sits at the top level and one in a nested object. Both must be blanked in the
    // logged text while "kest_uid" stays readable.
    m->OnGetMessage(111, R"({"kest_uid":"k","login_token":"SECRET1","x":{"direct_login_token":"SECRET2"}})");
    EXPECT_TRUE(Logged(R"(sdk【111】未注册，返回信息：{"kest_uid":"k","login_token":"","x":{"direct_login_token":""}})"));
    EXPECT_FALSE(Logged("SECRET"));
    EXPECT_EQ(lua.back(), 111);
    // A null handler is still an entry: code 111 warned a moment ago and is silent from here on.
    m->AddResponse(111, nullptr);
    log->lines.clear();
    m->OnGetMessage(111, "{}");
    EXPECT_FALSE(Logged("未注册")) << "an empty handler silences its code";
}

TEST_F(KestRelayTest, TheExtraDataRaisesItsFlags) {
    std::vector<std::pair<bool, bool>> finished;
    m->AddEvent(eSDKMngEvent::InitExtraDataFinish,
                SDKEventCallBack([&](const core::Args& a) { finished.emplace_back(a->at(0).AsBool(), a->at(1).AsBool()); }));
    m->Init(false);
    Frames(5);
    // Init may already have raised the event; the four messages below must account for exactly
    // four entries.
    finished.clear();
    m->OnGetMessage(2201, R"({"isTiShen": "true"})");
    m->OnGetMessage(2201, R"({"isTiShen": "False"})");
    m->OnGetMessage(2201, R"({"isTiShen": ""})");
    // A failed fetch raises the event too, with both flags false, so whoever waits for it is
    // released either way.
    m->OnGetMessage(2202, "no network");
    EXPECT_EQ(finished, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {false, false}, {false, false}}));
    EXPECT_TRUE(Logged("获取初始化扩展数据失败:no network"));
}

TEST_F(KestRelayTest, NoticesInTheDefaultLanguageStepsAndTheExitDialog) {
    struct Notices : KestSpace::IGameService {
        std::vector<std::string> langs;
        void LoginServer(const std::string&) override {}
        void GetGameNotices(const std::string& lang) override { langs.push_back(lang); }
        void ReportRoleInfo(const KestSpace::KestRoleInfo&) override {}
        void ReportRecentLoginServer(const std::string&) override {}
    };
    auto notices = std::make_shared<Notices>();
    KestSpace::KestSDKImpl::GetInstance().GetHandlers().gameService = notices;
    m->Lua_GetGameNotices("");
    EXPECT_EQ(notices->langs, std::vector<std::string>{"zh-CN"});
    m->SendBiStepMsg(eBIStepEx::StartReqUpdateRes);
    // Fatal on purpose: back() on an empty list of calls would be undefined.
    ASSERT_GE(NativeSdk::CallCount(NativeSdk::kSendBiStep), 1);
    EXPECT_EQ(NativeSdk::CallsOf(NativeSdk::kSendBiStep).back().args[0], "-1996");
    // The default channel takes the exit with a dialog of its own.
    KestSpace::KestSDK::SetKestSDK(std::make_shared<KestSpace::KestSDKDefault>(false));
    // Shows that no dialog was open before, so the one found afterwards comes from ExitGame.
    ASSERT_EQ(kest_test::ShownDialog(), nullptr);
    m->ExitGame();
    EXPECT_NE(kest_test::ShownDialog(), nullptr);
}

TEST_F(KestRelayTest, ALoginStartedFromLuaReachesTheLuaHandlerWith111) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // The script asks for the login before Init is called below, so the request has to survive
    // until the SDK is ready.
    env.DoString(R"(
        got = {}
        SDKManager.LuaOnGetMessage = function(code, data) got[#got + 1] = {code = code, data = data} end
        SDKManager.Inst:LuaCall_LoginSDK()
    )");
    m->Init(false);
    RunUntil([&] { return Final() != nullptr; });
    Frames(3);
    // Falls back to 0 and "" when no 111 was recorded, so two results come back either way and the
    // dereferences below have a value.
    auto r = env.DoStringResults(R"(
        for _, g in ipairs(got) do if g.code == 111 then return g.code, g.data end end
        return 0, "")");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(*r[0].AsInteger(), 111);
    EXPECT_NE(r[1].AsString()->find(R"("kest_uid":"k1001")"), std::string::npos) << *r[1].AsString();
    EXPECT_EQ(r[1].AsString()->find("login_token"), std::string::npos);
    // The hook holds a Lua function of env, which is destroyed at the end of this body, before
    // TearDown runs. It has to be let go while env still lives.
    SDKManager::LuaOnGetMessage = nullptr;
}

}  // namespace

namespace {

using namespace kest_test;

// The default channel (no native code) initialises against the loopback init server: the relay's
// listener hears 101 exactly once, after the URL table arrived.
TEST_F(KestRelayTest, TheDefaultChannelInitialisesAgainstTheInitServerAndTheGameHearsOne101) {
    Script(R"({"native": false})");
    auto& cfg = *KestConfigManager::Instance().ConfigScriptable;
    cfg.domain = server->Base();
    cfg.channelId = "7";
    // These singletons outlive a test, so listeners and state from earlier are dropped before
    // Init; a leftover listener could change the count of 101.
    KestSpace::KestListenerHandler::Instance().Clear();
    KestSpace::KestSDKImpl::GetInstance().Reset();
    std::vector<int> codes;
    SDKManager::LuaOnGetMessage = [&](int code, const std::string&) { codes.push_back(code); };
    m->Init(false);
    RunUntil([&] { return std::count(codes.begin(), codes.end(), 2201) + std::count(codes.begin(), codes.end(), 2202) > 0; });
    // Ten more frames give a second 101 the chance to show up before the count is checked.
    Frames(10);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 101), 1);
    EXPECT_EQ(KestSpace::KestSDKUrls::Login_Channel_Url, server->Url("/svc/login_three_url"));
    EXPECT_TRUE(m->isInitSdk);
    // The channel id "7" set above turns up as "p7" in the path of the very first request.
    EXPECT_EQ(server->Requests().front().path, "/api/p7/init/o_system/android");
}

}  // namespace
