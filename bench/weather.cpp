// The weather system: switching rain on and off over 100 marks that share 20 materials, against
// turning the same keyword on and off on the 20 materials by hand; and one weather frame (snow
// following the camera, a full footprint ring aged, the time-of-day grading pushed again) against
// a hand loop writing the same position, times and globals, printed as a share of a 16.7 ms frame
// (budget 0.1 %).
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/pair_ratio.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/weather_control_sys.h"
#include "graphics/scene/weather_controls.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::ShaderGlobals;
using engine::Vector3;
using engine::Vector4;
using namespace FrameWork::Graphic;

// A mark takes material i % 20, so five marks share one: marks 0, 20, 40, 60 and 80 all hold
// material 0.
constexpr int kMarks = 100;
constexpr int kMaterials = 20;

struct Scene {
    std::vector<std::shared_ptr<engine::Material>> materials;
    WeatherControlSys* sys = nullptr;
    RainWeatherControl* rain = nullptr;
};

// Both keyword benchmarks build through this function, so they start from the same materials,
// marks and rain control. Reset() comes first so that a run does not build on the objects of the
// last one.
Scene MakeScene() {
    engine::Engine::Reset();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    GraphicsManager::CreateInstance()->Setup(std::move(asset));
    engine::Engine::RunFrame(1.0f / 60);
    Scene s;
    s.sys = GraphicsManager::Instance()->CurWeatherSys();
    for (int i = 0; i < kMaterials; ++i) s.materials.push_back(std::make_shared<engine::Material>());
    for (int i = 0; i < kMarks; ++i) {
        GameObject* go = GameObject::Create("marked");
        // Kept inactive while it is put together: the renderer has its material and the mark its
        // isRainy flag before SetActive(true), so whatever runs on activation sees the finished
        // object.
        go->SetActive(false);
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({s.materials[static_cast<std::size_t>(i % kMaterials)]});
        go->AddComponent<WeatherMark>()->isRainy = true;
        go->SetActive(true);
    }
    GameObject* rain = GameObject::Create("Rain");
    s.rain = rain->AddComponent<RainWeatherControl>();
    s.rain->rain = engine::Ref<engine::ParticleSystem>(GameObject::Create("drops")->AddComponent<engine::ParticleSystem>());
    s.rain->Intensity = 0.5f;
    return s;
}

// One iteration is a round trip, rain on and then no weather, so the next has the full change to
// make again. The time printed is therefore for two switches.
void BM_SwitchWeather(benchmark::State& state) {
    Scene s = MakeScene();
    GameObject* rain = s.rain->GetGameObject();
    for (auto _ : state) {
        s.sys->SwitchWeather(rain);
        s.sys->SwitchWeather(nullptr);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_SwitchWeather)->Unit(benchmark::kMicrosecond);

// Also a round trip, but over the 20 materials directly. The first loop leaves each keyword on and
// the second leaves it off, so from the second iteration on all 40 tests pass and each material is
// changed twice.
void BM_HandKeywords(benchmark::State& state) {
    Scene s = MakeScene();
    for (auto _ : state) {
        for (const auto& m : s.materials)
            if (!m->IsKeywordEnabled("RAINRIPPLE_ON")) m->EnableKeyword("RAINRIPPLE_ON");
        for (const auto& m : s.materials)
            if (m->IsKeywordEnabled("RAINRIPPLE_ON")) m->DisableKeyword("RAINRIPPLE_ON");
        benchmark::DoNotOptimize(s.materials.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandKeywords)->Unit(benchmark::kMicrosecond);

// ---- one weather frame ----

struct FrameScene {
    SnowWeatherControl* snow = nullptr;
    TimeOfDayControl* tod = nullptr;
    engine::Transform* camera = nullptr;
};

// The order counts: the particle system, prefab, lifetime and offset are set before the second
// RunFrame(), in which the control starts, and footprints are cast only after it, when the ring
// exists.
FrameScene MakeFrameScene() {
    engine::Engine::Reset();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    GraphicsManager::CreateInstance()->Setup(std::move(asset));
    engine::Engine::RunFrame(1.0f / 60);
    FrameScene f;
    f.camera = GraphicsManager::Instance()->MainCamera()->GetTransform();
    f.camera->SetPosition({3, 4, 5});
    GameObject* go = GameObject::Create("Snow");
    f.snow = go->AddComponent<SnowWeatherControl>();
    f.snow->snow = engine::Ref<engine::ParticleSystem>(GameObject::Create("flakes")->AddComponent<engine::ParticleSystem>());
    f.snow->footPrintPrefab = engine::Ref<GameObject>(GameObject::Create("foot"));
    f.snow->footPrintLife = 1e30f;  // every footprint stays: the whole ring is walked each frame
    f.snow->posOffset = {0, 10, 0};
    engine::Engine::RunFrame(1.0f / 60);  // the control starts and makes its ring
    // Casts maxFootPrintNum - 1 prints, one unit apart along x. The hand loop's list of times has
    // the same length, so both sides age the same number.
    for (int i = 0; i < f.snow->maxFootPrintNum - 1; ++i) f.snow->CastFootPrint({float(i), 0, 0}, engine::Quaternion::Identity());
    f.tod = GameObject::Create("tod")->AddComponent<TimeOfDayControl>();
    f.tod->isUpdate = true;
    f.tod->_Lift = Color(1, 0.5f, 0, 0.5f);
    return f;
}

// Calls FrameStep() and Setting() directly instead of running an engine frame, so the rest of the
// engine's frame work stays out of the time.
void BM_WeatherFrame(benchmark::State& state) {
    FrameScene f = MakeFrameScene();
    const float dt = 1.0f / 60;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        f.snow->FrameStep(dt);
        if (f.tod->isUpdate) f.tod->Setting();
    }
    // Mean wall time of one iteration in nanoseconds; 16.7e6 is the frame in the same unit. A mean
    // of 16,700 ns gives 16,700 / 16.7e6 * 100 = 0.1 %, exactly the budget.
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    engine::Engine::Reset();
}
BENCHMARK(BM_WeatherFrame)->Unit(benchmark::kMicrosecond);

// The weights add up to 1, so a grey returns its own value and subtracting the result from it
// leaves 0; w takes no part.
float Luma(Vector4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

void BM_HandWeatherFrame(benchmark::State& state) {
    FrameScene f = MakeFrameScene();
    engine::Transform* flakes = f.snow->snow->GetTransform();
    std::vector<float> times(static_cast<std::size_t>(f.snow->maxFootPrintNum - 1), 0.0f);
    const float dt = 1.0f / 60;
    const TimeOfDayControl& t = *f.tod;
    for (auto _ : state) {
        flakes->SetPosition(f.camera->Position() + Vector3(0, 10, 0));
        for (float& e : times) e += dt;
        ShaderGlobals::SetGlobalColor("_ColorFilter", t._ColorFilter);
        ShaderGlobals::SetGlobalColor("_ChannelMixerRed", t._ChannelMixerRed);
        ShaderGlobals::SetGlobalColor("_ChannelMixerGreen", t._ChannelMixerGreen);
        ShaderGlobals::SetGlobalColor("_ChannelMixerBlue", t._ChannelMixerBlue);
        // For the _Lift set in MakeFrameScene(), (1, 0.5, 0) with alpha 0.5, lift is (0.2, 0.1, 0,
        // 0.1) and ll about 0.114. The global becomes about (0.186, 0.086, -0.014): each channel's
        // distance from the brightness, shifted by the scaled alpha.
        const Vector4 lift = Vector4(t._Lift.r, t._Lift.g, t._Lift.b, t._Lift.a) * 0.2f;
        const float ll = Luma(lift);
        ShaderGlobals::SetGlobalVector("_Lift", {lift.x - ll + lift.w, lift.y - ll + lift.w, lift.z - ll + lift.w, 0});
        const Vector4 g = Vector4(t._InvGamma.r, t._InvGamma.g, t._InvGamma.b, t._InvGamma.a) * 0.8f;
        const float gl = Luma(g);
        // The added 1 makes a grey with zero alpha come out as 1. The floor of 0.001 keeps the
        // divisor above zero when the sum is strongly negative, and so caps a result at 1000.
        ShaderGlobals::SetGlobalVector("_InvGamma", {1 / std::max(g.x - gl + g.w + 1, 0.001f), 1 / std::max(g.y - gl + g.w + 1, 0.001f),
                                                     1 / std::max(g.z - gl + g.w + 1, 0.001f), 0});
        const Vector4 n = Vector4(t._Gain.r, t._Gain.g, t._Gain.b, t._Gain.a) * 0.8f;
        const float nl = Luma(n);
        ShaderGlobals::SetGlobalVector("_Gain", {n.x - nl + n.w + 1, n.y - nl + n.w + 1, n.z - nl + n.w + 1, 0});
        benchmark::DoNotOptimize(times.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandWeatherFrame)->Unit(benchmark::kMicrosecond);

QN_PAIR("rain on and off, 100 marks on 20 materials", "BM_HandKeywords", "BM_SwitchWeather", 0.3);
QN_PAIR("weather frame (snow, footprint ring, time of day)", "BM_HandWeatherFrame", "BM_WeatherFrame", 0.5);

}  // namespace

QN_PAIR_MAIN()
