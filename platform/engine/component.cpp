/*
 * Forwards a component's name, tag and transform to its owning object, giving null, false or an
 * empty name without one, and carries out destruction and enabling through the World.
 */
#include "platform/engine/component.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine {
namespace {
const std::string kNoName;
}  // namespace

Transform* Component::GetTransform() const { return owner_ ? owner_->GetTransform() : nullptr; }

const std::string& Component::Name() const { return owner_ ? owner_->Name() : kNoName; }

void Component::SetName(std::string name) {
    if (owner_) owner_->SetName(std::move(name));
}

bool Component::CompareTag(std::string_view tag) const { return owner_ && owner_->CompareTag(tag); }

void Component::DestroyNow() {
    World& w = World::Get();
    // Disabling comes before the destroy hook and leaving the world's list comes last, all while
    // owner_ is still set, so the hooks can reach their object.
    if (auto* b = dynamic_cast<Behaviour*>(this)) {
        World::DisableNow(b);
        World::DestroyHook(b);
        w.StopRoutinesOf(b);
        w.Unregister(b);
    }
    MarkDestroyed();
    if (owner_ == nullptr) return;
    auto& list = owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it != list.end()) {
        // The world takes the pointer before the erase because `this` is still used below to clear
        // owner_.
        w.Bury(std::move(*it));
        list.erase(it);
    }
    owner_ = nullptr;
}

Behaviour::~Behaviour() {
    // A behaviour of a template kept outside the scene is listed too: it must not stay listed once freed.
    if (slot_ >= 0 || start_queued_) World::Get().Unregister(this);
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    World::Get().SyncBehaviour(this);
}

}  // namespace engine
