// EffectScriptTextureOffset: an effect script that scrolls the main texture of one material; `mat`
// is the material it animates (the UI's particle clipping points it at its clipped copy).
#pragma once

#include <memory>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

class EffectScriptTextureOffset : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> mat;
};
