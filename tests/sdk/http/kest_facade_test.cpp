// The facade's checks and pacing on a manual clock, with recording handlers; the account deletion
// against the scripted server.
#include "sdk/core/kest_handlers.h"

#include <cmath>

#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "sdk/adapters/kest_config_handler.h"
#include "sdk/core/kest_pay_info.h"
#include "tests/sdk/http/kest_http_fixture.h"
#include "tests/sdk/kest_builtin_resources.h"
#include "tests/sdk/kest_views_probe.h"
#include "update/assets_update_handler.h"

namespace {

using namespace kest_test;
using KestSpace::KestSDK;
using KestSpace::KestSDKImpl;

struct Calls {
    std::vector<std::string> log;
    bool logoutTaken = false;
};

struct TestUserAuth : KestSpace::IUserAuth {
    Calls* c;
    explicit TestUserAuth(Calls* calls) : c(calls) {}
    void LoginChannel() override { c->log.push_back("LoginChannel"); }
    void UnbindCharacter(const std::string& s, const std::string& r, const std::string& p) override {
        c->log.push_back("Unbind " + s + " " + r + " " + p);
    }
    // The answer tells the facade whether the channel takes over the logout; with false the facade
    // reports the 161 itself.
    bool Logout() override {
        c->log.push_back("Logout");
        return c->logoutTaken;
    }
    bool SwitchLogin() override { return true; }
};

struct TestServerInfo : KestSpace::IServerInfo {
    Calls* c;
    // The clock is read when the handler is called, so the log shows when a paced call ran and not
    // when it was asked for.
    double* now;
    TestServerInfo(Calls* calls, double* clock) : c(calls), now(clock) {}
    void GetRecentServerAndRole() override { c->log.push_back("Recent"); }
    void GetServerList(bool roles) override {
        // The cast cuts off the fraction: a call that runs at 1003.1 is logged as "@1003".
        c->log.push_back("GetServerList " + std::string(roles ? "roles" : "plain") + " @" + std::to_string(static_cast<int>(*now)));
    }
    void GetServer(const std::string& id, const std::vector<core::NullableString>&) override { c->log.push_back("GetServer " + id); }
    void GetServerCharNum(const std::vector<core::NullableString>&) override { c->log.push_back("CharNum"); }
    void DeleteRoleInfoCache() override {}
};

struct TestGameService : KestSpace::IGameService {
    Calls* c;
    explicit TestGameService(Calls* calls) : c(calls) {}
    void LoginServer(const std::string& id) override { c->log.push_back("LoginServer " + id); }
    void GetGameNotices(const std::string& lang) override { c->log.push_back("Notices " + lang); }
    // Only the level is logged, which is enough to tell merged reports apart; a missing level
    // becomes the empty text.
    void ReportRoleInfo(const KestSpace::KestRoleInfo& r) override { c->log.push_back("Report " + r.RoleLevel.value_or("")); }
    void ReportRecentLoginServer(const std::string& id) override { c->log.push_back("Recent " + id); }
};

// Stands for the interceptor of the account handler still to come: delivers its codes (the game
// and server handlers deliver 1302, 1402 and 2002 themselves).
struct HandlerCodes {
    // Hands the result on unchanged, so the game listener sees just what the facade sent.
    KestSpace::KestListenerHandler::Interception Pass(const KestSpace::KestResult& r) { return {true, r}; }
};

class KestFacadeTest : public KestHttpTest {
protected:
    HandlerCodes handlerCodes;
    Calls calls;
    double now = 1000;
    RecordingListener game;

    void SetUp() override {
        // The base set-up comes first because it resets the SDK singletons that the following
        // lines fill.
        KestHttpTest::SetUp();
        KestSpace::SdkTimerLibrary::Clock = [this] { return now; };
        // PreInit picks the channel without sending an init request, so the listener and the peer
        // start out with nothing recorded.
        KestSDK::PreInit();
        KestSDK::SetListener(&game);
        KestSpace::KestListenerHandler::Instance().SetInterceptor(
            KestSpace::KestListenerHandler::Interceptor::Bind(&handlerCodes, &HandlerCodes::Pass), {161, 2402});
        // A reference to the facade's own handler set: assigning to its fields replaces the
        // handlers that later calls use.
        auto& h = KestSDKImpl::GetInstance().GetHandlers();
        h.userAuth = std::make_shared<TestUserAuth>(&calls);
        h.serverInfo = std::make_shared<TestServerInfo>(&calls, &now);
        h.gameService = std::make_shared<TestGameService>(&calls);
    }
    void Advance(double seconds) {
        now += seconds;
        // Moving the clock alone runs nothing; the frame gives the timers their chance to see the
        // new time.
        Frames(1);
    }
};

TEST_F(KestFacadeTest, TheSecondServerListCallRunsThreeSecondsLater) {
    KestSDK::GetServerList(true);
    // The first call runs at 1000 and this one has to wait until 1003. At 1002.9 the log is
    // unchanged; at 1003.1 the call runs with its own argument, "plain".
    KestSDK::GetServerList(false);
    EXPECT_EQ(calls.log, std::vector<std::string>{"GetServerList roles @1000"});
    Advance(2.9);
    EXPECT_EQ(calls.log.size(), 1u);
    Advance(0.2);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"GetServerList roles @1000", "GetServerList plain @1003"}));
}

TEST_F(KestFacadeTest, FourRoleReportsWithinTwoSecondsAreMergedIntoTheFourth) {
    for (int i = 1; i <= 4; ++i) {
        KestSpace::KestRoleInfo r;
        r.RoleLevel = std::to_string(i);
        KestSDK::ReportRoleInfo(r);
        // The reports come at 1000, 1000.5, 1001 and 1001.5. No time passes after the fourth, so
        // its entry in the log shows that it did not wait.
        if (i < 4) Advance(0.5);
    }
    EXPECT_EQ(calls.log, std::vector<std::string>{"Report 4"}) << "the fourth at once, the three before merged away";
    // Merging applies to the game service only; the native SDK is called for each report.
    EXPECT_EQ(native_sdk::NativeSdk::CallCount(native_sdk::NativeSdk::kSubmitExtraData), 4) << "the channel hears of all four";
    // Five quiet seconds would bring out any merged report that was still waiting.
    Advance(5);
    EXPECT_EQ(calls.log.size(), 1u);

    // Fewer than four: the last one after the quiet time.
    KestSDK::ReportRecentLoginServer(core::NullableString("s1"));
    // This call takes the place of the waiting "s1", which is not sent at all.
    KestSDK::ReportRecentLoginServer(core::NullableString("s2"));
    EXPECT_EQ(calls.log.size(), 1u);
    Advance(1.1);
    EXPECT_EQ(calls.log.back(), "Recent s2");
}

struct TestAssetsUpdate : KestSpace::IAssetsUpdate {
    Calls* c;
    double* now;
    // Makes only GetHotUpdateInfo2 throw, so that a test can follow an exception out of a paced
    // call.
    bool fail = false;
    TestAssetsUpdate(Calls* calls, double* clock) : c(calls), now(clock) {}
    void GetHotUpdateInfo(const std::string& url) override { c->log.push_back("Info " + url); }
    void StartHotUpdate() override {}
    void GetHotUpdateInfo2(const std::string& url) override {
        if (fail) throw core::InvalidOperationException("patch list unreadable");
        // The time is logged in tenths of a second and rounded, since sums such as 1000 + 0.9 +
        // 0.2 need not be exact in floating point: 1001.1 gives "@10011".
        c->log.push_back("Info2 " + url + " @" + std::to_string(std::lround(*now * 10)));
    }
    void StartHotUpdate2() override { c->log.push_back("Start2"); }
    void GetGameResUpdataInfo(const std::string&, const std::string& v) override { c->log.push_back("Res " + v); }
    void StartDownloadGameRes() override {}
    void ClearCache() override { c->log.push_back("ClearCache"); }
    void ClearCache2() override {}
    void GetDownloadInfo(const std::string&, const std::string&) override {}
    void StartDownload(int) override {}
    void ClearDownloadCache(const std::string&) override {}
    void ForceUpdate() override {}
};

// The update query runs one a second: the first at once, a retry within the second after it, one
// after a quiet second at once again; the two flows are paced apart; a failing query answers 1002.
TEST_F(KestFacadeTest, HotUpdateQueriesArePacedOnePerSecond) {
    auto& h = KestSDKImpl::GetInstance().GetHandlers();
    EXPECT_EQ(h.assetsUpdate.get(), &AssetsUpdateHandler::Instance()) << "the updates layer's handler by default";
    // The test keeps its own reference so that it can switch on the failure after the handler is
    // installed.
    auto updates = std::make_shared<TestAssetsUpdate>(&calls, &now);
    h.assetsUpdate = updates;
    KestSpace::KestSDKUrls::Get_Hotupdate_Info_Url = "https://hot.test/info";
    KestSDK::GetHotUpdateInfo2();
    KestSDK::GetHotUpdateInfo2();
    KestSDK::GetHotUpdateInfo();  // its own executor: at once
    KestSDK::StartHotUpdate2();   // direct
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Info2 https://hot.test/info @10000", "Info https://hot.test/info", "Start2"}));
    // At 1000.9 the second query is still waiting; the next step reaches 1001.1, past the full
    // second, and it runs.
    Advance(0.9);
    EXPECT_EQ(calls.log.size(), 3u);
    Advance(0.2);
    EXPECT_EQ(calls.log.back(), "Info2 https://hot.test/info @10011");
    // The clock now stands at 1003.1, two seconds after the last query, so the next one has
    // nothing to wait for.
    Advance(2);
    KestSDK::GetHotUpdateInfo2();
    EXPECT_EQ(calls.log.back(), "Info2 https://hot.test/info @10031") << "after a quiet second: at once";
    Advance(2);
    updates->fail = true;
    KestSDK::GetHotUpdateInfo2();
    // The exception is caught by the facade and turned into a result; the frames give that result
    // time to reach the listener.
    Frames(2);
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 1002);
    EXPECT_EQ(game.got[0].data, "Internal Exception");
    EXPECT_TRUE(LogHas("An exception occurred in GetHotUpdateInfo2: patch list unreadable"));
    // Without a handler: a warning, nothing else.
    h.assetsUpdate = nullptr;
    // Lets the pacing time pass, so that the missing handler and not the pacing decides what the
    // next call does.
    Advance(2);
    KestSDK::GetHotUpdateInfo2();
    KestSDK::ClearCache();
    EXPECT_TRUE(LogHas("GetHotUpdateInfo2: no handler"));
    EXPECT_TRUE(LogHas("ClearCache: no handler"));
    // Neither the handled queries nor the one without a handler are passed to the native SDK.
    EXPECT_EQ(native_sdk::NativeSdk::CallCount(native_sdk::NativeSdk::kGetHotUpdateInfo2), 0);
}

TEST_F(KestFacadeTest, InvalidArgumentsAnswerWithTheirCodeAndQueueNothing) {
    KestSDK::LoginServer(core::NullableString(""));
    // One null entry among valid ids is enough to have the whole list refused.
    std::vector<core::NullableString> ids{core::NullableString("a"), core::NullableString()};
    KestSDK::GetServer(core::NullableString("s"), &ids);
    KestSDK::UnbindCharacter(core::NullableString("s"), core::NullableString(), core::NullableString("p"));
    // The empty function name has two effects: the caller gets "{}" as the return value and the
    // listener gets code 152.
    EXPECT_EQ(KestSDK::ExtendFunc(core::NullableString(""), nullptr), "{}");
    // Five seconds outlast the pacing times used in these tests, so a refused call that had been
    // queued after all would appear in the log.
    Advance(5);
    EXPECT_TRUE(calls.log.empty());
    ASSERT_EQ(game.got.size(), 4u);
    EXPECT_EQ(game.got[0].code, 1402);
    EXPECT_NE(game.got[0].data.find("LoginServer 传入了无效的 serverId 值，serverId="), std::string::npos) << game.got[0].data;
    EXPECT_EQ(game.got[1].code, 2002);
    // 2402 gets to the game through the fixture's interceptor, HandlerCodes::Pass.
    EXPECT_EQ(game.got[2].code, 2402);
    EXPECT_EQ(game.got[3].code, 152);
    // and a valid call goes at once: nothing was queued before it
    KestSDK::LoginServer(core::NullableString("s9"));
    EXPECT_EQ(calls.log, std::vector<std::string>{"LoginServer s9"});
}

struct TestPayment : KestSpace::IPayment {
    Calls* c;
    explicit TestPayment(Calls* calls) : c(calls) {}
    void GetProductList(const std::string& lang, const core::NullableString& currency) override {
        c->log.push_back("Products " + lang + " " + currency.value_or("<none>"));
    }
    void Pay(const KestSpace::KestPayInfo& p) override {
        c->log.push_back("Pay " + p.Id.value_or("") + " x" + std::to_string(p.BuyNum) + " " + std::to_string(p.CoinNum) + " " +
                         p.CpOrderId.value_or("") + " role " + (p.RoleInfo ? p.RoleInfo->RoleId.value_or("") : "<none>"));
    }
};

// Scripts reach the same checks and forms: nil reaches the argument check (its code, nothing
// queued), the enumeration forms map through the language and currency tables, and the names
// kept native-side are absent.
TEST_F(KestFacadeTest, ScriptsCallTheFacadeWithItsChecksAndOverloads) {
    auto updates = std::make_shared<TestAssetsUpdate>(&calls, &now);
    KestSDKImpl::GetInstance().GetHandlers().assetsUpdate = updates;
    KestSDKImpl::GetInstance().GetHandlers().payment = std::make_shared<TestPayment>(&calls);
    // The bindings are registered before they are installed into this Lua state.
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // One script makes all the calls at the same clock time, so what reaches the log here did not
    // have to wait for the pacing.
    auto r = env.DoStringResults(
        "local S = KestSpace.KestSDK "
        "S.LoginServer(nil) S.GetServer('s', nil) S.UnbindCharacter('s', nil, 'p') S.GetGameResUpdataInfo(nil) "
        "S.GetGameNotices(108) S.GetGameResUpdataInfo('v9') "
        "return S.ExtendFunc('', nil), S.ExtendFuncWithJson('not json'), S.checkIsInitialize, S.SwitchLogin, "
        "S.GetSubChannelId, S.GetUserInfo ~= nil");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(*r[0].AsString(), "{}");
    // The first of these is the result of a text that is no JSON; the other three are names that
    // scripts do not get, which Lua reads as nil.
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(r[i].IsNil()) << i;
    Frames(2);
    std::vector<int> codes;
    for (const auto& g : game.got) codes.push_back(g.code);
    // One code for each refused call, in call order. The text that is no JSON adds none, and the
    // two valid calls show up in the log instead.
    EXPECT_EQ(codes, (std::vector<int>{1402, 2002, 2402, 1802, 152}));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Notices ja", "Res v9"}));
    // 108 becomes "ja" and 103 becomes "USD". The form with one argument and the one with nil both
    // arrive without a currency.
    env.DoString("local S = KestSpace.KestSDK S.GetProductList(108, 103) S.GetProductList(108) S.GetProductList('en', nil) "
                 "S.GetGameNotices('ko')");
    // Only the first product list ran. The other two wait behind it, and the notices wait behind
    // the "ja" call made at the same clock time.
    EXPECT_EQ(calls.log.size(), 3u) << "the product lists and notices paced three seconds apart";
    // Waiting product lists are kept and run one per turn, unlike role reports, which are merged.
    // The first turn brings the notices and one list, the next turn the other list.
    for (int i = 0; i < 3; ++i) Advance(3.1);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Notices ja", "Res v9", "Products ja USD", "Notices ko",
                                                   "Products ja <none>", "Products en <none>"}));
}

// The JSON forms: the role report and the payment build their records (a missing required key
// fails the call in the caller's hands, nothing queued), the extension call its map; the exit
// dialog's buttons.
TEST_F(KestFacadeTest, JsonFormsAndTheExitDialog) {
    KestSDKImpl::GetInstance().GetHandlers().payment = std::make_shared<TestPayment>(&calls);
    KestSDK::ReportRoleInfo(std::string(R"({"ReportType": 2, "RoleId": "r1", "RoleLevel": "9", "MoneyNum": 12})"));
    // A single report runs after its quiet time, here within 2.1 seconds.
    Advance(2.1);
    EXPECT_EQ(calls.log, std::vector<std::string>{"Report 9"});
    EXPECT_THROW(KestSDK::ReportRoleInfo(std::string(R"({"ReportType": 2, "RoleLevel": "8"})")), std::exception);
    // The first report did contain MoneyNum, so this line was logged by the call that threw.
    EXPECT_TRUE(LogHas("MoneyNum不存在！请注意！"));
    // RoleInfo is itself JSON in a text value and is parsed a second time. BuyNum is left out and
    // arrives as 1, seen as "x1" in the log.
    KestSDK::Pay(std::string(R"({"Id": "p1", "CoinNum": 60, "CpExtra": "e", "CpOrderId": "o7",
                                 "RoleInfo": "{\"RoleId\": \"r1\", \"MoneyNum\": 0}"})"));
    // The order id and the role information are missing; the exception leaves Pay itself instead
    // of becoming a result code.
    EXPECT_THROW(KestSDK::Pay(std::string(R"({"Id": "p2", "CoinNum": 60, "CpExtra": "e"})")), std::exception);
    Advance(5);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"Report 9", "Pay p1 x1 60 o7 role r1"}));

    // Starts a fresh record of native calls, so that the count below covers the two extension
    // calls only.
    native_sdk::NativeSdk::Reset();
    KestSDK::ExtendFuncWithJson(R"({"funcName": "share", "data": "{\"n\": 1, \"t\": \"x\"}"})");
    KestSDK::ExtendFuncWithJson(R"({"funcName": "plain"})");
    const auto ext = native_sdk::NativeSdk::CallsOf("extendFunc");
    ASSERT_EQ(ext.size(), 2u);
    // The values of the map are texts: the number 1 in the data arrives as "1". A call without
    // data sends an empty map.
    EXPECT_EQ(ext[0].args, (std::vector<std::string>{"share", R"({"n":"1","t":"x"})"}));
    EXPECT_EQ(ext[1].args, (std::vector<std::string>{"plain", "{}"}));

    BuiltinResources res(false);
    // The dialog is built from these templates, so they have to be on disk before it is first
    // shown.
    res.Write(BuiltinResources::ViewTemplates());
    KestSDK::ShowExitDialog();
    ASSERT_NE(ShownDialog(), nullptr);
    Frames(1);  // its buttons answer from its first frame
    ASSERT_TRUE(engine::ClickNode(kDialogLeft));
    EXPECT_EQ(KestSpace::KestDialog::Existing(), nullptr) << "a click closes the dialog";
    Frames(2);
    EXPECT_TRUE(game.got.empty()) << "the cancel (142) is taken by no interceptor";
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    KestSDK::ShowExitDialog();
    Frames(1);
    ASSERT_TRUE(engine::ClickNode(kDialogRight));
    Frames(2);
    ASSERT_EQ(game.got.size(), 1u);
    // The exit (141) is not among the fixture's intercepted codes either, yet it reaches the game,
    // and the application is asked to quit.
    EXPECT_EQ(game.got[0].code, 141);
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(KestFacadeTest, AFailingPacedActionReportsInternalException) {
    // A null language is not refused at the door as a null server id is. The failure happens
    // inside the paced action, which reports it as 1302 with a general text and leaves the details
    // to the log.
    KestSDK::GetGameNotices(core::NullableString());
    Frames(2);
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 1302);
    EXPECT_EQ(game.got[0].data, "Internal Exception");
    EXPECT_TRUE(LogHas("An exception occurred in GetGameNotices: "));
    // The failed action must not block the ones after it; 3.1 seconds cover the pacing time in
    // case it still counts.
    KestSDK::GetGameNotices(108);  // "ja"
    Advance(3.1);
    EXPECT_EQ(calls.log, std::vector<std::string>{"Notices ja"});
}

TEST_F(KestFacadeTest, LogoutNotTakenByTheChannelStillEndsTheSession) {
    KestSDK::Logout();
    Frames(2);
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 161);
    EXPECT_EQ(game.got[0].data, "LOGOUT_SUC");
    // Now the handler claims the logout, so the facade must not add a second 161 of its own.
    calls.logoutTaken = true;
    KestSDK::Logout();
    Frames(2);
    EXPECT_EQ(game.got.size(), 1u) << "the channel's own 161 comes later";
}

TEST_F(KestFacadeTest, DeleteAccountPostsToTheServiceAndClearsTheUser) {
    // The URL table is filled by hand because only PreInit has run, and no init reply has supplied
    // the address.
    KestSpace::KestSDKUrls::Delete_Account_Url = server->Url("/svc/delete_account_url");
    KestSpace::KestSDKCache::kest_uid = "u1";
    KestSpace::KestSDKCache::channel_uid = "c1";
    KestSpace::KestSDKCache::kest_token = "secret-token";
    KestSDK::DeleteAccount();
    ASSERT_TRUE(RunUntil([&] { return !game.got.empty(); }));
    EXPECT_EQ(game.got[0].code, 2601);
    EXPECT_EQ(game.got[0].data, "DELETE_ACCOUNT_SUC");
    const Received r = server->Last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.Field("kest_uid"), "u1");
    EXPECT_EQ(r.Field("kest_token"), "secret-token");
    EXPECT_EQ(r.Field("k_sign"), ExpectedSign(r.form, kAppKey));
    // Success ends the local session as well: the cached user id is emptied.
    EXPECT_TRUE(KestSpace::KestSDKCache::kest_uid.empty());
    EXPECT_FALSE(LogHas("secret-token"));

    // A failing service: 2602 (5000, "DELETE_ACCOUNT_FAIL").
    KestSpace::KestSDKCache::kest_uid = "u1";
    KestSpace::KestSDKCache::channel_uid = "c1";
    server->status500 = true;
    // The earlier result has to go, or the wait below would end before the new answer came.
    game.got.clear();
    KestSDK::DeleteAccount();
    ASSERT_TRUE(RunUntil([&] { return !game.got.empty(); }));
    EXPECT_EQ(game.got[0].code, 2602);
    EXPECT_EQ(game.got[0].errMsg, "DELETE_ACCOUNT_FAIL");
    EXPECT_TRUE(LogHas("delete account fail: HTTP/1.1 500"));
    EXPECT_EQ(KestSpace::KestSDKCache::kest_uid, "u1") << "a failed deletion keeps the user";

    // A reply that is not the envelope: the bean's fallback, 2602, and the user kept; the request
    // was still signed.
    server->status500 = false;
    // The reply now has a good HTTP status but an unreadable body, so the failure comes from
    // parsing and not from the transport.
    server->notJson = true;
    game.got.clear();
    KestSDK::DeleteAccount();
    ASSERT_TRUE(RunUntil([&] { return !game.got.empty(); }));
    EXPECT_EQ(game.got[0].code, 2602);
    EXPECT_EQ(game.got[0].errCode, 5000);
    EXPECT_EQ(game.got[0].errMsg, "DELETE_ACCOUNT_FAIL");
    // Here the data repeats the general text; unlike the HTTP error above, no cause is passed on.
    EXPECT_EQ(game.got[0].data, "DELETE_ACCOUNT_FAIL");
    EXPECT_EQ(KestSpace::KestSDKCache::kest_uid, "u1");
    EXPECT_EQ(KestSpace::KestSDKCache::channel_uid, "c1");
    const Received bad = server->Last();
    EXPECT_EQ(bad.Field("k_sign"), ExpectedSign(bad.form, kAppKey));
    server->notJson = false;
}

}  // namespace

namespace {

using namespace kest_test;

// The cache folders come from the updates layer: the three flows that use it share the patch folder.
TEST_F(KestHttpTest, TheFacadeAnswersThePatchCacheFolder) {
    // The facade's set-up is not used here: the folder is answered without a prepared channel or
    // installed handlers.
    const std::string d = KestSpace::KestSDK::GetHotCacheDir();
    // The path ends in a slash, so a file name can be appended directly; the folder exists once
    // the call has returned.
    EXPECT_EQ(d, dir.string() + "/KestGamePatch/");
    EXPECT_TRUE(std::filesystem::is_directory(d));
    EXPECT_EQ(KestSpace::KestSDK::GetHotCacheDir2(), d) << "the zipped-list flow shares the patch folder";
    EXPECT_EQ(KestSpace::KestSDK::GetGameResCacheDir(), d) << "so does the resource-zip flow";
}

}  // namespace
