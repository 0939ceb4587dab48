/*
 * Walks an object's component list and calls one UIBehaviour callback on the live behaviours it
 * finds. A change of parent makes three passes, over the moved object, its subtree and both
 * parents, while a size change touches one object.
 */
#include "platform/engine/ui_behaviour.h"

#include "platform/engine/component_lookup.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

template <class F>
void EachUIBehaviour(GameObject* go, F&& f) {
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!c || detail::IsTransformComponent(c)) continue;  // no cast walk for these
        if (auto* b = dynamic_cast<UIBehaviour*>(c); b && !b->IsDestroyed()) f(b);
    }
}

void CanvasChanged(Transform* t) {
    GameObject* go = t->GetGameObject();
    // A transform without an object ends the walk here, so its children are not visited either.
    if (!go) return;
    EachUIBehaviour(go, [](UIBehaviour* b) { b->OnCanvasHierarchyChanged(); });
    for (int i = 0; i < t->ChildCount(); ++i) CanvasChanged(t->GetChild(i));
}

}  // namespace

void detail::NotifyParentChanged(Transform* moved, Transform* oldParent) {
    GameObject* go = moved ? moved->GetGameObject() : nullptr;
    if (!go) return;
    EachUIBehaviour(go, [](UIBehaviour* b) { b->OnTransformParentChanged(); });
    CanvasChanged(moved);
    // The new parent is read only now, after the earlier callbacks ran. A null on either side, as
    // for a root, is skipped.
    for (Transform* p : {oldParent, moved->Parent()})
        if (GameObject* pg = p ? p->GetGameObject() : nullptr)
            EachUIBehaviour(pg, [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
}

void detail::NotifyDimensionsChanged(GameObject* go) {
    if (go) EachUIBehaviour(go, [](UIBehaviour* b) { b->OnRectTransformDimensionsChange(); });
}

}  // namespace engine
