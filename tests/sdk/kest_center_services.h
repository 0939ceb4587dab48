// KestCenterServices: the center and role services of the SDK, mounted on a KestTestServer (its
// routes "/api/" and "/roles/", the paths a production channel composes from its two domains).
//
// A service is named by its path without the channel and system parts:
//   center  "/api/p<channel>/<name>/o_system/<tag>": server_list, server, server_user_num, login,
//           notice_list, goods_list, create_order, group_server_list, new_server_list,
//           group_name_list, group_name_server_list
//   role    "/roles/<name>": role/lately, role/info, report/login, report/role_info
// Each answers its scripted reply (Set: a JSON body, or a function of the request; raw text for
// replies that are no JSON) with its own fault switches: the HTTP status and a delay. The defaults:
//   server_list   the column-header form: server_id, name, game_server_id; rows (1, A, g1), (2, B, g2)
//   server        one entry {"server_id", "name", "game_server_id"} for each id asked for
//   role/lately, role/info  roles on servers 1 and 2, recent logins ["1", "2"], first server "1"
//   server_user_num  {"<id>": "{\"num\": <n>}"} for each id asked for
//   login         "game_login_url" and "game_login_params" {"token": "gs-token"}
//   notice_list   one notice
//   goods_list    products p1 (price 6, "CNY") and p2 (price 30, "USD")
//   create_order  {"order_id": "O-<n>", "extension": {"pay_channel": "store"}}
//   grouped lists a header-form list with "server_group"; group_name_list ["east", "west"]
//   anything else {"status": 1, "msg": "ok", "data": {}}
// Requests are recorded by the server; Of(name) gives those of one service.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/sdk/kest_test_server.h"

namespace kest_test {

class KestCenterServices {
public:
    using Json = nlohmann::ordered_json;
    using Script = std::function<Json(const Received&)>;

    explicit KestCenterServices(KestTestServer& server) : server_(server) {
        server.On("/api/", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        server.On("/roles/", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    }

    static Json Ok(Json data) { return Json{{"status", 1}, {"msg", "ok"}, {"data", std::move(data)}}; }
    static Json Refused(const std::string& msg) { return Json{{"status", 0}, {"msg", msg}, {"data", Json::object()}}; }

    void Set(const std::string& name, Json body, int httpStatus = 200, int delayMs = 0) {
        Set(name, [body](const Received&) { return body; }, httpStatus, delayMs);
    }
    void Set(const std::string& name, Script script, int httpStatus = 200, int delayMs = 0) {
        std::lock_guard<std::mutex> g(lock_);
        replies_[name] = Reply{std::move(script), std::nullopt, httpStatus, delayMs};
    }
    void SetRaw(const std::string& name, std::string text) {
        std::lock_guard<std::mutex> g(lock_);
        replies_[name] = Reply{nullptr, std::move(text), 200, 0};
    }
    void Fault(const std::string& name, int httpStatus, int delayMs = 0) {
        std::lock_guard<std::mutex> g(lock_);
        Reply& r = replies_[name];
        r.httpStatus = httpStatus;
        r.delayMs = delayMs;
    }

    // The service name of a request path ("" for no service of these).
    static std::string NameOf(const std::string& path) {
        if (path.rfind("/roles/", 0) == 0) return path.substr(7);
        if (path.rfind("/api/p", 0) != 0) return "";
        const std::size_t start = path.find('/', 6);
        const std::size_t end = path.find("/o_system/");
        if (start == std::string::npos || end == std::string::npos || end <= start) return "";
        return path.substr(start + 1, end - start - 1);
    }

    std::vector<Received> Of(const std::string& name) const {
        std::vector<Received> out;
        for (const Received& r : server_.Requests())
            if (NameOf(r.path) == name) out.push_back(r);
        return out;
    }
    std::size_t CountOf(const std::string& name) const { return Of(name).size(); }

    static Json DefaultReply(const std::string& name, const Received& r) {
        auto ids = [&r](const char* field) {
            std::vector<std::string> out;
            std::string s = r.Field(field);
            std::size_t i = 0;
            while (!s.empty() && i <= s.size()) {
                std::size_t c = s.find(',', i);
                if (c == std::string::npos) c = s.size();
                out.push_back(s.substr(i, c - i));
                i = c + 1;
            }
            return out;
        };
        if (name == "server_list")
            return Ok({{"server_header", {"server_id", "name", "game_server_id"}},
                       {"server_list", Json::array({Json::array({"1", "A", "g1"}), Json::array({"2", "B", "g2"})})},
                       {"rnd_num", 7}});
        if (name == "server") {
            Json list = Json::array();
            for (const std::string& id : ids("server_id"))
                list.push_back({{"server_id", id}, {"name", "S" + id}, {"game_server_id", "g" + id}});
            return Ok({{"server_list", list}});
        }
        if (name == "role/lately" || name == "role/info")
            return Ok({{"first_server_id", "1"},
                       {"role_info_list", Json::array({Json{{"server_id", "1"}, {"role_id", "r1"}},
                                                       Json{{"server_id", "2"}, {"role_id", "r2"}}})},
                       {"recent_login_server_list", Json::array({"1", "2"})}});
        if (name == "server_user_num") {
            Json data = Json::object();
            int n = 1;
            for (const std::string& id : ids("game_server_ids")) data[id] = Json{{"num", n++}}.dump();
            return Ok(data);
        }
        if (name == "login")
            return Ok({{"game_login_url", "tcp://127.0.0.1:9000/login"}, {"game_login_params", {{"token", "gs-token"}}}});
        if (name == "notice_list") return Ok({{"notice_list", Json::array({Json{{"title", "维护公告"}, {"content", "c"}}})}});
        if (name == "goods_list")
            return Ok({{"product_list",
                        Json::array({Json{{"id", "p1"}, {"product_id", "store.p1"}, {"name", "Gems"}, {"desc", "60 gems"},
                                          {"price", 6}, {"currency", "CNY"}},
                                     Json{{"id", "p2"}, {"product_id", "store.p2"}, {"name", "Chest"}, {"desc", "a chest"},
                                          {"price", 30}, {"currency", "USD"}}})}});
        if (name == "create_order") {
            static std::atomic<int> order{0};
            return Ok({{"order_id", "O-" + std::to_string(++order)}, {"extension", {{"pay_channel", "store"}}}});
        }
        if (name == "group_server_list" || name == "new_server_list" || name == "group_name_server_list")
            return Ok({{"server_header", {"server_id", "name"}},
                       {"server_list", Json::array({Json::array({"11", "East-1"}), Json::array({"12", "East-2"})})},
                       {"server_group", r.Field("server_group")}});
        if (name == "group_name_list") return Ok({{"group_name_list", Json::array({"east", "west"})}});
        return Ok(Json::object());
    }

private:
    struct Reply {
        Script script;
        std::optional<std::string> raw;
        int httpStatus = 200;
        int delayMs = 0;
    };

    void Answer(const httplib::Request& req, httplib::Response& res) {
        const std::string name = NameOf(req.path);
        Reply reply;
        {
            std::lock_guard<std::mutex> g(lock_);
            auto it = replies_.find(name);
            if (it != replies_.end()) reply = it->second;
        }
        if (reply.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        if (reply.httpStatus != 200) {
            res.status = reply.httpStatus;
            res.set_content("fault", "text/plain");
            return;
        }
        if (reply.raw) {
            res.set_content(*reply.raw, "text/plain");
            return;
        }
        Received r;
        const std::vector<Received> all = server_.Requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->path == req.path) {
                r = *it;
                break;
            }
        const Json body = reply.script ? reply.script(r) : DefaultReply(name, r);
        res.set_content(body.dump(), "application/json");
    }

    KestTestServer& server_;
    mutable std::mutex lock_;
    std::map<std::string, Reply> replies_;
};

}  // namespace kest_test
