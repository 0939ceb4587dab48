// Shared render textures: the counting front of the engine's temporary textures, the manager's
// rigs, keys, references and releases, and the widget side on raw images; a rig's camera draws its
// model into the shared texture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/camera/render_texture_utility.h"
#include "graphics/camera/render_to_texture.h"
#include "launch/single_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "resource/bridge/shader_bridge.h"

namespace {

using engine::GameObject;
using engine::RenderTexture;

class RenderToTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        RenderTextureUtility::ResetForTests();
        SingleManager::Instance()->Dispose();
    }
    void TearDown() override {
        SingleManager::Instance()->Dispose();
        FrameWork::ShaderBridge::CustomFind = {};
        RenderTextureUtility::ResetForTests();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Shaders of these names are found through the shader bridge.
    void Shaders(std::vector<std::string> names) {
        for (const auto& n : names) {
            auto s = std::make_shared<engine::Shader>();
            s->SetName(n);
            shaders.push_back(s);
        }
        auto held = shaders;
        FrameWork::ShaderBridge::CustomFind = [held](const std::string& name) -> engine::Shader* {
            for (const auto& s : held)
                if (s->Name() == name) return s.get();
            return nullptr;
        };
    }
    static RenderToTextureManager& M() { return *RenderToTextureManager::Inst(); }
    static bool Error(const std::string& text) { return engine::Console::Contains(engine::LogType::Error, text); }
    static bool Line(const std::string& text) { return engine::Console::Contains(engine::LogType::Log, text); }
    // A widget: a raw image with the component on it, started.
    static RenderToTexture* Widget(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<engine::RawImage>();
        auto* w = go->AddComponent<RenderToTexture>();
        engine::Engine::RunFrame(0.02f);
        return w;
    }
    std::vector<std::shared_ptr<engine::Shader>> shaders;
};

// The count goes up with every New and down with every Release; a release of a texture New did
// not hand out drives it to −1, reports the error once, and still gives the texture back.
TEST_F(RenderToTextureTest, UtilityCountsLeasesAndReportsAReleaseNeverLeased) {
    std::vector<std::string> errors;
    RenderTextureUtility::OnThowError = [&](const std::exception& e) { errors.push_back(e.what()); };
    auto a = RenderTextureUtility::New(64, 32);
    auto b = RenderTextureUtility::New(8, 8, 24, engine::RenderTextureFormat::ARGBHalf, RenderTexture::ReadWrite::Linear, 4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 2);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 2);
    EXPECT_EQ(b->depth, 24);
    EXPECT_EQ(b->format, engine::RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(b->readWrite, RenderTexture::ReadWrite::Linear);
    EXPECT_EQ(b->antiAliasing, 4);
    RenderTextureUtility::Release(a);
    RenderTextureUtility::Release(b);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), 0);
    EXPECT_TRUE(errors.empty());

    auto stranger = RenderTexture::GetTemporary(16, 16);
    RenderTextureUtility::Release(stranger);
    EXPECT_EQ(RenderTextureUtility::RequestRTNum(), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], RenderTextureUtility::kLowerLimitError);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);  // freed all the same
}

// The flip material waits for its shader (each miss reported), is made once, and Copy goes
// through it or straight.
TEST_F(RenderToTextureTest, ReverseMaterialAndCopy) {
    std::vector<std::string> errors;
    RenderTextureUtility::OnThowError = [&](const std::exception& e) { errors.push_back(e.what()); };
    EXPECT_EQ(RenderTextureUtility::ReverseMat(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], RenderTextureUtility::kReverseMatError);
    Shaders({"Hidden/PostEffect/Reverse"});
    engine::Material* flip = RenderTextureUtility::ReverseMat();
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->shaderName, "Hidden/PostEffect/Reverse");
    EXPECT_EQ(RenderTextureUtility::ReverseMat(), flip);
    EXPECT_EQ(errors.size(), 1u);

    RenderTexture source(4, 4, 0), target(4, 4, 0);
    source.fill = engine::Color{1, 0, 0, 1};
    for (bool reverse : {false, true}) {
        target.fill = engine::Color{0, 0, 0, 0};
        RenderTextureUtility::Copy(&source, &target, reverse);
        EXPECT_EQ(target.fill.r, 1) << reverse;
    }
}

// Rigs: "<name>RTCamera" at (0, 1000, 0) and 100 further along X for each new object rig (a bare
// texture advances the place too, a camera key does not); the object stands at (0, 0, 10) on its
// rig unless an offset is given; the camera is orthographic into a w × h, 16-bit-depth ARGB32
// texture with a clear background.
TEST_F(RenderToTextureTest, EachNewRigStandsFurtherAlong) {
    GameObject* objs[3] = {GameObject::Create("A"), GameObject::Create("B"), GameObject::Create("Hero")};
    auto ta = M().RenderToRT(objs[0], 128, 64, 2.5f);
    auto tb = M().RenderToRT(objs[1], 128, 64, 2.5f, engine::Vector3{1, 2, 3});
    auto tc = M().RenderToRT(objs[2], 256, 512, 1.5f);
    ASSERT_TRUE(ta && tb && tc);
    GameObject* rig = GameObject::Find("HeroRTCamera");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetTransform()->Position(), (engine::Vector3{200, 1000, 0}));
    EXPECT_EQ(objs[2]->GetTransform()->Parent(), rig->GetTransform());
    EXPECT_EQ(objs[2]->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 10}));
    EXPECT_EQ(objs[1]->GetTransform()->LocalPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(GameObject::Find("BRTCamera")->GetTransform()->Position(), (engine::Vector3{100, 1000, 0}));
    auto* cam = rig->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->Orthographic());
    EXPECT_FLOAT_EQ(cam->OrthographicSize(), 1.5f);
    EXPECT_FALSE(cam->allowHDR);
    EXPECT_FALSE(cam->allowMSAA);
    EXPECT_EQ(cam->targetTexture, tc);
    EXPECT_EQ(cam->cullingMask, -1);
    EXPECT_EQ(cam->backgroundColor.a, 0);
    EXPECT_EQ(tc->width, 256);
    EXPECT_EQ(tc->height, 512);
    EXPECT_EQ(tc->depth, 16);
    EXPECT_EQ(tc->format, engine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(M().mNextRTInitWorldPos, (engine::Vector3{300, 1000, 0}));

    M().CreateRenderTexture(777, 32, 32);
    EXPECT_EQ(M().mNextRTInitWorldPos, (engine::Vector3{400, 1000, 0}));
    auto* other = GameObject::Create("Cam")->AddComponent<engine::Camera>();
    M().RenderToRT(other, 32, 32);
    EXPECT_EQ(M().mNextRTInitWorldPos, (engine::Vector3{400, 1000, 0}));
    EXPECT_EQ(M().RecordCount(), 5);
}

// Two widgets showing one object share its rig and texture (with the no-alpha UI material); the
// first release keeps both, the second destroys the rig and frees the texture. Rendering the same
// object again on one widget adds a reference and drops one.
TEST_F(RenderToTextureTest, TwoWidgetsShareOneTexture) {
    Shaders({"UI/DefaultNoAlpha"});
    GameObject* hero = GameObject::Create("Hero");
    RenderToTexture* w1 = Widget("w1");
    RenderToTexture* w2 = Widget("w2");
    w1->RenderToRT(hero, 128, 128, 2);
    w2->RenderToRT(hero, 128, 128, 2);
    w2->RenderToRT(hero, 128, 128, 2);
    const int key = hero->GetInstanceID();
    ASSERT_NE(M().Find(key), nullptr);
    EXPECT_EQ(M().Find(key)->ReferenceCount, 2);
    EXPECT_EQ(M().RecordCount(), 1);
    auto* i1 = w1->GetGameObject()->GetComponent<engine::RawImage>();
    auto* i2 = w2->GetGameObject()->GetComponent<engine::RawImage>();
    ASSERT_TRUE(engine::RawImageRenderTexture(i1));
    EXPECT_EQ(engine::RawImageRenderTexture(i1), engine::RawImageRenderTexture(i2));
    EXPECT_EQ(i1->mainTexture(), engine::RawImageRenderTexture(i1).get());
    ASSERT_TRUE(i1->material());
    EXPECT_EQ(i1->material()->Name(), "TempDefaultNoAlphaMat");
    EXPECT_EQ(i1->material(), RenderToTextureManager::UIDefaultNoAlphaMaterial());
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 1);

    w1->DisposeRT();
    EXPECT_EQ(w1->mTargetInstanceId, 0);
    EXPECT_FALSE(engine::RawImageRenderTexture(i1));
    EXPECT_EQ(i1->mainTexture(), nullptr);
    EXPECT_EQ(M().Find(key)->ReferenceCount, 1);
    engine::Engine::RunFrame(0.02f);
    EXPECT_NE(GameObject::Find("HeroRTCamera"), nullptr);

    engine::Destroy(w2->GetGameObject());  // destruction releases too
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(M().Find(key), nullptr);
    EXPECT_EQ(GameObject::Find("HeroRTCamera"), nullptr);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    EXPECT_TRUE(Line("释放UID:" + std::to_string(key) + "RT信息!"));
    EXPECT_TRUE(Line("销毁RT父节点:HeroRTCamera!"));
}

// Releases that find nothing; missing objects and cameras; render sizes of 0 or less give none
// with an error naming the object, make no rig, and leave the count alone.
TEST_F(RenderToTextureTest, BadReleasesAndBadRequests) {
    struct Release {
        int uid;
        const char* error;
    } releases[] = {{0, "无法释放uid为0的RT信息!"}, {424242, "找不到实例对象UID:424242的RT信息!"}};
    for (const auto& r : releases) {
        EXPECT_FALSE(M().ReleaseRT(r.uid)) << r.uid;
        EXPECT_TRUE(Error(r.error)) << r.error;
    }
    EXPECT_EQ(M().RenderToRT(static_cast<GameObject*>(nullptr), 8, 8, 1), nullptr);
    EXPECT_TRUE(Error("RT不支持传空路径!"));
    EXPECT_EQ(M().RenderToRT(static_cast<engine::Camera*>(nullptr), 8, 8), nullptr);
    EXPECT_TRUE(Error("传入空相机!"));
    RenderToTexture* w = Widget("w");
    w->RenderToRT(nullptr, 8, 8, 1);
    EXPECT_TRUE(Error("不支持RT空对象!"));

    struct Size {
        int w, h;
    } sizes[] = {{0, 64}, {64, 0}, {-5, 5}};
    GameObject* bad = GameObject::Create("Crate");
    auto* cam = GameObject::Create("Lens")->AddComponent<engine::Camera>();
    for (const auto& s : sizes) {
        engine::Console::Clear();
        EXPECT_EQ(M().RenderToRT(bad, s.w, s.h, 1), nullptr);
        EXPECT_EQ(M().RenderToRT(cam, s.w, s.h), nullptr);
        EXPECT_EQ(M().CreateRenderTexture(99, s.w, s.h), nullptr);
        w->RenderToRT(bad, s.w, s.h, 1);
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        EXPECT_TRUE(Error("RT尺寸无效:Crate " + size + "!")) << size;
        EXPECT_TRUE(Error("RT尺寸无效:Lens " + size + "!")) << size;
        EXPECT_TRUE(Error("RT尺寸无效:UID:99 " + size + "!")) << size;
        EXPECT_EQ(w->mTargetInstanceId, 0);
    }
    EXPECT_EQ(GameObject::Find("CrateRTCamera"), nullptr);
    EXPECT_EQ(bad->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(M().RecordCount(), 0);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
    EXPECT_EQ(M().mNextRTInitWorldPos, (engine::Vector3{0, 1000, 0}));
}

// A camera key: the texture becomes the camera's target; the last release destroys the camera's
// own object.
TEST_F(RenderToTextureTest, ReleasingACameraKeyDestroysItsObject) {
    auto* cam = GameObject::Create("Portrait")->AddComponent<engine::Camera>();
    engine::Ref<GameObject> go(cam->GetGameObject());
    auto t = M().RenderToRT(cam, 64, 64);
    EXPECT_EQ(M().RenderToRT(cam, 64, 64), t);
    EXPECT_EQ(cam->targetTexture, t);
    const int key = go->GetInstanceID();
    EXPECT_TRUE(M().ReleaseRT(key));
    engine::Engine::RunFrame(0.02f);
    EXPECT_TRUE(go);
    EXPECT_TRUE(M().ReleaseRT(key));
    engine::Engine::RunFrame(0.02f);
    EXPECT_FALSE(go);
    EXPECT_TRUE(Line("销毁RT父节点:Portrait!"));
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 0);
}

// Dispose forgets a record still referenced without freeing its texture or destroying its rig; a
// later release of its key finds nothing. The shared material goes too.
TEST_F(RenderToTextureTest, DisposeDropsReferencedRecordsAndALaterReleaseFindsNothing) {
    Shaders({"UI/DefaultNoAlpha"});
    auto material = RenderToTextureManager::UIDefaultNoAlphaMaterial();
    ASSERT_TRUE(material);
    engine::Ref<engine::Material> watched(material.get());
    GameObject* hero = GameObject::Create("Hero");
    ASSERT_TRUE(M().RenderToRT(hero, 32, 32, 1));
    const int key = hero->GetInstanceID();
    M().Dispose();
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(M().RecordCount(), 0);
    EXPECT_EQ(RenderTexture::TemporaryInUse(), 1);
    EXPECT_NE(GameObject::Find("HeroRTCamera"), nullptr);
    EXPECT_FALSE(watched);
    EXPECT_NE(RenderToTextureManager::UIDefaultNoAlphaMaterial(), material);  // made again on request
    EXPECT_FALSE(M().ReleaseRT(key));
    EXPECT_TRUE(Error("找不到实例对象UID:" + std::to_string(key) + "的RT信息!"));
    // The registry's model: a new one after the registry's Dispose.
    auto before = RenderToTextureManager::Inst();
    SingleManager::Instance()->Dispose();
    EXPECT_NE(RenderToTextureManager::Inst(), before);
}

// A frame's render phase: the rig's camera draws the model placed on it into the shared texture.
TEST_F(RenderToTextureTest, TheRigCameraDrawsItsModelIntoTheSharedTexture) {
    engine::Camera* main = GameObject::Create("Main")->AddComponent<engine::Camera>();
    GameObject* hero = GameObject::Create("Hero");
    auto* body = hero->AddComponent<engine::MeshRenderer>();
    body->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto t = M().RenderToRT(hero, 64, 64, 2);
    ASSERT_TRUE(t);
    const int before = t->renderCount;
    engine::Engine::RunFrame(0.02f);
    auto* rigCam = GameObject::Find("HeroRTCamera")->GetComponent<engine::Camera>();
    int intoRig = 0, intoMain = 0;
    for (const auto& e : engine::DrawLog::Entries()) {
        if (e.kind != engine::DrawEntry::Kind::Draw || e.rendererId != body->GetInstanceID()) continue;
        if (e.cameraId == rigCam->GetInstanceID()) ++intoRig;
        if (e.cameraId == main->GetInstanceID()) ++intoMain;
    }
    EXPECT_EQ(intoRig, 1);
    EXPECT_EQ(intoMain, 0);  // the rig stands far from the main camera's view
    EXPECT_GT(t->renderCount, before);
}

}  // namespace
