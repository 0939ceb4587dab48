#include "sdk/adapters/qn_account_views.h"

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/screen.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/qn_net_utils.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_cache.h"

namespace QNSDKSpace {
namespace {

constexpr const char* kCodeSent = "验证码发送成功";
constexpr const char* kRegistered = "注册成功";
constexpr const char* kResetDone = "重置密码成功";
constexpr const char* kBadPhone = "手机号码非法";
constexpr const char* kTickAgreement = "请勾选同意用户协议";
constexpr const char* kPwdsDiffer = "两次密码不一致";
constexpr const char* kBadCode = "验证码格式有误";
constexpr const char* kBadPwd = "密码不符合要求，请使用6-12位数字或字母";
constexpr const char* kLoginCancelled = "登录取消";

// Sends the request and handles its answer (see QNAccountFlows); onSuccess runs for status 1.
void QnSend(const std::string& url, const QNParams& params, bool isLogin, QNAccountFlows::Hooks hooks,
            std::function<void(const QNReply&)> onSuccess) {
    QNLoading::Instance().show();
    auto onBody = [hooks, isLogin, onSuccess = std::move(onSuccess)](const std::string& body) {
        if (hooks.onRespond) hooks.onRespond(body);
        QNLoading::Hide();
        const QNReply reply = QNReply::Read(body, isLogin);
        switch (reply.kind) {
            case QNReply::Kind::Tip: QNTips::showTips(reply.tip); break;
            case QNReply::Kind::Success:
                if (onSuccess) onSuccess(reply);
                break;
            case QNReply::Kind::Silent: break;
        }
    };
    auto onError = [hooks](const std::string& error) {
        if (hooks.onError) hooks.onError(error);
        QNLoading::Hide();
        QNTips::showTips(QNReply::kNetError);
    };
    QNNetUtils::Instance().doGET(QNUtils::GetRequestURL(url, params), std::move(onBody), std::move(onError));
}

void QnShowTip(const char* tip) { QNTips::showTips(tip); }

std::string QnText(const engine::Ref<engine::InputField>& f) { return f ? f.Get()->GetText() : ""; }

void QnBind(const engine::Ref<engine::Button>& b, std::function<void()> action) {
    if (engine::Button* button = b.Get()) button->AddListener(std::move(action));
}

void QnSetText(const engine::Ref<engine::InputField>& f, const std::string& text) {
    if (engine::InputField* field = f.Get()) field->SetText(text);
}

// Opens the login view and removes the screen that hands over to it.
template <class From>
void QnBackToLogin() {
    From::Remove();
    QNLoginView::Instance();
}

}  // namespace

// ---- flows ----

void QNAccountFlows::Login(const std::string& acc, const std::string& pwd, Hooks hooks, OnLogin onLogin) {
    QNParams p{{"acc", acc}, {"type", "account"}};
    if (!pwd.empty()) p.emplace_back("pwd", QNEncrypts::md5(pwd));
    p.emplace_back("channel_id", KestSpace::KestSDKCache::channel_id);
    QnSend(QNConstants::loginUrl(), p, true, std::move(hooks), [acc, pwd, onLogin = std::move(onLogin)](const QNReply& r) {
        QNUtils::saveUser(acc, pwd);
        QNUser::phone = acc;
        QNUser::uid = r.uid;
        QNUser::token = r.token;
        if (onLogin) onLogin(acc, r.uid, r.token);
    });
}

void QNAccountFlows::RegistCode(const std::string& phone, Hooks hooks) {
    QnSend(QNConstants::codeUrl(), {{"type", "reg"}, {"phone", phone}}, false, std::move(hooks),
           [](const QNReply&) { QnShowTip(kCodeSent); });
}

void QNAccountFlows::Regist(const std::string& phone, const std::string& pwd, Hooks hooks, std::function<void()> afterTip) {
    QNParams p{{"account", phone}};
    if (!pwd.empty()) p.emplace_back("pwd", QNEncrypts::md5(pwd));
    p.emplace_back("channel_id", KestSpace::KestSDKCache::channel_id);
    QnSend(QNConstants::registerUrl(), p, false, std::move(hooks), [phone, pwd, afterTip = std::move(afterTip)](const QNReply&) {
        QNUtils::saveUser(phone, pwd);
        QNTips::showTips(kRegistered, afterTip);
    });
}

void QNAccountFlows::ResetCode(const std::string& phone, Hooks hooks) {
    QnSend(QNConstants::codeUrl(), {{"type", "pwdcode"}, {"phone", phone}}, false, std::move(hooks),
           [](const QNReply&) { QnShowTip(kCodeSent); });
}

void QNAccountFlows::ResetPwd(const std::string& phone, const std::string& pwd, const std::string& code, Hooks hooks,
                              std::function<void()> afterTip) {
    QnSend(QNConstants::changePwdUrl(), {{"phone", phone}, {"pwd", QNEncrypts::md5(pwd)}, {"code", code}}, false,
           std::move(hooks), [phone, pwd, afterTip = std::move(afterTip)](const QNReply&) {
               QNUtils::saveUser(phone, pwd);
               QNTips::showTips(kResetDone, afterTip);
           });
}

// ---- QNSDK, QNSDKInterface ----

QNSDK& QNSDK::Instance() {
    static QNSDK sdk;
    return sdk;
}

void QNSDK::init() {
    if (isInited) {
        KestSpace::Log::i("QNSDK is inited");
        return;
    }
    isInited = true;
    if (callback) callback->onInitSuc();
}

void QNSDK::Reset() {
    Instance().isInited = false;
    callback.reset();
}

QNSDKInterface& QNSDKInterface::Instance() {
    static QNSDKInterface in;
    return in;
}

void QNSDKInterface::init(const std::string& pid, const std::string& mark, std::shared_ptr<QNSDKCallback> sdkCallback) {
    pid_ = pid;
    mark_ = mark;
    QNSDK::callback = std::move(sdkCallback);
    QNUI::Instance().init();
    QNSDK::Instance().init();
}

void QNSDKInterface::login() {
    if (!QNSDK::Instance().isInited) {
        KestSpace::Log::i("Please call init first!");
        return;
    }
    QNUI::Instance().Login();
}

// ---- the screens ----

template <class T>
void QNAccountView<T>::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) QNUtils::SwitchFocus(inputs);
}

void QNLoginView::InitData() {
    account = QNNode<engine::InputField>(this, "bg/QN_Login_AccountItem/Input");
    pwd = QNNode<engine::InputField>(this, "bg/QN_Login_PwdItem/Input");
    registBt = QNNode<engine::Button>(this, "bg/QN_Login_RegistBt");
    loginBt = QNNode<engine::Button>(this, "bg/QN_Login_LoginBt");
    resetBt = QNNode<engine::Button>(this, "bg/QN_Login_ResetBt");
    cancelBt = QNNode<engine::Button>(this, "bg/QN_Cancel");
    autoLoginTog = QNNode<engine::Toggle>(this, "bg/QN_Login_AutoLoginTog");
}

void QNLoginView::Start() {
    QnBind(registBt, [] {
        QNRegistView::Instance();
        Remove();
    });
    QnBind(loginBt, [this] { DoLogin(); });
    QnBind(resetBt, [] {
        QNResetView::Instance();
        Remove();
    });
    QnBind(cancelBt, [] {
        std::shared_ptr<QNSDKCallback> cb = QNSDK::callback;
        Remove();
        if (cb) cb->onLoginFail(kLoginCancelled);
    });
    if (engine::Toggle* t = autoLoginTog.Get())
        t->AddListener([](bool on) {
            if (on) KestSpace::KestPrefsAccess::Set(kAutoLoginKey, "1");
            else KestSpace::KestPrefsAccess::Delete(kAutoLoginKey);
        });
    const std::string user = QNUtils::getUser();
    if (const std::size_t comma = user.find(','); comma != std::string::npos) {
        const std::size_t next = user.find(',', comma + 1);
        QnSetText(account, user.substr(0, comma));
        QnSetText(pwd, user.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
    }
    inputs = QNUtils::FindAllInputField(this);
    if (KestSpace::KestPrefsAccess::Has(kAutoLoginKey)) {
        if (engine::Toggle* t = autoLoginTog.Get()) t->SetIsOn(true);
        DoLogin();
    }
}

void QNLoginView::DoLogin() {
    const std::string acc = QnText(account), password = QnText(pwd);
    QNAccountFlows::Hooks hooks{[](const std::string&) { KestSpace::Log::i("QN Respond Suc: "); },
                                [](const std::string& error) { KestSpace::Log::i("QN Respond Err: " + error); }};
    engine::Ref<QNLoginView> self(this);
    QNAccountFlows::Login(acc, password, std::move(hooks), [self](const std::string& phone, const std::string& uid, const std::string& token) {
        if (std::shared_ptr<QNSDKCallback> cb = QNSDK::callback) cb->onLoginSuc(phone, uid, token);
        if (self) Remove();
    });
}

void QNRegistView::InitData() {
    closeBt = QNNode<engine::Button>(this, "bg/QN_Regist_CloseBt");
    phone = QNNode<engine::InputField>(this, "bg/QN_Regist_PhoneItem/Input");
    codeBt = QNNode<engine::Button>(this, "bg/QN_Regist_PhoneItem/CaptchaBT");
    pwd = QNNode<engine::InputField>(this, "bg/QN_Regist_PwdItem/Input");
    pwdRepeat = QNNode<engine::InputField>(this, "bg/QN_Regist_CaptchaItem/Input");
    protocolCheck = QNNode<engine::Toggle>(this, "bg/QN_Regist_ProtocolCheck");
    protocolBt = QNNode<engine::Button>(this, "bg/QN_Regist_ProtocolCheck/Button");
    registBt = QNNode<engine::Button>(this, "bg/QN_Regist_RegistBt");
    cancelBt = QNNode<engine::Button>(this, "bg/QN_Regist_CancelBt");
    protocolRoot = QNNode<engine::GameObject>(this, "QN_Regist_ProtocolRoot");
    protocolContent = QNNode<engine::ScrollRect>(this, "QN_Regist_ProtocolRoot/ContentPanel");
    protocolCloseBt = QNNode<engine::Button>(this, "QN_Regist_ProtocolRoot/QN_Regist_Protocal_CloseBt");
    protocolConfirmBt = QNNode<engine::Button>(this, "QN_Regist_ProtocolRoot/QN_Regist_Protocal_ConfirmBt");
}

namespace {
QNAccountFlows::Hooks QnRegistHooks() {
    return {[](const std::string& body) { KestSpace::Log::i("QN Respond Suc: " + body); },
            [](const std::string& error) { KestSpace::Log::i("QN Respond Err: " + error); }};
}
}  // namespace

void QNRegistView::Start() {
    QnBind(closeBt, [] { QnBackToLogin<QNRegistView>(); });
    QnBind(cancelBt, [] { QnBackToLogin<QNRegistView>(); });
    QnBind(codeBt, [this] {
        const std::string p = QnText(phone);
        if (!QNUtils::checkPhone(p)) return QnShowTip(kBadPhone);
        QNAccountFlows::RegistCode(p, QnRegistHooks());
    });
    QnBind(protocolBt, [this] { ShowProtocol(); });
    QnBind(protocolCloseBt, [this] {
        if (engine::GameObject* root = protocolRoot.Get()) root->SetActive(false);
    });
    QnBind(protocolConfirmBt, [this] {
        if (engine::GameObject* root = protocolRoot.Get()) root->SetActive(false);
        if (engine::Toggle* t = protocolCheck.Get()) t->SetIsOn(true);
    });
    QnBind(registBt, [this] { Regist(); });
    if (engine::GameObject* root = protocolRoot.Get()) root->SetActive(false);
    inputs = QNUtils::FindAllInputField(this);
}

void QNRegistView::ShowProtocol() {
    engine::GameObject* root = protocolRoot.Get();
    if (!root) return;
    root->SetActive(true);
    if (engine::ScrollRect* s = protocolContent.Get()) {
        if (!s->content)
            if (engine::Transform* c = s->GetTransform()->Find("Viewport/Content"))
                s->content = engine::Ref<engine::RectTransform>(c->GetGameObject()->GetComponent<engine::RectTransform>());
        s->StopMovement();
        s->SetVerticalNormalizedPosition(1);
    }
    const auto& config = ::KestConfigManager::Instance().GetConfig();
    if (config && !config->isLandscape)
        if (auto* rect = root->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({620, 580});
}

void QNRegistView::Regist() {
    engine::Toggle* agreed = protocolCheck.Get();
    if (!agreed || !agreed->IsOn()) return QnShowTip(kTickAgreement);
    const std::string p = QnText(phone), password = QnText(pwd);
    if (password != QnText(pwdRepeat)) return QnShowTip(kPwdsDiffer);
    QNAccountFlows::Regist(p, password, QnRegistHooks(), [] { QnBackToLogin<QNRegistView>(); });
}

void QNResetView::InitData() {
    closeBt = QNNode<engine::Button>(this, "bg/QN_Reset_CloseBt");
    phone = QNNode<engine::InputField>(this, "bg/QN_Reset_PhoneItem/Input");
    codeBt = QNNode<engine::Button>(this, "bg/QN_Reset_PhoneItem/CaptchaBT");
    code = QNNode<engine::InputField>(this, "bg/QN_Reset_CaptchaItem/Input");
    pwd = QNNode<engine::InputField>(this, "bg/QN_Reset_PwdItem/Input");
    resetBt = QNNode<engine::Button>(this, "bg/QN_Reset_ResetBt");
    cancelBt = QNNode<engine::Button>(this, "bg/QN_Reset_CancelBt");
}

void QNResetView::Start() {
    QnBind(closeBt, [] { QnBackToLogin<QNResetView>(); });
    QnBind(cancelBt, [] { QnBackToLogin<QNResetView>(); });
    QnBind(codeBt, [this] {
        const std::string p = QnText(phone);
        if (!QNUtils::checkPhone(p)) return QnShowTip(kBadPhone);
        QNAccountFlows::ResetCode(p, {});
    });
    QnBind(resetBt, [this] { Reset(); });
    inputs = QNUtils::FindAllInputField(this);
}

void QNResetView::Reset() {
    const std::string p = QnText(phone), c = QnText(code), password = QnText(pwd);
    if (!QNUtils::checkPhone(p)) return QnShowTip(kBadPhone);
    if (!QNUtils::checkCaptcha(c)) return QnShowTip(kBadCode);
    if (!QNUtils::checkPwd(password)) return QnShowTip(kBadPwd);
    QNAccountFlows::ResetPwd(p, password, c, {}, [] { QnBackToLogin<QNResetView>(); });
}

template class QNAccountView<QNLoginView>;
template class QNAccountView<QNRegistView>;
template class QNAccountView<QNResetView>;

}  // namespace QNSDKSpace
