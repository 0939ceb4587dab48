// Buttons, toggles, drags and swipes through scripted input at 60 frames a second: the shared
// click interval, a non-interactable button, click pierce with and without an event camera, long
// press in float seconds, the press animation, a refusing toggle, the drag limit and reset, a drag
// whose target goes mid-drag, the swipe threshold and directions, and the Lua side of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/lua/lua_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "platform/lua/lua_bind.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/t_swipe.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_drag.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_toggle.h"

namespace buttons_test {

using namespace engine;
using GeneralModule::UIComponent::ESwipeDirection;
using GeneralModule::UIComponent::TSwipe;

// The tests count time in frames of this length: 20 frames are about 0.33 s, just past the 0.3 s
// click interval. A different step would change what those counts mean.
constexpr float kFrame = 1.0f / 60;

// Sets up an event system and a canvas with a raycaster, so that clicks and drags travel the same
// road as real input. Calls on `input` queue steps, and the frames run afterwards play them, one
// step a frame; a test therefore has to run at least as many frames as it queued. Sounds that the
// buttons ask for are collected in `sounds` instead of being played.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        // The time is static, so a click of an earlier test could refuse this one's first. At -1
        // it lies more than the 0.3 s interval before time zero.
        VelButton::lastClickTime = -1;
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        canvasObj = GameObject::Create("Canvas");
        canvasObj->AddComponent<RectTransform>();
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<GraphicRaycaster>();
        // The hook is static but captures this fixture, so TearDown() has to clear it before the
        // fixture is gone.
        VelButton::OnSoundPlay = [this](const std::string& path) { sounds.push_back(path); };
        Frames(1);
    }
    void TearDown() override {
        VelButton::OnSoundPlay = nullptr;
        // A test's guide hook captures a local vector, which no longer exists at this point. The
        // two switches below are static as well and would block the clicks of the next test.
        VelButton::onGuideClick = nullptr;
        VelButton::isDisableAllBtn = false;
        VelButton::IsOpeningUI = false;
        Engine::Reset();
        Console::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(kFrame);
    }
    // A 200 × 200 node at screen point `at` (its centre) with an image.
    GameObject* Node(const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(canvasObj->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta({200, 200});
        // With both anchors in the lower left corner the anchored position counts from there, so
        // `at` can be written as a screen point. The node then covers 100 pixels to each side of
        // it.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetAnchoredPosition(at);
        go->AddComponent<Image>();
        return go;
    }
    // The listener keeps the pointer, so the counter has to live as long as the button can still
    // be pressed.
    VelButton* Button(const char* name, Vector2 at, int* clicks) {
        auto* b = Node(name, at)->AddComponent<VelButton>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // One frame for the press, two for the move and one for the release make the four frames run
    // here. Tests that work out the time between two clicks count on this length.
    void Tap(Vector2 p, Vector2 to) {
        input.Press(p);
        input.MoveTo(to, 2);
        input.Release();
        Frames(4);
    }
    void Tap(Vector2 p) { Tap(p, p); }

    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    ScriptedInput input;
    std::vector<std::string> sounds;
};

// The time of the last accepted click is shared: A's click makes B refuse its own until 0.3 s have
// passed. IgnoreClickInterval lifts this for the button that sets it.
TEST_F(ButtonsTest, OneClickIntervalIsSharedByEveryButton) {
    int a = 0, b = 0;
    Button("A", {300, 300}, &a);
    VelButton* vb = Button("B", {700, 300}, &b);
    Frames(1);
    Tap({300, 300});
    EXPECT_EQ(a, 1);
    // These eight frames and the four of the next tap make 12 frames, which is 0.2 s.
    Frames(8);  // the second click comes 0.2 s after the first
    Tap({700, 300});
    EXPECT_EQ(b, 0);
    // Still one sound: a click refused by the interval plays none.
    EXPECT_EQ(sounds, std::vector<std::string>{"Audio/SimpleButton"});
    Frames(20);  // past 0.3 s: accepted again
    Tap({700, 300});
    EXPECT_EQ(b, 1);
    // A button that ignores the interval takes a click right after another's.
    vb->IgnoreClickInterval = true;
    Tap({300, 300});
    EXPECT_EQ(a, 1);  // refused: B's click was 4 frames ago
    // B's own last click is eight frames back, about 0.13 s, so without the flag this one would be
    // refused.
    Tap({700, 300});
    EXPECT_EQ(b, 2);
}

TEST_F(ButtonsTest, ANonInteractableButtonStillRecordsTheClickPlaysItsSoundAndTellsTheGuide) {
    int clicks = 0;
    VelButton* btn = Button("A", {300, 300}, &clicks);
    std::vector<GameObject*> guided;
    VelButton::onGuideClick = [&](GameObject* go) { guided.push_back(go); };
    btn->SetInteractable(false);
    Frames(1);
    Tap({300, 300});
    EXPECT_EQ(clicks, 0);
    // SetUp() left the time at -1, so a positive value shows that the click was recorded although
    // no listener ran.
    EXPECT_GT(VelButton::lastClickTime, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"Audio/SimpleButton"});
    EXPECT_EQ(guided, std::vector<GameObject*>{btn->GetGameObject()});
    // Sound off or an empty path: no sound, the click still counts.
    btn->SetInteractable(true);
    btn->EnableClickSound = false;
    // The click on the disabled button started the interval too. Without these frames the next tap
    // would be refused and the count would stay at zero.
    Frames(20);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds.size(), 1u);
}

// The distance limit is exclusive: 39.9 pixels still click, 40 do not. The last two rows do not
// move at all, so the switches alone refuse them.
TEST_F(ButtonsTest, FiltersRefuseMovedPressesAndBlockingSwitches) {
    int clicks = 0;
    VelButton* btn = Button("A", {300, 300}, &clicks);
    Frames(1);
    struct Row {
        const char* what;
        float dx;
        bool disableAll, opening, ignoreThreshold;
        int clicks;
    };
    const Row rows[] = {
        {"moved 39.9 px", 39.9f, false, false, false, 1},
        {"moved 40 px", 40, false, false, false, 0},
        {"moved 60 px, threshold ignored", 60, false, false, true, 1},
        {"all buttons disabled", 0, true, false, false, 0},
        {"a screen opening", 0, false, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clicks = 0;
        btn->IgnoreClickThreshold = r.ignoreThreshold;
        VelButton::isDisableAllBtn = r.disableAll;
        VelButton::IsOpeningUI = r.opening;
        // The button spans x from 200 to 400, so even the 60 pixel move ends on it. A refusal
        // comes from the distance and not from leaving the button.
        Tap({300, 300}, {300 + r.dx, 300});
        EXPECT_EQ(clicks, r.clicks);
        // Lets the shared interval run out, so that a click accepted in one row does not refuse
        // the next row's.
        Frames(20);
    }
}

// A 4 × 4 texture whose left half is transparent, as the button's sprite.
std::shared_ptr<Sprite> HalfSprite() {
    // Pixels are stored row by row: index y * 4 + x, with columns 0 and 1 at alpha 0. Stretched
    // over a button from x 200 to 400, the transparent half ends at 300, so a tap at 230 hits a
    // clear pixel and one at 370 an opaque one.
    auto tex = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->pixels[static_cast<std::size_t>(y * 4 + x)] = Color32{255, 255, 255, static_cast<std::uint8_t>(x < 2 ? 0 : 255)};
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->rect = {0, 0, 4, 4};
    return s;
}

TEST_F(ButtonsTest, ClickPierceRefusesTransparentPixelsOnlyWithAnEventCamera) {
    int clicks = 0;
    VelButton* btn = Button("A", {300, 300}, &clicks);
    btn->GetComponent<Image>()->SetSprite(HalfSprite());
    btn->IsClickPierce = true;
    Frames(1);
    // Overlay canvas: no event camera, so the sprite is not consulted.
    Tap({230, 300});
    EXPECT_EQ(clicks, 1);
    // Drawn by a camera: the transparent left half refuses, the opaque right half accepts.
    GameObject* camObj = GameObject::Create("UICamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The orthographic size is half the view's height, so the camera shows 720 units, centred on
    // its position at y 360.
    cam->SetOrthographicSize(360);
    camObj->GetTransform()->SetPosition({640, 360, -100});
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // Lets the interval of the click above run out, so that the refusal that follows comes from
    // the transparent pixel.
    Frames(20);
    Tap({230, 300});
    EXPECT_EQ(clicks, 1);
    Frames(20);
    Tap({370, 300});
    EXPECT_EQ(clicks, 2);
    // An unreadable texture logs the engine's refusal and refuses the click.
    btn->GetComponent<Image>()->sprite()->texture->isReadable = false;
    // The tap goes to the opaque half, which was accepted a moment ago, so the unreadable texture
    // is what refuses it.
    Frames(20);
    Tap({370, 300});
    EXPECT_EQ(clicks, 2);
    // Without a camera the same point on the same unreadable texture is accepted, because the
    // sprite is not looked at.
    EXPECT_TRUE(btn->IsClickRect({370, 300}, nullptr));
}

TEST_F(ButtonsTest, LongPressCallsEveryFrameOnceHeldPastItsTimeInFloatSeconds) {
    int clicks = 0;
    VelButton* btn = Button("A", {300, 300}, &clicks);
    btn->LongPress = true;
    std::vector<float> held;  // the time held at each call
    std::vector<int> frames;
    btn->onLongPress = [&] {
        held.push_back(btn->_downValue);
        frames.push_back(Time::FrameCount());
    };
    // Frames of 1/64 s (exact in binary): the first call comes once 65/64 s are held, the first
    // step past 1000 ms; truncated whole milliseconds (15 a frame) would wait for 67 frames.
    constexpr float kStep = 1.0f / 64;
    // Frames() steps by 1/60 s, which has no exact binary form; the exact comparisons below need
    // steps that add up without rounding.
    auto run = [](int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(kStep);
    };
    run(1);
    input.Press({300, 300});
    input.Hold(80);  // 1.25 s
    // One frame for the press and 80 for the hold.
    run(81);
    ASSERT_FALSE(held.empty());
    // 64 steps are exactly 1 s, which does not yet count as past the time; step 65 does.
    EXPECT_EQ(held.front(), 65 * kStep);
    for (std::size_t i = 1; i < held.size(); ++i) {
        EXPECT_EQ(held[i], held[i - 1] + kStep);  // one call every frame
        EXPECT_EQ(frames[i], frames[i - 1] + 1);
    }
    // The last call came in the last frame run, so the calls go on for as long as the button is
    // held.
    EXPECT_EQ(frames.back(), Time::FrameCount());
    // Steps 65 to 80 make 16 calls; the bound leaves one frame of slack.
    EXPECT_GE(held.size(), 15u);
    input.Release();
    run(2);
    const std::size_t calls = held.size();
    // The release sets the held time back to zero, and no further call comes in the frames after
    // it.
    EXPECT_EQ(btn->_downValue, 0);
    run(10);
    EXPECT_EQ(held.size(), calls);
    // Released within the time: no call; the next press starts from zero.
    input.Press({300, 300});
    // 30 steps are about 0.47 s. Had the 1.25 s of the first press been carried over, this press
    // would call at once.
    input.Hold(30);
    input.Release();
    run(33);
    EXPECT_EQ(held.size(), calls);
}

TEST_F(ButtonsTest, APressShrinksTheButtonToItsPressedScaleAndTheReleaseGrowsItBack) {
    int clicks = 0;
    VelButton* btn = Button("A", {300, 300}, &clicks);
    // A base scale other than 1 shows that the shrink is relative: 0.96 of 2 is 1.92. The button
    // keeps the scale it had before the press in mBaseScale and returns to it.
    btn->GetTransform()->SetLocalScale({2, 2, 2});
    Frames(1);
    input.Press({300, 300});
    input.Hold(3);
    Frames(4);
    EXPECT_TRUE(btn->mIsTouchDown);
    EXPECT_EQ(btn->mBaseScale, (Vector3{2, 2, 2}));
    EXPECT_EQ(btn->GetTransform()->LocalScale(), (Vector3{1.92f, 1.92f, 1.92f}));
    input.Release();
    // One frame for the release and three to grow back. The comparison after it is exact, so the
    // animation has to be finished by then.
    Frames(4);
    EXPECT_FALSE(btn->mIsTouchDown);
    EXPECT_EQ(btn->GetTransform()->LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(ButtonsTest, GreyingTheButtonGreysItsImageAndCanTakeItsInteractivity) {
    GameObject* go = GameObject::Create("G");
    go->GetTransform()->SetParent(canvasObj->GetTransform(), false);
    go->AddComponent<RectTransform>();
    // The image is added before the button, which takes it as its target graphic without being
    // told to.
    auto* image = go->AddComponent<VelImage>();
    auto* btn = go->AddComponent<VelButton>();
    EXPECT_EQ(btn->targetGraphic(), image);
    EXPECT_FALSE(btn->IsGray());
    // Greys the image, records the node in GrayManager and takes the button's interactivity in one
    // call; passing false undoes all three.
    btn->SetGrayWithInteractable(true);
    EXPECT_TRUE(btn->IsGray());
    EXPECT_TRUE(image->IsGray());
    EXPECT_TRUE(GrayManager::IsRecorded(go->GetTransform()));
    EXPECT_FALSE(btn->Interactable());
    btn->SetGrayWithInteractable(false);
    EXPECT_FALSE(btn->IsGray());
    EXPECT_FALSE(GrayManager::IsRecorded(go->GetTransform()));
    EXPECT_TRUE(btn->Interactable());
    // A target graphic that cannot be greyed reads as not grey.
    btn->SetTargetGraphic(nullptr);
    btn->SetGray(true);
    EXPECT_FALSE(btn->IsGray());
    btn->SetGray(false);
    // TearDown() makes no GrayManager call, so the test clears the record itself.
    GrayManager::Reset();
}

TEST_F(ButtonsTest, AToggleWhoseCheckRefusesStaysOffAndCanStillTurnOff) {
    VelToggle* t = Node("T", {300, 300})->AddComponent<VelToggle>();
    int asked = 0;
    bool allow = false;
    t->SetCheckFunction([&] {
        ++asked;
        return allow;
    });
    Frames(1);
    Tap({300, 300});
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(asked, 1);
    // Set from code, the toggle turns on although the check would refuse; `asked` stays at 1, so
    // the check was not even called.
    t->SetIsOn(true);
    Tap({300, 300});  // turning off is not asked
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(asked, 1);
    allow = true;
    Tap({300, 300});
    EXPECT_TRUE(t->IsOn());
    // A null function removes the check. The first tap turns the toggle off and the second on
    // again, so a toggle that still refused would end up off.
    t->SetCheckFunction(nullptr);
    Tap({300, 300});
    Tap({300, 300});
    EXPECT_TRUE(t->IsOn());
}

TEST_F(ButtonsTest, ADragStopsAtItsDistanceLimitAndJumpsBackWhenAsked) {
    GameObject* go = Node("D", {300, 300});
    auto* drag = go->AddComponent<VelDrag>();
    // The pointer travels 300 pixels but the node may go only 100 from its start at 300, so it
    // stops at x 400, and the move callback reports that limited position.
    drag->LimitDistance = 100;
    std::vector<std::string> log;
    drag->OnDragBegin = [&] { log.push_back("begin"); };
    drag->OnDragEnd = [&] { log.push_back("end"); };
    float lastX = 0;
    drag->OnDragMoveEx = [&](float, float, float x, float) { lastX = x; };
    Frames(1);
    auto* rect = go->GetComponent<RectTransform>();
    input.Press({300, 300});
    input.MoveTo({600, 300}, 10);
    Frames(11);
    EXPECT_TRUE(drag->IsTouching());
    EXPECT_NEAR(rect->AnchoredPosition().x, 400, 1e-3);
    EXPECT_NEAR(rect->AnchoredPosition().y, 300, 1e-3);
    EXPECT_NEAR(lastX, 400, 1e-3);
    EXPECT_NEAR(drag->TouchAngle(), 53.13f, 0.01f);  // atan2(400, 300)
    input.Release();
    Frames(2);
    EXPECT_FALSE(drag->IsTouching());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_NEAR(rect->AnchoredPosition().x, 400, 1e-3);  // no reset asked
    // The stored start position is cleared once the drag is over.
    EXPECT_EQ(drag->DragBeginPos, (Vector2{0, 0}));
    // With the reset and a box: x held to at most 450, back to the start at the end.
    drag->DragEndResetPos = true;
    // Set far out of reach, so that the box alone limits the drag: the pointer asks for x 700 and
    // gets 450.
    drag->LimitDistance = 100000;
    drag->LimitLeftRight = {-100000, 450};
    input.Press({400, 300});
    input.MoveTo({700, 300}, 10);
    Frames(11);
    EXPECT_NEAR(rect->AnchoredPosition().x, 450, 1e-3);
    input.Release();
    Frames(2);
    // The node returns to 400, where this second drag began, and not to the 300 it was created at.
    EXPECT_NEAR(rect->AnchoredPosition().x, 400, 1e-3);
}

TEST_F(ButtonsTest, ADragWhoseTargetIsDestroyedMidDragEndsWithoutTouchingIt) {
    GameObject* go = Node("D", {300, 300});
    GameObject* other = Node("Target", {900, 300});
    auto* drag = go->AddComponent<VelDrag>();
    // The drag is made on one node and moves another, so the target can be destroyed while the
    // node under the pointer lives on.
    drag->MoveTarget = other->GetComponent<RectTransform>();
    // The reset makes the end of the drag want to write a position, which is the moment when a
    // destroyed target matters.
    drag->DragEndResetPos = true;
    int ended = 0;
    drag->OnDragEnd = [&] { ++ended; };
    Frames(1);
    input.Press({300, 300});
    input.MoveTo({400, 300}, 4);
    // One frame for the press and four for the move: the drag is under way when the target goes.
    Frames(5);
    Destroy(other);
    input.MoveTo({450, 300}, 2);
    input.Release();
    Frames(4);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(drag->IsTouching());
    for (const LogEntry& e : Console::Entries()) EXPECT_NE(e.type, LogType::Error) << e.text;
}

TEST_F(ButtonsTest, ASwipeReportsItsDirectionFromTheThresholdOn) {
    // The longer axis decides, and its sign gives the direction: for (30, -40) that is y,
    // downwards.
    EXPECT_EQ(TSwipe::GetSwipeDirection({30, -40}), ESwipeDirection::Down);
    EXPECT_EQ(TSwipe::GetSwipeDirection({40, 40}), ESwipeDirection::Up);  // a tie is vertical
    EXPECT_EQ(TSwipe::GetSwipeDirection({-41, 40}), ESwipeDirection::Left);
    EXPECT_EQ(TSwipe::GetSwipeDirection({41, -40}), ESwipeDirection::Right);
    auto* swipe = Node("S", {600, 360})->AddComponent<TSwipe>();
    std::vector<ESwipeDirection> got;
    swipe->SwipeCallBack = [&](ESwipeDirection d) { got.push_back(d); };
    Frames(1);
    struct Row {
        Vector2 move;
        ESwipeDirection allowed;
        std::vector<ESwipeDirection> reported;
    };
    // The length is that of the whole move: (30, -40) gives the root of 900 + 1600, which is 50
    // and counts, while (24, -32) gives 40 and does not. The allowed directions are a bit mask, so
    // two can be joined with |, and a swipe outside the mask is not reported at all.
    const Row rows[] = {
        {{30, -40}, ESwipeDirection::All, {ESwipeDirection::Down}},  // length 50: inclusive
        {{24, -32}, ESwipeDirection::All, {}},                       // length 40
        {{40, 40}, ESwipeDirection::All, {ESwipeDirection::Up}},
        {{-60, 0}, ESwipeDirection::Right, {}},  // not allowed
        {{-60, 0}, static_cast<ESwipeDirection>(static_cast<int>(ESwipeDirection::Left) | static_cast<int>(ESwipeDirection::Up)),
         {ESwipeDirection::Left}},
    };
    for (const Row& r : rows) {
        got.clear();
        swipe->AvalibleSwipeDirections = r.allowed;
        input.Press({600, 360});
        input.MoveTo({600 + r.move.x, 360 + r.move.y}, 3);
        input.Release();
        Frames(6);
        EXPECT_EQ(got, r.reported) << r.move.x << "," << r.move.y;
    }
}

TEST_F(ButtonsTest, TheControlsReachLuaAndTakeTheirNodeTypeKeys) {
    LuaManager::mApplicationIsQuitting = false;
    // The fixture does not fetch the Lua host, so this test does it and checks it before use.
    LuaManager* host = LuaManager::Instance();
    ASSERT_TRUE(host && host->luaEnv);
    lua::LuaEnv& env = *host->luaEnv;
    GameObject* go = Node("@_velbtn_ok", {300, 300});
    // All four controls sit on one node, so the type key alone decides which of them the lookup
    // returns.
    auto* btn = go->AddComponent<VelButton>();
    auto* drag = go->AddComponent<VelDrag>();
    auto* toggle = go->AddComponent<VelToggle>();
    auto* swipe = go->AddComponent<TSwipe>();
    auto& scan = UINodeSingleton::instance();
    EXPECT_EQ(scan.GetUINodeType(go->GetTransform(), "velbtn_ok"), btn);
    EXPECT_EQ(scan.GetUINodeType(go->GetTransform(), "veldrag_a"), drag);
    EXPECT_EQ(scan.GetUINodeType(go->GetTransform(), "veltoggle_a"), toggle);
    EXPECT_EQ(scan.GetUINodeType(go->GetTransform(), "tswipe_a"), swipe);
    env.Global().Set("btn", lua::bind::EngineValue(env.L(), btn));
    env.Global().Set("drag", lua::bind::EngineValue(env.L(), drag));
    env.Global().Set("toggle", lua::bind::EngineValue(env.L(), toggle));
    // Lua writes through the globals and the checks below read the C++ objects, which shows that
    // Lua holds the controls themselves and not copies. IsDisableAllBtn reaches a static switch,
    // which TearDown() turns off again.
    env.DoString(R"(
        btn.ClickInterval = 0.5
        btn:SetAudioSid(7)
        btn.LongPressTime = 300
        VelButton.IsDisableAllBtn = true
        drag.LimitDistance = 12
        toggle:SetCheckFunction(function() return false end)
        dir = GeneralModule.UIComponent.TSwipe.GetSwipeDirection(Engine.Vector2(30, -40))
    )");
    EXPECT_FLOAT_EQ(btn->ClickInterval, 0.5f);
    EXPECT_EQ(btn->CustomAudioSid, 7);
    EXPECT_EQ(btn->LongPressTime, 300);
    EXPECT_TRUE(VelButton::isDisableAllBtn);
    EXPECT_FLOAT_EQ(drag->LimitDistance, 12);
    // Calls the Lua function through the C++ callable that wraps it, so the environment still has
    // to be alive here.
    EXPECT_FALSE(toggle->checkFunction());
    // The direction arrives in Lua as its integer value, equal to the constant that Lua itself
    // sees under ESwipeDirection.
    EXPECT_EQ(*env.Global().Get("dir").AsInteger(), static_cast<int>(ESwipeDirection::Down));
    EXPECT_EQ(*env.Global().Get("dir").AsInteger(),
              *env.DoStringResults("return GeneralModule.UIComponent.ESwipeDirection.Down").at(0).AsInteger());
}

}  // namespace buttons_test
