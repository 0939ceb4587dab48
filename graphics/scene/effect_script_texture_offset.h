// EffectScriptTextureOffset: scrolls the main texture of one material on every fixed step by
// (−SpeedX × t, −SpeedY × t), t the game time. `mat` is the material it drives: its renderer's own
// instance, taken on the first step when none is set, or one given by SetMat (the UI's particle
// clipping sets `mat` to its clipped copy). When destroyed it destroys that material.
#pragma once

#include <memory>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

class EffectScriptTextureOffset : public engine::Behaviour {
public:
    float SpeedX = 0.25f, SpeedY = 0.25f;
    std::shared_ptr<engine::Material> mat;
    void SetMat(std::shared_ptr<engine::Material> m) { mat = std::move(m); }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;
};
