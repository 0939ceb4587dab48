// The cut-scene bus, the standard responder and its handlers, and the behaviour-id table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/camera/gm_effect.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "platform/tween/tweener.h"
#include "story/cinema_clip.h"
#include "story/cinema_system.h"
#include "tests/media/audio_fixture.h"

namespace {

using FrameWork::Graphic::GMEffect;
using FrameWork::Graphic::GraphicsManager;
using engine::Vector3;

// Two methods with the same signature but different tags, so that one shared list shows both who
// was called and in which order. Listeners bound to a Recorder hold its address, so it has to
// outlive them.
struct Recorder {
    std::vector<std::string> calls;
    void A(CinemaClip*, const std::string& m) { calls.push_back("A:" + m); }
    void B(CinemaClip*, const std::string& m) { calls.push_back("B:" + m); }
};

// The bus, the console and the engine keep static state, so a listener, log line or object left by
// one test would be seen by the next. The fixture resets all three on both sides of each test.
class CinemaBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Screen::SetResolution(1920, 1080);
        CinemaSystem::Reset();
    }
    // The bus is reset first, while the engine's objects still exist, and the engine after it.
    void TearDown() override {
        CinemaSystem::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // A started director with a UI effect root and one virtual camera.
    static GraphicsManager* Director() {
        GraphicsManager* m = GraphicsManager::CreateInstance();
        auto asset = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
        asset->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
        engine::GameObject* ui = engine::GameObject::Create("UIEffRoot");
        m->Setup(asset, ui->AddComponent<engine::RectTransform>());
        engine::GameObject* v = engine::GameObject::Create("vcam");
        v->AddComponent<engine::Camera>();
        v->AddComponent<FrameWork::Graphic::VisualCamera>();
        // One frame lets the components just added start before a test uses the director.
        engine::Engine::RunFrame(0.02f);
        return m;
    }
    // The step is fixed at 0.02 s, so a frame count converts directly to time: Frames(13) is 0.26
    // s.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(0.02f);
    }
    // Everything above a plain log counts, warnings included, so an empty result means that
    // nothing at all was complained of.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type != engine::LogType::Log) out.push_back(e.text);
        return out;
    }
    // The responder that exists after a reset does not listen yet, so a test that wants the
    // standard handlers has to call this first.
    static void Start() { CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser()); }
};

TEST_F(CinemaBusTest, ListenersAreDistinctOrderedAndTheLastOneRemovedDropsTheType) {
    Recorder r;
    auto a = CinemaEventListener::Bind(&r, &Recorder::A);
    auto b = CinemaEventListener::Bind(&r, &Recorder::B);
    CinemaSystem::AddEventListener("Hit", b);
    CinemaSystem::AddEventListener("Hit", a);
    // A listener's identity is its object and method, not the Bind result: this fresh one equals
    // b, so the add is dropped, the count stays 2 and B keeps its place ahead of A.
    CinemaSystem::AddEventListener("Hit", CinemaEventListener::Bind(&r, &Recorder::B));  // the same one
    EXPECT_EQ(CinemaSystem::ListenerCount("Hit"), 2);
    CinemaSystem::DispatchEvent("Hit", "x", nullptr);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"B:x", "A:x"}));
    CinemaSystem::DispatchEvent("Miss", "y", nullptr);  // nobody listens
    // With b gone, a still keeps the type alive; the type disappears only with its last listener.
    CinemaSystem::RemoveEventListener("Hit", b);
    EXPECT_TRUE(CinemaSystem::HasEventType("Hit"));
    CinemaSystem::RemoveEventListener("Hit", a);
    EXPECT_FALSE(CinemaSystem::HasEventType("Hit"));
    CinemaSystem::RemoveEventListener("Hit", a);  // nothing left: nothing happens
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(CinemaBusTest, RemovingListenersDuringTheirDispatchIsSafe) {
    std::vector<std::string> calls;
    CinemaEventListener second = [&](CinemaClip*, const std::string&) { calls.push_back("second"); };
    // Declared before it is assigned, so that the lambda can capture it by reference and pass the
    // finished listener to RemoveEventListener.
    CinemaEventListener first;
    first = [&](CinemaClip*, const std::string&) {
        calls.push_back("first");
        CinemaSystem::RemoveEventListener("E", first);
        // The second listener is removed before its turn, yet it still runs in this dispatch,
        // which works on the list it began with. The removal shows in the next dispatch, where the
        // call count stays 2.
        CinemaSystem::RemoveEventListener("E", second);
    };
    CinemaSystem::AddEventListener("E", first);
    CinemaSystem::AddEventListener("E", second);
    CinemaSystem::DispatchEvent("E", "", nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));  // the list as the dispatch began
    EXPECT_FALSE(CinemaSystem::HasEventType("E"));
    CinemaSystem::DispatchEvent("E", "", nullptr);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CinemaBusTest, ARespondersHandlersAreSubscribedOnceAndClearingUnsubscribesThem) {
    const char* kTypes[] = {"DestoryClip", "FadeInOut", "CameraShake", "PlayAudio", "ChangeRoleRenderqueue"};
    ASSERT_TRUE(CinemaSystem::HasEventResponser());
    EXPECT_FALSE(CinemaSystem::CurResponser()->isListening());  // made at start-up, not listening
    for (const char* t : kTypes) EXPECT_FALSE(CinemaSystem::HasEventType(t));
    auto responder = CinemaSystem::DefaultResponser();
    CinemaSystem::RegisterEventResponserAndStart(responder);
    // Starting a responder that is already current must not subscribe its handlers again; the
    // counts below would otherwise be 2.
    CinemaSystem::RegisterEventResponserAndStart(responder);
    CinemaSystem::RegisterEventResponserAndStart(nullptr);  // ignored
    EXPECT_EQ(CinemaSystem::CurResponser(), responder.get());
    for (const char* t : kTypes) EXPECT_EQ(CinemaSystem::ListenerCount(t), 1) << t;
    // A second responder replaces the first, which stops.
    auto other = std::make_shared<CinemaEventResponser>();
    CinemaSystem::RegisterEventResponserAndStart(other);
    EXPECT_FALSE(responder->isListening());
    // A count of 1 rather than 2 shows that the replaced responder's handlers left the bus when
    // the new one's were added.
    for (const char* t : kTypes) EXPECT_EQ(CinemaSystem::ListenerCount(t), 1) << t;
    // Clearing both stops the current responder and lets go of it. Each type had only that one
    // listener, so the types vanish as well.
    CinemaSystem::ClearEventResponser();
    EXPECT_FALSE(CinemaSystem::HasEventResponser());
    EXPECT_FALSE(other->isListening());
    for (const char* t : kTypes) EXPECT_FALSE(CinemaSystem::HasEventType(t)) << t;
}

TEST_F(CinemaBusTest, FadeInOutClearsFadesOutToRedAndFadesIn) {
    GraphicsManager* m = Director();
    Start();
    GMEffect* fx = GMEffect::GetInstance(m);
    // The fields are action, seconds and an optional HTML colour, and the case of the action does
    // not matter. A fade out starts at once in the given colour with alpha 0 and rises to 1.
    CinemaSystem::DispatchEvent("FadeInOut", "OUT|0.5|#FF0000", nullptr);
    ASSERT_NE(fx->FadeImage(), nullptr);
    EXPECT_EQ(fx->FadeImage()->GetColor(), engine::Color(1, 0, 0, 0));
    EXPECT_FALSE(fx->FadeImage()->RaycastTarget());
    // 0.26 s of 0.5 s is a share of 0.52, which the 0.05 tolerance around one half allows for.
    Frames(13);  // 0.26 s
    EXPECT_NEAR(fx->FadeImage()->GetColor().a, 0.5f, 0.05f);
    // 26 frames make 0.52 s, past the end of the fade. The image stays active at full alpha, so
    // the screen remains covered until a clear or a fade in.
    Frames(13);
    EXPECT_EQ(fx->FadeImage()->GetColor(), engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    CinemaSystem::DispatchEvent("FadeInOut", "CLEAR", nullptr);  // no duration needed
    EXPECT_FALSE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    // A fade in begins opaque, so alpha is 1 before any frame has run.
    CinemaSystem::DispatchEvent("FadeInOut", "fadein|0.1", nullptr);  // black when no colour is given
    EXPECT_EQ(fx->FadeImage()->GetColor(), engine::Color(0, 0, 0, 1));
    // An unknown action with a valid duration is passed over without an error, and the fade
    // already running goes on.
    CinemaSystem::DispatchEvent("FadeInOut", "sideways|0.1", nullptr);  // an unknown action: nothing
    EXPECT_TRUE(fx->IsFading());
    // 0.16 s is past the 0.1 s fade, and at its end the image's object is switched off, unlike
    // after a fade out.
    Frames(8);
    EXPECT_FALSE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CinemaBusTest, CameraShakeWithTwoFieldsShakesAsADirectCallWithVibrato100) {
    GraphicsManager* m = Director();
    Start();
    GMEffect* fx = GMEffect::GetInstance(m);
    // Runs one shake and returns its offset for each frame. Seeding with the same number before
    // every start makes the random paths comparable by plain equality.
    auto record = [&](auto start) {
        tween::SeedShakes(11);
        start();
        std::vector<Vector3> path;
        // 20 frames are 0.4 s, so the 0.3 s shake is over before the next recording starts and
        // cannot mix into it.
        for (int i = 0; i < 20; ++i) {
            engine::Engine::RunFrame(0.02f);
            path.push_back(fx->CamShakeOffset());
        }
        return path;
    };
    const auto byEvent = record([] { CinemaSystem::DispatchEvent("CameraShake", "0.3|2", nullptr); });
    const auto direct = record([&] { fx->CameraShake(0.3f, 2, 100); });
    // The same shake with vibrato 10 has to differ, which proves that the equality above really
    // depends on the 100 used when the third field is left out.
    const auto coarse = record([&] { fx->CameraShake(0.3f, 2, 10); });
    EXPECT_EQ(byEvent, direct);
    EXPECT_NE(byEvent, coarse);
    EXPECT_EQ(byEvent.back(), Vector3::Zero());  // over after 0.3 s
    EXPECT_NE(byEvent[5], Vector3::Zero());
    // The shake moves the camera in x and y only.
    EXPECT_EQ(byEvent[5].z, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CinemaBusTest, BadArgumentsGiveOneLineNamingTheHandlerAndNothingElse) {
    GraphicsManager* m = Director();
    Start();
    GMEffect* fx = GMEffect::GetInstance(m);
    struct Row {
        const char* type;
        const char* args;
    };
    // Each row breaks one rule: a required field is missing, a number does not parse, is not
    // finite or overflows (1e999), or a role name has no flag after it, as b in "a|true|b".
    const Row rows[] = {
        {"FadeInOut", ""},           {"FadeInOut", "OUT"},           {"FadeInOut", "IN|abc"},
        {"FadeInOut", "out|NaN"},    {"FadeInOut", "out|Infinity"},  {"FadeInOut", "1|1e999"},
        {"CameraShake", ""},         {"CameraShake", "0.3"},         {"CameraShake", "x|2"},
        {"CameraShake", "0.3|NaN"},  {"CameraShake", "Infinity|2"},  {"CameraShake", "0.3|2|many"},
        {"PlayAudio", ""},           {"ChangeRoleRenderqueue", "hero"}, {"ChangeRoleRenderqueue", "a|true|b"},
    };
    // A real clip is passed, so that the arguments are the only thing wrong in a row.
    CinemaClip* clip = engine::GameObject::Create("clip")->AddComponent<CinemaClip>();
    for (const Row& row : rows) {
        // Cleared for each row, so that the comparison below sees the lines of this dispatch
        // alone.
        engine::Console::Clear();
        CinemaSystem::DispatchEvent(row.type, row.args, clip);
        // The handler's name in the message equals the event type. The Chinese text says that the
        // arguments are invalid.
        const std::string want = std::string("*** CinemaEventResponser.") + row.type + " Error :: 参数无效.";
        EXPECT_EQ(Errors(), std::vector<std::string>{want}) << row.type << " " << row.args;
        // Nothing may start before all fields are checked: "0.3|2|many" has a good duration and
        // strength, but its bad third field still prevents the shake.
        EXPECT_FALSE(fx->IsShaking()) << row.args;
        EXPECT_FALSE(fx->IsFading()) << row.args;
    }
}

TEST_F(CinemaBusTest, WithoutADirectorTheScreenHandlersSaySo) {
    // Director() is deliberately not called. Both argument strings below are valid, so the
    // handlers get as far as looking for the GraphicsManager and report, in Chinese, that they
    // cannot find this component.
    Start();
    CinemaSystem::DispatchEvent("FadeInOut", "IN|1", nullptr);
    CinemaSystem::DispatchEvent("CameraShake", "1|1", nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "*** CinemaEventResponser.FadeInOut Error :: 找不到依赖组件GraphicsManager.",
                            "*** CinemaEventResponser.CameraShake Error :: 找不到依赖组件GraphicsManager."}));
}

// "PlayAudio" plays its path through the audio manager, from a clip bundle on disk.
class CinemaAudioTest : public AudioTest {};

TEST_F(CinemaAudioTest, PlayAudioPlaysItsPathThroughTheAudioManager) {
    // This fixture derives from AudioTest, not from CinemaBusTest, so the test has to reset the
    // bus itself, here and at its end.
    CinemaSystem::Reset();
    CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser());
    FrameWork::AudioManager* a = FrameWork::AudioManager::Instance();
    ASSERT_NE(a, nullptr);
    CinemaSystem::DispatchEvent("PlayAudio", "audio/s3", nullptr);
    Loads();
    // The sound is known by the last part of its path: "audio/s3" is played and asked for as "s3".
    EXPECT_EQ(LastPlayed(), "s3");
    EXPECT_TRUE(a->CheckSoundIsPlay("s3"));
    CinemaSystem::Reset();
}

TEST_F(CinemaBusTest, BehaviourIdsMapBothWaysExactly) {
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(4), "idle_1");
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(4.9f), "idle_1");  // truncated
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(15), std::nullopt);
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(-1), std::nullopt);
    // NaN has no integer value, so it is treated like an id outside the table.
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(std::nanf("")), std::nullopt);
    EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID("idle_1"), 4);
    // Names are compared with their case, and an unknown name gives -1, which is itself no valid
    // id.
    EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID("Idle_1"), -1);
    EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID("skill3_1"), 14);
    const std::vector<std::string> all = CinemaSystem::ExportAllGlobalBehaviorNames();
    ASSERT_EQ(all.size(), 15u);
    // The exported names are in id order without gaps, so a name's index is its id, from 0 to 14.
    for (int id = 0; id < 15; ++id) {
        EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID(all[id]), id);
        EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(id), all[id]);
    }
    // The game's table replaces the built-in one: absent names give nothing.
    CinemaSystem::UseGlobalStatesConfig = true;
    CinemaSystem::GlobalStatesConfigDic = std::vector<std::pair<std::string, int>>{{"walk", 4}, {"jump", 20}};
    // Id 4 is in both tables and now gives "walk", while id 0, which the built-in table had, gives
    // nothing: the tables are never merged. Ids here may have gaps, as 20 shows.
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(4), "walk");
    EXPECT_EQ(CinemaSystem::BehaviorIDToGlobalBehaviorName(0), std::nullopt);
    EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID("jump"), 20);
    EXPECT_EQ(CinemaSystem::GlobalBehaviorNameToBehaviorID("idle_1"), -1);
}

TEST_F(CinemaBusTest, ArgumentFieldsParseInTheInvariantCulture) {
    // Empty fields are kept, even the one after a trailing separator, so field positions stay
    // fixed. The results are views into the text passed in, which must outlive them.
    EXPECT_EQ(cinema_args::Split("a||b|", '|'), (std::vector<std::string_view>{"a", "", "b", ""}));
    EXPECT_EQ(cinema_args::Float("0.5"), 0.5f);
    EXPECT_EQ(cinema_args::Float("1,000.5"), 1000.5f);  // group separators, as the invariant culture reads them
    // The whole text has to be a number; a valid beginning is not enough.
    EXPECT_EQ(cinema_args::Float("0.5s"), std::nullopt);
    EXPECT_EQ(cinema_args::Float("-Infinity"), std::nullopt);
    EXPECT_EQ(cinema_args::Int("12"), 12);
    // A fraction is cut off rather than refused, but a value beyond the 32-bit range, as on the
    // next line, gives nothing instead of wrapping.
    EXPECT_EQ(cinema_args::Int("12.7"), 12);
    EXPECT_EQ(cinema_args::Int("99999999999"), std::nullopt);
    auto red = cinema_args::HtmlColour("#FF0000");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->r, 1);
    EXPECT_EQ(red->g, 0);
    EXPECT_EQ(red->a, 1);
    // Eight digits carry alpha in the last pair: hex 80 is 128, and 128 / 255 is about 0.502. With
    // six digits, as above, alpha is 1.
    auto half = cinema_args::HtmlColour("#00ff0080");
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->a, 128 / 255.0f, 1e-6f);
    // Five digits fit none of the accepted lengths, and colour names are not accepted either.
    EXPECT_FALSE(cinema_args::HtmlColour("#12345"));
    EXPECT_FALSE(cinema_args::HtmlColour("red"));
}

}  // namespace
