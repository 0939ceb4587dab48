// The frame of the server, game-service and payment tests: a production channel over the native
// SDK stand-in whose two domains are the loopback HTTPS server with the center and role services,
// the SDK initialised against it, and a logged-in user filled into the SDK cache as a completed
// login leaves it.
#pragma once

#include <algorithm>
#include <memory>

#include "sdk/core/game_service_handler.h"
#include "sdk/core/kest_service_handlers.h"
#include "sdk/core/payment_handler.h"
#include "sdk/core/server_info_handler.h"
#include "tests/sdk/http/kest_http_fixture.h"
#include "tests/sdk/kest_center_services.h"
#include "update/kest_prefs.h"

namespace kest_test {

class KestServicesTest : public KestHttpTest {
protected:
    using Json = nlohmann::ordered_json;
    std::unique_ptr<KestCenterServices> services;
    RecordingListener game;
    int64_t nowMs = 1'700'000'000'000;

    void SetUp() override {
        KestHttpTest::SetUp();
        KestDBBase::Close();
        KestSpace::ServerInfoHandler::Clock = [this] { return nowMs; };
        services = std::make_unique<KestCenterServices>(*server);
        Start(R"({})");
    }
    void TearDown() override {
        KestSpace::ServerInfoHandler::Clock = nullptr;
        KestDBBase::Close();
        engine::Engine::Reset();  // requests still open close their connections before the server stops
        server.reset();           // its workers end before the services they call go
        services.reset();
        KestHttpTest::TearDown();
    }

    // The SDK started on a production channel (id 100) whose domains are the test server; `extra`
    // is merged into the native SDK's script.
    void Start(const std::string& extra) {
        Json j = Json::parse(extra);
        j["params"]["channelId"] = "100";
        j["params"]["centerDomain"] = server->Base() + "/";
        j["params"]["roleDomain"] = server->Base();
        Script(j.dump());
        KestSpace::KestSDK::PreInit();
        KestSpace::KestSDK::SetListener(&game);
        KestSpace::KestSDK::Init(false);
        ASSERT_TRUE(RunUntil([this] { return Has(101); }));
        game.got.clear();
        KestSpace::Log::enable = true;  // Init set the switch from its debug flag
    }
    static void Login() {
        KestSpace::KestSDKCache::kest_uid = "u-1";
        KestSpace::KestSDKCache::channel_uid = "c-1";
        KestSpace::KestSDKCache::kest_token = "tok-secret-1";
    }

    static KestSpace::ServerInfoHandler& Servers() { return *KestSpace::KestServiceHandlers::ServerInfo(); }
    static KestSpace::GameServiceHandler& Games() { return *KestSpace::KestServiceHandlers::GameService(); }
    static KestSpace::PaymentHandler& Payment() { return *KestSpace::KestServiceHandlers::Payment(); }

    bool Has(int code) const {
        return std::any_of(game.got.begin(), game.got.end(), [code](const Got& g) { return g.code == code; });
    }
    std::vector<Got> Of(int code) const {
        std::vector<Got> out;
        for (const Got& g : game.got)
            if (g.code == code) out.push_back(g);
        return out;
    }
    // Frames until a result of one of the codes arrived, then a few more (so that a second result
    // would show); the results so far.
    std::vector<Got> Await(std::initializer_list<int> codes, std::size_t count = 1) {
        RunUntil([&] {
            std::size_t n = 0;
            for (int c : codes) n += Of(c).size();
            return n >= count;
        });
        Frames(5);
        return game.got;
    }
    Got Only(int code) {
        Await({code});
        EXPECT_EQ(Of(code).size(), 1u) << "code " << code;
        return Of(code).empty() ? Got{0, "", 0, ""} : Of(code).front();
    }
    static Json Parse(const std::string& text) { return Json::parse(text); }
};

}  // namespace kest_test
