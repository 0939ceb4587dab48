/*
 * Projects the rect's four world corners to the screen and publishes their bounding box as
 * fractions of the screen size.
 */
#include "ui/controls/mask_plus.h"

#include <algorithm>

#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"

using namespace engine;

void MaskPlus::Start() {
    UIBehaviour::Start();
    ResetShaderMaskClip();
}

void MaskPlus::ResetShaderMaskClip() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return;
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // The camera found is kept in `cam`, so the search by name repeats only while that reference
    // is empty.
    if (!cam)
        if (GameObject* go = GameObject::Find("UICamera")) cam = Ref<Camera>(go->GetComponent<Camera>());
    Camera* c = cam.Get();
    if (c == nullptr) {
        Console::LogError("UICamera Not Found.");
        return;
    }
    Vector3 lo = c->WorldToScreenPoint(corners[0]), hi = lo;
    // Taking the extremes of all corners keeps lo below hi even for a rotated rect.
    for (const Vector3& w : corners) {
        const Vector3 p = c->WorldToScreenPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    const float W = static_cast<float>(Screen::Width()), H = static_cast<float>(Screen::Height());
    // On a 1000 × 500 screen, corners from (100, 50) to (600, 300) give (0.1, 0.1, 0.6, 0.6).
    ShaderGlobals::SetGlobalVector("_MaskClip", {lo.x / W, lo.y / H, hi.x / W, hi.y / H});
}
