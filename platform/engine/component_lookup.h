// Component look-ups on the layout, scroll and activation hot paths (every parent rectangle read,
// every child placed again after a resize, every re-parenting) without the general cast walk.
#pragma once

namespace engine {

class Component;
class GameObject;
class RectTransform;

namespace detail {
// The object's RectTransform, or null (also for a null object): the same component
// GameObject::GetComponent<RectTransform>() returns.
RectTransform* RectTransformOf(const GameObject* go);
// True when `c` is a Transform or a RectTransform: final classes that are never behaviours, so
// a walk looking for behaviours may pass them over without a cast.
bool IsTransformComponent(const Component* c);
}  // namespace detail

}  // namespace engine
