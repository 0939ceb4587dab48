// The forms shared by the component and interface searches of TransformExtends and
// SceneObjectExtends: results that are null when nothing is found, filters and actions, and what
// counts as an interface type.
#pragma once

#include <optional>
#include <type_traits>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace ComponentSearch {

// A search result of several components: a new vector owned by the caller, or std::nullopt when
// the search found nothing (never an engaged empty vector). List and array searches give the same
// C++ form; both names are kept so that each operation reads as what it returns.
template <class T>
using List = std::optional<std::vector<T*>>;
template <class T>
using Array = std::optional<std::vector<T*>>;

// A filter keeps a component when it returns true; an action is called with a component. Both are
// optional: an empty delegate (nullptr) means no filter (keep all) or no action.
template <class T>
using Filter = core::Delegate<bool(T*)>;
template <class T>
using Action = core::Delegate<void(T*)>;

// An interface type is an abstract class that is not an engine object: pure virtual functions and
// no data, the way the framework writes its I-classes (IRecycle, IGameEvent, ...). A component
// implements an interface by deriving from it as well as from its component base, and the searches
// test it with dynamic_cast. An interface without any other pure function makes its destructor
// pure (`virtual ~IMark() = 0;`, defined out of line). A class that is not abstract, or that derives
// from engine::Object (a component class, even an abstract one), is not an interface type: the
// interface searches give null at once for it. Specialise IsInterface for a type that must be
// classified otherwise.
template <class T>
struct IsInterface
    : std::bool_constant<std::is_class_v<T> && std::is_abstract_v<T> && !std::is_base_of_v<engine::Object, T>> {};

template <class T>
inline constexpr bool IsInterfaceV = IsInterface<std::remove_cv_t<T>>::value;

namespace detail {

// The component as a T when it is live (not destroyed) and is a T; null otherwise.
template <class T>
T* LiveAs(engine::Component* c) {
    if (c == nullptr || c->IsDestroyed()) return nullptr;
    return dynamic_cast<T*>(c);
}

// The object of a search target; null when the target is missing (null or destroyed).
inline engine::GameObject* TargetObject(const engine::Transform* tran) {
    if (tran == nullptr || tran->IsDestroyed()) return nullptr;
    engine::GameObject* go = tran->GetGameObject();
    return go && !go->IsDestroyed() ? go : nullptr;
}
inline engine::Transform* TargetNode(const engine::GameObject* go) {
    return go && !go->IsDestroyed() ? go->GetTransform() : nullptr;
}

// The object's first live T, in component order; null when it has none.
template <class T>
T* FirstLive(const engine::GameObject* go) {
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (T* t = LiveAs<T>(go->ComponentAt(i))) return t;
    return nullptr;
}

// Every live T of the object, in component order, appended to `out`.
template <class T>
void AllLive(const engine::GameObject* go, std::vector<T*>& out) {
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (T* t = LiveAs<T>(go->ComponentAt(i))) out.push_back(t);
}

// Adds a new T to the object (the transform, which every object has exactly one of, is never added).
template <class T>
T* AddNew(engine::GameObject* go) {
    static_assert(std::is_base_of_v<engine::Component, T>, "only a component type can be added");
    if constexpr (std::is_same_v<T, engine::Transform>) {
        return go->GetTransform();
    } else {
        static_assert(!std::is_abstract_v<T> && std::is_default_constructible_v<T>,
                      "adding a component needs a type that can be made without arguments");
        return go->AddComponent<T>();
    }
}

// The engine's collection of every live component that implements T, along one of its ways.
template <class T>
std::vector<T*> Implementing(const std::vector<engine::Component*>& all) {
    std::vector<T*> out;
    for (engine::Component* c : all)
        if (T* t = LiveAs<T>(c)) out.push_back(t);
    return out;
}

template <class T>
std::optional<std::vector<T*>> NullWhenEmpty(std::vector<T*>&& items) {
    if (items.empty()) return std::nullopt;
    return std::optional<std::vector<T*>>(std::move(items));
}

}  // namespace detail
}  // namespace ComponentSearch
