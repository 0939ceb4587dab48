// FEventManager: the concrete game event bus, a self-creating single instance drained every frame.
#pragma once

#include "core/f_game_event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace FrameWork {

// Lives on its own scene object "FEventManager"; made on the first read of Inst and made again
// after that object was destroyed. Each frame it drains up to 500 queued calls; listener errors in
// the drain are dropped.
class FEventManager : public FGameEvent {
public:
    static FEventManager* Inst();
    // The object that carries the manager, or none.
    static engine::GameObject* ManagerGO() { return managerGO_.Get(); }

    void Init() {}

    void RemoveEvent(EventType type) override { FGameEvent::RemoveEvent(type); }
    using FGameEvent::RemoveEvent;
    void ClearEvent() override { FGameEvent::ClearEvent(); }
    void DispatchEvent(EventType type, const EventArgs& args) override { FGameEvent::DispatchEvent(type, args); }
    void DispatchAsyncEvent(EventType type, const EventArgs& args) override {
        FGameEvent::DispatchAsyncEvent(type, args);
    }
    bool HasEvent(EventType type) override { return FGameEvent::HasEvent(type); }
    // Drops the error.
    void EventHandlerError(std::exception_ptr error) override;

    // Re-parents the manager's object under `parent`, keeping its world position.
    void SetParent(engine::Transform* parent);
    // The base Dispose, then ClearEvent.
    void Dispose() override;

protected:
    void Update() override;

private:
    static inline engine::Ref<FEventManager> inst_;
    static inline engine::Ref<engine::GameObject> managerGO_;
};

}  // namespace FrameWork
