// The SDK account service and the real-name service of the scripted HTTPS peer (KestTestServer),
// for tests and the demo's SDK server. Every login POST must carry a valid "k_sign" made with
// `appKey` (when it is set); a bad one is answered {"status": 0, "msg": "sign error"}.
//
//   channel login  /svc/login_three_url, /api/p<id>/login_three/...   needs "device_id"
//   automatic      /svc/auto_login_url,  /api/p<id>/auto_login/...    needs a "login_token" issued here
//   direct login   /svc/direct_login_url, /api/p<id>/direct_login/... needs a "direct_login_token" issued here
//   unbind role    /svc/unbind_role_url, /roles/role/unbind_role
//   real name      /realname/verify, /realname/status (GET; "sign" with `realNameKey`)
//   extra data     /svc/channel_extra_url, /api/p<id>/channel_extra/... the game's init extra data
//                  `extraData` (only while it is set; else the peer echoes)
// A login reply is {"status", "msg", "data": {"game_id", "kest_uid", "channel_uid", "kest_token",
// "login_token" (a token whose payload carries "exp" = `tokenExp`, or now + 1 day), "direct_login_token"
// (when `issueDirectToken`), "extension" (when set), "info": {...}}}; `status` answers another status
// (1300: the channel's check failed) with `msg`; `missingKeys` leaves keys of "data" out. The info
// holds "realname_switch"/"crc"/"fangchenmi_flag" when `realNameSwitch` >= 0 (the flag 1 once the
// real-name check passed), "fangchenmi_switch"/"fangchenmi_block" when `fcmSwitch` >= 0, and the
// two real-name URLs. The real-name check answers pending (flag 0) for `pendingPolls` status
// queries, then passes (flag 1, crc "crc-ok") or, with `refuse`, answers status 0 "refused".
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace kest_test {

inline std::string Md5Hex(const std::string& text) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(hex[d[i] >> 4]);
        out.push_back(hex[d[i] & 15]);
    }
    return out;
}

inline std::string Base64Url(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        v = (v << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(a[(v >> bits) & 63]);
        }
    }
    if (bits > 0) out.push_back(a[(v << (6 - bits)) & 63]);
    return out;
}

// A token of three parts whose payload (base64url, no padding) is {"uid": uid, "exp": exp}.
inline std::string MakeToken(const std::string& uid, long long exp) {
    return Base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
           Base64Url(nlohmann::ordered_json{{"uid", uid}, {"exp", exp}}.dump()) + "." + Base64Url("signature");
}

// The services' order of parameter names: the root collation of ICU (names that it calls equal by
// their bytes). The collator is opened once; comparing through it is safe from any thread.
inline bool ServiceNameLess(const std::string& a, const std::string& b) {
    static UCollator* const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        return U_FAILURE(status) ? nullptr : c;
    }();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                    static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS;
    }
    return a < b;
}

// The fields in the services' order; of a name given twice the later value stays.
inline std::vector<std::pair<std::string, std::string>> ServiceOrder(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : fields) {
        auto same = std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.first == f.first; });
        if (same != out.end()) same->second = f.second;
        else out.push_back(f);
    }
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return ServiceNameLess(x.first, y.first); });
    return out;
}

// The account server's check of "k_sign": the non-empty values of every field but "k_sign", in the
// services' order of names, joined with "&", the key inserted at the timestamp's last digit, MD5 in
// lower-case hex.
inline bool SignOk(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> rest;
    std::string timestamp, sign;
    for (const auto& [k, v] : fields) {
        if (k == "k_sign") {
            sign = v;
            continue;
        }
        rest.emplace_back(k, v);
        if (k == "k_timestamp") timestamp = v;
    }
    const auto sorted = ServiceOrder(rest);
    std::string text;
    for (const auto& [k, v] : sorted) {
        if (v.empty()) continue;
        if (!text.empty()) text += "&";
        text += v;
    }
    if (timestamp.empty() || sign.empty()) return false;
    const std::size_t at = static_cast<std::size_t>(timestamp.back() - '0');
    if (at > text.size()) return false;
    text.insert(at, key);
    return Md5Hex(text) == sign;
}

class LoginService {
public:
    using Json = nlohmann::ordered_json;
    // The script (set before the request it shapes).
    std::string appKey, realNameKey;
    int status = 1;
    std::string msg = "ok";
    long long tokenExp = 0;  // 0: now + one day
    bool issueDirectToken = false;
    std::string extension;  // the "extension" text; empty: none
    std::vector<std::string> missingKeys;
    int realNameSwitch = -1, fcmSwitch = -1, fcmBlock = 0;
    std::string blockMsg = "play time is over";
    int pendingPolls = 0;
    bool refuse = false;
    std::string base;  // the peer's own address, for the real-name URLs
    Json extraData;    // the init extra data the channel-extra route answers; null: not served

    std::atomic<int> logins{0}, autoLogins{0}, directLogins{0}, statusQueries{0}, verifies{0};

    bool RealNamePassed() const { return passed_; }
    // The script back to its defaults (keys, address, issued tokens and counters kept).
    void ResetScript() {
        std::lock_guard<std::mutex> g(lock_);
        status = 1;
        msg = "ok";
        tokenExp = 0;
        issueDirectToken = false;
        extension.clear();
        missingKeys.clear();
        realNameSwitch = fcmSwitch = -1;
        fcmBlock = 0;
        pendingPolls = 0;
        refuse = false;
        passed_ = false;
    }

    // Whether this request was one of the service's; answers it then.
    bool Serve(const httplib::Request& req, httplib::Response& res, const std::vector<std::pair<std::string, std::string>>& form) {
        const std::string& p = req.path;
        auto is = [&](const char* svc, const char* api) {
            return p == std::string("/svc/") + svc || (p.rfind("/api/p", 0) == 0 && p.find(api) != std::string::npos);
        };
        if (is("login_three_url", "/login_three/")) return Login(res, form, "channel");
        if (is("auto_login_url", "/auto_login/")) return Login(res, form, "auto");
        if (is("direct_login_url", "/direct_login/")) return Login(res, form, "direct");
        if (p == "/svc/unbind_role_url" || p == "/roles/role/unbind_role") {
            Reply(res, Field(form, "role_id").empty() ? Json{{"status", 0}, {"msg", "no role"}} : Json{{"status", 1}, {"msg", "ok"}});
            return true;
        }
        if (p == "/realname/verify" || p == "/realname/status") return RealName(req, res, p == "/realname/verify");
        if (is("channel_extra_url", "/channel_extra/")) {
            std::lock_guard<std::mutex> g(lock_);
            if (extraData.is_null()) return false;
            Reply(res, {{"status", 1}, {"msg", "ok"}, {"data", extraData}});
            return true;
        }
        return false;
    }

private:
    static std::string Field(const std::vector<std::pair<std::string, std::string>>& form, const std::string& n) {
        for (const auto& [k, v] : form)
            if (k == n) return v;
        return {};
    }
    // The envelope always carries "data" (an empty object when the reply has none).
    static void Reply(httplib::Response& res, Json j) {
        if (!j.contains("data")) j["data"] = Json::object();
        res.set_content(j.dump(), "application/json");
    }

    bool Login(httplib::Response& res, const std::vector<std::pair<std::string, std::string>>& form, const std::string& kind) {
        std::lock_guard<std::mutex> g(lock_);
        if (!appKey.empty() && !SignOk(form, appKey)) {
            Reply(res, {{"status", 0}, {"msg", "sign error"}});
            return true;
        }
        if (Field(form, "device_id").empty()) {
            Reply(res, {{"status", 0}, {"msg", "no device_id"}});
            return true;
        }
        if (kind == "auto") {
            ++autoLogins;
            if (!issued_.count(Field(form, "login_token"))) {
                Reply(res, {{"status", 0}, {"msg", "token invalid"}});
                return true;
            }
        } else if (kind == "direct") {
            ++directLogins;
            if (!direct_.count(Field(form, "direct_login_token"))) {
                Reply(res, {{"status", 0}, {"msg", "direct token invalid"}});
                return true;
            }
        } else {
            ++logins;
        }
        if (status != 1) {
            Reply(res, {{"status", status}, {"msg", msg}});
            return true;
        }
        const long long now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string uid = "k" + std::to_string(++serial_);
        const std::string token = MakeToken(uid, tokenExp ? tokenExp : now + 86400);
        issued_.insert(token);
        Json data{{"game_id", "g7"}, {"kest_uid", uid}, {"channel_uid", "channel-user-1"}, {"kest_token", "kt-" + uid},
                  {"login_token", token}};
        if (issueDirectToken) {
            const std::string d = "dt-" + uid;
            direct_.insert(d);
            data["direct_login_token"] = d;
        }
        if (!extension.empty()) data["extension"] = extension;
        Json info = Json::object();
        if (realNameSwitch >= 0) {
            info["realname_switch"] = realNameSwitch;
            info["crc"] = "crc-" + uid;
            info["fangchenmi_flag"] = passed_ ? 1 : 0;
            info["real_name_url"] = base + "/realname/verify";
            info["real_name_status_url"] = base + "/realname/status";
        }
        if (fcmSwitch >= 0) {
            info["fangchenmi_switch"] = fcmSwitch;
            info["fangchenmi_block"] = fcmBlock;
        }
        data["info"] = info;
        for (const std::string& k : missingKeys) data.erase(k);
        Reply(res, {{"status", 1}, {"msg", fcmBlock > 0 ? blockMsg : msg}, {"data", data}});
        return true;
    }

    bool RealName(const httplib::Request& req, httplib::Response& res, bool verify) {
        std::lock_guard<std::mutex> g(lock_);
        std::vector<std::pair<std::string, std::string>> rest;
        std::string sign;
        for (const auto& [k, v] : req.params) {
            if (k == "sign") sign = v;
            else rest.emplace_back(k, v);
        }
        const auto sorted = ServiceOrder(rest);
        std::string text;
        for (const auto& [k, v] : sorted) text += (text.empty() ? "" : "&") + k + "=" + v;
        if (Md5Hex(text + realNameKey) != sign) {
            Reply(res, {{"status", 0}, {"msg", "sign error"}});
            return true;
        }
        if (verify) {
            ++verifies;
            polls_ = 0;
            if (pendingPolls > 0) {
                Reply(res, {{"status", 1}, {"msg", "pending"}, {"data", {{"flag", 0}}}});
                return true;
            }
        } else {
            ++statusQueries;
            if (++polls_ <= pendingPolls) {
                Reply(res, {{"status", 1}, {"msg", "pending"}, {"data", {{"flag", 0}}}});
                return true;
            }
        }
        if (refuse) {
            Reply(res, {{"status", 0}, {"msg", "refused"}});
            return true;
        }
        passed_ = true;
        Reply(res, {{"status", 1}, {"msg", "passed"}, {"data", {{"flag", 1}, {"crc", "crc-ok"}}}});
        return true;
    }

    std::mutex lock_;
    std::set<std::string> issued_, direct_;
    int serial_ = 1000, polls_ = 0;
    bool passed_ = false;
};

}  // namespace kest_test
