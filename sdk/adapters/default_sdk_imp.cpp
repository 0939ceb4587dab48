#include "sdk/adapters/default_sdk_imp.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/adapters/qn_account.h"
#include "sdk/adapters/qn_account_views.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

void PostSuc(int code, std::string data) { KestSDKBridge::GetInstance()->OnPCResult(code, std::move(data)); }
void PostFail(int code, const std::string& msg) {
    KestSDKBridge::GetInstance()->OnFailPCResult(code, Error(KestSDKCode::USABLE_MSG, msg), msg);
}

// The account system's outcomes as the channel's results.
class DefaultAccountCallback final : public QNSDKSpace::QNSDKCallback {
public:
    void onInitSuc() override { PostSuc(KestSDKCode::Init_Suc, "INIT_SUC"); }
    void onInitFail() override { PostFail(KestSDKCode::Init_Fail, "INIT_FAIL"); }
    void onLoginSuc(const std::string& phone, const std::string& uid, const std::string& token) override {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        j["username"] = phone;
        j["uid"] = uid;
        j["token"] = token;
        PostSuc(KestSDKCode::Login_Suc, j.dump());
    }
    void onLoginFail(const std::string& msg) override { PostFail(KestSDKCode::Login_Fail, msg); }
};

// The node's component of that kind (the object itself for GameObject); `missing` collects the
// paths that give nothing.
template <class C>
engine::Ref<C> DefaultNode(const engine::Component* view, const char* path, std::string& missing) {
    engine::Transform* t = view->GetTransform()->Find(path);
    C* found = nullptr;
    if (t) {
        if constexpr (std::is_same_v<C, engine::GameObject>) found = t->GetGameObject();
        else found = t->GetGameObject()->GetComponent<C>();
    }
    if (!found) missing += (missing.empty() ? "" : ", ") + std::string(path);
    return engine::Ref<C>(found);
}

void ScrollToTop(const engine::Ref<engine::GameObject>& panel) {
    engine::GameObject* g = panel.Get();
    if (engine::ScrollRect* s = g ? g->GetComponent<engine::ScrollRect>() : nullptr) s->SetVerticalNormalizedPosition(1);
}

std::string Text(const core::NullableString& s) { return s.value_or(""); }

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n\f\v");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n\f\v") - b + 1);
}

std::string ProductLines(const KestPayInfo& p) {
    std::string out;
    const auto line = [&out](const char* label, const std::string& value) { out += label + value + "\n"; };
    line("CpOrderId=", Text(p.CpOrderId));
    line("CpExtra=", Text(p.CpExtra));
    line("BuyNum=", std::to_string(p.BuyNum));
    line("CoinNum=", std::to_string(p.CoinNum));
    line("OrderId=", Text(p.OrderId));
    line("Price=", std::to_string(p.Price));
    line("ProductId=", Text(p.ProductId));
    line("ProductName=", Text(p.ProductName));
    line("ProductDesc=", Text(p.ProductDesc));
    return out;
}

// The pay callback (the reply only reaches the console), then 121 at once.
void ConfirmPayment(const std::shared_ptr<KestPayInfo>& payInfo) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    params["order_id"] = payInfo ? Text(payInfo->OrderId) : std::string();
    params["money"] = payInfo ? payInfo->Price : 0;
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Pay_Callback_Url, params,
        [](const std::string& reply) { engine::Console::Log("pay callback: " + KestNetwork::ForLog(reply)); },
        [](const std::string& error) { engine::Console::Log("pay callback failed: " + error); }, true, true);
    PostSuc(KestSDKCode::Pay_Suc, "PAY_SUC");
}

void CancelPayment() { PostFail(KestSDKCode::Pay_Fail, "PAY_CANCEL"); }

}  // namespace

// ---- the account system ----

void DefaultSDKImp::Init() {
    engine::Console::Log(std::string("DefaultSDKImp: init through the in-house account system, product ") + kProductId);
    // The account system answers its first init only; a later one (the SDK started again after a
    // failed init) is answered here, so that every init of the channel reaches the game.
    const bool again = QNSDKSpace::QNSDK::Instance().isInited;
    QNSDKSpace::QNSDKInterface::Instance().init(kProductId, "", std::make_shared<DefaultAccountCallback>());
    if (again) PostSuc(KestSDKCode::Init_Suc, "INIT_SUC");
}

void DefaultSDKImp::Login() {
    if (!KestSDKUrls::SY_Login_Url.empty()) QNSDKSpace::QNConstants::SetBaseUrl(KestSDKUrls::SY_Login_Url);
    engine::Console::Log("DefaultSDKImp: login through the account screens of " + QNSDKSpace::QNConstants::BaseUrl());
    QNSDKSpace::QNSDKInterface::Instance().login();
}

// ---- the view ----

void DefaultSDKImp::InitData() {
    std::string missing;
    loginPanel = DefaultNode<engine::GameObject>(this, "LoginPanel", missing);
    phoneText = DefaultNode<engine::InputField>(this, "LoginPanel/PhoneLine/PhoneInput", missing);
    pwdText = DefaultNode<engine::InputField>(this, "LoginPanel/PwdLine/PwdInput", missing);
    loginBt = DefaultNode<engine::Button>(this, "LoginPanel/Button", missing);
    payPanel = DefaultNode<engine::GameObject>(this, "PayPanel", missing);
    payTextPanel = DefaultNode<engine::GameObject>(this, "PayPanel/TextPanel", missing);
    reportTextPanel = DefaultNode<engine::GameObject>(this, "ReportPanel/TextPanel", missing);
    productInfo = DefaultNode<engine::Text>(this, "PayPanel/TextPanel/Text", missing);
    payBt = DefaultNode<engine::Button>(this, "PayPanel/PayConfirm", missing);
    cancelBt = DefaultNode<engine::Button>(this, "PayPanel/CancelBt", missing);
    reportPanel = DefaultNode<engine::GameObject>(this, "ReportPanel", missing);
    reportInfo = DefaultNode<engine::Text>(this, "ReportPanel/TextPanel/Text", missing);
    reportBt = DefaultNode<engine::Button>(this, "ReportPanel/Button", missing);
    if (!missing.empty()) Log::e(std::string("DefaultSDKImp: the view \"") + kResPath.Path + "\" has no node " + missing);
    ShowOnly(nullptr);
}

void DefaultSDKImp::Start() {
    if (engine::Button* b = loginBt.Get()) b->AddListener([this] { OnClickLogin(); });
    if (engine::Button* b = payBt.Get()) b->AddListener([this] { OnClickPay(); });
    if (engine::Button* b = cancelBt.Get()) b->AddListener([this] { OnClickCancelPay(); });
    if (engine::Button* b = reportBt.Get()) b->AddListener([this] { OnClickReport(); });
}

void DefaultSDKImp::ShowOnly(engine::GameObject* panel) {
    for (engine::GameObject* g : {loginPanel.Get(), payPanel.Get(), reportPanel.Get()})
        if (g) g->SetActive(g == panel);
}

void DefaultSDKImp::OnClickLogin() {
    const std::string phone = phoneText ? phoneText.Get()->GetText() : std::string();
    const std::string pwd = pwdText ? pwdText.Get()->GetText() : std::string();
    if (Trimmed(phone).empty() || Trimmed(pwd).empty()) {
        KestDialog& d = KestDialog::Instance();
        d.SetAll("提示", "账号或密码不能为空！", "取消", "确定");
        for (engine::Button* b : {d.leftBtn.Get(), d.rightBtn.Get()})
            if (b) b->GetGameObject()->SetActive(true);
        if (engine::Button* b = d.middleBtn.Get()) b->GetGameObject()->SetActive(false);
        d.SetCallback(nullptr, nullptr, nullptr);
        d.Show();
        return;
    }
    KestPrefsAccess::Set(kPhoneKey, phone);  // the password is never stored
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["uid"] = KestUtils::MD5(phone);
    j["token"] = KestUtils::MD5(pwd);
    PostSuc(KestSDKCode::Login_Suc, j.dump());
    Hide();
}

std::string DefaultSDKImp::FormatGeneral(float value) {
    if (value == 0) return "0";
    // The shortest digits that read back, with their decimal exponent.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, r.ptr);
    std::string sign;
    if (sci[0] == '-') {
        sign = "-";
        sci.erase(0, 1);
    }
    const auto e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int count = static_cast<int>(digits.size());
    const int point = exponent + 1;  // digits before the decimal point
    if (point > std::max(count, 7) || point < -3) {
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + ex;
    }
    if (point <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (point >= count) return sign + digits + std::string(static_cast<std::size_t>(point - count), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
}

std::string DefaultSDKImp::PayConfirmText(const IChannel::Dict& productDic) {
    if (!productDic.is_object() || !productDic.contains("price"))
        throw core::ArgumentException("The given key 'price' was not present in the dictionary.");
    if (!productDic.contains("name")) throw core::ArgumentException("The given key 'name' was not present in the dictionary.");
    const std::string priceText = KestUtils::TextOf(productDic["price"]);
    int price = 0;
    if (!TryParseInt32(priceText, price)) throw core::FormatException("The input string '" + priceText + "' was not in a correct format.");
    return "确定花费" + FormatGeneral(static_cast<float>(price) / 100.0f) + "元购买" + KestUtils::TextOf(productDic["name"]) + "？";
}

void DefaultSDKImp::Pay(const KestPayInfo& payInfo, const IChannel::Dict& productDic) {
    cachePayInfo = std::make_shared<KestPayInfo>(payInfo);
    if (KestSDK::IsDebug) {
        ShowPay(payInfo, productDic);
        return;
    }
    const std::string text = PayConfirmText(productDic);
    std::shared_ptr<KestPayInfo> pay = cachePayInfo;
    KestConfirmDialog::Instance().SetTips(
        text,
        [] {
            CancelPayment();
            KestTips::ShowTips("PAY_CANCEL");
        },
        [pay] {
            ConfirmPayment(pay);
            KestTips::ShowTips("PAY_SUC");
        });
    Hide();
}

void DefaultSDKImp::ShowPay(const KestPayInfo& payInfo, const IChannel::Dict&) {
    ShowOnly(payPanel.Get());
    std::string text = "您正在进行购买操作，购买商品信息如下：\n" + ProductLines(payInfo) + "\n角色信息如下：\n";
    if (payInfo.RoleInfo) text += RoleLines(*payInfo.RoleInfo);
    if (engine::Text* t = productInfo.Get()) t->SetText(text);
    ScrollToTop(payTextPanel);
}

void DefaultSDKImp::ShowReport(const KestRoleInfo& roleInfo) {
    ShowOnly(reportPanel.Get());
    if (engine::Text* t = reportInfo.Get()) t->SetText("您正在进行数据提交，数据内容如下：：\n" + RoleLines(roleInfo));
    ScrollToTop(reportTextPanel);
}

void DefaultSDKImp::OnClickPay() {
    ConfirmPayment(cachePayInfo);
    Hide();
}

void DefaultSDKImp::OnClickCancelPay() {
    CancelPayment();
    Hide();
}

void DefaultSDKImp::OnClickReport() {
    PostSuc(KestSDKCode::Report_Game_Role_Info_Suc, "提交游戏数据成功！");
    Hide();
}

void DefaultSDKImp::Hide() {
    ShowOnly(nullptr);
    DestroySelf();
}

std::string DefaultSDKImp::RoleLines(const KestRoleInfo& r) {
    std::string out;
    const auto line = [&out](const char* label, const std::string& value) { out += label + value + "\n"; };
    line("RoleId=", Text(r.RoleId));
    line("RoleLevel=", Text(r.RoleLevel));
    line("RoleName=", Text(r.RoleName));
    line("ServerId=", Text(r.ServerId));
    line("ServerName=", Text(r.ServerName));
    line("VipLevel=", Text(r.VipLevel));
    line("Power=", Text(r.Power));
    line("CreateRoleTime=", Text(r.CreateRoleTime));
    line("Extra=", Text(r.Extra));
    line("MoneyNum=", std::to_string(r.MoneyNum));
    return out;
}

std::string DefaultSDKImp::RoleLine(const KestRoleInfo& r) {
    return "RoleId=" + Text(r.RoleId) + " RoleLevel=" + Text(r.RoleLevel) + " RoleName=" + Text(r.RoleName) +
           " ServerId=" + Text(r.ServerId) + " ServerName=" + Text(r.ServerName) + " VipLevel=" + Text(r.VipLevel) +
           " Power=" + Text(r.Power) + " CreateRoleTime=" + Text(r.CreateRoleTime) + " Extra=" + Text(r.Extra) +
           " MoneyNum=" + std::to_string(r.MoneyNum) + " ";
}

// ---- extension calls ----

core::NullableString KestSDKDefaultExtend::ExtendFunc(const std::string& funcName, const IChannel::TextMap& dictionary) {
    std::string answer;
    if (funcName == kSampleName) {
        answer = kSampleAnswer;
    } else {
        nlohmann::ordered_json j = nlohmann::ordered_json::object();
        for (const auto& [k, v] : dictionary) j[k] = v;
        answer = "调用扩展方法【" + funcName + "】成功，参数列表：" +
                 j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    KestListenerHandler::Instance().OnResult(KestSDKCode::Extend_Fuc_Suc, answer, false);
    return std::nullopt;
}

}  // namespace KestSpace
