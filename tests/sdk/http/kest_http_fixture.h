// The SDK transport tests' frame: a fresh engine, SDK tables and session, the scripted HTTPS peer,
// the native SDK stand-in holding the signing key, and a frame pump.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/sdk_timer_library.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_impl.h"
#include "sdk/core/kest_sdk_urls.h"
#include "tests/sdk/kest_result_recorder.h"
#include "tests/sdk/kest_test_server.h"

namespace kest_test {

inline constexpr const char* kAppKey = "K3yOfTheChannel";

class KestHttpTest : public ::testing::Test {
protected:
    std::unique_ptr<KestTestServer> server;
    std::filesystem::path dir;

    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        native_sdk::NativeSdk::Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
        KestSpace::KestSDKImpl::GetInstance().Reset();
        KestSpace::KestSDKCache::Reset();
        KestSpace::KestSDKUrls::Reset();
        KestSpace::KestSDK::IsDebug = false;
        KestSpace::Log::enable = true;
        Script(R"({})");
        engine::Application::SetVersion("1.2.3");
        dir = std::filesystem::temp_directory_path() / ("qn_kest_http_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        server = std::make_unique<KestTestServer>();
    }
    void TearDown() override {
        KestConfigManager::Instance().ConfigScriptable->domain.clear();
        KestConfigManager::Instance().ConfigScriptable->channelId.clear();
        server.reset();
        engine::Engine::Reset();
        KestSpace::KestSDKImpl::GetInstance().Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
        native_sdk::NativeSdk::Reset();
        KestSpace::KestSDKCache::Reset();
        KestSpace::KestSDKUrls::Reset();
        KestSpace::SdkTimerLibrary::Clock = nullptr;
        KestSpace::Log::enable = false;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        engine::Console::Reset();
    }
    // A test channel: the native SDK's channel id below 100 makes the core take the fallback
    // channel, whose init server and channel id are the SDK settings'.
    void UseTestChannel(const std::string& domain, const std::string& channelId = "7") {
        Script(R"({"params": {"channelId": "7"}})");
        auto& cfg = *KestConfigManager::Instance().ConfigScriptable;
        cfg.domain = domain;
        cfg.channelId = channelId;
        cfg.channelArgs = {{"Kest_App_Key", kAppKey}};
    }
    // The native SDK's script with the signing key added to its parameters.
    static void Script(const std::string& json) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(json);
        j["params"]["Kest_App_Key"] = kAppKey;
        std::string error;
        ASSERT_TRUE(native_sdk::NativeSdk::LoadScript(j.dump(), error)) << error;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 30);
    }
    // Frames until done() holds (at most about 10 s).
    static bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            engine::Engine::RunFrame(1.0f / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static bool LogHas(const std::string& text) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// The signature as the account server checks it, from what arrived: the non-empty values of
// every parameter but "k_sign", in the services' order of names (the peer's root collation), joined
// with "&", the key inserted at the timestamp's last digit, MD5 in lower-case hex.
inline std::string ExpectedSign(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> rest;
    std::string timestamp;
    for (const auto& [k, v] : pairs) {
        if (k == "k_sign") continue;
        rest.emplace_back(k, v);
        if (k == "k_timestamp") timestamp = v;
    }
    const auto sorted = kest_test::ServiceOrder(rest);
    std::string text;
    for (const auto& [k, v] : sorted) {
        if (v.empty()) continue;
        if (!text.empty()) text += "&";
        text += v;
    }
    if (timestamp.empty()) return "(no k_timestamp)";
    const std::size_t at = static_cast<std::size_t>(timestamp.back() - '0');
    if (at > text.size()) return "(sign text too short)";
    text.insert(at, key);
    return KestSpace::KestUtils::MD5(text);
}

inline std::vector<std::pair<std::string, std::string>> PairsOf(const std::multimap<std::string, std::string>& m) {
    return {m.begin(), m.end()};
}

}  // namespace kest_test
