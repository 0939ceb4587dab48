// The custom-light pass with 50 registered records (49 point lights, one directional): the pack of
// the first four point lights and the directional light into the global shader properties, against
// the same global vectors written by hand from a plain array. Also the pass as a share of a 16.7 ms
// frame (budget 0.1 %) and its heap allocations per pass (none).
#include <chrono>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/custom_light_manager.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

using engine::Color;
using engine::ShaderGlobals;
using engine::Vector3;
using engine::Vector4;
using FrameWork::Graphic::CustomLight::CustomLightInfo;
using FrameWork::Graphic::CustomLight::CustomLightManager;

constexpr int kRecords = 50;

Vector3 PosOf(int i) { return {static_cast<float>(i), static_cast<float>(i % 5), static_cast<float>(-i)}; }
Color ColorOf(int i) { return {static_cast<float>(i % 3) / 2, static_cast<float>(i % 5) / 4, 1, 1}; }

std::shared_ptr<CustomLightManager> Scene() {
    engine::Engine::Reset();
    if (CustomLightManager::isExist()) CustomLightManager::Instance()->Dispose();
    for (int i = 0; i < kRecords; ++i) {
        engine::GameObject* go = engine::GameObject::Create("light");
        go->GetTransform()->SetPosition(PosOf(i));
        go->SetActive(false);
        auto* l = go->AddComponent<CustomLightInfo>();
        l->lightType = i == 0 ? engine::Light::Type::Directional : engine::Light::Type::Point;
        l->lightColor = ColorOf(i);
        l->intensity = i % 7 == 3 ? 0 : 1.5f;  // some are skipped
        l->range = 2 + static_cast<float>(i % 4);
        go->SetActive(true);
    }
    engine::Engine::RunFrame(1.0f / 60);
    return CustomLightManager::Shared();
}

void BM_LightPack(benchmark::State& state) {
    std::shared_ptr<CustomLightManager> m = Scene();
    for (int i = 0; i < 3; ++i) m->Update();
    const long before = g_allocs.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) m->Update();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["allocs_per_pass"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    m->Dispose();
    engine::Engine::Reset();
}
BENCHMARK(BM_LightPack)->Unit(benchmark::kMicrosecond);

struct PlainLight {
    bool directional, active;
    Vector3 position, forward;
    Color color, ambient;
    float intensity, range, decay;
    bool excludeRole;
};

void Set(Vector4& v, int i, float value) { (&v.x)[i] = value; }

void BM_HandLightPack(benchmark::State& state) {
    std::vector<PlainLight> lights(kRecords);
    for (int i = 0; i < kRecords; ++i)
        lights[static_cast<std::size_t>(i)] = {i == 0, true, PosOf(i), {0, 0, 1}, ColorOf(i), Color::White(),
                                                i % 7 == 3 ? 0 : 1.5f, 2 + static_cast<float>(i % 4), 0.1f, false};
    const int idColor[4] = {engine::ShaderProperty::PropertyToID("_CustomLightColor0"),
                            engine::ShaderProperty::PropertyToID("_CustomLightColor1"),
                            engine::ShaderProperty::PropertyToID("_CustomLightColor2"),
                            engine::ShaderProperty::PropertyToID("_CustomLightColor3")};
    const int idX = engine::ShaderProperty::PropertyToID("_CustomLightPosX");
    const int idY = engine::ShaderProperty::PropertyToID("_CustomLightPosY");
    const int idZ = engine::ShaderProperty::PropertyToID("_CustomLightPosZ");
    const int idAtten = engine::ShaderProperty::PropertyToID("_CustomLightAtten");
    const int idExclude = engine::ShaderProperty::PropertyToID("_CustomLightExcludeRole");
    const int idDir = engine::ShaderProperty::PropertyToID("_DirectionalLightDir");
    const int idDirColor = engine::ShaderProperty::PropertyToID("_DirectionalLightColor");
    const int idAmbient = engine::ShaderProperty::PropertyToID("_AmbientColor");
    const int idDecay = engine::ShaderProperty::PropertyToID("_distanceDecay");
    const int idDialogue = engine::ShaderProperty::PropertyToID("_isDialogue");
    for (auto _ : state) {
        Vector4 x, y, z, atten, exclude;
        float decay = 1;
        for (int id : idColor) ShaderGlobals::SetGlobalVector(id, Vector4{});
        ShaderGlobals::SetGlobalVector(idAtten, Vector4{});
        ShaderGlobals::SetGlobalVector(idExclude, Vector4{});
        int slot = 0;
        const PlainLight* dir = nullptr;
        for (const PlainLight& l : lights) {
            if (l.directional) {
                dir = &l;
                continue;
            }
            if (slot == 4 || !l.active || l.intensity <= 0) continue;
            decay = l.decay;
            const Color c = l.color * l.intensity;
            ShaderGlobals::SetGlobalVector(idColor[slot], Vector4{c.r, c.g, c.b, c.a});
            Set(x, slot, l.position.x);
            Set(y, slot, l.position.y);
            Set(z, slot, l.position.z);
            Set(atten, slot, l.range * l.range);
            Set(exclude, slot, l.excludeRole ? 1.0f : 0.0f);
            ++slot;
        }
        Vector4 rot, color, ambient;
        if (dir) {
            rot = Vector4{-dir->forward.x, -dir->forward.y, -dir->forward.z, dir->intensity};
            color = Vector4{dir->color.r, dir->color.g, dir->color.b, dir->color.a * dir->intensity};
            ambient = Vector4{dir->ambient.r, dir->ambient.g, dir->ambient.b, dir->ambient.a};
        }
        ShaderGlobals::SetGlobalVector(idX, x);
        ShaderGlobals::SetGlobalVector(idY, y);
        ShaderGlobals::SetGlobalVector(idZ, z);
        ShaderGlobals::SetGlobalVector(idAtten, atten);
        ShaderGlobals::SetGlobalVector(idExclude, exclude);
        ShaderGlobals::SetGlobalVector(idDir, rot);
        ShaderGlobals::SetGlobalVector(idDirColor, color);
        ShaderGlobals::SetGlobalVector(idAmbient, ambient);
        ShaderGlobals::SetGlobalFloat(idDecay, decay);
        ShaderGlobals::SetGlobalFloat(idDialogue, 0);
        benchmark::DoNotOptimize(lights.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandLightPack)->Unit(benchmark::kMicrosecond);

QN_PAIR("custom-light pass, 50 registered records", "BM_HandLightPack", "BM_LightPack", 0.5);

}  // namespace

QN_PAIR_MAIN()
