// The client of the in-house phone-account service: its addresses (QNConstants), the digest and
// cipher of the saved user (QNEncrypts), the validation patterns, the query builder and the saved
// user (QNUtils), the account that logged in last (QNUser), the role and charge records, and the
// reading of the service's replies (QNReply).
//
// Requests are GETs whose parameters travel in the query; a reply is a JSON object:
//   "s"  status, an integer as a JSON number or as text; 1 is success
//   "m"  the message shown to the player when the status is not 1
//   "d"  a login's data: "user_id" and "token", each read as text
// Saved user: the preference "UserInfo" holds Base64(DES-CBC(account + "," + password)), UTF-8,
// PKCS#7 padded, with the credential key (8 ASCII characters) as both key and vector. The service
// takes password logins only, so the entry stays reversible; it, the password, its digest, the
// codes and the tokens never reach a log line (Log::Redact masks "pwd" and "UserInfo" values too).
// Main thread only, except QNEncrypts and the checks, which are safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/nullable_string.h"

namespace engine {
class Component;
class GameObject;
class InputField;
}  // namespace engine

namespace QNSDKSpace {

// Query parameters in the order they are sent.
using QNParams = std::vector<std::pair<std::string, std::string>>;

class QNConstants {
public:
    // The build's account service (CMake's QN_ACCOUNT_SERVER), path "/index.php/RdAccount".
    static std::string DefaultBaseUrl();
    // The base address: the SDK's URL table's SY_Login_Url when it is not empty, else the setting.
    static std::string BaseUrl();
    static void SetBaseUrl(std::string url) { baseUrlSetting() = std::move(url); }
    static void ResetBaseUrl() { baseUrlSetting() = DefaultBaseUrl(); }

    static std::string registerUrl() { return BaseUrl() + "/regbyacc"; }
    static std::string loginUrl() { return BaseUrl() + "/login"; }
    static std::string codeUrl() { return BaseUrl() + "/code"; }
    static std::string changePwdUrl() { return BaseUrl() + "/getpwdbyphone"; }
    static std::string loginServerUrl() { return BaseUrl() + "/loginserver"; }
    static std::string hasGardUrl() { return BaseUrl() + "/hasCard"; }
    static std::string bindCardUrl() { return BaseUrl() + "/bindCard"; }
    static std::string getBalanceUrl() { return BaseUrl() + "/getmoney"; }
    // BaseUrl with every "/RdAccount" removed, then "/pay/createOrder".
    static std::string createOrderUrl();

    // The key and vector of the saved user (8 ASCII characters); a setting.
    static constexpr const char* kDefaultCredentialKey = "pwarhnto";
    static const std::string& credentialKey() { return credentialKeySetting(); }
    static void SetCredentialKey(std::string key) { credentialKeySetting() = std::move(key); }

private:
    static std::string& baseUrlSetting();
    static std::string& credentialKeySetting();
};

// The account that logged in last (for the process's life).
class QNUser {
public:
    static inline std::string phone, uid, token;
    static void Clear() { phone.clear(), uid.clear(), token.clear(); }
};

struct QNRoleInfo {
    static constexpr int SELECT_SERVER = 0, CREATE_ROLE = 1, ENTER_GAME = 2, LEVEL_UP = 3, EXIT_GAME = 4;
    std::string RoleId, RoleLevel, RoleName, ServerId, ServerName, VipLevel, Power, CreateRoleTime, Extra;
    int ReportType = SELECT_SERVER;
};

struct QNChargeInfo {
    int BuyNum = 0, CoinNum = 0;
    std::string CpOrderId, Extension, OrderId;
    int Price = 0;
    std::string ProductId, ProductDesc, ProductName;
    int Ratio = 0;
    QNRoleInfo RoleInfo;
    bool isPro = false;
    std::string itemId;
};

class QNEncrypts {
public:
    // 32 lower-case hex digits of the UTF-8 bytes.
    static std::string md5(std::string_view str);
    // DES-CBC, PKCS#7, key and vector the ASCII bytes of sKey, as standard Base64. A key that is
    // not 8 characters throws core::ArgumentException "the key must be 8 characters".
    static std::string DESEncrypt(std::string_view str, std::string_view sKey);
    // The reverse; none for text that is no Base64 of whole blocks, a wrong padding (another key)
    // or a key that is not 8 characters. Never logs what it read.
    static core::NullableString DESDecrypt(std::string_view pToDecrypt, std::string_view sKey);
};

class QNUtils {
public:
    static constexpr const char* kUserKey = "UserInfo";

    // Whole-text matches of ASCII patterns ($ is the end of the text, not a final line feed).
    static bool checkPhone(std::string_view phone);      // ^\d{11}$
    static bool checkPwd(std::string_view pwd);          // ^\w{6,12}$
    static bool checkCaptcha(std::string_view captcha);  // ^\d{4}$
    static bool checkIdCard(std::string_view card);      // ^\d{17}(?:\d|X)$

    // Replaces the saved user.
    static void saveUser(const std::string& phone, const std::string& pwd);
    // "account,password", or "" when none is saved, the entry is empty or it does not decrypt
    // (one line, "QN saved user does not read", without the entry).
    static std::string getUser();
    // The text a stored entry decrypts to under the credential key; none when it does not.
    static core::NullableString DecryptUser(std::string_view stored);

    // url, then "?" and key=value pairs joined by "&" (values percent-encoded) when there are any.
    static std::string GetRequestURL(const std::string& url, const QNParams& param);

    // Input fields (the views' part).
    static std::vector<engine::InputField*> FindAllInputField(const engine::Component* component);
    static std::string getText(engine::GameObject* obj);  // "" without a field
    static engine::InputField* GetFocusInput(const std::vector<engine::InputField*>& inputs);
    static void SwitchFocus(const std::vector<engine::InputField*>& inputs);  // nothing for none
    static void ClearInputFeilds(const std::vector<engine::InputField*>& inputs);
    static std::string GetPathChar() { return "/"; }
};

// What a reply means to a flow: one tip, a success (with the login's data), or nothing to show.
struct QNReply {
    enum class Kind { Tip, Success, Silent };
    Kind kind = Kind::Silent;
    std::string tip;         // Kind::Tip
    std::string uid, token;  // Kind::Success of a login

    static constexpr const char* kNetError = "网络请求出错！";
    static constexpr const char* kBadFormat = "服务器返回格式不正确";

    // Reads a body (none: the request failed). A body that is no JSON object gives kNetError; one
    // without "s", with an "s" that is no integer, or a login success without "d"."user_id" and
    // "d"."token" (texts or numbers, not empty) gives kBadFormat; either writes one line with the
    // reply's shape (Shape). Status 1 is Success; another gives "m"'s text as a tip, or Silent.
    static QNReply Read(const core::NullableString& body, bool isLogin);
    // The keys and kinds of a JSON text, never its values: {"s":number,"d":{"token":string}};
    // "no JSON object (<n> bytes)" for anything else.
    // ("s" counts as an integer when it is a JSON integer or text of an optional sign and 1 to 18
    // digits; 1.0 and " 1" do not.)
    static std::string Shape(std::string_view body);
};

}  // namespace QNSDKSpace
