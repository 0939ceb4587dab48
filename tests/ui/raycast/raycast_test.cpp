// The framework's raycasters and UIUtils against the engine's canvases, cameras and colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "launch/main.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/raycast/ui_utils.h"
#include "ui/raycast/vel_graphic_raycaster.h"

namespace {

// The director's settings with the main camera's record.
std::shared_ptr<FrameWork::Graphic::GraphicsSettingAsset> MainSettings() {
    auto a = std::make_shared<FrameWork::Graphic::GraphicsSettingAsset>();
    a->MainCamDesInfo = FrameWork::Graphic::GCamGDesInfo::Main();
    return a;
}

using namespace engine;

class RaycastTest : public ::testing::Test {
protected:
    // Also called by the table test between its cases, so it has to leave an empty scene whatever
    // came before.
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        UIUtils::Reset();
    }
    void TearDown() override {
        Engine::Reset();
        UIUtils::Reset();
        Console::Reset();
    }
    // A root canvas with a raycaster of type R; drawn by `cam` when given.
    template <class R>
    R* MakeCanvas(const char* name, Camera* cam = nullptr) {
        // Without a camera the canvas stays in its default mode. The raycaster is added last, when
        // the canvas and its camera are already in place, and it is what the caller gets back.
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        Canvas* c = go->AddComponent<Canvas>();
        if (cam) {
            c->SetRenderMode(RenderMode::ScreenSpaceCamera);
            c->SetWorldCamera(cam);
        }
        return go->AddComponent<R>();
    }
    // An image centred at canvas pixel `at` (from the lower left), `size` big.
    static Image* MakeImage(Component* canvas, const char* name, Vector2 at, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        // With both anchors on the parent's lower left corner, the anchored position counts from
        // there and the size delta is the whole size: at (300, 300) with size 200 × 200 the image
        // covers 200 to 400 on both axes.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return go->AddComponent<Image>();
    }
    // Casts one pointer position and returns the hits in the order the raycaster gave them.
    static std::vector<RaycastResult> Hits(BaseRaycaster* r, Vector2 p) {
        // No frame runs between building the scene and casting, so the canvases are brought up to
        // date by hand.
        Canvas::ForceUpdateCanvases();
        PointerEventData data(nullptr);
        data.position = p;
        std::vector<RaycastResult> out;
        r->Raycast(data, out);
        return out;
    }
    // The camera is not rotated, so it looks along +z; from z = -10 it faces the origin.
    static Camera* MakeCamera(const char* name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        return go->AddComponent<Camera>();
    }
};

TEST_F(RaycastTest, OverlappingTargetsUnderBothRaycasters) {
    // The plain raycaster reports the topmost target alone and the sociable one reports each
    // target under the pointer, with or without a camera.
    struct Case {
        bool sociable;
        bool withCamera;
        std::vector<const char*> expected;
    };
    const Case cases[] = {
        {false, false, {"Top"}},
        {true, false, {"Bottom", "Top"}},  // the canvas's order, not the draw order
        {false, true, {"Top"}},
        {true, true, {"Bottom", "Top"}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty scene; otherwise the canvases of the case before would
        // still be there.
        SetUp();
        Camera* cam = c.withCamera ? MakeCamera("Cam", {0, 0, -10}) : nullptr;
        // The cast gives both branches of the conditional one type, BaseRaycaster*.
        BaseRaycaster* r = c.sociable ? static_cast<BaseRaycaster*>(MakeCanvas<SociatyVelGraphicRaycaster>("C", cam))
                                      : MakeCanvas<VelGraphicRaycaster>("C", cam);
        // The pointer at (340, 330) lies in Bottom (200 to 400) and in Top (250 to 450), but not
        // in Elsewhere, which starts at 875.
        MakeImage(r, "Bottom", {300, 300}, {200, 200});
        Image* top = MakeImage(r, "Top", {350, 350}, {200, 200});
        MakeImage(r, "Elsewhere", {900, 500}, {50, 50});
        Image* off = MakeImage(r, "NoTarget", {350, 350}, {300, 300});
        // This image also covers the pointer and is the last one added, so it would show up among
        // the hits if the flag were ignored.
        off->SetRaycastTarget(false);
        const auto hits = Hits(r, {340, 330});
        ASSERT_EQ(hits.size(), c.expected.size()) << c.sociable << c.withCamera;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].gameObject->Name(), c.expected[i]);
            // The index counts the hits of this cast from 0.
            EXPECT_EQ(hits[i].index, static_cast<float>(i));
            EXPECT_EQ(hits[i].module, r);
            EXPECT_EQ(hits[i].screenPosition, (Vector2{340, 330}));
        }
        // Top comes last in both kinds of result: it is the single hit of the plain raycaster and
        // the second of the sociable one.
        const RaycastResult& last = hits.back();
        EXPECT_EQ(last.depth, top->depth());
        // The distance runs along the ray, not along the camera's axis. A ray whose unit direction
        // has z = 0.9 needs 100 / 0.9, about 111, to get 100 deep.
        if (c.withCamera)  // the canvas stands 100 in front of the camera, along the slanted ray
            EXPECT_NEAR(last.distance, 100 / cam->ScreenPointToRay({340, 330, 0}).direction.z, 1e-3f);
        else
            EXPECT_EQ(last.distance, 0);
        EXPECT_TRUE(Hits(r, {700, 100}).empty());  // nothing under the pointer
    }
}

TEST_F(RaycastTest, FirstRaycastAdoptsTheCanvasCameraAndKeepsIt) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    auto* r = MakeCanvas<VelGraphicRaycaster>("C", cam);
    MakeImage(r, "Img", {100, 100}, {50, 50});
    // The field is empty until a raycast fills it from the canvas.
    EXPECT_FALSE(r->TargetCamera);
    EXPECT_EQ(Hits(r, {100, 100}).size(), 1u);
    EXPECT_EQ(r->TargetCamera.Get(), cam);
    // Kept when the canvas changes camera.
    Camera* other = MakeCamera("Other", {0, 0, -20});
    r->GetComponent<Canvas>()->SetWorldCamera(other);
    // The result is not needed; the cast itself is what could have replaced the adopted camera.
    Hits(r, {100, 100});
    EXPECT_EQ(r->TargetCamera.Get(), cam);
}

TEST_F(RaycastTest, PointerOutsideTheViewportOrOnAnotherDisplayHitsNothing) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    // On a 1280 wide screen the viewport ends at x = 640, so (100, 100) is inside it and (900,
    // 100) is not.
    cam->SetRect({0, 0, 0.5f, 1});  // the left half of the screen
    auto* r = MakeCanvas<SociatyVelGraphicRaycaster>("C", cam);
    // The image reaches far beyond the screen on every side, so a miss below comes from the
    // viewport or the display and not from the image's bounds.
    MakeImage(r, "Big", {320, 360}, {4000, 4000});
    EXPECT_EQ(Hits(r, {100, 100}).size(), 1u);
    EXPECT_TRUE(Hits(r, {900, 100}).empty());
    // A second display: the pointer is on display 1, the camera shows display 0.
    Display::Connect({800, 600});
    Display::SetPointerDisplay(1);
    EXPECT_TRUE(Hits(r, {100, 100}).empty());
    // Moving the pointer back brings the hit back: the miss depended on the display alone and left
    // nothing behind in the raycaster.
    Display::SetPointerDisplay(0);
    EXPECT_EQ(Hits(r, {100, 100}).size(), 1u);
}

TEST_F(RaycastTest, DestroyedCanvasOrCameraYieldsNoHits) {
    Camera* cam = MakeCamera("Cam", {0, 0, -10});
    auto* r = MakeCanvas<VelGraphicRaycaster>("C", cam);
    MakeImage(r, "Img", {100, 100}, {50, 50});
    ASSERT_EQ(Hits(r, {100, 100}).size(), 1u);
    // The canvas and its image stay; just the camera goes. The raycaster has already adopted it,
    // so this covers a reference that was valid and then died.
    DestroyImmediate(cam->GetGameObject());
    EXPECT_TRUE(Hits(r, {100, 100}).empty());
    // The reference tests false once its camera is destroyed, so callers can check it before use.
    EXPECT_FALSE(r->TargetCamera);

    auto* s = MakeCanvas<SociatyVelGraphicRaycaster>("S");
    MakeImage(s, "Img", {100, 100}, {50, 50});
    ASSERT_EQ(Hits(s, {100, 100}).size(), 1u);
    // Only the Canvas component is destroyed. The object and the raycaster on it live on, and the
    // cast has to cope with the missing canvas.
    DestroyImmediate(s->GetComponent<Canvas>());
    EXPECT_TRUE(Hits(s, {100, 100}).empty());
}

TEST_F(RaycastTest, LoopListWidthsShowNumbersAndRectEdges) {
    GameObject* p = GameObject::Create("Parent");
    auto* parent = p->AddComponent<RectTransform>();
    // This width does not survive: the stretched anchors and the offsets set below decide the
    // size.
    parent->SetSizeDelta({500, 100});
    GameObject* root = GameObject::Create("Root");
    root->AddComponent<RectTransform>()->SetSizeDelta({800, 600});
    p->GetTransform()->SetParent(root->GetTransform(), false);
    parent->SetAnchorMin({0, 0});
    parent->SetAnchorMax({1, 1});
    parent->SetOffsetMin({20, 0});
    parent->SetOffsetMax({-30, 0});  // rect width 800 - 50 = 750
    GameObject* c = GameObject::Create("Child");
    auto* child = c->AddComponent<RectTransform>();
    child->SetSizeDelta({120, 40});
    // The rect's width less the child's width and the left offset: 750 - 120 - 20 = 610.
    EXPECT_EQ(UIUtils::GetLoopListShortWidth(parent, child), 750 - 120 - 20);
    // Here both offsets are subtracted from the width. The right one is -30, so it adds: 750 + 30
    // - 20 = 760.
    EXPECT_EQ(UIUtils::GetLoopListNormalWidth(parent), 750 + 30 - 20);
    struct Show {
        float width, weight;
        int expected;
    };
    // An exact fit counts one fewer (90 / 30 gives 2), a part of one item gives 0, and a zero
    // weight gives 0 instead of a division by zero.
    for (const Show& s : {Show{100, 30, 3}, Show{90, 30, 2}, Show{1, 30, 0}, Show{100, 0, 0}})
        EXPECT_EQ(UIUtils::GetShowNumber(s.width, s.weight), s.expected) << s.width << "/" << s.weight;

    // Siblings: the target's position relative to the rect's (size 100 × 50, pivot (0.2, 0.4)).
    GameObject* r = GameObject::Create("Rect");
    auto* rect = r->AddComponent<RectTransform>();
    rect->SetSizeDelta({100, 50});
    // With this pivot the rect reaches 20 to the left, 80 to the right, 20 down and 30 up from its
    // position.
    rect->SetPivot({0.2f, 0.4f});
    r->GetTransform()->SetLocalPosition({10, 10, 0});
    GameObject* t = GameObject::Create("Target");
    struct Edge {
        Vector3 local;
        // When isParent is set, the target's local position is already relative to the rect.
        // Otherwise both share a parent space and the rect's local position of (10, 10) is taken
        // off first.
        bool isParent, inside;
    };
    // Edges belong to the rect, so the exact corners are inside, and half a unit beyond (80.5 to
    // the right, 20.5 down) is outside.
    const Edge edges[] = {
        {{10 + 80, 10 + 30, 0}, false, true},   // upper-right corner, exactly
        {{10 - 20, 10 - 20, 0}, false, true},   // lower-left corner, exactly
        {{10 + 80.5f, 10, 0}, false, false},
        {{80, 30, 0}, true, true},              // inside the rect: its own local position
        {{-20, -20.5f, 0}, true, false},
    };
    for (const Edge& e : edges) {
        t->GetTransform()->SetLocalPosition(e.local);
        EXPECT_EQ(UIUtils::ChecklocalPositionInRect(t, r, e.isParent), e.inside) << e.local.x << "," << e.local.y;
    }
    // The object has a plain transform and no RectTransform, which answers false rather than
    // failing.
    EXPECT_FALSE(UIUtils::ChecklocalPositionInRect(t, t, true));  // no rect

    // The pointer on an overlay rect's edge (no UICamera: the rect's plane is the screen's).
    r->GetTransform()->SetPosition({300, 200, 0});
    // The touch is (80, -20) from the rect's position, its lower right corner exactly. It counts
    // once the frame below has run.
    Input::Play(InputFrame{{Touch{0, {300 + 80, 200 - 20}, TouchPhase::Began}}, {}, {}});
    Engine::RunFrame(0.1f);
    EXPECT_TRUE(UIUtils::CheckMousePointInRect(rect));
    EXPECT_TRUE(UIUtils::CheckMousePointInRect(r));
    // The start values differ from the expected answers, so the checks show that both outputs were
    // written.
    float x = -1, y = -1;
    // The answer is relative to the pivot, not to the rect's corner or centre.
    UIUtils::ScreenPointToLocalPointInRectangle(rect, x, y);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, -20);
}

// The steps build on one another: no camera, then a camera over an empty scene, then one with
// ground under the pointer. The order matters, as each stage relies on what is still absent.
TEST_F(RaycastTest, PickingThroughTheMainCamera) {
    float x = -1, y = -1, z = -1;
    int hit = -1;
    // No main camera: logged, the empty answers.
    UIUtils::GetWorldPosByScreenPointInMainCamera(0, 0, 0, hit, x, y, z);
    EXPECT_EQ(hit, 0);
    EXPECT_TRUE(Console::Contains(LogType::Error, UIUtils::kNoMainCamera));

    Camera* main = MakeCamera("Main Camera", {0, 10, -10});
    main->GetTransform()->SetEulerAngles({45, 0, 0});
    GraphicsManager::CreateInstance()->Setup(MainSettings(), main);
    // The name has to be tied to the layer number before a query by name can find objects on layer
    // 8.
    LayerMask::SetLayerName(8, "Ground");
    // The screen's centre: the camera's forward ray, 45° down onto y = 0 at z = 0.
    Input::Play(InputFrame{{Touch{0, {640, 360}, TouchPhase::Began}}, {}, {}});
    Engine::RunFrame(0.1f);
    // This overload takes a layer name and looks for colliders; the one with three leading numbers
    // intersects a plane and needs no collider.
    UIUtils::GetWorldPosByScreenPointInMainCamera(hit, x, y, z, "Ground");
    EXPECT_EQ(hit, 0);  // nothing under the pointer: its screen position
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 360);
    EXPECT_EQ(z, 0);
    // The point (5, 0, 3) just fixes the plane y = 0. The answer is where the ray crosses it, the
    // origin.
    UIUtils::GetWorldPosByScreenPointInMainCamera(5, 0, 3, hit, x, y, z);
    EXPECT_EQ(hit, 1);
    EXPECT_NEAR(x, 0, 1e-3f);
    EXPECT_NEAR(y, 0, 1e-3f);
    EXPECT_NEAR(z, 0, 1e-3f);

    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(8);
    // The ray drops 9.5 from y = 10 to the top face and, at 45°, moves 9.5 forward as well, from z
    // = -10 to -0.5.
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});  // top face at y = 0.5
    UIUtils::GetWorldPosByScreenPointInMainCamera(hit, x, y, z, "Ground");
    EXPECT_EQ(hit, 1);
    EXPECT_NEAR(y, 0.5f, 1e-3f);
    EXPECT_NEAR(z, -0.5f, 1e-3f);
    UIUtils::GetWorldPosByScreenPointInMainCamera(hit, x, y, z, "Water");  // no such layer
    EXPECT_EQ(hit, 0);
    UIUtils::GetWorldPosByScreenPointInMainCamera(hit, x, y, z, "");
    EXPECT_EQ(hit, 1);
    // The ray goes through the pointer's position, still the screen's centre, and returns the
    // object that owns the collider.
    EXPECT_EQ(UIUtils::GetSceneObjectByRay(main), ground);
    // An inactive object takes its collider out of the query, so the same ray finds nothing.
    ground->SetActive(false);
    EXPECT_EQ(UIUtils::GetSceneObjectByRay(main), nullptr);

    // Rays along a plane, and behind the origin.
    Vector3 p;
    // The direction (1, 0, 0) is at right angles to the plane's normal, so there is no crossing:
    // false, with the point set to zero.
    EXPECT_FALSE(UIUtils::IntersectionOfRayAndFace({{0, 1, 0}, {1, 0, 0}}, {0, 1, 0}, {0, 0, 0}, p));
    EXPECT_EQ(p, Vector3::Zero());
    // The plane lies one unit behind the ray's start and still counts, as the ray is treated as a
    // full line. The normal has length 2: it cancels out in (2 · -1) / (2 · 1) = -1, one step back
    // from y = 1 to 0.
    EXPECT_TRUE(UIUtils::IntersectionOfRayAndFace({{0, 1, 0}, {0, 1, 0}}, {0, 2, 0}, {0, 0, 0}, p));
    EXPECT_EQ(p, (Vector3{0, 0, 0}));

    // The target follows the pointer at the camera's depth z.
    GameObject* follower = GameObject::Create("Follower");
    UIUtils::SetWorldLocalPosByUIPos(main, 10, follower->GetTransform());
    // The pointer is still at (640, 360) from the frame played above, and 10 is the depth in front
    // of the camera.
    const Vector3 expected = main->ScreenToWorldPoint({640, 360, 10});
    EXPECT_NEAR((follower->GetTransform()->Position() - expected).Magnitude(), 0, 1e-4f);
}

TEST_F(RaycastTest, ScreenshotsReadTheFrameBufferAtTheEndOfTheFrame) {
    GameObject* go = GameObject::Create("Main");
    Main* main = go->AddComponent<Main>();
    main->SetEnabled(false);  // hosts routines; its own start-up does not run
    // A small screen keeps the rects below within a frame buffer of 16 × 8 pixels.
    Screen::SetResolution(16, 8);
    std::shared_ptr<Texture2D> got;
    int calls = 0;
    // The width 0.5 becomes 0 whole pixels, so the request is refused and logged. Its callback is
    // not run later either, as the count of 1 below shows.
    UIUtils::CaptureScreenshot({0, 0, 0.5f, 4}, [&](std::shared_ptr<Texture2D>) { ++calls; });
    EXPECT_TRUE(Console::Contains(LogType::Error, "UIUtils.CaptureScreenshot: the rect has no area"));
    // Sizes are cut to whole pixels: 3.9 gives a texture 3 wide, not 4.
    UIUtils::CaptureScreenshot({2, 1, 3.9f, 2}, [&](std::shared_ptr<Texture2D> t) {
        ++calls;
        got = std::move(t);
    });
    EXPECT_EQ(calls, 0);  // at the end of the frame
    // Written after the request but before the frame ends, so finding it in the texture shows when
    // the pixels are read.
    FrameBuffer::SetPixel(4, 2, {10, 20, 30, 40});
    Engine::RunFrame(0.1f);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->width, 3);
    EXPECT_EQ(got->height, 2);
    EXPECT_EQ(got->format, TextureFormat::RGB24);
    EXPECT_FALSE(got->mipChain);
    // Texture pixels count from the rect's corner: (4, 2) on screen less (2, 1) is (2, 1). RGB24
    // stores no alpha, so the 40 reads back as 255.
    EXPECT_EQ(got->GetPixel(2, 1), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(got->ApplyCount(), 1);
}

TEST_F(RaycastTest, GraphicsManagerAndBlurRender) {
    // Instance only looks the manager up, while CreateInstance makes it on the first call and
    // returns the same one afterwards.
    EXPECT_EQ(GraphicsManager::Instance(), nullptr);
    GraphicsManager* m = GraphicsManager::CreateInstance();
    EXPECT_EQ(GraphicsManager::CreateInstance(), m);
    EXPECT_EQ(GraphicsManager::Instance(), m);
    EXPECT_EQ(m->GetGameObject()->Name(), "GraphicsManager");
    EXPECT_EQ(m->MainCamera(), nullptr);  // until it is set up
    // The blur is a camera's effect now (its own tests are with the camera code); without its
    // shader it makes no material.
    auto* blur = engine::GameObject::Create("blurCam")->AddComponent<BlurRender>();
    EXPECT_EQ(blur->material(), nullptr);
    // Dispose has to work on an effect that has neither a material nor a temporary texture.
    blur->Dispose();
    EXPECT_EQ(blur->temp(), nullptr);
}

}  // namespace
