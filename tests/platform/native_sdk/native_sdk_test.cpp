// The native SDK stand-in: scripted answers queued to later frames, the calls it records.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/messages.h"
#include "platform/engine/time.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/native_sdk/system_log.h"

namespace {

using native_sdk::Answer;
using native_sdk::NativeSdk;

class NativeSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        NativeSdk::Reset();
    }
    void TearDown() override { NativeSdk::Reset(); }
    // Runs one frame and takes what is due in it.
    static std::vector<native_sdk::Result> Frame() {
        engine::Engine::RunFrame(1.0f / 30);
        return NativeSdk::TakeDue(engine::Time::FrameCount());
    }
};

TEST_F(NativeSdkTest, DefaultsAnswerInitExtraDataAndNotchOnTheNextFrame) {
    NativeSdk::Invoke(NativeSdk::kInit, {"a"});
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    NativeSdk::Invoke(NativeSdk::kGetNotchScreen);
    NativeSdk::Invoke(NativeSdk::kOpenNotchScreen);
    EXPECT_TRUE(NativeSdk::TakeDue(engine::Time::FrameCount()).empty()) << "never in the frame of the call";
    auto r = Frame();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, 101);
    EXPECT_EQ(r[1].code, 2201);
    EXPECT_EQ(r[1].data, "{}");
    EXPECT_EQ(r[2].code, 700);
    EXPECT_EQ(r[2].data, "-1");
    EXPECT_EQ(NativeSdk::PendingCount(), 0u);
    ASSERT_EQ(NativeSdk::Calls().size(), 4u);
    EXPECT_EQ(NativeSdk::Calls()[0].args, std::vector<std::string>{"a"});
    EXPECT_EQ(NativeSdk::Calls()[0].target, NativeSdk::kActivityClass);
    EXPECT_EQ(NativeSdk::Calls()[0].descriptor, "") << "an untyped call";
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kOpenNotchScreen), 1);
}

TEST_F(NativeSdkTest, ScriptFileFieldsSetTheDefaultAnswers) {
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"extraData": {"debugLevel": "off", "n": 3}, "notch": {"hasNotchScreen": "true"}})", error)) << error;
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    NativeSdk::Invoke(NativeSdk::kGetNotchScreen);
    auto r = Frame();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].data, R"({"debugLevel":"off","n":3})");
    EXPECT_EQ(r[1].data, R"({"hasNotchScreen":"true"})");

    ASSERT_TRUE(NativeSdk::LoadScript(R"({"extraDataError": "timeout"})", error));
    NativeSdk::Invoke(NativeSdk::kGetInitExtraData);
    r = Frame();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 2202);
    EXPECT_EQ(r[0].data, "timeout");
}

TEST_F(NativeSdkTest, RowsAreDelayedOneAfterAnotherAndTurnsFollowTheCalls) {
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"answers": {"getHotUpdateInfo2": [
        [{"code": 1002, "data": "down", "delay": 2}],
        [{"code": 1001, "data": {"totalSize": 10}}, {"code": 1102, "delay": 0}, {"code": 1101, "delay": 3}]
      ]}})", error)) << error;
    NativeSdk::Invoke("getHotUpdateInfo2");
    EXPECT_TRUE(Frame().empty());
    auto r = Frame();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 1002);
    NativeSdk::Invoke("getHotUpdateInfo2");  // the second call takes the second turn
    r = Frame();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code, 1001);
    EXPECT_EQ(r[0].data, R"({"totalSize":10})");
    EXPECT_EQ(r[1].code, 1102);
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(Frame().empty());
    r = Frame();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 1101);
    NativeSdk::Invoke("getHotUpdateInfo2");  // the last turn repeats
    EXPECT_EQ(Frame().size(), 2u);
}

TEST_F(NativeSdkTest, UnansweredAndUnknownMethodsAreRecordedOnly) {
    NativeSdk::SetAnswers(NativeSdk::kInit, {});
    NativeSdk::Invoke(NativeSdk::kInit);
    NativeSdk::Invoke("somethingElse", {"a", "b"});
    NativeSdk::Invoke(NativeSdk::kAddNotify, {"text", "30", "1"});
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(NativeSdk::CallsOf("somethingElse")[0].args.size(), 2u);
    auto n = NativeSdk::Notifications();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].content, "text");
    EXPECT_EQ(n[0].delay, "30");
    EXPECT_EQ(n[0].jobId, "1");
}

TEST_F(NativeSdkTest, MalformedScriptsAreRefusedAndChangeNothing) {
    const char* bad[] = {
        "not json",
        "[]",
        R"({"extraData": "x"})",
        R"({"answers": []})",
        R"({"answers": {"init": {"code": 1}}})",
        R"({"answers": {"init": [{"data": "no code"}]}})",
        R"({"answers": {"init": [{"code": 1, "delay": -1}]}})",
        R"({"answers": {"init": [{"code": 1, "delay": 1.5}]}})",
        R"({"answers": {"init": [{"code": 99999999999}]}})",
        R"({"answers": {"init": [[{"code": 1}], {"code": 2}]}})",
        R"({"activity": 1})",
        R"({"methods": []})",
        R"({"methods": {"login": 3}})",
        R"({"failures": ["login"]})",
        R"({"results": {"getChannelId": [1]}})",
        R"({"results": {"getChannelId": 100}})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(NativeSdk::LoadScript(text, error));
        EXPECT_FALSE(error.empty());
    }
    NativeSdk::Invoke(NativeSdk::kInit);
    auto r = Frame();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 101);
}

TEST_F(NativeSdkTest, DescriptorsFollowTheArgumentsAndTheExpectedResult) {
    using native_sdk::JavaArg;
    using native_sdk::JavaKind;
    using native_sdk::JavaType;
    struct Row {
        std::vector<JavaArg> args;
        JavaType result;
        const char* descriptor;
    };
    const Row rows[] = {
        {{}, {JavaKind::Void, {}}, "()V"},
        {{JavaArg::Text("a")}, {JavaKind::Void, {}}, "(Ljava/lang/String;)V"},
        {{JavaArg::Int(5), JavaArg::Text("x")}, {JavaKind::Text, {}}, "(ILjava/lang/String;)Ljava/lang/String;"},
        {{}, {JavaKind::Bool, {}}, "()Z"},
        {{JavaArg::Text("a"), JavaArg::Int(1)}, {JavaKind::Int, {}}, "(Ljava/lang/String;I)I"},
        {{}, {JavaKind::Object, "com.kest.mixsdk.KestMixSDK"}, "()Lcom/kest/mixsdk/KestMixSDK;"},
    };
    for (const Row& row : rows) EXPECT_EQ(NativeSdk::Descriptor(row.args, row.result), row.descriptor);
}

// Typed calls resolve by name and descriptor; a resolved call is journalled and queues the method's
// rows; a throwing one is journalled and queues nothing; an unresolved one leaves no trace.
TEST_F(NativeSdkTest, TypedCallsOnTheActivityAndTheMixSdkClass) {
    using native_sdk::JavaArg;
    using native_sdk::JavaKind;
    using native_sdk::JavaType;
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"params": {"channelId": "120"}, "results": {"getSubChannelId": null,
        "isSupportExit": false}, "failures": {"login": "no network"}, "sdkVersion": "3.0"})", error)) << error;
    const native_sdk::JavaObject activity = NativeSdk::CurrentActivity(error);
    ASSERT_TRUE(activity);
    const JavaType text{JavaKind::Text, {}}, none{JavaKind::Void, {}}, flag{JavaKind::Bool, {}};

    EXPECT_TRUE(NativeSdk::CallMethod(activity, NativeSdk::kInit, {}, none).ok);
    EXPECT_EQ(NativeSdk::CallMethod(activity, "getChannelId", {}, text).text, std::optional<std::string>("120"));
    EXPECT_EQ(NativeSdk::CallMethod(activity, "getSubChannelId", {}, text).text, std::nullopt) << "a scripted null";
    const native_sdk::JavaResult exit = NativeSdk::CallMethod(activity, "isSupportExit", {}, flag);
    EXPECT_TRUE(exit.ok);
    EXPECT_FALSE(exit.flag);
    EXPECT_TRUE(NativeSdk::CallMethod(activity, "isSupportLogout", {}, flag).flag) << "the default guard";
    const native_sdk::JavaResult login = NativeSdk::CallMethod(activity, "login", {}, none);
    EXPECT_FALSE(login.ok);
    EXPECT_EQ(login.error, "java.lang.RuntimeException: no network");
    const native_sdk::JavaResult wrong = NativeSdk::CallMethod(activity, "getChannelId", {JavaArg::Int(1)}, text);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error, "java.lang.NoSuchMethodError: no method with name='getChannelId' signature='(I)Ljava/lang/String;' "
                           "in class Lcom/kest/game/GameActivity;");
    EXPECT_FALSE(NativeSdk::CallMethod(native_sdk::JavaObject{}, "login", {}, none).ok);

    const native_sdk::JavaResult sdk = NativeSdk::CallStatic(NativeSdk::kMixSdkClass, "getInstance", {},
                                                             JavaType{JavaKind::Object, NativeSdk::kMixSdkClass});
    ASSERT_TRUE(sdk.ok);
    EXPECT_EQ(NativeSdk::CallMethod(sdk.object, "getKestSDKVersion", {}, text).text, std::optional<std::string>("3.0"));
    EXPECT_FALSE(NativeSdk::CallStatic(NativeSdk::kMixSdkClass, "getInstance", {}, JavaType{JavaKind::Object, "java.lang.Object"}).ok);
    EXPECT_FALSE(NativeSdk::CallStatic("com.kest.Other", "getInstance", {}, JavaType{JavaKind::Object, "com.kest.Other"}).ok);

    std::vector<std::string> journal;
    for (const native_sdk::Call& c : NativeSdk::Calls()) journal.push_back(c.target + " " + c.method + " " + c.descriptor);
    const std::string a = std::string(NativeSdk::kActivityClass) + " ";
    EXPECT_EQ(journal, (std::vector<std::string>{a + "engineInitKest ()V", a + "getChannelId ()Ljava/lang/String;",
                                                 a + "getSubChannelId ()Ljava/lang/String;", a + "isSupportExit ()Z",
                                                 a + "isSupportLogout ()Z", a + "login ()V",
                                                 "com.kest.mixsdk.KestMixSDK getInstance ()Lcom/kest/mixsdk/KestMixSDK;",
                                                 "com.kest.mixsdk.KestMixSDK getKestSDKVersion ()Ljava/lang/String;"}));
    auto r = Frame();
    ASSERT_EQ(r.size(), 1u) << "engineInitKest's row; the throwing login queued none";
    EXPECT_EQ(r[0].code, 101);

    NativeSdk::SetActivityPresent(false);
    EXPECT_FALSE(NativeSdk::CurrentActivity(error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(NativeSdk::CallMethod(activity, "getChannelId", {}, text).ok) << "the reference taken before is gone too";
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"native": false})", error)) << error;
    EXPECT_EQ(NativeSdk::CallStatic(NativeSdk::kMixSdkClass, "getInstance", {}, JavaType{JavaKind::Object, NativeSdk::kMixSdkClass}).error,
              "java.lang.ClassNotFoundException: com.kest.mixsdk.KestMixSDK");
    EXPECT_FALSE(NativeSdk::CallMethod(sdk.object, "getKestSDKVersion", {}, text).ok);
}

TEST_F(NativeSdkTest, MissingScriptFileKeepsTheDefaults) {
    std::string error;
    EXPECT_TRUE(NativeSdk::LoadScriptFile("/nonexistent/native_sdk.json", error));
    EXPECT_TRUE(error.empty());
}

}  // namespace

namespace {

TEST_F(NativeSdkTest, ForcedUpdateFollowsTheLastReplyOnlyToAllowedHosts) {
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"forceUpdateHosts": ["Update.Example"], "answers": {"getHotUpdateInfo2": [[
        {"code": 1111, "data": {"force_update_version": "2", "force_update_url": "https://update.example/a.apk", "force_update_type": "download"}}],
        [{"code": 1111, "data": {"force_update_version": "2", "force_update_url": "https://other.example/a", "force_update_type": "open"}}]]}})",
                                      error))
        << error;
    NativeSdk::Invoke(NativeSdk::kForceUpdate);  // no reply yet: nothing
    EXPECT_TRUE(NativeSdk::InstalledPackages().empty());
    NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2);
    Frame();
    NativeSdk::Invoke(NativeSdk::kForceUpdate);
    ASSERT_EQ(NativeSdk::InstalledPackages().size(), 1u);
    EXPECT_EQ(NativeSdk::InstalledPackages()[0], "https://update.example/a.apk");
    NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2);
    Frame();
    NativeSdk::Invoke(NativeSdk::kForceUpdate);
    EXPECT_TRUE(NativeSdk::OpenedUrls().empty());
    EXPECT_FALSE(NativeSdk::LoadScript(R"({"forceUpdateHosts": "x"})", error));
    EXPECT_FALSE(NativeSdk::LoadScript(R"({"forceUpdateHosts": [3]})", error));
}

}  // namespace

namespace {

// A stand-in for the SDK's result object: keeps every message it takes.
struct Inbox final : engine::Behaviour, engine::MessageReceiver {
    std::vector<std::pair<std::string, std::string>> got;
    bool OnMessage(std::string_view method, const std::string& text) override {
        if (method != "OnAndroidResult") return false;
        got.emplace_back(std::string(method), text);
        return true;
    }
};

TEST_F(NativeSdkTest, ConnectedChannelSendsDueRowsAsMessagesAtTheFrameStart) {
    auto* inbox = engine::GameObject::Create(NativeSdk::kCallbackObject)->AddComponent<Inbox>();
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"answers": {"pay": [{"code": 122, "data": "m", "error": {"errCode": 3, "errMsg": "E"}},
        {"code": 0, "raw": "not json", "delay": 0}]}})", error)) << error;
    NativeSdk::Connect();
    NativeSdk::Invoke(NativeSdk::kInit);
    NativeSdk::Invoke("pay", {"order"});
    engine::Engine::RunFrame(1.0f / 30);
    ASSERT_EQ(inbox->got.size(), 3u);
    EXPECT_EQ(inbox->got[0].second, R"({"code":101,"msg":""})");
    EXPECT_EQ(inbox->got[1].second, R"({"code":122,"error":{"errCode":3,"errMsg":"E"},"msg":"m","newType":1})");
    EXPECT_EQ(inbox->got[2].second, "not json");
    EXPECT_EQ(NativeSdk::CallsOf("pay")[0].args, std::vector<std::string>{"order"});

    std::thread t([] { NativeSdk::PostFromThread(R"({"code":700,"msg":"-1"})"); });
    t.join();
    engine::Engine::RunFrame(1.0f / 30);
    ASSERT_EQ(inbox->got.size(), 4u);
    EXPECT_EQ(inbox->got[3].second, R"({"code":700,"msg":"-1"})");

    engine::Console::SetEcho(false);
    EXPECT_FALSE(engine::Messages::Send("nobody", "OnAndroidResult", "{}"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning, "SendMessage OnAndroidResult has no receiver"));
}

// The system log class: absent until a test makes it present; a handle found while it was there
// fails once it is gone; only its five methods exist; Reset makes it absent and forgets its lines.
TEST_F(NativeSdkTest, TheSystemLogClassIsAbsentUntilMadePresent) {
    using native_sdk::SystemLog;
    std::string error;
    EXPECT_EQ(SystemLog::FindClass(SystemLog::kClassName, error), nullptr);
    EXPECT_EQ(error, SystemLog::kNotAvailable);
    SystemLog::SetPresent(true);
    EXPECT_EQ(SystemLog::FindClass("android.util.Other", error), nullptr);
    EXPECT_EQ(error, "no Android runtime: the class android.util.Other is not available");
    auto jc = SystemLog::FindClass(SystemLog::kClassName, error);
    ASSERT_NE(jc, nullptr);
    for (const char* m : {"v", "d", "i", "w", "e"}) EXPECT_TRUE(jc->CallStatic(m, "T", m, error)) << m;
    EXPECT_FALSE(jc->CallStatic("wtf", "T", "x", error));
    EXPECT_EQ(error, "android.util.Log has no static method wtf(String, String)");
    ASSERT_EQ(SystemLog::Lines().size(), 5u);
    EXPECT_EQ(SystemLog::Lines()[3].method, "w");
    EXPECT_EQ(SystemLog::Lines()[3].tag, "T");
    SystemLog::SetPresent(false);
    EXPECT_FALSE(jc->CallStatic("i", "T", "late", error));
    EXPECT_EQ(error, SystemLog::kNotAvailable);
    SystemLog::SetPresent(true);
    NativeSdk::Reset();
    EXPECT_FALSE(SystemLog::Present());
    EXPECT_TRUE(SystemLog::Lines().empty());
}

}  // namespace
