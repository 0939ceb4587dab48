/*
 * Runs a list of keyed callbacks once per frame from one engine component. Instance creates that
 * component on first use through NewInstance, which also records the calling thread as the main
 * thread. From then on each Update raises the frame count and then invokes the list.
 */
#include "core/halm_log/update_driver.h"

#include "core/halm_log/utility.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace Halm::Log {

// Searches from the back, so of several entries under one key the newest goes first.
void UpdateAction::Remove(const void* key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->first == key) {
            // The base of a reverse iterator lies one element further on, so stepping once before
            // taking it yields the found entry.
            entries_.erase(std::next(it).base());
            return;
        }
    }
}

void UpdateAction::Add(const void* key, std::function<void()> fn) {
    entries_.emplace_back(key, std::make_shared<const std::function<void()>>(std::move(fn)));
}

void UpdateAction::Invoke() const {
    // A subscriber may change the list while it runs: index, and hold the running one.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The copy also matters when a subscriber adds another: entries_ may reallocate during the
        // call.
        const std::shared_ptr<const std::function<void()>> fn = entries_[i].second;
        (*fn)();
    }
}

namespace {
engine::Ref<UpdateDriver> g_instance;
}

UpdateDriver* UpdateDriver::Instance() {
    if (UpdateDriver* d = g_instance.Get()) return d;
    UpdateDriver* d = NewInstance();
    g_instance = d;
    return d;
}

UpdateDriver* UpdateDriver::NewInstance() {
    Utility::SetMainThreadId(Utility::CurrentThreadId());
    engine::GameObject* go = engine::GameObject::Create("UpdateDriver");
    UpdateDriver* driver = go->AddComponent<UpdateDriver>();
    engine::DontDestroyOnLoad(go);
    return driver;
}

void UpdateDriver::Update() {
    frameCount_.fetch_add(1, std::memory_order_relaxed);
    update.Invoke();
}

}  // namespace Halm::Log
