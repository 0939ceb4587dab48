// The account service's client against the phone-account service on the loopback peer: each
// request's query as the service received it, the replies and their tips (the unreadable ones
// included), the saved user in the SDK's SQLite preferences, the checks, and the log lines.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/sdk/account/account_fixture.h"

namespace qn_test {
namespace {

constexpr const char* kPhone = "13800000000";

TEST_F(AccountTest, EachRequestReachesTheServiceWithItsParametersInOrder) {
    account.AddAccount("13900000000", QNEncrypts::md5("old_pw1"));
    const std::string md5 = QNEncrypts::md5("abc123");
    struct Row {
        const char* what;
        std::function<void()> send;
        const char* service;
        std::string query;
    } rows[] = {
        {"login with a password", [] { QNAccountFlows::Login(kPhone, "abc123", {}, nullptr); }, "login",
         std::string("acc=13800000000&type=account&pwd=") + md5 + "&channel_id=7"},
        {"login without a password", [] { QNAccountFlows::Login(kPhone, "", {}, nullptr); }, "login",
         "acc=13800000000&type=account&channel_id=7"},
        {"registration code", [] { QNAccountFlows::RegistCode(kPhone, {}); }, "code", "type=reg&phone=13800000000"},
        {"registration", [] { QNAccountFlows::Regist(kPhone, "abc123", {}, nullptr); }, "regbyacc",
         std::string("account=13800000000&pwd=") + md5 + "&channel_id=7"},
        {"registration without a password", [] { QNAccountFlows::Regist("13700000000", "", {}, nullptr); }, "regbyacc",
         "account=13700000000&channel_id=7"},
        {"reset code", [] { QNAccountFlows::ResetCode("13900000000", {}); }, "code", "type=pwdcode&phone=13900000000"},
        {"reset", [] { QNAccountFlows::ResetPwd("13900000000", "abc123", "2468", {}, nullptr); }, "getpwdbyphone",
         std::string("phone=13900000000&pwd=") + md5 + "&code=2468"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.ClearRequests();
        row.send();
        EXPECT_TRUE(QNLoading::IsShowing()) << "the loading view shows while the request runs";
        ASSERT_TRUE(Answered(row.service));
        const kest_test::Received r = account.Of(row.service).back();
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.path, std::string("/index.php/RdAccount/") + row.service);
        EXPECT_EQ(r.query, row.query);
        Until([] { return QNTips::Showing().empty(); });
    }
    EXPECT_EQ(account.AccountMd5("13900000000"), md5) << "the reset reached the service";
}

TEST_F(AccountTest, TheUrlTablesLoginAddressReplacesTheSetting) {
    EXPECT_EQ(QNConstants::BaseUrl(), account.BaseUrl());
    EXPECT_EQ(QNConstants::loginUrl(), account.BaseUrl() + "/login");
    KestSpace::KestSDKUrls::SY_Login_Url.clear();
    EXPECT_EQ(QNConstants::BaseUrl(), QNConstants::DefaultBaseUrl());
    EXPECT_TRUE(QNConstants::BaseUrl().starts_with("http://"));
    EXPECT_TRUE(QNConstants::BaseUrl().ends_with("/index.php/RdAccount"));
    // The peer's own init reply names "/svc/sy_login_url": the service answers there too.
    KestSpace::KestSDKUrls::SY_Login_Url = server.Url("/svc/sy_login_url");
    QNAccountFlows::RegistCode(kPhone, {});
    ASSERT_TRUE(Answered("code"));
    EXPECT_EQ(account.Of("code").back().path, "/svc/sy_login_url/code");
    EXPECT_TRUE(Until([] { return QNTips::Showing() == "验证码发送成功"; }));
}

TEST_F(AccountTest, ClientEdgeCases) {
    EXPECT_EQ(QNUtils::GetRequestURL("https://h/p", {}), "https://h/p") << "no parameters, no '?'";
    EXPECT_EQ(QNUtils::GetRequestURL("https://h/p", {{"a", "1"}, {"b", "x&y=z 中"}}),
              "https://h/p?a=1&b=x%26y%3Dz%20%E4%B8%AD");
    EXPECT_EQ(QNUtils::GetRequestURL("u", {{"pwd", "0123456789abcdef0123456789abcdef"}, {"type", "account"}}),
              "u?pwd=0123456789abcdef0123456789abcdef&type=account") << "digests and fixed words unchanged";

    EXPECT_EQ(QNUtils::getUser(), "") << "nothing saved";
    QNUtils::saveUser("13800000000", "first1");
    EXPECT_EQ(QNUtils::getUser(), "13800000000,first1");
    QNUtils::saveUser("13900000000", "second2");
    EXPECT_EQ(QNUtils::getUser(), "13900000000,second2") << "the second replaces the first";
    KestSpace::KestPrefsAccess::Set(QNUtils::kUserKey, "");
    EXPECT_EQ(QNUtils::getUser(), "") << "an empty entry";

    KestSpace::KestSDKUrls::SY_Login_Url.clear();
    QNConstants::SetBaseUrl("http://acc.example.invalid/index.php/RdAccount");
    EXPECT_EQ(QNConstants::createOrderUrl(), "http://acc.example.invalid/index.php/pay/createOrder");
    QNConstants::SetBaseUrl("http://h/RdAccount/index.php/RdAccount");
    EXPECT_EQ(QNConstants::createOrderUrl(), "http://h/index.php/pay/createOrder") << "every \"/RdAccount\" goes";
    QNConstants::ResetBaseUrl();
    EXPECT_EQ(QNConstants::createOrderUrl().find("/RdAccount"), std::string::npos);
    EXPECT_TRUE(QNConstants::createOrderUrl().ends_with("/index.php/pay/createOrder"));
}

TEST_F(AccountTest, TheSavedUserIsTheDesEntryOfAccountAndPassword) {
    QNUtils::saveUser("13800000000", "abc123");
    // openssl enc -des-cbc -K 70776172686e746f -iv 70776172686e746f -base64 of "13800000000,abc123"
    EXPECT_EQ(KestSpace::KestPrefsAccess::Get("UserInfo"), "cFvHAbH8Frq3GeUY8j6FGznPt/s2mX5+");
    EXPECT_EQ(QNUtils::getUser(), "13800000000,abc123");
    EXPECT_EQ(QNEncrypts::DESDecrypt("cFvHAbH8Frq3GeUY8j6FGznPt/s2mX5+", "pwarhnto"), "13800000000,abc123");
    EXPECT_THROW(QNEncrypts::DESEncrypt("x", "short"), core::ArgumentException);

    // Read under another key, or damaged: none, one line, never the entry.
    struct Row {
        const char* what;
        std::string key, stored;
    } rows[] = {
        {"another key", "otherkey", "cFvHAbH8Frq3GeUY8j6FGznPt/s2mX5+"},
        {"no Base64", "pwarhnto", "not base64!"},
        {"not whole blocks", "pwarhnto", "cFvHAbH8Frq3GeUY"},
        {"padding inside", "pwarhnto", "cF==AbH8Frq3GeUY"},
        {"a key of 7", "pwarhnt", "cFvHAbH8Frq3GeUY8j6FGznPt/s2mX5+"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::Console::Reset();
        QNConstants::SetCredentialKey(row.key);
        KestSpace::KestPrefsAccess::Set("UserInfo", row.stored);
        EXPECT_EQ(QNUtils::getUser(), "");
        EXPECT_EQ(LinesWith("QN saved user does not read"), 1);
        EXPECT_EQ(AllLines().find(row.stored), std::string::npos);
    }
}

TEST_F(AccountTest, ValidationPatternsMatchTheWholeAsciiText) {
    struct Row {
        bool (*check)(std::string_view);
        const char* text;
        bool ok;
    } rows[] = {
        {QNUtils::checkPhone, "13800000000", true},   {QNUtils::checkPhone, "1380000000", false},
        {QNUtils::checkPhone, "138000000001", false}, {QNUtils::checkPhone, "13800000000\n", false},
        {QNUtils::checkPhone, "１３８００００００００", false}, {QNUtils::checkPhone, "", false},
        {QNUtils::checkPwd, "abc_12", true},          {QNUtils::checkPwd, "abcdefghijkl", true},
        {QNUtils::checkPwd, "abc12", false},          {QNUtils::checkPwd, "abcdefghijklm", false},
        {QNUtils::checkPwd, "abc 123", false},        {QNUtils::checkPwd, "密码密码密码", false},
        {QNUtils::checkCaptcha, "2468", true},        {QNUtils::checkCaptcha, "246", false},
        {QNUtils::checkCaptcha, "24a8", false},       {QNUtils::checkIdCard, "11010519491231002X", true},
        {QNUtils::checkIdCard, "110105194912310021", true}, {QNUtils::checkIdCard, "11010519491231002x", false},
    };
    for (const Row& row : rows) EXPECT_EQ(row.check(row.text), row.ok) << row.text;
}

// Replies of a login, scripted at the service: what the player is shown and what is kept.
TEST_F(AccountTest, RepliesOfALogin) {
    struct Row {
        const char* what;
        std::string body;  // "" : the service's own answer
        std::function<void(kest_test::KestTestServer&, kest_test::KestAccountService&)> fault;
        bool success;
        std::string tip;
        bool shapeLine;
    } rows[] = {
        {"status as a number", "", nullptr, true, "", false},
        {"status as text", "", [](auto&, auto& a) { a.statusAsText = true; }, true, "", false},
        {"refused with a message", R"({"s": 0, "m": "账号或密码错误"})", nullptr, false, "账号或密码错误", false},
        {"refused as text", R"({"s": "-3", "m": "冻结"})", nullptr, false, "冻结", false},
        {"refused without a message", R"({"s": 2})", nullptr, false, "", false},
        {"no JSON", "<html>busy</html>", nullptr, false, "网络请求出错！", true},
        {"a JSON array", "[1]", nullptr, false, "网络请求出错！", true},
        {"no status", R"({"m": "x", "d": {"token": "t-secret"}})", nullptr, false, "服务器返回格式不正确", true},
        {"a status that is no integer", "", [](auto&, auto& a) { a.statusNotInteger = true; }, false, "服务器返回格式不正确", true},
        {"a fractional status", R"({"s": 1.5})", nullptr, false, "服务器返回格式不正确", true},
        {"success without data", "", [](auto&, auto& a) { a.loginWithoutData = true; }, false, "服务器返回格式不正确", true},
        {"success without user_id", "", [](auto&, auto& a) { a.loginWithout = "user_id"; }, false, "服务器返回格式不正确", true},
        {"success without token", "", [](auto&, auto& a) { a.loginWithout = "token"; }, false, "服务器返回格式不正确", true},
        {"data that is no object", R"({"s": 1, "d": "t-secret"})", nullptr, false, "服务器返回格式不正确", true},
        {"status 500", "", [](auto& s, auto&) { s.status500 = true; }, false, "网络请求出错！", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::Console::Reset();
        KestSpace::KestPrefsAccess::Delete("UserInfo");
        QNUser::Clear();
        account.AddAccount(kPhone, QNEncrypts::md5("abc123"));
        account.statusAsText = account.statusNotInteger = account.loginWithoutData = false;
        account.loginWithout.clear();
        server.status500 = false;
        account.Unscript("login");
        if (!row.body.empty()) account.Script("login", row.body);
        if (row.fault) row.fault(server, account);
        server.ClearRequests();
        std::vector<std::string> got;
        QNAccountFlows::Login(kPhone, "abc123", {}, [&got](const std::string& p, const std::string& u, const std::string& t) {
            got = {p, u, t};
        });
        ASSERT_TRUE(Answered("login"));
        EXPECT_FALSE(QNLoading::IsShowing());
        EXPECT_EQ(QNTips::Showing(), row.tip);
        if (row.success) {
            ASSERT_EQ(got.size(), 3u);
            EXPECT_EQ(got[0], kPhone);
            EXPECT_EQ(got[1], "1000");
            EXPECT_TRUE(got[2].starts_with("qn-token-1000-"));
            EXPECT_EQ(QNUser::uid, "1000");
            EXPECT_EQ(QNUser::token, got[2]);
            EXPECT_EQ(QNUtils::getUser(), "13800000000,abc123");
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(QNUser::token, "");
            EXPECT_FALSE(KestSpace::KestPrefsAccess::Has("UserInfo")) << "nothing stored";
        }
        EXPECT_EQ(LinesWith("QN reply "), row.shapeLine ? 1 : 0);
        const std::string lines = AllLines();
        EXPECT_EQ(lines.find("t-secret"), std::string::npos) << "the shape holds keys, no values";
        EXPECT_EQ(lines.find("busy"), std::string::npos);
        Until([] { return QNTips::Showing().empty(); });
    }
    // The shape line names the keys that were there.
    EXPECT_EQ(QNReply::Shape(R"({"s": 1, "d": {"user_id": 7, "x": [1, 2]}})"), R"({"s":number,"d":{"user_id":number,"x":array(2)}})");
    EXPECT_EQ(QNReply::Shape("oops"), "no JSON object (4 bytes)");
}

TEST_F(AccountTest, TheOtherFlowsTipsOnSuccess) {
    account.AddAccount("13900000000", QNEncrypts::md5("old_pw1"));
    account.statusAsText = true;
    struct Row {
        const char* what;
        std::function<void(std::function<void()>)> send;
        const char* service;
        const char* tip;
        std::string savedUser;
    } rows[] = {
        {"registration code", [](auto) { QNAccountFlows::RegistCode(kPhone, {}); }, "code", "验证码发送成功", ""},
        {"registration", [](auto after) { QNAccountFlows::Regist(kPhone, "abc123", {}, after); }, "regbyacc", "注册成功",
         "13800000000,abc123"},
        {"registration of a taken phone", [](auto) { QNAccountFlows::Regist("13900000000", "abc123", {}, nullptr); }, "regbyacc",
         "账号已存在", ""},
        {"reset code", [](auto) { QNAccountFlows::ResetCode("13900000000", {}); }, "code", "验证码发送成功", ""},
        {"reset", [](auto after) { QNAccountFlows::ResetPwd("13900000000", "new_pw2", "2468", {}, after); }, "getpwdbyphone",
         "重置密码成功", "13900000000,new_pw2"},
        {"reset with a used code", [](auto) { QNAccountFlows::ResetPwd("13900000000", "new_pw3", "2468", {}, nullptr); },
         "getpwdbyphone", "验证码错误", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KestSpace::KestPrefsAccess::Delete("UserInfo");
        server.ClearRequests();
        int after = 0;
        row.send([&after] { ++after; });
        ASSERT_TRUE(Answered(row.service));
        EXPECT_EQ(QNTips::Showing(), row.tip);
        EXPECT_EQ(QNUtils::getUser(), row.savedUser);
        EXPECT_EQ(after, 0) << "the follow-up waits for the tip to end";
        EXPECT_TRUE(Until([] { return QNTips::Showing().empty(); }));
        EXPECT_EQ(after, row.savedUser.empty() ? 0 : 1);
    }
}

TEST_F(AccountTest, AStalledServiceNeverHoldsTheFrame) {
    server.delayMs = 11000;
    QNAccountFlows::Login(kPhone, "abc123", {}, nullptr);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    bool shownThroughout = true;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(9000)) {
        engine::Engine::RunFrame(0.05f);
        ++frames;
        shownThroughout = shownThroughout && QNLoading::IsShowing();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(frames, 300) << "frames kept running";
    EXPECT_TRUE(shownThroughout) << "the loading view stays until the time-out";
    EXPECT_TRUE(Until([] { return !QNLoading::IsShowing(); }, 4));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 9.9);
    EXPECT_EQ(QNTips::Showing(), "网络请求出错！");
    server.delayMs = 0;
}

// With the SDK's debug switch on, a registration, a login and a reset leave no secret in a line.
TEST_F(AccountTest, NoLogLineHoldsASecret) {
    const std::string pwd = "abc123", newPwd = "new_pw9", code = account.nextCode;
    QNAccountFlows::Hooks hooks{[](const std::string& body) { KestSpace::Log::i("QN Respond Suc: " + body); },
                                [](const std::string& e) { KestSpace::Log::i("QN Respond Err: " + e); }};
    QNAccountFlows::RegistCode(kPhone, hooks);
    ASSERT_TRUE(Answered("code"));
    QNAccountFlows::Regist(kPhone, pwd, hooks, nullptr);
    ASSERT_TRUE(Answered("regbyacc"));
    std::string token;
    QNAccountFlows::Login(kPhone, pwd, hooks, [&token](auto&, auto&, const std::string& t) { token = t; });
    ASSERT_TRUE(Answered("login"));
    QNAccountFlows::ResetCode(kPhone, hooks);
    ASSERT_TRUE(Answered("code", 2));
    QNAccountFlows::ResetPwd(kPhone, newPwd, code, hooks, nullptr);
    ASSERT_TRUE(Answered("getpwdbyphone"));
    // The service's reply of a login, logged whole, and the saved value, logged by a careless caller.
    KestSpace::Log::i("QN Respond Suc: {\"s\":1,\"d\":{\"user_id\":\"1000\",\"token\":\"" + token + "\"}}");
    KestSpace::Log::i("prefs UserInfo=" + KestSpace::KestPrefsAccess::Get("UserInfo") + "&pwd=" + QNEncrypts::md5(pwd));
    ASSERT_FALSE(token.empty());
    const std::string lines = AllLines();
    EXPECT_NE(lines.find("QN request: " + account.BaseUrl() + "/login\r\n"), std::string::npos) << lines;
    for (const std::string& secret : {QNEncrypts::md5(pwd), QNEncrypts::md5(newPwd), "code=" + code, "\"" + code + "\"", token, pwd, newPwd,
                                      KestSpace::KestPrefsAccess::Get("UserInfo")})
        EXPECT_EQ(lines.find(secret), std::string::npos) << secret << " in\n" << lines;
}

}  // namespace
}  // namespace qn_test
