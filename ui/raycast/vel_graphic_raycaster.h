// The framework's graphic raycasters: VelGraphicRaycaster reports at most one hit per canvas, the
// top-most graphic under the pointer; SociatyVelGraphicRaycaster reports every graphic under the
// pointer in the canvas's own order.
//
// A raycast (both): no canvas or no registered graphics: nothing. The event camera (TargetCamera,
// adopted from the canvas's camera on first use) decides the target display (the canvas's for an
// overlay canvas or without a camera, else the camera's); a pointer mapped to another display, or
// outside the viewport, hits nothing. The candidate pass keeps raycast targets that are drawn (not
// culled, depth not -1; the sociable one: depth 0 or more and enabled), contain the pointer, lie
// before the camera's far clip and accept it in their own raycast test. Each kept graphic facing
// away (with ignoreReversedGraphics) or lying behind the camera is dropped; the rest are appended
// with index = the result list's length before appending.
// A raycaster whose canvas, or whose camera, was destroyed reports nothing for that raycast (the
// destroyed camera is forgotten, so the next raycast adopts the canvas's camera again).
#pragma once

#include <typeinfo>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/graphic.h"

class VelGraphicRaycaster : public engine::GraphicRaycaster {
public:
    engine::Ref<engine::Camera> TargetCamera;  // the event camera
    // TargetCamera, filled first from the engine raycaster's default event camera when empty.
    engine::Camera* eventCamera() const override;
    void Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;
    // The candidate pass: the top-most graphic under the pointer (greatest depth, the first in the
    // canvas's order among equals) into `results` (cleared first).
    virtual void Raycast(const engine::Canvas* canvas, const engine::Camera* eventCamera, engine::Vector2 pointerPosition,
                         const std::vector<engine::Graphic*>& foundGraphics, std::vector<const engine::Graphic*>& results);

    engine::Canvas* canvas() const { return canvas_.Get(); }
    std::vector<const engine::Graphic*> m_RaycastResults;  // scratch of the candidate pass

    // Kept from the original design; nothing reads or fills them.
    static std::vector<const std::type_info*> _type;
    static std::vector<engine::Graphic*> s_SortedGraphics;

protected:
    void Awake() override;
    // Steps shared by both raycasters; false when this raycast reports nothing.
    // Both raycasters' pass over `canvas`: the pointer's checks, the candidate pass (their own), then
    // the hits appended in the candidates' order.
    void RaycastCanvas(const engine::Canvas* canvas, const engine::PointerEventData& eventData,
                       std::vector<const engine::Graphic*>& scratch, std::vector<engine::RaycastResult>& out);
    bool Begin(const engine::Canvas* canvas, const engine::PointerEventData& eventData, const engine::Camera*& cam,
               engine::Vector2& position, engine::Ray& ray);
};

class SociatyVelGraphicRaycaster final : public VelGraphicRaycaster {
public:
    void Raycast(const engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;
    // Every graphic under the pointer, in the canvas's order.
    void Raycast(const engine::Canvas* canvas, const engine::Camera* eventCamera, engine::Vector2 pointerPosition,
                 const std::vector<engine::Graphic*>& foundGraphics, std::vector<const engine::Graphic*>& results) override;
    // Its own canvas, fetched from its object on first use.
    engine::Canvas* canvas();
    std::vector<const engine::Graphic*> m_RaycastResults;

private:
    engine::Ref<engine::Canvas> mCanvas;
};
