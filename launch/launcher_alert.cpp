/*
 * Finds the alert's texts and buttons by fixed paths on waking; InitAlert then fills them and
 * binds the three buttons, whose presses run through Report. Awake has to come before InitAlert,
 * which writes only to components already found. A missing node costs an error line and leaves its
 * reference empty, so that part is skipped while the rest works.
 */
#include "launch/launcher_alert.h"

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {
// A null go gives null without a log line, so a missing "Op/Btn_Cancel" is reported once and not
// again for its "Text".
engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    engine::Transform* t = go ? go->GetTransform()->Find(path) : nullptr;
    if (!t && go) engine::Console::LogError("LauncherAlert: the node \"" + std::string(path) + "\" is missing");
    return t ? t->GetGameObject() : nullptr;
}
template <class T>
engine::Ref<T> Comp(engine::GameObject* go) {
    return engine::Ref<T>(go ? go->GetComponent<T>() : nullptr);
}
}  // namespace

void LauncherAlert::Awake() {
    engine::GameObject* self = GetGameObject();
    title = Comp<engine::Text>(Child(self, "Lbl_Title"));
    content = Comp<engine::Text>(Child(self, "Lbl_Content"));
    engine::GameObject* b1 = Child(self, "Op/Btn_Cancel");
    btn1 = Comp<engine::Button>(b1);
    btn1Txt = Comp<engine::Text>(Child(b1, "Text"));
    engine::GameObject* b2 = Child(self, "Op/Btn_Sure");
    btn2 = Comp<engine::Button>(b2);
    btn2Txt = Comp<engine::Text>(Child(b2, "Text"));
    btnClose = Comp<engine::Button>(Child(self, "btn_close"));
}

void LauncherAlert::InitAlert(const std::string& titleText, const std::string& msg, const std::string& btn1Text,
                              const std::string& btn2Text, LauncherAlertCallBack callBack) {
    if (title) title->SetText(titleText);
    if (content) content->SetText(msg);
    if (btn1Txt) btn1Txt->SetText(btn1Text);
    if (btn2Txt) btn2Txt->SetText(btn2Text);
    callBack_ = std::move(callBack);
    // The listeners hold a Ref instead of a bare this, so a press that arrives after the alert is
    // destroyed does nothing.
    engine::Ref<LauncherAlert> self(this);
    auto hook = [self](int n) {
        return [self, n] {
            if (LauncherAlert* a = self.Get()) a->Report(n);
        };
    };
    if (btn1) btn1->AddListener(hook(1));
    if (btn2) btn2->AddListener(hook(2));
    if (btnClose) btnClose->AddListener(hook(3));
}

void LauncherAlert::Report(int button) {
    if (answered_) return;  // the alert is on its way out: one answer only
    answered_ = true;
    LauncherAlertCallBack cb = callBack_;
    if (cb) cb(core::MakeArgs(button));
    Destory();
}

void LauncherAlert::Destory() {
    if (GetGameObject()) engine::Destroy(GetGameObject());
}
