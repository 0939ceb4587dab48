/*
 * Fits backgrounds, masks and effects to the launcher's screen width and notch inset. Apart from
 * BackgroundScaler, which just records its size, the behaviours look up their components on the
 * first update, guarded by measured_. Later updates start from recorded or unscaled values and not
 * from the previous result, so calling them repeatedly does not add up.
 */
#include "ui/root/background_scalers.h"

#include "core/log.h"
#include "launch/launcher.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"

namespace {

constexpr float kDesignWidth = 1560;

// Without a launcher both measures are 0: the mask gets its recorded x offsets, the effect keeps
// its scale and an accepted background gets scale 1.
float CanvasWidth() { return Launcher::Inst ? Launcher::Inst->ScreenSize().x : 0; }
float NotchInset() { return Launcher::Inst ? Launcher::Inst->Woff : 0; }

}  // namespace

namespace ui_root_detail {

engine::Graphic* RawImageOf(engine::GameObject* go) {
    if (auto* v = go->GetComponent<VelRawImage>()) return v;
    return go->GetComponent<engine::RawImage>();
}

engine::Graphic* ImageOf(engine::GameObject* go) {
    if (auto* v = go->GetComponent<VelImage>()) return v;
    return go->GetComponent<engine::Image>();
}

// Either argument may be null; with both null nothing happens.
void RaycastOn(engine::Graphic* raw, engine::Graphic* image) {
    engine::Graphic* g = raw ? raw : image;
    if (g && !g->RaycastTarget()) g->SetRaycastTarget(true);
}

}  // namespace ui_root_detail

void BackgroundScaler::Start() {
    mCurRect = engine::Ref<engine::RectTransform>(GetGameObject()->GetComponent<engine::RectTransform>());
    if (!mCurRect) return;
    initX = mCurRect->SizeDelta().x;
    initY = mCurRect->SizeDelta().y;
}

void BackMaskSizeSet::OnUpdateOffset() {
    if (!measured_) {
        measured_ = true;
        mCurRect = engine::Ref<engine::RectTransform>(GetGameObject()->GetComponent<engine::RectTransform>());
        if (mCurRect) {
            oldMin = mCurRect->OffsetMin();
            oldMax = mCurRect->OffsetMax();
        }
        mRawImage = engine::Ref<engine::Graphic>(ui_root_detail::RawImageOf(GetGameObject()));
        if (!mRawImage) mImage = engine::Ref<engine::Graphic>(ui_root_detail::ImageOf(GetGameObject()));
    }
    if (!mCurRect) return;
    const float w = NotchInset();
    // Only x is computed from the recorded offsets; y is read back from the rect, so vertical
    // changes made elsewhere survive. With an inset of 40, x offsets of -10 and 10 become -50 and
    // 50.
    mCurRect->SetOffsetMin({oldMin.x - w, mCurRect->OffsetMin().y});
    mCurRect->SetOffsetMax({oldMax.x + w, mCurRect->OffsetMax().y});
    if (needRaycast) ui_root_detail::RaycastOn(mRawImage.Get(), mImage.Get());
}

void BackScaleEffectSet::OnUpdateScale() {
    if (!measured_) {
        measured_ = true;
        mCurRect = engine::Ref<engine::Transform>(GetTransform());
        scale = GetTransform()->LocalScale();
        mRawImage = engine::Ref<engine::Graphic>(ui_root_detail::RawImageOf(GetGameObject()));
        if (!mRawImage) mImage = engine::Ref<engine::Graphic>(ui_root_detail::ImageOf(GetGameObject()));
    }
    const float width = CanvasWidth();
    // Below the design width neither scale nor raycasting is touched. At 1950 the factor is 1.25,
    // so a recorded scale of 2 becomes 2.5.
    if (width < kDesignWidth) return;
    const float f = width / kDesignWidth;
    GetTransform()->SetLocalScale({f * scale.x, f * scale.y, 1});
    if (needRaycast) ui_root_detail::RaycastOn(mRawImage.Get(), mImage.Get());
}

void BackScaleSizeSet::OnUpdateScale() {
    if (!measured_) {
        measured_ = true;
        mCurRect = engine::Ref<engine::RectTransform>(GetGameObject()->GetComponent<engine::RectTransform>());
        mRawImage = engine::Ref<engine::Graphic>(ui_root_detail::RawImageOf(GetGameObject()));
        if (!mRawImage) mImage = engine::Ref<engine::Graphic>(ui_root_detail::ImageOf(GetGameObject()));
    }
    if (!mCurRect) return;
    // The size delta does not include the local scale set below, so it can be read afresh on each
    // call.
    const engine::Vector2 size = mCurRect->SizeDelta();
    const float a = bj == BjType::Height ? size.y : size.x;
    // A background that is too small is logged and left as it is, raycasting included.
    if (a < kDesignWidth) {
        QuarnCore::Log::Error("小于1560的大背景适应全屏缩放容易出现显示异常，不与处理");
        return;
    }
    const float width = CanvasWidth();
    // Never shrinks: a side of 1600 on a canvas of 2000 gives 1.25, on a canvas of 1580 it gives
    // 1.
    const float s = width > a ? width / a : 1;
    GetTransform()->SetLocalScale({s, s, 1});
    if (needRaycast) ui_root_detail::RaycastOn(mRawImage.Get(), mImage.Get());
}
