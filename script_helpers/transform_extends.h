// Operations on transforms and their subtrees that scripts and the framework share: layers, and the
// component and interface searches over a node's object, its subtree and its ancestors.
//
// Terms: the node is the target transform, the node's object the scene object that carries it. A
// component counts only while it is live (not destroyed). Searches that find nothing give null
// (std::nullopt for the vector forms, see component_search.h); a missing target (null or destroyed)
// gives null as well, and nothing is added to it.
//
// The searches collect components in six ways:
//   own               the node's object's components, in component order;
//   engine subtree    the node's object, then its descendants (engine GetComponentInChildren),
//                     visiting only objects active in the hierarchy;
//   engine ancestors  the node's object, then its parent and so on up to the root
//                     (engine GetComponentInParent), visiting only active objects;
//   descent walk      every descendant, depth first in pre-order, children in index order, active
//                     or not; at each all its live Ts;
//   ascent walk       the parent, the parent's parent and so on up to the root, active or not;
//                     at each all its live Ts;
//   ordered descent   as the descent walk, but only the first T of each descendant.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "script_helpers/component_search.h"

class TransformExtends {
public:
    using Filter = core::Delegate<bool(engine::Transform*)>;
    using Action = core::Delegate<void(engine::Transform*)>;

    // Walks `tran` and its descendants depth first, each node before its children (children in
    // index order). Every node that `filter` accepts (every node when `filter` is none) gets its
    // object set to `layer`, and then `doSomething` is called with it when given. A filter skips
    // single nodes, never whole branches. A missing `tran` is the caller's error: nothing happens.
    static void SetLayer(engine::Transform* tran, int layer, const Filter& filter = nullptr,
                         const Action& doSomething = nullptr);

    // The operations below take a live node; a missing one (null or destroyed) throws
    // core::NullReferenceException, the caller's error.

    // The layer named `layerName` in the engine's table (an unknown name gives -1, which the
    // engine refuses) on the whole subtree, no filter, no action.
    static void SetLayer(engine::Transform* tran, std::string_view layerName);
    // The subtree's nodes whose object is not on `ignoreLayer` get `layer`.
    static void SetLayer(engine::Transform* tran, int layer, int ignoreLayer);

    // A caller's memory of layers: node identity (the transform's instance id) -> layer.
    class LayerMemory {
    public:
        virtual ~LayerMemory() = default;
        virtual std::optional<int> Find(int key) const = 0;
        virtual void Add(int key, int layer) = 0;
    };
    using LayerDic = std::unordered_map<int, int>;
    // Pre-order, children in index order: a node without an entry gets one with its current layer,
    // then gets `layer`. Without a memory it only sets layers.
    static void SetLayerAndSaveDic(engine::Transform* tran, int layer, LayerMemory* layerDic);
    static void SetLayerAndSaveDic(engine::Transform* tran, int layer, LayerDic* layerDic);
    // Pre-order: a node with an entry gets that layer back; the others keep theirs.
    static void SetLayerByDic(engine::Transform* tran, const LayerMemory* layerDic);
    static void SetLayerByDic(engine::Transform* tran, const LayerDic* layerDic);

    // Destroys the node's object: deferred to the end of the frame (the engine here always plays).
    static void Dispose(engine::Transform* tran);
    // Collects the children's objects first, then disposes each in index order.
    static void DisposeChildren(engine::Transform* tran);
    // The names from the root down to the node, joined by "/"; an empty name and its separator
    // vanish at the node's end of the path. getHierarchyPath is the same.
    static std::string GetHierarchyPath(engine::Transform* tran);
    static std::string getHierarchyPath(engine::Transform* tran) { return GetHierarchyPath(tran); }

    // Replaces the given coordinates of the world (isWorld) or local position / Euler angles.
    static void SetPos(engine::Transform* tran, std::optional<float> x, std::optional<float> y,
                       std::optional<float> z, bool isWorld);
    static void SetRot(engine::Transform* tran, std::optional<float> x, std::optional<float> y,
                       std::optional<float> z, bool isWorld);

    // ---- component searches (T is a component type) ----

    // The node's object's first T; when it has none, a new T added to it
    // (SceneObjectExtends::GetOrAddComponent).
    template <class T>
    static T* GetOrAddComponent(engine::Transform* tran);
    // The first T of own, else the first T of the engine subtree.
    template <class T>
    static T* FindComponent(engine::Transform* tran);
    // As FindComponent, else the first T of the engine ancestors.
    template <class T>
    static T* FindComponentIncParent(engine::Transform* tran);
    // As FindComponent / FindComponentIncParent; when none, a new T added to the node's object.
    template <class T>
    static T* FindOrCreateComponent(engine::Transform* tran);
    template <class T>
    static T* FindOrCreateComponentIncParent(engine::Transform* tran);

    // The self entry (with incudeSelf: the node's object's first T, neither filtered nor handed to
    // the action), then every live T of the descent walk that `filter` keeps. `doSomething` runs
    // for every live T the walk meets, also for those the filter turns away (not for the self
    // entry).
    template <class T>
    static ComponentSearch::List<T> FindComponentListInChildren(engine::Transform* tran, bool incudeSelf,
                                                                const ComponentSearch::Filter<T>& filter = nullptr,
                                                                const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindComponentsInChildren(engine::Transform* tran, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr);
    // The same with the ascent walk in place of the descent walk.
    template <class T>
    static ComponentSearch::List<T> FindComponentListInParent(engine::Transform* tran, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindComponentsInParent(engine::Transform* tran, bool incudeSelf,
                                                            const ComponentSearch::Filter<T>& filter = nullptr,
                                                            const ComponentSearch::Action<T>& doSomething = nullptr);
    // FindComponentListInChildren on the root of the node's hierarchy, with incudeSelf.
    template <class T>
    static ComponentSearch::List<T> FindAllComponentList(engine::Transform* tran,
                                                         const ComponentSearch::Filter<T>& filter = nullptr,
                                                         const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindAllComponents(engine::Transform* tran,
                                                       const ComponentSearch::Filter<T>& filter = nullptr,
                                                       const ComponentSearch::Action<T>& doSomething = nullptr);
    // The ordered descent from the node (the node's own components are not included).
    template <class T>
    static ComponentSearch::List<T> FindAllComponentsInChildrenInOrder(engine::Transform* tran);
    // The root's first T, then the ordered descent from the root: the same for every node of a
    // hierarchy.
    template <class T>
    static ComponentSearch::List<T> FindAllComponentsInOrder(engine::Transform* tran);

    // ---- interface searches (T is an interface type, see ComponentSearch::IsInterface; for any
    // other type each of them gives null at once) ----

    // The first component of own that implements T / all of them.
    template <class T>
    static T* GetInterface(engine::Transform* tran);
    template <class T>
    static ComponentSearch::List<T> GetInterfacesList(engine::Transform* tran);
    template <class T>
    static ComponentSearch::Array<T> GetInterfaces(engine::Transform* tran);
    // The same over the engine subtree.
    template <class T>
    static T* GetInterfaceInChlidren(engine::Transform* tran);
    template <class T>
    static ComponentSearch::List<T> GetInterfaceListInChlidren(engine::Transform* tran);
    template <class T>
    static ComponentSearch::Array<T> GetInterfacesInChlidren(engine::Transform* tran);
    // The same over the engine ancestors.
    template <class T>
    static T* GetInterfaceInParent(engine::Transform* tran);
    template <class T>
    static ComponentSearch::List<T> GetInterfaceListInParent(engine::Transform* tran);
    template <class T>
    static ComponentSearch::Array<T> GetInterfacesInParent(engine::Transform* tran);

    // The following run FindComponentListInChildren / FindComponentListInParent /
    // FindAllComponentList over all components (engine::Component, no filter, no action) and keep
    // the entries that implement T. With incudeSelf the self entry is the node's first component,
    // its transform, so an interface on the node's object itself is not seen.
    template <class T>
    static T* FindInterfaceInChildren(engine::Transform* tran, bool incudeSelf);
    template <class T>
    static T* FindInterfaceInParent(engine::Transform* tran, bool incudeSelf);
    // Entries that implement T and pass `filter`; `doSomething` runs only for the kept ones.
    template <class T>
    static ComponentSearch::List<T> FindInterfaceListInChildren(engine::Transform* tran, bool incudeSelf,
                                                                const ComponentSearch::Filter<T>& filter = nullptr,
                                                                const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindInterfacesInChildren(engine::Transform* tran, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::List<T> FindInterfaceListInParent(engine::Transform* tran, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindInterfacesInParent(engine::Transform* tran, bool incudeSelf,
                                                            const ComponentSearch::Filter<T>& filter = nullptr,
                                                            const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::List<T> FindAllInterfaceList(engine::Transform* tran,
                                                         const ComponentSearch::Filter<T>& filter = nullptr,
                                                         const ComponentSearch::Action<T>& doSomething = nullptr);
    template <class T>
    static ComponentSearch::Array<T> FindAllInterfaces(engine::Transform* tran,
                                                       const ComponentSearch::Filter<T>& filter = nullptr,
                                                       const ComponentSearch::Action<T>& doSomething = nullptr);

private:
    // The components that implement T among those of the engine's subtree search (active objects
    // only), or of its ancestor search with `ancestors`; none when T is no interface or none does.
    template <class T>
    static ComponentSearch::List<T> EngineWayInterfaces(engine::Transform* tran, bool ancestors);
    // The descent walk from `node`, appending to `list` (see FindComponentListInChildren).
    template <class T>
    static void _findComponentInChildrenLoop(engine::Transform* node, std::vector<T*>& list,
                                             const ComponentSearch::Filter<T>& filter,
                                             const ComponentSearch::Action<T>& doSomething);
    // The ascent walk from `node`, appending to `list`.
    template <class T>
    static void _findComponentInParentLoop(engine::Transform* node, std::vector<T*>& list,
                                           const ComponentSearch::Filter<T>& filter,
                                           const ComponentSearch::Action<T>& doSomething);
    // The ordered descent from `node`, appending to `list`.
    template <class T>
    static void FACICIOLoop(engine::Transform* node, std::vector<T*>& list);

    // A live T met by a walk: kept unless the filter refuses it, then handed to the action.
    template <class T>
    static void Meet(T* c, std::vector<T*>& list, const ComponentSearch::Filter<T>& filter,
                     const ComponentSearch::Action<T>& doSomething) {
        if (filter.IsNone() || filter(c)) list.push_back(c);
        if (doSomething) doSomething(c);
    }
    // Every live T of the object of `node`, taken before any of them is handed to the walk step.
    template <class T>
    static void MeetAll(engine::Transform* node, std::vector<T*>& list, const ComponentSearch::Filter<T>& filter,
                        const ComponentSearch::Action<T>& doSomething);
    template <class T>
    static ComponentSearch::List<T> ComponentList(engine::Transform* tran, bool incudeSelf, bool descend,
                                                  const ComponentSearch::Filter<T>& filter,
                                                  const ComponentSearch::Action<T>& doSomething);
    // The interface entries of a list over all components, filtered, with the action on kept ones.
    template <class T>
    static ComponentSearch::List<T> InterfaceEntries(const ComponentSearch::List<engine::Component>& all,
                                                     const ComponentSearch::Filter<T>& filter,
                                                     const ComponentSearch::Action<T>& doSomething);
    template <class T>
    static T* FirstInterfaceEntry(const ComponentSearch::List<engine::Component>& all);
    template <class T>
    static void RequireComponentType() {
        static_assert(std::is_base_of_v<engine::Component, T>, "a component search takes a component type");
    }
};

// ---- templates ----

template <class T>
T* TransformExtends::FindComponent(engine::Transform* tran) {
    RequireComponentType<T>();
    engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
    if (go == nullptr) return nullptr;
    if (T* own = ComponentSearch::detail::FirstLive<T>(go)) return own;
    return go->GetComponentInChildren<T>();
}

template <class T>
T* TransformExtends::FindComponentIncParent(engine::Transform* tran) {
    if (T* found = FindComponent<T>(tran)) return found;
    engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
    return go ? go->GetComponentInParent<T>() : nullptr;
}

template <class T>
T* TransformExtends::FindOrCreateComponent(engine::Transform* tran) {
    if (T* found = FindComponent<T>(tran)) return found;
    engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
    return go ? ComponentSearch::detail::AddNew<T>(go) : nullptr;
}

template <class T>
T* TransformExtends::FindOrCreateComponentIncParent(engine::Transform* tran) {
    if (T* found = FindComponentIncParent<T>(tran)) return found;
    engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
    return go ? ComponentSearch::detail::AddNew<T>(go) : nullptr;
}

template <class T>
void TransformExtends::MeetAll(engine::Transform* node, std::vector<T*>& list, const ComponentSearch::Filter<T>& filter,
                               const ComponentSearch::Action<T>& doSomething) {
    engine::GameObject* go = node->GetGameObject();
    if (go == nullptr) return;
    std::vector<T*> found;
    go->GetComponents(found);
    // An action may destroy a later component of the same object: test each when its turn comes.
    for (T* c : found)
        if (!c->IsDestroyed()) Meet(c, list, filter, doSomething);
}

template <class T>
void TransformExtends::_findComponentInChildrenLoop(engine::Transform* node, std::vector<T*>& list,
                                                    const ComponentSearch::Filter<T>& filter,
                                                    const ComponentSearch::Action<T>& doSomething) {
    // The count is read afresh at every step: a filter or action may change the children.
    for (int i = 0; i < node->ChildCount(); ++i) {
        engine::Transform* child = node->GetChild(i);
        MeetAll(child, list, filter, doSomething);
        if (child->ChildCount() > 0) _findComponentInChildrenLoop(child, list, filter, doSomething);
    }
}

template <class T>
void TransformExtends::_findComponentInParentLoop(engine::Transform* node, std::vector<T*>& list,
                                                  const ComponentSearch::Filter<T>& filter,
                                                  const ComponentSearch::Action<T>& doSomething) {
    for (engine::Transform* p = node->Parent(); p != nullptr; p = p->Parent()) MeetAll(p, list, filter, doSomething);
}

template <class T>
void TransformExtends::FACICIOLoop(engine::Transform* node, std::vector<T*>& list) {
    for (int i = 0; i < node->ChildCount(); ++i) {
        engine::Transform* child = node->GetChild(i);
        if (engine::GameObject* go = child->GetGameObject())
            if (T* c = ComponentSearch::detail::FirstLive<T>(go)) list.push_back(c);
        if (child->ChildCount() > 0) FACICIOLoop(child, list);
    }
}

template <class T>
ComponentSearch::List<T> TransformExtends::ComponentList(engine::Transform* tran, bool incudeSelf, bool descend,
                                                         const ComponentSearch::Filter<T>& filter,
                                                         const ComponentSearch::Action<T>& doSomething) {
    RequireComponentType<T>();
    engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
    if (go == nullptr) return std::nullopt;
    std::vector<T*> list;
    if (incudeSelf)
        if (T* self = ComponentSearch::detail::FirstLive<T>(go)) list.push_back(self);
    if (descend) _findComponentInChildrenLoop(tran, list, filter, doSomething);
    else _findComponentInParentLoop(tran, list, filter, doSomething);
    return ComponentSearch::detail::NullWhenEmpty(std::move(list));
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindComponentListInChildren(engine::Transform* tran, bool incudeSelf,
                                                                       const ComponentSearch::Filter<T>& filter,
                                                                       const ComponentSearch::Action<T>& doSomething) {
    return ComponentList<T>(tran, incudeSelf, true, filter, doSomething);
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindComponentsInChildren(engine::Transform* tran, bool incudeSelf,
                                                                     const ComponentSearch::Filter<T>& filter,
                                                                     const ComponentSearch::Action<T>& doSomething) {
    return FindComponentListInChildren<T>(tran, incudeSelf, filter, doSomething);
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindComponentListInParent(engine::Transform* tran, bool incudeSelf,
                                                                     const ComponentSearch::Filter<T>& filter,
                                                                     const ComponentSearch::Action<T>& doSomething) {
    return ComponentList<T>(tran, incudeSelf, false, filter, doSomething);
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindComponentsInParent(engine::Transform* tran, bool incudeSelf,
                                                                   const ComponentSearch::Filter<T>& filter,
                                                                   const ComponentSearch::Action<T>& doSomething) {
    return FindComponentListInParent<T>(tran, incudeSelf, filter, doSomething);
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindAllComponentList(engine::Transform* tran,
                                                                const ComponentSearch::Filter<T>& filter,
                                                                const ComponentSearch::Action<T>& doSomething) {
    if (ComponentSearch::detail::TargetObject(tran) == nullptr) return std::nullopt;
    return FindComponentListInChildren<T>(tran->Root(), true, filter, doSomething);
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindAllComponents(engine::Transform* tran,
                                                              const ComponentSearch::Filter<T>& filter,
                                                              const ComponentSearch::Action<T>& doSomething) {
    return FindAllComponentList<T>(tran, filter, doSomething);
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindAllComponentsInChildrenInOrder(engine::Transform* tran) {
    RequireComponentType<T>();
    if (ComponentSearch::detail::TargetObject(tran) == nullptr) return std::nullopt;
    std::vector<T*> list;
    FACICIOLoop(tran, list);
    return ComponentSearch::detail::NullWhenEmpty(std::move(list));
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindAllComponentsInOrder(engine::Transform* tran) {
    RequireComponentType<T>();
    if (ComponentSearch::detail::TargetObject(tran) == nullptr) return std::nullopt;
    engine::Transform* root = tran->Root();
    std::vector<T*> list;
    if (T* first = ComponentSearch::detail::FirstLive<T>(root->GetGameObject())) list.push_back(first);
    FACICIOLoop(root, list);
    return ComponentSearch::detail::NullWhenEmpty(std::move(list));
}

// ---- interface searches ----

template <class T>
T* TransformExtends::GetInterface(engine::Transform* tran) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran;
        return nullptr;
    } else {
        engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
        return go ? ComponentSearch::detail::FirstLive<T>(go) : nullptr;
    }
}

template <class T>
ComponentSearch::List<T> TransformExtends::GetInterfacesList(engine::Transform* tran) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran;
        return std::nullopt;
    } else {
        engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
        if (go == nullptr) return std::nullopt;
        std::vector<T*> list;
        ComponentSearch::detail::AllLive<T>(go, list);
        return ComponentSearch::detail::NullWhenEmpty(std::move(list));
    }
}

template <class T>
ComponentSearch::Array<T> TransformExtends::GetInterfaces(engine::Transform* tran) {
    return GetInterfacesList<T>(tran);
}

template <class T>
ComponentSearch::List<T> TransformExtends::EngineWayInterfaces(engine::Transform* tran, bool ancestors) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran;
        (void)ancestors;
        return std::nullopt;
    } else {
        engine::GameObject* go = ComponentSearch::detail::TargetObject(tran);
        if (go == nullptr) return std::nullopt;
        std::vector<engine::Component*> all;
        if (ancestors) go->GetComponentsInParent(all);
        else go->GetComponentsInChildren(all);
        return ComponentSearch::detail::NullWhenEmpty(ComponentSearch::detail::Implementing<T>(all));
    }
}

template <class T>
ComponentSearch::List<T> TransformExtends::GetInterfaceListInChlidren(engine::Transform* tran) {
    return EngineWayInterfaces<T>(tran, false);
}

template <class T>
T* TransformExtends::GetInterfaceInChlidren(engine::Transform* tran) {
    ComponentSearch::List<T> list = GetInterfaceListInChlidren<T>(tran);
    return list ? list->front() : nullptr;
}

template <class T>
ComponentSearch::Array<T> TransformExtends::GetInterfacesInChlidren(engine::Transform* tran) {
    return GetInterfaceListInChlidren<T>(tran);
}

template <class T>
ComponentSearch::List<T> TransformExtends::GetInterfaceListInParent(engine::Transform* tran) {
    return EngineWayInterfaces<T>(tran, true);
}

template <class T>
T* TransformExtends::GetInterfaceInParent(engine::Transform* tran) {
    ComponentSearch::List<T> list = GetInterfaceListInParent<T>(tran);
    return list ? list->front() : nullptr;
}

template <class T>
ComponentSearch::Array<T> TransformExtends::GetInterfacesInParent(engine::Transform* tran) {
    return GetInterfaceListInParent<T>(tran);
}

template <class T>
ComponentSearch::List<T> TransformExtends::InterfaceEntries(const ComponentSearch::List<engine::Component>& all,
                                                            const ComponentSearch::Filter<T>& filter,
                                                            const ComponentSearch::Action<T>& doSomething) {
    if (!all) return std::nullopt;
    std::vector<T*> list;
    for (engine::Component* c : *all) {
        T* t = dynamic_cast<T*>(c);
        if (t == nullptr) continue;
        if (filter.IsNone() || filter(t)) {
            list.push_back(t);
            if (doSomething) doSomething(t);
        }
    }
    return ComponentSearch::detail::NullWhenEmpty(std::move(list));
}

template <class T>
T* TransformExtends::FirstInterfaceEntry(const ComponentSearch::List<engine::Component>& all) {
    if (!all) return nullptr;
    for (engine::Component* c : *all)
        if (T* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
T* TransformExtends::FindInterfaceInChildren(engine::Transform* tran, bool incudeSelf) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran, (void)incudeSelf;
        return nullptr;
    } else {
        return FirstInterfaceEntry<T>(FindComponentListInChildren<engine::Component>(tran, incudeSelf));
    }
}

template <class T>
T* TransformExtends::FindInterfaceInParent(engine::Transform* tran, bool incudeSelf) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran, (void)incudeSelf;
        return nullptr;
    } else {
        return FirstInterfaceEntry<T>(FindComponentListInParent<engine::Component>(tran, incudeSelf));
    }
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindInterfaceListInChildren(engine::Transform* tran, bool incudeSelf,
                                                                       const ComponentSearch::Filter<T>& filter,
                                                                       const ComponentSearch::Action<T>& doSomething) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran, (void)incudeSelf, (void)filter, (void)doSomething;
        return std::nullopt;
    } else {
        return InterfaceEntries<T>(FindComponentListInChildren<engine::Component>(tran, incudeSelf), filter,
                                   doSomething);
    }
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindInterfacesInChildren(engine::Transform* tran, bool incudeSelf,
                                                                     const ComponentSearch::Filter<T>& filter,
                                                                     const ComponentSearch::Action<T>& doSomething) {
    return FindInterfaceListInChildren<T>(tran, incudeSelf, filter, doSomething);
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindInterfaceListInParent(engine::Transform* tran, bool incudeSelf,
                                                                     const ComponentSearch::Filter<T>& filter,
                                                                     const ComponentSearch::Action<T>& doSomething) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran, (void)incudeSelf, (void)filter, (void)doSomething;
        return std::nullopt;
    } else {
        return InterfaceEntries<T>(FindComponentListInParent<engine::Component>(tran, incudeSelf), filter,
                                   doSomething);
    }
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindInterfacesInParent(engine::Transform* tran, bool incudeSelf,
                                                                   const ComponentSearch::Filter<T>& filter,
                                                                   const ComponentSearch::Action<T>& doSomething) {
    return FindInterfaceListInParent<T>(tran, incudeSelf, filter, doSomething);
}

template <class T>
ComponentSearch::List<T> TransformExtends::FindAllInterfaceList(engine::Transform* tran,
                                                                const ComponentSearch::Filter<T>& filter,
                                                                const ComponentSearch::Action<T>& doSomething) {
    if constexpr (!ComponentSearch::IsInterfaceV<T>) {
        (void)tran, (void)filter, (void)doSomething;
        return std::nullopt;
    } else {
        return InterfaceEntries<T>(FindAllComponentList<engine::Component>(tran), filter, doSomething);
    }
}

template <class T>
ComponentSearch::Array<T> TransformExtends::FindAllInterfaces(engine::Transform* tran,
                                                              const ComponentSearch::Filter<T>& filter,
                                                              const ComponentSearch::Action<T>& doSomething) {
    return FindAllInterfaceList<T>(tran, filter, doSomething);
}

// GetOrAddComponent hands the node's object to SceneObjectExtends; its definition is there.
#include "script_helpers/scene_object_extends.h"
