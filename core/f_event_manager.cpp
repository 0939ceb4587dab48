/*
 * Creates the event bus on demand and drains its queue from the engine's Update.
 */
#include "core/f_event_manager.h"

namespace FrameWork {

FEventManager* FEventManager::Inst() {
    // The reference reads as none once the component is destroyed, so the next call falls through
    // and builds a new object and component.
    if (FEventManager* live = inst_.Get()) return live;
    engine::GameObject* go = engine::GameObject::Create("FEventManager");
    managerGO_ = engine::Ref<engine::GameObject>(go);
    inst_ = engine::Ref<FEventManager>(go->AddComponent<FEventManager>());
    return inst_.Get();
}

void FEventManager::EventHandlerError(std::exception_ptr error) { (void)error; }

void FEventManager::SetParent(engine::Transform* parent) {
    if (engine::GameObject* go = GetGameObject()) go->GetTransform()->SetParent(parent, true);
}

void FEventManager::Dispose() {
    FGameEvent::Dispose();
    ClearEvent();
}

void FEventManager::Update() { UpdateEvent(); }

}  // namespace FrameWork
