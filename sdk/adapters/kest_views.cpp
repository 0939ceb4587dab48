/*
 * Fills in and drives four prefab-based SDK views: a dialog with up to three buttons, a
 * confirmation box, a timed tip and a rotating loading indicator. InitData looks up child widgets
 * by path and keeps them as engine::Ref handles, which the later setters check before use, so a
 * widget that was not found is skipped silently. Both dialogs hand a click to the stored callback
 * and destroy themselves, but in opposite orders. The tip counts down in its own Update, while the
 * loading indicator relies on a KestTimmer entry that has to be removed whenever the view is
 * hidden, shown again or destroyed.
 */
#include "sdk/adapters/kest_views.h"

#include <utility>

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_localization_manager.h"

namespace KestSpace {
namespace {

// A key without a localised text gives "", so the widget is blanked instead of showing the key.
std::string Localised(const std::string& key) { return KestLocalizationManager::GetLocalText(key).value_or(""); }

// The path is relative to the view's own transform. A missing child gives an empty Ref, and so
// does a child without a C component.
template <class C>
engine::Ref<C> Node(const engine::Component* view, const char* path) {
    engine::Transform* t = view->GetTransform()->Find(path);
    return engine::Ref<C>(t ? t->GetGameObject()->GetComponent<C>() : nullptr);
}

// A button's text: the text of its first child.
void SetButtonText(const engine::Ref<engine::Button>& button, const std::string& text) {
    engine::Button* b = button.Get();
    engine::Transform* child = b ? b->GetTransform()->GetChild(0) : nullptr;
    if (engine::Text* t = child ? child->GetGameObject()->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void SetShown(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->GetGameObject()->SetActive(on);
}

// The constant exists for its initialiser, which registers the template component while this
// translation unit's statics are set up. Templates naming "KestInputFiled" then get that component
// added to their object.
const bool kMarkerRegistered = [] {
    engine::RegisterTemplateComponent("KestInputFiled", [](engine::GameObject* go, const std::string&) {
        go->AddComponent<KestInputFiled>();
        return true;
    });
    return true;
}();

}  // namespace

// ---- KestDialog ----

void KestDialog::InitData() {
    titleText = Node<engine::Text>(this, "DialogPanel/Title");
    messageText = Node<engine::Text>(this, "DialogPanel/Message");
    leftBtn = Node<engine::Button>(this, "DialogPanel/LeftBtn");
    rightBtn = Node<engine::Button>(this, "DialogPanel/RightBtn");
    middleBtn = Node<engine::Button>(this, "DialogPanel/MiddleBtn");
    dialogPanel = Node<engine::Image>(this, "DialogPanel");
    // The dialog starts inactive; a caller fills it in and then calls Show.
    Hide();
}

// The listeners pass a pointer to the member, not the callback itself, so the callback is read at
// the moment of the click and SetCallback may come before or after this.
void KestDialog::Start() {
    if (engine::Button* b = leftBtn.Get()) b->AddListener([this] { Click(&KestDialog::onClickLeft); });
    if (engine::Button* b = rightBtn.Get()) b->AddListener([this] { Click(&KestDialog::onClickRight); });
    if (engine::Button* b = middleBtn.Get()) b->AddListener([this] { Click(&KestDialog::onClickMiddle); });
    if (engine::Button* b = middleBtn.Get()) ChangeImageAtPath(b->GetComponent<engine::Image>(), "Images/CustomStyle/Kest_right");
    ChangeImageAtPath(dialogPanel.Get(), "Images/CustomStyle/Kest_bg");
    if (engine::Button* b = leftBtn.Get()) ChangeImageAtPath(b->GetComponent<engine::Image>(), "Images/CustomStyle/Kest_left");
    if (engine::Button* b = rightBtn.Get()) ChangeImageAtPath(b->GetComponent<engine::Image>(), "Images/CustomStyle/Kest_right");
}

void KestDialog::Click(std::function<void()> KestDialog::*callback) {
    // The copy is needed because the member belongs to the dialog: after DestroySelf only the
    // local is used, and the callback is free to open another dialog.
    std::function<void()> run = this->*callback;  // the dialog goes before the callback runs
    Hide();
    DestroySelf();
    if (run) run();
}

KestDialog& KestDialog::Show() {
    if (engine::GameObject* go = GetGameObject()) go->SetActive(true);
    return *this;
}

KestDialog& KestDialog::Hide() {
    if (engine::GameObject* go = GetGameObject()) go->SetActive(false);
    return *this;
}

// The arguments are localisation keys, whereas SetTitle, SetMessage and the button setters take
// finished text. This form leaves the middle button as the only one shown.
KestDialog& KestDialog::SetAll(const std::string& title, const std::string& msg, const std::string& middileBtnText) {
    SetTitle(Localised(title));
    SetMessage(Localised(msg));
    SetMiddleBtnText(Localised(middileBtnText));
    SetShown(leftBtn, false);
    SetShown(rightBtn, false);
    SetShown(middleBtn, true);
    return *this;
}

KestDialog& KestDialog::SetAll(const std::string& title, const std::string& msg, const std::string& leftBtnText,
                               const std::string& rightBtnText) {
    SetTitle(Localised(title));
    SetMessage(Localised(msg));
    SetLeftBtnText(Localised(leftBtnText));
    SetRightBtnText(Localised(rightBtnText));
    return *this;
}

KestDialog& KestDialog::SetTitle(const std::string& text) {
    SetText(titleText, text);
    return *this;
}
KestDialog& KestDialog::SetMessage(const std::string& text) {
    SetText(messageText, text);
    return *this;
}
KestDialog& KestDialog::SetLeftBtnText(const std::string& text) {
    SetButtonText(leftBtn, text);
    return *this;
}
KestDialog& KestDialog::SetRightBtnText(const std::string& text) {
    SetButtonText(rightBtn, text);
    return *this;
}
KestDialog& KestDialog::SetMiddleBtnText(const std::string& text) {
    SetButtonText(middleBtn, text);
    return *this;
}

// Replaces all three callbacks together. An empty function is allowed: that button then just
// closes the dialog.
KestDialog& KestDialog::SetCallback(std::function<void()> onClickleft, std::function<void()> onClickRight,
                                    std::function<void()> onClickMiddle) {
    this->onClickLeft = std::move(onClickleft);
    this->onClickRight = std::move(onClickRight);
    this->onClickMiddle = std::move(onClickMiddle);
    return *this;
}

// ---- KestConfirmDialog ----

void KestConfirmDialog::InitData() {
    tips = Node<engine::Text>(this, "bg/Tips");
    cancelBt = Node<engine::Button>(this, "bg/CancelBt");
    confirmBt = Node<engine::Button>(this, "bg/ConfirmBt");
    // The box initialised last becomes the shared instance.
    instance = engine::Ref<KestConfirmDialog>(this);
}

// tipContent is shown as given, without localisation.
void KestConfirmDialog::SetTips(const std::string& tipContent, std::function<void()> onClickLeftBtn,
                                std::function<void()> onClickRightBtn) {
    SetText(tips, tipContent);
    onClickLeft = std::move(onClickLeftBtn);
    onClickRight = std::move(onClickRightBtn);
    // Connected once, however often the tips are set.
    if (engine::Button* b = cancelBt.Get()) {
        b->RemoveAllListeners();
        b->AddListener([this] { Click(&KestConfirmDialog::onClickLeft); });
    }
    if (engine::Button* b = confirmBt.Get()) {
        b->RemoveAllListeners();
        b->AddListener([this] { Click(&KestConfirmDialog::onClickRight); });
    }
}

// Here the callback runs while the box still exists, before it is destroyed. The copy keeps the
// running function intact even if the callback calls SetTips and replaces the member.
void KestConfirmDialog::Click(std::function<void()> KestConfirmDialog::*callback) {
    std::function<void()> run = this->*callback;
    if (run) run();
    // The callback may have opened another box that took over instance, so it is cleared only
    // while it still refers to this one.
    if (instance.Raw() == this) instance.Reset();
    DestroySelf();
}

// ---- KestTips ----

void KestTips::InitData() {
    tipsText = Node<engine::Text>(this, "Tips/Text");
    GetGameObject()->SetActive(false);
}

// Only tips is a localisation key; the additions are appended as they stand. A key giving "Level "
// with the additions "5" and "!" shows "Level 5!". An empty result shows nothing and leaves any
// current tip alone.
void KestTips::ShowTips(const std::string& tips, const std::vector<std::string>& adds) {
    std::string text = Localised(tips);
    for (const std::string& a : adds) text += a;
    if (text.empty()) return;
    Instance().Show(text);
}

void KestTips::Show(const std::string& text) {
    SetText(tipsText, text);
    GetGameObject()->SetActive(true);
    const double due = engine::Time::GameTimeExact() + showTime;
    // A negative hideAt_ means no hide is pending. A pending earlier time is kept, so a new text
    // does not extend the display: with showTime 2, a tip shown at 10 and replaced at 11 still
    // goes at 12.
    if (hideAt_ < 0 || due < hideAt_) hideAt_ = due;
}

void KestTips::Update() {
    if (hideAt_ >= 0 && engine::Time::GameTimeExact() >= hideAt_) Hide();
}

void KestTips::Hide() {
    hideAt_ = -1;
    GetGameObject()->SetActive(false);
    DestroySelf();
}

// Goes through Existing and accepts null, so asking works when there is no tip; a tip that is
// inactive, itself or through a parent, also gives "".
std::string KestTips::Showing() {
    KestTips* t = Existing();
    if (!t || !t->GetGameObject()->ActiveInHierarchy()) return "";
    engine::Text* text = t->tipsText.Get();
    return text ? text->GetText() : "";
}

// ---- KestLoading ----

void KestLoading::show() {
    KestTimmer::StartTimmer();
    GetGameObject()->SetActive(true);
    // Drops the entry of an earlier show, which would otherwise hide the indicator too soon for
    // this one.
    KestTimmer::RemoveTimmer(timer);
    // The timer entry can outlive the view, so it holds a Ref and checks it when it fires instead
    // of capturing this.
    engine::Ref<KestLoading> self(this);
    timer = std::make_shared<KestTimmer::TimmerEntity>(
        [self] {
            if (KestLoading* l = self.Get()) l->GetGameObject()->SetActive(false);
        },
        false, 1, 28, 0, false);
    KestTimmer::AddTimmer(timer);
}

void KestLoading::hide() {
    GetGameObject()->SetActive(false);
    KestTimmer::RemoveTimmer(timer);
}

bool KestLoading::IsShowing() {
    KestLoading* l = Existing();
    return l && l->GetGameObject()->ActiveInHierarchy();
}

void KestLoading::Update() {
    engine::Transform* t = GetTransform();
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.05 s
    // turns the view by -10 degrees about z.
    t->SetLocalRotation(t->LocalRotation() * engine::Quaternion::Euler(0, 0, -200 * engine::Time::DeltaTime()));
}

void KestLoading::OnDestroy() { KestTimmer::RemoveTimmer(timer); }

}  // namespace KestSpace
