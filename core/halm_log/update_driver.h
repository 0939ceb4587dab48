// The logging library's own per-frame tick: counts frames and runs its subscribers once a frame.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/component.h"

namespace Halm::Log {

// A multicast action without arguments: subscribers run in subscription order. A subscriber is
// known by a key, so that it can be removed again. Used on the main thread only.
class UpdateAction {
public:
    void Add(const void* key, std::function<void()> fn);
    // Removes the last subscription made under `key`, if any.
    void Remove(const void* key);
    bool Empty() const { return entries_.empty(); }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Invoke() const;

private:
    // Shared, so that a subscriber removed while the list runs lives until its call returns.
    std::vector<std::pair<const void*, std::shared_ptr<const std::function<void()>>>> entries_;
};

// A behaviour on a scene object of its own ("UpdateDriver"), kept across scene loads.
class UpdateDriver : public engine::Behaviour {
public:
    // The driver made at the class's first use (on the main thread). Made again should its object
    // have been destroyed from outside (an engine reset).
    static UpdateDriver* Instance();
    // Records the calling thread as the main thread and creates one more driver object; only the
    // class's own first call is kept in Instance.
    static UpdateDriver* NewInstance();

    // Frames ticked so far; readable from any thread.
    int frameCount() const { return frameCount_.load(std::memory_order_relaxed); }
    // The per-frame subscribers.
    UpdateAction update;

protected:
    // Raises the count first, so that lines written by a subscriber carry the new frame number.
    void Update() override;

private:
    std::atomic<int> frameCount_{0};
};

}  // namespace Halm::Log
