// The in-house account UI's canvas and small views: QNUI (the persistent canvas every view goes
// under, and the factories that place views there), QNSingleView<T> (one live view per class),
// QNTips, QNLoading and QNPaySecondConfirm. Templates live in the built-in resources under
// "QNSDK/Prefabs/"; a view finds its parts by node path below its root, and a missing template or
// node leaves that part out (what would use it does nothing). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/component.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace QNSDKSpace {

class QNUI {
public:
    static constexpr const char* kLandscapeCanvas = "QNSDK/Prefabs/QNCanvas";
    static constexpr const char* kPortraitCanvas = "QNSDK/Prefabs/QNPorCanvas";

    static QNUI& Instance();
    // The landscape or the portrait canvas (the SDK settings' isLandscape), persistent across
    // scene loads, kept as `parent` (made again when an engine reset destroyed it).
    void init();
    engine::GameObject* getCanvas();  // init() first when there is none
    engine::GameObject* parent() const { return parent_.Get(); }

    // The template at path instantiated under the canvas (local position zero, scale one), with T
    // attached, persistent when asked, unused assets released and the font applied to its texts.
    // A missing template gives an empty object named by the path (one warning).
    template <class T>
    T* initPrefab(const std::string& path, bool dontDestroy) {
        engine::GameObject* go = MakeFromTemplate(path);
        T* t = go->AddComponent<T>();
        Place(go, dontDestroy);
        return t;
    }
    // An empty object of that name with T, placed the same way.
    template <class T>
    T* initObject(const std::string& name, bool dontDestroy) {
        engine::GameObject* go = engine::GameObject::Create(name);
        T* t = go->AddComponent<T>();
        Place(go, dontDestroy);
        return t;
    }

    void ShowLoading();
    void Login();  // opens the login view

    // The font of every text of views made from now on, these and the SDK's own (KestUI).
    static std::shared_ptr<engine::Font> Font();
    static void SetFont(std::shared_ptr<engine::Font> font);

private:
    QNUI() = default;
    engine::GameObject* MakeFromTemplate(const std::string& path);
    void Place(engine::GameObject* go, bool dontDestroy);
    engine::Ref<engine::GameObject> parent_;
};

// One live T at a time: Instance() makes it from T::kPath when there is none; Remove() destroys
// its object at once and forgets it, so the next Instance() builds a fresh one.
template <class T>
class QNSingleView : public engine::Behaviour {
public:
    static T& Instance() {
        if (!live_) QNUI::Instance().initPrefab<T>(T::kPath, false);
        return *live_.Get();
    }
    static T* Existing() { return live_.Get(); }
    static void Remove() {
        T* t = live_.Get();
        live_.Reset();
        if (t)
            if (engine::GameObject* go = t->GetGameObject()) engine::DestroyImmediate(go);
    }

protected:
    void Awake() override {
        live_ = engine::Ref<T>(static_cast<T*>(this));
        InitData();
    }
    virtual void InitData() {}
    static inline engine::Ref<T> live_;
};

// Text "QN_Tips_Content".
class QNTips : public QNSingleView<QNTips> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QN_Tips";
    static constexpr float kShowTime = 0.5f;

    // Sets the text, remembers callback (replacing an earlier one) and shows the tip; a timer of
    // showTime seconds of game time starts, and the earliest pending one ends the tip: the
    // remembered callback runs once, the tip hides and the view goes.
    static void showTips(const std::string& tips, std::function<void()> callback = nullptr, float showTime = kShowTime);
    static std::string Showing();  // the text of the tip shown now, "" when none

    engine::Ref<engine::Text> content;

protected:
    void InitData() override;
    void Update() override;

private:
    std::function<void()> callback_;
    double endAt_ = -1;  // game time of the earliest pending timer; below 0: none
};

// Spinner "Image", turned about the view axis, clockwise, at 200 degrees a second while shown.
class QNLoading : public QNSingleView<QNLoading> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QNLoading";
    void show();
    void hide();           // hides the view and removes it
    static void Hide();    // hide() of the live view, when there is one
    static bool IsShowing();

    engine::Ref<engine::GameObject> spinner;

protected:
    void InitData() override;
    void Update() override;
};

// Text "Tips"; buttons "Cancel" (left action) and "Confirm" (right); either click removes the view.
class QNPaySecondConfirm : public QNSingleView<QNPaySecondConfirm> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QNSecondConfirmView";
    void SetTips(const std::string& tipContent, std::function<void()> onClickLeftBtn, std::function<void()> onClickRightBtn);

    engine::Ref<engine::Text> tips;
    engine::Ref<engine::Button> cancel, confirm;

protected:
    void InitData() override;

private:
    void Click(bool left);
    std::function<void()> left_, right_;
};

// The component of type C on the node at path below the component's object, or none.
template <class C>
engine::Ref<C> QNNode(const engine::Component* view, const char* path) {
    engine::Transform* t = view->GetTransform()->Find(path);
    if (!t) return engine::Ref<C>();
    if constexpr (std::is_same_v<C, engine::GameObject>) return engine::Ref<C>(t->GetGameObject());
    else return engine::Ref<C>(t->GetGameObject()->GetComponent<C>());
}

}  // namespace QNSDKSpace
