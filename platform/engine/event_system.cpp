#include "platform/engine/event_system.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_events.h"

namespace engine {
namespace {

Ref<EventSystem>& CurrentSystem() {
    static Ref<EventSystem> r;
    return r;
}

std::vector<BaseRaycaster*>& Raycasters() {
    static std::vector<BaseRaycaster*> list;
    return list;
}

Camera* ModuleCamera(const RaycastResult& r) { return r.module ? r.module->eventCamera() : nullptr; }

}  // namespace

GameObject* BaseEventData::selectedObject() const { return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr; }
BaseInputModule* BaseEventData::currentInputModule() const { return eventSystem_ ? eventSystem_->currentInputModule() : nullptr; }
Camera* PointerEventData::enterEventCamera() const { return ModuleCamera(pointerCurrentRaycast); }
Camera* PointerEventData::pressEventCamera() const { return ModuleCamera(pointerPressRaycast); }

// ---- raycasters ----

const std::vector<BaseRaycaster*>& BaseRaycaster::GetRaycasters() { return Raycasters(); }

void BaseRaycaster::OnEnable() {
    auto& l = Raycasters();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
    root_ = nullptr;
}

void BaseRaycaster::OnDisable() {
    auto& l = Raycasters();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    for (BaseRaycaster* r : l)
        if (r->root_ == this) r->root_ = nullptr;
}

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    if (root_) return root_;
    BaseRaycaster* top = const_cast<BaseRaycaster*>(this);
    for (GameObject* go = detail::ParentObject(GetGameObject()); go; go = detail::ParentObject(go))
        if (auto* r = go->GetComponent<BaseRaycaster>(); r && r->IsActiveAndEnabled()) top = r;
    root_ = top;
    return top;
}

// ---- the event system ----

EventSystem* EventSystem::Current() { return CurrentSystem().Get(); }
BaseInputModule* EventSystem::currentInputModule() const { return module_.Get(); }
GameObject* EventSystem::currentSelectedGameObject() const { return selected_.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    BaseEventData data(this);
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData& data) {
    if (selecting_) {
        Console::LogError("Attempting to select " + (go ? go->Name() : std::string("nothing")) + " while already selecting an object.");
        return;
    }
    selecting_ = true;
    GameObject* old = selected_.Get();
    if (go != old) {
        ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
        selected_ = Ref<GameObject>(go);
        ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
    }
    selecting_ = false;
}

bool EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
    if (lhs.module != rhs.module) {
        const Camera* lc = ModuleCamera(lhs);
        const Camera* rc = ModuleCamera(rhs);
        if (lc && rc && lc->Depth() != rc->Depth()) return lc->Depth() > rc->Depth();
        const int ls = lhs.module ? lhs.module->sortOrderPriority() : INT_MIN;
        const int rs = rhs.module ? rhs.module->sortOrderPriority() : INT_MIN;
        if (ls != rs) return ls > rs;
        const int lr = lhs.module ? lhs.module->renderOrderPriority() : INT_MIN;
        const int rr = rhs.module ? rhs.module->renderOrderPriority() : INT_MIN;
        if (lr != rr) return lr > rr;
    }
    if (lhs.sortingLayer != rhs.sortingLayer) return lhs.sortingLayer > rhs.sortingLayer;
    if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
    if (lhs.depth != rhs.depth && lhs.module && rhs.module && lhs.module->rootRaycaster() == rhs.module->rootRaycaster())
        return lhs.depth > rhs.depth;
    if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
    return lhs.index < rhs.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    const auto& list = Raycasters();
    for (std::size_t i = 0; i < list.size(); ++i) {
        BaseRaycaster* r = list[i];
        if (r && r->IsActiveAndEnabled()) r->Raycast(eventData, results);
    }
    detail::SortRaycastResults(results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* m = dynamic_cast<PointerInputModule*>(module_.Get());
    const PointerEventData* d = m ? m->FindPointerData(pointerId) : nullptr;
    return d && d->pointerEnter.Get() != nullptr;
}

void EventSystem::OnEnable() { CurrentSystem() = Ref<EventSystem>(this); }
void EventSystem::OnDisable() {
    if (BaseInputModule* m = module_.Get()) m->DeactivateModule();
    module_.Reset();
    if (CurrentSystem().Raw() == this) CurrentSystem().Reset();
}

void EventSystem::Update() {
    if (Current() != this) return;
    GameObject* go = GetGameObject();
    BaseInputModule* chosen = nullptr;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        auto* m = dynamic_cast<BaseInputModule*>(go->ComponentAt(i));
        if (!m || !m->IsActiveAndEnabled()) continue;
        m->UpdateModule();
        if (!chosen && m->IsModuleSupported() && m->ShouldActivateModule()) chosen = m;
    }
    if (chosen != module_.Get()) {
        if (BaseInputModule* old = module_.Get()) old->DeactivateModule();
        module_ = Ref<BaseInputModule>(chosen);
        if (chosen) chosen->ActivateModule();
    }
    if (BaseInputModule* m = module_.Get()) m->Process();
}

}  // namespace engine
