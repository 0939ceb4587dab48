// Script bindings of the UI root and its small components.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/root/background_scalers.h"
#include "ui/root/kawase_blur_command.h"
#include "ui/root/slider_image.h"
#include "ui/root/ui_components.h"
#include "ui/root/ui_model.h"

// The Lua side of UIModel. Inst has a getter only, run at each read, so scripts see the current
// root and can't replace it. The property setters just store: a changed IsLandscapeLeft reaches
// the side bars at the next RefreshUIRealSize, and that call overwrites ScreenSize, IsNeedAdapter,
// NotchScreenPixel and both camera factors.
QN_LUA_CLASS(UIModel, UIModel, "UIModel") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return UIModel::Inst.Get(); })
        QN_LUA_FIELDS(UIModel, UIRootCanvas, UIRootRect, UIScaler, NeedAdapterRects, BgCamera, GMEUILayer, SceneLayer,
            ResBg, CaptureBg, BlurBg, UICamera, MainLayer, EventLayer, NormalLayer, TopCamera, InfoLayer, TopLayer,
            LoadingLayer, VideoLayer, SystemLayer, ItemRoot, PowerTipsRoot, ScrollerRoot, FloatTipsRoot, TopRoot)
        .Property("ScreenSize", &UIModel::ScreenSize, &UIModel::SetScreenSize)
        .Property("IsNeedAdapter", &UIModel::IsNeedAdapter, &UIModel::SetIsNeedAdapter)
        .Property("IsNotchScreen", &UIModel::IsNotchScreen, &UIModel::SetIsNotchScreen)
        .Property("NotchScreenMsg", [](const UIModel& m) { return m.NotchScreenMsg(); },
                  [](UIModel& m, std::string v) { m.SetNotchScreenMsg(std::move(v)); })
        .Property("NotchScreenPixel", &UIModel::NotchScreenPixel, &UIModel::SetNotchScreenPixel)
        .Property("CameraFovScale", &UIModel::CameraFovScale, &UIModel::SetCameraFovScale)
        .Property("CameraFovHeightScale", &UIModel::CameraFovHeightScale, &UIModel::SetCameraFovHeightScale)
        .Property("IsLandscapeLeft", &UIModel::IsLandscapeLeft, &UIModel::SetIsLandscapeLeft)
        QN_LUA_METHODS(UIModel, Init, RefreshUIRealSize, Dispose);
}

// Refresh only schedules the work, so a script that reads the size right after the call still gets
// the old one.
QN_LUA_CLASS(TipsAdaptionBG, TipsAdaptionBG, "TipsAdaptionBG") {
    b.Base<engine::Behaviour>().Method("Refresh", &TipsAdaptionBG::Refresh);
}

// Writing offset doesn't reorder by itself: Update picks up the first positive value, and later
// changes need ModifyPos.
QN_LUA_CLASS(UIOrderOffset, UIOrderOffset, "UIOrderOffset") {
    b.Base<engine::Behaviour>().Field("offset", &UIOrderOffset::offset).Method("ModifyPos", &UIOrderOffset::ModifyPos);
}

// The target handles null for each argument: no material does nothing, no camera or mask sets the
// full-screen clip.
QN_LUA_CLASS(UIParticleOrderChange, UIParticleOrderChange, "UIParticleOrderChange") {
    b.Base<engine::Behaviour>().StaticMethod(
        "SetShaderMaskClip", lua::bind::AcceptsMissing([](engine::Camera* cam, engine::Mask* mask, engine::Material* material) {
            UIParticleOrderChange::SetShaderMaskClip(cam, mask, material);
        }));
}

// ParentRect goes through a lambda on a non-const reference because the first read fills the
// component's cache.
QN_LUA_CLASS(UIParticleScale, UIParticleScale, "UIParticleScale") {
    b.Base<engine::Behaviour>()
        .Method("UpdateScale", &UIParticleScale::UpdateScale)
        .Property("ParentRect", [](UIParticleScale& s) { return s.ParentRect(); });
}

QN_LUA_CLASS(SizeRe, SizeRe, "SizeRe") { b.Base<engine::Behaviour>().Method("UpdateLayout", &SizeRe::UpdateLayout); }

QN_LUA_CLASS(BackScaleSizeSet, BackScaleSizeSet, "BackScaleSizeSet") {
    b.Base<engine::Behaviour>().Method("OnUpdateScale", &BackScaleSizeSet::OnUpdateScale);
}

// OnUpdate runs when a script calls it with amount and length; GetFillAmount returns the last
// amount passed, unclamped.
QN_LUA_CLASS(SliderImage, SliderImage, "SliderImage") {
    b.Base<engine::Behaviour>().Method("OnUpdate", &SliderImage::OnUpdate).Method("GetFillAmount", &SliderImage::GetFillAmount);
}

QN_LUA_CLASS(KawaseBlurCommand, KawaseBlurCommand, "KawaseBlurCommand") {
    b.Base<engine::Behaviour>()
        QN_LUA_METHODS(KawaseBlurCommand, CaptureFrameAndBlur, ReleaseRenderTexture);
}
