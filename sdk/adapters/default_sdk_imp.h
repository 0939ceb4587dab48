// The default channel's own pieces: DefaultSDKImp, its view (a simple login panel, the payment and
// role-report panels) and the start of the in-house account screens, and KestSDKDefaultExtend, the
// simulated answer of extension calls. Every outcome is posted on the SDK result channel through
// KestSDKBridge with the codes a native channel posts; failures carry the error code 5000:
//   101 "INIT_SUC"        102 "INIT_FAIL"       111 login JSON       112 the failure message
//   121 "PAY_SUC"         122 "PAY_CANCEL"      151 extension answer 1601 the role report
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_ui.h"
#include "sdk/core/kest_pay_info.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace KestSpace {

// The view of the template "KestSDK/Prefabs/DefaultChannel", found by node path at creation:
//   "LoginPanel" with "LoginPanel/PhoneLine/PhoneInput", "LoginPanel/PwdLine/PwdInput" (inputs)
//   and "LoginPanel/Button"; "PayPanel" with "PayPanel/TextPanel" (a scroll view),
//   "PayPanel/TextPanel/Text", "PayPanel/PayConfirm", "PayPanel/CancelBt"; "ReportPanel" with
//   "ReportPanel/TextPanel" (a scroll view), "ReportPanel/TextPanel/Text", "ReportPanel/Button".
// A node the template lacks leaves its field empty: one SDK error line at creation names every
// missing node, and what would use the field does nothing. The three panels start hidden.
class DefaultSDKImp : public KestSingleUI<DefaultSDKImp> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/DefaultChannel"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};
    static constexpr const char* kProductId = "1128";
    static constexpr const char* kPhoneKey = "DefaultPhone";

    // Starts the in-house account system with the product id "1128": its init posts 101 (or 102),
    // its login 111 {"username": phone, "uid": uid, "token": token} (or 112 with the message). The
    // account system answers only its first init: a later call posts 101 itself.
    static void Init();
    // The URL table's in-house login address (when set) becomes the account service's base, then
    // the account screens open.
    static void Login();

    // Keeps payInfo; in the SDK's debug mode shows the payment panel, else the confirmation dialog
    // "确定花费<price/100>元购买<name>？" and closes the view. A productDic without "price" or
    // "name", or a price that is no integer text, is refused (core::FormatException,
    // core::ArgumentException) before anything shows.
    void Pay(const KestPayInfo& payInfo, const IChannel::Dict& productDic);
    void ShowPay(const KestPayInfo& payInfo, const IChannel::Dict& productDic);
    void ShowReport(const KestRoleInfo& roleInfo);
    void Hide();  // the three panels hidden, then the view destroys itself

    // The panel's buttons.
    void OnClickLogin();
    void OnClickPay();
    void OnClickCancelPay();
    void OnClickReport();

    // "确定花费" + price/100 (single precision, general format) + "元购买" + name + "？".
    static std::string PayConfirmText(const IChannel::Dict& productDic);
    // The single-precision number in the general format with the shortest digits that read back
    // (6, 0.01, 12.34, 1E+07).
    static std::string FormatGeneral(float value);
    // "RoleId=<id>\n" ... "MoneyNum=<n>\n": the role lines of the panels.
    static std::string RoleLines(const KestRoleInfo& roleInfo);
    // "RoleId=<id> RoleLevel=<level> ... MoneyNum=<n> ": the role line of a role report.
    static std::string RoleLine(const KestRoleInfo& roleInfo);

    engine::Ref<engine::GameObject> loginPanel, payPanel, payTextPanel, reportTextPanel, reportPanel;
    engine::Ref<engine::InputField> phoneText, pwdText;
    engine::Ref<engine::Button> loginBt, payBt, cancelBt, reportBt;
    engine::Ref<engine::Text> productInfo, reportInfo;
    // The payment in progress; the confirmation dialog keeps its own share after the view closed.
    std::shared_ptr<KestPayInfo> cachePayInfo;

protected:
    void InitData() override;
    void Start() override;

private:
    void ShowOnly(engine::GameObject* panel);
};

// Extension calls of the default channel: the answer goes out as 151 (interception on).
class KestSDKDefaultExtend {
public:
    static constexpr const char* kSampleName = "此处是扩展方法名";
    static constexpr const char* kSampleAnswer = "此处是该扩展方法的模拟返回值";
    // The sample's fixed answer for kSampleName, else "调用扩展方法【<name>】成功，参数列表：<JSON of
    // the map>"; answers none.
    static core::NullableString ExtendFunc(const std::string& funcName, const IChannel::TextMap& dictionary);
};

}  // namespace KestSpace
