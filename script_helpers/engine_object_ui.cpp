// EngineObjectExtends: text and image colours, badge binding, the drag tint, camera widening.
#include <algorithm>
#include <cmath>

#include "core/failures.h"
#include "script_helpers/engine_object_extends.h"

using engine::Color;
using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace {

[[noreturn]] void NoTarget() {
    throw core::NullReferenceException("Object reference not set to an instance of an object");
}
template <class T>
bool Alive(const T* c) {
    return c && !c->IsDestroyed() && c->GetGameObject() && !c->GetGameObject()->IsDestroyed();
}
// Returns the pointer it checked, so it can be used inside an expression or, as below, as a bare
// check that throws.
template <class T>
T* Must(T* c) {
    if (!Alive(c)) NoTarget();
    return c;
}

// A colour channel from a script: 0..1 as it is, above 1 on the 0..255 scale (when `scaled`),
// anything else (negative, NaN, or above 1 unscaled) keeps `current`.
float Channel(float v, float current, bool scaled) {
    // This range is tested first, so 1 means a full channel and not 1/255; 128 becomes about 0.5
    // when scaled.
    if (v >= 0 && v <= 1) return v;
    if (scaled && v > 1) return v / 255.0f;
    return current;
}

}  // namespace

// One set of hooks for the whole program, built on first use. Entries may be unset, so the methods
// here test each one before calling it.
EngineObjectExtends::Services& EngineObjectExtends::Hooks() {
    static Services services;
    return services;
}

// Alpha is taken as it is, on the 0..1 scale, while SetTextColor takes its alpha on 0..255.
void EngineObjectExtends::SetTextAlpha(engine::Text* text, float a) {
    if (!Alive(text)) return;
    Color c = text->GetColor();
    c.a = a;
    text->SetColor(c);
}

void EngineObjectExtends::SetTextColor(engine::Text* text, float r, float g, float b, float a) {
    if (!Alive(text)) return;
    text->SetColor({r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f});
}

void EngineObjectExtends::SetTxtFont(engine::Text* text, std::shared_ptr<engine::Font> font) {
    if (Alive(text)) text->font = std::move(font);
}

// The present colour is read first so that a channel can be left alone: (255, -1, -1, 0.5) sets
// red and alpha and keeps green and blue. Alpha is not scaled, so a value above 1 keeps the old
// one.
void EngineObjectExtends::SetVelImageColor(engine::Graphic* velImage, float r, float g, float b, float a) {
    if (!Alive(velImage)) return;
    const Color c = velImage->GetColor();
    velImage->SetColor({Channel(r, c.r, true), Channel(g, c.g, true), Channel(b, c.b, true), Channel(a, c.a, false)});
}

// Colours c itself if the hook accepts it, otherwise the first accepted component on the same game
// object. A missing c throws here. The casts are unchecked, so the hook must accept nothing but
// components derived from Graphic.
void EngineObjectExtends::SetVelImageColor(Component* c, float r, float g, float b, float a) {
    Must(c);
    const auto& isVelImage = Hooks().isVelImage;
    if (!isVelImage) return;
    if (isVelImage(c)) {
        SetVelImageColor(static_cast<engine::Graphic*>(c), r, g, b, a);
        return;
    }
    GameObject* go = c->GetGameObject();
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* k = go->ComponentAt(i);
        if (Alive(k) && isVelImage(k)) {
            SetVelImageColor(static_cast<engine::Graphic*>(k), r, g, b, a);
            return;
        }
    }
}

void EngineObjectExtends::UpdateRedPointItemIDAndParam(EngineTarget t, std::uint64_t id, std::int64_t param) {
    // Tested before the hook, so a missing target fails even when no hook is set.
    if (!t.tran) NoTarget();
    if (Hooks().refreshRedPoint) Hooks().refreshRedPoint(t.Object(), id, param);
}

void EngineObjectExtends::ShowDragEff(Transform* t, int r, int g, int b, float a, float intensity) {
    Must(t);
    const auto& hooks = Hooks();
    if (!hooks.discolouring || !hooks.setDiscolouring) return;
    // The true passed here is false in HideDragEff and ClearDragEff; all three accept a null
    // answer and then do nothing.
    engine::Behaviour* tint = hooks.discolouring(t->GetGameObject(), true);
    if (!tint) return;
    // NaN stays NaN through clamp's comparisons; hold it at 0 like a negative intensity.
    const float held = std::isnan(intensity) ? 0.0f : std::clamp(intensity, 0.0f, 10.0f);
    // Red, green and blue come on the 0..255 scale, alpha on 0..1.
    hooks.setDiscolouring(tint, Color{r / 255.0f, g / 255.0f, b / 255.0f, a}, held);
    // Switching off first makes the next line a real change of state even if the tint was already
    // on.
    tint->SetEnabled(false);
    tint->SetEnabled(true);  // it applies its values when it is enabled
}

void EngineObjectExtends::HideDragEff(Transform* t) {
    Must(t);
    if (!Hooks().discolouring) return;
    if (engine::Behaviour* tint = Hooks().discolouring(t->GetGameObject(), false)) tint->SetEnabled(false);
}

// Destroys the tint component, where HideDragEff switches it off and keeps it.
void EngineObjectExtends::ClearDragEff(Transform* t) {
    Must(t);
    if (!Hooks().discolouring) return;
    if (engine::Behaviour* tint = Hooks().discolouring(t->GetGameObject(), false)) DestroyCompent(tint);
}

void EngineObjectExtends::ChangeCameraAdaption(Transform* scene) {
    Must(scene);
    engine::Camera* cam = Hooks().sceneCamera ? Hooks().sceneCamera(scene) : nullptr;
    if (!Alive(cam)) return;
    const float scale = Hooks().fovScale ? Hooks().fovScale() : 1.0f;
    // Multiplies the present value, so repeated calls add up: 60 with a scale of 1.2 becomes 72,
    // then 86.4.
    cam->SetFieldOfView(cam->FieldOfView() * scale);
}
