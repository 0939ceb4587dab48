// KestTestServer: a scripted HTTPS peer of the SDK on 127.0.0.1 (an ephemeral port), for tests and
// benchmarks. It makes a self-signed certificate for 127.0.0.1/localhost at start and trusts it in
// the engine's web requests (WebRequest::SetTrustedCaFile), so every check of the client stays on.
//
// Routes:
//   /init, /api/p<id>/init/o_system/<system>
//                        the URL table envelope {"status": 1, "msg": "ok", "data": {"urls":
//                        [{"host": <itself>, <key>: "/svc/<key>", ...}], "channel_id": 7,
//                        "extra": {...}}}; `initMissing` keys are left out, `initExtra` = null
//                        leaves "extra" out, `initStatus`/`initMsg` set the envelope's status
//   /file/<name>         the bytes of files[name]; with Content-Length unless `chunked`
//   /upload              echoes the body's size and content type
//   anything else        echoes what arrived: {"status": 1, "msg": "ok", "data": {"method", "path",
//                        "query" (raw text), "params" (query pairs), "form" (form fields),
//                        "headers" (names in lower case), "body"}}
// Fault switches (for every route): delayMs before answering, status500, notJson (a body of
// plain text), dropConnection (headers, then the connection closes mid-body).
// Reply-size and redirect faults (for every route, after delayMs): see the block of hugeBody.
// Reply faults of a hostile server (DeepReplyOn, CutReplyOn): see the block of that name below.
// Cut body (for /file/ only): cutBody announces the file's whole Content-Length, sends the first
// half of its bytes and closes the connection.
// Every request is recorded (Received) before it is answered. `login` is the account and real-name
// service (kest_login_service.h), answered before the routes added with On. Later services add
// their routes with On (or Mount, for a function given the server).
#pragma once

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "apps/kest_sdk_server/kest_login_service.h"
#include "platform/engine/web_request.h"

namespace kest_test {

struct Received {
    std::string method, path, query, body;
    std::multimap<std::string, std::string> params;  // query pairs, decoded
    std::vector<std::pair<std::string, std::string>> form;  // form fields in order, decoded
    std::map<std::string, std::string> headers;      // names in lower case
    std::string Param(const std::string& n) const {
        auto it = params.find(n);
        return it == params.end() ? std::string() : it->second;
    }
    std::size_t ParamCount(const std::string& n) const { return params.count(n); }
    std::string Field(const std::string& n) const {
        for (const auto& [k, v] : form)
            if (k == n) return v;
        return {};
    }
    bool HasField(const std::string& n) const {
        for (const auto& kv : form)
            if (kv.first == n) return true;
        return false;
    }
    std::string Header(const std::string& n) const {
        auto it = headers.find(n);
        return it == headers.end() ? std::string() : it->second;
    }
};

// The fourteen required and six optional keys of the init reply's URL table.
inline const std::vector<std::string>& InitUrlKeys() {
    static const std::vector<std::string> keys{
        "dynamic_update_url", "login_three_url", "auto_login_url", "notice_list_url", "server_list_url",
        "server_url", "login_server_url", "goods_list_url", "create_order_url", "payback_url",
        "get_user_role_info_url", "report_user_role_info_url", "report_user_login_url", "get_lately_login_url",
        "server_user_num_url", "unbind_role_url", "delete_account_url", "sy_login_url", "channel_extra_url",
        "direct_login_url"};
    return keys;
}

class KestTestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Fault switches and the init script (set before the request they shape).
    std::atomic<int> delayMs{0};
    std::atomic<bool> status500{false}, notJson{false}, dropConnection{false}, chunked{false};
    std::vector<std::string> initMissing;
    nlohmann::ordered_json initExtra = {{"isTiShen", "false"}, {"n", 4}};
    int initStatus = 1;
    std::string initMsg = "ok";
    std::map<std::string, std::string> files;
    LoginService login;

    // ---- reply-size and redirect faults ----
    // hugeBody > 0: the answer announces that many bytes (Content-Length) and makes them as they
    //   are read. endlessBody: an answer without a length that goes on until the client hangs up
    //   (it ends after endlessCap bytes, a safety net against a client that never does).
    // redirectHops > 0: a request is answered 302 to its own path with "qn_hop=<k>" in the query
    //   until it was redirected that many times (each hop waits delayMs), then served as usual.
    // redirects: path -> address; a request for that path is answered 302 to the address (another
    //   origin, plain http).
    std::atomic<int64_t> hugeBody{0};
    std::atomic<bool> endlessBody{false};
    int64_t endlessCap = int64_t{256} << 20;
    std::atomic<int> redirectHops{0};
    std::map<std::string, std::string> redirects;
    // ---- reply faults of a hostile server ----
    // Each switch names a piece of a path: a request whose path holds it gets the fault; "" (as at
    // start) switches it off. Either may be switched while the server runs.
    //   DeepReplyOn  answered {"status": 1, "msg": "ok", "data": {"deep": <kDeepLevels nested
    //                arrays>}} (about 200 KB) in place of its route's reply
    //   CutReplyOn   its route's reply ends in the middle of the value of its first "kest_token"
    //                (a reply without one is sent whole)
    static constexpr int kDeepLevels = 100000;
    void DeepReplyOn(std::string pathPart) {
        std::lock_guard<std::mutex> g(faultLock_);
        deepReplyOn_ = std::move(pathPart);
    }
    void CutReplyOn(std::string pathPart) {
        std::lock_guard<std::mutex> g(faultLock_);
        cutReplyOn_ = std::move(pathPart);
    }
    static std::string DeepNesting(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
    // ---- end of the reply faults ----
    // Cut body: /file/ answers stop half-way (see above).
    std::atomic<bool> cutBody{false};

    KestTestServer() {
        dir_ = std::filesystem::temp_directory_path() / ("qn_kest_tls_" + std::to_string(::getpid()) + "_" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        MakeCertificate();
        server_ = std::make_unique<httplib::SSLServer>(CertPath().c_str(), (dir_ / "key.pem").string().c_str());
        server_->set_keep_alive_max_count(1000);
        auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
        server_->Get(".*", serve);
        server_->Post(".*", serve);
        server_->set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) { CutReply(req, res); });
        On("/init", [this](const httplib::Request&, httplib::Response& res) { res.set_content(InitReply(), "application/json"); });
        // The default channel's init address: "/api/p<channel id>/init/o_system/<system>".
        OnMatch([this](const httplib::Request& req, httplib::Response& res) {
            if (req.path.rfind("/api/p", 0) != 0 || req.path.find("/init/o_system/") == std::string::npos) return false;
            res.set_content(InitReply(), "application/json");
            return true;
        });
        On("/file/", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = files.find(req.path.substr(6));
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            const std::string bytes = it->second;
            if (cutBody) {
                res.set_content_provider(bytes.size(), "application/octet-stream",
                                         [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                             const size_t half = bytes.size() / 2;
                                             if (offset >= half) return false;  // the connection closes
                                             return sink.write(bytes.data() + offset, half - offset);
                                         });
                return;
            }
            if (!chunked) {
                res.set_content(bytes, "application/octet-stream");
                return;
            }
            res.set_chunked_content_provider("application/octet-stream", [bytes](size_t offset, httplib::DataSink& sink) {
                if (offset < bytes.size()) sink.write(bytes.data() + offset, std::min<size_t>(1024, bytes.size() - offset));
                else sink.done();
                return true;
            });
        });
        On("/upload", [](const httplib::Request& req, httplib::Response& res) {
            nlohmann::ordered_json j{{"status", 1}, {"msg", "ok"},
                                     {"data", {{"size", req.body.size()}, {"type", req.get_header_value("Content-Type")}, {"body", req.body}}}};
            res.set_content(j.dump(), "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        login.base = Base();
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine::WebRequest::SetTrustedCaFile(CertPath());
    }
    ~KestTestServer() {
        server_->stop();
        if (thread_.joinable()) thread_.join();
        if (engine::WebRequest::TrustedCaFile() == CertPath()) engine::WebRequest::SetTrustedCaFile("");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    KestTestServer(const KestTestServer&) = delete;
    KestTestServer& operator=(const KestTestServer&) = delete;

    // Runs a registration function of another service's routes on this server.
    void Mount(const std::function<void(KestTestServer&)>& mount) { mount(*this); }
    // A handler for every path beginning with prefix (checked before the echo, in adding order).
    void On(const std::string& prefix, Handler h) { routes_.emplace_back(prefix, std::move(h)); }
    // A handler that answers the requests it returns true for (checked before the prefix routes, in
    // adding order): for a service whose paths are not one prefix.
    using Matcher = std::function<bool(const httplib::Request&, httplib::Response&)>;
    void OnMatch(Matcher m) { matchers_.push_back(std::move(m)); }

    int Port() const { return port_; }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return Base() + path; }
    std::string CertPath() const { return (dir_ / "cert.pem").string(); }

    std::vector<Received> Requests() const {
        std::lock_guard<std::mutex> g(lock_);
        return received_;
    }
    Received Last() const {
        std::lock_guard<std::mutex> g(lock_);
        return received_.empty() ? Received{} : received_.back();
    }
    std::size_t Count() const {
        std::lock_guard<std::mutex> g(lock_);
        return received_.size();
    }
    void ClearRequests() {
        std::lock_guard<std::mutex> g(lock_);
        received_.clear();
    }

    std::string InitReply() const {
        nlohmann::ordered_json host{{"host", Base()}};
        for (const std::string& k : InitUrlKeys())
            if (std::find(initMissing.begin(), initMissing.end(), k) == initMissing.end()) host[k] = "/svc/" + k;
        nlohmann::ordered_json data{{"urls", nlohmann::ordered_json::array({host})}, {"channel_id", 7}};
        if (!initExtra.is_null()) data["extra"] = initExtra;
        return nlohmann::ordered_json{{"status", initStatus}, {"msg", initMsg}, {"data", data}}.dump();
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        const Received rec = Record(req);
        if (int d = delayMs.load()) std::this_thread::sleep_for(std::chrono::milliseconds(d));
        if (status500) {
            res.status = 500;
            res.set_content("server fault", "text/plain");
            return;
        }
        if (notJson) {
            res.set_content("<html>not json</html>", "text/html");
            return;
        }
        if (dropConnection) {
            res.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (SizeOrRedirectFault(req, res)) return;
        if (ServeDeepReply(req, res)) return;
        if (login.Serve(req, res, rec.form)) return;
        for (const Matcher& m : matchers_)
            if (m(req, res)) return;
        for (const auto& [prefix, h] : routes_)
            if (req.path.rfind(prefix, 0) == 0) {
                h(req, res);
                return;
            }
        Echo(req, res);
    }

    // The reply-size and redirect faults (see hugeBody); false when none is on for this request.
    bool SizeOrRedirectFault(const httplib::Request& req, httplib::Response& res) {
        if (auto it = redirects.find(req.path); it != redirects.end()) {
            res.status = 302;
            res.set_header("Location", it->second);
            return true;
        }
        if (const int hops = redirectHops.load(); hops > 0) {
            int hop = 0;
            for (char c : req.get_param_value("qn_hop"))
                if (c >= '0' && c <= '9' && hop < hops) hop = hop * 10 + (c - '0');
            if (hop < hops) {
                res.status = 302;
                res.set_header("Location", req.path + "?qn_hop=" + std::to_string(hop + 1));
                return true;
            }
        }
        static constexpr size_t kChunk = 64 * 1024;
        if (const int64_t size = hugeBody.load(); size > 0) {
            res.set_content_provider(static_cast<size_t>(size), "application/json",
                                     [](size_t, size_t length, httplib::DataSink& sink) {
                                         static const std::string block(kChunk, 'x');
                                         return sink.write(block.data(), std::min(length, kChunk));
                                     });
            return true;
        }
        if (endlessBody) {
            const size_t cap = static_cast<size_t>(endlessCap);
            res.set_chunked_content_provider("application/json", [cap](size_t offset, httplib::DataSink& sink) {
                static const std::string block(kChunk, 'x');
                if (offset >= cap) {
                    sink.done();
                    return true;
                }
                return sink.write(block.data(), block.size());
            });
            return true;
        }
        return false;
    }

    Received Record(const httplib::Request& req) {
        Received r;
        r.method = req.method;
        r.path = req.path;
        r.body = req.body;
        if (const std::size_t q = req.target.find('?'); q != std::string::npos) r.query = req.target.substr(q + 1);
        for (const auto& [k, v] : req.headers) {
            std::string n = k;
            for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            r.headers[n] = v;
        }
        const bool form = req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
        // query pairs and form fields in wire order
        auto pairs = [](const std::string& text) {
            std::vector<std::pair<std::string, std::string>> out;
            std::size_t i = 0;
            while (i <= text.size() && !text.empty()) {
                std::size_t amp = text.find('&', i);
                if (amp == std::string::npos) amp = text.size();
                const std::string pair = text.substr(i, amp - i);
                const std::size_t eq = pair.find('=');
                if (!pair.empty())
                    out.emplace_back(httplib::detail::decode_url(pair.substr(0, eq), true),
                                     eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
                i = amp + 1;
            }
            return out;
        };
        for (auto& [k, v] : pairs(r.query)) r.params.emplace(k, v);
        if (form) r.form = pairs(req.body);
        std::lock_guard<std::mutex> g(lock_);
        received_.push_back(r);
        return r;
    }

    void Echo(const httplib::Request& req, httplib::Response& res) {
        const Received r = Last();
        nlohmann::ordered_json params = nlohmann::ordered_json::object(), form = nlohmann::ordered_json::object(),
                               headers = nlohmann::ordered_json::object();
        for (const auto& [k, v] : r.params) params[k] = v;
        for (const auto& [k, v] : r.form) form[k] = v;
        for (const auto& [k, v] : r.headers) headers[k] = v;
        nlohmann::ordered_json j{{"status", 1}, {"msg", "ok"},
                                 {"data", {{"method", req.method}, {"path", req.path}, {"query", r.query}, {"params", params},
                                           {"form", form}, {"headers", headers}, {"body", req.body}}}};
        res.set_content(j.dump(), "application/json");
    }

    void MakeCertificate() {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* x = X509_new();
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 86400);
        X509_set_pubkey(x, key);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(x, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(x, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(x, key, EVP_sha256());
        if (std::FILE* f = std::fopen(CertPath().c_str(), "wb")) {
            PEM_write_X509(f, x);
            std::fclose(f);
        }
        if (std::FILE* f = std::fopen((dir_ / "key.pem").string().c_str(), "wb")) {
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        X509_free(x);
        EVP_PKEY_free(key);
    }

    // ---- reply faults of a hostile server (see DeepReplyOn) ----
    bool FaultOn(std::string KestTestServer::*which, const std::string& path) {
        std::lock_guard<std::mutex> g(faultLock_);
        const std::string& part = this->*which;
        return !part.empty() && path.find(part) != std::string::npos;
    }
    bool ServeDeepReply(const httplib::Request& req, httplib::Response& res) {
        if (!FaultOn(&KestTestServer::deepReplyOn_, req.path)) return false;
        res.set_content(R"({"status": 1, "msg": "ok", "data": {"deep": )" + DeepNesting(kDeepLevels) + "}}", "application/json");
        return true;
    }
    void CutReply(const httplib::Request& req, httplib::Response& res) {
        if (!FaultOn(&KestTestServer::cutReplyOn_, req.path)) return;
        const std::string key = R"("kest_token":")";
        const std::size_t at = res.body.find(key);
        if (at == std::string::npos) return;
        const std::size_t value = at + key.size(), end = res.body.find('"', value);
        res.body.resize(value + (end == std::string::npos ? 0 : (end - value) / 2));
        res.headers.erase("Content-Length");  // counted already for the whole body
        res.set_header("Content-Length", std::to_string(res.body.size()));
    }
    std::mutex faultLock_;
    std::string deepReplyOn_, cutReplyOn_;
    std::vector<Matcher> matchers_;
    // ---- end of the reply faults ----

    std::filesystem::path dir_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<std::pair<std::string, Handler>> routes_;
    mutable std::mutex lock_;
    std::vector<Received> received_;
};

}  // namespace kest_test
