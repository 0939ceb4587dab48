/*
 * Holds the account layer's helpers: server addresses, DES and Base64 coding, input checks, the
 * saved user, and the reading of server replies. Saving a user joins phone and password, encrypts
 * them and writes the text to the preferences; getUser takes the same path backwards and gives ""
 * when a step fails. A reply body is turned into success, a tip to show or silence, and one that
 * is malformed is logged by its shape without its values. Patterns and the cipher are set up on
 * first use and then kept for the process's life.
 */
#include "sdk/adapters/qn_account.h"

// Has to stand before pcre2.h is included: the header maps its generic names to the library of
// this width, here the one that works on bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <pcre2.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "core/failures.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_urls.h"

// The build sets QN_ACCOUNT_SERVER (CMake cache entry of the same name).
#ifndef QN_ACCOUNT_SERVER
#define QN_ACCOUNT_SERVER "http://account.kest.invalid/index.php/RdAccount"
#endif

namespace QNSDKSpace {
namespace {

using Json = nlohmann::ordered_json;

// ---- patterns: compiled once, matched without Unicode classes, "$" only at the very end ----
class QnPattern {
public:
    // A pattern that does not compile leaves code_ null, and Matches then answers false for every
    // text.
    explicit QnPattern(const char* pattern) {
        int err = 0;
        PCRE2_SIZE at = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_DOLLAR_ENDONLY, &err,
                              &at, nullptr);
    }
    ~QnPattern() { pcre2_code_free(code_); }
    bool Matches(std::string_view text) const {
        if (!code_) return false;
        // Made for each call, so matching changes nothing in the shared compiled pattern.
        pcre2_match_data* md = pcre2_match_data_create_from_pattern(code_, nullptr);
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md, nullptr);
        pcre2_match_data_free(md);
        // Negative results cover both "no match" and matching errors, so an error counts as a text
        // that does not fit.
        return rc >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
};

// ---- DES through OpenSSL's legacy provider, in a library context of its own ----
class QnDes {
public:
    static QnDes& Get() {
        static QnDes des;
        return des;
    }
    // The cipher; null when the legacy provider is not there (every operation then fails).
    const EVP_CIPHER* Cipher() const { return cipher_; }

private:
    QnDes() {
        // A context of its own keeps the legacy provider out of the process-wide default one, so
        // other OpenSSL users are not affected by it.
        ctx_ = OSSL_LIB_CTX_new();
        legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
        // Loaded by name because OpenSSL stops falling back to the default provider by itself once
        // another provider has been loaded into the context.
        default_ = OSSL_PROVIDER_load(ctx_, "default");
        if (legacy_) cipher_ = EVP_CIPHER_fetch(ctx_, "DES-CBC", nullptr);
        if (!cipher_) KestSpace::Log::e("QNEncrypts: DES-CBC is not available (OpenSSL's legacy provider did not load)");
    }
    ~QnDes() = default;  // kept for the process's life
    OSSL_LIB_CTX* ctx_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

// Frees the context on every return path of RunDes; freeing a null one is harmless in OpenSSL.
struct CipherCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

// Runs one whole text through DES-CBC in either direction. Gives none when the cipher is
// unavailable, the key is not exactly 8 bytes, or OpenSSL reports a failure.
std::optional<std::string> RunDes(std::string_view in, std::string_view key, bool encrypt) {
    const EVP_CIPHER* cipher = QnDes::Get().Cipher();
    if (!cipher || key.size() != 8) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    CipherCtx ctx;
    if (!ctx.p || EVP_CipherInit_ex2(ctx.p, cipher, k, k, encrypt ? 1 : 0, nullptr) != 1) return std::nullopt;
    // OpenSSL's default padding adds 1 to 8 bytes, so 18 bytes encrypt to 24 and 8 bytes to 16.
    // The 16 spare bytes cover that, and the resize below cuts the buffer to what was written.
    std::string out(in.size() + 16, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.p, o, &n, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
        return std::nullopt;
    // Writes the last block behind the n bytes already there. When decrypting, this is where
    // malformed padding is noticed and turned into none.
    if (EVP_CipherFinal_ex(ctx.p, o + n, &tail) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// Strict standard Base64 (length a multiple of 4, "=" only at the end); none otherwise.
std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts the zero bytes that stand for "=" as output, so they are taken off
    // again: "QUI=" decodes to 3 bytes, one of them padding, which leaves "AB".
    std::size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    // Looks for "=" ahead of the counted padding. "QQ=B" counts one pad from its third character,
    // but the loop still reaches that character and refuses the text.
    for (std::size_t i = 0; i + pad < text.size(); ++i)
        if (text[i] == '=') return std::nullopt;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

// ---- replies ----

std::optional<int64_t> IntegerOf(const Json& v) {
    // Reads a JSON integer or a decimal string, so 1, "1" and "+1" are all 1. Fractional numbers,
    // a bare sign and text with any other character, spaces included, give none.
    if (v.is_number_integer()) {
        // An unsigned value above INT64_MAX would not survive the conversion to int64_t below.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return v.get<int64_t>();
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // At most 18 digits after the sign, leading zeros included: such a number always fits int64_t,
    // so the sum below can't overflow.
    if (s.size() == i || s.size() - i > 18) return std::nullopt;
    int64_t n = 0;
    for (std::size_t k = i; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
        n = n * 10 + (s[k] - '0');
    }
    return s[0] == '-' ? -n : n;
}

// A member read as text: a string, or a number's JSON text; none for anything else or "".
std::optional<std::string> TextMember(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    std::string text;
    // A numeric id is accepted as well: 42 and "42" both read as "42".
    if (it->is_string()) text = it->get<std::string>();
    else if (it->is_number()) text = it->dump();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Appends the keys and value types of a reply, never its values: {"s":1,"d":{"token":"x"}} becomes
// {"s":number,"d":{"token":string}}. Arrays show only their length and are not entered. Bad() logs
// this, so keep values out of it: login replies carry tokens.
void ShapeOf(const Json& j, std::string& out) {
    if (j.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ',';
            first = false;
            out += Json(it.key()).dump();
            out += ':';
            ShapeOf(it.value(), out);
        }
        out += '}';
    } else if (j.is_array()) {
        out += "array(" + std::to_string(j.size()) + ")";
    } else if (j.is_string()) out += "string";
    else if (j.is_number()) out += "number";
    else if (j.is_boolean()) out += "boolean";
    else out += "null";
}

// Ends the reading of a malformed reply: `why` goes to the log together with the body's shape,
// while the user gets only `tip`.
QNReply Bad(const char* tip, std::string_view body, const char* why) {
    KestSpace::Log::w(std::string("QN reply ") + why + ": " + QNReply::Shape(body));
    QNReply r;
    r.kind = QNReply::Kind::Tip;
    r.tip = tip;
    return r;
}

}  // namespace

// ---- QNConstants ----

std::string QNConstants::DefaultBaseUrl() { return QN_ACCOUNT_SERVER; }

// Returns the stored setting by reference, so assigning to the result changes the address for
// later calls. BaseUrl() uses it only while the URL table has no login address.
std::string& QNConstants::baseUrlSetting() {
    static std::string url = DefaultBaseUrl();
    return url;
}

std::string& QNConstants::credentialKeySetting() {
    static std::string key = kDefaultCredentialKey;
    return key;
}

// The URL table is looked at on each call, so an address filled in later takes over from the
// setting at once.
std::string QNConstants::BaseUrl() {
    const std::string& table = KestSpace::KestSDKUrls::SY_Login_Url;
    return table.empty() ? baseUrlSetting() : table;
}

std::string QNConstants::createOrderUrl() {
    std::string base = BaseUrl();
    static constexpr std::string_view kPart = "/RdAccount";
    // Orders are not under the account path, so every "/RdAccount" is cut out: a base ending in
    // "/index.php/RdAccount" gives "/index.php/pay/createOrder". The search resumes at the same
    // position because the erase moves the following text there.
    for (std::size_t at = base.find(kPart); at != std::string::npos; at = base.find(kPart, at)) base.erase(at, kPart.size());
    return base + "/pay/createOrder";
}

// ---- QNEncrypts ----

std::string QNEncrypts::md5(std::string_view str) { return KestSpace::KestUtils::MD5(str); }

// Returns the Base64 text of the encrypted bytes and throws on a key of the wrong length or a
// cipher failure, whereas DESDecrypt reports its failures as none.
std::string QNEncrypts::DESEncrypt(std::string_view str, std::string_view sKey) {
    if (sKey.size() != 8) throw core::ArgumentException("the key must be 8 characters");
    std::optional<std::string> bytes = RunDes(str, sKey, true);
    if (!bytes) throw core::InvalidOperationException("DES encryption failed");
    return KestSpace::KestUtils::Base64Encode(*bytes);
}

core::NullableString QNEncrypts::DESDecrypt(std::string_view pToDecrypt, std::string_view sKey) {
    std::optional<std::string> bytes = DecodeBase64(pToDecrypt);
    // DES output comes in whole 8-byte blocks, so any other length can't be a result of
    // DESEncrypt.
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0) return std::nullopt;
    return RunDes(*bytes, sKey, false);
}

// ---- QNUtils ----

bool QNUtils::checkPhone(std::string_view phone) {
    // Exactly 11 ASCII digits. The end anchor does not allow a trailing newline, here or in the
    // checks below.
    static const QnPattern p("^[0-9]{11}$");
    return p.Matches(phone);
}
bool QNUtils::checkPwd(std::string_view pwd) {
    static const QnPattern p("^[A-Za-z0-9_]{6,12}$");
    return p.Matches(pwd);
}
bool QNUtils::checkCaptcha(std::string_view captcha) {
    static const QnPattern p("^[0-9]{4}$");
    return p.Matches(captcha);
}
bool QNUtils::checkIdCard(std::string_view card) {
    // 17 digits, then a digit or a capital X; a lower-case "x" is refused.
    static const QnPattern p("^[0-9]{17}(?:[0-9]|X)$");
    return p.Matches(card);
}

// The saved text is "phone,pwd". Neither part is checked here; values that pass checkPhone and
// checkPwd hold no comma, so the text can be split at its only one. If encryption throws, the
// preferences keep their previous value.
void QNUtils::saveUser(const std::string& phone, const std::string& pwd) {
    KestSpace::KestPrefsAccess::Set(kUserKey, QNEncrypts::DESEncrypt(phone + "," + pwd, QNConstants::credentialKey()));
}

core::NullableString QNUtils::DecryptUser(std::string_view stored) {
    return QNEncrypts::DESDecrypt(stored, QNConstants::credentialKey());
}

// Returns the decrypted "phone,pwd" text. "" stands for no saved user, an empty entry and one that
// does not decrypt; only the last is logged.
std::string QNUtils::getUser() {
    if (!KestSpace::KestPrefsAccess::Has(kUserKey)) return "";
    const std::string stored = KestSpace::KestPrefsAccess::Get(kUserKey);
    if (stored.empty()) return "";
    core::NullableString user = DecryptUser(stored);
    if (!user) {
        KestSpace::Log::w("QN saved user does not read");
        return "";
    }
    return *user;
}

// Only the values are URL-encoded. Keys go in as they are, and so must already be fit for a URL;
// `url` must not hold a "?" yet. Parameters a=1 and b=2 append "?a=1&b=2".
std::string QNUtils::GetRequestURL(const std::string& url, const QNParams& param) {
    if (param.empty()) return url;
    std::string out = url + "?";
    bool first = true;
    for (const auto& [k, v] : param) {
        if (!first) out += '&';
        first = false;
        out += k;
        out += '=';
        out += KestSpace::KestUtils::UrlEncode(v);
    }
    return out;
}

std::vector<engine::InputField*> QNUtils::FindAllInputField(const engine::Component* component) {
    return KestSpace::KestUtils::FindAllInputField(component);
}

// A null object, one without an input field and an empty field all read as "".
std::string QNUtils::getText(engine::GameObject* obj) {
    engine::InputField* f = obj ? obj->GetComponent<engine::InputField>() : nullptr;
    return f ? f->GetText() : "";
}

engine::InputField* QNUtils::GetFocusInput(const std::vector<engine::InputField*>& inputs) {
    return KestSpace::KestUtils::GetFocusInput(inputs);
}

void QNUtils::SwitchFocus(const std::vector<engine::InputField*>& inputs) {
    if (!inputs.empty()) KestSpace::KestUtils::SwitchFocus(inputs);
}

void QNUtils::ClearInputFeilds(const std::vector<engine::InputField*>& inputs) { KestSpace::KestUtils::ClearInputFeilds(inputs); }

// ---- QNReply ----

std::string QNReply::Shape(std::string_view body) {
    const Json j = engine::TryParseJson<Json>(body);
    if (j.is_discarded() || !j.is_object()) return "no JSON object (" + std::to_string(body.size()) + " bytes)";
    std::string out;
    ShapeOf(j, out);
    return out;
}

// Sorts a reply by its integer status "s". 1 is success, and a login must then also bring user_id
// and token. Any other status shows the text of "m" as a tip, or stays silent without one. A null
// body gives the network tip without a log line.
QNReply QNReply::Read(const core::NullableString& body, bool isLogin) {
    QNReply r;
    if (!body) {
        r.kind = Kind::Tip;
        r.tip = kNetError;
        return r;
    }
    const Json j = engine::TryParseJson<Json>(*body);
    // A body that is no JSON object gets the network tip; the bad-format tip is kept for objects
    // whose members are missing or wrong.
    if (j.is_discarded() || !j.is_object()) return Bad(kNetError, *body, "is no JSON object");
    auto s = j.find("s");
    if (s == j.end()) return Bad(kBadFormat, *body, "has no status");
    const std::optional<int64_t> status = IntegerOf(*s);
    if (!status) return Bad(kBadFormat, *body, "has a status that is no integer");
    if (*status == 1) {
        if (isLogin) {
            auto d = j.find("d");
            if (d == j.end() || !d->is_object()) return Bad(kBadFormat, *body, "of a login has no data");
            // Both are read before the reply is filled, so uid and token are set together or not
            // at all.
            std::optional<std::string> uid = TextMember(*d, "user_id"), token = TextMember(*d, "token");
            if (!uid || !token) return Bad(kBadFormat, *body, "of a login lacks user_id or token");
            r.uid = std::move(*uid);
            r.token = std::move(*token);
        }
        r.kind = Kind::Success;
        return r;
    }
    auto m = j.find("m");
    if (m == j.end() || m->is_null()) return r;  // Silent
    r.tip = KestSpace::KestUtils::TextOf(*m);
    // An "m" whose text is empty counts as no message, so an empty tip is never shown.
    r.kind = r.tip.empty() ? Kind::Silent : Kind::Tip;
    return r;
}

}  // namespace QNSDKSpace
