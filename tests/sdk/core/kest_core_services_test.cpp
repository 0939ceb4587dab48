// What the SDK core offers the layers below the game: the implementation singletons, the core's
// preparation, the channel queries of the implementation, the dispatch that bypasses the
// interceptors, the bridge's result entries, the logged-in user's state and the result codes.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_config_handler.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_loom.h"
#include "sdk/adapters/sdk_timer_library.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_base_impl.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_impl.h"
#include "tests/sdk/kest_builtin_resources.h"
#include "tests/sdk/kest_result_recorder.h"
#include "update/assets_update_handler.h"

namespace kest_core_services_test {

using namespace KestSpace;
using native_sdk::NativeSdk;

using kest_test::Got;
using Listener = kest_test::RecordingListener;

// Keeps the codes alone, in order of arrival, since its test asks only which results reached an
// event listener and whether they did so before any frame ran.
struct Events : KestListenerHandler::IEvent {
    std::vector<int> codes;
    void OnEvent(const KestResult& r) override { codes.push_back(r.code); }
};

// An interceptor that notes each code it meets and hands the result back unchanged; deliver alone
// decides whether the dispatcher passes it on to the listeners.
struct Stage {
    bool deliver = true;
    std::vector<int> seen;
    KestListenerHandler::Interception Run(const KestResult& r) {
        seen.push_back(r.code);
        return {deliver, r};
    }
    // The interceptor refers to this object by address, so a registered Stage has to stay alive
    // for as long as results may still be dispatched.
    KestListenerHandler::Interceptor Fn() { return KestListenerHandler::Interceptor::Bind(this, &Stage::Run); }
};

class KestCoreServicesTest : public ::testing::Test {
protected:
    // The dispatcher, the implementation, the cache and the localisation tables are shared by the
    // whole process, so whatever an earlier test left in them would otherwise decide how this one
    // runs.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        NativeSdk::Reset();
        KestListenerHandler::Instance().Clear();
        KestSDKImpl::GetInstance().Reset();
        KestSDKCache::Reset();
        KestLocalizationManager::ClearTables();
    }
    void TearDown() override {
        // The SDK settings are not covered by the resets below. The channel query test writes this
        // id, and a leftover would become the fallback channel's id in later tests.
        KestConfigManager::Instance().ConfigScriptable->channelId.clear();
        engine::Engine::Reset();
        KestSDKImpl::GetInstance().Reset();
        KestListenerHandler::Instance().Clear();
        NativeSdk::Reset();
        KestSDKCache::Reset();
        KestLocalizationManager::ClearTables();
        engine::Console::Reset();
    }
    // Runs one engine frame of a thirtieth of a second. Game listeners are called from the
    // bridge's queue, so their results can be checked only after a frame.
    static void Frame() { engine::Engine::RunFrame(1.0f / 30); }
    // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper:
    // the calling test is marked as failed but goes on running.
    static void Script(const std::string& json) {
        std::string error;
        ASSERT_TRUE(NativeSdk::LoadScript(json, error)) << error;
    }
};

// The counter is static and never set back, so no other test may ask for this type's instance
// before the test below has checked that none exists.
struct Counted : KestSdkBaseImpl<Counted> {
    static inline std::atomic<int> made{0};
    int value = 0;
    Counted() { ++made; }
};

// A type of its own, because Counted already has its instance by the time the threads start and
// could no longer show a contested first use.
struct CountedToo : KestSdkBaseImpl<CountedToo> {
    static inline std::atomic<int> made{0};
    CountedToo() {
        ++made;
        // Holds the first construction open long enough for the other threads to arrive during it;
        // with an instant constructor, a second instance would rarely get the chance to appear.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow constructor
    }
};

TEST_F(KestCoreServicesTest, AnImplementationClassHasOneInstanceMadeOnFirstUse) {
    EXPECT_EQ(Counted::made, 0) << "nothing is made before the first use";
    Counted& a = Counted::GetInstance();
    a.value = 4;
    EXPECT_EQ(Counted::made, 1);
    EXPECT_EQ(&Counted::GetInstance(), &a);
    EXPECT_EQ(Counted::GetInstance().value, 4);
    EXPECT_EQ(Counted::made, 1);

    std::vector<std::thread> threads;
    // Each thread writes only its own slot, with i captured by value, so the vector needs no lock.
    // The joins complete the writes before the pointers are compared.
    std::vector<CountedToo*> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &CountedToo::GetInstance(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(CountedToo::made, 1) << "first uses on several threads make one instance";
    for (CountedToo* p : seen) EXPECT_EQ(p, seen[0]);

    // The class's own accessor and the one of the base template must lead to one object; otherwise
    // callers using different names would work on different state.
    EXPECT_EQ(&KestSDKImpl::GetInstance(), &KestSdkBaseImpl<KestSDKImpl>::GetInstance());
}

// The preparation (the facade's first touch): the timer service, the main-thread dispatcher, the
// localisation, the configuration handler and the one update handler kept as the SDK's
// IAssetsUpdate; "android" as the system tag. Once per run of the dispatcher's tables.
TEST_F(KestCoreServicesTest, ThePreparationStartsTheSupportServicesAndKeepsTheUpdateHandler) {
    // Starts from a tag other than the expected one, so the check for "android" can pass only if
    // PreInit wrote it.
    KestGlobal::systemTag = "pc";
    // The timer object and the dispatcher must be absent first, or the checks after PreInit could
    // pass on what an earlier test left behind.
    ASSERT_EQ(engine::GameObject::Find("KestUICanvas/kest_timmer"), nullptr);
    ASSERT_FALSE(KestLoom::Initialized());
    KestSDK::PreInit();
    EXPECT_EQ(KestGlobal::GetSysTemTag(), "android");
    EXPECT_EQ(KestGlobal::GetKestSDKVersion(), "1.0.5");
    EXPECT_NE(engine::GameObject::Find("KestUICanvas/kest_timmer"), nullptr);
    EXPECT_TRUE(KestLoom::Initialized());
    EXPECT_NE(KestLocalizationManager::GetInstance(), nullptr);
    KestSDKImpl::Handlers& h = KestSDKImpl::GetInstance().GetHandlers();
    EXPECT_EQ(h.configuration, &KestConfigHandler::Instance());
    // The cast goes through the interface pointer, so null means either no handler or one of
    // another class. The raw pointer is kept to recognise the same object after the second
    // PreInit.
    auto* update = dynamic_cast<AssetsUpdateHandler*>(h.assetsUpdate.get());
    ASSERT_NE(update, nullptr);
    KestSDK::PreInit();
    EXPECT_EQ(KestSDKImpl::GetInstance().GetHandlers().assetsUpdate.get(), update) << "the same handler: no second preparation";
    int prepared = 0;
    // Each comparison adds 0 or 1, and the whole text must match. The console was emptied in
    // SetUp, so the sum covers both PreInit calls of this test and nothing else.
    for (const auto& e : engine::Console::Entries()) prepared += e.text == "KestSDK is in the process of being prepared";
    EXPECT_EQ(prepared, 1);
}

// One executor per method name, made by its first call with the interval or delay that call gave;
// other names have their own.
TEST_F(KestCoreServicesTest, EachMethodKeepsTheExecutorItsFirstCallMade) {
    double now = 100;
    // The timer library now reads the local variable, so time moves only where the test adds to
    // now; no real waiting is involved.
    SdkTimerLibrary::Clock = [&] { return now; };
    SdkTimerLibrary::StartTimmer();
    KestSDKImpl& impl = KestSDKImpl::GetInstance();
    std::vector<std::string> ran;
    impl.SerialExecutor("M", 1202, [&] { ran.push_back("m1"); }, 1.0);
    // M ran m1 at once and is inside its interval, so m2 waits. The 10.0 given here has no effect,
    // because the executor already exists with 1.0.
    impl.SerialExecutor("M", 1202, [&] { ran.push_back("m2"); }, 10.0);
    impl.SerialExecutor("N", 1302, [&] { ran.push_back("n1"); }, 1.0);
    impl.ThrottleExecutor("T", [&] { ran.push_back("t1"); }, 2.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"m1", "n1", "t1"}));
    // 1.05 s is just past the first call's 1 s and far short of the second call's 10 s, so m2
    // running in this frame tells which interval is in force.
    now += 1.05;
    Frame();
    EXPECT_EQ(ran.back(), "m2") << "M runs at the interval of its first call";
    // This comes 1.05 s after t1. The call is dropped, not postponed: t2 never shows up in the
    // final list.
    impl.ThrottleExecutor("T", [&] { ran.push_back("t2"); }, 0.0);  // within the first call's 2 s
    // Now t3 comes 3.1 s after t1 and 2.05 s after the refused t2, so it is outside the 2 s
    // whichever of the two calls they are counted from.
    now += 2.05;
    impl.ThrottleExecutor("T", [&] { ran.push_back("t3"); }, 0.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"m1", "n1", "t1", "m2", "t3"}));
    // The clock holds a reference to the local now, so it has to be taken out before the test
    // returns.
    SdkTimerLibrary::Clock = nullptr;
}

// The implementation's channel queries, and the facade's channel id, which never fails.
TEST_F(KestCoreServicesTest, TheChannelQueriesOfTheImplementation) {
    // The android field also selects the expected app key: from the script's params when true,
    // from the settings' channel arguments when false.
    struct Row {
        const char* what;
        std::string script;
        std::string configuredId;  // the SDK settings' channel id (the fallback channel's)
        bool android;
        bool testChannel;
        std::string channelId;
    };
    // The second row does not switch the native side off, yet its id 7 still ends at the fallback
    // channel. The ids "x" and "" are no numbers and must answer false instead of failing.
    const std::vector<Row> rows{
        {"a production channel", R"({"params": {"channelId": "100", "Kest_App_Key": "K1"}})", "", true, false, "100"},
        {"the fallback channel of a test id", R"({"params": {"channelId": "7", "Kest_App_Key": "K2"}})", "7", false, true, "7"},
        {"the fallback channel of an id that is no number", R"({"native": false, "params": {"Kest_App_Key": "K3"}})", "x", false, false, "x"},
        {"the fallback channel of no id", R"({"native": false, "params": {"Kest_App_Key": "K4"}})", "", false, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The preparation runs once per run of the dispatcher's tables, so without this clearing
        // PreInit would do nothing and the row would be tested against the channel of the row
        // before.
        KestListenerHandler::Instance().Clear();
        KestSDKImpl::GetInstance().Reset();
        NativeSdk::Reset();
        Script(row.script);
        // The script and the settings must both be in place before PreInit, which prepares the
        // channel from them.
        KestConfigManager::Instance().ConfigScriptable->channelId = row.configuredId;
        // The default channel's parameters are the SDK settings' channel arguments.
        KestConfigManager::Instance().ConfigScriptable->channelArgs = {{"Kest_App_Key", "settings-key"}};
        KestSDK::PreInit();
        KestSDKImpl& impl = KestSDKImpl::GetInstance();
        EXPECT_EQ(dynamic_cast<KestSDKAndroid*>(impl.Core().GetChannelSDK()) != nullptr, row.android);
        EXPECT_EQ(impl.IsTestChannel(), row.testChannel);
        EXPECT_EQ(KestSDK::IsTestChannel(), row.testChannel);
        // Reads the expected key from the row's own script. The fallback rows carry K2 to K4 as
        // well, so a value wrongly taken from the script would differ from "settings-key".
        const std::string key = nlohmann::json::parse(row.script)["params"]["Kest_App_Key"];
        EXPECT_EQ(impl.GetKestSDKParam("Kest_App_Key"), row.android ? key : std::string("settings-key"));
        // An unknown parameter reads as an empty text on both kinds of channel.
        EXPECT_EQ(impl.GetKestSDKParam("none"), "");
        EXPECT_EQ(KestSDK::GetChannelId(), row.channelId);
    }
}

// dontIntercept: the result goes to the listeners and event listeners as it is, past every
// interceptor and without the localisation.
TEST_F(KestCoreServicesTest, AResultThatIsNotInterceptedIsDeliveredAsItIs) {
    KestSDKBridge::GetInstance();
    kest_test::BuiltinResources res;
    kest_test::MemoryPrefs prefs;
    // The table translates KEY, so a result that went through the localisation would show as
    // "localised" and give itself away.
    res.Write({kest_test::BuiltinResources::Table(R"({"KEY": {"en": "localised", "default": "localised"}})")});
    Stage stop;
    // This interceptor takes every code and delivers none, so whatever reaches the listener must
    // have gone past it.
    stop.deliver = false;
    auto& h = KestListenerHandler::Instance();
    h.SetInterceptor(stop.Fn());
    Listener l;
    h.SetListener(&l);
    Events ev;
    h.SetEventListener(&ev, {5, 6});
    h.OnResult(5, std::string("KEY"), true);
    h.OnFailResult(6, Error(5000, std::string("KEY")), std::string("KEY"), true);
    EXPECT_EQ(ev.codes, (std::vector<int>{5, 6})) << "event listeners at once";
    // The same code without the flag meets the interceptor and ends there, which is why the
    // listener has two results after the frame and not three.
    h.OnResult(5, std::string("KEY"));
    EXPECT_EQ(stop.seen, std::vector<int>{5}) << "only the intercepted result met the interceptor";
    Frame();
    EXPECT_EQ(l.got, (std::vector<Got>{{5, "KEY", 0, ""}, {6, "KEY", 5000, "KEY"}}));
}

// Every entry of the bridge: 112 becomes 50101 with its data and error kept; other codes pass.
TEST_F(KestCoreServicesTest, TheBridgeEntriesKeepDataAndErrorAcrossTheRewrite) {
    Stage pass;
    auto& h = KestListenerHandler::Instance();
    h.SetInterceptor(pass.Fn());
    Listener l;
    h.SetListener(&l);
    KestSDKBridge* b = KestSDKBridge::GetInstance();
    // Each call has its own text and error number, so a field lost or mixed up between entries
    // shows in the expected list.
    b->OnPCResult(KestResult(112, std::string("pc"), Error(7, std::string("E7"))));
    b->OnFailPCResult(112, Error(8, std::string("E8")), std::string("failpc"));
    b->OnWebResult(KestResult(112, std::string("web"), Error(9, std::string("E9"))));
    b->OnPCResult(113, std::string("plain"));
    // No data at all arrives at the listener as an empty text, and 1702 passes unchanged, since
    // the rewrite concerns 112 only.
    b->OnFailPCResult(1702, Error(5000, std::string("E")), std::nullopt);
    Frame();
    // A second frame gives a late or repeated delivery the chance to appear; the list must still
    // hold exactly five results.
    Frame();
    EXPECT_EQ(l.got, (std::vector<Got>{{50101, "pc", 7, "E7"},
                                       {50101, "failpc", 8, "E8"},
                                       {50101, "web", 9, "E9"},
                                       {113, "plain", 0, ""},
                                       {1702, "", 5000, "E"}}));
}

// The DeleteKey hook is a plain function pointer and can't carry a capture, so the recorder finds
// the test's vector here. It must be set for as long as RecordDelete is installed.
std::vector<std::string>* deletedKeys = nullptr;
void RecordDelete(const std::string& key) { deletedKeys->push_back(key); }

TEST_F(KestCoreServicesTest, ClearingTheUserEmptiesItsFieldsAndDropsTheStoredLoginToken) {
    std::vector<std::string> deleted;
    deletedKeys = &deleted;
    auto* saved = KestPrefsAccess::DeleteKey;
    KestPrefsAccess::DeleteKey = &RecordDelete;
    // Every field gets a non-empty value first, so an empty one afterwards is the work of the
    // clearing. The channel's id and cps are filled too, to show that they are left alone.
    KestSDKCache::kest_uid = "u";
    KestSDKCache::channel_uid = "c";
    KestSDKCache::kest_token = "t";
    KestSDKCache::first_server_id = "1";
    KestSDKCache::server_id = "2";
    KestSDKCache::Product_List = "[]";
    KestSDKCache::GameExtraData = "{}";
    KestSDKCache::channel_id = "100";
    KestSDKCache::cps = "src";
    KestSDKCache::ClearUserInfoCache();
    // The hook and the pointer are put back together, before the vector goes out of scope, so no
    // later delete can write into it.
    KestPrefsAccess::DeleteKey = saved;
    deletedKeys = nullptr;
    for (const std::string* f : {&KestSDKCache::kest_uid, &KestSDKCache::channel_uid, &KestSDKCache::kest_token,
                                 &KestSDKCache::first_server_id, &KestSDKCache::server_id, &KestSDKCache::Product_List,
                                 &KestSDKCache::GameExtraData})
        EXPECT_EQ(*f, "");
    EXPECT_EQ(KestSDKCache::channel_id, "100") << "the channel's state stays";
    EXPECT_EQ(KestSDKCache::cps, "src");
    // Exactly one stored key is deleted, once; the other fields are emptied in memory without
    // touching the prefs.
    EXPECT_EQ(deleted, std::vector<std::string>{"auto_login_token"});
    EXPECT_FALSE(KestSDKCache::IsChannelLogin());
}

// The codes the update, download and account flows raise, as the game reads them.
TEST_F(KestCoreServicesTest, TheResultCodesTheFlowsRaise) {
    // The numbers are written out because the game reads them as numbers: a constant with a
    // changed value would still compile everywhere and is noticed only here.
    const std::vector<std::pair<int, int>> codes{
        {KestSDKCode::Init_Suc, 101}, {KestSDKCode::Login_Suc, 111}, {KestSDKCode::Login_Suc_To_Game, 113},
        {KestSDKCode::Logout_Suc, 161}, {KestSDKCode::Get_Hot_Update_Info_Suc, 1001},
        {KestSDKCode::Get_Hot_Update_Info_Fail, 1002}, {KestSDKCode::Get_Hot_Update_Download_List_Fail, 1003},
        {KestSDKCode::Hot_Update_Suc, 1101}, {KestSDKCode::Hot_Update_Ing, 1102}, {KestSDKCode::Hot_Update_Fail, 1103},
        {KestSDKCode::Force_Update_Find, 1111}, {KestSDKCode::Force_Update_End, 1112},
        {KestSDKCode::Get_Game_Res_Info_Suc, 1801}, {KestSDKCode::Get_Game_Res_Info_Fail, 1802},
        {KestSDKCode::Get_Game_Res_Download_List_Fail, 1803}, {KestSDKCode::Game_Res_Download_Suc, 1901},
        {KestSDKCode::Game_Res_Downloading, 1902}, {KestSDKCode::Game_Res_Download_Fail, 1903},
        {KestSDKCode::Game_Res_Unzip_Suc, 2101}, {KestSDKCode::Game_Res_Unzip_Start, 2102},
        {KestSDKCode::Game_Res_Unzip_Fail, 2103}, {KestSDKCode::Game_Res_Unzip_Ing, 2104},
        {KestSDKCode::Get_Download_Info_Suc, 2701}, {KestSDKCode::Get_Download_Info_Fail, 2702},
        {KestSDKCode::Get_Download_Info_List_Fail, 2703}, {KestSDKCode::Download_Suc, 2801},
        {KestSDKCode::Download_Ing, 2802}, {KestSDKCode::Download_Fail, 2803}, {KestSDKCode::USABLE_MSG, 5000},
    };
    for (const auto& [code, value] : codes) EXPECT_EQ(code, value);
    // The list is static and may have been filled by another test in the same program, so the
    // collectors run only when it is empty.
    if (KestSDKCode::Fail_Code_List.empty()) {
        KestSDKCode::CollectFailCode();
        KestSDKInnerCode::CollectFailCode();
    }
    for (int fail : {1002, 1003, 1103, 1802, 1903, 2103, 2702, 2803}) EXPECT_TRUE(KestSDKCode::IsFailCode(fail)) << fail;
    // 1803 and 2703 are not in the list although their constants are named as failures, while the
    // similar 1003 is.
    for (int other : {1001, 1102, 1803, 2703, 2802, 5000}) EXPECT_FALSE(KestSDKCode::IsFailCode(other)) << other;
}

}  // namespace kest_core_services_test
