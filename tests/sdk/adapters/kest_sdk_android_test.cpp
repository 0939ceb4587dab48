// The Android channel over the native stand-in's bridge: each operation's activity call (target,
// method, descriptor, arguments), its result with and without the activity and with the method
// throwing, the isSupport guards, the extension answer, the descriptor match and the debug file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_pay_info.h"

namespace {

using KestSpace::KestSDKAndroid;
using KestSpace::KestUtils;
using native_sdk::NativeSdk;

constexpr const char* kActivity = NativeSdk::kActivityClass;
constexpr const char* kText = "Ljava/lang/String;";

class KestSDKAndroidTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        NativeSdk::Reset();
        KestSpace::Log::enable = true;
        dir = std::filesystem::temp_directory_path() / ("qn_kest_android_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        NativeSdk::Reset();
        KestSpace::Log::enable = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Console::Reset();
    }
    static void Script(const std::string& json) {
        std::string error;
        ASSERT_TRUE(NativeSdk::LoadScript(json, error)) << error;
    }
    static bool Logged(engine::LogType type, const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // The journal as "target method descriptor [arg|arg]" lines.
    static std::vector<std::string> Journal() {
        std::vector<std::string> out;
        for (const native_sdk::Call& c : NativeSdk::Calls()) {
            std::string args;
            for (const std::string& a : c.args) args += (args.empty() ? "" : "|") + a;
            out.push_back(c.target + " " + c.method + " " + c.descriptor + " [" + args + "]");
        }
        return out;
    }
};

std::string Text(const core::NullableString& t) { return t ? "text:" + *t : "null"; }
std::string Flag(bool b) { return b ? "true" : "false"; }

std::shared_ptr<KestSpace::KestRoleInfo> Role() {
    auto r = std::make_shared<KestSpace::KestRoleInfo>();
    r->RoleId = "r1";
    r->ServerId = "s1";
    r->ReportType = 3;
    return r;
}

TEST_F(KestSDKAndroidTest, EveryOperationIsItsActivityCall) {
    const std::string script = R"({"params": {"initUrl": "https://init.test", "centerDomain": "https://center.test",
        "roleDomain": "https://role.test", "channelId": "100", "subChannelId": "7", "Kest_App_Key": "K"},
        "extension": {"ls_a": "1"}})";
    KestSpace::KestPayInfo pay;
    pay.Id = "i1";
    pay.Price = 600;
    pay.RoleInfo = Role();
    const KestUtils::Dict product{{"product_id", "p1"}};
    const std::string payJson = KestUtils::encodePayParams(pay, product);
    const std::string roleJson = KestUtils::encodeGameData(*Role());
    const std::string s = kText;

    struct Row {
        const char* op;
        std::function<std::string(KestSDKAndroid&)> run;
        std::vector<std::string> journal;  // with the activity present
        std::string present, absent;      // results
        const char* throwing;              // the method made to throw
        std::string thrown;                // the result then
    };
    const std::string A = std::string(kActivity) + " ";
    const std::vector<Row> rows{
        {"InitSDK", [](KestSDKAndroid& a) { a.InitSDK(); return std::string("none"); },
         {A + "engineInitKest ()V []"}, "none", "none", "engineInitKest", "none"},
        {"Login", [](KestSDKAndroid& a) { a.Login(); return std::string("none"); }, {A + "login ()V []"}, "none", "none", "login", "none"},
        {"SetLoginExtension", [](KestSDKAndroid& a) { a.SetLoginExtension(R"({"t":1})"); return std::string("none"); },
         {A + "setLoginExtension (" + s + R"()V [{"t":1}])"}, "none", "none", "setLoginExtension", "none"},
        {"GetSDKExtension", [](KestSDKAndroid& a) { auto d = a.GetSDKExtension(); return d ? "dict:" + d->dump() : std::string("none"); },
         {A + "getSDKExtension ()" + s + " []"}, R"(dict:{"ls_a":"1"})", "none", "getSDKExtension", "none"},
        {"Pay", [&](KestSDKAndroid& a) { a.Pay(pay, product); return std::string("none"); },
         {A + "pay (" + s + ")V [" + payJson + "]"}, "none", "none", "pay", "none"},
        {"ReportRoleInfoToChannel", [](KestSDKAndroid& a) { a.ReportRoleInfoToChannel(*Role()); return std::string("none"); },
         {A + "submitExtraData (" + s + ")V [" + roleJson + "]"}, "none", "none", "submitExtraData", "none"},
        {"GetInitUrl", [](KestSDKAndroid& a) { return Text(a.GetInitUrl()); }, {A + "getInitUrl ()" + s + " []"},
         "text:https://init.test", "null", "getInitUrl", "null"},
        {"GetKestCenterDomain", [](KestSDKAndroid& a) { return Text(a.GetKestCenterDomain()); },
         {A + "getKestCenterDomain ()" + s + " []"}, "text:https://center.test", "null", "getKestCenterDomain", "null"},
        {"GetKestRoleDomain", [](KestSDKAndroid& a) { return Text(a.GetKestRoleDomain()); },
         {A + "getKestRoleDomain ()" + s + " []"}, "text:https://role.test", "null", "getKestRoleDomain", "null"},
        {"Logout", [](KestSDKAndroid& a) { return Flag(a.Logout()); }, {A + "isSupportLogout ()Z []", A + "logout ()V []"},
         "true", "false", "isSupportLogout", "false"},
        {"SwitchLogin", [](KestSDKAndroid& a) { return Flag(a.SwitchLogin()); },
         {A + "isSupportSwitchLogin ()Z []", A + "switchLogin ()V []"}, "true", "false", "isSupportSwitchLogin", "false"},
        {"Exit", [](KestSDKAndroid& a) { return Flag(a.Exit()); }, {A + "isSupportExit ()Z []", A + "exit ()V []"}, "true",
         "false", "isSupportExit", "false"},
        {"GetChannelId", [](KestSDKAndroid& a) { return Text(a.GetChannelId()); }, {A + "getChannelId ()" + s + " []"},
         "text:100", "null", "getChannelId", "null"},
        {"GetSubChannelId", [](KestSDKAndroid& a) { return Text(a.GetSubChannelId()); }, {A + "getSubChannelId ()" + s + " []"},
         "text:7", "null", "getSubChannelId", "null"},
        {"ExtendFunc", [](KestSDKAndroid& a) { return Text(a.ExtendFunc("share", {{"a", "1"}})); },
         {A + "extendFunc (" + s + s + ")" + s + R"( [share|{"a":"1"}])"}, "text:{}", "null", "extendFunc", "null"},
        {"NotifyNative", [](KestSDKAndroid& a) { a.NotifyNative(5, "x"); return std::string("none"); },
         {A + "notifyNative (I" + s + ")" + s + " [5|x]"}, "none", "none", "notifyNative", "none"},
        {"DealProductList", [](KestSDKAndroid& a) { a.DealProductList(R"({"product_list":[]})"); return std::string("none"); },
         {A + "dealProductList (" + s + R"()V [{"product_list":[]}])"}, "none", "none", "dealProductList", "none"},
        {"GetKestSDKParam", [](KestSDKAndroid& a) { return Text(a.GetKestSDKParam("Kest_App_Key")); },
         {A + "getKestSDKParam (" + s + ")" + s + " [Kest_App_Key]"}, "text:K", "null", "getKestSDKParam", "null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.op);
        NativeSdk::Reset();
        Script(script);
        {
            KestSDKAndroid android;
            EXPECT_EQ(row.run(android), row.present);
            EXPECT_EQ(Journal(), row.journal);
        }

        NativeSdk::Reset();
        engine::Console::Clear();
        Script(script);
        NativeSdk::SetActivityPresent(false);
        {
            KestSDKAndroid android;
            EXPECT_TRUE(Logged(engine::LogType::Warning, "no current activity")) << "construction warns";
            EXPECT_EQ(row.run(android), row.absent);
            EXPECT_TRUE(Journal().empty()) << "nothing reaches the Java side";
            EXPECT_TRUE(Logged(engine::LogType::Error, std::string("KestSDKAndroid: ") + row.throwing + " failed"))
                << "the first call's failure on the console";
        }

        NativeSdk::Reset();
        engine::Console::Clear();
        Script(script);
        NativeSdk::SetFailure(row.throwing, "boom");
        {
            KestSDKAndroid android;
            EXPECT_EQ(row.run(android), row.thrown);
            EXPECT_EQ(Journal(), std::vector<std::string>{row.journal[0]}) << "a failing guard stops the operation";
            EXPECT_TRUE(Logged(engine::LogType::Error, "java.lang.RuntimeException: boom"));
        }
    }
    for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find(payJson), std::string::npos) << "arguments are never logged";
}

TEST_F(KestSDKAndroidTest, TheGuardsAreAskedAfreshAndFalseStopsTheOperation) {
    Script(R"({"results": {"isSupportLogout": false, "isSupportSwitchLogin": false, "isSupportExit": false}})");
    KestSDKAndroid android;
    EXPECT_FALSE(android.Logout());
    EXPECT_FALSE(android.SwitchLogin());
    EXPECT_FALSE(android.Exit());
    EXPECT_EQ(NativeSdk::CallCount("logout") + NativeSdk::CallCount("switchLogin") + NativeSdk::CallCount("exit"), 0);
    NativeSdk::SetResult("isSupportExit", true);
    EXPECT_TRUE(android.Exit()) << "the guard is asked again on the next call";
    EXPECT_EQ(NativeSdk::CallCount("isSupportExit"), 2);
    EXPECT_EQ(NativeSdk::CallCount("exit"), 1);
}

TEST_F(KestSDKAndroidTest, TheExtensionAnswerGivesADictionaryOnlyForAJsonObject) {
    struct Row {
        nlohmann::json answer;
        std::optional<std::string> dict;
    };
    const Row rows[] = {
        {"[1, 2]", std::nullopt},
        {"5", std::nullopt},
        {"{\"a\": ", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
        {"{}", "{}"},
        {R"({"tgs_b": 2, "ls_a": "x", "big": 9007199254740993})", R"({"tgs_b":2,"ls_a":"x","big":9007199254740993})"},
    };
    KestSDKAndroid android;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer.dump());
        NativeSdk::SetResult("getSDKExtension", row.answer);
        auto d = android.GetSDKExtension();
        EXPECT_EQ(d ? std::optional<std::string>(d->dump()) : std::nullopt, row.dict);
    }
}

TEST_F(KestSDKAndroidTest, NotifyNativeResolvesOnlyTheMethodReturningString) {
    Script(R"({"methods": {"notifyNative": "(ILjava/lang/String;)V"}})");
    KestSDKAndroid android;
    android.NotifyNative(5, "x");
    EXPECT_EQ(NativeSdk::CallCount("notifyNative"), 0) << "a void method of the name does not match";
    EXPECT_TRUE(Logged(engine::LogType::Error,
                       "no method with name='notifyNative' signature='(ILjava/lang/String;)Ljava/lang/String;' in class "
                       "Lcom/kest/game/GameActivity;"));
    NativeSdk::SetMethod("notifyNative", "(ILjava/lang/String;)Ljava/lang/String;");
    android.NotifyNative(5, "x");
    ASSERT_EQ(NativeSdk::CallsOf("notifyNative").size(), 1u);
    EXPECT_EQ(NativeSdk::CallsOf("notifyNative")[0].args, (std::vector<std::string>{"5", "x"}));
}

TEST_F(KestSDKAndroidTest, CheckChannelNativeAsksTheMixSdkClassForItsVersion) {
    Script(R"({"sdkVersion": "2.4.1", "activity": false})");
    KestSDKAndroid android;
    EXPECT_TRUE(android.CheckChannelNative()) << "the class, not the activity";
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "com.kest.mixsdk.KestMixSDK getInstance ()Lcom/kest/mixsdk/KestMixSDK; []",
                             "com.kest.mixsdk.KestMixSDK getKestSDKVersion ()Ljava/lang/String; []"}));
    EXPECT_TRUE(Logged(engine::LogType::Log, "KestMixSDK Version: 2.4.1"));

    Script(R"({"native": false})");
    engine::Console::Clear();
    EXPECT_FALSE(android.CheckChannelNative());
    EXPECT_TRUE(Logged(engine::LogType::Error, "java.lang.ClassNotFoundException: com.kest.mixsdk.KestMixSDK"))
        << "the failure's message in the SDK log";
}

TEST_F(KestSDKAndroidTest, TheDebugConfigurationFile) {
    const std::filesystem::path file = dir / "KestConfig.txt";
    auto write = [&](const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    struct Row {
        const char* file;  // none: no file
        const char* key;
        const char* value;
        bool unavailable;  // the failure line
    };
    const Row rows[] = {
        {nullptr, "a", "", false},
        {R"({"a": 1, "n": null, "logEnable": "true"})", "a", "1", false},
        {R"({"a": 1})", "b", "", false},
        {R"({"a": 1, "n": null})", "n", "", false},
        {R"({"logEnable": "true"})", "logEnable", "true", false},
        {R"([{"a": 1}])", "a", "", false},
        {R"({"a": )", "a", "", true},
        {"\xff\xfe", "a", "", true},
    };
    KestSDKAndroid android;
    KestSpace::KestSDKDefault fallback(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file ? row.file : "(no file)");
        std::filesystem::remove(file);
        if (row.file) write(row.file);
        engine::Console::Clear();
        EXPECT_EQ(android.GetDebugConfig(row.key), row.value);
        EXPECT_EQ(fallback.GetDebugConfig(row.key), row.value) << "the default channel reads the same file";
        EXPECT_EQ(engine::Console::Contains(engine::LogType::Log, "debug configuration is unavailable"), row.unavailable);
    }
}

}  // namespace
