// The in-house account tests' fixture: the phone-account service mounted on the SDK's loopback
// HTTPS peer and given to the client as the URL table's login address, the demo's view templates
// in the built-in resources, the SDK's real preferences (the SQLite file in a persistent folder of
// the test's own), an event system for the input fields' focus, and frames run until a condition.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/kest_sdk_server/kest_account_service.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/qn_account.h"
#include "sdk/adapters/qn_account_views.h"
#include "sdk/adapters/qn_sdk_ui.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_urls.h"
#include "tests/sdk/kest_builtin_resources.h"
#include "tests/sdk/kest_test_server.h"
#include "update/kest_db_base.h"

namespace qn_test {

using namespace QNSDKSpace;

// What the caller of QNSDKInterface heard.
struct Recorder : QNSDKCallback {
    int inits = 0;
    std::vector<std::vector<std::string>> loginSuc;
    std::vector<std::string> loginFail;
    void onInitSuc() override { ++inits; }
    void onLoginSuc(const std::string& phone, const std::string& uid, const std::string& token) override {
        loginSuc.push_back({phone, uid, token});
    }
    void onLoginFail(const std::string& msg) override { loginFail.push_back(msg); }
};

inline std::vector<engine::PackAsset> QnTemplates() {
    std::vector<engine::PackAsset> out;
    for (const char* name : {"QNCanvas", "QNPorCanvas", "QNLoginView", "QNRegistView", "QNResetView", "QN_Tips", "QNLoading",
                             "QNSecondConfirmView"}) {
        std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/QNSDK/Prefabs/" + name + ".prefab", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(engine::PackAsset::Json("GameObject", std::string("QNSDK/Prefabs/") + name, ss.str()));
    }
    return out;
}

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // An engine reset forgets the persistent folder: the SDK database goes into one of our own.
        engine::Application::SetPersistentDataPath(persistent_.string());
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        KestDBBase::Close();
        res.Write(QnTemplates());
        ::KestConfigManager::Unload();
        KestSpace::KestSDKUrls::Reset();
        KestSpace::KestSDKUrls::SY_Login_Url = account.BaseUrl();
        KestSpace::KestSDKCache::channel_id = "7";
        QNConstants::ResetBaseUrl();
        QNConstants::SetCredentialKey(QNConstants::kDefaultCredentialKey);
        QNUser::Clear();
        QNSDK::Reset();
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        QNSDK::Reset();
        KestSpace::KestSDKUrls::Reset();
        KestSpace::KestSDKCache::channel_id = "-1";
        engine::Engine::Reset();
        KestDBBase::Close();
        ::KestConfigManager::Unload();
        KestSpace::Log::enable = false;
        engine::Console::Reset();
    }

    // Runs frames of `dt` game seconds until done() holds or `seconds` of real time passed.
    static bool Until(const std::function<bool()>& done, double seconds = 5, float dt = 0.05f) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Engine::RunFrame(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void Frames(int n, float dt = 0.05f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    // Frames until the request of that service was answered and handled: the loading view gone.
    bool Answered(const std::string& service, std::size_t count = 1) {
        return Until([&] { return account.Of(service).size() >= count && !QNLoading::IsShowing(); });
    }
    // Every console line so far, joined.
    static std::string AllLines() {
        std::string all;
        for (const auto& e : engine::Console::Entries()) all += e.text + "\n";
        return all;
    }
    static int LinesWith(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path persistent_ = std::filesystem::temp_directory_path() /
                                        ("qn_account_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    struct Remover {
        std::filesystem::path dir;
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } removePersistent_{persistent_};
    kest_test::BuiltinResources res;
    kest_test::KestTestServer server;
    kest_test::KestAccountService account{server};
};

}  // namespace qn_test
