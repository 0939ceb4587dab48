// Full-screen backgrounds on wide screens and notches, by the launcher's measures (the canvas
// width in design units and the notch inset): BackgroundScaler records its size, BackMaskSizeSet
// grows a mask under the notch on both sides, BackScaleEffectSet scales an effect beyond the
// 1560-unit design width, BackScaleSizeSet scales a background of 1560 units or more to the canvas.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/ui.h"

class BackgroundScaler : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> mCurRect;
    float initX = 0, initY = 0;
    void ChangeSize() {}

protected:
    void Start() override;
};

class BackMaskSizeSet : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> mCurRect;
    engine::Ref<engine::Graphic> mRawImage, mImage;
    engine::Vector2 oldMin, oldMax;
    bool needRaycast = true;
    void OnUpdateOffset();

protected:
    void Awake() override { OnUpdateOffset(); }

private:
    bool measured_ = false;
};

class BackScaleEffectSet : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> mCurRect;
    engine::Ref<engine::Graphic> mRawImage, mImage;
    engine::Vector3 scale;
    bool needRaycast = true;
    void OnUpdateScale();

protected:
    void Start() override { OnUpdateScale(); }

private:
    bool measured_ = false;
};

class BackScaleSizeSet : public engine::Behaviour {
public:
    enum class BjType { Width = 0, Height = 1 };
    BjType bj = BjType::Width;
    bool needRaycast = true;
    engine::Ref<engine::RectTransform> mCurRect;
    engine::Ref<engine::Graphic> mRawImage, mImage;
    void OnUpdateScale();

protected:
    void Start() override { OnUpdateScale(); }

private:
    bool measured_ = false;
};

namespace ui_root_detail {
// The object's raw image (VelRawImage or the engine's), and its image (VelImage or the engine's).
engine::Graphic* RawImageOf(engine::GameObject* go);
engine::Graphic* ImageOf(engine::GameObject* go);
// Raycasting on for the raw image, else the image, when it is off.
void RaycastOn(engine::Graphic* raw, engine::Graphic* image);
}  // namespace ui_root_detail
