// KestAccountService: the in-house phone-account service, mounted on a KestTestServer under
// "/index.php/RdAccount/" (its production path) and "/svc/sy_login_url/" (the address the peer's
// init reply gives as the URL table's login address), for tests and the demo's SDK server.
//
// Every request is a GET with its parameters in the query; every reply a JSON object
// {"s": status, "m": message[, "d": data]}. The services, by the last part of the path:
//   code           type=reg|pwdcode, phone=<11 digits>: issues `nextCode` for that phone and
//                  purpose; "reg" for a registered phone is refused ("手机号已注册")
//   regbyacc       account, pwd (an MD5), channel_id: registers the account ("账号已存在" when taken,
//                  "密码不能为空" without pwd)
//   login          acc, type=account, pwd, channel_id: the account's MD5 must match ("账号或密码错误");
//                  "d" = {"user_id": "<n>", "token": "qn-token-<n>-<k>"}
//   getpwdbyphone  phone, pwd, code: the issued "pwdcode" code must match ("验证码错误"); sets pwd
//   anything else  {"s": 0, "m": "unknown service"}
// Switches: `statusAsText` sends "s" as text ("1"); `loginWithoutData` answers a good login without
// "d"; `loginWithout` leaves that key out of "d"; `statusNotInteger` answers every service with
// "s": "ok". Script(name, body) answers a service with a fixed text instead (until Unscript). The
// peer's own fault switches (delayMs, status500, notJson, dropConnection) hold for these routes
// too. Requests are recorded by the server; Of(name) gives those of one service.
#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "apps/kest_sdk_server/kest_sdk_peer.h"

namespace kest_test {

class KestAccountService {
public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kPath = "/index.php/RdAccount";
    static constexpr const char* kTablePath = "/svc/sy_login_url";

    explicit KestAccountService(KestTestServer& server) : server_(server) {
        for (const char* prefix : {kPath, kTablePath})
            server.On(std::string(prefix) + "/", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    }

    std::string BaseUrl() const { return server_.Url(kPath); }

    std::atomic<bool> statusAsText{false}, loginWithoutData{false}, statusNotInteger{false};
    std::string loginWithout;  // "user_id" or "token": left out of a login's "d"
    std::string nextCode = "2468";

    // Accounts: phone -> MD5 of the password.
    void AddAccount(const std::string& phone, const std::string& md5) {
        std::lock_guard<std::mutex> g(lock_);
        accounts_[phone] = md5;
    }
    std::optional<std::string> AccountMd5(const std::string& phone) const {
        std::lock_guard<std::mutex> g(lock_);
        auto it = accounts_.find(phone);
        return it == accounts_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void Script(const std::string& name, std::string body) {
        std::lock_guard<std::mutex> g(lock_);
        scripts_[name] = std::move(body);
    }
    void Unscript(const std::string& name) {
        std::lock_guard<std::mutex> g(lock_);
        scripts_.erase(name);
    }

    static std::string NameOf(const std::string& path) {
        for (const char* prefix : {kPath, kTablePath}) {
            const std::string p = std::string(prefix) + "/";
            if (path.rfind(p, 0) == 0) return path.substr(p.size());
        }
        return "";
    }
    std::vector<Received> Of(const std::string& name) const {
        std::vector<Received> out;
        for (const Received& r : server_.Requests())
            if (NameOf(r.path) == name) out.push_back(r);
        return out;
    }

private:
    Json Reply(int status, const std::string& msg) const {
        Json j;
        if (statusNotInteger) j["s"] = "ok";
        else if (statusAsText) j["s"] = std::to_string(status);
        else j["s"] = status;
        j["m"] = msg;
        return j;
    }

    void Answer(const httplib::Request& req, httplib::Response& res) {
        const std::string name = NameOf(req.path);
        {
            std::lock_guard<std::mutex> g(lock_);
            if (auto it = scripts_.find(name); it != scripts_.end()) {
                res.set_content(it->second, "application/json");
                return;
            }
        }
        auto param = [&req](const char* k) { return req.has_param(k) ? req.get_param_value(k) : std::string(); };
        Json body;
        std::lock_guard<std::mutex> g(lock_);
        if (name == "code") {
            const std::string type = param("type"), phone = param("phone");
            if ((type != "reg" && type != "pwdcode") || phone.size() != 11) body = Reply(0, "参数错误");
            else if (type == "reg" && accounts_.count(phone)) body = Reply(0, "手机号已注册");
            else {
                codes_[type + ":" + phone] = nextCode;
                body = Reply(1, "验证码已发送");
            }
        } else if (name == "regbyacc") {
            const std::string acc = param("account"), pwd = param("pwd");
            if (acc.empty() || pwd.empty()) body = Reply(0, "密码不能为空");
            else if (accounts_.count(acc)) body = Reply(0, "账号已存在");
            else {
                accounts_[acc] = pwd;
                body = Reply(1, "注册成功");
            }
        } else if (name == "login") {
            auto it = accounts_.find(param("acc"));
            if (param("type") != "account" || it == accounts_.end() || it->second != param("pwd")) body = Reply(0, "账号或密码错误");
            else {
                body = Reply(1, "登录成功");
                const std::string uid = std::to_string(1000 + std::distance(accounts_.begin(), it));
                Json d{{"user_id", uid}, {"token", "qn-token-" + uid + "-" + std::to_string(++logins_)}};
                if (!loginWithout.empty()) d.erase(loginWithout);
                if (!loginWithoutData) body["d"] = d;
            }
        } else if (name == "getpwdbyphone") {
            const std::string phone = param("phone");
            auto code = codes_.find("pwdcode:" + phone);
            if (code == codes_.end() || code->second != param("code")) body = Reply(0, "验证码错误");
            else if (!accounts_.count(phone)) body = Reply(0, "账号不存在");
            else {
                accounts_[phone] = param("pwd");
                codes_.erase(code);
                body = Reply(1, "密码已重置");
            }
        } else {
            body = Reply(0, "unknown service");
        }
        res.set_content(body.dump(), "application/json");
    }

    KestTestServer& server_;
    mutable std::mutex lock_;
    std::map<std::string, std::string> accounts_, codes_, scripts_;
    int logins_ = 0;
};

}  // namespace kest_test
