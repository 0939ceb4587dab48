// The UI root's screen adaptation over a table of screens on Android and on iOS, its notch list
// (matches, empty and malformed entries), the order offset, and the small components: particle
// clipping under masks, quad coordinates, background scalers, custom raycast areas, the slider and
// the blur command buffer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "core/log.h"
#include "graphics/scene/effect_script_texture_offset.h"
#include "launch/global_config.h"
#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "resource/bridge/shader_bridge.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/root/background_scalers.h"
#include "ui/root/custom_raycast_area_image.h"
#include "ui/root/kawase_blur_command.h"
#include "ui/root/particle_clip.h"
#include "ui/root/slider_image.h"
#include "ui/root/ui_components.h"
#include "ui/root/ui_model.h"

namespace root_test {

using namespace engine;

// A logger that keeps its lines in memory, each led by its level's letter and a space, so tests
// can count what was logged.
class Lines : public LoggerUtility {
public:
    void Debug(const std::string& m) override { all.push_back("D " + m); }
    void Info(const std::string& m) override { all.push_back("I " + m); }
    void Warning(const std::string& m) override { all.push_back("W " + m); }
    void Error(const std::string& m) override { all.push_back("E " + m); }
    // Lines of the level (its first letter) whose text holds `part`: "E text".
    int Count(const std::string& levelAndPart) const {
        const std::string level = levelAndPart.substr(0, 2), part = levelAndPart.substr(2);
        int n = 0;
        // Each comparison adds 0 or 1. The level must stand at the very start, and the text is
        // searched from the third character on, past the prefix. "W " alone leaves no text to look
        // for and so counts each warning.
        for (const auto& l : all) n += l.rfind(level, 0) == 0 && l.find(part, 2) != std::string::npos;
        return n;
    }
    std::vector<std::string> all;
};

// Builds the text of a config table: cells joined by tabs, with a carriage return and line feed
// after each row, the last one included.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) out += (i ? "\t" : "") + r[i];
        out += "\r\n";
    }
    return out;
}

class RootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        QuarnCore::ConfigManager::Reset();
        lines = std::make_shared<Lines>();
        QuarnCore::Log::Init(lines);
        // All levels are let through, since some tests count debug lines as well as warnings and
        // errors.
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        Application::SetPlatform(RuntimePlatform::Android);
    }
    void TearDown() override {
        // The logger is detached first, so nothing logged during the rest of the teardown reaches
        // this fixture's lines.
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        QuarnCore::ConfigManager::Reset();
        // A test may have pointed this at a launcher it owns, which is gone by now. Clearing it
        // keeps the next test from following a dangling pointer.
        Launcher::Inst = nullptr;
        Engine::Reset();
        Console::Reset();
    }
    // Runs n frames of a sixtieth of a second, for components that act on start, on update or
    // after a number of frames.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(1.0f / 60);
    }
    // Loads the notch list as the config entry with id 2. The rows are the column types, a row
    // holding just "c", the column names and then the data. The list itself is "model&pixels"
    // entries separated by "|".
    static void NotchList(const std::string& list) {
        QuarnCore::ConfigManager::Instance().ImportStrInfo<GlobalConfig>(
            Table({{"long", "string", "string"}, {"c"}, {"id", "value", "desc"}, {"2", list, "notch"}}));
    }
    // A UI root with a 1280 × 720 reference, one stretched rect to adapt and a system layer.
    UIModel* Root() {
        GameObject* go = GameObject::Create("UIRoot");
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution({1280, 720});
        auto* model = go->AddComponent<UIModel>();
        model->UIScaler = scaler;
        GameObject* adapt = GameObject::Create("Adapt");
        auto* r = adapt->AddComponent<RectTransform>();
        adapt->GetTransform()->SetParent(go->GetTransform(), false);
        // Stretched over the root with no size delta, the rect has its parent's size. Any
        // narrowing for a notch then shows directly in the size delta: 80 pixels give (-80, 0).
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetSizeDelta({0, 0});
        model->NeedAdapterRects.emplace_back(r);
        GameObject* system = GameObject::Create("SystemLayer");
        system->GetTransform()->SetParent(go->GetTransform(), false);
        // The editor's side bars are created under this layer, so it is set even where a test
        // expects it to stay empty.
        model->SystemLayer = system->GetTransform();
        return model;
    }
    std::shared_ptr<Lines> lines;
};

TEST_F(RootTest, ScreensAdaptTheCanvasTheCamerasAndTheNotchRects) {
    struct Row {
        const char* what;
        RuntimePlatform platform;
        int w, h;
        const char* model;
        // The expected canvas size, then the factors by which it exceeds the 1280 × 720 reference
        // in width and in height.
        float sizeX, sizeY, fov, fovHeight;
        bool needAdapter, notch;
        float pixels;
    };
    // A wider screen keeps the height: 2160 × 1000 has aspect 2.16, so the width is 720 · 2.16 =
    // 1555.2 and the factor 1555.2 / 1280 = 1.215. A narrower one keeps the width: 1080 × 720
    // gives a height of 1280 / 1.5 = 853.33 and the factor 1.185. On iOS the wide screen has a
    // notch of 120 though its model is not listed.
    const Row rows[] = {
        {"reference aspect", RuntimePlatform::Android, 1280, 720, "Other", 1280, 720, 1, 1, false, false, 0},
        {"2.16 with a listed model", RuntimePlatform::Android, 2160, 1000, "Kest PhoneX Pro", 1555.2f, 720, 1.215f, 1, true, true, 80},
        {"2.16 unlisted", RuntimePlatform::Android, 2160, 1000, "Other", 1555.2f, 720, 1.215f, 1, true, false, 0},
        {"2.0 never asks the list", RuntimePlatform::Android, 1440, 720, "Kest PhoneX Pro", 1440, 720, 1.125f, 1, true, false, 0},
        {"below the wide threshold", RuntimePlatform::Android, 1080, 720, "Kest PhoneX Pro", 1280, 853.333f, 1, 1.18519f, false, false, 0},
        {"iOS 2.16", RuntimePlatform::IPhonePlayer, 2160, 1000, "Other", 1555.2f, 720, 1.215f, 1, true, true, 120},
        {"iOS reference", RuntimePlatform::IPhonePlayer, 1280, 720, "Other", 1280, 720, 1, 1, false, false, 0},
    };
    // An entry matches when its text is part of the device's model: "PhoneX" finds "Kest PhoneX
    // Pro". The list lives in the config manager, so the engine resets in the loop leave it alone.
    NotchList("PhoneY&60|PhoneX&80|");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The platform, screen and device are set after this reset and before the root is built,
        // so that each row sees its own values.
        Engine::Reset();
        Application::SetPlatform(r.platform);
        Screen::SetResolution(r.w, r.h);
        SystemInfoValues device;
        device.deviceModel = r.model;
        SystemInfo::Set(device);
        UIModel* m = Root();
        m->RefreshUIRealSize();
        EXPECT_NEAR(m->ScreenSize().x, r.sizeX, 0.01f);
        EXPECT_NEAR(m->ScreenSize().y, r.sizeY, 0.01f);
        EXPECT_NEAR(m->CameraFovScale(), r.fov, 1e-4f);
        EXPECT_NEAR(m->CameraFovHeightScale(), r.fovHeight, 1e-4f);
        EXPECT_EQ(m->IsNeedAdapter(), r.needAdapter);
        EXPECT_EQ(m->IsNotchScreen(), r.notch);
        EXPECT_EQ(m->NotchScreenPixel(), r.pixels);
        // The rect narrows by the whole notch in x and keeps its height.
        EXPECT_EQ(m->NeedAdapterRects[0]->SizeDelta(), (Vector2{-r.pixels, 0}));
        EXPECT_EQ(UIModel::Inst.Get(), m);
        EXPECT_EQ(m->SystemLayer->ChildCount(), 0);  // never side bars on a device
    }
}

TEST_F(RootTest, EachAdaptationFollowsTheCurrentScreenAndAnOffsetOfZeroMeansNoNotch) {
    NotchList("PhoneX&80");
    SystemInfoValues device;
    device.deviceModel = "PhoneX";
    SystemInfo::Set(device);
    // One root goes through all the screens here, unlike the table test, so values left from the
    // screen before would show.
    UIModel* m = Root();
    Screen::SetResolution(2160, 1000);
    m->RefreshUIRealSize();
    EXPECT_TRUE(m->IsNeedAdapter());
    EXPECT_EQ(m->NotchScreenPixel(), 80);
    // The 2.0 screen keeps the notch flag (the list is not asked) but no pixels.
    Screen::SetResolution(1440, 720);
    m->RefreshUIRealSize();
    EXPECT_TRUE(m->IsNotchScreen());
    EXPECT_EQ(m->NotchScreenPixel(), 0);
    // Back from -80 to 0: each refresh writes the size delta anew and does not add to the old one.
    EXPECT_EQ(m->NeedAdapterRects[0]->SizeDelta(), (Vector2{0, 0}));
    // A narrow screen, then the reference one: the factors and the flag come back.
    Screen::SetResolution(1080, 720);
    m->RefreshUIRealSize();
    EXPECT_FALSE(m->IsNeedAdapter());
    // 1080 × 720 gives about 1.185, clearly away from 1, so the return to 1 below is a real
    // change.
    EXPECT_GT(m->CameraFovHeightScale(), 1.1f);
    Screen::SetResolution(1280, 720);
    m->RefreshUIRealSize();
    EXPECT_EQ(m->CameraFovHeightScale(), 1);
    EXPECT_EQ(m->CameraFovScale(), 1);
}

TEST_F(RootTest, TheNotchListSkipsEmptyAndMalformedEntriesAndRoundsPixelsToEven) {
    // A trailing "|" is no device: the unlisted phone has no notch.
    NotchList("PhoneX&80|");
    SystemInfoValues device;
    // The model and the name matter together: the list is also matched against "Other_mine", the
    // two joined by an underscore.
    device.deviceModel = "Other";
    device.deviceName = "mine";
    SystemInfo::Set(device);
    Screen::SetResolution(2160, 1000);
    UIModel* m = Root();
    m->RefreshUIRealSize();
    EXPECT_FALSE(m->IsNotchScreen());
    // The debug line for a wide screen without a notch is written once per refresh. The empty
    // piece behind the last "|" causes no warning.
    EXPECT_EQ(lines->Count("D 全面屏!!!"), 1);
    EXPECT_EQ(lines->Count("W "), 0);
    // Malformed entries: skipped with one warning; a match on model_name; unreadable pixels are 0.
    QuarnCore::ConfigManager::Reset();
    // "bad" has no separator and "&5" has no model, yet one warning covers the whole list. The
    // good entry after them is still reached.
    NotchList("bad|&5|Other_mine&82.5|x&");
    m->RefreshUIRealSize();
    EXPECT_EQ(lines->Count("W "), 1);
    EXPECT_TRUE(m->IsNotchScreen());
    EXPECT_EQ(m->NotchScreenPixel(), 82.5f);
    // A half goes to the even neighbour: 82.5 gives 82, where 83.5 would give 84. Only the rect is
    // rounded; the stored pixels stay at 82.5.
    EXPECT_EQ(m->NeedAdapterRects[0]->SizeDelta(), (Vector2{-82, 0}));  // 82.5 rounds to even
    EXPECT_EQ(lines->Count("D 刘海屏>>>>>>>>>>型号：Other, DeviceName：Other_mine,像素：82.5"), 1);
    // The parser returns entries without needing a root. The unreadable "zz" keeps its entry with
    // 0 pixels, and the last "|" adds none.
    const auto entries = UIModel::ParseNotchList("a&1|b&zz|");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].model, "b");
    EXPECT_EQ(entries[1].pixels, 0);
}

TEST_F(RootTest, InitAdaptsAndDisposeEmptiesTheLayersButKeepsThem) {
    UIModel* m = Root();
    GameObject* normal = GameObject::Create("NormalLayer");
    normal->GetTransform()->SetParent(m->GetTransform(), false);
    m->NormalLayer = normal->GetTransform();
    GameObject* window = GameObject::Create("Window");
    window->GetTransform()->SetParent(normal->GetTransform(), false);
    GameObject* blur = GameObject::Create("BlurBg");
    blur->GetTransform()->SetParent(m->GetTransform(), false);
    blur->AddComponent<RectTransform>();
    auto* raw = blur->AddComponent<VelRawImage>();
    // Held so that the check after Init can tell the same material from a replacement.
    auto kept = raw->material();
    m->BlurBg = blur->GetTransform();
    // The blur effect on a camera, made while its shader is missing: Init makes its material.
    GameObject* blurCamera = GameObject::Create("BlurCamera");
    blurCamera->AddComponent<engine::Camera>();
    m->UIBlur = engine::Ref<FrameWork::Graphic::BlurRender>(blurCamera->AddComponent<FrameWork::Graphic::BlurRender>());
    // The effect was added before the shader could be found, so it starts without a material and
    // depends on Init to make one.
    EXPECT_EQ(m->UIBlur->material(), nullptr);
    auto gauss = std::make_shared<engine::Shader>();
    gauss->SetName(FrameWork::Graphic::BlurRender::kShaderName);
    // The hook returns a plain pointer, so the lambda holds a share of the shader to keep it alive
    // while the hook is set. Other names give null.
    FrameWork::ShaderBridge::CustomFind = [gauss](const std::string& name) -> engine::Shader* {
        return name == gauss->Name() ? gauss.get() : nullptr;
    };
    // The screen is set before Init, which adapts to whatever size it finds.
    Screen::SetResolution(2160, 1000);
    m->Init();  // no "UI/BackBlur" shader here: the blur background keeps its material
    // The hook is static and would outlive the test, so it is cleared as soon as Init has used it.
    FrameWork::ShaderBridge::CustomFind = {};
    EXPECT_TRUE(m->IsNeedAdapter());
    EXPECT_EQ(raw->material(), kept);
    ASSERT_NE(m->UIBlur->material(), nullptr);
    EXPECT_EQ(m->UIBlur->material()->Name(), FrameWork::Graphic::BlurRender::kMaterialName);
    m->Dispose();
    // Objects are destroyed at the end of a frame, so the layer's child count is read after one
    // has run.
    Frames(1);
    EXPECT_EQ(normal->GetTransform()->ChildCount(), 0);  // the window is gone (and freed)
    (void)window;
    EXPECT_FALSE(normal->IsDestroyed());
    // Dispose removes what is in the layers, but the layers and the blur background belong to the
    // root and stay.
    EXPECT_FALSE(blur->IsDestroyed());
    EXPECT_EQ(m->UIBlur->material(), nullptr);
}

// In the editor the notch is drawn as two bars, and only the one on the notch's side is active.
TEST_F(RootTest, TheEditorGetsSideBarsUnderTheSystemLayer) {
    Application::SetPlatform(RuntimePlatform::LinuxEditor);
    NotchList("TestPC&100");
    Screen::SetResolution(2160, 1000);
    UIModel* m = Root();
    m->RefreshUIRealSize();
    // The lookup goes by exact name, so the spelling has to match the one the root gives its bars.
    Transform* left = m->SystemLayer->Find("LeftIpheneBG");
    Transform* right = m->SystemLayer->Find("RightIpheneBG");
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(right->GetGameObject()->ActiveSelf());
    // The right bar is the left one mirrored through a negative x scale.
    EXPECT_EQ(right->LocalScale(), (Vector3{-1, 1, 1}));
    // The bar has a canvas of its own with a high order, so it draws over canvases with lower
    // ones.
    EXPECT_EQ(left->GetGameObject()->GetComponent<Canvas>()->SortingOrder(), 30000);
    // The left edge lies 100 outwards, equal to the pixels in the list, and the lower edge 50
    // further down.
    EXPECT_EQ(left->GetGameObject()->GetComponent<RectTransform>()->OffsetMin(), (Vector2{-100, -50}));
    m->SetIsLandscapeLeft(false);
    m->RefreshUIRealSize();
    // The pointers from the first refresh are still used: later refreshes switch the existing bars
    // and do not build new ones.
    EXPECT_FALSE(left->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(right->GetGameObject()->ActiveSelf());
    Screen::SetResolution(1280, 720);
    m->RefreshUIRealSize();
    // The reference aspect needs no adaptation, so the bar that was showing goes too. The left one
    // was already off.
    EXPECT_FALSE(right->GetGameObject()->ActiveSelf());
}

// The zero case runs first and leaves the parent's order at 10, which the case with 5 counts on.
TEST_F(RootTest, AnOrderOffsetDrawsItsCanvasAboveItsParentsOnceAndZeroChangesNothing) {
    GameObject* parent = GameObject::Create("Parent");
    parent->AddComponent<Canvas>()->SetSortingOrder(10);
    for (int offset : {0, 5}) {
        SCOPED_TRACE(offset);
        GameObject* child = GameObject::Create("Child");
        child->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* o = child->AddComponent<UIOrderOffset>();
        // The offset is set before the first frame, because the component applies it once while
        // the frames run.
        o->offset = offset;
        Frames(2);
        // The raycaster is there for both offsets; only the canvas depends on a non-zero one.
        EXPECT_TRUE(child->GetComponent<GraphicRaycaster>());
        Canvas* own = child->GetComponent<Canvas>();
        if (offset == 0) {
            EXPECT_EQ(own, nullptr);
            EXPECT_FALSE(o->mChange);
        } else {
            ASSERT_TRUE(own);
            EXPECT_TRUE(own->OverrideSorting());
            // The parent's order plus the offset: 10 + 5.
            EXPECT_EQ(own->SortingOrder(), 15);
            parent->GetComponent<Canvas>()->SetSortingOrder(20);
            Frames(1);
            EXPECT_EQ(own->SortingOrder(), 15);  // applied once
            // A direct call works the order out again from the parent's current one: 20 + 5 = 25.
            o->ModifyPos();
            EXPECT_EQ(own->SortingOrder(), 25);
        }
    }
}

// An effect under a mask: a particle system and a mesh renderer sharing one material.
struct Effect {
    GameObject* mask;
    GameObject* fx;
    ParticleSystemRenderer* particles;
    MeshRenderer* mesh;
    std::shared_ptr<Material> shared;
};

// Builds the mask with the effect below it. The flag picks a RectMask2D or an Image with a Mask,
// the two kinds of clipping the components handle.
Effect MakeEffect(bool rectMask) {
    Effect e;
    e.mask = GameObject::Create("Mask");
    auto* r = e.mask->AddComponent<RectTransform>();
    r->SetSizeDelta({200, 100});
    // 200 × 100 centred on (100, 50) spans (0, 0) to (200, 100), which makes the expected clip
    // rects easy to read.
    e.mask->GetTransform()->SetPosition({100, 50, 0});
    if (rectMask) e.mask->AddComponent<RectMask2D>();
    else {
        e.mask->AddComponent<Image>();
        e.mask->AddComponent<Mask>();
    }
    e.fx = GameObject::Create("Fx");
    e.fx->GetTransform()->SetParent(e.mask->GetTransform(), false);
    e.shared = std::make_shared<Material>();
    e.shared->SetName("fx");
    GameObject* ps = GameObject::Create("Particles");
    ps->GetTransform()->SetParent(e.fx->GetTransform(), false);
    ps->AddComponent<ParticleSystem>();
    e.particles = ps->AddComponent<ParticleSystemRenderer>();
    e.particles->SetSharedMaterials({e.shared});
    // This script holds a material of its own, so a test can see whether it is pointed at the
    // renderer's copy.
    ps->AddComponent<EffectScriptTextureOffset>();
    // Added after the particles, the mesh is the effect's second child; a test below fetches it by
    // index 1.
    GameObject* mesh = GameObject::Create("Mesh");
    mesh->GetTransform()->SetParent(e.fx->GetTransform(), false);
    e.mesh = mesh->AddComponent<MeshRenderer>();
    e.mesh->SetSharedMaterials({e.shared});
    return e;
}

TEST_F(RootTest, ClipRectClipsUnderARectMaskThroughOwnCopiesAndFollowsOnlyTwice) {
    Effect e = MakeEffect(true);
    auto* clip = e.fx->AddComponent<ParticleClipRect>();
    // Set before the first frame, so the later checks for a moved mask take place.
    clip->NeedCheck = true;
    Frames(1);
    const auto copy = e.particles->SharedMaterials()[0];  // a copy: the list is replaced
    ASSERT_NE(copy, e.shared);
    EXPECT_EQ(copy->Name(), "fx");
    // The vector holds the left, bottom, right and top edges, not a position and a size.
    EXPECT_EQ(copy->GetVector("_ClipRect"), (Vector4{0, 0, 200, 100}));
    EXPECT_EQ(copy->GetFloat("_UseClipRect"), 1);
    // Writing to the shared material would clip everything else that uses it, so it must stay
    // untouched.
    EXPECT_FALSE(e.shared->HasVector("_ClipRect"));
    // The offset script has to follow the swap, or it would go on changing a material that is no
    // longer drawn.
    EXPECT_EQ(e.particles->GetGameObject()->GetComponent<EffectScriptTextureOffset>()->mat, copy);
    EXPECT_NE(e.mesh->SharedMaterials()[0], copy);  // one copy per renderer
    // Moved before the first check (6 frames later): followed.
    e.mask->GetTransform()->SetPosition({110, 50, 0});
    Frames(6);
    EXPECT_EQ(e.particles->SharedMaterials()[0]->GetVector("_ClipRect"), (Vector4{10, 0, 210, 100}));
    Frames(6);  // the second check: nothing moved
    e.mask->GetTransform()->SetPosition({300, 50, 0});
    // Five more intervals of six frames pass and the clip stays put, as the following ended with
    // the second check.
    Frames(30);
    EXPECT_EQ(e.particles->SharedMaterials()[0]->GetVector("_ClipRect"), (Vector4{10, 0, 210, 100}));
    EXPECT_EQ(clip->CheckOne, 0);
    // Re-enabled: collected and clipped again, with the same copy.
    clip->SetEnabled(false);
    // No frame runs after this: enabling works the clip out at once. The mask at x = 300 spans 200
    // to 400.
    clip->SetEnabled(true);
    EXPECT_EQ(e.particles->SharedMaterials()[0]->GetVector("_ClipRect"), (Vector4{200, 0, 400, 100}));
    // The copy from the first run is used again, so switching the component off and on does not
    // pile up materials.
    EXPECT_EQ(e.particles->SharedMaterials()[0], copy);
}

TEST_F(RootTest, ParticleMaskInsetsTheClipAndDestroysItsCopies) {
    Effect e = MakeEffect(false);
    auto* pm = e.fx->AddComponent<ParticleMask>();
    // The offset moves each edge inwards: (0, 0, 200, 100) becomes (5, 10, 195, 90).
    pm->ClipOffset = {5, 10};
    Frames(1);
    // Taken by value to hold on to the material, so its state can still be asked after the
    // component is gone.
    std::shared_ptr<Material> copy = e.mesh->SharedMaterials()[0];
    EXPECT_EQ(copy->GetVector("_ClipRect"), (Vector4{5, 10, 195, 90}));
    // One entry per renderer, although both started from the same shared material.
    EXPECT_EQ(pm->mMaterialDic.size(), 2u);
    Destroy(pm);
    Frames(2);
    EXPECT_TRUE(copy->IsDestroyed());
}

// Two components lift renderers: one takes its order from the canvas above, the other from a
// number set on it. Both put meshes one above the particles.
TEST_F(RootTest, ChangeOrderAndParticleOrderLiftTheRenderers) {
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>()->SetSortingOrder(100);
    Effect e = MakeEffect(true);
    // The mask moves under the canvas before the component is added, since the canvas above
    // supplies the base order of 100.
    e.mask->GetTransform()->SetParent(canvasObj->GetTransform(), false);
    e.fx->GetTransform()->GetChild(1)->GetGameObject()->SetActive(false);  // inactive ones count too
    auto* trail = GameObject::Create("Trail")->AddComponent<TrailRenderer>();
    trail->GetTransform()->SetParent(e.fx->GetTransform(), false);
    e.fx->AddComponent<UIParticleOrderChange>();
    Frames(1);
    EXPECT_EQ(e.particles->sortingOrder, 100);
    EXPECT_EQ(e.mesh->sortingOrder, 101);
    EXPECT_EQ(trail->sortingOrder, 101);
    // ChangeOrder: a fixed offset, trails left alone.
    GameObject* other = GameObject::Create("Other");
    // Kept inactive while it is built, so the component does not run before its children and its
    // number are set.
    other->SetActive(false);
    GameObject* p = GameObject::Create("P");
    p->GetTransform()->SetParent(other->GetTransform(), false);
    p->AddComponent<ParticleSystem>();
    auto* psr = p->AddComponent<ParticleSystemRenderer>();
    auto* pmesh = GameObject::Create("M")->AddComponent<MeshRenderer>();
    pmesh->GetTransform()->SetParent(other->GetTransform(), false);
    auto* ptrail = p->AddComponent<TrailRenderer>();
    other->AddComponent<ChangeOrder>()->OderInLayer = 7;
    // Activation applies the order without a frame: 7 for the particles and 7 + 1 for the mesh.
    other->SetActive(true);
    EXPECT_EQ(psr->sortingOrder, 7);
    EXPECT_EQ(pmesh->sortingOrder, 8);
    // The trail sits on the same object as the particles and still keeps its order of 0.
    EXPECT_EQ(ptrail->sortingOrder, 0);
}

TEST_F(RootTest, MaskClipIsInScreenFractionsOrOpenWithoutCamera) {
    Screen::SetResolution(1280, 720);
    Effect e = MakeEffect(false);
    Material m;
    // Without a camera there is nothing to project with, so the clip opens to the whole screen, 0
    // to 1 on both axes.
    UIParticleOrderChange::SetShaderMaskClip(nullptr, e.mask->GetComponent<Mask>(), &m);
    EXPECT_EQ(m.GetVector("_MaskClip"), (Vector4{0, 0, 1, 1}));
    GameObject* camObj = GameObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The size is half the visible height, so 720 units are seen, and 1280 across at this aspect.
    // With the camera at (640, 360) one world unit is one pixel, counted from the lower left.
    cam->SetOrthographicSize(360);
    camObj->GetTransform()->SetPosition({640, 360, -10});
    UIParticleOrderChange::SetShaderMaskClip(cam, e.mask->GetComponent<Mask>(), &m);
    const Vector4 v = m.GetVector("_MaskClip");
    EXPECT_NEAR(v.x, 0, 1e-4);
    EXPECT_NEAR(v.y, 0, 1e-4);
    // The mask's right edge at 200 of 1280 pixels is 0.156, and its top at 100 of 720 is 0.139.
    EXPECT_NEAR(v.z, 200.0f / 1280, 1e-4);
    EXPECT_NEAR(v.w, 100.0f / 720, 1e-4);
}

TEST_F(RootTest, AlphaMaskSpansAQuadAndLeavesASlicedImage) {
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();
    auto make = [&](bool sliced) {
        GameObject* go = GameObject::Create(sliced ? "Sliced" : "Simple");
        go->GetTransform()->SetParent(canvasObj->GetTransform(), false);
        go->AddComponent<RectTransform>();
        auto* img = go->AddComponent<Image>();
        if (sliced) {
            auto s = std::make_shared<Sprite>();
            s->rect = {0, 0, 30, 30};
            // Borders of 10 on a 30 × 30 sprite cut it into nine parts, so the sliced image has
            // more than four vertices.
            s->border = {10, 10, 10, 10};
            img->SetSprite(s);
            img->SetType(Image::Type::Sliced);
        }
        go->AddComponent<AlphaMask>();
        return img;
    };
    Image* simple = make(false);
    Image* sliced = make(true);
    Frames(1);
    const auto& v = simple->canvasRenderer()->Vertices();
    ASSERT_EQ(v.size(), 4u);
    // The second texture coordinates follow the corner list in vertex order, and their last two
    // components stay zero.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)].uv1, (Vector4{AlphaMask::uvList[i].x, AlphaMask::uvList[i].y, 0, 0}));
    const auto& s = sliced->canvasRenderer()->Vertices();
    ASSERT_GT(s.size(), 4u);
    // Four corner values cannot be laid over a sliced mesh, so its vertices keep zeros there.
    for (const auto& vert : s) EXPECT_EQ(vert.uv1, Vector4{});
}

TEST_F(RootTest, BackgroundsScaleFromTheDesignWidthOnAndASmallerOneLogsAndKeepsItsScale) {
    auto launcher = std::make_shared<Launcher>();
    // The backgrounds are scaled to this canvas width of 2400, and Woff is what the mask grows by
    // on each side.
    launcher->screenSize = {2400, 720};
    launcher->Woff = 30;
    // The static pointer does not own the launcher; the local shared pointer keeps it alive for
    // the test.
    Launcher::Inst = launcher.get();
    struct Row {
        float width;
        BackScaleSizeSet::BjType bj;
        float scale;
        int errors;
    };
    // 1500 lies below the design width of 1560 and is refused. 2000 is stretched by 2400 / 2000 =
    // 1.2. 3000 already covers the canvas and keeps its scale.
    const Row rows[] = {{1500, BackScaleSizeSet::BjType::Width, 1, 1},
                        {2000, BackScaleSizeSet::BjType::Width, 1.2f, 0},
                        {3000, BackScaleSizeSet::BjType::Width, 1, 0},
                        {2000, BackScaleSizeSet::BjType::Height, 1, 1}};  // its height (100) is what counts
    for (const Row& r : rows) {
        SCOPED_TRACE(r.width);
        // Lines from earlier rows are dropped, so the error count belongs to this row alone.
        lines->all.clear();
        GameObject* go = GameObject::Create("Bg");
        go->AddComponent<RectTransform>()->SetSizeDelta({r.width, 100});
        auto* img = go->AddComponent<Image>();
        // Switched off beforehand, so finding it on afterwards shows that the component did it. A
        // refused background leaves it off.
        img->SetRaycastTarget(false);
        auto* set = go->AddComponent<BackScaleSizeSet>();
        set->bj = r.bj;
        Frames(1);
        EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{r.scale, r.scale, 1}));
        EXPECT_EQ(lines->Count("E 小于1560的大背景适应全屏缩放容易出现显示异常，不与处理"), r.errors);
        EXPECT_EQ(img->RaycastTarget(), r.errors == 0);
    }
    // The mask grows under the notch on both sides; the effect scales by the canvas width.
    GameObject* maskObj = GameObject::Create("MaskBg");
    auto* mr = maskObj->AddComponent<RectTransform>();
    mr->SetOffsetMin({-10, -5});
    mr->SetOffsetMax({10, 5});
    maskObj->AddComponent<BackMaskSizeSet>();
    // The left edge goes from -10 to -10 - 30 and the right from 10 to 10 + 30, with the vertical
    // offsets unchanged. It happens on adding, with no frame in between.
    EXPECT_EQ(mr->OffsetMin(), (Vector2{-40, -5}));
    EXPECT_EQ(mr->OffsetMax(), (Vector2{40, 5}));
    GameObject* fx = GameObject::Create("Fx");
    // Uneven values show that x and y are multiplied by 2400 / 1560, about 1.54, while z is set to
    // 1 and not scaled.
    fx->GetTransform()->SetLocalScale({2, 3, 4});
    fx->AddComponent<BackScaleEffectSet>();
    Frames(1);
    const Vector3 s = fx->GetTransform()->LocalScale();
    EXPECT_NEAR(s.x, 2 * 2400.0f / 1560, 1e-4);
    EXPECT_NEAR(s.y, 3 * 2400.0f / 1560, 1e-4);
    EXPECT_EQ(s.z, 1);
}

TEST_F(RootTest, CustomRaycastAreasCombineAndSubtract) {
    GameObject* camObj = GameObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(360);
    camObj->GetTransform()->SetPosition({640, 360, -10});
    GameObject* go = GameObject::Create("Area");
    go->AddComponent<RectTransform>();
    // Makes one sub-area: a child with a box collider of the given size, centred on a world
    // position, and its type.
    auto sub = [&](const char* name, Vector2 at, Vector2 size, CustomRaycastSubArea::AreaType type) {
        GameObject* c = GameObject::Create(name);
        c->GetTransform()->SetParent(go->GetTransform(), false);
        c->GetTransform()->SetPosition({at.x, at.y, 0});
        auto* box = c->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        auto* area = c->AddComponent<CustomRaycastSubArea>();
        area->Type = type;
        area->AreaCollider = box;
        return area;
    };
    // A spans 50 to 150 in x, B 350 to 450, and C is a hole in B from 410 to 430.
    std::vector<engine::Ref<CustomRaycastSubArea>> list = {
        sub("A", {100, 100}, {100, 100}, CustomRaycastSubArea::AreaType::combine),
        sub("B", {400, 100}, {100, 100}, CustomRaycastSubArea::AreaType::combine),
        sub("C", {420, 100}, {20, 20}, CustomRaycastSubArea::AreaType::subtract)};
    // The image sorts its list by type when it becomes active, so the object is off until the list
    // is filled.
    go->SetActive(false);
    auto* image = go->AddComponent<CustomRaycastAreaImage>();
    image->SubArea2DList = list;
    int raised = 0;
    image->OnRectChangedRectSize += [&](RectTransform*) { ++raised; };
    go->SetActive(true);
    EXPECT_EQ(image->_conbineList.size(), 2u);
    EXPECT_EQ(image->_subtractList.size(), 1u);
    // One combine area is enough; the point does not have to lie in all of them.
    EXPECT_TRUE(image->IsRaycastLocationValid({100, 100}, cam));   // only the first combine area
    EXPECT_TRUE(image->IsRaycastLocationValid({380, 100}, cam));   // the second, outside the subtracted one
    // The point is in B as well as in C, and the subtracted area wins.
    EXPECT_FALSE(image->IsRaycastLocationValid({420, 100}, cam));  // combine and subtract
    EXPECT_FALSE(image->IsRaycastLocationValid({250, 100}, cam));  // in none
    image->SetRaycastTarget(false);
    // The point is still inside A, so it is the switched-off raycast target that refuses it.
    EXPECT_FALSE(image->IsRaycastLocationValid({100, 100}, cam));
    Frames(1);
    EXPECT_GE(raised, 1);
}

TEST_F(RootTest, TheSliderMovesAndFillsItsImage) {
    GameObject* go = GameObject::Create("Slider");
    go->AddComponent<RectTransform>();
    go->AddComponent<VelImage>();
    auto* slider = go->AddComponent<SliderImage>();
    slider->OnUpdate(0.25f, 400);
    // The image is shifted left by the part not yet filled: (0.25 - 1) · 400 = -300, and at 1 it
    // would stand at 0.
    EXPECT_EQ(go->GetTransform()->LocalPosition(), (Vector3{-300, 0, 0}));
    EXPECT_EQ(slider->GetFillAmount(), 0.25f);
    EXPECT_EQ(go->GetComponent<VelImage>()->fillAmount(), 0.25f);
}

// The "_offset" of each blur (a blit through the blur material), in order.
std::vector<float> BlurOffsets(const CommandBuffer& cmd, const std::shared_ptr<Material>& mat) {
    std::vector<float> out;
    // The -1 would show up in the result if a blur came before any offset was set.
    float offset = -1;
    for (const auto& c : cmd.Commands()) {
        if (c.op == CommandBuffer::Op::SetGlobalFloat && c.name == "_offset") offset = c.value;
        if (c.op == CommandBuffer::Op::Blit && c.material == mat) out.push_back(offset);
    }
    return out;
}

TEST_F(RootTest, TheBlurCommandBlursInItsPassesOncePerEnabling) {
    Screen::SetResolution(1280, 720);
    GameObject* camObj = GameObject::Create("Cam");
    auto* cam = camObj->AddComponent<Camera>();
    auto* blur = camObj->AddComponent<KawaseBlurCommand>();
    EXPECT_FALSE(blur->Enabled());
    EXPECT_EQ(blur->mBlurMat->shaderName, KawaseBlurCommand::kShaderName);
    int captured = 0;
    // The callback is registered while the effect is off and stays registered until a render with
    // it on.
    blur->CaptureFrameAndBlur([&] { ++captured; });
    cam->Render();
    EXPECT_EQ(captured, 0);  // not enabled
    blur->SetEnabled(true);
    cam->Render();
    EXPECT_EQ(captured, 1);
    // The effect switches itself off after one capture, so each further blur needs a new enabling.
    EXPECT_FALSE(blur->Enabled());
    // Held by reference through the second run, which works because the effect records into the
    // same buffer again.
    const CommandBuffer& cmd = *blur->mCmd;
    EXPECT_EQ(cmd.name, "KawaseBlurCommand");
    const std::vector<float> four = BlurOffsets(cmd, blur->mBlurMat);
    ASSERT_EQ(four.size(), 4u);
    // After the first blur the offsets fit 0.05 + 0.1 · i: 0.15, 0.25 and 0.35 for i = 1 to 3.
    const float want[] = {0.15f, 0.15f, 0.25f, 0.35f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(four[static_cast<std::size_t>(i)], want[i], 1e-6);
    ASSERT_GE(cmd.Commands().size(), 3u);
    EXPECT_EQ(cmd.Commands().front().op, CommandBuffer::Op::BeginSample);
    EXPECT_EQ(cmd.Commands().back().op, CommandBuffer::Op::EndSample);
    EXPECT_EQ(cmd.Commands()[1].op, CommandBuffer::Op::GetTemporaryRT);
    // The working texture is half the screen in each direction, 640 × 360 for 1280 × 720.
    EXPECT_EQ(cmd.Commands()[1].width, 640);
    EXPECT_EQ(cmd.Commands()[1].height, 360);
    EXPECT_EQ(cmd.Commands()[1].filter, FilterMode::Bilinear);
    EXPECT_EQ(ShaderGlobals::GetGlobalTexture("_ScreenTex"), blur->mRenderTex.get());
    // The working textures are given back by the end of the render; the result stays in use, as
    // shaders read it through the global.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 1);  // the blurred texture only
    cam->Render();
    EXPECT_EQ(captured, 1);  // once per enabling
    // Two passes: nothing between the first blur and the last.
    blur->passes = 2;
    blur->SetEnabled(true);
    cam->Render();
    // The callback from the first run is called again without being registered a second time.
    EXPECT_EQ(captured, 2);
    const std::vector<float> two = BlurOffsets(cmd, blur->mBlurMat);
    // Two and not six: the commands of the first run were cleared before the second was recorded.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], 0.15f, 1e-6);
    EXPECT_NEAR(two[1], 0.15f, 1e-6);
    blur->ReleaseRenderTexture();
    // One release brings the count to zero after two runs, so the second run did not leave the
    // first result behind.
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    EXPECT_EQ(blur->mRenderTex, nullptr);
}

TEST_F(RootTest, AParticleScaleWithoutAParentRectLogsAndKeepsItsScale) {
    GameObject* parent = GameObject::Create("P");
    GameObject* fx = GameObject::Create("Fx");
    fx->GetTransform()->SetParent(parent->GetTransform(), false);
    // The z scale of 3 shows which axes are changed, since only x and y take the parent's size.
    fx->GetTransform()->SetLocalScale({1, 1, 3});
    auto* s = fx->AddComponent<UIParticleScale>();
    s->UpdateScale();
    EXPECT_EQ(lines->Count("E UIParticleScale"), 1);
    EXPECT_EQ(fx->GetTransform()->LocalScale(), (Vector3{1, 1, 3}));
    parent->AddComponent<RectTransform>()->SetSizeDelta({300, 200});
    // Clears the remembered parent rect, so the next update looks it up again and finds the one
    // just added.
    s->mParentRect = nullptr;
    s->UpdateScale();
    // The scale becomes the parent rect's width and height, and z stays as it was.
    EXPECT_EQ(fx->GetTransform()->LocalScale(), (Vector3{300, 200, 3}));
}

}  // namespace root_test
