// KestRealName: the SDK's own real-name form. The player types a name and an 18-character
// identity-card number; Submit checks the number (17 digits, then a digit or "X") and sends a
// signed GET to KestSDKUrls::Real_Name_URL; a pending answer (flag 0 or less) starts the polling:
// a status query to Query_Real_Name_Status_URL when the one-second countdown from 30 passes 26, 16
// and 1. A deciding answer (flag above 0) calls the success callback once and removes the form;
// the close button calls the close callback and removes it. The signing key is the SDK settings'
// realNameSignKey; neither it, the URLs nor the name and number ever reach a log. Every value on
// the wire is URL-encoded; the sign is made over the plain values. When the polling ends without a
// decision the submit button is enabled again, so the player can try once more. Addresses that
// are not https are refused before anything is sent.
//
// The form is one object "KestRealName" made on first use (Instance) with the parts of its
// template: "Panel" (background), "Panel/Text", "Panel/Content", "Panel/NameTitle",
// "Panel/CardTitle", "Panel/NameInput", "Panel/CardInput" (each with its placeholder text as first
// child), "Panel/SubmitBtn" (its label the first child), "Panel/CloseBtn". Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace KestSpace {

class KestRealName : public engine::Behaviour {
public:
    using OnRealNameSuc = std::function<void(int flag, const std::string& crc)>;
    using OnRealNameFail = std::function<void(const std::string& msg)>;
    using OnRealNameClose = std::function<void()>;

    // The live form, made when there is none.
    static KestRealName* Instance();
    static KestRealName* Live();  // none when no form exists
    // Texts, callbacks and buttons set up; the form shown.
    static void show(OnRealNameSuc realNameSuc, OnRealNameFail realNameFail, OnRealNameClose realNameClose);

    void onConfirmClick();
    void startQueryRealNameStatus();
    void queryUserRealNameStatus();
    void clearQueryStatus();
    void OnClickClose();
    void remove();

    engine::Text *title = nullptr, *content = nullptr, *nameTitle = nullptr, *cardTitle = nullptr;
    engine::InputField *nameInput = nullptr, *cardInput = nullptr;
    engine::Text *nameHint = nullptr, *cardHint = nullptr, *confirmLabel = nullptr;
    engine::Button *confirmBtn = nullptr, *closeBtn = nullptr;
    engine::Image* mainPanel = nullptr;
    int totalTime = 30;
    bool isQueryStatus = false;
    std::vector<engine::InputField*> inputs;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Polling();
    void OnStatusReply(const std::string& text);
    void OnStatusError(const std::string& msg);
    void Decided(int flag, const std::string& crc);
    std::string SignedUrl(const std::string& url, bool withIdentity);

    OnRealNameSuc onRealNameSuc_;
    OnRealNameFail onRealNameFail_;
    OnRealNameClose onRealNameClose_;
    engine::RoutineHandle polling_;
};

}  // namespace KestSpace
