/*
 * Turns the screen's aspect ratio into the canvas size, the camera factors and the room left for a
 * notch. Awake publishes the instance; Init prepares the blur and then runs RefreshUIRealSize,
 * which can be repeated after a screen change. Within that pass the notch is settled before the
 * side bars and the insets, because both read the members it writes. Dispose empties the layers
 * but leaves the root and Inst in place.
 */
#include "ui/root/ui_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "launch/common_model.h"
#include "launch/global_config.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "script_helpers/transform_extends.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/root/background_scalers.h"

namespace {

// Six significant digits without trailing zeros, for the log: 1600 gives "1600", 16/9 gives
// "1.77778".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string Vec(engine::Vector2 v) { return "(" + Num(v.x) + ", " + Num(v.y) + ")"; }

// Every object of the subtree, inactive ones included, takes `layer`.
void SetLayerDeep(engine::Transform* t, int layer) {
    if (!t) return;
    t->GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerDeep(t->GetChild(i), layer);
}

}  // namespace

void UIModel::Awake() { Inst = engine::Ref<UIModel>(this); }

void UIModel::Init() {
    if (UIBlur) UIBlur->Init();
    if (auto shaders = ShaderModel::Inst()) {
        // The material arrives through a callback, so the root and BlurBg are tested when it runs,
        // not when it is requested.
        engine::Ref<UIModel> self(this);
        shaders->CreateMaterial("TempBackBlurMat", "UI/BackBlur",
                                QuarnCore::CallBack<std::shared_ptr<engine::Material>>([self](std::shared_ptr<engine::Material> m) {
                                    if (!self || !self->BlurBg) return;
                                    if (auto* raw = self->BlurBg->GetGameObject()->GetComponent<VelRawImage>()) raw->SetMaterial(std::move(m));
                                }));
    }
    RefreshUIRealSize();
}

void UIModel::RefreshUIRealSize() {
    const engine::Vector2 ref = UIScaler ? UIScaler->ReferenceResolution() : engine::Vector2{1280, 720};
    const float rw = ref.x, rh = ref.y, ra = rw / rh;
    const float a = static_cast<float>(engine::Screen::Width()) / static_cast<float>(engine::Screen::Height());
    // One side keeps its reference length and the other grows. With 1280 × 720, a 2400 × 1080
    // screen (2.22) gives 1600 × 720 and a 1024 × 768 screen (1.33) gives 1280 × 960.
    if (a > ra) screen_size_ = {rw * a / ra, rh};
    else if (a < ra) screen_size_ = {rw, rw / a};
    else screen_size_ = {rw, rh};

    // Both factors and the wide-screen flag follow the current screen: a screen that is no longer
    // wide (or narrow) gets 1 and false back, instead of keeping an earlier screen's values.
    notch_screen_pixel_ = 0;
    camera_fov_scale_ = 1;
    camera_fov_height_scale_ = 1;
    // Ratios between 1.6 and 1.8 leave both factors at 1. The 2400 × 1080 screen gets 1600 / 1280
    // = 1.25, the 1024 × 768 one a height factor of 960 / 720 = 1.33.
    if (a >= 1.8f) camera_fov_scale_ = screen_size_.x / rw;
    else if (a <= 1.6f) camera_fov_height_scale_ = screen_size_.y / rh;
    QuarnCore::Log::Debug("缺省尺寸:" + Vec(ref) + ",屏幕尺寸:" + Vec(screen_size_) + "，宽高比:" + Num(a) + ",fov倍率:" +
                          Num(camera_fov_scale_));

    is_need_adapter_ = a >= 1.8f;
    if (is_need_adapter_ && a >= 2.1f) CheckNotch();
    UpdateSideBars();

    // The size delta is relative to the anchors: 120 pixels make a rect stretched across its
    // parent 120 units narrower than it, and 0 restores the full width.
    const float inset = std::nearbyint(notch_screen_pixel_);  // ties to even under the default rounding
    for (const auto& rect : NeedAdapterRects)
        if (rect) rect->SetSizeDelta({-inset, 0});

    if (engine::GameObject* go = GetGameObject()) {
        std::vector<BackgroundScaler*> scalers;
        go->GetComponentsInChildren(scalers, false);
        for (BackgroundScaler* s : scalers)
            if (s->IsActiveAndEnabled()) s->ChangeSize();
    }
}

// "A&80||&5|B&x|C" gives A with 80 and B with 0, and counts "&5" and "C" as malformed.
std::vector<UIModel::NotchEntry> UIModel::ParseNotchList(const std::string& text) {
    std::vector<NotchEntry> out;
    int malformed = 0;
    std::size_t start = 0;
    // The bound includes the text's end, and start moves past the bar before any skip, so the loop
    // always advances and ends after the last entry.
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        const std::string entry = text.substr(start, bar - start);
        start = bar + 1;
        if (entry.empty()) continue;  // a trailing or doubled "|": no device
        const std::size_t amp = entry.find('&');
        if (amp == std::string::npos || amp == 0) {
            ++malformed;
            continue;
        }
        NotchEntry e;
        e.model = entry.substr(0, amp);
        const std::string pixels = entry.substr(amp + 1);
        char* end = nullptr;
        const double v = pixels.empty() ? 0 : std::strtod(pixels.c_str(), &end);
        // The whole rest must be a finite number; otherwise the device stays in the list with 0
        // pixels.
        e.pixels = (end && *end == '\0' && std::isfinite(v)) ? static_cast<float>(v) : 0.0f;
        out.push_back(std::move(e));
    }
    if (malformed > 0)
        QuarnCore::Log::Warning("UIModel: the notch device list has " + std::to_string(malformed) +
                                " malformed entries (model&pixels expected); they are skipped");
    return out;
}

void UIModel::CheckNotch() {
    if (engine::Application::Platform() == engine::RuntimePlatform::IPhonePlayer) {
        is_notch_screen_ = true;
        // RefreshUIRealSize clears the pixels beforehand, so its pass always ends with 120 here.
        if (notch_screen_pixel_ == 0) notch_screen_pixel_ = 120;
        return;
    }
    is_notch_screen_ = false;
    const std::string& model = engine::SystemInfo::deviceModel();
    const std::string modelAndName = model + "_" + engine::SystemInfo::deviceName();
    const bool editor = engine::Application::IsEditor();
    // The model text may match anywhere in the device's model or name and the first hit wins, so a
    // longer text must stand before a shorter one that it contains. In the editor an entry
    // "TestPC" matches any machine.
    for (const NotchEntry& e : ParseNotchList(GlobalConfig::get(2))) {
        if (model.find(e.model) != std::string::npos || modelAndName.find(e.model) != std::string::npos ||
            (editor && e.model == "TestPC")) {
            is_notch_screen_ = true;
            notch_screen_pixel_ = e.pixels;
            QuarnCore::Log::Debug("刘海屏>>>>>>>>>>型号：" + model + ", DeviceName：" + modelAndName + ",像素：" + Num(e.pixels));
            return;
        }
    }
    notch_screen_pixel_ = 0;
    QuarnCore::Log::Debug("全面屏!!!");
}

// Builds one bar under SystemLayer, which the caller has tested. Raycasts pass through it, and its
// own canvas at order 30000 draws it above lower orders.
engine::GameObject* UIModel::SideBar(const char* name, bool mirrored) {
    engine::Transform* parent = SystemLayer.Get();
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(parent, false);
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 0.5f});
    const float x = notch_screen_pixel_ / 2;
    // With 120 notch pixels x is 60, so the bar reaches 110 units past the parent on the left and
    // right, and 50 at the top and bottom.
    rt->SetOffsetMin({-50 - x, -50});
    rt->SetOffsetMax({x + 50, 50});
    if (mirrored) go->GetTransform()->SetLocalScale({-1, 1, 1});
    go->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
    auto* image = go->AddComponent<VelImage>();
    image->LoadSingleSprite("Images/Adapter/iphonexBG", 1);
    const int layer = engine::LayerMask::NameToLayer("UI_Top");
    // An unknown layer name gives a negative number; the bar then keeps its default layer.
    if (layer >= 0) SetLayerDeep(go->GetTransform(), layer);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(30000);
    return go;
}

// Finds the bars by name among SystemLayer's children, so repeated passes switch existing ones
// instead of adding more. The names must match those given to SideBar.
void UIModel::UpdateSideBars() {
    engine::Transform* system = SystemLayer.Get();
    if (!system) return;
    engine::Transform* left = system->Find("LeftIpheneBG");
    engine::Transform* right = system->Find("RightIpheneBG");
    if (is_need_adapter_ && is_notch_screen_) {
        // In a player a notched screen gets only the insets; bars are made and switched in the
        // editor alone.
        if (!engine::Application::IsEditor()) return;
        if (left) left->GetGameObject()->SetActive(is_landscape_left_);
        else SideBar("LeftIpheneBG", false);
        if (right) right->GetGameObject()->SetActive(!is_landscape_left_);
        else SideBar("RightIpheneBG", true)->SetActive(false);
        return;
    }
    if (left) left->GetGameObject()->SetActive(false);
    if (right) right->GetGameObject()->SetActive(false);
}

void UIModel::Dispose() {
    if (UIBlur) UIBlur->Dispose();
    if (BlurBg) {
        // The material goes back to ShaderModel, which made it in Init, while the image that holds
        // it still exists.
        if (auto* raw = BlurBg->GetGameObject()->GetComponent<VelRawImage>()) {
            if (auto shaders = ShaderModel::Inst()) shaders->DisposeMaterial(static_cast<engine::Graphic*>(raw)->material().get());
        }
    }
    for (engine::Transform* layer : {GMEUILayer.Get(), SceneLayer.Get(), ResBg.Get(), CaptureBg.Get(), BlurBg.Get(),
                                     MainLayer.Get(), EventLayer.Get(), NormalLayer.Get(), InfoLayer.Get(), TopLayer.Get(),
                                     VideoLayer.Get(), SystemLayer.Get(), LoadingLayer.Get()})
        if (layer) TransformExtends::DisposeChildren(layer);  // a root the scene lacks is skipped, not fatal
}
