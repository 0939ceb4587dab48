// The update service of the scripted HTTPS peer (KestTestServer), for the road test and the demo's
// SDK server: the URL table's "dynamic_update_url" (/svc/dynamic_update_url from the init reply,
// /api/p<id>/dynamic_update/... as a production channel composes it) answers the update
// information of the zipped-list patch flow:
//   {"status": 1, "msg": "ok", "data": {"force_update_version": "", "force_update_url": "",
//    "force_update_type": "", "hot_update_url": [<cdns>], "hot_update_list": [{"main": <app>,
//    "sub": <hotVersion>}]}}
// With no CDN the list is empty: the client has no hot update to take. The flow then fetches
// "<cdn>/listsetting/<hotVersion>/listsetting.zip" and the files it lists from the CDN.
#pragma once

#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/kest_sdk_server/kest_sdk_peer.h"

namespace kest_test {

class UpdateInfoService {
public:
    static constexpr const char* kPath = "/svc/dynamic_update_url";

    // Set while the server runs (each request reads them under the lock).
    void Set(std::vector<std::string> cdns, std::string hotVersion, std::string appVersion = "1.0.0") {
        std::lock_guard<std::mutex> g(lock_);
        cdns_ = std::move(cdns);
        hotVersion_ = std::move(hotVersion);
        appVersion_ = std::move(appVersion);
    }
    nlohmann::ordered_json Reply() const {
        std::lock_guard<std::mutex> g(lock_);
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        if (!cdns_.empty()) list.push_back({{"main", appVersion_}, {"sub", hotVersion_}});
        return {{"status", 1},
                {"msg", "ok"},
                {"data",
                 {{"force_update_version", ""},
                  {"force_update_url", ""},
                  {"force_update_type", ""},
                  {"hot_update_url", cdns_},
                  {"hot_update_list", list}}}};
    }
    void Mount(KestTestServer& server) {
        server.OnMatch([this](const httplib::Request& req, httplib::Response& res) {
            const bool composed = req.path.rfind("/api/p", 0) == 0 && req.path.find("/dynamic_update/") != std::string::npos;
            if (req.path != kPath && !composed) return false;
            res.set_content(Reply().dump(), "application/json");
            return true;
        });
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> cdns_;
    std::string hotVersion_, appVersion_ = "1.0.0";
};

}  // namespace kest_test
