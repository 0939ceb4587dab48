// EngineObjectExtends: static state, creation, names, look-up and component access.
#include "script_helpers/engine_object_extends.h"

#include "core/failures.h"
#include "platform/engine/instantiate.h"

using engine::Component;
using engine::GameObject;
using engine::Transform;

// Looked up afresh at each call and not cached, so the result follows the object's present
// components.
engine::RectTransform* EngineTarget::Rect() const {
    GameObject* go = Object();
    return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}

// Filled during dynamic initialisation, so static initialisers in other source files must not rely
// on its contents.
const std::vector<std::vector<std::string>> EngineObjectExtends::blackList = {
    // any engine object
    {"Engine.Object", "name"},
    {"Engine.Object", "Destroy", "Engine.Object"},
    {"Engine.Object", "DestroyImmediate", "Engine.Object"},
    {"Engine.Object", "DestroyImmediate", "Engine.Object", "System.Boolean"},
    {"Engine.Object", "DestroyObject", "Engine.Object"},
    {"Engine.Object", "Instantiate", "Engine.Object", "Engine.Transform"},
    {"Engine.Object", "Instantiate", "Engine.Object", "Engine.Transform", "System.Boolean"},
    // text
    {"Engine.UI.Text", "font"},
    // component
    {"Engine.Component", "GetComponent", "System.Type"},
    {"Engine.Component", "GetComponent", "System.String"},
    // transform
    {"Engine.Transform", "childCount"},
    {"Engine.Transform", "eulerAngles"},
    {"Engine.Transform", "localEulerAngles"},
    {"Engine.Transform", "localPosition"},
    {"Engine.Transform", "localRotation"},
    {"Engine.Transform", "localScale"},
    {"Engine.Transform", "parent"},
    {"Engine.Transform", "position"},
    {"Engine.Transform", "root"},
    {"Engine.Transform", "rotation"},
    {"Engine.Transform", "DetachChildren"},
    {"Engine.Transform", "Find", "System.String"},
    {"Engine.Transform", "FindChild", "System.String"},
    {"Engine.Transform", "GetChild", "System.Int32"},
    {"Engine.Transform", "GetChildCount"},
    {"Engine.Transform", "GetSiblingIndex"},
    {"Engine.Transform", "SetAsFirstSibling"},
    {"Engine.Transform", "SetAsLastSibling"},
    {"Engine.Transform", "SetParent", "Engine.Transform"},
    {"Engine.Transform", "SetParent", "Engine.Transform", "System.Boolean"},
    {"Engine.Transform", "SetSiblingIndex", "System.Int32"},
    // scene object
    {"Engine.GameObject", "transform"},
    {"Engine.GameObject", "gameObject"},
    {"Engine.GameObject", "activeSelf"},
    {"Engine.GameObject", "activeInHierarchy"},
    {"Engine.GameObject", "SetActive", "System.Boolean"},
    {"Engine.GameObject", "AddComponent"},
    {"Engine.GameObject", "AddComponent", "System.Type"},
    {"Engine.GameObject", "AddComponent", "System.String"},
    {"Engine.GameObject", "GetComponent", "System.Type"},
    {"Engine.GameObject", "GetComponent", "System.String"},
    // rectangle transform
    {"Engine.RectTransform", "anchoredPosition"},
    {"Engine.RectTransform", "anchoredPosition3D"},
    {"Engine.RectTransform", "anchorMax"},
    {"Engine.RectTransform", "anchorMin"},
    {"Engine.RectTransform", "offsetMax"},
    {"Engine.RectTransform", "offsetMin"},
    {"Engine.RectTransform", "pivot"},
    {"Engine.RectTransform", "rect"},
    {"Engine.RectTransform", "sizeDelta"},
    // camera
    {"Engine.Camera", "WorldToScreenPoint", "Engine.Vector3"},
};

// Null until the first sort makes the vector, so a reader must test the pointer first.
std::vector<Transform*>* EngineObjectExtends::SortList = nullptr;

// Only the source is tested. A missing parent has a null tran, which is handed on as it is and
// selects the scene root.
GameObject* EngineObjectExtends::InstantiatE(EngineTarget target, EngineTarget parent) {
    if (target.Missing()) return nullptr;
    return engine::Instantiate(target.Object(), parent.tran, false);
}

// A missing object and one with an empty name both give "", so the result cannot serve as a test
// for existence.
std::string EngineObjectExtends::GetName(const engine::Object* obj) {
    return obj && !obj->IsDestroyed() ? obj->Name() : std::string();
}

void EngineObjectExtends::SetName(engine::Object* obj, std::string name) {
    if (obj && !obj->IsDestroyed()) obj->SetName(std::move(name));
}

// Throws before guideId is written, so the caller's variable keeps its old value on failure.
void EngineObjectExtends::GetInstanceIDE(EngineTarget target, int& guideId) {
    if (target.Missing()) throw core::NullReferenceException("Object reference not set to an instance of an object");
    guideId = target.Object()->GetInstanceID();
}

// The integer argument is ignored here and in GetTransform; a missing target gives null whatever
// is passed.
GameObject* EngineObjectExtends::GetSceneObject(EngineTarget target, int) { return target.Object(); }

Transform* EngineObjectExtends::GetTransform(EngineTarget target, int) { return target.tran; }

// EngineTarget has already turned null and destroyed targets into a null tran, so this one test
// covers both cases.
Transform* EngineObjectExtends::GetRoot(EngineTarget target) { return target.tran ? target.tran->Root() : nullptr; }

Transform* EngineObjectExtends::GetParent(EngineTarget target) { return target.tran ? target.tran->Parent() : nullptr; }

// The missing test comes first, so a missing target gives null for every index, even a negative
// one. With three children, 0 to 2 are valid, while -1 and 3 throw.
Transform* EngineObjectExtends::GetChildE(EngineTarget target, int index) {
    if (target.Missing()) return nullptr;
    if (index < 0 || index >= target.tran->ChildCount())
        throw core::ArgumentOutOfRangeException("Transform child out of bounds");
    return target.tran->GetChild(index);
}

int EngineObjectExtends::GetChildCountE(EngineTarget target) { return target.tran ? target.tran->ChildCount() : 0; }

// A null result means either a missing target or no match for the path.
Transform* EngineObjectExtends::FindE(EngineTarget target, std::string_view path) {
    return target.tran ? target.tran->Find(path) : nullptr;
}

// The search covers active objects, so an inactive object of the same name is not found and a
// second one is created beside it.
GameObject* EngineObjectExtends::FindObjectByRoot(std::string_view name) {
    if (GameObject* go = GameObject::Find(name)) return go;
    return GameObject::Create(std::string(name));
}

GameObject* EngineObjectExtends::FindSceneObjectByRoot(std::string_view name) { return GameObject::Find(name); }

// Creation needs isCreate to be exactly 1; any other value, 2 or -1 included, makes this a plain
// search. The path is not split when creating: "A/B" makes one object with that name, not two
// levels.
Transform* EngineObjectExtends::FindObjectByParnet(std::string_view path, EngineTarget parent, int isCreate) {
    if (parent.Missing()) return nullptr;
    Transform* found = parent.tran->Find(path);
    if (found || isCreate != 1) return found;
    Transform* made = GameObject::Create(std::string(path))->GetTransform();
    // Passing true keeps the new object's world pose, so its local pose is worked out from the
    // parent and need not be zero.
    made->SetParent(parent.tran, true);
    return made;
}

// The test function and its opaque type pointer let one walk serve both compile-time and run-time
// types. The template form passes a dynamic_cast test with a null type, so a test must accept
// whatever pointer its caller supplies.
Component* EngineObjectExtends::GetComponentInParentE(EngineTarget target,
                                                     bool (*is)(const Component*, const void*), const void* type,
                                                     int& instanceID) {
    // Cleared first, so that each return of null leaves 0 and no stale id.
    instanceID = 0;
    if (target.Missing()) return nullptr;
    // Starting at the parent leaves out the target's own object. The walk goes upward, so the
    // nearest ancestor wins, and within one object the lowest component index does.
    for (Transform* t = target.tran->Parent(); t; t = t->Parent()) {
        GameObject* go = t->GetGameObject();
        if (!go) continue;
        for (int i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            // The destroyed check precedes the type test, so the callback is called only with live
            // components.
            if (c && !c->IsDestroyed() && is(c, type)) {
                // This is the id of the owning object, not of the component returned.
                instanceID = go->GetInstanceID();
                return c;
            }
        }
    }
    return nullptr;
}
