// The SDK's own screens, each a single-instance view under the SDK canvas (kest_ui.h), made from
// its built-in template on first use:
//   KestDialog         a message dialog: title, message, and either a middle button or a left and
//                      a right one; a click hides and destroys it, then runs that button's callback;
//   KestConfirmDialog  a second confirmation: a text, cancel and confirm;
//   KestTips           a short tip that hides itself after showTime seconds of game time;
//   KestLoading        a spinner that hides itself 28 s of game time after its last show().
// The node paths below each template's root are fixed (see each class); a missing template or
// node leaves that field empty and what would use it does nothing. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/adapters/kest_ui.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace KestSpace {

// Nodes: "DialogPanel" (image), "DialogPanel/Title", "DialogPanel/Message" (texts),
// "DialogPanel/LeftBtn", "DialogPanel/RightBtn", "DialogPanel/MiddleBtn" (buttons, each with its
// text on its first child). Hidden when made; the buttons answer from the first frame after it
// is shown. Every setter returns the dialog.
class KestDialog : public KestSingleUI<KestDialog> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/KestDialogView"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};

    KestDialog& Show();
    KestDialog& Hide();
    // Localised texts; only the middle button shown.
    KestDialog& SetAll(const std::string& title, const std::string& msg, const std::string& middileBtnText);
    // Localised texts; which buttons show is left as it is.
    KestDialog& SetAll(const std::string& title, const std::string& msg, const std::string& leftBtnText,
                       const std::string& rightBtnText);
    // As given, without localisation.
    KestDialog& SetTitle(const std::string& text);
    KestDialog& SetMessage(const std::string& text);
    KestDialog& SetLeftBtnText(const std::string& text);
    KestDialog& SetRightBtnText(const std::string& text);
    KestDialog& SetMiddleBtnText(const std::string& text);
    KestDialog& SetCallback(std::function<void()> onClickleft, std::function<void()> onClickRight,
                            std::function<void()> onClickMiddle = nullptr);

    engine::Ref<engine::Text> titleText, messageText;
    engine::Ref<engine::Button> leftBtn, rightBtn, middleBtn;
    engine::Ref<engine::Image> dialogPanel;
    std::function<void()> onClickLeft, onClickRight, onClickMiddle;

protected:
    void InitData() override;
    void Start() override;

private:
    void Click(std::function<void()> KestDialog::*callback);
};

// Nodes: "bg/Tips" (text), "bg/CancelBt", "bg/ConfirmBt" (buttons). Shown when made.
class KestConfirmDialog : public KestSingleUI<KestConfirmDialog> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/KestSecondConfirmView"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};

    // The text as given; cancel runs onClickLeftBtn, confirm onClickRightBtn, and either then
    // destroys the dialog.
    void SetTips(const std::string& tipContent, std::function<void()> onClickLeftBtn, std::function<void()> onClickRightBtn);

    static inline engine::Ref<KestConfirmDialog> instance;
    engine::Ref<engine::Text> tips;
    engine::Ref<engine::Button> cancelBt, confirmBt;
    std::function<void()> onClickLeft, onClickRight;

protected:
    void InitData() override;

private:
    void Click(std::function<void()> KestConfirmDialog::*callback);
};

// Node: "Tips/Text". Hidden when made.
class KestTips : public KestSingleUI<KestTips> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/KestTipsView"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};

    // The localised `tips` (a text that is no key shows as it is) followed by every text of
    // `adds`; when that is not empty the view shows it and hides showTime seconds later (the
    // earliest pending hide wins); an empty result shows nothing and makes no view.
    static void ShowTips(const std::string& tips, const std::vector<std::string>& adds = {});
    void Hide();  // deactivates and destroys the view

    // The text the tips view shows now; "" when none is shown.
    static std::string Showing();

    engine::Ref<engine::Text> tipsText;
    float showTime = 3;

protected:
    void InitData() override;
    void Update() override;

private:
    void Show(const std::string& text);
    double hideAt_ = -1;  // game time of the pending hide; below 0: none
};

// Turns about its forward axis by −200° a second of frame time while shown.
class KestLoading : public KestSingleUI<KestLoading> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/KestLoadingView"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};

    // Shows the view and replaces its timer: one call 28 s of game time from now that hides it.
    void show();
    void hide();  // hides the view and removes its timer
    static bool IsShowing();  // a live loading view that is active

    KestTimmer::Entity timer;

protected:
    void Update() override;
    void OnDestroy() override;
};

// A marker placed on the input fields of the SDK's templates, so that they can be found.
class KestInputFiled : public engine::Behaviour {};

}  // namespace KestSpace
