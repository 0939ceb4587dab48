#include "sdk/adapters/kest_loom.h"

#include <mutex>
#include <vector>

#include "platform/engine/game_object.h"

namespace KestSpace {
namespace {

// Any thread appends under `lock`; the main thread swaps the whole queue out and runs it unlocked.
struct Queue {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
};

Queue& Q() {
    static Queue q;
    return q;
}

engine::Ref<KestLoom>& Current() {
    static engine::Ref<KestLoom> r;
    return r;
}

}  // namespace

void KestLoom::Initialize() {
    if (Current().Get()) return;
    engine::GameObject* go = engine::GameObject::Create("(kestsdk_loom)");
    engine::DontDestroyOnLoad(go);
    Current() = engine::Ref<KestLoom>(go->AddComponent<KestLoom>());
}

bool KestLoom::Initialized() { return Current().Get() != nullptr; }

void KestLoom::QueueOnMainThread(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> g(Q().lock);
    Q().actions.push_back(std::move(action));
}

std::size_t KestLoom::Pending() {
    std::lock_guard<std::mutex> g(Q().lock);
    return Q().actions.size();
}

void KestLoom::Update() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> g(Q().lock);
        if (Q().actions.empty()) return;
        now.swap(Q().actions);
    }
    for (auto& a : now) a();
}

void KestLoom::OnDestroy() {
    if (Current().Raw() != this) return;
    Current().Reset();
    std::lock_guard<std::mutex> g(Q().lock);
    Q().actions.clear();
}

}  // namespace KestSpace
