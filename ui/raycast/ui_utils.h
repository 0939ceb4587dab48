// UIUtils: conversions between screen, world and UI coordinates for the Lua screens, rect tests,
// screenshots, width computations for loop lists and physics picking.
//
// The pointer is the first touch, else the mouse. uiCamera is the camera of the object named
// "UICamera", looked up the first time an operation needs it and kept (looked up again while it
// is missing: without it the conversions treat canvases as drawn over the screen). The main camera
// is GraphicsManager's: an operation that needs it while there is none logs
// "UIUtils: there is no main camera" and gives its empty answer (zero points, hit 0, none).
// Hit outputs are 1 for a hit and 0 for none. Every result passes through one 2D and one 3D
// scratch vector.
// A point (x, y) is inside a rect when −w·px ≤ x ≤ w·(1 − px) and −h·py ≤ y ≤ h·(1 − py), with
// (w, h) its size delta and (px, py) its pivot: the edges count as inside.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"

class UIUtils {
public:
    using ScreenshotHandler = std::function<void(std::shared_ptr<engine::Texture2D>)>;

    static engine::Vector2 PointerPosition();
    static engine::Camera* uiCamera();  // looked up by name while missing
    static engine::Camera* MainCamera();  // GraphicsManager's; none: logged

    // The pointer as a local point of the rect (or of the rect on a component's object), through uiCamera.
    static void ScreenPointToLocalPointInRectangle(const engine::Component* rect, float& x, float& y);
    // The world point projected by the main camera to the screen, then as a local point of the
    // rect through uiCamera.
    static void WorldPointToLocalPointInRect(float wx, float wy, float wz, const engine::Component* rect, float& x, float& y);
    static void WorldPointToLocalPointInRect(const engine::Transform* point, const engine::Component* rect, float& x, float& y);

    // The physics hit under the pointer: the outputs first hold the pointer's screen position
    // (x, y, 0) and hit 0; without a layer name the default layers at unlimited distance, with one
    // only that layer, at most 10000 units.
    static void GetWorldPosByScreenPointInMainCamera(int& hit, float& x, float& y, float& z, const std::string& layerName);
    // The pointer ray meets the horizontal plane through (px, py, pz).
    static void GetWorldPosByScreenPointInMainCamera(float px, float py, float pz, int& hit, float& x, float& y, float& z);
    // The ray through the screen point of the UI point (sx, sy, 0) seen by uiCamera meets the plane
    // facing +z through (px, py, pz).
    static void GetWorldPosByScreenPointInMainCamera(float px, float py, float pz, float sx, float sy, int& hit, float& x,
                                                     float& y, float& z);
    // Ray and plane: exactly parallel (dot 0): the zero vector and false; else origin + direction·t
    // with t = (n̂·(point − origin)) / (n̂·d̂), also behind the origin.
    static bool IntersectionOfRayAndFace(const engine::Ray& ray, engine::Vector3 normal, engine::Vector3 point, engine::Vector3& result);

    static bool CheckMousePointInRect(const engine::Component* rect);
    static bool CheckMousePointInRect(const engine::GameObject* rect);
    // The target's local position (minus the rect's when they are siblings: isParent false) inside
    // the rect; false when the rect argument has no rect.
    static bool ChecklocalPositionInRect(const engine::Transform* target, const engine::Component* rect, bool isParent);
    static bool ChecklocalPositionInRect(const engine::GameObject* target, const engine::GameObject* rect, bool isParent);

    // At the end of this frame, reads the screen's pixels of `rect` into a new RGB24 texture
    // (width × height truncated, no mip levels) and hands it to `handler`, which owns it (it stays
    // until destroyed with engine::Destroy, also when a script holds it). Runs on
    // Main's behaviour; a rect without area, or no Main, is refused with a console error.
    static void CaptureScreenshot(engine::Rect rect, ScreenshotHandler handler);

    static float GetLoopListShortWidth(const engine::RectTransform* parent, const engine::RectTransform* child);
    static float GetLoopListNormalWidth(const engine::RectTransform* parent);
    static int GetShowNumber(float width, float weight);  // ⌈width / weight⌉ − 1

    // The target's world position becomes the camera's world point of (pointer x, pointer y, z).
    static void SetWorldLocalPosByUIPos(const engine::Camera* camera, float z, engine::Transform* target);
    // The object hit by the camera's pointer ray (default layers, unlimited distance), or none.
    static engine::GameObject* GetSceneObjectByRay(const engine::Camera* camera);

    static void Reset();  // forgets uiCamera (tests)

    static constexpr const char* kNoMainCamera = "UIUtils: there is no main camera";
};
