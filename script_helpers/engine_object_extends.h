// EngineObjectExtends: the engine object facade of the scripts. Small operations on scene objects,
// transforms and components that never fail on a missing target, take vectors as separate floats
// and yes/no as integers.
//
// Conventions of every operation (unless its line says otherwise):
// - The target is an `EngineTarget`: a transform, a scene object or any component (a rectangle
//   transform included). A target is missing when it is null or destroyed; the target's transform
//   does the work, its scene object for activity, layers, destruction and components.
// - Missing target: a setter does nothing, a reference result is null, a count 0, a flag false, a
//   string "", and every out-parameter is set to 0 (a rotation read gives 0, 0, 0, 0).
// - Rectangle operations view the target's object's RectTransform; an object without one counts
//   as missing.
// - Integer flags: 1 means yes, anything else no, unless the line says non-zero.
// - "no target test": a missing target throws core::NullReferenceException, which reaches a calling
//   script as an error.
// - Misuse is reported through the scripts' error log (`LogError`, installed by the Lua host).
// Main thread only, as every engine object; the shared state below takes no lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

// A facade target, resolved once: `tran` is the target's transform, null when the target is
// missing (null, destroyed, or a component no longer on an object).
struct EngineTarget {
    engine::Transform* tran = nullptr;

    EngineTarget() = default;
    EngineTarget(std::nullptr_t) {}
    EngineTarget(engine::Transform* t) : tran(Live(t) ? t : nullptr) {}
    EngineTarget(engine::Component* c) : tran(Live(c) ? c->GetTransform() : nullptr) {}
    EngineTarget(engine::GameObject* go) : tran(Live(go) ? go->GetTransform() : nullptr) {}

    bool Missing() const { return tran == nullptr; }
    engine::GameObject* Object() const { return tran ? tran->GetGameObject() : nullptr; }
    // The object's RectTransform (the rectangle view); null when missing or when it has none.
    engine::RectTransform* Rect() const;

private:
    static bool Live(const engine::Component* c) {
        return c && !c->IsDestroyed() && c->GetGameObject() && !c->GetGameObject()->IsDestroyed();
    }
    static bool Live(const engine::GameObject* go) { return go && !go->IsDestroyed(); }
};

class EngineObjectExtends {
public:
    // ---- static state ----

    // Engine members the binding layer does not offer to scripts: each entry is the engine type's
    // full name, the member's name, then the parameter types' full names when one overload is meant.
    static const std::vector<std::vector<std::string>> blackList;
    // The children SortChildByZ orders; made with capacity 16 at the first sort, empty between sorts.
    static std::vector<engine::Transform*>* SortList;
    // Where misuse goes (the scripts' error log); none: dropped.
    static inline std::function<void(const std::string&)> LogError;

    // ---- creation, names, look-up, components ----

    // A clone of the target's object under the parent's transform (a missing parent: the scene
    // root), keeping the source's local pose; null for a missing target.
    static engine::GameObject* InstantiatE(EngineTarget target, EngineTarget parent);
    static std::string GetName(const engine::Object* obj);
    static void SetName(engine::Object* obj, std::string name);
    // The instance id of the target's object; no target test.
    static void GetInstanceIDE(EngineTarget target, int& guideId);
    static bool IsNull(EngineTarget target) { return target.Missing(); }
    static engine::GameObject* GetSceneObject(EngineTarget target, int must = 0);
    static engine::Transform* GetTransform(EngineTarget target, int must = 0);
    static engine::Transform* GetRoot(EngineTarget target);
    static engine::Transform* GetParent(EngineTarget target);
    // The child at `index`; an index outside 0..count-1 throws core::ArgumentOutOfRangeException.
    static engine::Transform* GetChildE(EngineTarget target, int index);
    static int GetChildCountE(EngineTarget target);
    static engine::Transform* FindE(EngineTarget target, std::string_view path);
    // The active object the engine's global search finds by name; none: a new one at the scene root.
    static engine::GameObject* FindObjectByRoot(std::string_view name);
    static engine::GameObject* FindSceneObjectByRoot(std::string_view name);  // none: null
    // The descendant at `path` below the parent; none and isCreate 1: a new object named with the
    // whole path, under the parent. Missing parent: null.
    static engine::Transform* FindObjectByParnet(std::string_view path, EngineTarget parent, int isCreate);
    // The nearest ancestor's component of type T (the target's own object is not searched);
    // instanceID gets that component's object's instance id, 0 when none.
    template <class T>
    static T* GetComponentInParentE(EngineTarget target, int& instanceID);
    // The same with the type given as a test on a component.
    static engine::Component* GetComponentInParentE(EngineTarget target, bool (*is)(const engine::Component*, const void*),
                                                    const void* type, int& instanceID);

    // ---- transform values ----

    static void GetPosition(EngineTarget t, float& x, float& y, float& z);
    static void SetPosition(EngineTarget t, float x, float y, float z);
    static void GetLocalPosition(EngineTarget t, float& x, float& y, float& z);
    static void SetLocalPosition(EngineTarget t, float x, float y, float z);
    static void GetEulerAngles(EngineTarget t, float& x, float& y, float& z);
    static void SetEulerAngles(EngineTarget t, float x, float y, float z);
    static void GetLocalEulerAngles(EngineTarget t, float& x, float& y, float& z);
    static void SetLocalEulerAngles(EngineTarget t, float x, float y, float z);
    static void GetRotation(EngineTarget t, float& x, float& y, float& z, float& w);
    static void SetRotation(EngineTarget t, float x, float y, float z, float w);
    static void GetLocalRotation(EngineTarget t, float& x, float& y, float& z, float& w);
    static void SetLocalRotation(EngineTarget t, float x, float y, float z, float w);
    static void GetLocalScale(EngineTarget t, float& x, float& y, float& z);
    static void SetLocalScale(EngineTarget t, float x, float y, float z);
    static void AddLocalPosition(EngineTarget t, float x, float y, float z);
    static void SetLocalPositionToZero(EngineTarget t);
    static void SetLocalScaleXYZ(EngineTarget t, float value);
    static void SetLocalScaleToOne(EngineTarget t);
    static void SetRotationToIdentity(EngineTarget t);
    // Local position 0, local angles 0, local scale 1, in that order.
    static void ResetPRS(EngineTarget t);
    // Local position, local Euler angles, local scale, in that order.
    static void SetTransfrom(EngineTarget t, float x, float y, float z, float ax, float ay, float az, float sx,
                             float sy, float sz);
    // Local scale s = scale / worldScale.x * localScale.x on all axes; no target test.
    static void SetworldScaleXYZ(engine::Transform* t, float scale);
    // World position, world rotation and local scale of `by`; nothing when either is missing.
    static void SyncTrans(EngineTarget t, EngineTarget by);
    static void SetPositionByTarget(EngineTarget t, EngineTarget by);
    // World position of `source` + (0, delY, 0); no target test on either.
    static void SetPositionAddY(engine::Transform* t, engine::Transform* source, float delY);

    // ---- rectangle transform values (the rectangle view) ----

    static void GetRectTransformWidthHeight(EngineTarget t, float& x, float& y);
    static void GetRectTransformSize(EngineTarget t, float& x, float& y);
    static void GetRectTransformSizeDelta(EngineTarget t, float& x, float& y);
    static void GetRectTransformAnchoredPosition(EngineTarget t, float& x, float& y);
    static void GetAnchorPosition(EngineTarget t, float& x, float& y);
    static void GetPivotPosition(EngineTarget t, float& x, float& y);
    // Width, height, then the size once more (x = width, y = height).
    static void GetRectTransformRectInfo(EngineTarget t, float& width, float& height, float& x, float& y);
    static void SetRectTransformSize(EngineTarget t, float x, float y);  // the size delta
    static void SetAnchorPosition(EngineTarget t, float x, float y);
    static void SetPivotPosition(EngineTarget t, float x, float y);
    static void SetRectTransformAnchorMin(EngineTarget t, float x, float y);
    static void SetRectTransformAnchorMax(EngineTarget t, float x, float y);
    static void SetRectTransformOffsetMin(EngineTarget t, float x, float y);
    static void SetRectTransformOffsetMax(EngineTarget t, float x, float y);
    static void SetRectOffSetToZero(EngineTarget t);
    // Anchor min then max / offset min then max; no target test (also none without a rectangle).
    static void SetRectTransformAnchor(EngineTarget t, float minx, float miny, float maxx, float maxy);
    static void SetRectTransformOffset(EngineTarget t, float minx, float miny, float maxx, float maxy);
    // The screen point seen through `cam` (null: a canvas drawn over the screen) as a local point of
    // rect's plane; (0, 0) when it does not meet the plane.
    static void ScreenPointToLocalPointInRectangle(engine::RectTransform* rect, float x, float y,
                                                   engine::Camera* cam, float& localPointx, float& localPointy);
    static void ForceRebuildLayoutImmediate(EngineTarget obj);

    // ---- hierarchy, activity, layers, destruction ----

    static void SetAsFirstSiblingE(EngineTarget t);
    static void SetAsLastSiblingE(EngineTarget t);
    static int GetSiblingIndexE(EngineTarget t);
    static void SetSiblingIndexE(EngineTarget t, int index);
    // worldPositionStays non-zero: keep the world pose. A missing parent logs "<name> parent is nil"
    // and moves the target to the scene root.
    static void SetParentE(EngineTarget t, EngineTarget parent, int worldPositionStays);
    // Active children first, greater world z first; inactive ones after, in their order. No target test.
    static void SortChildByZ(EngineTarget t);
    static int ComparZ(const engine::Transform* a, const engine::Transform* b);  // -1: a.z > b.z, else 1
    // The object's canvas (added when it has none) gets the sorting order; needRay has no effect.
    static void ChangeSortingOrder(EngineTarget t, int sortingOrder, bool needRay);
    static void SetActiveE(EngineTarget t, int value);
    static void SetActiveE(EngineTarget t, bool value);  // logs that the int form is expected
    static int GetActiveSelf(EngineTarget t);
    static int GetctiveInHierarchy(EngineTarget t);
    // Shows (non-zero) or hides by moving the local x by 5000 across the line x = 2000.
    static void SetActivePosition(EngineTarget t, int value);
    static void ShowChildrenByIndex(EngineTarget t, int index);  // child i active exactly when i < index
    // The first `size` children active, the run of active ones after them inactive; 1 when anything
    // changed. No target test; a negative size throws core::ArgumentOutOfRangeException.
    static int SetChildrenActiveNumber(EngineTarget t, int size);
    static int GetLayer(EngineTarget t);
    static void SetLayer(EngineTarget t, int layer);
    static void SetLayer(EngineTarget t, std::string_view layerName);
    // The whole subtree: each child's subtree first, in child order, the object itself last.
    static void SetLayerAndChild(EngineTarget t, int layer);
    static void SetLayerAndChild(EngineTarget t, std::string_view layerName);
    static void DestroyObject(EngineTarget t);           // at the end of the frame
    static void DestroyImmediateObject(EngineTarget t);  // now
    static void DestroyObjectDelay(EngineTarget t, float time);
    static void DestroyCompent(engine::Component* c);  // the component alone, at the end of the frame
    // Deferred destroy of the children from the last down to index (negative: all).
    static void ClearChildren(EngineTarget t, int index);
    static void RemoveAllChildren(EngineTarget t);  // every child destroyed now

private:
    static void Misuse(const std::string& message) {
        if (LogError) LogError(message);
    }
};

template <class T>
T* EngineObjectExtends::GetComponentInParentE(EngineTarget target, int& instanceID) {
    return static_cast<T*>(GetComponentInParentE(
        target, [](const engine::Component* c, const void*) { return dynamic_cast<const T*>(c) != nullptr; }, nullptr,
        instanceID));
}

// The engine's null test for scripts: true when the object is absent or destroyed.
struct EngineObjectExtention {
    static bool IsNull(EngineTarget target) { return target.Missing(); }
};
