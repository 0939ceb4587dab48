#include "platform/tween/tweener.h"

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/tween/tween_settings.h"

namespace tween {

namespace {

std::vector<std::shared_ptr<Tweener>>& Live() {
    static std::vector<std::shared_ptr<Tweener>> live;
    return live;
}

class TweenRunner final : public engine::Behaviour {
protected:
    void Update() override {
        const TweenSettings* s = Settings();
        UpdateAll(engine::Time::DeltaTime() * (s ? s->timeScale : 1.0f));
    }
    void OnDestroy() override { KillAll(); }
};

engine::Ref<TweenRunner>& Runner() {
    static engine::Ref<TweenRunner> runner;
    return runner;
}

void EnsureRunner() {
    if (Runner()) return;
    engine::GameObject* go = engine::GameObject::Create("[Tweens]");
    engine::DontDestroyOnLoad(go);
    Runner() = go->AddComponent<TweenRunner>();
}

class ColorTweener final : public Tweener {
public:
    ColorTweener(ColorGetter g, ColorSetter s, engine::Color end, float duration)
        : Tweener(duration), get_(std::move(g)), set_(std::move(s)), end_(end) {}

protected:
    void Begin() override {
        if (get_) start_ = get_();
    }
    void Apply(float f) override {
        if (!set_) return;
        if (f >= 1) {
            set_(end_);
            return;
        }
        set_(engine::Color{start_.r + (end_.r - start_.r) * f, start_.g + (end_.g - start_.g) * f,
                           start_.b + (end_.b - start_.b) * f, start_.a + (end_.a - start_.a) * f});
    }

private:
    ColorGetter get_;
    ColorSetter set_;
    engine::Color start_{}, end_;
};

}  // namespace

void Tweener::Advance(float delta) {
    if (!IsActive()) return;
    if (!started_) {
        started_ = true;
        Begin();
    }
    elapsed_ = std::min(duration_ > 0 ? duration_ : 0.0f, elapsed_ + delta);
    const float f = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
    Apply(f);
    if (f >= 1) complete_ = true;
}

std::shared_ptr<Tweener> ToColor(ColorGetter getter, ColorSetter setter, engine::Color endValue, float duration) {
    auto t = std::make_shared<ColorTweener>(std::move(getter), std::move(setter), endValue, duration);
    EnsureRunner();
    Live().push_back(t);
    return t;
}

void UpdateAll(float delta) {
    auto& live = Live();
    for (std::size_t i = 0; i < live.size(); ++i) {
        std::shared_ptr<Tweener> t = live[i];  // a setter may start new tweens
        t->Advance(delta);
    }
    std::erase_if(live, [](const auto& t) { return !t->IsActive(); });
}

void KillAll() {
    for (auto& t : Live()) t->Kill();
    Live().clear();
}

int ActiveCount() {
    return static_cast<int>(std::count_if(Live().begin(), Live().end(), [](const auto& t) { return t->IsActive(); }));
}

}  // namespace tween
