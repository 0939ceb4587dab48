// Float tweens moved from the flat list against the general path: random tweens (delays, loops,
// eases, unscaled time, callbacks) and random meddling from setters and from outside (kills,
// completions, new settings, new tweens, sequences) give the same calls with the same values.
// Crowds (long runs of tweens with one kind of setter and one ease, whose setters meddle with the
// tweens just after their own) cover the lanes worked out ahead of their setters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"

using namespace engine;

namespace {

std::string LaneBits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return std::to_string(u);
}

struct LaneScenario {
    std::mt19937 rng;
    std::vector<std::string> seen;
    std::vector<std::shared_ptr<tween::Tweener>> tweens;
    std::vector<float> values;
    std::vector<std::unique_ptr<std::function<void(float)>>> held;  // setters reached through a pointer
    int made = 0;
    bool crowd = false;
    int crowdKind = -1, crowdVia = -1, crowdEase = -1;  // what the crowd's tweens share for now

    LaneScenario(unsigned seed, bool crowded) : rng(seed), crowd(crowded) { values.reserve(4096); }
    int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    // In a crowd, what the tweens before had, now and then `fresh`.
    int Shared(int& held, int fresh) {
        if (held < 0 || Pick(40) == 0) held = fresh;
        return held;
    }
    // The tween a setter of tween `id` meddles with: in a crowd, often one of the next few.
    std::size_t Victim(int id) {
        const int n = static_cast<int>(tweens.size());
        if (crowd && Pick(2) == 0) return static_cast<std::size_t>(std::min(n - 1, id + 1 + Pick(8)));
        return static_cast<std::size_t>(Pick(n));
    }

    void Make() {
        const int id = made++;
        values.push_back(0);
        const std::size_t slot = values.size() - 1;
        const float durations[] = {1, 0.5f, 0.05f, 0, 2, 1e6f, INFINITY};
        const int meddle = Pick(6);  // what this tween's setter does now and then
        auto get = [this, slot] { return values[slot]; };
        auto set = [this, id, slot, meddle](float v) {
            values[slot] = v;
            seen.push_back("set " + std::to_string(id) + " " + LaneBits(v));
            if (meddle == 0 && Pick(10) == 0 && !tweens.empty()) tweens[Victim(id)]->Kill(Pick(2) == 0);
            if (meddle == 1 && Pick(10) == 0 && !tweens.empty()) tweens[Victim(id)]->SetEase(tween::Ease::OutBack);
            if (meddle == 2 && Pick(20) == 0 && made < (crowd ? 1200 : 400)) Make();
            if (meddle == 3 && Pick(10) == 0)
                seen.push_back("elapsed " + LaneBits(tweens[crowd ? Victim(id) : static_cast<std::size_t>(id)]->Elapsed()));
        };
        // Setters of known type and through std::function, side by side in the list, and a second
        // setter type that ends the first one's runs. Every other setter of known type holds just a
        // pointer: its lane keeps a copy of it.
        const float end = static_cast<float>(Pick(200)) - 100;
        float duration = durations[Pick(7)];
        if (crowd && Pick(3) != 0) duration = static_cast<float>(2 + Pick(5));
        std::shared_ptr<tween::Tweener> t;
        int kind = Pick(3);
        if (crowd) kind = Shared(crowdKind, kind);
        const bool pointerSetter = crowd ? Shared(crowdVia, Pick(2)) == 1 : id % 2 != 0;
        switch (kind) {
            case 0:
                if (!pointerSetter) {
                    t = tween::To(get, set, end, duration);
                } else {
                    held.push_back(std::make_unique<std::function<void(float)>>(set));
                    auto viaPointer = [h = held.back().get()](float v) { (*h)(v); };
                    static_assert(tween::detail::LaneHoldsSetter<decltype(viaPointer)>);
                    t = tween::To(get, viaPointer, end, duration);
                }
                break;
            case 1: t = tween::To(std::function<float()>(get), std::function<void(float)>(set), end, duration); break;
            default: t = tween::To(get, [set](float v) mutable { set(v); }, end, duration);
        }
        const tween::Ease eases[] = {tween::Ease::Linear, tween::Ease::InOutQuad, tween::Ease::OutBack, tween::Ease::InSine,
                  tween::Ease::InOutCubic};
        int ease = Pick(5);
        if (crowd) ease = Shared(crowdEase, ease);
        t->SetEase(eases[ease]);
        if (Pick(3) == 0) t->SetDelay(0.1f * static_cast<float>(Pick(5)));
        if (Pick(3) == 0) t->SetLoops(Pick(2) == 0 ? -1 : 1 + Pick(4), Pick(2) == 0 ? tween::LoopType::Yoyo : tween::LoopType::Restart);
        if (Pick(4) == 0) t->SetUpdate(true);
        if (Pick(8) == 0) t->OnUpdate([this, id] { seen.push_back("update " + std::to_string(id)); });
        t->OnComplete([this, id] { seen.push_back("complete " + std::to_string(id)); });
        tweens.push_back(t);
    }

    // Something done between frames.
    void Meddle() {
        if (tweens.empty()) return;
        auto& t = tweens[static_cast<std::size_t>(Pick(static_cast<int>(tweens.size())))];
        switch (Pick(12)) {
            case 0: t->Kill(); break;
            case 1: t->Complete(); break;
            case 2: t->SetEase(tween::Ease::OutCubic); break;
            case 3: t->SetLoops(3, tween::LoopType::Yoyo); break;
            case 4: t->SetDelay(0.2f); break;
            case 5: t->SetUpdate(Pick(2) == 0); break;
            case 6: t->OnUpdate(nullptr); break;
            case 7: tween::NewSequence()->Append(t); break;
            case 8: t->SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1)); break;
            case 9: Make(); break;
            default: seen.push_back("elapsed " + LaneBits(t->Elapsed()) + " " + std::to_string(t->CompletedLoops()) + " " +
                 std::to_string(t->IsActive()));
        }
    }
};

// lanes: whether UpdateAll moves float tweens from its flat list; wide: with 256-bit vectors where
// the processor has them.
std::vector<std::string> RunLaneScenario(unsigned seed, bool lanes, bool crowd, bool wide = true) {
    Engine::Reset();
    tween::ResetSettings();
    tween::CreateSettings();
    tween::detail::SetFloatLanes(lanes);
    tween::detail::SetWideLanes(wide);
    LaneScenario s(seed, crowd);
    const int count = crowd ? 300 + s.Pick(400) : 20 + s.Pick(60);
    for (int i = 0; i < count; ++i) s.Make();
    const float deltas[] = {1.0f / 60, 0.1f, 0.25f, 0, 1.5f, -0.1f, NAN};
    for (int frame = 0; frame < 90; ++frame) {
        if (s.Pick(3) == 0) s.Meddle();
        const float d = deltas[s.Pick(7)], u = s.Pick(4) == 0 ? deltas[s.Pick(7)] : d;
        tween::UpdateAll(d, u);
        s.seen.push_back("frame " + std::to_string(frame) + " active " + std::to_string(tween::ActiveCount()));
    }
    for (float v : s.values) s.seen.push_back(LaneBits(v));
    tween::KillAll();
    tween::detail::SetFloatLanes(true);
    tween::detail::SetWideLanes(true);
    Engine::Reset();
    tween::ResetSettings();
    return s.seen;
}

// Each scenario against the general path, with the flat list's arithmetic in 256-bit vectors (where
// the processor has them) and in 128-bit ones.
void ExpectLanesMatchTheGeneralPath(unsigned seeds, bool crowd) {
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        const auto general = RunLaneScenario(seed, false, crowd);
        for (bool wide : {true, false}) ASSERT_EQ(general, RunLaneScenario(seed, true, crowd, wide)) << "seed " << seed << " wide " << wide;
    }
}

TEST(TweenLanesTest, RandomScenariosMatchTheGeneralPath) { ExpectLanesMatchTheGeneralPath(150, false); }

TEST(TweenLanesTest, CrowdsMeddlingWithTheirNeighboursMatchTheGeneralPath) { ExpectLanesMatchTheGeneralPath(30, true); }

}  // namespace
