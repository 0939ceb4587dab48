// The listeners of a control's event: called in the order added, each with an id to remove it by.
// A listener may add or remove listeners, or destroy the control, while they run.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

template <class... A>
class ListenerList {
public:
    using Listener = std::function<void(A...)>;

    int Add(Listener l) {
        const int id = next_id_++;
        if (l) list_.emplace_back(id, std::move(l));
        return id;
    }
    void Remove(int id) {
        std::erase_if(list_, [id](const auto& p) { return p.first == id; });
    }
    void Clear() { list_.clear(); }
    int Count() const { return static_cast<int>(list_.size()); }

    // Calls the listeners listed now that are still listed when their turn comes, and none once
    // `owner` (the control holding this list) is destroyed.
    void Invoke(Object* owner, A... args) const {
        Ref<Object> alive(owner);
        const auto now = list_;
        for (const auto& [id, l] : now) {
            if (!alive) break;
            const bool still = std::any_of(list_.begin(), list_.end(), [id = id](const auto& p) { return p.first == id; });
            if (still) l(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> list_;
    int next_id_ = 1;
};

}  // namespace engine
