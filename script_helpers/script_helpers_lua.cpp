// TransformExtends, SceneObjectExtends and CanvasUtils for scripts. The component searches are
// templates over the component type in C++; scripts name the type with a type object (a class
// table such as Engine.Transform) after the target: TransformExtends.FindComponent(tran, T). Each
// search here runs the template over every component and keeps the components of the type, so it
// collects, orders, filters and calls its action exactly as the template does for that type.
#include <optional>
#include <vector>

#include "core/failures.h"
#include "core/lua_conv.h"
#include "core/type_info.h"
#include "script_helpers/component_type_lua.h"
#include "script_helpers/canvas_utils.h"
#include "script_helpers/scene_object_extends.h"
#include "script_helpers/transform_extends.h"


namespace {

using engine::Component;
using engine::GameObject;
using engine::Transform;
using Found = ComponentSearch::List<Component>;
using Filter = ComponentSearch::Filter<Component>;
using Action = ComponentSearch::Action<Component>;
namespace cs = ComponentSearch::detail;

// The object's component order decides which one is first. Callers must pass a real object: go is
// dereferenced without a test.
Component* FirstOwn(const GameObject* go, ComponentType type) {
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (c && !c->IsDestroyed() && type.Has(c)) return c;
    }
    return nullptr;
}

// Keeps the order of the collected list, so the engine's walk decides which match is nearest.
Component* FirstOf(const std::vector<Component*>& all, ComponentType type) {
    for (Component* c : all)
        if (type.Has(c)) return c;
    return nullptr;
}

// Tries the object itself before collecting the subtree, which saves the walk in the common case
// and makes the object's own match win.
Component* Find(Transform* tran, ComponentType type) {
    GameObject* go = cs::TargetObject(tran);
    if (!go) return nullptr;
    if (Component* own = FirstOwn(go, type)) return own;
    std::vector<Component*> subtree;
    go->GetComponentsInChildren(subtree);
    return FirstOf(subtree, type);
}

Component* FindIncParent(Transform* tran, ComponentType type) {
    // The ancestors are collected only when the object and its subtree have no match.
    if (Component* found = Find(tran, type)) return found;
    GameObject* go = cs::TargetObject(tran);
    if (!go) return nullptr;
    std::vector<Component*> ancestors;
    go->GetComponentsInParent(ancestors);
    return FirstOf(ancestors, type);
}

// A new component of the type on the node's object.
Component* AddNew(Transform* tran, ComponentType type) {
    GameObject* go = cs::TargetObject(tran);
    if (!go) return nullptr;
    // The script's class table names a C++ type; the registry must know that type too, as the
    // instance is made from its entry.
    const core::TypeInfo* info = core::TypeInfo::Find(*type.cls->cppType);
    if (!info) throw core::ArgumentException("the component type " + type.cls->fullName + " cannot be made");
    // The callers have already searched in vain, so this normally adds. Going through get-or-add
    // also applies its refusal of types that cannot be made.
    return SceneObjectExtends::GetOrAddComponent(go, *info);
}

// The template's list search over all components, keeping those of the type: the self entry is
// the object's first component of the type; the filter sees and the action gets only those.
Found List(Transform* tran, ComponentType type, bool incudeSelf, bool descend, const Filter& filter,
           const Action& doSomething) {
    GameObject* go = cs::TargetObject(tran);
    if (!go) return std::nullopt;
    std::vector<Component*> list;
    // The self entry is chosen here by type and goes to the front of the list; filter and
    // doSomething are applied in the walk below, not to this entry.
    if (incudeSelf)
        if (Component* self = FirstOwn(go, type)) list.push_back(self);
    // The type is tested first, so a script's filter is not called with components of other types.
    // Both wrappers capture locals by reference and must not outlive this call.
    const Filter keep([&](Component* c) { return type.Has(c) && (filter.IsNone() || filter(c)); });
    const Action act([&](Component* c) {
        if (type.Has(c) && !doSomething.IsNone()) doSomething(c);
    });
    // The walk is told to leave out self because it runs over Component: its self entry would be
    // the object's first component of whatever type. On a button searched for Text that could be
    // the Transform.
    Found walked = descend ? TransformExtends::FindComponentListInChildren<Component>(tran, false, keep, act)
                           : TransformExtends::FindComponentListInParent<Component>(tran, false, keep, act);
    if (walked) list.insert(list.end(), walked->begin(), walked->end());
    // An empty list becomes no value, so scripts see the same result for no match as for a missing
    // target.
    return cs::NullWhenEmpty(std::move(list));
}

Found AllList(Transform* tran, ComponentType type, const Filter& filter, const Action& doSomething) {
    // Tested before Root() is called on the node; a missing target must not be dereferenced.
    if (!cs::TargetObject(tran)) return std::nullopt;
    return List(tran->Root(), type, true, true, filter, doSomething);
}

// The ordered descent: the first component of the type of every descendant.
void OrderedDescent(Transform* node, ComponentType type, std::vector<Component*>& list) {
    // Depth first: a child's match is added before its own children are visited, and the next
    // sibling comes after the whole branch. Children without a match are still descended into.
    for (int i = 0; i < node->ChildCount(); ++i) {
        Transform* child = node->GetChild(i);
        if (GameObject* go = child->GetGameObject())
            if (Component* c = FirstOwn(go, type)) list.push_back(c);
        if (child->ChildCount() > 0) OrderedDescent(child, type, list);
    }
}

// The descent starts with the children, so the target's own component is not in the result.
Found InChildrenInOrder(Transform* tran, ComponentType type) {
    if (!cs::TargetObject(tran)) return std::nullopt;
    std::vector<Component*> list;
    OrderedDescent(tran, type, list);
    return cs::NullWhenEmpty(std::move(list));
}

Found InOrder(Transform* tran, ComponentType type) {
    if (!cs::TargetObject(tran)) return std::nullopt;
    Transform* root = tran->Root();
    std::vector<Component*> list;
    // OrderedDescent skips the node it is given, so the root's own match has to be added first.
    if (GameObject* go = cs::TargetObject(root))
        if (Component* c = FirstOwn(go, type)) list.push_back(c);
    OrderedDescent(root, type, list);
    return cs::NullWhenEmpty(std::move(list));
}

// The searches, each with the target as T (a transform) or as S (a scene object: its transform).
template <class Target, class B>
void BindSearches(B& b) {
    // The kind of target is settled at compile time, so one set of bindings serves both script
    // classes. The bound functions copy this helper, since they are called long after BindSearches
    // has returned.
    constexpr auto node = [](Target* t) -> Transform* {
        if constexpr (std::is_same_v<Target, Transform>) return t;
        else return cs::TargetNode(t);
    };
    b.StaticMethod("FindComponent", [node](Target* t, ComponentType type) { return Find(node(t), type); })
        .StaticMethod("FindComponentIncParent",
                      [node](Target* t, ComponentType type) { return FindIncParent(node(t), type); })
        .StaticMethod("FindOrCreateComponent",
                      [node](Target* t, ComponentType type) {
                          // Searches first and adds only on a miss, like the template of the same
                          // name; a match on a descendant therefore prevents the creation.
                          Component* c = Find(node(t), type);
                          return c ? c : AddNew(node(t), type);
                      })
        .StaticMethod("FindOrCreateComponentIncParent",
                      [node](Target* t, ComponentType type) {
                          // Here a match on an ancestor is enough as well, yet a new component
                          // still goes on the target itself.
                          Component* c = FindIncParent(node(t), type);
                          return c ? c : AddNew(node(t), type);
                      });
    // The list and array forms differ only in their C++ result type, so both names share one
    // function. The literal true passed to List means down the tree, false in the next block means
    // up.
    for (const char* name : {"FindComponentListInChildren", "FindComponentsInChildren"})
        b.StaticMethod(name, [node](Target* t, ComponentType type, bool incudeSelf, const Filter& filter,
                                    const Action& doSomething) {
            return List(node(t), type, incudeSelf, true, filter, doSomething);
        });
    for (const char* name : {"FindComponentListInParent", "FindComponentsInParent"})
        b.StaticMethod(name, [node](Target* t, ComponentType type, bool incudeSelf, const Filter& filter,
                                    const Action& doSomething) {
            return List(node(t), type, incudeSelf, false, filter, doSomething);
        });
    // Without incudeSelf, because AllList starts at the root and includes it.
    for (const char* name : {"FindAllComponentList", "FindAllComponents"})
        b.StaticMethod(name, [node](Target* t, ComponentType type, const Filter& filter, const Action& doSomething) {
            return AllList(node(t), type, filter, doSomething);
        });
    b.StaticMethod("FindAllComponentsInChildrenInOrder",
                   [node](Target* t, ComponentType type) { return InChildrenInOrder(node(t), type); })
        .StaticMethod("FindAllComponentsInOrder", [node](Target* t, ComponentType type) { return InOrder(node(t), type); });
}

}  // namespace

QN_LUA_CLASS(TransformExtends, TransformExtends, "TransformExtends") {
    // SetLayer is cast to one exact signature, which tells the compiler which function to bind.
    b.Static()
        .StaticMethod("SetLayer", static_cast<void (*)(Transform*, int, const TransformExtends::Filter&,
                                                       const TransformExtends::Action&)>(&TransformExtends::SetLayer))
        .StaticMethod("GetOrAddComponent", [](Transform* tran, const core::TypeInfo* type) -> Component* {
            // A nil type is refused before the target is looked at, so it throws even when the
            // target is missing too.
            if (!type) throw core::ArgumentNullException("type");
            return SceneObjectExtends::GetOrAddComponent(cs::TargetObject(tran), *type);
        });
    BindSearches<Transform>(b);
}

// Offers the same searches as TransformExtends with a scene object as the first argument; both get
// them from BindSearches, so a search added there appears in both tables.
QN_LUA_CLASS(SceneObjectExtends, SceneObjectExtends, "SceneObjectExtends") {
    b.Static().StaticMethod("GetOrAddComponent", [](GameObject* go, const core::TypeInfo* type) -> Component* {
        if (!type) throw core::ArgumentNullException("type");
        return SceneObjectExtends::GetOrAddComponent(go, *type);
    });
    BindSearches<GameObject>(b);
}

// Bound directly without wrappers, so scripts call the C++ functions with their own parameters and
// reach the two order lists under their C++ names.
QN_LUA_CLASS(CanvasUtils, CanvasUtils, "CanvasUtils") {
    b.Static()
        .Const("kTopOrderBase", CanvasUtils::kTopOrderBase)
        .StaticField("OrderLayerList", &CanvasUtils::OrderLayerList)
        .StaticField("TopOrderLayerList", &CanvasUtils::TopOrderLayerList)
        .StaticMethod("SetWindowCanvas", &CanvasUtils::SetWindowCanvas)
        .StaticMethod("GetSceneObjectPathIndex", &CanvasUtils::GetSceneObjectPathIndex)
        .StaticMethod("RemoveCanvasLayer", &CanvasUtils::RemoveCanvasLayer);
}
