// The frame's render phase read back from the draw log: culling, draw order, cameras in depth order
// with their hooks and command buffers, image hooks passing the image on, property blocks, material
// instances, temporary textures, instanced draws, and hooks that destroy what the phase walks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

std::shared_ptr<Material> Mat(const std::string& name, int queue = -1) {
    auto m = std::make_shared<Material>();
    m->SetName(name);
    if (queue >= 0) m->SetRenderQueue(queue);
    return m;
}

// A renderer on a new object at `pos` with a unit box and the given materials.
MeshRenderer* Box(const std::string& name, Vector3 pos, std::vector<std::shared_ptr<Material>> mats) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->localBounds = Bounds(Vector3::Zero(), Vector3::One());
    r->SetSharedMaterials(std::move(mats));
    return r;
}

Camera* MakeCamera(const std::string& name, float depth = 0) {
    GameObject* go = GameObject::Create(name);
    auto* c = go->AddComponent<Camera>();
    c->SetDepth(depth);
    return c;
}

std::vector<std::string> Lines() { return DrawLog::Lines(); }

std::vector<std::string> DrawLines() {
    std::vector<std::string> out;
    for (const std::string& l : DrawLog::Lines())
        if (l.find(": Draw ") != std::string::npos) out.push_back(l);
    return out;
}

// Records the camera steps it hears as "<name>.<step>".
struct Recorder : Behaviour, CameraRenderHook {
    Trace* trace = nullptr;
    std::string tag;
    void OnPreCull() override { trace->push_back(tag + ".PreCull"); }
    void OnPreRender() override { trace->push_back(tag + ".PreRender"); }
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        trace->push_back(tag + ".RenderImage");
        CameraRenderHook::OnRenderImage(source, destination);
    }
    void OnPostRender() override { trace->push_back(tag + ".PostRender"); }
};

struct Seen : Behaviour, VisibilityReceiver, RenderObjectReceiver {
    Trace* trace = nullptr;
    void OnBecameVisible() override { trace->push_back(Name() + ".Visible"); }
    void OnBecameInvisible() override { trace->push_back(Name() + ".Invisible"); }
    void OnWillRenderObject() override { trace->push_back(Name() + ".WillRender"); }
};

class RenderPhaseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080);
    }
};

// One camera at the origin looking along +z sees what is active, enabled, on a layer of its mask
// and inside its frustum; each row is one renderer.
TEST_F(RenderPhaseTest, CullingByMaskActivityAndBounds) {
    MakeCamera("Main")->cullingMask = ~(1 << 8);
    auto red = Mat("Red");
    struct Row {
        const char* name;
        Vector3 pos;
        bool visible;
        int layer = 0;
        bool active = true, enabled = true;
    } rows[] = {
        {"Ahead", {0, 0, 5}, true},
        {"Behind", {0, 0, -5}, false},
        {"OnTheNearPlane", {0, 0, 0.3f}, true},   // the box straddles it
        {"PastFar", {0, 0, 1001}, false},
        {"FarRight", {100, 0, 5}, false},
        // The view's half-width at depth z is z tan 30° × 16/9: 5.65 at the boxes' far face, z 5.5.
        {"EdgeOfView", {5.5f, 0, 5}, true},       // the box spans x 5.0 to 6.0
        {"PastTheEdge", {6.3f, 0, 5}, false},     // the box starts at 5.8
        {"MaskedLayer", {0, 0, 5}, false, 8},
        {"Inactive", {0, 0, 5}, false, 0, false},
        {"Disabled", {0, 0, 5}, false, 0, true, false},
    };
    std::vector<MeshRenderer*> made;
    for (const Row& r : rows) {
        MeshRenderer* m = Box(r.name, r.pos, {red});
        m->GetGameObject()->SetLayer(r.layer);
        m->GetGameObject()->SetActive(r.active);
        m->SetEnabled(r.enabled);
        made.push_back(m);
    }
    Frames(1);
    const auto draws = DrawLines();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string line = std::string("Main: Draw ") + rows[i].name + " Red 2000";
        EXPECT_EQ(std::find(draws.begin(), draws.end(), line) != draws.end(), rows[i].visible) << rows[i].name;
        EXPECT_EQ(made[i]->IsVisible(), rows[i].visible) << rows[i].name;
    }
}

// Mesh bounds move and scale with the transform; a sprite culls by its rectangle.
TEST_F(RenderPhaseTest, WorldBoundsFromMeshAndTransform) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, -1, -1}, {1, 1, 1}};
    mesh->RecalculateBounds();
    GameObject* go = GameObject::Create("M");
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    go->GetTransform()->SetPosition({10, 0, 0});
    go->GetTransform()->SetLocalScale({2, 3, 1});
    EXPECT_EQ(r->WorldBounds(), Bounds(Vector3(10, 0, 0), Vector3(4, 6, 2)));
    mesh->vertices.push_back({3, 1, 1});  // the mesh changes: the box follows
    mesh->RecalculateBounds();
    EXPECT_EQ(r->WorldBounds(), Bounds::FromMinMax({8, -3, -1}, {16, 3, 1}));

    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 200, 100};
    sprite->pivot = {0, 0};
    GameObject* sgo = GameObject::Create("S");
    auto* sr = sgo->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    EXPECT_EQ(sr->WorldBounds(), Bounds::FromMinMax({0, 0, 0}, {2, 1, 0}));
}

// Two cameras: the lower depth renders first, each with its own hooks, command buffers and draws,
// whatever the order they were made in.
TEST_F(RenderPhaseTest, TwoCamerasInDepthOrder) {
    Camera* top = MakeCamera("Top", 1);
    Camera* bottom = MakeCamera("Bottom", -1);
    for (Camera* c : {top, bottom}) {
        auto* rec = c->GetGameObject()->AddComponent<Recorder>();
        rec->trace = &trace;
        rec->tag = c->Name();
        auto before = std::make_shared<CommandBuffer>(c->Name() + "Opaque");
        before->ClearRenderTarget(true, true, Color::Black());
        auto after = std::make_shared<CommandBuffer>(c->Name() + "Last");
        c->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, before);
        c->AddCommandBuffer(CameraEvent::AfterEverything, after);
    }
    Box("Cube", {0, 0, 5}, {Mat("Red")});
    Box("Glass", {0, 0, 8}, {Mat("Clear", 3000)});
    Frames(1);
    const std::vector<std::string> one = {
        "PreCull", "PreRender", "Clear", "CommandBuffer {}Opaque BeforeForwardOpaque", "ClearRenderTarget",
        "Draw Cube Red 2000", "Draw Glass Clear 3000", "ImageHook {}", "CommandBuffer {}Last AfterEverything", "PostRender"};
    std::vector<std::string> want;
    for (const char* cam : {"Bottom", "Top"})
        for (std::string step : one) {
            if (auto at = step.find("{}"); at != std::string::npos) step.replace(at, 2, cam);
            want.push_back(std::string(cam) + ": " + step);
        }
    EXPECT_EQ(Lines(), want);
    EXPECT_EQ(trace, (Trace{"Bottom.PreCull", "Bottom.PreRender", "Bottom.RenderImage", "Bottom.PostRender", "Top.PreCull",
                            "Top.PreRender", "Top.RenderImage", "Top.PostRender"}));
    // The log is the last frame's only.
    Frames(1);
    EXPECT_EQ(Lines(), want);
}

// Draw order within one camera: queue, then sorting layer and order; transparent ones far to
// near; a renderer draws once per material.
TEST_F(RenderPhaseTest, DrawOrder) {
    MakeCamera("Main");
    Box("Near", {0, 0, 4}, {Mat("Glass", 3000)});
    Box("Far", {0, 0, 20}, {Mat("Glass", 3000)});
    MeshRenderer* top = Box("Top", {0, 0, 6}, {Mat("Base"), Mat("Overlay", 2450)});
    top->sortingOrder = 5;
    MeshRenderer* under = Box("Under", {0, 0, 6}, {Mat("Base")});
    under->sortingOrder = -1;
    Box("Sky", {0, 0, 30}, {Mat("Back", 1000)});
    Frames(1);
    EXPECT_EQ(DrawLines(), (std::vector<std::string>{"Main: Draw Sky Back 1000", "Main: Draw Under Base 2000", "Main: Draw Top Base 2000",
                                                     "Main: Draw Top Overlay 2450", "Main: Draw Far Glass 3000",
                                                     "Main: Draw Near Glass 3000"}));
}

// Two image hooks: the camera draws into a temporary image, the first hook's destination is the
// second's source, the second writes the camera's target; the temporaries go back to the pool.
struct Tint : Behaviour, CameraRenderHook {
    Color add;
    Color sawSource;
    int sourceId = 0, destinationId = 0;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination) override {
        sawSource = source->fill;
        sourceId = source->GetInstanceID();
        destinationId = destination ? destination->GetInstanceID() : 0;
        destination->fill = {source->fill.r + add.r, source->fill.g + add.g, source->fill.b + add.b, 1};
    }
};

TEST_F(RenderPhaseTest, ImageHooksPassTheImageOn) {
    Camera* cam = MakeCamera("Main");
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {0.25f, 0, 0, 1};
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32, 24);
    auto* first = cam->GetGameObject()->AddComponent<Tint>();
    first->add = {0, 0.5f, 0, 0};
    auto* second = cam->GetGameObject()->AddComponent<Tint>();
    second->add = {0, 0, 0.25f, 0};
    Frames(1);
    EXPECT_EQ(first->sawSource, Color(0.25f, 0, 0, 1));        // the camera's clear
    EXPECT_EQ(second->sawSource, Color(0.25f, 0.5f, 0, 1));    // what the first wrote
    EXPECT_EQ(cam->targetTexture->fill, Color(0.25f, 0.5f, 0.25f, 1));  // what the second wrote
    EXPECT_EQ(first->destinationId, second->sourceId);
    EXPECT_EQ(second->destinationId, cam->targetTexture->GetInstanceID());
    EXPECT_NE(first->sourceId, second->sourceId);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    // Disabled, the second passes nothing: the first writes the target.
    second->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(cam->targetTexture->fill, Color(0.25f, 0.5f, 0, 1));
    EXPECT_EQ(first->destinationId, cam->targetTexture->GetInstanceID());
}

// A camera rendering to the screen writes no pixels until the frame buffer is read.
TEST_F(RenderPhaseTest, ScreenPixelsAreWrittenWhenRead) {
    Camera* cam = MakeCamera("Main");
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1, 1);
    cam->SetRect({0.5f, 0, 0.5f, 1});
    Frames(2);
    EXPECT_EQ(cam->screenRenderCount, 2);
    EXPECT_EQ(FrameBuffer::GetPixel(1900, 10), Color32(0, 0, 255, 255));
    EXPECT_EQ(FrameBuffer::GetPixel(10, 10), Color32());
    cam->clearFlags = Camera::ClearFlags::Nothing;  // keeps what is there
    FrameBuffer::SetPixel(1900, 10, Color32(9, 9, 9, 9));
    Frames(1);
    EXPECT_EQ(FrameBuffer::GetPixel(1900, 10), Color32(9, 9, 9, 9));
}

// The first `Materials` read makes the renderer's own instance, which the draws use and which goes
// with the renderer.
TEST_F(RenderPhaseTest, MaterialInstanceDiesWithItsRenderer) {
    MakeCamera("Main");
    auto red = Mat("Red");
    const int base = Material::LiveCount();
    MeshRenderer* r = Box("Cube", {0, 0, 5}, {red});
    EXPECT_EQ(Material::LiveCount(), base);
    Material* own = r->Materials()[0].get();
    EXPECT_EQ(own->Name(), "Red (Instance)");
    EXPECT_EQ(Material::LiveCount(), base + 1);
    r->Materials();
    EXPECT_EQ(Material::LiveCount(), base + 1);
    Frames(1);
    EXPECT_EQ(DrawLines(), std::vector<std::string>{"Main: Draw Cube Red (Instance) 2000"});
    Destroy(r->GetGameObject());
    Frames(1);
    EXPECT_EQ(Material::LiveCount(), base);
    Frames(1);
    EXPECT_TRUE(DrawLines().empty());
    EXPECT_EQ(red->Name(), "Red");
}

// A renderer's property block rides on its draws: the log keeps the block's values, not the
// material's.
TEST_F(RenderPhaseTest, PropertyBlockWinsOverItsMaterial) {
    MakeCamera("Main");
    auto red = Mat("Red");
    red->SetColor("_Color", {1, 0, 0, 1});
    MeshRenderer* tinted = Box("Tinted", {0, 0, 5}, {red});
    Box("Plain", {1, 0, 5}, {red});
    MaterialPropertyBlock block;
    block.SetColor("_Color", {0, 0, 1, 1});
    block.SetFloatArray("_Weights", {0.5f, 0.25f});
    tinted->SetPropertyBlock(block);
    block.SetColor("_Color", {0, 1, 0, 1});  // the renderer keeps the copy it was given
    Frames(1);
    int draws = 0;
    for (const DrawEntry& e : DrawLog::Entries()) {
        if (e.kind != DrawEntry::Kind::Draw) continue;
        ++draws;
        EXPECT_EQ(e.GetMaterial(), red.get());
        if (e.GetRenderer() == tinted) {
            ASSERT_NE(e.block, nullptr);
            EXPECT_EQ(e.block->GetColor("_Color"), Color(0, 0, 1, 1));
            EXPECT_EQ(e.block->GetFloatArray("_Weights"), (std::vector<float>{0.5f, 0.25f}));
        } else {
            EXPECT_EQ(e.block, nullptr);
        }
    }
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(red->GetColor("_Color"), Color(1, 0, 0, 1));
    tinted->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_FALSE(tinted->HasPropertyBlock());
}

// The pool hands a released temporary texture out again only for the same description.
TEST_F(RenderPhaseTest, TemporaryTextureReusedOnlyForAnEqualDescription) {
    using RW = RenderTexture::ReadWrite;
    struct Row {
        const char* what;
        int w, h, depth;
        RenderTextureFormat format;
        RW rw;
        int aa;
        bool reused;
    } rows[] = {
        {"equal", 256, 128, 24, RenderTextureFormat::ARGB32, RW::Default, 1, true},
        {"width", 255, 128, 24, RenderTextureFormat::ARGB32, RW::Default, 1, false},
        {"height", 256, 64, 24, RenderTextureFormat::ARGB32, RW::Default, 1, false},
        {"depth", 256, 128, 16, RenderTextureFormat::ARGB32, RW::Default, 1, false},
        {"format", 256, 128, 24, RenderTextureFormat::ARGBHalf, RW::Default, 1, false},
        {"read-write", 256, 128, 24, RenderTextureFormat::ARGB32, RW::Linear, 1, false},
        {"anti-aliasing", 256, 128, 24, RenderTextureFormat::ARGB32, RW::Default, 4, false},
    };
    for (const Row& r : rows) {
        RenderTexture::ReleaseAllTemporary();
        auto first = RenderTexture::GetTemporary(256, 128, 24, RenderTextureFormat::ARGB32, RW::Default, 1);
        RenderTexture::ReleaseTemporary(first);
        auto next = RenderTexture::GetTemporary(r.w, r.h, r.depth, r.format, r.rw, r.aa);
        EXPECT_EQ(next == first, r.reused) << r.what;
        EXPECT_EQ(next->antiAliasing, r.aa) << r.what;
        EXPECT_EQ(next->readWrite, r.rw) << r.what;
    }
    // One in use is never handed out twice.
    RenderTexture::ReleaseAllTemporary();
    auto a = RenderTexture::GetTemporary(8, 8);
    auto b = RenderTexture::GetTemporary(8, 8);
    EXPECT_NE(a, b);
}

// An instanced draw takes at most 1023 instances; the run shows on the draw log.
TEST_F(RenderPhaseTest, InstancedDrawOf1024Refused) {
    auto mesh = std::make_shared<Mesh>();
    auto mat = Mat("Grass");
    CommandBuffer cmd("Field");
    EXPECT_FALSE(cmd.DrawMeshInstanced(mesh, 0, mat, -1, std::vector<Matrix4x4>(1024, Matrix4x4::Identity())));
    EXPECT_TRUE(Console::Contains(LogType::Error, "An instanced draw takes at most 1023 instances, not 1024"));
    EXPECT_TRUE(cmd.Commands().empty());
    EXPECT_TRUE(cmd.DrawMeshInstanced(mesh, 0, mat, -1, std::vector<Matrix4x4>(1023, Matrix4x4::Identity())));
    cmd.SetGlobalColor("_Tint", {1, 0.5f, 0, 1});
    cmd.SetGlobalVectorArray("_Points", {{1, 2, 3, 4}});
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"-: CommandBuffer Field", "-: DrawMeshInstanced Grass x1023"}));
    EXPECT_EQ(ShaderGlobals::GetGlobalColor("_Tint"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ShaderGlobals::GetGlobalVectorArray("_Points"), (std::vector<Vector4>{{1, 2, 3, 4}}));
}

// Visibility follows culling: events once the phase is over; OnWillRenderObject for each camera
// that sees the object. With no camera left, everything turns invisible once.
TEST_F(RenderPhaseTest, VisibilityFollowsCulling) {
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B");
    MeshRenderer* r = Box("Cube", {0, 0, 5}, {Mat("Red")});
    auto* seen = r->GetGameObject()->AddComponent<Seen>();
    seen->trace = &trace;
    Frames(1);
    EXPECT_EQ(trace, (Trace{"Cube.WillRender", "Cube.WillRender", "Cube.Visible"}));
    trace.clear();
    r->GetTransform()->SetPosition({0, 0, -5});
    Frames(1);
    EXPECT_EQ(trace, Trace{"Cube.Invisible"});
    r->GetTransform()->SetPosition({0, 0, 5});
    Frames(1);
    trace.clear();
    a->GetGameObject()->SetActive(false);
    b->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(trace, Trace{"Cube.Invisible"});
}

// The fault this phase guards against: a hook destroying its own camera, or a receiver destroying
// a renderer, while the phase walks them. The phase works on the lists taken at its start and
// skips what went.
struct CameraKiller : Behaviour, CameraRenderHook {
    void OnPreRender() override { DestroyImmediate(GetGameObject()); }
};
struct RendererKiller : Behaviour, RenderObjectReceiver {
    Ref<Renderer> victim;
    void OnWillRenderObject() override {
        if (Renderer* r = victim.Get()) DestroyImmediate(r->GetGameObject());
    }
};

TEST_F(RenderPhaseTest, HooksDestroyingCamerasAndRenderersMidPhase) {
    Camera* doomed = MakeCamera("Doomed", 0);
    doomed->GetGameObject()->AddComponent<CameraKiller>();
    MakeCamera("Survivor", 1);
    MeshRenderer* first = Box("First", {0, 0, 5}, {Mat("Red")});
    MeshRenderer* second = Box("Second", {0, 0, 6}, {Mat("Red")});
    first->GetGameObject()->AddComponent<RendererKiller>()->victim = second;
    Frames(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"(gone): PreCull", "(gone): PreRender", "Survivor: PreCull", "Survivor: PreRender", "Survivor: Clear",
                                                 "Survivor: Draw First Red 2000", "Survivor: PostRender"}));
    Frames(1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Survivor: PreCull", "Survivor: PreRender", "Survivor: Clear",
                                                 "Survivor: Draw First Red 2000", "Survivor: PostRender"}));
}

// With no camera, the phase records nothing.
TEST_F(RenderPhaseTest, NoCameraRecordsNothing) {
    Box("Cube", {0, 0, 5}, {Mat("Red")});
    Frames(3);
    EXPECT_TRUE(DrawLog::Entries().empty());
    EXPECT_EQ(RenderPhase::Count(), 0u);
}

// Camera::Render runs the same steps at once, adding to the log of the frame.
TEST_F(RenderPhaseTest, RenderByHandRunsTheSameSteps) {
    Camera* cam = MakeCamera("Main");
    cam->SetEnabled(false);
    Box("Cube", {0, 0, 5}, {Mat("Red")});
    cam->Render();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Main: PreCull", "Main: PreRender", "Main: Clear", "Main: Draw Cube Red 2000",
                                                 "Main: PostRender"}));
}

}  // namespace
