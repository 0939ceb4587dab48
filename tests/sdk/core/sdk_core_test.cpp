// The SDK core's event table, result dispatcher and relay over the native SDK stand-in.
#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <vector>

#include "core/log.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_event.h"
#include "sdk/core/sdk_manager.h"

namespace {

using native_sdk::NativeSdk;

class SdkCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        NativeSdk::Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
    }
    void TearDown() override {
        engine::Engine::Reset();
        NativeSdk::Reset();
        // Tests register listeners that live on their own stack, by address. This drops the ones
        // still registered, so no frame may run between the end of the test body and this call.
        KestSpace::KestListenerHandler::Instance().Clear();
        engine::Console::Reset();
    }
    // Results and events from the native side arrive during frames, so tests call this between an
    // action and its checks. Each frame advances by a thirtieth of a second.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 30);
    }
};

// Appends its name to a log shared by several recorders, which makes the call order visible. The
// log and the recorder must outlive the callbacks bound to them.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void On(const core::Args&) { log->push_back(name); }
};

TEST_F(SdkCoreTest, AddEventOrdersRemovesDuplicatesAndOneShotsEmpty) {
    auto* ev = engine::GameObject::Create("relay")->AddComponent<SDKEvent>();
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"}, c{&log, "c"}, d{&log, "d"};
    // Each callback is kept in a variable because adding it again and removing it both rely on
    // recognising the same object and method.
    auto A = SDKEventCallBack::Bind(&a, &Recorder::On);
    auto B = SDKEventCallBack::Bind(&b, &Recorder::On);
    auto C = SDKEventCallBack::Bind(&c, &Recorder::On);
    auto D = SDKEventCallBack::Bind(&d, &Recorder::On);
    // The list for event 1 grows as a; a b; b a; c b a; c b a d. Event 2 has a list of its own, so
    // the last call does not add to the count of 4.
    ev->AddEvent(1, A);
    ev->AddEvent(1, B);
    ev->AddEvent(1, A);                // moved to the end
    ev->AddEvent(1, C, false, true);   // at the front
    ev->AddEvent(1, D, true);          // one-shot
    ev->AddEvent(2, A);
    EXPECT_EQ(ev->CountEvent(1), 4);
    ev->DispatchEvent(1, core::MakeArgs());
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a", "d"}));
    log.clear();
    // The second dispatch leaves out d, since a one-shot callback is dropped after it has run
    // once.
    ev->DispatchEvent(1, core::MakeArgs());
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"})) << "the one-shot list was emptied";
    ev->RemoveEvent(1, B);
    ev->RemoveEvent(1, B);  // not registered: nothing
    ev->RemoveEvent(7, A);
    log.clear();
    ev->DispatchEvent(1, core::MakeArgs());
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
}

TEST_F(SdkCoreTest, ACallbackMayRemoveItselfAndAFailingOneDoesNotStopTheOthers) {
    auto* ev = engine::GameObject::Create("relay")->AddComponent<SDKEvent>();
    int selfCalls = 0, after = 0;
    SDKEventCallBack self;
    // Captures self by reference, because the variable gets its value only with this assignment
    // and RemoveEvent needs the finished callback to find the entry.
    self = [&](const core::Args&) {
        ++selfCalls;
        ev->RemoveEvent(3, self);
    };
    ev->AddEvent(3, self);
    ev->AddEvent(3, SDKEventCallBack([](const core::Args&) { throw std::runtime_error("boom"); }));
    ev->AddEvent(3, SDKEventCallBack([&](const core::Args& a) { after += static_cast<int>(a->at(0).AsInt64()); }));
    // Two dispatches of 5 bring after to 10. The last callback thus runs both times, although the
    // first removes itself during the first round and the second throws in both.
    ev->DispatchEvent(3, core::MakeArgs(5));
    ev->DispatchEvent(3, core::MakeArgs(5));
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(after, 10);
}

struct CountingListener : KestSpace::KestSDKListener {
    std::vector<int> codes;
    bool fail = false;
    void OnResult(int code, const std::string&) override {
        // The code is stored before the throw, so even a failing listener shows what it received.
        codes.push_back(code);
        if (fail) throw std::runtime_error("listener fault");
    }
};

TEST_F(SdkCoreTest, ResultsReachEveryListenerOncePerFrame) {
    QuarnCore::Log::Init(std::make_shared<ConsoleLogger>());
    CountingListener first, second;
    first.fail = true;
    KestSpace::KestSDK::SetListener(&first);
    KestSpace::KestSDK::SetListener(&second);
    // Registering the same address again must not lead to a second call, which is why first ends
    // up with a single 101.
    KestSpace::KestSDK::SetListener(&first);  // no duplicate
    KestSpace::KestSDK::Init(false);
    // Init only queues its result; listeners hear of it once frames run.
    EXPECT_TRUE(second.codes.empty());
    Frames(2);
    EXPECT_EQ(first.codes, std::vector<int>{101});
    EXPECT_EQ(second.codes, std::vector<int>{101}) << "a throwing listener does not stop the next";
    auto& h = KestSpace::KestListenerHandler::Instance();
    EXPECT_TRUE(h.RemoveListener(&first));
    EXPECT_FALSE(h.RemoveListener(&first));
    // The fixture does not touch the logger, so the test takes its own one out again.
    QuarnCore::Log::Init(nullptr);
}

TEST_F(SdkCoreTest, RelayRaisesInitExtraDataFinishAndNotch) {
    // The analytics object is a singleton outside the fixture's resets. Clearing it keeps events
    // recorded by earlier tests out of the step search below.
    KestSpace::ShuShuSDK::GetInstance().Reset();
    std::string error;
    ASSERT_TRUE(NativeSdk::LoadScript(R"({"extraData": {"isTiShen": "true", "remoteUrl": "https://cdn.test/", "n": 4},
                                              "params": {"Shushu_AppId": "a1", "Shushu_ServerUrl": "https://ta.test"}})", error));
    auto* m = engine::GameObject::Create("AndroidSDKManager")->AddComponent<SDKManager>();
    ASSERT_EQ(SDKManager::Inst(), m);
    std::vector<std::pair<bool, bool>> finished;
    // Subscribed before Init, so the event cannot be raised without being seen.
    m->AddEvent(eSDKMngEvent::InitExtraDataFinish, SDKEventCallBack([&](const core::Args& a) {
                    finished.emplace_back(a->at(0).AsBool(), a->at(1).AsBool());
                }));
    std::vector<std::string> notch;
    m->AddEvent(eSDKMngEvent::GetNotchScreen,
                SDKEventCallBack([&](const core::Args& a) { notch.push_back(a->at(0).AsString()); }));
    int initDone = 0;
    m->Init(true, [&] { ++initDone; });
    Frames(5);
    EXPECT_EQ(initDone, 1);
    ASSERT_EQ(finished.size(), 1u);
    // The first flag tells whether usable extra data arrived; it is false in the failure test
    // below.
    EXPECT_EQ(finished[0], std::make_pair(true, false));
    ASSERT_TRUE(m->extraData.has_value());
    EXPECT_EQ(m->extraData->at("remoteUrl").AsString(), "https://cdn.test/");
    EXPECT_EQ(m->extraData->at("n").AsInt64(), 4);
    EXPECT_EQ(NativeSdk::CallCount("initAnalytics"), 1);
    EXPECT_EQ(NativeSdk::CallCount(NativeSdk::kGetAppInfo), 1);

    // The script sets no notch answer, and the listener then gets the text "-1".
    NativeSdk::Invoke(NativeSdk::kGetNotchScreen);
    Frames(2);
    EXPECT_EQ(notch, std::vector<std::string>{"-1"});

    m->SendBiStepMsg(eBIStepEx::ReceiveResSize);
    // Once the init configured the analytics, the facade's calls record their steps as analytics
    // step events (GetInitExtraData "-20210", GetAppInfo "-60500"); the relay's step goes to the
    // native SDK.
    std::vector<std::string> appSteps;
    for (const auto& e : KestSpace::ShuShuSDK::GetInstance().Recorded())
        if (e.name == "app_step") appSteps.push_back(e.properties.at("step").get<std::string>());
    // The facade's own steps, in order, among the result codes' steps.
    const auto extra = std::find(appSteps.begin(), appSteps.end(), "-20210");
    ASSERT_NE(extra, appSteps.end());
    EXPECT_NE(std::find(extra, appSteps.end(), "-60500"), appSteps.end());
    const auto steps = NativeSdk::CallsOf(NativeSdk::kSendBiStep);
    // Exactly one native call shows that the facade's own steps did not go this way.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].args[0], "-1997");
}

TEST_F(SdkCoreTest, ExtraDataFailureAndUnusableDataRaiseFinishWithFalse) {
    // The first script makes the request fail. The second answers with code 2201, but its data is
    // a JSON array, which cannot fill extra data that is looked up by key.
    for (const char* script : {R"({"extraDataError": "E42"})", R"({"answers": {"getInitExtraData": [{"code": 2201, "data": "[1]"}]}})"}) {
        SCOPED_TRACE(script);
        // SetUp runs once for the whole loop, so each script needs its own reset; otherwise the
        // second round would start with the first one's state.
        engine::Engine::Reset();
        NativeSdk::Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
        std::string error;
        ASSERT_TRUE(NativeSdk::LoadScript(script, error)) << error;
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        QuarnCore::Log::Init(std::make_shared<ConsoleLogger>());
        auto* m = engine::GameObject::Create("AndroidSDKManager")->AddComponent<SDKManager>();
        std::vector<std::pair<bool, bool>> finished;
        m->AddEvent(eSDKMngEvent::InitExtraDataFinish, SDKEventCallBack([&](const core::Args& a) {
                        finished.emplace_back(a->at(0).AsBool(), a->at(1).AsBool());
                    }));
        m->Init(false);
        Frames(4);
        // The finish event is raised once on failure too, so code waiting for it is not left
        // hanging; it has to check the first flag before using extraData, which stays empty here.
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0], std::make_pair(false, false));
        EXPECT_FALSE(m->extraData.has_value());
        QuarnCore::Log::Init(nullptr);
    }
}

}  // namespace
