// MaskPlus: beside the engine's mask on the same object, it publishes the mask's screen rectangle
// to all shaders as the global vector "_MaskClip" = (min x / screen width, min y / screen height,
// max x / screen width, max y / screen height), once before its first frame and whenever
// ResetShaderMaskClip is called; the last mask to set it wins.
#pragma once

#include "core/type_of.h"
#include "platform/engine/camera.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_behaviour.h"

class MaskPlus : public engine::UIBehaviour {
public:
    engine::Ref<engine::Camera> cam;  // none: the camera of the object "UICamera"
    // Projects the rect's world corners through the camera; without one logs "UICamera Not Found."
    void ResetShaderMaskClip();

protected:
    void Start() override;
};
QN_TYPE(MaskPlus, engine::Behaviour)
