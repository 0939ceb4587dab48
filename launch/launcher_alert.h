// LauncherAlert: the loading window's two-button alert. It fills the texts of the alert template,
// reports the pressed button (1 first, 2 second, 3 close) through its callback once, and removes
// itself.
#pragma once

#include <string>

#include "core/delegate.h"
#include "core/value.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_controls.h"

// Takes one element: the number of the pressed button.
using LauncherAlertCallBack = core::Delegate<void(const core::Args&)>;

class LauncherAlert : public engine::Behaviour {
public:
    engine::Ref<engine::Text> title;      // "Lbl_Title"
    engine::Ref<engine::Text> content;    // "Lbl_Content"
    engine::Ref<engine::Button> btn1;     // "Op/Btn_Cancel"
    engine::Ref<engine::Text> btn1Txt;    // "Text" below btn1
    engine::Ref<engine::Button> btn2;     // "Op/Btn_Sure"
    engine::Ref<engine::Text> btn2Txt;    // "Text" below btn2
    engine::Ref<engine::Button> btnClose; // "btn_close"

    void InitAlert(const std::string& title, const std::string& msg, const std::string& btn1Txt,
                   const std::string& btn2Txt, LauncherAlertCallBack callBack);
    void Destory();

protected:
    void Awake() override;

private:
    void Report(int button);
    LauncherAlertCallBack callBack_;
    bool answered_ = false;
};
