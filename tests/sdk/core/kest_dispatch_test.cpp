// The dispatcher's chain of interceptors and listeners, and the native result bridge in front of it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/messages.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_code.h"
#include "tests/sdk/kest_builtin_resources.h"
#include "tests/sdk/kest_result_recorder.h"

namespace {

using namespace KestSpace;
using native_sdk::NativeSdk;

using kest_test::Got;

// Records what the game would see. The overload with code and text stays empty, so each result is
// counted once, through the KestResult overload.
struct Listener : KestSDKListener {
    std::vector<Got> got;
    std::vector<std::thread::id> threads;
    bool fail = false;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestResult& r) override {
        // A missing error message is stored as an empty text, so the comparisons can't tell the
        // two apart.
        got.push_back(Got{r.code, r.DataText(), r.errRes.errCode, r.errRes.errMsg.value_or("")});
        threads.push_back(std::this_thread::get_id());
        // Throws only after recording, so got also counts the calls that failed.
        if (fail) throw std::runtime_error("listener fault");
    }
};

// An interceptor with a fixed answer that records the codes it saw.
struct Stage {
    bool deliver = true;
    std::optional<int> rewriteTo;
    std::string appendData;
    std::vector<int> seen;
    // Notes the code as it arrived, then changes a copy. The copy is returned even when deliver is
    // false: with 103 rewritten to 101 the next interceptor gets 101, though nothing was delivered
    // here.
    KestListenerHandler::Interception Run(const KestResult& r) {
        seen.push_back(r.code);
        KestResult out = r;
        if (rewriteTo) out.code = *rewriteTo;
        if (!appendData.empty()) out.data = out.DataText() + appendData;
        return {deliver, out};
    }
    // Two interceptors built from the same Stage count as equal, which lets a test register again
    // or remove one by calling Fn a second time.
    KestListenerHandler::Interceptor Fn() { return KestListenerHandler::Interceptor::Bind(this, &Stage::Run); }
};

struct EventWatch : KestListenerHandler::IEvent {
    std::vector<int> codes;
    // Stays at -1 until an event arrives. It then holds how many callbacks were already queued,
    // which tells whether the game listeners' calls were posted before the event listeners ran.
    int pendingAtEvent = -1;
    void OnEvent(const KestResult& r) override {
        codes.push_back(r.code);
        pendingAtEvent = static_cast<int>(KestSDKBridge::PendingCallbacks());
    }
};

class KestDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        NativeSdk::Reset();
        KestListenerHandler::Instance().Clear();
        KestLocalizationManager::ClearTables();
        // Both collectors append to one static list that lasts across tests, so they run only
        // while it is still empty.
        if (KestSDKCode::Fail_Code_List.empty()) {
            KestSDKCode::CollectFailCode();
            KestSDKInnerCode::CollectFailCode();
        }
        // Comes after the engine's reset, which takes the bridge's game object away. Native
        // messages are addressed to that object by name and need it to exist.
        KestSDKBridge::GetInstance();
        // Some tests count the SDK's trace lines, and these are written only while logging is on.
        Log::enable = true;
    }
    void TearDown() override {
        engine::Engine::Reset();
        NativeSdk::Reset();
        KestLocalizationManager::ClearTables();
        Log::enable = false;
        engine::Console::Reset();
    }
    static void Frame() { engine::Engine::RunFrame(1.0f / 30); }
    static KestListenerHandler& H() { return KestListenerHandler::Instance(); }
    // Counts entries of one type that contain the part; an entry adds 1 at most, however often the
    // part occurs in it.
    static int Count(engine::LogType type, std::string_view part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.type == type && e.text.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(KestDispatchTest, ChainCases) {
    struct Case {
        const char* what;
        // A filter is tested against the code as the interceptors before it left it, and a result
        // that no interceptor delivers reaches nobody.
        std::vector<int> codesA;  // the first interceptor's codes (empty: every code)
        bool deliverA;
        std::optional<int> rewriteA;
        std::vector<int> codesB;
        bool deliverB;
        int raised;
        std::vector<int> delivered;  // codes the listener gets, in order
    };
    // In the fourth row the first stage turns 103 into 101 without delivering, and the second,
    // waiting for 101, delivers it once. In the fifth the second waits for 103 but the result is
    // already 101, so only the first delivers.
    const Case cases[] = {
        {"no interceptor takes the code", {111}, true, std::nullopt, {121}, true, 101, {}},
        {"one delivers", {101}, true, std::nullopt, {121}, true, 101, {101}},
        {"two deliver: twice, in order", {}, true, std::nullopt, {}, true, 101, {101, 101}},
        {"the rewritten code meets the later filter", {103}, false, 101, {101}, true, 103, {101}},
        {"a filter tests the rewritten code, not the raised one", {103}, true, 101, {103}, true, 103, {101}},
        {"none delivers", {}, false, std::nullopt, {}, false, 101, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The interceptors of the row before are bound to stages that no longer exist, so they
        // must go before anything is raised.
        H().Clear();
        Stage a, b;
        a.deliver = c.deliverA;
        a.rewriteTo = c.rewriteA;
        b.deliver = c.deliverB;
        Listener l;
        H().SetListener(&l);
        H().SetInterceptor(a.Fn(), c.codesA);
        H().SetInterceptor(b.Fn(), c.codesB);
        H().OnResult(c.raised, std::string("d"));
        EXPECT_TRUE(l.got.empty()) << "game listeners run from the bridge's queue";
        Frame();
        std::vector<int> codes;
        for (const Got& g : l.got) codes.push_back(g.code);
        EXPECT_EQ(codes, c.delivered);
        // The listener is registered by address and is about to go out of scope.
        H().RemoveListener(&l);
    }
}

TEST_F(KestDispatchTest, SecondDeliveryCarriesBothRewritesAndEachIsLocalised) {
    kest_test::BuiltinResources res;
    kest_test::MemoryPrefs prefs;
    // The second key is the translation of the first plus the appended letter: KEY is delivered as
    // "text", the second stage makes "textB" of that, and "textB" is itself looked up.
    res.Write({kest_test::BuiltinResources::Table(R"({"KEY": {"en": "text"}, "textB": {"en": "localised twice"}, "ERR": {"en": "error text"}})")});
    Stage a, b;
    b.appendData = "B";
    Listener l;
    H().SetListener(&l);
    H().SetInterceptor(a.Fn());
    H().SetInterceptor(b.Fn());
    H().OnFailResult(1702, Error(5000, std::string("ERR")), std::string("KEY"));
    Frame();
    ASSERT_EQ(l.got.size(), 2u);
    EXPECT_EQ(l.got[0], (Got{1702, "text", 5000, "error text"}));
    // "error text" has no entry in the table, so the second delivery shows it unchanged.
    EXPECT_EQ(l.got[1], (Got{1702, "localised twice", 5000, "error text"})) << "localised after every interceptor";
}

TEST_F(KestDispatchTest, ListenersOrderDuplicatesRemovalAndAThrowingOne) {
    Stage pass;
    H().SetInterceptor(pass.Fn());
    Listener first, second, top;
    first.fail = true;
    H().SetListener(&first);
    H().SetListener(&second);
    // A listener already registered is not added again; otherwise it would get four results below,
    // not two.
    H().SetListener(&first);
    H().SetListener(&top, true);
    H().OnResult(101, std::string("a"));
    H().OnResult(102, std::string("b"));
    Frame();
    EXPECT_EQ(first.got.size(), 2u) << "a listener that throws still receives the next result";
    EXPECT_EQ(second.got.size(), 2u);
    // The line names the code and data of the failed result, so this text occurs once, while the
    // exception's own text occurs for both results.
    EXPECT_EQ(Count(engine::LogType::Error, "游戏处理回调异常，请检查回调处理代码 result=code: 101, data: a"), 1);
    EXPECT_EQ(Count(engine::LogType::Error, "listener fault"), 2);
    EXPECT_TRUE(H().RemoveListener(&first));
    // The second removal finds nothing, which also shows that registering twice left no second
    // entry.
    EXPECT_FALSE(H().RemoveListener(&first));
    EXPECT_EQ(Count(engine::LogType::Log, "] Remove Listener :False\r\n"), 1) << "an SDK trace line";
    // A listener removed while its result waits in the queue is not called.
    H().OnResult(101, std::string("c"));
    // The call for "c" is already queued here, so whether a listener is still registered has to be
    // decided when the queue runs, not when the call is posted.
    H().RemoveListener(&second);
    Frame();
    EXPECT_EQ(second.got.size(), 2u);
    EXPECT_EQ(top.got.size(), 3u);
}

TEST_F(KestDispatchTest, ReRegistrationKeepsItsPlaceAndEventListenersRunAtOnce) {
    Stage a, b;
    H().SetInterceptor(a.Fn(), {1});
    H().SetInterceptor(b.Fn());
    H().SetInterceptor(a.Fn(), {});  // replaces the codes, stays first
    // Takes effect although the stage is registered already, because the interceptor works on the
    // object itself and not on a copy.
    b.rewriteTo = 7;
    Listener l;
    H().SetListener(&l);
    EventWatch ev;
    H().SetEventListener(&ev, {7});
    H().OnResult(5, std::nullopt);
    // Seeing 5 proves both points: the old filter for 1 is gone, and a still runs before b, whose
    // rewrite would have shown it 7.
    EXPECT_EQ(a.seen, std::vector<int>{5});
    EXPECT_EQ(b.seen, std::vector<int>{5});
    // The first stage delivers 5, which the event filter leaves out; only the delivery rewritten
    // to 7 passes it.
    EXPECT_EQ(ev.codes, std::vector<int>{7}) << "event listeners run inside the dispatch";
    EXPECT_EQ(ev.pendingAtEvent, 2) << "both game-listener calls were posted before";
    // Removal goes by object and method, so a newly built interceptor finds the registered one;
    // the second try finds none and returns false.
    EXPECT_TRUE(H().RemoveInterceptor(b.Fn()));
    EXPECT_FALSE(H().RemoveInterceptor(b.Fn()));
    EXPECT_EQ(Count(engine::LogType::Log, "] Remove Interceptor :False\r\n"), 1) << "an SDK trace line";
    EXPECT_TRUE(H().RemoveEventListener(&ev));
    Frame();
    EXPECT_EQ(l.got.size(), 2u) << "a (every code) and b both delivered";
}

TEST_F(KestDispatchTest, NoFailCodeWarning) {
    Stage pass;
    H().SetInterceptor(pass.Fn());
    Listener l;
    H().SetListener(&l);
    H().OnFailResult(1803, Error(5000, std::string("X")), std::string("d"));
    H().OnFailResult(1802, Error(5000, std::string("X")), std::string("d"));
    EXPECT_EQ(Count(engine::LogType::Warning, "Note! There is no fail code: 1803 in List, Please check"), 1);
    // The shorter text matches the warning for any code, so a warning about 1802, which is in the
    // list, would raise this count to 2.
    EXPECT_EQ(Count(engine::LogType::Warning, "Note! There is no fail code"), 1);
    Frame();
    EXPECT_EQ(l.got.size(), 2u) << "still delivered";
}

TEST_F(KestDispatchTest, NativeMessages) {
    struct Case {
        const char* what;
        std::string message;
        // When false, expect is only a filler and is not compared.
        bool delivered;
        Got expect;
    };
    // A code may be a number or a text of digits, but "1x" and 101.5 drop the message. With
    // newType 1 the error object and its errMsg must be there, while an errCode that is no number
    // only becomes 0.
    const Case cases[] = {
        {"plain", R"({"code": 101, "msg": "x"})", true, {101, "x", 0, ""}},
        {"code as text", R"({"code": "101", "msg": "x"})", true, {101, "x", 0, ""}},
        {"login failure becomes the inner code", R"({"code": 112, "msg": "x"})", true, {50101, "x", 0, ""}},
        {"error object", R"({"code": 122, "msg": "m", "newType": 1, "error": {"errCode": 42, "errMsg": "E"}})", true, {122, "m", 42, "E"}},
        {"error code not a number", R"({"code": 122, "msg": "m", "newType": 1, "error": {"errCode": "n/a", "errMsg": "E"}})", true, {122, "m", 0, "E"}},
        {"newType other than 1 ignores error", R"({"code": 122, "msg": "m", "newType": 2, "error": {"errCode": 1, "errMsg": "E"}})", true, {122, "m", 0, ""}},
        {"no JSON", "code=101", false, {0, "", 0, ""}},
        {"no code", R"({"msg": "x"})", false, {0, "", 0, ""}},
        {"no msg", R"({"code": 101})", false, {0, "", 0, ""}},
        {"code not an integer", R"({"code": "1x", "msg": "x"})", false, {0, "", 0, ""}},
        {"code fraction", R"({"code": 101.5, "msg": "x"})", false, {0, "", 0, ""}},
        {"newType 1 without error", R"({"code": 122, "msg": "m", "newType": 1})", false, {0, "", 0, ""}},
        {"newType 1 error lacks errMsg", R"({"code": 122, "msg": "m", "newType": 1, "error": {"errCode": 1}})", false, {0, "", 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        H().Clear();
        // Leaves the console with this row's lines only, since the number of drop messages is
        // checked below.
        engine::Console::Clear();
        Stage pass;
        H().SetInterceptor(pass.Fn());
        Listener l;
        H().SetListener(&l);
        engine::Messages::Send(KestSDKBridge::kObjectName, "OnAndroidResult", c.message);
        Frame();
        // One more frame, so that a result delivered twice would be counted before the check.
        Frame();
        if (c.delivered) {
            ASSERT_EQ(l.got.size(), 1u) << "exactly once";
            EXPECT_EQ(l.got[0], c.expect);
            EXPECT_EQ(pass.seen, std::vector<int>{c.expect.code}) << "the interceptors see the rewritten code";
        } else {
            EXPECT_TRUE(l.got.empty());
            // A dropped message must stop in the bridge, before any interceptor has seen it.
            EXPECT_TRUE(pass.seen.empty());
            EXPECT_EQ(Count(engine::LogType::Error, "native result dropped"), 1) << "logged once";
        }
        H().RemoveListener(&l);
    }
}

TEST_F(KestDispatchTest, EveryBridgeEntryRewrites112) {
    Stage pass;
    H().SetInterceptor(pass.Fn());
    KestSDKBridge* b = KestSDKBridge::GetInstance();
    b->OnPCResult(112, std::string("p"));
    b->OnFailWebResult(112, Error(1, std::string("w")), std::string("q"));
    b->OnHarmonyResult(112, std::string("h"));
    // This entry takes the whole message as JSON text, where the others take the code and data
    // apart; the rewrite must hold for both forms.
    b->OnIOSResult(R"({"code": 112, "msg": "i"})");
    // A code other than 112 passes through the same queue unchanged and in its place, after the
    // four before it.
    b->OnSucWebResult(111, std::string("s"));
    EXPECT_TRUE(pass.seen.empty()) << "queued before any interceptor runs";
    Frame();
    EXPECT_EQ(pass.seen, (std::vector<int>{50101, 50101, 50101, 50101, 111}));
}

// Fails for code 1 only, so the result queued behind it can show whether the queue goes on after
// an exception.
struct Throwing {
    KestListenerHandler::Interception Run(const KestResult& r) {
        if (r.code == 1) throw std::runtime_error("interceptor fault");
        return {true, r};
    }
};

TEST_F(KestDispatchTest, AThrowingInterceptorEndsOnlyThatBridgeResult) {
    Throwing t;
    H().SetInterceptor(KestListenerHandler::Interceptor::Bind(&t, &Throwing::Run));
    Listener l;
    H().SetListener(&l);
    // Both results are queued before the frame, so the fault of the first happens while the second
    // is still waiting.
    KestSDKBridge::GetInstance()->OnPCResult(1, std::string("a"));
    KestSDKBridge::GetInstance()->OnPCResult(2, std::string("b"));
    Frame();
    ASSERT_EQ(l.got.size(), 1u) << "the next result in the queue still runs in the same frame";
    EXPECT_EQ(l.got[0].code, 2);
    EXPECT_EQ(Count(engine::LogType::Error, "KestSDKBridge: the dispatch of a result failed: interceptor fault"), 1);
}

TEST_F(KestDispatchTest, BridgeIsOneObjectAndDrainsWhatItsActionsPost) {
    // Removes the bridge that SetUp made, so the first call below has to create the object and the
    // second has to find it.
    engine::Engine::Reset();
    KestSDKBridge* a = KestSDKBridge::GetInstance();
    KestSDKBridge* b = KestSDKBridge::GetInstance();
    EXPECT_EQ(a, b);
    engine::GameObject* go = engine::GameObject::Find(KestSDKBridge::kObjectName);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<KestSDKBridge>(), a);
    EXPECT_EQ(go->ComponentCount(), 2) << "a transform and one bridge";
    std::vector<int> order;
    KestSDKBridge::PostCallback([&] {
        order.push_back(1);
        // Posted from inside a running action, so the queue must allow additions while it is being
        // emptied.
        KestSDKBridge::PostCallback([&] { order.push_back(2); });
    });
    Frame();
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "an action posted while draining runs in the same frame";
}

TEST_F(KestDispatchTest, NativeResultFromAWorkerThreadArrivesOnTheMainThreadNextFrame) {
    Stage pass;
    H().SetInterceptor(pass.Fn());
    Listener l;
    H().SetListener(&l);
    std::thread worker([] { NativeSdk::PostFromThread(R"({"code": 2201, "msg": "{}"})"); });
    // After the join the message is certain to be posted, so the empty listener on the next line
    // means it is waiting for the frame, not that the worker was late.
    worker.join();
    EXPECT_TRUE(l.got.empty());
    Frame();
    ASSERT_EQ(l.got.size(), 1u);
    EXPECT_EQ(l.got[0].code, 2201);
    // The listener noted the thread it was called on: it must be the one that runs the frames, not
    // the worker that posted the message.
    EXPECT_EQ(l.threads[0], std::this_thread::get_id());
}

TEST_F(KestDispatchTest, ScriptedChannelReachesTheGameThroughTheChain) {
    std::string error;
    // One call may have several answers: getHotUpdateInfo sends a success and then a failure with
    // its own error. With a delay of 0 both are there in the next frame.
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"answers": {"login": [{"code": 112, "data": "cancelled"}],
        "getHotUpdateInfo": [{"code": 1001, "data": {"n": 1}}, {"code": 1103, "data": "down", "delay": 0,
                               "error": {"errCode": 7, "errMsg": "HOT_FAIL"}}]}})", error)) << error;
    Listener l;
    KestSDK::SetListener(&l);
    KestSDK::Init(false);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kInit), 1);
    // Brings the initialisation's 101 to the listener, so the indexes below start with one result
    // already in place.
    Frame();
    ASSERT_EQ(l.got.size(), 1u);
    EXPECT_EQ(l.got[0].code, 101);
    NativeSdk::Invoke("login");
    NativeSdk::Invoke("getHotUpdateInfo");  // the channel's own answers, as a channel SDK sends them
    Frame();
    // The channel's 112 enters as 50101; the login handler's interceptor delivers it as 112.
    ASSERT_EQ(l.got.size(), 4u);
    EXPECT_EQ(l.got[1].code, 112);
    EXPECT_EQ(l.got[1].data, "cancelled");
    // Data given as a JSON object arrives as compact JSON text.
    EXPECT_EQ(l.got[2], (Got{1001, R"({"n":1})", 0, ""}));
    // SetUp emptied the localisation tables, so the key HOT_FAIL is delivered as it is.
    EXPECT_EQ(l.got[3], (Got{1103, "down", 7, "HOT_FAIL"}));
    Frame();
    EXPECT_EQ(l.got.size(), 4u) << "nothing twice";
}

TEST_F(KestDispatchTest, LogsNeverCarrySecrets) {
    // Removes what the set-up may have written, since the total number of entries is checked
    // below.
    engine::Console::Clear();
    // The secrets sit at three depths: directly under a key, in an array inside an object, and in
    // a JSON text that is itself a string value.
    Log::i(R"({"kest_token": "T0K", "user": {"password": ["pw"], "name": "n", "extra": "{\"ticket\": \"nested\"}"}, "id_card_id": "110"})");
    // Not JSON, so the secrets have to be found as key=value pairs in free text; the line after it
    // mixes plain words with JSON.
    Log::w("url?a=1&k_sign=abc&login_ticket=zz&b=2");
    Log::e(R"(reply: {"ticket": "tt", "ok": 1})");
    // Each text line is the console's line about the missing system log, then the tagged line.
    std::vector<engine::LogEntry> entries;
    // Searching backwards from position 0 can match only at the start, so this keeps the entries
    // that begin with the tag.
    for (const auto& e : engine::Console::Entries())
        if (e.text.rfind(Log::KEST_SDK_TAG, 0) == 0) entries.push_back(e);
    ASSERT_EQ(entries.size(), 3u);
    // Three texts with two entries each; the same total after the last call shows that a disabled
    // log writes neither of the two.
    ASSERT_EQ(engine::Console::Entries().size(), 6u);
    for (const auto& e : entries) {
        for (const char* secret : {"T0K", "pw", "abc", "zz", "tt", "110", "nested"}) EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
    }
    EXPECT_NE(entries[0].text.find("\"name\":\"n\""), std::string::npos);
    // Cuts off the tag up to the first "] ". Only the values of the secret keys are replaced; a, b
    // and the order of the pairs stay, and the log adds the line end.
    EXPECT_EQ(entries[1].text.substr(entries[1].text.find("] ") + 2), "url?a=1&k_sign=***&login_ticket=***&b=2\r\n");
    Log::enable = false;
    Log::i("off");
    EXPECT_EQ(engine::Console::Entries().size(), 6u);
}

}  // namespace
