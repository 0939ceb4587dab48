// The UI root's small components: a tip background that grows around its text (TipsAdaptionBG),
// an effect put onto its canvas's render layer (UILayerChange), a sub-canvas drawn a fixed number
// of orders above its parent canvas (UIOrderOffset), an effect lifted above its canvas and clipped
// to a mask (UIParticleOrderChange), an effect scaled to its parent rect (UIParticleScale) and a
// forced layout rebuild (SizeRe).
#pragma once

#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

class TipsAdaptionBG : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> label, content;
    float upOffset = 0, downOffset = 0, leftOffset = 0, rightOffset = 0;
    engine::Ref<engine::RectTransform> selfRect;
    // At the end of this frame: its size wraps the content and the label, and it moves up by upOffset.
    void Refresh();

protected:
    void Start() override { Refresh(); }

private:
    engine::Routine Adapt();
};

class UILayerChange : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> mCanvas;
    engine::Ref<engine::Transform> mTrans;
    bool isInitOver = false;

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();
};

class UIOrderOffset : public engine::Behaviour {
public:
    int offset = 0;
    engine::Ref<engine::Canvas> mParentCavans, mCavans;
    bool mChange = false;
    // Applies the order again when the parent canvas is known.
    void ModifyPos();

protected:
    void Awake() override;
    void Update() override;

private:
    void FindCanvases();
    void Apply();
};

class UIParticleOrderChange : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> mCanvas;
    engine::Ref<engine::Mask> mMask;
    engine::Ref<engine::Transform> mTrans;
    // "_MaskClip" of `material`: the mask rect's screen fractions (min x, min y, max x, max y)
    // through `cam`; no clipping (0, 0, 1, 1) without camera or mask.
    static void SetShaderMaskClip(const engine::Camera* cam, const engine::Mask* mask, engine::Material* material);

protected:
    void Start() override;
};

class UIParticleScale : public engine::Behaviour {
public:
    engine::Vector3 mNewScale{1, 1, 1};
    engine::Ref<engine::RectTransform> mParentRect;
    engine::RectTransform* ParentRect();
    void UpdateScale();

protected:
    void Awake() override;
};

class SizeRe : public engine::Behaviour {
public:
    void UpdateLayout();
};

namespace ui_root_detail {
// Sorting order + `order` for every particle system's renderer, sprite renderer and canvas of the
// subtree (inactive included), + `order` + 1 for every mesh renderer (and trail renderer when asked).
void LiftSubtree(engine::GameObject* root, int order, bool trails);
}  // namespace ui_root_detail
