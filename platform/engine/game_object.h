// Scene objects: named nodes of the scene graph with a transform, components, an active flag,
// a layer and a tag.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

class Transform;

class GameObject final : public Object {
    friend class World;
    struct Key {};

public:
    // A new active root object of the current scene, with a transform at the origin.
    static GameObject* Create(std::string name = "GameObject");

    // The first active object, in hierarchy order, named `name`; a name with '/' is a path from a
    // root ("A/B/C"). Null when there is none.
    static GameObject* Find(std::string_view name);

    Transform* GetTransform() const { return transform_; }

    bool ActiveSelf() const { return active_self_; }
    bool ActiveInHierarchy() const { return active_in_hierarchy_; }  // this and every ancestor active
    void SetActive(bool on);

    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; anything else is refused with a console error
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Whether this object's root survives a scene load (see DontDestroyOnLoad).
    bool KeptAcrossLoads() const;

    // Adds a new T, built from `args`. On an object active in the hierarchy its Awake and
    // OnEnable run before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds a component made elsewhere (for example from a type named at run time), with the same
    // life cycle as AddComponent<T>. `clone` makes the copy that cloning this object uses; without
    // it the component is left out of clones. Refused with a console error (null) for no
    // component, a transform, a component that already sits on an object or was destroyed, or a destroyed object.
    Component* AddComponent(std::shared_ptr<Component> component, Component::CloneFn clone = nullptr);
    // Adds the component `make` returns; clones of this object get a fresh one from `make` too.
    // Refused as above, also when `make` is empty or returns none.
    Component* AddComponent(const std::function<std::shared_ptr<Component>()>& make);
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;  // appends, in component order
    // Searches this object, then its descendants depth first (each object before its children,
    // children in index order). Without includeInactive only objects active in the hierarchy are
    // visited, and an inactive object's whole subtree is skipped.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    // Searches this object, then its parent and so on up to the root. Without includeInactive
    // only objects active in the hierarchy are visited.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    // Every T of the objects GetComponentInChildren / GetComponentInParent visit, in their visiting
    // order and each object's component order; appended to `out`.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    void GetComponentsInParent(std::vector<T*>& out, bool includeInactive = false) const;

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component* ComponentAt(int i) const { return components_[static_cast<std::size_t>(i)].get(); }

    GameObject(Key, std::string name);
    ~GameObject() override;

protected:
    void DestroyNow() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(Object*);

    bool Attach(std::shared_ptr<Component> c, Component::CloneFn clone);  // false: refused

    template <class T>
    static std::shared_ptr<Component> CloneComponent(const Component& c) {
        if constexpr (std::is_copy_constructible_v<T>) return std::make_shared<T>(static_cast<const T&>(c));
        else if constexpr (std::is_default_constructible_v<T>) return std::make_shared<T>();
        else return nullptr;
    }

    Transform* transform_ = nullptr;
    std::vector<std::shared_ptr<Component>> components_;  // the transform first
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool kept_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
};

// Marks the root of `obj`'s object (obj may be a scene object or a component) to survive scene loads.
void DontDestroyOnLoad(Object* obj);

// The first component of type T on an object active in the hierarchy (or on any object, with
// includeInactive), in hierarchy order: roots in order, each object before its children.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

namespace detail {
// Visits every scene object in hierarchy order until `visit` returns true; returns that object.
GameObject* VisitHierarchy(bool includeInactive, bool (*visit)(GameObject*, void*), void* ctx);
// The same over `root` and its descendants (an inactive `root` is visited only with includeInactive).
GameObject* VisitSubtree(const GameObject* root, bool includeInactive, bool (*visit)(GameObject*, void*), void* ctx);
GameObject* ParentObject(const GameObject* go);  // null for a root
}  // namespace detail

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
    static_assert(!std::is_same_v<T, Transform>, "every object has exactly one transform");
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    return Attach(std::move(c), &CloneComponent<T>) ? raw : nullptr;  // null on a destroyed object
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::VisitSubtree(
        this, includeInactive,
        [](GameObject* go, void* ctx) {
            T* c = go->GetComponent<T>();
            if (c) *static_cast<T**>(ctx) = c;
            return c != nullptr;
        },
        &found);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = detail::ParentObject(go))
        if (includeInactive || go->ActiveInHierarchy())
            if (T* c = go->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    detail::VisitSubtree(
        this, includeInactive,
        [](GameObject* go, void* ctx) {
            go->GetComponents(*static_cast<std::vector<T*>*>(ctx));
            return false;
        },
        &out);
}

template <class T>
void GameObject::GetComponentsInParent(std::vector<T*>& out, bool includeInactive) const {
    for (const GameObject* go = this; go; go = detail::ParentObject(go))
        if (includeInactive || go->ActiveInHierarchy()) go->GetComponents(out);
}

template <class T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    detail::VisitHierarchy(
        includeInactive,
        [](GameObject* go, void* ctx) {
            T* c = go->GetComponent<T>();
            if (c) *static_cast<T**>(ctx) = c;
            return c != nullptr;
        },
        &found);
    return found;
}

}  // namespace engine
