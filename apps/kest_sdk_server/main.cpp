// kest_sdk_server: the SDK's scripted HTTPS peer (KestTestServer with its account and real-name
// services, and the in-house phone-account service of kest_account_service.h) as a program, for
// the demo. It listens on 127.0.0.1 (an ephemeral port), prints "listening on 127.0.0.1:PORT",
// "certificate PATH" (the self-signed certificate the client must trust) and "account service URL"
// (the phone-account service's base address), and serves until SIGTERM or SIGINT.
//
//   kest_sdk_server [--script FILE] [--game-server HOST:PORT] [--cdn URL] [--hot-version VERSION]
//                   [--remote-url URL]
// --script: the game's SDK script (native_sdk.json); the login service checks signatures with its
// "params"."Kest_App_Key" and the real-name service with "params"."Kest_RealName_Key", and the
// channel's extra data is its "extraData", whose "gameServer" --game-server replaces.
// --cdn: the content server the update information names (its "hot_update_url"), with the hot
// version --hot-version (default "1.0.1"); without it the information names no hot update.
// --remote-url: the content server of the remote packages, the extra data's "remoteUrl".
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "apps/kest_sdk_server/kest_account_service.h"
#include "apps/kest_sdk_server/kest_sdk_peer.h"
#include "apps/kest_sdk_server/kest_update_service.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::string script, gameServer, cdn, hotVersion = "1.0.1", remoteUrl;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--script" && i + 1 < argc) script = argv[++i];
        else if (a == "--game-server" && i + 1 < argc) gameServer = argv[++i];
        else if (a == "--cdn" && i + 1 < argc) cdn = argv[++i];
        else if (a == "--hot-version" && i + 1 < argc) hotVersion = argv[++i];
        else if (a == "--remote-url" && i + 1 < argc) remoteUrl = argv[++i];
        else {
            std::cerr << "usage: kest_sdk_server [--script FILE] [--game-server HOST:PORT] [--cdn URL] "
                         "[--hot-version VERSION] [--remote-url URL]\n";
            return 2;
        }
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    kest_test::KestTestServer server;
    kest_test::UpdateInfoService updates;
    updates.Set(cdn.empty() ? std::vector<std::string>{} : std::vector<std::string>{cdn}, hotVersion);
    server.Mount([&updates](kest_test::KestTestServer& s) { updates.Mount(s); });
    kest_test::KestAccountService account(server);
    if (!script.empty()) {
        std::ifstream in(script);
        std::stringstream ss;
        ss << in.rdbuf();
        const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (!in || j.is_discarded() || !j.is_object()) {
            std::cerr << "kest_sdk_server: " << script << " is no JSON object\n";
            return 1;
        }
        const nlohmann::json params = j.value("params", nlohmann::json::object());
        server.login.appKey = params.value("Kest_App_Key", "");
        server.login.realNameKey = params.value("Kest_RealName_Key", "");
        const nlohmann::ordered_json full = nlohmann::ordered_json::parse(ss.str());
        if (full.contains("extraData")) server.login.extraData = full["extraData"];
        if (!gameServer.empty()) server.login.extraData["gameServer"] = gameServer;
    }
    if (!remoteUrl.empty()) server.login.extraData["remoteUrl"] = remoteUrl;
    std::cout << "listening on 127.0.0.1:" << server.Port() << "\n"
              << "certificate " << server.CertPath() << "\n"
              << "update information: " << updates.Reply()["data"].dump() << "\n"
              << "account service " << account.BaseUrl() << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::cout << "served " << server.Count() << " requests (" << server.login.logins << " logins)" << std::endl;
    return 0;
}
