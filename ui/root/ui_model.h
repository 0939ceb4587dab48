// UIModel: the root component of the UI. It names the layers windows go into, the cameras that draw
// them, the common roots and the blur behind modal windows, and adapts the UI to the screen: the
// canvas size in reference units, the cameras' field-of-view factors for wide and narrow screens,
// the notch (from the device list of global configuration row 2, or by platform) and the rects
// that keep clear of it. Scripts reach it through UIModel::Inst; the framework calls none of it.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/type_of.h"
#include "graphics/camera/graphics_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

class UIModel : public engine::Behaviour {
public:
    static inline engine::Ref<UIModel> Inst;

    engine::Ref<engine::Canvas> UIRootCanvas;
    engine::Ref<engine::RectTransform> UIRootRect;
    engine::Ref<engine::CanvasScaler> UIScaler;
    std::vector<engine::Ref<engine::RectTransform>> NeedAdapterRects;
    engine::Ref<engine::Camera> BgCamera;
    engine::Ref<engine::Transform> GMEUILayer, SceneLayer, ResBg, CaptureBg, BlurBg;
    engine::Ref<engine::Camera> UICamera;
    engine::Ref<engine::Transform> MainLayer, EventLayer, NormalLayer;
    engine::Ref<engine::Camera> TopCamera;
    engine::Ref<engine::Transform> InfoLayer, TopLayer, LoadingLayer, VideoLayer, SystemLayer;
    engine::Ref<FrameWork::Graphic::BlurRender> UIBlur;  // the blur effect behind modal windows, when given
    engine::Ref<engine::Transform> ItemRoot, PowerTipsRoot, ScrollerRoot, FloatTipsRoot, TopRoot;

    engine::Vector2 ScreenSize() const { return screen_size_; }
    void SetScreenSize(engine::Vector2 v) { screen_size_ = v; }
    bool IsNeedAdapter() const { return is_need_adapter_; }
    void SetIsNeedAdapter(bool v) { is_need_adapter_ = v; }
    bool IsNotchScreen() const { return is_notch_screen_; }
    void SetIsNotchScreen(bool v) { is_notch_screen_ = v; }
    const std::string& NotchScreenMsg() const { return notch_screen_msg_; }
    void SetNotchScreenMsg(std::string v) { notch_screen_msg_ = std::move(v); }
    float NotchScreenPixel() const { return notch_screen_pixel_; }
    void SetNotchScreenPixel(float v) { notch_screen_pixel_ = v; }
    float CameraFovScale() const { return camera_fov_scale_; }
    void SetCameraFovScale(float v) { camera_fov_scale_ = v; }
    float CameraFovHeightScale() const { return camera_fov_height_scale_; }
    void SetCameraFovHeightScale(float v) { camera_fov_height_scale_ = v; }
    bool IsLandscapeLeft() const { return is_landscape_left_; }
    void SetIsLandscapeLeft(bool v) { is_landscape_left_ = v; }

    // The blur renderer, the blur background's material ("TempBackBlurMat" of "UI/BackBlur"), then
    // the screen adaptation.
    void Init();
    // The screen adaptation; again whenever the screen or its orientation changes.
    void RefreshUIRealSize();
    // Drops the blur and its material, then every window of every layer (the layers stay).
    void Dispose();

    // One entry of the notch device list: a model text and the notch's pixels.
    struct NotchEntry {
        std::string model;
        float pixels = 0;
    };
    // The entries of the list text in order; empty entries are skipped, and entries without "&"
    // or without a model text are skipped with one warning for the whole list.
    static std::vector<NotchEntry> ParseNotchList(const std::string& text);

protected:
    void Awake() override;

private:
    void CheckNotch();
    void UpdateSideBars();
    engine::GameObject* SideBar(const char* name, bool mirrored);

    engine::Vector2 screen_size_;
    bool is_need_adapter_ = false;
    bool is_notch_screen_ = false;
    std::string notch_screen_msg_ = "-1";
    float notch_screen_pixel_ = 0;
    float camera_fov_scale_ = 1;
    float camera_fov_height_scale_ = 1;
    bool is_landscape_left_ = true;
};

QN_TYPE(UIModel, engine::Behaviour)
