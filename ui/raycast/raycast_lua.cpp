// The raycasters and UIUtils for scripts: the raycasters' event camera, and every UIUtils
// operation with its out-parameters as extra results (hit as 1 or 0).
#include <memory>
#include <string>

#include "core/lua_conv.h"
#include "platform/engine/asset.h"
#include "platform/lua/lua_bind.h"
#include "ui/raycast/ui_utils.h"
#include "ui/raycast/vel_graphic_raycaster.h"

using engine::Camera;
using engine::Component;
using engine::GameObject;
using engine::Transform;
using lua::bind::AcceptsMissing;  // every object argument of UIUtils may be missing

// The setter wraps the camera in a Ref instead of storing the raw pointer, and the getter reads it
// back through Get().
QN_LUA_CLASS(VelGraphicRaycaster, VelGraphicRaycaster, "VelGraphicRaycaster") {
    b.Base<engine::Behaviour>().Property(
        "TargetCamera", [](VelGraphicRaycaster& r) { return r.TargetCamera.Get(); },
        [](VelGraphicRaycaster& r, Camera* c) { r.TargetCamera = engine::Ref<Camera>(c); });
}

// Registered with a getter alone, so scripts can read canvas but not assign it. TargetCamera is
// reachable through the VelGraphicRaycaster base.
QN_LUA_CLASS(SociatyVelGraphicRaycaster, SociatyVelGraphicRaycaster, "SociatyVelGraphicRaycaster") {
    b.Base<VelGraphicRaycaster>().Property("canvas", [](SociatyVelGraphicRaycaster& r) { return r.canvas(); });
}

// Several operations are registered repeatedly under one name, and the argument lists tell the
// overloads apart. Changing a parameter list here therefore changes which overload a script call
// can reach. Non-const reference parameters are results, not arguments: a script passes three
// numbers to GetWorldPosByScreenPointInMainCamera and receives hit, x, y and z.
QN_LUA_CLASS(UIUtils, UIUtils, "UIUtils") {
    using Handler = core::Delegate<void(engine::Texture2D*)>;
    // Everything below is registered as a static method, so scripts call it on the class without
    // an instance.
    b.Static()
        .StaticMethod("ScreenPointToLocalPointInRectangle",
                      AcceptsMissing([](Component* rect, float& x, float& y) { UIUtils::ScreenPointToLocalPointInRectangle(rect, x, y); }))
        .StaticMethod("WorldPointToLocalPointInRect",
                      AcceptsMissing([](float wx, float wy, float wz, Component* rect, float& x, float& y) {
                          // The lambda picks the overload that takes the world point as three
                          // numbers; the next entry takes a transform and reads its position.
                          UIUtils::WorldPointToLocalPointInRect(wx, wy, wz, rect, x, y);
                      }))
        .StaticMethod("WorldPointToLocalPointInRect",
                      AcceptsMissing([](Transform* point, Component* rect, float& x, float& y) { UIUtils::WorldPointToLocalPointInRect(point, rect, x, y); }))
        .StaticMethod("GetWorldPosByScreenPointInMainCamera",
                      [](int& hit, float& x, float& y, float& z, const std::optional<std::string>& layer) {
                          // A script may leave the layer out. It then becomes an empty name, for
                          // which UIUtils casts the ray without a layer mask.
                          UIUtils::GetWorldPosByScreenPointInMainCamera(hit, x, y, z, layer.value_or(""));
                      })
        .StaticMethod("GetWorldPosByScreenPointInMainCamera",
                      [](float px, float py, float pz, int& hit, float& x, float& y, float& z) {
                          // Three numbers give a point on a horizontal plane, which is met by the
                          // ray through the current pointer.
                          UIUtils::GetWorldPosByScreenPointInMainCamera(px, py, pz, hit, x, y, z);
                      })
        .StaticMethod("GetWorldPosByScreenPointInMainCamera",
                      [](float px, float py, float pz, float sx, float sy, int& hit, float& x, float& y, float& z) {
                          // With five numbers, the last two replace the pointer as the source of
                          // the ray, and the plane faces along z instead of y.
                          UIUtils::GetWorldPosByScreenPointInMainCamera(px, py, pz, sx, sy, hit, x, y, z);
                      })
        .StaticMethod("IntersectionOfRayAndFace",
                      [](const engine::Ray& ray, engine::Vector3 normal, engine::Vector3 point, float& x, float& y, float& z) {
                          // The vector is unpacked because scripts receive three numbers. The hit
                          // comes back as the function's own boolean result, unlike the 1 or 0 of
                          // the calls above; on a miss the three numbers are 0, since UIUtils
                          // clears the result first.
                          engine::Vector3 result;
                          const bool hit = UIUtils::IntersectionOfRayAndFace(ray, normal, point, result);
                          x = result.x, y = result.y, z = result.z;
                          return hit;
                      })
        .StaticMethod("CheckMousePointInRect", AcceptsMissing([](Component* rect) { return UIUtils::CheckMousePointInRect(rect); }))
        .StaticMethod("CheckMousePointInRect", AcceptsMissing([](GameObject* rect) { return UIUtils::CheckMousePointInRect(rect); }))
        .StaticMethod("ChecklocalPositionInRect",
                      AcceptsMissing([](Transform* target, Component* rect, bool isParent) { return UIUtils::ChecklocalPositionInRect(target, rect, isParent); }))
        .StaticMethod("ChecklocalPositionInRect",
                      AcceptsMissing([](GameObject* target, GameObject* rect, bool isParent) { return UIUtils::ChecklocalPositionInRect(target, rect, isParent); }))
        .StaticMethod("CaptureScreenshot",
                      [](engine::Rect rect, Handler handler) {
                          // The picture is taken at the end of a frame, after this call has
                          // returned, so the lambda holds its own copy of the handler. Scripts get
                          // a plain pointer, which stays valid through the list UIUtils keeps, not
                          // through the shared_ptr that ends with this lambda. Without a handler
                          // the capture still takes place.
                          UIUtils::CaptureScreenshot(rect, [handler](std::shared_ptr<engine::Texture2D> tex) {
                              if (!handler.IsNone()) handler(tex.get());  // kept by UIUtils until destroyed
                          });
                      })
        .StaticMethod("GetLoopListShortWidth", AcceptsMissing(&UIUtils::GetLoopListShortWidth))
        .StaticMethod("GetLoopListNormalWidth", AcceptsMissing(&UIUtils::GetLoopListNormalWidth))
        .StaticMethod("GetShowNumber", &UIUtils::GetShowNumber)
        .StaticMethod("SetWorldLocalPosByUIPos", AcceptsMissing(&UIUtils::SetWorldLocalPosByUIPos))
        .StaticMethod("GetSceneObjectByRay", AcceptsMissing(&UIUtils::GetSceneObjectByRay));
}
