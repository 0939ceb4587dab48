// Story roles per frame. Two dialogue roles idling with blinks (their idle loops' delayed steps on
// the animators, each role on its stage with its camera rendering into its texture) against the
// same stages and animators in the same engine, their idle and blink clips switched by hand timers
// instead; and a close-up
// framing step against a hand loop of the same maths on the same transforms. The dialogue side
// reports its heap allocations per frame and, apart, in the steady frames where no clip starts.
//
// The dialogue roles are set up as Init leaves them (model under its stage, camera, texture,
// picture) without the pool's bundle load, which a benchmark has no use for.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/camera/render_texture_utility.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/animator.h"
#include "platform/engine/camera.h"
#include "platform/engine/curve.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "story/dialogue_3d_show.h"
#include "story/role_target_camera.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Game::Dialogue::Dialogue3DShow;

constexpr float kFrame = 1.0f / 30;
constexpr int kLayer = 9;

std::shared_ptr<engine::RuntimeAnimatorController> RoleController() {
    auto c = std::make_shared<engine::RuntimeAnimatorController>();
    engine::AnimatorLayerDesc layer;
    for (auto [name, length] : {std::pair{"daiji_moren_zl", 2.0f}, std::pair{"daiji_moren_zl_z", 0.5f}}) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->SetName(name);
        clip->length = length;
        clip->loop = true;
        c->animationClips.push_back(clip);
        layer.states.push_back({name, name, 1, {}, {}});
    }
    c->layers.push_back(layer);
    return c;
}

// A role model with an animator and a renderer, on the render layer.
GameObject* Model(const std::shared_ptr<engine::RuntimeAnimatorController>& controller) {
    GameObject* model = GameObject::Create("role");
    model->SetLayer(kLayer);
    model->AddComponent<engine::Animator>()->runtimeAnimatorController = controller;
    auto* r = model->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({std::make_shared<engine::Material>()});
    r->localBounds = engine::Bounds{{0, 1, 0}, {1, 2, 1}};
    return model;
}

// The model's stage as Init leaves it: a root 100 units apart per slot with the camera rendering
// the render layer into a picture-sized texture of 4 samples.
GameObject* Stage(GameObject* model, int slot) {
    GameObject* root = GameObject::Create("Dialogue3DRole_bench");
    root->GetTransform()->SetPosition({-1000.0f - 100.0f * static_cast<float>(slot), -1000, -1000});
    model->GetTransform()->SetParent(root->GetTransform(), false);
    model->GetTransform()->SetLocalPosition({0, -1.36f, 2});
    auto* cam = root->AddComponent<engine::Camera>();
    cam->SetFieldOfView(30);
    cam->SetFarClipPlane(10);
    cam->useOcclusionCulling = cam->allowHDR = cam->allowMSAA = false;
    cam->cullingMask = 1 << kLayer;
    cam->targetTexture = RenderTextureUtility::New(256, 256, 32, engine::RenderTextureFormat::DefaultHDR,
                                                   engine::RenderTexture::ReadWrite::Default, 4);
    return root;
}

void BM_HandIdle(benchmark::State& state) {
    engine::Engine::Reset();
    const auto controller = RoleController();
    engine::Animator* animators[2];
    float timer[2] = {0, 0}, until[2] = {0, 0};
    bool blinking[2] = {false, false};
    engine::SeededRandom random(7);
    for (int i = 0; i < 2; ++i) {
        GameObject* model = Model(controller);
        Stage(model, i);
        animators[i] = model->GetComponent<engine::Animator>();
        animators[i]->CrossFade("daiji_moren_zl", 0.1f);
        until[i] = 2.0f * static_cast<float>(random.Range(1, 5));
    }
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            timer[i] += kFrame;
            if (timer[i] < until[i]) continue;
            timer[i] = 0;
            blinking[i] = !blinking[i];
            animators[i]->CrossFade(blinking[i] ? "daiji_moren_zl_z" : "daiji_moren_zl", 0.1f);
            until[i] = blinking[i] ? 0.5f : 2.0f * static_cast<float>(random.Range(1, 5));
        }
        engine::Engine::RunFrame(kFrame);
    }
    engine::Engine::Reset();
    RenderTextureUtility::ResetForTests();
}
BENCHMARK(BM_HandIdle)->Unit(benchmark::kMicrosecond);

void BM_DialogueIdle(benchmark::State& state) {
    engine::Engine::Reset();
    RenderTextureUtility::ResetForTests();
    engine::LayerMask::SetLayerName(kLayer, Dialogue3DShow::MASK_NAME);
    const auto controller = RoleController();
    engine::SeededRandom random(7);
    Dialogue3DShow* shows[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* picture = GameObject::Create("Picture");
        picture->AddComponent<engine::RectTransform>()->SetSizeDelta({256, 256});
        auto* image = picture->AddComponent<engine::RawImage>();
        Dialogue3DShow* show = picture->AddComponent<Dialogue3DShow>();
        show->Image = image;
        show->random = &random;
        GameObject* model = Model(controller);
        GameObject* root = Stage(model, i);
        show->RoleRoot = root;
        show->LoadObj = model;
        show->Anim = model->GetComponent<engine::Animator>();
        show->mRT = root->GetComponent<engine::Camera>()->targetTexture;
        show->InitDefaultAni(std::nullopt);
        shows[i] = show;
    }
    engine::Engine::RunFrame(kFrame);
    long steadyAllocs = 0, steadyFrames = 0, pending = -1;
    const long before = g_allocs.load();
    for (auto _ : state) {
        // The idle and blink clip names differ in length: equal lengths after the frame mean no
        // clip started in it (nothing was scheduled).
        const std::size_t lengths = shows[0]->CurAnimName.size() * 100 + shows[1]->CurAnimName.size();
        const long at = g_allocs.load();
        engine::Engine::RunFrame(kFrame);
        const long delta = g_allocs.load() - at;
        // A frame counts as steady when neither it nor the next one starts a clip (the step that
        // restarts the loop runs a frame before its idle clip starts).
        if (lengths != shows[0]->CurAnimName.size() * 100 + shows[1]->CurAnimName.size()) {
            pending = -1;
        } else {
            if (pending >= 0) {
                steadyAllocs += pending;
                ++steadyFrames;
            }
            pending = delta;
        }
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    state.counters["steady_allocs"] =
        benchmark::Counter(steadyFrames ? static_cast<double>(steadyAllocs) / static_cast<double>(steadyFrames) : 0);
    if (shows[0]->DefaultAnimZTime <= 0) state.SkipWithError("the roles have no blink");
    engine::Engine::Reset();
    RenderTextureUtility::ResetForTests();
}
BENCHMARK(BM_DialogueIdle)->Unit(benchmark::kMicrosecond);

// ---- close-up framing ----

struct CloseUp {
    GameObject* cameraObject;
    engine::Camera* camera;
    RoleTargetCamera* holder;
    GameObject* role;
};

CloseUp MakeCloseUp() {
    engine::Engine::Reset();
    CloseUp c;
    c.cameraObject = GameObject::Create("Main Camera");
    c.cameraObject->SetTag("MainCamera");
    c.camera = c.cameraObject->AddComponent<engine::Camera>();
    c.cameraObject->GetTransform()->SetPosition({1, 2, 3});
    c.cameraObject->GetTransform()->SetEulerAngles({10, 30, 0});
    c.holder = GameObject::Create("holder")->AddComponent<RoleTargetCamera>();
    c.role = GameObject::Create("role");
    c.holder->Init(c.role, 0.4f, RoleTargetCameraSO::Load(R"({"RolePivotOffsetY":0.5,"ToCameraVec":[0,0.2,3],"Scale":2})"));
    return c;
}

void BM_HandFraming(benchmark::State& state) {
    CloseUp c = MakeCloseUp();
    engine::Transform* self = c.holder->GetTransform();
    engine::Transform* role = c.role->GetTransform();
    const float pivot = 0.5f, depth = 3, height = 0.2f, scale = 2, rate = 0.4f;
    float x = 0;
    for (auto _ : state) {
        const engine::Transform* ct = c.cameraObject->GetTransform();
        role->SetLocalPosition({0, -pivot, 0});
        const float d = c.camera->ProjectionMatrix()(1, 1) * depth;
        const float s = d * std::tan(c.camera->FieldOfView() * 3.14159265f / 360.0f) * rate;
        const engine::Quaternion q = ct->Rotation();
        const Vector3 up = q * Vector3{0, 1, 0};
        self->SetPosition(ct->Position() + q * Vector3{1, 0, 0} * s + up * height + q * Vector3{0, 0, 1} * d);
        self->SetLocalScale({1 / scale, 1 / scale, 1 / scale});
        const Vector3 to = ct->Position() - self->Position();
        self->SetRotation(FrameWork::Graphic::CameraLookRotation(to, up));
        x += self->Position().x;
    }
    benchmark::DoNotOptimize(x);
    engine::Engine::Reset();
}
BENCHMARK(BM_HandFraming);

void BM_RoleFraming(benchmark::State& state) {
    CloseUp c = MakeCloseUp();
    float x = 0;
    for (auto _ : state) {
        if (!c.holder->Frame()) state.SkipWithError("no framing");
        x += c.holder->GetTransform()->Position().x;
    }
    benchmark::DoNotOptimize(x);
    engine::Engine::Reset();
}
BENCHMARK(BM_RoleFraming);

}  // namespace

QN_PAIR("two dialogue roles idling with blinks vs the same animators switched by hand", "BM_HandIdle", "BM_DialogueIdle",
        0.5);
QN_PAIR("a close-up framing step vs a hand loop of the same maths", "BM_HandFraming", "BM_RoleFraming", 0.5);
QN_PAIR_MAIN()
