// The cut-scene bus and nodes: dispatching an event to 10 listeners against calling the same 10
// callbacks from a plain vector (the dispatch's heap allocations counted), and one frame of a clip
// of 20 character nodes applying their fields to their objects against a hand loop copying the
// same fields, printed as a share of a 16.7 ms frame.
#include <chrono>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "story/cinema_clip.h"
#include "story/cinema_object.h"
#include "story/cinema_system.h"

namespace {

struct Sink {
    int total = 0;
    void Add(CinemaClip*, const std::string& m) { total += static_cast<int>(m.size()); }
};

void BM_CinemaDispatch10(benchmark::State& state) {
    CinemaSystem::Reset();
    Sink sinks[10];
    for (Sink& s : sinks) CinemaSystem::AddEventListener("CameraShake", CinemaEventListener::Bind(&s, &Sink::Add));
    const std::string message = "0.3|2";
    const long before = g_allocs.load();
    for (auto _ : state) {
        CinemaSystem::DispatchEvent("CameraShake", message, nullptr);
        benchmark::DoNotOptimize(sinks[9].total);
    }
    state.counters["allocs_per_dispatch"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    CinemaSystem::Reset();
}
BENCHMARK(BM_CinemaDispatch10);

void BM_HandVector10(benchmark::State& state) {
    Sink sinks[10];
    std::vector<CinemaEventListener> listeners;
    for (Sink& s : sinks) listeners.push_back(CinemaEventListener::Bind(&s, &Sink::Add));
    const std::string message = "0.3|2";
    for (auto _ : state) {
        for (const CinemaEventListener& l : listeners) l(nullptr, message);
        benchmark::DoNotOptimize(sinks[9].total);
    }
}
BENCHMARK(BM_HandVector10);

constexpr int kNodes = 20;

// A started clip of 20 character nodes, each holding a character with an animator.
std::vector<CinemaCharacter*> Clip() {
    engine::Engine::Reset();
    CinemaSystem::Reset();
    CinemaSystem::LoadDynamicCharacterHook = [](const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::Animator>();
        return go;
    };
    engine::GameObject* root = engine::GameObject::Create("clip");
    std::vector<CinemaCharacter*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        engine::GameObject* go = engine::GameObject::Create("node" + std::to_string(i));
        go->GetTransform()->SetParent(root->GetTransform(), false);
        go->GetTransform()->SetPosition({static_cast<float>(i), 0, 1});
        auto* c = go->AddComponent<CinemaCharacter>();
        c->Type = CinemaCharacterType::Prebinding;
        c->Command = "role" + std::to_string(i);
        c->m_sid = i;
        nodes.push_back(c);
    }
    root->AddComponent<CinemaClip>();
    engine::Engine::RunFrame(1.0f / 60);
    return nodes;
}

void BM_ClipNodeFields(benchmark::State& state) {
    std::vector<CinemaCharacter*> nodes = Clip();
    const long before = g_allocs.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (CinemaCharacter* n : nodes) n->NodeUpdate();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    engine::Engine::Reset();
    CinemaSystem::Reset();
}
BENCHMARK(BM_ClipNodeFields)->Unit(benchmark::kMicrosecond);

// The same fields by hand: the scale and speed compared with their caches, the behaviour ids of
// five layers checked, the node's pose given to its object.
void BM_HandNodeFields(benchmark::State& state) {
    std::vector<CinemaCharacter*> nodes = Clip();
    struct Plain {
        engine::Transform* node;
        engine::Transform* object;
        engine::Animator* animator;
        float scale, scaleCache, speed, speedCache;
        float ids[5], idCache[5];
    };
    std::vector<Plain> plain;
    for (CinemaCharacter* n : nodes)
        plain.push_back({n->GetGameObject()->GetTransform(), n->LoadedObject()->GetTransform(), n->FoundAnimator(), 1, 1, 1,
                         1, {-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}});
    for (auto _ : state)
        for (Plain& p : plain) {
            if (p.scale != p.scaleCache) p.object->SetLocalScale({p.scale, p.scale, p.scale});
            p.object->SetRotation(p.node->Rotation());
            p.object->SetPosition(p.node->Position());
            if (p.speed != p.speedCache) p.animator->speed = p.speed;
            for (int l = 0; l < 5; ++l)
                if (p.ids[l] != -1 && p.ids[l] != p.idCache[l]) p.idCache[l] = p.ids[l];
            benchmark::DoNotOptimize(p.idCache);
        }
    engine::Engine::Reset();
    CinemaSystem::Reset();
}
BENCHMARK(BM_HandNodeFields)->Unit(benchmark::kMicrosecond);

QN_PAIR("cinema event to 10 listeners", "BM_HandVector10", "BM_CinemaDispatch10", 0.3);
QN_PAIR("clip of 20 nodes, per-frame field application", "BM_HandNodeFields", "BM_ClipNodeFields", 0.5);

}  // namespace

QN_PAIR_MAIN()
