// The base of UI components: the notifications the engine sends them when their rectangle's size,
// their parent or the canvas above them changes.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class GameObject;

class UIBehaviour : public Behaviour {
public:
    virtual void OnRectTransformDimensionsChange() {}  // its object's rectangle changed size
    virtual void OnTransformParentChanged() {}         // its object moved under another parent
    virtual void OnCanvasHierarchyChanged() {}         // a canvas above it may have changed
    virtual void OnTransformChildrenChanged() {}       // a child came or went

protected:
    UIBehaviour() = default;
};

namespace detail {
// After `moved` changed parent: OnTransformParentChanged to its own object's UI behaviours, then
// OnCanvasHierarchyChanged to every UI behaviour of its subtree (inactive objects included), then
// OnTransformChildrenChanged to the old parent's and the new parent's.
void NotifyParentChanged(Transform* moved, Transform* oldParent);
// OnRectTransformDimensionsChange to the UI behaviours of `go`.
void NotifyDimensionsChanged(GameObject* go);
}  // namespace detail

}  // namespace engine
