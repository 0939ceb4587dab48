// The login flow against the scripted account service: the stored token's check, the channel
// login, the reply's data as the game sees it, the real-name and play-time branches, logout.
#include <fstream>

#include "tests/sdk/login/login_fixture.h"

namespace {

using namespace kest_test;
using KestSpace::KestSDKCache;
using native_sdk::NativeSdk;

// Each row prepares a stored token, asks CheckAutoLogin() directly, then runs a whole login and
// compares how many automatic and channel logins it caused. Together the two steps tie the check's
// answer to what the flow really does.
TEST_F(KestLoginTest, TheStoredTokenIsUsedOnlyWhileItsExpiryLiesBeyondTheMargin) {
    struct Case {
        const char* name;
        std::string token;  // "" : a token issued by the service with the exp below
        int64_t exp;
        const char* isAutoLogin;
        bool autoLogin;  // the automatic login was sent
        bool kept;       // the token is still stored once the check is done
        const char* log;
    };
    // The margin is 300 seconds and its edge still counts as usable: with the clock at
    // 1,900,000,000 an expiry of 1,900,000,300 passes, while 1,900,000,299 is refused and the
    // token dropped. A token that is merely not used (switch off) stays stored, and so does one
    // with no payload part, no JSON or no "exp"; a payload that is not Base64 is removed.
    const Case cases[] = {
        {"exactly at the margin", "", kNow + 300, "1", true, true, "AutoLogin login_token 未过期，将进行自动登录"},
        {"one second inside it", "", kNow + 299, "1", false, false, "AutoLogin login_token 过期"},
        {"switch off", "", kNow + 3000, "0", false, true, "auto_login_switch==0"},
        {"no payload part", "nodots", 0, "1", false, true, "CheckAutoLogin 出错！"},
        {"payload no JSON", Payload("not json"), 0, "1", false, true, "CheckAutoLogin 出错！"},
        {"payload no Base64", "h.*!*.s", 0, "1", false, false, "Base64Decode: the input is not valid Base64"},
        {"no exp", Payload(R"({"uid":"u"})"), 0, "1", false, true, "CheckAutoLogin 出错！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Console::Reset();
        // Giving "isAutoLogin" here keeps Channel() from filling in "1". Channel() also resets the
        // SDK and starts it up again, so each row runs with its own switch value.
        Channel(std::string(R"({"params": {"isAutoLogin": ")") + c.isAutoLogin + "\"}}");
        std::string token = c.token;
        if (token.empty()) {
            // A real login stores the service's token, whose payload carries the chosen "exp".
            server->login.tokenExp = c.exp;
            KestSpace::UserAuthHandler::Now = [] { return int64_t{0}; };  // any stored token is fresh
            // With nothing stored the login has to go through the channel, and the service then
            // issues a token that carries the row's expiry.
            KestSpace::KestPrefsAccess::Delete("auto_login_token");
            ASSERT_NE(Login(), nullptr);
            // Back to the time the rows' expiries are counted from. At time zero even the row with
            // 299 seconds would pass the check.
            KestSpace::UserAuthHandler::Now = [] { return kNow; };
            ASSERT_TRUE(KestSpace::KestTokenStore::Has());
        } else {
            StoreToken(token);
        }
        // The set-up login above may already have raised these counters, so only the differences
        // from here on are compared.
        const int autoBefore = server->login.autoLogins.load(), loginsBefore = NativeSdk::CallCount("login");
        KestSpace::UserAuthHandler* h = dynamic_cast<KestSpace::UserAuthHandler*>(
            KestSpace::KestSDKImpl::GetInstance().GetHandlers().userAuth.get());
        ASSERT_NE(h, nullptr);
        // This must run before Login(): a successful login can store a new token, which would hide
        // whether the check kept or dropped the old one.
        const bool usable = h->CheckAutoLogin();
        EXPECT_EQ(usable, c.autoLogin);
        EXPECT_EQ(KestSpace::KestTokenStore::Has(), c.kept);
        EXPECT_TRUE(LogHas(c.log)) << c.log;
        const Got* g = Login();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->code, 111) << g->data;
        EXPECT_EQ(server->login.autoLogins.load() - autoBefore, c.autoLogin ? 1 : 0);
        // One way in, not both: a usable token gives 1 automatic and 0 channel logins, any other
        // row 0 and 1.
        EXPECT_EQ(NativeSdk::CallCount("login") - loginsBefore, c.autoLogin ? 0 : 1) << "else the channel's login runs";
        KestSpace::KestPrefsAccess::Delete("auto_login_token");
    }
}

TEST_F(KestLoginTest, TheGameGetsTheReplyDataWithoutTokensInTheServicesOrder) {
    // The extension repeats "kest_uid" with another value, so the checks below can tell the
    // sources apart: the game's data and the session keep "k1001", while the channel is handed
    // "overridden".
    server->login.extension = R"({"vip":"3","kest_uid":"overridden"})";
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 111);
    // Comparing the whole text pins the order of the fields as well as their content. The
    // extension stays one escaped string and is not unpacked into the data.
    EXPECT_EQ(g->data, R"({"game_id":"g7","kest_uid":"k1001","channel_uid":"channel-user-1","extension":"{\"vip\":\"3\",\"kest_uid\":\"overridden\"}","info":{}})");
    EXPECT_EQ(Count(111), 1);
    EXPECT_EQ(Count(112), 0);
    EXPECT_EQ(KestSDKCache::kest_uid, "k1001");
    EXPECT_EQ(KestSDKCache::kest_token, "kt-k1001");
    EXPECT_EQ(KestSDKCache::gid, "g7");
    // The channel's login JSON went on with the device id, signed (the service checked it).
    const Received r = server->Requests().back();
    EXPECT_EQ(r.path, "/svc/login_three_url");
    EXPECT_EQ(r.Field("uid"), "channel-user-1");
    EXPECT_EQ(r.Field("token"), "channel-session-1");
    EXPECT_FALSE(r.Field("device_id").empty());
    // The channel is handed the extension, the service's fields winning.
    const auto ext = NativeSdk::CallsOf("setLoginExtension");
    ASSERT_EQ(ext.size(), 1u);
    // "kest_uid" keeps its first place but takes the extension's value; "vip", which the SDK's own
    // fields lack, comes last.
    EXPECT_EQ(ext[0].args[0], R"({"kest_uid":"overridden","kest_token":"kt-k1001","kest_sdk_version":"1.0.5","vip":"3"})");
    // The automatic-login token is stored sealed, with an owner-only key file; no log line has it.
    const std::string stored = KestSpace::KestPrefsAccess::Get("auto_login_token");
    EXPECT_EQ(stored.rfind("v1:", 0), 0u);
    // This check and the next belong together: the stored text must not contain the token, yet
    // Load() must give exactly that token back.
    EXPECT_EQ(stored.find(KestSDKCache::login_token), std::string::npos);
    EXPECT_EQ(KestSpace::KestTokenStore::Load().value_or(""), KestSDKCache::login_token);
    struct stat st {};
    ASSERT_EQ(::stat((dir / KestSpace::KestTokenStore::kKeyFile).c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also holds. What is left, 0600, is read and
    // write for the owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    for (const auto& e : engine::Console::Entries()) {
        EXPECT_EQ(e.text.find(KestSDKCache::login_token), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("kt-k1001"), std::string::npos) << e.text;
    }
}

TEST_F(KestLoginTest, AStoredValueThatDoesNotOpenIsNoToken) {
    // The expiry of 9,999,999,999 lies far beyond the test's clock, so it can't be the reason for
    // a refusal. Zero automatic logins therefore means that the missing seal alone ruled the value
    // out.
    KestSpace::KestPrefsAccess::Set("auto_login_token", "h." + Base64Url(R"({"exp":9999999999})") + ".s");  // plain, not sealed
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 111);
    EXPECT_EQ(server->login.autoLogins.load(), 0);
    // The untouched round trip is the control: it shows that Open() accepts what Seal() makes, so
    // the refusal below comes from the changed character.
    EXPECT_NE(KestSpace::KestTokenStore::Open(KestSpace::KestTokenStore::Seal("abc").value_or("")), std::nullopt);
    std::string sealed = KestSpace::KestTokenStore::Seal("abc").value_or("");
    const std::size_t mid = sealed.size() / 2;  // a full six bits (the last unit may carry padding bits only)
    // Writing 'A', or 'B' where an 'A' already stands, makes sure the character really differs
    // while the text stays within the Base64 alphabet.
    sealed[mid] = sealed[mid] == 'A' ? 'B' : 'A';
    EXPECT_EQ(KestSpace::KestTokenStore::Open(sealed), std::nullopt) << "a changed byte fails the tag";
}

TEST_F(KestLoginTest, TheBranchesOfTheReplyAsTheGameSeesThem) {
    struct Case {
        const char* name;
        std::function<void(LoginService&)> script;
        int code;
        const char* errMsg;
        const char* data;
    };
    // A null in the last column means that the data is not compared, which suits the successful
    // rows. Where play time blocks, the game gets the same text as error message and as data;
    // where the service gives a status of its own, the message is a fixed name and the data
    // carries the service's text.
    const Case cases[] = {
        {"real name off", [](LoginService& s) { s.realNameSwitch = 0; }, 111, "", nullptr},
        {"play time on, not blocked", [](LoginService& s) { s.fcmSwitch = 1; }, 111, "", nullptr},
        {"play time blocks", [](LoginService& s) { s.fcmSwitch = 1; s.fcmBlock = 1; }, 112, "play time is over", "play time is over"},
        {"channel check failed (1300)", [](LoginService& s) { s.status = 1300; s.msg = "channel says no"; }, 112, "LOGIN_CHANNEL_FAIL", "channel says no"},
        {"other status", [](LoginService& s) { s.status = 7; s.msg = "nope"; }, 112, "LOGIN_FAIL", "nope"},
        {"reply without kest_uid", [](LoginService& s) { s.missingKeys = {"kest_uid"}; }, 112, "LOGIN_FAIL", "LOGIN_FAIL"},
        {"reply without info", [](LoginService& s) { s.missingKeys = {"info"}; }, 112, "LOGIN_FAIL", "LOGIN_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the script first keeps one row's switches and missing keys from reaching the
        // next.
        server->login.ResetScript();
        c.script(server->login);
        const Got* g = Login();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->code, c.code);
        EXPECT_EQ(g->errMsg, c.errMsg);
        if (c.data) {
            EXPECT_EQ(g->data, c.data);
        }
        // Login() runs a few frames past the first outcome, so a second 111 or 112 that comes late
        // would be counted here.
        EXPECT_EQ(Count(111) + Count(112), 1) << "one outcome";
        for (const Got& x : game.got) EXPECT_TRUE(x.code == 111 || x.code == 112) << "no inner code reaches the game: " << x.code;
    }
    // A reply that is no JSON at all, and a service that cannot be reached.
    server->login.ResetScript();
    server->notJson = true;
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 112);
    EXPECT_EQ(Count(112), 1);
    server->notJson = false;
    server->status500 = true;
    // Login() empties the game's record, and g pointed into it, so the pointer has to be taken
    // again after every login.
    g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 112);
    EXPECT_EQ(g->errMsg, "LOGIN_FAIL");
    EXPECT_TRUE(LogHas("OnLoginError in ChannelSDK,errorMsg="));
}

// Hostile login replies: 100,000 nested arrays, and a reply cut in the middle of its "kest_token".
// Each ends in 112 as any unreadable reply does, with one error line that names the request and
// tells the failure by kind and byte offset; no piece of the token reaches the console, also with
// the debug switch on, which logs every reply.
TEST_F(KestLoginTest, AHostileLoginReplyEndsIn112WithOneLineAndNoTokenText) {
    struct Case {
        const char* name;
        bool deep;  // else cut inside the token
        bool debug;
        const char* why;
    };
    // Both faults run with the debug switch off and on, since the switch changes what is logged.
    // The expected texts stop before the byte offset, which is not pinned.
    const Case cases[] = {
        {"deep", true, false, "nested deeper than 256 levels at byte "},
        {"deep, debug", true, true, "nested deeper than 256 levels at byte "},
        {"cut in the token", false, false, "syntax error while parsing value - invalid string: missing closing quote at byte "},
        {"cut in the token, debug", false, true, "syntax error while parsing value - invalid string: missing closing quote at byte "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets both faults, naming the request for one and nothing for the other, so the
        // fault of the row before does not stay on.
        server->DeepReplyOn(c.deep ? "login_three" : "");
        server->CutReplyOn(c.deep ? "" : "login_three");
        KestSpace::KestSDK::IsDebug = c.debug;
        engine::Console::Clear();
        const Got* g = Login();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->code, 112);
        EXPECT_EQ(g->errMsg, "LOGIN_FAIL");
        // The game gets the same general text for both faults; only the console line tells them
        // apart.
        EXPECT_EQ(g->data, "数据解析错误");
        EXPECT_EQ(Count(112), 1);
        std::vector<std::string> errors;
        // Entries of every type are searched for the token, but only errors are collected for the
        // count. The search uses "kt-k", the start of a token such as "kt-k1001", so that a piece
        // cut off early is found too.
        for (const auto& e : engine::Console::Entries()) {
            if (e.type == engine::LogType::Error) errors.push_back(e.text);
            EXPECT_EQ(e.text.find("kt-k"), std::string::npos) << "a piece of the token: " << e.text.substr(0, 300);
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("KestNetworkBean: the reply of POST " + server->Url("/svc/login_three_url") + " can't be read: " + c.why, 0), 0u)
            << errors[0];
        EXPECT_FALSE(KestSpace::KestTokenStore::Has());
        EXPECT_EQ(KestSDKCache::kest_token, "");
    }
    server->DeepReplyOn("");
    server->CutReplyOn("");
    // The switch is a static of the SDK and would outlive this test if left on.
    KestSpace::KestSDK::IsDebug = false;
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 111) << "the next good reply logs in";
}

TEST_F(KestLoginTest, AFailedAutomaticLoginFallsBackToTheChannel) {
    // The expiry lies 1000 seconds ahead, well past the 300-second margin, so the local check
    // passes and the token is really sent. Only the service can refuse it, which is the path
    // wanted here.
    StoreToken(MakeToken("someone", kNow + 1000));  // not issued by this service
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 111);
    EXPECT_EQ(server->login.autoLogins.load(), 1);
    EXPECT_EQ(NativeSdk::CallCount("login"), 1);
    EXPECT_TRUE(LogHas("自动登录失败1，将尝试常规登录。"));
    EXPECT_TRUE(KestSpace::KestTokenStore::Has()) << "the new login stored the service's new token";
}

TEST_F(KestLoginTest, AChannelFailureThroughTheBridgeWithAStoredTokenDropsItAndRetriesOnce) {
    // Automatic login is switched off, so the stored token is not sent; it matters only because a
    // channel failure with a token in store is handled differently from one without.
    Channel(R"({"loginError": "channel refused", "params": {"isAutoLogin": "0"}})");
    StoreToken(MakeToken("someone", kNow + 1000));
    KestSpace::SdkTimerLibrary::Clock = [] { return 0.0; };
    double now = 0;
    // The timers read this local variable, so their time stands still until the test moves it,
    // however many frames run.
    KestSpace::SdkTimerLibrary::Clock = [&now] { return now; };
    game.got.clear();
    KestSpace::KestSDK::LoginChannel();
    Frames(5);
    EXPECT_FALSE(KestSpace::KestTokenStore::Has()) << "the bridge's 50101 counts as the login failure";
    EXPECT_EQ(Final(), nullptr) << "the first failure stays inside the SDK";
    now += 1.5;  // the serial executor's interval
    // Outcome() only waits. Login() would clear the record and start a further login, which would
    // spoil the count of two below.
    const Got* g = Outcome();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 112);
    // Two calls are the first attempt and its single retry; the game hears only of the second
    // failure.
    EXPECT_EQ(NativeSdk::CallCount("login"), 2);
    EXPECT_EQ(Count(112), 1);
}

TEST_F(KestLoginTest, LogoutClearsTheSessionAndUnbindReportsItsOutcome) {
    ASSERT_NE(Login(), nullptr);
    ASSERT_TRUE(KestSpace::KestTokenStore::Has());
    game.got.clear();
    KestSpace::KestSDK::Logout();
    RunUntil([&] { return Count(161) == 1; });
    EXPECT_EQ(Count(161), 1);
    EXPECT_TRUE(KestSDKCache::kest_uid.empty());
    EXPECT_FALSE(KestSpace::KestTokenStore::Has());
    EXPECT_TRUE(KestSpace::KestSDK::SwitchLogin());
    // The record was cleared before the logout, so the first login's 111 is gone and this waits
    // for the outcome of the switch.
    RunUntil([&] { return Final() != nullptr; });
    EXPECT_EQ(Final()->code, 111) << "a switched account logs in at the service again";

    game.got.clear();
    KestSpace::KestSDK::UnbindCharacter(core::NullableString("s1"), core::NullableString("r1"), core::NullableString("/notify"));
    RunUntil([&] { return Count(2401) == 1; });
    EXPECT_EQ(game.got.back().data, "UNBIND_CHARACTER_SUC");
    EXPECT_EQ(server->Requests().back().Field("channel_id"), "100");

    // Without a channel the handler takes neither logout nor switch.
    KestSpace::UserAuthHandler none([] { return static_cast<KestSpace::IChannel*>(nullptr); });
    EXPECT_FALSE(none.Logout());
    EXPECT_FALSE(none.SwitchLogin());
}

}  // namespace
