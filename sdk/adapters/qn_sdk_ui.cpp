/*
 * Builds small views under one persistent canvas and carries them from showing to removal.
 * Instance() goes through initPrefab, which loads the template, attaches the component and only
 * then places the object; during the attach, Awake records the live view and InitData looks up its
 * parts. Frame updates end a tip and turn the spinner, while a click ends the confirm view.
 * Remove() destroys the object at once, so code that follows it works with locals only.
 */
#include "sdk/adapters/qn_sdk_ui.h"

#include <utility>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_ui.h"
#include "sdk/adapters/qn_account_views.h"

namespace QNSDKSpace {

// ---- QNUI ----

QNUI& QNUI::Instance() {
    static QNUI* ui = new QNUI;  // never destroyed: views held by statics outlive main
    return *ui;
}

// Uses MakeFromTemplate and not Place(), since Place() asks for the canvas and would come back
// here. With no settings loaded, the landscape canvas is taken.
void QNUI::init() {
    if (parent_) return;
    const auto& config = ::KestConfigManager::Instance().GetConfig();
    const bool landscape = !config || config->isLandscape;
    engine::GameObject* go = MakeFromTemplate(landscape ? kLandscapeCanvas : kPortraitCanvas);
    engine::DontDestroyOnLoad(go);
    parent_ = engine::Ref<engine::GameObject>(go);
}

engine::GameObject* QNUI::getCanvas() {
    if (!parent_) init();
    return parent_.Get();
}

engine::GameObject* QNUI::MakeFromTemplate(const std::string& path) {
    std::shared_ptr<engine::GameObject> tpl = engine::Resources::Load<engine::GameObject>(path);
    if (!tpl) {
        KestSpace::Log::w("QNUI: the template \"" + path + "\" is missing");
        return engine::GameObject::Create(path);
    }
    engine::GameObject* go = engine::Instantiate(tpl.get());
    go->SetActive(true);  // the view wakes as it is attached
    return go;
}

// Runs after the component is attached, so a view's InitData has already run when its object gets
// its parent, scale and font.
void QNUI::Place(engine::GameObject* go, bool dontDestroy) {
    engine::Transform* t = go->GetTransform();
    t->SetParent(getCanvas()->GetTransform(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    if (dontDestroy) engine::DontDestroyOnLoad(go);
    engine::Resources::UnloadUnusedAssets();
    if (std::shared_ptr<engine::Font> font = Font()) {
        std::vector<engine::Text*> texts;
        go->GetComponentsInChildren(texts, true);
        for (engine::Text* text : texts) text->font = font;
    }
}

void QNUI::ShowLoading() { QNLoading::Instance().show(); }
void QNUI::Login() { QNLoginView::Instance(); }

std::shared_ptr<engine::Font> QNUI::Font() { return KestSpace::KestUI::uiFont; }
void QNUI::SetFont(std::shared_ptr<engine::Font> font) { KestSpace::KestUI::uiFont = std::move(font); }

// ---- QNTips ----

void QNTips::InitData() { content = QNNode<engine::Text>(this, "QN_Tips_Content"); }

// A second call while a tip is up replaces the text and callback but can only shorten the time. A
// tip shown at 10.0 for 0.5 ends at 10.5; a call at 10.2 for 2 would be due at 12.2, so endAt_
// stays 10.5 and the new callback runs then.
void QNTips::showTips(const std::string& tips, std::function<void()> callback, float showTime) {
    QNTips& t = Instance();
    if (engine::Text* text = t.content.Get()) text->SetText(tips);
    t.callback_ = std::move(callback);
    t.GetGameObject()->SetActive(true);
    const double due = engine::Time::GameTimeExact() + showTime;
    if (t.endAt_ < 0 || due < t.endAt_) t.endAt_ = due;
}

void QNTips::Update() {
    if (endAt_ < 0 || engine::Time::GameTimeExact() < endAt_) return;
    endAt_ = -1;
    // The callback moves to a local because Remove() destroys this object. Running it last lets it
    // call showTips and get a fresh view.
    std::function<void()> run = std::move(callback_);
    callback_ = nullptr;
    GetGameObject()->SetActive(false);
    Remove();
    if (run) run();
}

std::string QNTips::Showing() {
    // Existing() and not Instance(), so that asking does not build a view.
    QNTips* t = Existing();
    if (!t || !t->GetGameObject()->ActiveInHierarchy()) return "";
    engine::Text* text = t->content.Get();
    return text ? text->GetText() : "";
}

// ---- QNLoading ----

void QNLoading::InitData() { spinner = QNNode<engine::GameObject>(this, "Image"); }

void QNLoading::show() { GetGameObject()->SetActive(true); }

void QNLoading::hide() {
    GetGameObject()->SetActive(false);
    Remove();
}

void QNLoading::Hide() {
    if (QNLoading* l = Existing()) l->hide();
}

bool QNLoading::IsShowing() {
    QNLoading* l = Existing();
    return l && l->GetGameObject()->ActiveInHierarchy();
}

void QNLoading::Update() {
    engine::GameObject* s = spinner.Get();
    if (!s) return;
    engine::Transform* t = s->GetTransform();
    // Scaled by frame time, so the speed does not depend on the frame rate: a 0.02 second frame
    // turns it by 4 degrees.
    t->SetLocalRotation(t->LocalRotation() * engine::Quaternion::Euler(0, 0, -200 * engine::Time::DeltaTime()));
}

// ---- QNPaySecondConfirm ----

void QNPaySecondConfirm::InitData() {
    tips = QNNode<engine::Text>(this, "Tips");
    cancel = QNNode<engine::Button>(this, "Cancel");
    confirm = QNNode<engine::Button>(this, "Confirm");
    // The listeners pick the action at click time, so SetTips may set or replace both after the
    // buttons are wired.
    if (engine::Button* b = cancel.Get()) b->AddListener([this] { Click(true); });
    if (engine::Button* b = confirm.Get()) b->AddListener([this] { Click(false); });
}

void QNPaySecondConfirm::SetTips(const std::string& tipContent, std::function<void()> onClickLeftBtn,
                                 std::function<void()> onClickRightBtn) {
    if (engine::Text* t = tips.Get()) t->SetText(tipContent);
    left_ = std::move(onClickLeftBtn);
    right_ = std::move(onClickRightBtn);
}

void QNPaySecondConfirm::Click(bool left) {
    // A copy, so an action that calls SetTips does not destroy the function it is running in. An
    // empty action just closes the view.
    std::function<void()> run = left ? left_ : right_;
    if (run) run();
    Remove();
}

}  // namespace QNSDKSpace
