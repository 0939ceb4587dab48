// Operations on scene objects that scripts and the framework share: the component and interface
// searches of TransformExtends with a scene object as the target (they run on the object's
// transform; see transform_extends.h for the ways they collect), and get-or-add, also by a type
// object for callers that name the component type at run time.
#pragma once

#include <string>

#include "core/type_info.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "script_helpers/component_search.h"
#include "script_helpers/transform_extends.h"

// Lets callers that hold a scene object use the transform-based searches without fetching the
// transform themselves. Nearly every method is a thin forward: Node picks the object's transform
// and TransformExtends does the work, so search rules are changed there and not here. Get-or-add
// is the exception; it works on the object's own component list. In the list searches incudeSelf
// has no default, so the caller must decide, while filter and doSomething may be left out.
class SceneObjectExtends {
public:
    // ---- get-or-add ----

    // The object's first live T; when it has none, a new T added to it. Null for a missing object.
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* go);
    // The object's first live component whose class is `type` or derives from it (as the type
    // registry describes the component's class); when it has none, a new one made from `type`
    // and added. Null for a missing object, or when the engine refuses the new component.
    // Refused with core::ArgumentException when `type` is not a component type, or when no
    // component is found and `type` cannot be made (abstract, or no default constructor).
    static engine::Component* GetOrAddComponent(engine::GameObject* go, const core::TypeInfo& type);

    // ---- destruction and paths: as TransformExtends, on the object's transform (a missing object
    // throws core::NullReferenceException) ----

    static void Dispose(engine::GameObject* go) { TransformExtends::Dispose(Node(go)); }
    static void DisposeChildren(engine::GameObject* go) { TransformExtends::DisposeChildren(Node(go)); }
    // Starts from the object that owns the component. A destroyed component is passed on as null,
    // so it is treated like a missing one. A bare nullptr argument does not compile, since it fits
    // both overloads; cast it to the type meant.
    static void DisposeChildren(engine::Component* c) {
        TransformExtends::DisposeChildren(c && !c->IsDestroyed() ? c->GetTransform() : nullptr);
    }
    static std::string GetHierarchyPath(engine::GameObject* go) { return TransformExtends::GetHierarchyPath(Node(go)); }
    // Differs from the method above only in the case of its first letter and forwards to it, so
    // both names give the same path.
    static std::string getHierarchyPath(engine::GameObject* go) { return GetHierarchyPath(go); }

    // ---- component searches: as TransformExtends, on the object's transform ----

    template <class T>
    static T* FindComponent(engine::GameObject* go) {
        // Looks at the object's own components first and then at its subtree, so a match on the
        // object wins over one on a child. The result is null when neither has one.
        return TransformExtends::FindComponent<T>(Node(go));
    }
    // Goes up to the ancestors only after the object and its subtree gave nothing. With a match on
    // both a child and the parent, the child's is returned.
    template <class T>
    static T* FindComponentIncParent(engine::GameObject* go) {
        return TransformExtends::FindComponentIncParent<T>(Node(go));
    }
    // Creates only when the whole subtree has no T, so a T on a descendant is returned and nothing
    // is added. Use GetOrAddComponent when the component must sit on this very object.
    template <class T>
    static T* FindOrCreateComponent(engine::GameObject* go) {
        return TransformExtends::FindOrCreateComponent<T>(Node(go));
    }
    // As above, but a T on an ancestor also prevents the creation. A new one goes on the object
    // itself, not on an ancestor.
    template <class T>
    static T* FindOrCreateComponentIncParent(engine::GameObject* go) {
        return TransformExtends::FindOrCreateComponentIncParent<T>(Node(go));
    }
    // With incudeSelf the object's own first T leads the list, followed by what the walk down
    // finds. No match gives an empty optional rather than an empty list, so test the result before
    // reading it. The default arguments are temporaries that live until the call returns; the
    // search must not keep references to them.
    template <class T>
    static ComponentSearch::List<T> FindComponentListInChildren(engine::GameObject* go, bool incudeSelf,
                                                                const ComponentSearch::Filter<T>& filter = nullptr,
                                                                const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindComponentListInChildren<T>(Node(go), incudeSelf, filter, doSomething);
    }
    // The same search and arguments as the list form above; the two differ in the declared result
    // type.
    template <class T>
    static ComponentSearch::Array<T> FindComponentsInChildren(engine::GameObject* go, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindComponentsInChildren<T>(Node(go), incudeSelf, filter, doSomething);
    }
    // Walks from the object towards the root instead of down; incudeSelf, filter and doSomething
    // keep their places and meaning.
    template <class T>
    static ComponentSearch::List<T> FindComponentListInParent(engine::GameObject* go, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindComponentListInParent<T>(Node(go), incudeSelf, filter, doSomething);
    }
    template <class T>
    static ComponentSearch::Array<T> FindComponentsInParent(engine::GameObject* go, bool incudeSelf,
                                                            const ComponentSearch::Filter<T>& filter = nullptr,
                                                            const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindComponentsInParent<T>(Node(go), incudeSelf, filter, doSomething);
    }
    // Searches the whole tree that the object belongs to, starting at its root, so siblings and
    // their children are covered too. The object only selects the tree: any other object of the
    // same tree gives the same list. That is why there is no incudeSelf here.
    template <class T>
    static ComponentSearch::List<T> FindAllComponentList(engine::GameObject* go,
                                                         const ComponentSearch::Filter<T>& filter = nullptr,
                                                         const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindAllComponentList<T>(Node(go), filter, doSomething);
    }
    template <class T>
    static ComponentSearch::Array<T> FindAllComponents(engine::GameObject* go,
                                                       const ComponentSearch::Filter<T>& filter = nullptr,
                                                       const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindAllComponents<T>(Node(go), filter, doSomething);
    }
    // Lists the descendants depth first, a parent before its children, and takes at most one T per
    // object, its first. For a panel with the children Header (which has the child Title) and
    // Footer the order is Header, Title, Footer. The panel's own T is left out.
    template <class T>
    static ComponentSearch::List<T> FindAllComponentsInChildrenInOrder(engine::GameObject* go) {
        return TransformExtends::FindAllComponentsInChildrenInOrder<T>(Node(go));
    }
    // The same order over the whole tree, beginning with the root's own T.
    template <class T>
    static ComponentSearch::List<T> FindAllComponentsInOrder(engine::GameObject* go) {
        return TransformExtends::FindAllComponentsInOrder<T>(Node(go));
    }

    // ---- interface searches: as TransformExtends, on the object's transform ----

    template <class T>
    static T* GetInterface(engine::GameObject* go) {
        // The interface searches mirror the component searches, but there is no create form among
        // them: an interface alone does not say which component to make.
        return TransformExtends::GetInterface<T>(Node(go));
    }
    template <class T>
    static ComponentSearch::List<T> GetInterfacesList(engine::GameObject* go) {
        return TransformExtends::GetInterfacesList<T>(Node(go));
    }
    template <class T>
    static ComponentSearch::Array<T> GetInterfaces(engine::GameObject* go) {
        return TransformExtends::GetInterfaces<T>(Node(go));
    }
    // Returns one match; use the list or array form below when an object may carry several.
    template <class T>
    static T* GetInterfaceInChlidren(engine::GameObject* go) {
        return TransformExtends::GetInterfaceInChlidren<T>(Node(go));
    }
    template <class T>
    static ComponentSearch::List<T> GetInterfaceListInChlidren(engine::GameObject* go) {
        return TransformExtends::GetInterfaceListInChlidren<T>(Node(go));
    }
    // GetInterfacesInChildren forwards here, so a change to this method shows under both names.
    template <class T>
    static ComponentSearch::Array<T> GetInterfacesInChlidren(engine::GameObject* go) {
        return TransformExtends::GetInterfacesInChlidren<T>(Node(go));
    }
    // The same operation as GetInterfacesInChlidren.
    template <class T>
    static ComponentSearch::Array<T> GetInterfacesInChildren(engine::GameObject* go) {
        // Calls the sibling instead of TransformExtends, which keeps the two names from drifting
        // apart.
        return GetInterfacesInChlidren<T>(go);
    }
    template <class T>
    static T* GetInterfaceInParent(engine::GameObject* go) {
        return TransformExtends::GetInterfaceInParent<T>(Node(go));
    }
    template <class T>
    static ComponentSearch::List<T> GetInterfaceListInParent(engine::GameObject* go) {
        return TransformExtends::GetInterfaceListInParent<T>(Node(go));
    }
    template <class T>
    static ComponentSearch::Array<T> GetInterfacesInParent(engine::GameObject* go) {
        return TransformExtends::GetInterfacesInParent<T>(Node(go));
    }
    // Unlike GetInterfaceInChlidren, this form lets the caller say whether the object itself
    // counts, which matters when a component looks for a partner below it and must not find
    // itself.
    template <class T>
    static T* FindInterfaceInChildren(engine::GameObject* go, bool incudeSelf) {
        return TransformExtends::FindInterfaceInChildren<T>(Node(go), incudeSelf);
    }
    template <class T>
    static T* FindInterfaceInParent(engine::GameObject* go, bool incudeSelf) {
        return TransformExtends::FindInterfaceInParent<T>(Node(go), incudeSelf);
    }
    // Takes the same arguments as FindComponentListInChildren, in the same order, with T as the
    // interface.
    template <class T>
    static ComponentSearch::List<T> FindInterfaceListInChildren(engine::GameObject* go, bool incudeSelf,
                                                                const ComponentSearch::Filter<T>& filter = nullptr,
                                                                const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindInterfaceListInChildren<T>(Node(go), incudeSelf, filter, doSomething);
    }
    template <class T>
    static ComponentSearch::Array<T> FindInterfacesInChildren(engine::GameObject* go, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindInterfacesInChildren<T>(Node(go), incudeSelf, filter, doSomething);
    }
    // The upward counterpart; the object itself takes part only as incudeSelf says.
    template <class T>
    static ComponentSearch::List<T> FindInterfaceListInParent(engine::GameObject* go, bool incudeSelf,
                                                              const ComponentSearch::Filter<T>& filter = nullptr,
                                                              const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindInterfaceListInParent<T>(Node(go), incudeSelf, filter, doSomething);
    }
    template <class T>
    static ComponentSearch::Array<T> FindInterfacesInParent(engine::GameObject* go, bool incudeSelf,
                                                            const ComponentSearch::Filter<T>& filter = nullptr,
                                                            const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindInterfacesInParent<T>(Node(go), incudeSelf, filter, doSomething);
    }
    // Covers the object's whole tree, as FindAllComponentList does for components, and so takes no
    // incudeSelf.
    template <class T>
    static ComponentSearch::List<T> FindAllInterfaceList(engine::GameObject* go,
                                                         const ComponentSearch::Filter<T>& filter = nullptr,
                                                         const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindAllInterfaceList<T>(Node(go), filter, doSomething);
    }
    template <class T>
    static ComponentSearch::Array<T> FindAllInterfaces(engine::GameObject* go,
                                                       const ComponentSearch::Filter<T>& filter = nullptr,
                                                       const ComponentSearch::Action<T>& doSomething = nullptr) {
        return TransformExtends::FindAllInterfaces<T>(Node(go), filter, doSomething);
    }

private:
    // The single place that turns a scene object into the transform the searches start from. Keep
    // new forwards going through it, so that a missing object is treated alike in all of them.
    static engine::Transform* Node(engine::GameObject* go) { return ComponentSearch::detail::TargetNode(go); }

};

// ---- templates ----

template <class T>
T* SceneObjectExtends::GetOrAddComponent(engine::GameObject* go) {
    // Stops a wrong T, such as an interface, at compile time; the overload with a type object can
    // check this only at run time.
    static_assert(std::is_base_of_v<engine::Component, T>, "GetOrAddComponent takes a component type");
    if (go == nullptr || go->IsDestroyed()) return nullptr;
    // An existing component wins, so calling twice returns the one added the first time instead of
    // stacking a second. Children are not searched.
    if (T* found = ComponentSearch::detail::FirstLive<T>(go)) return found;
    return ComponentSearch::detail::AddNew<T>(go);
}

// Declared in TransformExtends but defined here, because it needs SceneObjectExtends, whose header
// already includes transform_extends.h. Code that uses it must include this header, or the
// template has no body to instantiate.
template <class T>
T* TransformExtends::GetOrAddComponent(engine::Transform* tran) {
    return SceneObjectExtends::GetOrAddComponent<T>(ComponentSearch::detail::TargetObject(tran));
}
