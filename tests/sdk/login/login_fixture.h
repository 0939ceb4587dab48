// The login tests' frame: the Android channel over the native stand-in (production id "100"), the
// account and real-name services of the scripted peer checking the signatures, the URL table
// pointing at the peer, the game's listener, and a manual clock for the token's expiry.
#pragma once

#include <sys/stat.h>

#include "platform/engine/input_field.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_real_name.h"
#include "sdk/core/kest_token_store.h"
#include "sdk/core/user_auth_handler.h"
#include "tests/sdk/http/kest_http_fixture.h"
#include "update/kest_prefs.h"

namespace kest_test {

inline constexpr const char* kRealNameKey = "R3alNameKey19Chars0";
inline constexpr int64_t kNow = 1'900'000'000;

class KestLoginTest : public KestHttpTest {
protected:
    RecordingListener game;

    void SetUp() override {
        KestHttpTest::SetUp();
        KestSpace::UserAuthHandler::Now = [] { return kNow; };
        KestConfigManager::Instance().ConfigScriptable->realNameSignKey = kRealNameKey;
        server->login.appKey = kAppKey;
        server->login.realNameKey = kRealNameKey;
        KestSpace::KestPrefsAccess::Delete("auto_login_token");
        Channel(R"({})");
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        if (auto* f = KestSpace::KestRealName::Live()) f->remove();
        KestSpace::KestPrefsAccess::Delete("auto_login_token");
        KestSpace::UserAuthHandler::Now = nullptr;
        KestConfigManager::Instance().ConfigScriptable->realNameSignKey.clear();
        KestDBBase::Close();  // its file goes with the test's folder
        KestHttpTest::TearDown();
    }
    // The native script (with "isAutoLogin" "1" unless given), the SDK's start-up, the URL table.
    void Channel(const std::string& script) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(script);
        if (!j["params"].contains("isAutoLogin")) j["params"]["isAutoLogin"] = "1";
        j["params"]["centerDomain"] = j["params"]["roleDomain"] = server->Base();
        Script(j.dump());
        KestSpace::KestListenerHandler::Instance().Clear();
        KestSpace::KestSDKImpl::GetInstance().Reset();
        KestSpace::KestSDK::PreInit();
        KestSpace::KestSDK::SetListener(&game);
        using U = KestSpace::KestSDKUrls;
        U::Login_Channel_Url = server->Url("/svc/login_three_url");
        U::Auto_Login_Url = server->Url("/svc/auto_login_url");
        U::Direct_Login_Url = server->Url("/svc/direct_login_url");
        U::Unbind_Char_Url = server->Url("/svc/unbind_role_url");
        KestSpace::KestSDKCache::channel_id = "100";
        game.got.clear();
    }
    // Logs in and runs until the game heard 111 or 112 (and a few frames more, for stray results).
    const Got* Login() {
        game.got.clear();
        KestSpace::KestSDK::LoginChannel();
        return Outcome();
    }
    const Got* Outcome() {
        RunUntil([&] { return Final() != nullptr; });
        Frames(3);
        return Final();
    }
    const Got* Final() const {
        for (const Got& g : game.got)
            if (g.code == 111 || g.code == 112) return &g;
        return nullptr;
    }
    int Count(int code) const {
        int n = 0;
        for (const Got& g : game.got) n += g.code == code;
        return n;
    }
    static void StoreToken(const std::string& token) { KestSpace::KestTokenStore::Save(token); }
    static std::string Payload(const std::string& json) {
        std::string p = Base64Url(json);
        return "h." + p + ".s";
    }
};

}  // namespace kest_test
