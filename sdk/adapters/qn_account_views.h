// The in-house account screens and the flows they drive: QNAccountFlows (each request of the
// account service with its reply handling and tips), QNLoginView, QNRegistView, QNResetView, and
// the entry points QNSDK, QNSDKInterface with the caller's QNSDKCallback.
//
// At most one of the three screens is open in normal use: each hands over by opening the next and
// removing itself. Every screen moves the focus over its input fields with the Tab key. Requests
// run as routines of QNNetUtils; a reply reaching a screen that is gone only ends the loading view
// and shows its tip. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/adapters/qn_account.h"
#include "sdk/adapters/qn_sdk_ui.h"

namespace engine {
class InputField;
class Toggle;
class ScrollRect;
}  // namespace engine

namespace QNSDKSpace {

// Each flow shows the loading view, sends its request, and on the answer hides the loading view
// and reads the reply (QNReply): a failed request or an unreadable reply shows its tip; status 1
// runs the flow's effect; another status shows "m" when there is one. Tips last 0.5 s.
class QNAccountFlows {
public:
    // What a screen hears before the reply is handled: the body, or the failed request's error.
    struct Hooks {
        std::function<void(const std::string& body)> onRespond;
        std::function<void(const std::string& error)> onError;
    };
    using OnLogin = std::function<void(const std::string& phone, const std::string& uid, const std::string& token)>;

    // "acc", "type"="account", "pwd"=md5 (only when pwd is not empty), "channel_id". Status 1:
    // saved user := acc, pwd; QNUser := acc, uid, token; then onLogin.
    static void Login(const std::string& acc, const std::string& pwd, Hooks hooks, OnLogin onLogin);
    // "type"="reg", "phone". Status 1: the tip "验证码发送成功".
    static void RegistCode(const std::string& phone, Hooks hooks);
    // "account", "pwd"=md5 (only when not empty), "channel_id". Status 1: saved user := phone,
    // pwd; the tip "注册成功", after which afterTip runs.
    static void Regist(const std::string& phone, const std::string& pwd, Hooks hooks, std::function<void()> afterTip);
    // "type"="pwdcode", "phone". Status 1: the tip "验证码发送成功".
    static void ResetCode(const std::string& phone, Hooks hooks);
    // "phone", "pwd"=md5, "code". Status 1: saved user := phone, pwd; the tip "重置密码成功",
    // after which afterTip runs.
    static void ResetPwd(const std::string& phone, const std::string& pwd, const std::string& code, Hooks hooks,
                         std::function<void()> afterTip);
};

// The caller's callbacks; only onInitSuc, onLoginSuc and onLoginFail are ever called.
class QNSDKCallback {
public:
    virtual ~QNSDKCallback() = default;
    virtual void onInitSuc() {}
    virtual void onInitFail() {}
    virtual void onLoginSuc(const std::string& /*phone*/, const std::string& /*uid*/, const std::string& /*token*/) {}
    virtual void onLoginFail(const std::string& /*msg*/) {}
    virtual void onGetBalanceSuc(const std::string& /*money*/) {}
    virtual void onGetBalanceFail(const std::string& /*msg*/) {}
    virtual void onChargeSuc(const std::string& /*orderId*/) {}
    virtual void onChargeFail(const std::string& /*msg*/) {}
};

class QNSDK {
public:
    static QNSDK& Instance();
    // The first call sets isInited and calls onInitSuc; later ones log "QNSDK is inited".
    void init();
    bool isInited = false;
    static inline std::shared_ptr<QNSDKCallback> callback;  // shared with the screens
    static void Reset();  // not initialised, no callbacks (tests)
};

class QNSDKInterface {
public:
    static QNSDKInterface& Instance();
    // Keeps pid, stores the callbacks, makes the canvas (QNUI::init), then QNSDK::init.
    void init(const std::string& pid, const std::string& mark, std::shared_ptr<QNSDKCallback> sdkCallback);
    // Before init: logs "Please call init first!"; afterwards opens the login view.
    void login();
    const std::string& getPid() const { return pid_; }
    QNSDK& sdk() { return QNSDK::Instance(); }

private:
    std::string pid_, mark_;
};

// Common to the three screens: the input fields collected at start and the Tab key.
template <class T>
class QNAccountView : public QNSingleView<T> {
protected:
    void Update() override;
    std::vector<engine::InputField*> inputs;
};

class QNLoginView : public QNAccountView<QNLoginView> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QNLoginView";
    static constexpr const char* kAutoLoginKey = "QN_AUTO_LOGIN";

    engine::Ref<engine::InputField> account, pwd;
    engine::Ref<engine::Button> registBt, loginBt, resetBt, cancelBt;
    engine::Ref<engine::Toggle> autoLoginTog;

    void DoLogin();  // the login flow with the fields' texts

protected:
    void InitData() override;
    void Start() override;
};

class QNRegistView : public QNAccountView<QNRegistView> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QNRegistView";

    engine::Ref<engine::InputField> phone, pwd, pwdRepeat;
    engine::Ref<engine::Button> closeBt, codeBt, protocolBt, registBt, cancelBt, protocolCloseBt, protocolConfirmBt;
    engine::Ref<engine::Toggle> protocolCheck;
    engine::Ref<engine::GameObject> protocolRoot;
    engine::Ref<engine::ScrollRect> protocolContent;

protected:
    void InitData() override;
    void Start() override;

private:
    void ShowProtocol();
    void Regist();
};

class QNResetView : public QNAccountView<QNResetView> {
public:
    static constexpr const char* kPath = "QNSDK/Prefabs/QNResetView";

    engine::Ref<engine::InputField> phone, code, pwd;
    engine::Ref<engine::Button> closeBt, codeBt, resetBt, cancelBt;

protected:
    void InitData() override;
    void Start() override;

private:
    void Reset();
};

}  // namespace QNSDKSpace
