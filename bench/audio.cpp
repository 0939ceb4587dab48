// PlaySound of a cached clip (the cache full at 21 entries, the path in its middle): the cache
// look-up with its time refresh, then the pool's rotation and the source's start; against the same
// look-up and rotation written by hand over vectors, in the same run. Also the heap allocations
// per play (none).
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "core/time_kit.h"
#include "media/audio_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

constexpr int kEntries = 21;

std::string PathOf(int i) { return "Audio/Effects/effect_" + std::to_string(i); }

std::shared_ptr<engine::AudioClip> MakeClip(int i) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->SetName("fx" + std::to_string(i));
    clip->length = 100;
    return clip;
}

void BM_PlayCachedSound(benchmark::State& state) {
    engine::Engine::Reset();
    FrameWork::AudioManager::mApplicationIsQuitting = false;
    FrameWork::AudioManager::mInstance.Reset();
    FrameWork::AudioManager* a = FrameWork::AudioManager::Instance();
    for (int i = 0; i < kEntries; ++i)
        a->CacheSound.emplace_back(0, PathOf(i), MakeClip(i), nullptr);
    const std::string path = PathOf(kEntries / 2);
    // Warm-up: the engine's play log reaches the size it is cleared at, and keeps that storage.
    for (int i = 0; i < 4096; ++i) a->PlaySound(path);
    engine::AudioSource::ResetPlayed();
    // The allocations of 4096 plays, counted outside the timed loop (the loop's own start-up may
    // allocate).
    const long before = g_allocs.load();
    for (int i = 0; i < 4096; ++i) a->PlaySound(path);
    const long allocs = g_allocs.load() - before;
    engine::AudioSource::ResetPlayed();
    long n = 0;
    for (auto _ : state) {
        a->PlaySound(path);
        if (++n % 4096 == 0) engine::AudioSource::ResetPlayed();  // keeps its storage
    }
    state.counters["allocs/play"] = benchmark::Counter(static_cast<double>(allocs) / 4096.0);
    if (allocs != 0) state.SkipWithError("PlaySound of a cached clip allocated");
    engine::Engine::Reset();
}
BENCHMARK(BM_PlayCachedSound);

struct HandEntry {
    int startTime;
    std::string path;
    std::shared_ptr<engine::AudioClip> clip;
};

void BM_HandCachedSound(benchmark::State& state) {
    engine::Engine::Reset();
    engine::GameObject* go = engine::GameObject::Create("hand");
    std::vector<engine::AudioSource*> pool;
    for (int i = 0; i < 20; ++i) pool.push_back(go->AddComponent<engine::AudioSource>());
    std::vector<HandEntry> cache;
    for (int i = 0; i < kEntries; ++i) cache.push_back({0, PathOf(i), MakeClip(i)});
    const std::string path = PathOf(kEntries / 2);
    std::size_t head = 0;
    for (int i = 0; i < 4096; ++i) {
        engine::AudioSource* s = pool[static_cast<std::size_t>(i) % pool.size()];
        s->clip = cache[0].clip;
        s->Play();
    }
    engine::AudioSource::ResetPlayed();
    const float volume = 1, volumeAdj = 1, pitch = 1;
    const bool mute = false;
    long n = 0;
    for (auto _ : state) {
        std::shared_ptr<engine::AudioClip> clip;
        for (HandEntry& e : cache)
            if (e.path == path) {
                e.startTime = static_cast<int>(QuarnCore::TimeKit::GetNowUnixTime());
                clip = e.clip;
                break;
            }
        if (clip && clip->loadState == engine::AudioDataLoadState::Loaded) {
            engine::AudioSource* s = pool[head];
            head = (head + 1) % pool.size();
            s->clip = clip;
            s->mute = mute;
            s->SetVolume(volume * volumeAdj);
            s->SetPitch(pitch);
            s->Play();
        }
        if (++n % 4096 == 0) engine::AudioSource::ResetPlayed();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandCachedSound);

}  // namespace

QN_PAIR("PlaySound of a cached clip (21 cached, 20 pooled sources)", "BM_HandCachedSound", "BM_PlayCachedSound", 0.5);

QN_PAIR_MAIN()
