// EngineObjectExtends for scripts. Every operation whose first parameter is its target is a method
// of scene objects and of components (transforms included), and a function of the EngineObjectExtends
// table; the others are functions of the table only. Out-parameters come back as extra results.
// EngineObjectExtention.IsNull is the engine's null test.
#include <string>
#include <typeinfo>
#include <vector>

#include "core/failures.h"
#include "core/lua_conv.h"
#include "core/type_info.h"
#include "core/value.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_bind.h"
#include "script_helpers/component_type_lua.h"
#include "script_helpers/engine_target_lua.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/game_utility.h"
#include "script_helpers/scene_object_extends.h"

using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace {

using lua::bind::AcceptsMissing;
using lua::bind::ClassBuilder;

// A new component of a bound type: through the type registry, else the engine's own UI types.
Component* AddNew(GameObject* go, ComponentType type) {
    // The registry is asked first, so a registered type is made through its own entry even when it
    // also appears in the list of engine types below. That list is reached only when Find returns
    // null.
    if (const core::TypeInfo* info = core::TypeInfo::Find(*type.cls->cppType)) {
        // The check comes before AddComponent, so a registered type that cannot be made raises the
        // script error while the scene object is still untouched.
        if (!info->CanCreate())
            throw core::ArgumentException("AddComponentE: the component type " + type.cls->fullName + " cannot be made");
        // The component is made inside a factory that AddComponent receives, not handed over ready
        // made. The factory captures only the registry pointer, and gives a null pointer when the
        // created value is not an object.
        return go->AddComponent([info]() -> std::shared_ptr<Component> {
            const core::Value made = info->CreateInstance();
            return made.IsObject() ? made.AsObject().As<Component>() : nullptr;
        });
    }
    // These comparisons match the exact type, not a base or a derived one. An engine type missing
    // from both the registry and this list ends in the exception at the bottom, so supporting
    // another one takes a line of its own here.
    const std::type_info& t = *type.cls->cppType;
    if (t == typeid(engine::RectTransform)) return go->AddComponent<engine::RectTransform>();
    if (t == typeid(engine::Canvas)) return go->AddComponent<engine::Canvas>();
    if (t == typeid(engine::GraphicRaycaster)) return go->AddComponent<engine::GraphicRaycaster>();
    if (t == typeid(engine::Camera)) return go->AddComponent<engine::Camera>();
    if (t == typeid(engine::Image)) return go->AddComponent<engine::Image>();
    if (t == typeid(engine::Text)) return go->AddComponent<engine::Text>();
    if (t == typeid(engine::Button)) return go->AddComponent<engine::Button>();
    if (t == typeid(engine::Toggle)) return go->AddComponent<engine::Toggle>();
    if (t == typeid(engine::ScrollRect)) return go->AddComponent<engine::ScrollRect>();
    throw core::ArgumentException("AddComponentE: the component type " + type.cls->fullName + " cannot be made");
}

// Scans the object's own components in index order and returns the first live match, or null. What
// counts as a match is left to type.Has, so the order of the components decides when several
// qualify.
Component* FirstOf(GameObject* go, ComponentType type) {
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        // Empty slots and components already marked destroyed are passed over; without the second
        // test a script could be handed a component that is on its way out. The null test has to
        // stay first, as the other two use the pointer.
        if (c && !c->IsDestroyed() && type.Has(c)) return c;
    }
    return nullptr;
}

// Shared by the single and the plural child look-ups. It collects every component below the target
// and then filters by type, so firstOnly shortens the filtering and the result but not the
// gathering. A missing target gives an empty list, not an error.
std::vector<Component*> InChildren(EngineTarget t, ComponentType type, int includeInactive, bool firstOnly) {
    std::vector<Component*> all, kept;
    GameObject* go = t.Object();
    if (!go) return kept;
    // Only the exact value 1 includes inactive objects: 0, 2 and -1 all count as no.
    go->GetComponentsInChildren(all, includeInactive == 1);
    for (Component* c : all)
        if (!c->IsDestroyed() && type.Has(c)) {
            kept.push_back(c);
            // Stopping here leaves at most one element, which the single look-ups then read with
            // front() after testing for empty.
            if (firstOnly) break;
        }
    return kept;
}

// A Lua table of layers, read and written raw while the call runs.
struct LuaLayerTable final : TransformExtends::LayerMemory {
    // A null state means that the script passed nil or left the argument out. The bound functions
    // test this field and then pass on a null pointer in place of the table.
    lua_State* L = nullptr;
    // Absolute stack index of the table, valid only while the bound call runs, so an instance must
    // not be kept after it.
    int idx = 0;
    // Gives the number stored under the key, or no value when the entry is absent or is not a
    // number. Integers are taken as they are and floats lose their fraction, so 8 and 8.7 both
    // give 8. Testing lua_type rather than lua_isnumber keeps out strings that merely look like
    // numbers, such as "8".
    std::optional<int> Find(int key) const override {
        lua_rawgeti(L, idx, key);
        std::optional<int> v;
        if (lua_isinteger(L, -1)) v = static_cast<int>(lua_tointeger(L, -1));
        else if (lua_type(L, -1) == LUA_TNUMBER) v = static_cast<int>(lua_tonumber(L, -1));
        // lua_rawgeti pushes one value whatever it finds, nil included, so one pop on every path
        // keeps the stack level however often Find is called.
        lua_pop(L, 1);
        return v;
    }
    // Writes straight into the script's own table, so the caller sees the saved layers after the
    // call. An entry already under the key is replaced.
    void Add(int key, int layer) override {
        lua_pushinteger(L, layer);
        // lua_rawseti pops the value it stores, so no separate pop is needed. The raw form also
        // means that no metamethod of the table runs.
        lua_rawseti(L, idx, key);
    }
};

// Strings handed to a script as a new table 1..n.
struct StringSequence {
    std::vector<std::string> items;
};

}  // namespace

namespace lua::bind {
template <>
struct Conv<LuaLayerTable> {
    // Nil is a legal argument here, and Is accepts a missing one as well. Get answers both with a
    // default instance whose state is null.
    static constexpr bool Nilable = true;
    static const char* Name() { return "table"; }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua_istable(L, i); }
    static LuaLayerTable Get(lua_State* L, int i) {
        LuaLayerTable t;
        if (lua_isnoneornil(L, i)) return t;
        // Anything other than nil, nothing or a table is refused with the argument's position and
        // the expected name.
        if (!lua_istable(L, i)) throw ArgError{i, Name()};
        t.L = L;
        // The index is made absolute because Find and Add push values before they use the table.
        // With four values on the stack, -2 means slot 3; after one push the same -2 would mean
        // slot 4, while the stored 3 still names the table.
        t.idx = lua_absindex(L, i);
        return t;
    }
    // The table is meant as an argument only. As a result it becomes nil, which still leaves
    // exactly one value on the stack.
    static void Push(lua_State* L, const LuaLayerTable&) { lua_pushnil(L); }
};
template <>
struct HasOwnConv<LuaLayerTable> : std::true_type {};
template <>
struct Conv<StringSequence> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "table"; }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    // Conversion runs one way, from C++ to the script: reading such a sequence from an argument
    // raises an argument error even for a table.
    static StringSequence Get(lua_State*, int i) { throw ArgError{i, Name()}; }
    static void Push(lua_State* L, const StringSequence& s) {
        // The array part is sized in advance, so filling it needs no regrowth. An empty list gives
        // an empty table, not nil, and a script can loop over the result without a test.
        lua_createtable(L, static_cast<int>(s.items.size()), 0);
        for (std::size_t n = 0; n < s.items.size(); ++n) {
            // The length is passed explicitly, so a string with a zero byte inside arrives whole.
            lua_pushlstring(L, s.items[n].data(), s.items[n].size());
            // The string lies on top and the table just under it, hence -2. Lua sequences start at
            // 1, hence n + 1: items {"a", "b"} become t[1] = "a" and t[2] = "b". The call pops the
            // string, which puts the table back on top for the next round and for the return.
            lua_rawseti(L, -2, static_cast<lua_Integer>(n + 1));
        }
    }
};
template <>
struct HasOwnConv<StringSequence> : std::true_type {};
}  // namespace lua::bind

namespace {

using X = EngineObjectExtends;

// The hierarchy operations of TransformExtends and SceneObjectExtends, and GameUtility's paths.
// (The two static tables are described in script_helpers_lua.cpp too; each builder keeps them static.)
void OfferPathsAndLayers() {
    // This function opens its own builders by class name, so it needs no EngineObjectOffer, unlike
    // the other Offer functions.
    ClassBuilder<TransformExtends> te("TransformExtends");
    te.Static();
    ClassBuilder<SceneObjectExtends> se("SceneObjectExtends");
    se.Static();
    te.StaticMethod("SetLayer", [](Transform* t, std::string_view name) { TransformExtends::SetLayer(t, name); })
        .StaticMethod("SetLayer", [](Transform* t, int layer, int ignoreLayer) { TransformExtends::SetLayer(t, layer, ignoreLayer); })
        .StaticMethod("SetLayerAndSaveDic", [](Transform* t, int layer, LuaLayerTable dic) {
            // The address is that of the lambda's own parameter, so it holds only until the call
            // returns. A nil table becomes a null pointer here, which is how the C++ side learns
            // that there is none.
            TransformExtends::SetLayerAndSaveDic(t, layer, dic.L ? &dic : nullptr);
        })
        .StaticMethod("SetLayerByDic", [](Transform* t, LuaLayerTable dic) {
            TransformExtends::SetLayerByDic(t, dic.L ? &dic : nullptr);
        })
        .StaticMethod("Dispose", &TransformExtends::Dispose)
        .StaticMethod("DisposeChildren", &TransformExtends::DisposeChildren)
        .StaticMethod("GetHierarchyPath", &TransformExtends::GetHierarchyPath)
        .StaticMethod("getHierarchyPath", &TransformExtends::getHierarchyPath)
        .StaticMethod("SetPos", &TransformExtends::SetPos)
        .StaticMethod("SetRot", &TransformExtends::SetRot);
    // DisposeChildren is registered twice under one name, once for a scene object and once for a
    // component. The lambdas spell out the parameter type, which settles the C++ overload each
    // entry calls.
    se.StaticMethod("Dispose", &SceneObjectExtends::Dispose)
        .StaticMethod("DisposeChildren", [](GameObject* go) { SceneObjectExtends::DisposeChildren(go); })
        .StaticMethod("DisposeChildren", [](Component* c) { SceneObjectExtends::DisposeChildren(c); })
        .StaticMethod("GetHierarchyPath", &SceneObjectExtends::GetHierarchyPath)
        .StaticMethod("getHierarchyPath", &SceneObjectExtends::getHierarchyPath);
    // The same operations again as methods, with the transform as the target. SetLayer is left out
    // of this chain because OfferHierarchy registers all its forms for transforms together.
    ClassBuilder<Transform> tran("Engine.Transform");
    tran.Method("Dispose", &TransformExtends::Dispose)
        .Method("DisposeChildren", &TransformExtends::DisposeChildren)
        .Method("GetHierarchyPath", &TransformExtends::GetHierarchyPath)
        .Method("getHierarchyPath", &TransformExtends::getHierarchyPath)
        .Method("SetLayerAndSaveDic", [](Transform* t, int layer, LuaLayerTable dic) {
            TransformExtends::SetLayerAndSaveDic(t, layer, dic.L ? &dic : nullptr);
        })
        .Method("SetLayerByDic", [](Transform* t, LuaLayerTable dic) { TransformExtends::SetLayerByDic(t, dic.L ? &dic : nullptr); })
        .Method("SetPos", &TransformExtends::SetPos)
        .Method("SetRot", &TransformExtends::SetRot);
    ClassBuilder<Component>("Engine.Component").Method("DisposeChildren", [](Component* c) {
        SceneObjectExtends::DisposeChildren(c);
    });
    ClassBuilder<GameObject> go("Engine.GameObject");
    go.Method("Dispose", &SceneObjectExtends::Dispose)
        .Method("DisposeChildren", [](GameObject* g) { SceneObjectExtends::DisposeChildren(g); })
        .Method("GetHierarchyPath", &SceneObjectExtends::GetHierarchyPath)
        .Method("getHierarchyPath", &SceneObjectExtends::getHierarchyPath);
}

// The look-ups that take a component type are wrapped in lambdas, since they work on the
// ComponentType given by the script and go through the helpers above. A missing target gives nil
// or an empty list in those helpers' callers, not an error.
void OfferLookUp(EngineObjectOffer& o) {
    o.M("InstantiatE", [](EngineTarget t, EngineTarget parent) { return X::InstantiatE(t, parent); })
        .M("AddComponentE", [](EngineTarget t, ComponentType type) -> Component* {
            GameObject* go = t.Object();
            // The target is tested before AddNew, which uses the object without a null check of
            // its own.
            return go ? AddNew(go, type) : nullptr;
        })
        .M("RequireComponentE", [](EngineTarget t, ComponentType type) -> Component* {
            GameObject* go = t.Object();
            if (!go) return nullptr;
            Component* c = FirstOf(go, type);
            // A live match wins over making a new one, so repeated calls do not pile up
            // components. AddNew runs only when FirstOf finds nothing, and can then raise its
            // error for a type that cannot be made.
            return c ? c : AddNew(go, type);
        })
        .M("GetComponentE", [](EngineTarget t, ComponentType type) -> Component* {
            GameObject* go = t.Object();
            return go ? FirstOf(go, type) : nullptr;
        })
        .M("GetComponentInChildrenE", [](EngineTarget t, ComponentType type) -> Component* {
            // The form without a flag passes 0, so inactive objects are left out unless the script
            // asks for them with 1.
            auto found = InChildren(t, type, 0, true);
            return found.empty() ? nullptr : found.front();
        })
        .M("GetComponentInChildrenE", [](EngineTarget t, ComponentType type, int includeInactive) -> Component* {
            auto found = InChildren(t, type, includeInactive, true);
            return found.empty() ? nullptr : found.front();
        })
        .M("GetComponentsInChildrenE", [](EngineTarget t, ComponentType type) { return InChildren(t, type, 0, false); })
        .M("GetComponentsInChildrenE",
           [](EngineTarget t, ComponentType type, int includeInactive) { return InChildren(t, type, includeInactive, false); })
        .M("GetComponentInParentE",
           [](EngineTarget t, ComponentType type, int& instanceID) {
               // The matching rule travels as a callback without captures, plus an untyped pointer
               // to the ComponentType. The cast inside must name the same type as the pointer
               // passed beside it. That pointer refers to the lambda's parameter and is good for
               // this call only.
               return X::GetComponentInParentE(
                   t, [](const Component* c, const void* ty) { return static_cast<const ComponentType*>(ty)->Has(c); },
                   &type, instanceID);
           })
        .M("GetInstanceIDE", [](EngineTarget t, int& guideId) { X::GetInstanceIDE(t, guideId); })
        .M("IsNull", [](EngineTarget t) { return t.Missing(); })
        .M("GetSceneObject", [](EngineTarget t, int must) { return X::GetSceneObject(t, must); })
        .M("GetTransform", [](EngineTarget t, int must) { return X::GetTransform(t, must); })
        .M("GetRoot", &X::GetRoot)
        .M("GetParent", &X::GetParent)
        .M("GetChildE", &X::GetChildE)
        .M("GetChildCountE", &X::GetChildCountE)
        .M("FindE", &X::FindE)
        .Fn("FindObjectByRoot", &X::FindObjectByRoot)
        .Fn("FindSceneObjectByRoot", &X::FindSceneObjectByRoot)
        .Fn("FindObjectByParnet", &X::FindObjectByParnet);
}

// Names: of any engine object (assets too).
void OfferNames(EngineObjectOffer& o) {
    // Names go on the table through Fn and on Engine.Object as methods, not through M, because the
    // target may be an asset and not just a scene object or component. AcceptsMissing lets a
    // missing object reach the function instead of being refused by the binding.
    o.Fn("GetName", &X::GetName).Fn("SetName", &X::SetName);
    ClassBuilder<engine::Object>("Engine.Object")
        .Method("GetName", AcceptsMissing(&X::GetName))
        .Method("SetName", AcceptsMissing(&X::SetName));
}

void OfferValues(EngineObjectOffer& o) {
    // Functions are passed here by plain address, which compiles only while each name has a single
    // overload. If one gains a second, its entry needs a lambda with explicit parameter types for
    // each form, as SetActiveE has in OfferHierarchy.
    o.M("GetPosition", &X::GetPosition)
        .M("SetPosition", &X::SetPosition)
        .M("GetLocalPosition", &X::GetLocalPosition)
        .M("SetLocalPosition", &X::SetLocalPosition)
        .M("GetEulerAngles", &X::GetEulerAngles)
        .M("SetEulerAngles", &X::SetEulerAngles)
        .M("GetLocalEulerAngles", &X::GetLocalEulerAngles)
        .M("SetLocalEulerAngles", &X::SetLocalEulerAngles)
        .M("GetRotation", &X::GetRotation)
        .M("SetRotation", &X::SetRotation)
        .M("GetLocalRotation", &X::GetLocalRotation)
        .M("SetLocalRotation", &X::SetLocalRotation)
        .M("GetLocalScale", &X::GetLocalScale)
        .M("SetLocalScale", &X::SetLocalScale)
        .M("AddLocalPosition", &X::AddLocalPosition)
        .M("SetLocalPositionToZero", &X::SetLocalPositionToZero)
        .M("SetLocalScaleXYZ", &X::SetLocalScaleXYZ)
        .M("SetLocalScaleToOne", &X::SetLocalScaleToOne)
        .M("SetRotationToIdentity", &X::SetRotationToIdentity)
        .M("ResetPRS", &X::ResetPRS)
        .M("SetTransfrom", &X::SetTransfrom)
        .M("SyncTrans", &X::SyncTrans)
        .M("SetPositionByTarget", &X::SetPositionByTarget)
        .M("GetRectTransformWidthHeight", &X::GetRectTransformWidthHeight)
        .M("GetRectTransformSize", &X::GetRectTransformSize)
        .M("GetRectTransformSizeDelta", &X::GetRectTransformSizeDelta)
        .M("GetRectTransformAnchoredPosition", &X::GetRectTransformAnchoredPosition)
        .M("GetAnchorPosition", &X::GetAnchorPosition)
        .M("GetPivotPosition", &X::GetPivotPosition)
        .M("GetRectTransformRectInfo", &X::GetRectTransformRectInfo)
        .M("SetRectTransformSize", &X::SetRectTransformSize)
        .M("SetAnchorPosition", &X::SetAnchorPosition)
        .M("SetPivotPosition", &X::SetPivotPosition)
        .M("SetRectTransformAnchorMin", &X::SetRectTransformAnchorMin)
        .M("SetRectTransformAnchorMax", &X::SetRectTransformAnchorMax)
        .M("SetRectTransformOffsetMin", &X::SetRectTransformOffsetMin)
        .M("SetRectTransformOffsetMax", &X::SetRectTransformOffsetMax)
        .M("SetRectOffSetToZero", &X::SetRectOffSetToZero)
        .M("SetRectTransformAnchor", &X::SetRectTransformAnchor)
        .M("SetRectTransformOffset", &X::SetRectTransformOffset)
        .M("ForceRebuildLayoutImmediate", &X::ForceRebuildLayoutImmediate)
        .Fn("ScreenPointToLocalPointInRectangle", &X::ScreenPointToLocalPointInRectangle);
    // transform targets only
    o.T("SetworldScaleXYZ", &X::SetworldScaleXYZ).T("SetPositionAddY", &X::SetPositionAddY);
}

void OfferHierarchy(EngineObjectOffer& o) {
    // SetActiveE has an integer form and a boolean form, so a script may pass either 1 or true.
    // SetLayerAndChild is split the same way, between a layer number and a layer name.
    o.M("SetAsFirstSiblingE", &X::SetAsFirstSiblingE)
        .M("SetAsLastSiblingE", &X::SetAsLastSiblingE)
        .M("GetSiblingIndexE", &X::GetSiblingIndexE)
        .M("SetSiblingIndexE", &X::SetSiblingIndexE)
        .M("SetParentE", &X::SetParentE)
        .M("SortChildByZ", &X::SortChildByZ)
        .M("ChangeSortingOrder", &X::ChangeSortingOrder)
        .M("SetActiveE", [](EngineTarget t, int value) { X::SetActiveE(t, value); })
        .M("SetActiveE", [](EngineTarget t, bool value) { X::SetActiveE(t, value); })
        .M("GetActiveSelf", &X::GetActiveSelf)
        .M("GetctiveInHierarchy", &X::GetctiveInHierarchy)
        .M("SetActivePosition", &X::SetActivePosition)
        .M("ShowChildrenByIndex", &X::ShowChildrenByIndex)
        .M("SetChildrenActiveNumber", &X::SetChildrenActiveNumber)
        .M("GetLayer", &X::GetLayer)
        .M("SetLayerAndChild", [](EngineTarget t, int layer) { X::SetLayerAndChild(t, layer); })
        .M("SetLayerAndChild", [](EngineTarget t, std::string_view name) { X::SetLayerAndChild(t, name); })
        .M("DestroyObject", &X::DestroyObject)
        .M("DestroyImmediateObject", &X::DestroyImmediateObject)
        .M("DestroyObjectDelay", &X::DestroyObjectDelay)
        .M("ClearChildren", &X::ClearChildren)
        .M("RemoveAllChildren", &X::RemoveAllChildren);
    // Offered on the table and on components but not on scene objects, so it is registered by hand
    // instead of through M. The wrapper is needed in both places for a missing component to get
    // through to the function.
    o.fx.StaticMethod("DestroyCompent", AcceptsMissing(&X::DestroyCompent));
    o.comp.Method("DestroyCompent", AcceptsMissing(&X::DestroyCompent));
    // The comparison of two transforms has no missing result: a missing one fails as a null
    // reference (the binding refuses it).
    o.fx.StaticMethod("ComparZ", &X::ComparZ);
    // SetLayer: the facade's forms on scene objects and components; on transforms they share the
    // name with TransformExtends' subtree forms (by name, with ignoreLayer, with filter and action).
    const auto byInt = [](EngineTarget t, int layer) { X::SetLayer(t, layer); };
    // The name form goes to the table and to scene objects. For transforms the name is bound
    // separately below, so the same argument reaches TransformExtends there: SetLayer("x") called
    // as a method of a transform and of a scene object runs different functions.
    const auto byName = [](EngineTarget t, std::string_view name) { X::SetLayer(t, name); };
    o.fx.StaticMethod("SetLayer", byInt).StaticMethod("SetLayer", byName);
    o.go.Method("SetLayer", byInt).Method("SetLayer", byName);
    o.comp.Method("SetLayer", byInt);
    ClassBuilder<Transform> tran("Engine.Transform");
    // The forms are told apart by their arguments: a number alone, a name alone, two numbers, or a
    // number followed by two functions. A new form has to differ from these in count or type.
    tran.Method("SetLayer", byInt)
        .Method("SetLayer", [](Transform* t, std::string_view name) { TransformExtends::SetLayer(t, name); })
        .Method("SetLayer", [](Transform* t, int layer, int ignoreLayer) { TransformExtends::SetLayer(t, layer, ignoreLayer); })
        .Method("SetLayer", [](Transform* t, int layer, const TransformExtends::Filter& filter,
                               const TransformExtends::Action& doSomething) {
            TransformExtends::SetLayer(t, layer, filter, doSomething);
        });
}

}  // namespace

QN_LUA_CLASS(EngineObjectExtends, EngineObjectExtends, "EngineObjectExtends") {
    // The macro supplies b, the builder of this table, and every Offer function that takes o adds
    // to it.
    b.Static();
    // The getter hands out a copy, or an empty list while none has been set. Adding to the table a
    // script receives therefore does not change the shared list; the script has to assign the
    // table back.
    b.StaticProperty(
        "SortList", [] { return X::SortList ? *X::SortList : std::vector<Transform*>(); },
        [](std::vector<Transform*> list) {
            // The list is created on the first assignment only. Later ones replace its contents
            // and keep the same vector, so a pointer held to the vector itself stays good, though
            // pointers to its elements do not.
            if (!X::SortList) X::SortList = new std::vector<Transform*>();  // lives as long as the program
            *X::SortList = std::move(list);
        });
    // One offer object is passed through the three groups in turn, so they all add to the same
    // table and the same scene object and component classes.
    EngineObjectOffer o{b};
    OfferLookUp(o);
    OfferNames(o);
    OfferValues(o);
    OfferHierarchy(o);
    OfferPathsAndLayers();
}

QN_LUA_CLASS(EngineObjectExtention, EngineObjectExtention, "EngineObjectExtention") {
    b.Static().StaticMethod("IsNull", &EngineObjectExtention::IsNull);
}

QN_LUA_CLASS(GameUtilityPath, GameUtility, "GameUtility") {
    // The event paths are wrapped in StringSequence so that its Push, defined above, turns them
    // into a new table numbered from 1. Each call builds a fresh table, so a script may change the
    // one it gets without affecting later calls.
    b.Static()
        .StaticMethod("GetPath", &GameUtility::GetPath)
        .StaticMethod("PointerEventLuaTable", [] { return StringSequence{GameUtility::PointerEventPaths()}; });
}
