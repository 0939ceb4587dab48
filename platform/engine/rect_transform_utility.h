// UI geometry of the engine: screen points through a camera onto a rectangle's plane, world points
// to screen points, and the event system's raycast of UI graphics at a screen point.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/event_system.h"
#include "platform/engine/layout.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"

namespace engine {

class RectTransformUtility {
public:
    // The ray through screen pixel `screenPoint` (origin at the lower left): the camera's
    // (Camera::ScreenPointToRay); without a camera (a canvas drawn over the screen) the line
    // through (x, y, 0) along +z.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    // Where that ray meets the plane of `rect` (through its transform's position, facing its
    // forward axis), in rect's local space. False, with (0, 0), when there is no rect, the ray runs
    // along the plane, or (with a camera) the plane lies behind the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    // Whether the screen point falls inside rect's rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam);
    // The camera's screen point of a world point; without a camera, (x, y) of the point.
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // The world point on rect's plane under the screen point; false as above.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
};

// The UI raycast of the event system: every graphic with raycastTarget, enabled and active, below
// an enabled GraphicRaycaster's canvas, whose rectangle holds the screen point (canvases drawn over
// the screen: world x, y are pixels). Ordered top first: higher canvas sorting order, then higher depth.
void RaycastAllUI(Vector2 screenPoint, std::vector<RaycastResult>& results);
// The pointer's screen position: the first touch of this frame; none without a touch.
std::optional<Vector2> PointerPosition();

}  // namespace engine
