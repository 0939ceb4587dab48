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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/tween/tweener.h"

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

    // ---- orientation, distances, plane geometry (engine_object_orientation.cpp) ----
    // The ground plane is x-z; a yaw turns about y from +z toward +x. Floats unless stated.

    // World forward (+z), right (+x), up (+y) unit directions; no target test.
    static void GetForward(EngineTarget t, float& x, float& y, float& z);
    static void GetRight(EngineTarget t, float& x, float& y, float& z);
    static void GetUp(EngineTarget t, float& x, float& y, float& z);
    static void TransformPointE(EngineTarget t, float x, float y, float z, float& outX, float& outY, float& outZ);
    // tran's world position in the target's local space; no target test on tran.
    static void GetInverseTransformPoint(EngineTarget t, engine::Transform* tran, float& x, float& y, float& z);
    // The camera's world-to-screen conversion (pixels in x and y, depth along its forward in z);
    // a missing camera gives (0, 0, 0).
    static void WorldToScreenPointE(engine::Camera* camera, float x, float y, float z, float& outX, float& outY,
                                    float& outZ);
    // Forward at the world point, world up kept up.
    static void LookAtE(EngineTarget t, float x, float y, float z);
    // World angles become (x kept, yaw from self to target, z kept); nothing when either is missing.
    static void SetTowardsToTarget(EngineTarget self, EngineTarget target);
    // Local yaw toward the point; the 3D distance / speed (float division). No target test.
    static float SetDirection(engine::Transform* t, float x, float y, float z, float speed);
    // Local yaw toward the point; true when the 3D distance is at most 0.1. No target test.
    static bool SetDirectionByDis(engine::Transform* t, float x, float y, float z);
    static void SetRot(engine::Transform* t, float x, float y, float z, bool isWorld);  // no target test
    // The target's own world rotation, normalised; no target test.
    static engine::Quaternion GetLookCameraRotation(engine::Transform* t);
    static void SetRotationLookCamera(engine::Transform* t, engine::Transform* viewCamera);  // no target test
    static float Vector3DistanceE(EngineTarget t, float x, float y, float z);  // 0 when missing
    // dx² + dz² of the two world positions; no target test.
    static float GetDistancePowXZ(engine::Transform* mtran, EngineTarget target);
    // The ground offset from tran to the target in tran's right (x) and forward (z) axes; no target test.
    static void GetPositionOnTarget(engine::Transform* target, EngineTarget tran, float& x, float& z);
    // The next point of a move toward (x, y, z) by maxDistanceDelta (times the frame time when
    // useDT is 1); the goal itself when within reach. The target does not move; no target test.
    static void SetMoveDirect(EngineTarget t, float x, float y, float z, float maxDistanceDelta, float& ox, float& oy,
                              float& oz, int useDT);
    // (x, z) turned about (cx, cz) by f × 45° counter-clockwise.
    static void GetRotatePoint(float x, float z, float cx, float cz, int f, float& rx, float& rz);
    static engine::Vector2 RotatePoint(engine::Vector2 nowPos, engine::Vector2 roCenterPos, double rad, bool isClockwise);
    static double DistanceTo(engine::Vector2 t, engine::Vector2 p);
    static double radPOX(double x, double y);  // [0, 2π)
    // A random ground point at a distance from 0.5 to just below radius (steps of 0.01) around
    // (x, z); the point itself for radius ≤ 0; a radius below 0.5 gives exactly that distance.
    static void GetRandomPointByR(double x, double y, double z, double radius, double& rx, double& ry, double& rz);
    // The same with the generator given (tests).
    static void GetRandomPointByR(double x, double y, double z, double radius, double& rx, double& ry, double& rz,
                                  unsigned seed);
    // The point at `radius` from (x, z) on the ground line through my and (x, z), on my's side;
    // a line along z (equal x) gives (x, z ± radius). No target test.
    static void GetClosestPointByTwoTarget(engine::Transform* my, double x, double y, double z, double radius,
                                           double& px, double& py, double& pz);
    static std::uint64_t GetDivision64(std::uint64_t fz, std::uint32_t fm) { return fm == 0 ? 0 : fz / fm; }
    static std::uint32_t GetDivision32(std::uint32_t fz, std::uint32_t fm) { return fm == 0 ? 0 : fz / fm; }

    // ---- tween shortcuts (engine_object_tweens.cpp) ----
    // Each starts a tween of the tween library on the target's transform, with endcall as its
    // completion callback (none: without one), and returns it. Snapping is on for 1 only. No
    // target test. Note the order: DoMove takes endcall before duration, the others after.
    using EndCall = QuarnCore::CallBack<>;
    using TweenRef = std::shared_ptr<tween::Tweener>;
    static TweenRef DoMove(EngineTarget t, float targetx, float targety, float targetz, EndCall endcall, float duration,
                           int snapping);
    static TweenRef DoMoveX(EngineTarget t, float targetx, float duration, EndCall endcall, int snapping);
    static TweenRef DoMoveY(EngineTarget t, float targetx, float duration, EndCall endcall, int snapping);  // world y
    static TweenRef DOLocalMove(EngineTarget t, float targetx, float targety, float targetz, float duration,
                                EndCall endcall, int snapping);
    static TweenRef DOLocalMoveX(EngineTarget t, float endvalue, float duration, EndCall endcall, int snapping);
    static TweenRef DOLocalMoveY(EngineTarget t, float endvalue, float duration, EndCall endcall, int snapping);
    static TweenRef DOScale(EngineTarget t, float targetx, float targety, float targetz, float duration, EndCall endcall);
    static TweenRef DORotateQuaternion(EngineTarget t, float quaternionx, float quaterniony, float quaternionz,
                                       float quaternionw, float duration, EndCall endcall);
    // Local Euler angles in degrees (despite the names), the shortest way.
    static TweenRef DOLocalRotate(EngineTarget t, float quaternionx, float quaterniony, float quaternionz,
                                  float duration, EndCall endcall);
    // Puts target at the path's own position, then moves it over `time` seconds along a
    // Catmull-Rom curve (resolution 10) through a copy of the path's waypoints shifted by
    // (x, y, z); endCall at the end. No target test on either.
    static void PlayStep(engine::Transform* target, tween::TweenPath* path, float time, float x, float y, float z,
                         EndCall endCall);

    // ---- navigation (engine_object_navigation.cpp); every query uses the area mask 1 ----

    // A path from the target to (x, sampled y, z) into navNodes (Algorithms of the scripts' guide):
    // isArrival true when found, istoclose when the last corner is within √0.5 of the start.
    static void CalculatePath(engine::Transform* target, float x, float y, float z, engine::NavMeshPath* navNodes,
                              bool& isArrival, bool& istoclose);
    static void CalculatePathByPos(float targetx, float targety, float targetz, float x, float y, float z,
                                   engine::NavMeshPath* navNodes, bool& isArrival, bool& istoclose);
    // The corners as "x#y#z|x#y#z|..." (floats in their general text form); "" without a path.
    static std::string CalculatePathString(float beginX, float beginY, float beginZ, float endX, float endY, float endZ);
    // Puts the target at (x, the mesh's height, z) when the mesh is within 1 unit, else logs
    // "位置矫正失败x<x>y<y>z<z>". No target test.
    static void SamplePosition(engine::Transform* target, float x, float y, float z);
    // The nearest mesh point within 100 units; the point itself when none.
    static void FixedPath(float x, float y, float z, float& ox, float& oy, float& oz);
    // A step of speed along the world forward (times the frame time when isUseDeltaTime is 1);
    // with isUseNavMesh 1 it ends on the mesh point within 1 unit of the step's end, or not at all.
    static void SetForwardPosition(EngineTarget t, float speed, int isUseNavMesh, int isUseDeltaTime);

    // ---- colliders (engine_object_navigation.cpp) ----

    // The object's first 3D collider enabled exactly when enable is 1; nothing without one. No target test.
    static void SetColliderEnable(EngineTarget t, int enable);
    // Centre (local) and sizes; a missing collider: nothing.
    static void SetSphereCollider(engine::SphereCollider* c, float centerX, float centerY, float centerZ, float radius);
    static void SetCapsuleCollider(engine::CapsuleCollider* c, float centerX, float centerY, float centerZ, float radius,
                                   float height);
    static void SetBoxCillder(engine::BoxCollider* c, float centerX, float centerY, float centerZ, float sizeX,
                              float sizeY, float sizeZ);

    // ---- UI colours, badges, drag tint, camera widening (engine_object_ui.cpp) ----

    // What these need of the floors above, each filled by a *_hooks.cpp file there
    // (ui/controls/controls_hooks.cpp, launch/lua/facade_hooks.cpp, graphics/scene/scene_hooks.cpp).
    struct Services {
        std::function<bool(const engine::Component*)> isVelImage;  // the component is a VelImage
        // RedPointItem.Refresh(id, param) on the object's first badge component; false: it has none.
        std::function<bool(engine::GameObject*, std::uint64_t id, std::int64_t param)> refreshRedPoint;
        std::function<float()> fovScale;  // Launcher.Inst.FovScale; none: 1
        // The scene camera (m_SceneCamera) of the first EnvironmentSetting on root or below; null: none.
        std::function<engine::Camera*(engine::Transform* root)> sceneCamera;
        // The object's Discolouring, added first when `add`; null when it has none.
        std::function<engine::Behaviour*(engine::GameObject*, bool add)> discolouring;
        std::function<void(engine::Behaviour*, engine::Color color, float intensity)> setDiscolouring;
    };
    static Services& Hooks();

    static void SetTextAlpha(engine::Text* text, float a);                           // keeps r, g, b
    static void SetTextColor(engine::Text* text, float r, float g, float b, float a);  // 0 to 255 each
    static void SetTxtFont(engine::Text* text, std::shared_ptr<engine::Font> font);
    // Per channel: 0..1 as it is; r, g, b above 1 on the 0..255 scale; anything else (negative,
    // NaN; alpha above 1) keeps the current value. `velImage` must be a VelImage; none: nothing.
    static void SetVelImageColor(engine::Graphic* velImage, float r, float g, float b, float a);
    // The component itself when it is a VelImage, else its object's first VelImage (none:
    // nothing); no target test on the component.
    static void SetVelImageColor(engine::Component* c, float r, float g, float b, float a);
    // RedPointItem.Refresh(id, param) on the target's object's first badge; no target test.
    static void UpdateRedPointItemIDAndParam(EngineTarget t, std::uint64_t id, std::int64_t param);
    // The drag tint (Discolouring, added when missing) in (r, g, b)/255 and a, intensity held to
    // 0..10, re-enabled so that it shows now. No target test, as the two below.
    static void ShowDragEff(engine::Transform* t, int r, int g, int b, float a, float intensity);
    static void HideDragEff(engine::Transform* t);   // disables the tint: neutral white
    static void ClearDragEff(engine::Transform* t);  // removes the tint at the end of the frame
    // The scene camera's field of view times the launcher's scale, again at every call; no target test.
    static void ChangeCameraAdaption(engine::Transform* scene);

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
