// A frame of 20 rigs made by the render-to-texture manager (each shared by two widgets) against
// the same 20 orthographic cameras rendering their models into their own textures, set up by hand,
// in the same run. Also the video watchdog's per-frame check, playing and not playing, with its
// heap allocations per check (none).
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/camera/render_to_texture.h"
#include "launch/single_manager.h"
#include "media/video_ctrl.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/video_player.h"

namespace {

constexpr int kRigs = 20;
constexpr float kDt = 1.0f / 60;

engine::GameObject* Model(int i, const std::shared_ptr<engine::Material>& m) {
    engine::GameObject* go = engine::GameObject::Create("Model" + std::to_string(i));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({m});
    return go;
}

// Called at both ends of each benchmark, so no rig, camera or manager state from one is still
// rendering while the next is timed.
void Fresh() {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    SingleManager::Instance()->Dispose();
}

void BM_ManagerRigsFrame(benchmark::State& state) {
    Fresh();
    auto mat = std::make_shared<engine::Material>();
    auto manager = RenderToTextureManager::Inst();
    for (int i = 0; i < kRigs; ++i) {
        engine::GameObject* model = Model(i, mat);
        // Two widgets ask for the same model at the same size. That makes 40 requests for 20
        // models, and the "rigs" counter shows whether they were shared: 20 if so, 40 if each
        // widget had its own.
        for (int w = 0; w < 2; ++w) {
            engine::GameObject* widget = engine::GameObject::Create("Widget");
            widget->AddComponent<engine::RawImage>();
            widget->AddComponent<RenderToTexture>()->RenderToRT(model, 256, 256, 2);
        }
    }
    // Three untimed frames take the one-time set-up work out of the measurement.
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kDt);
    for (auto _ : state) engine::Engine::RunFrame(kDt);
    state.counters["rigs"] = manager->RecordCount();
    Fresh();
}
BENCHMARK(BM_ManagerRigsFrame)->Unit(benchmark::kMicrosecond);

void BM_HandRigsFrame(benchmark::State& state) {
    Fresh();
    auto mat = std::make_shared<engine::Material>();
    std::vector<std::shared_ptr<engine::RenderTexture>> textures;
    for (int i = 0; i < kRigs; ++i) {
        engine::GameObject* model = Model(i, mat);
        engine::GameObject* rig = engine::GameObject::Create("Rig");
        // Rigs stand 100 units apart so no camera sees another rig's model. An orthographic size
        // of 2 on a square texture covers about 4 by 4 units, while rig 3 is at x = 300 and rig 4
        // at x = 400.
        rig->GetTransform()->SetPosition({100.0f * static_cast<float>(i), 1000, 0});
        auto rt = engine::RenderTexture::GetTemporary(256, 256, 16, engine::RenderTextureFormat::ARGB32);
        rt->Create();
        auto* cam = rig->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(2);
        cam->allowHDR = false;
        cam->allowMSAA = false;
        cam->targetTexture = rt;
        cam->clearFlags = engine::Camera::ClearFlags::SolidColor;
        // An alpha of 0 leaves the texture transparent wherever the model does not cover it.
        cam->backgroundColor = engine::Color{0, 0, 0, 0};
        model->GetTransform()->SetParent(rig->GetTransform());
        // Set after the parenting, so it is relative to the rig: the model of rig 3 ends up at
        // (300, 1000, 10), ten units along the camera's view.
        model->GetTransform()->SetLocalPosition({0, 0, 10});
        textures.push_back(rt);
        // Adds the same 40 image widgets as the manager's scene, so their cost per frame falls on
        // both sides of the pair.
        for (int w = 0; w < 2; ++w) engine::GameObject::Create("Widget")->AddComponent<engine::RawImage>();
    }
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kDt);
    for (auto _ : state) engine::Engine::RunFrame(kDt);
    Fresh();
}
BENCHMARK(BM_HandRigsFrame)->Unit(benchmark::kMicrosecond);

// The controller with its Update reachable.
struct Watched : VideoCtrl {
    using VideoCtrl::Update;
};

// Builds the child objects first, then calls Init, then Play, then runs three frames, so the
// caller gets a controller whose start-up work lies outside its timing.
Watched* PlayingController(double length) {
    engine::GameObject* root = engine::GameObject::Create("VideoCtrl");
    auto child = [&](const char* name) {
        engine::GameObject* c = engine::GameObject::Create(name);
        c->GetTransform()->SetParent(root->GetTransform());
        return c;
    };
    engine::GameObject* display = child("DisplayUGUI");
    // Turned off so that playback starts through the controller's Play and not by the player
    // itself.
    display->AddComponent<engine::VideoPlayer>()->playOnAwake = false;
    display->AddComponent<engine::RawImage>();
    child("skip")->AddComponent<engine::Button>();
    child("bg")->AddComponent<engine::RawImage>();
    auto* ctrl = root->AddComponent<Watched>();
    ctrl->Init();
    auto clip = std::make_shared<engine::VideoClip>();
    clip->length = length;
    ctrl->Play("bench", clip, 1, {}, {}, false, true, false, 1, 0, 0, true);
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kDt);
    return ctrl;
}

void BM_WatchdogCheck(benchmark::State& state) {
    Fresh();
    const bool playing = state.range(0) == 1;
    // The clip is long enough that its end is never reached: at 0.01 per check it would take 100
    // billion checks.
    Watched* ctrl = PlayingController(1e9);
    engine::VideoPlayer* player = ctrl->vp();
    // Paused only after playback was started, so the idle case measures a stopped player and not
    // one that never ran.
    if (!playing) player->Pause();
    double t = 0;
    const long before = g_allocs.load();
    for (auto _ : state) {
        // The time advances before each Update, so no two playing checks see the same position.
        if (playing) player->SetTime(t += 0.01);  // the player moves on between checks
        // Called directly instead of through a frame, so the timing covers the check and not the
        // rest of the engine.
        ctrl->Update();
        benchmark::DoNotOptimize(ctrl->videoTime);
    }
    state.counters["allocs_per_check"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    // Read before Fresh tears the controller down. A value of 1 would mean the controller closed
    // during the run and later iterations timed a closed one.
    state.counters["closed"] = ctrl->isClosed ? 1 : 0;
    Fresh();
}
BENCHMARK(BM_WatchdogCheck)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

QN_PAIR("a frame of 20 shared render-to-texture rigs", "BM_HandRigsFrame", "BM_ManagerRigsFrame", 0.8);

}  // namespace

QN_PAIR_MAIN()
