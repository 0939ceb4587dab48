// The frame of the update-flow tests against real peers: a persistent folder of the test's own,
// nginx serving the CDN files (apps/content_server/), the SDK peer answering the info route
// "/hot" over HTTPS with `info` as its "data", every flow and CDN holder back to a new run's state,
// and the handler's interceptor and listeners in place, so the reports reach `events` as the
// game's result codes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/content_server/content_server.h"
#include "core/md5_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_listener_handler.h"
#include "tests/sdk/kest_test_server.h"
#include "update/assets_update_handler.h"
#include "update/game_download_sdk.h"
#include "update/game_patch_cache.h"
#include "update/game_patch_cache2.h"
#include "update/game_patch_sdk.h"
#include "update/game_patch_sdk2.h"
#include "update/game_zip_cache.h"
#include "update/game_zip_sdk.h"
#include "update/kest_db_base.h"

namespace update_flow_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline std::string Md5(const std::string& bytes) { return QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(bytes)); }

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void Spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A zip archive's bytes with the given (name, bytes) entries.
inline std::string ZipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    const fs::path tmp = fs::temp_directory_path() / ("qn_flowfixzip_" + std::to_string(::getpid()) + ".zip");
    int err = 0;
    zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return "";
    for (const auto& [name, data] : entries) {
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    std::string bytes = Slurp(tmp);
    fs::remove(tmp);
    return bytes;
}

// A four-field list line: "<tag>|<md5>|<name>|<size>".
inline std::string Line4(const std::string& name, const std::string& bytes, const std::string& md5 = "",
                         const std::string& tag = "v") {
    return tag + "|" + (md5.empty() ? Md5(bytes) : md5) + "|" + name + "|" + std::to_string(bytes.size()) + "\n";
}

struct Events : KestSpace::KestListenerHandler::IEvent {
    std::vector<KestSpace::KestResult> got;
    void OnEvent(const KestSpace::KestResult& r) override { got.push_back(r); }
};

inline void ResetFlows() {
    GamePatchCache::Reset();
    GamePatchCache2::Reset();
    GameZipCache::GetInstance().Reset();
    GamePatchSDK::GetInstance().Reset();
    GamePatchSDK2::GetInstance().Reset();
    GameZipSDK::GetInstance().Reset();
    GameDownloadSDK::GetInstance().Reset();
}

class UpdateFlowTest : public ::testing::Test {
protected:
    fs::path dir, persistent, streaming;
    content::ContentServer nginx;
    kest_test::KestTestServer peer;
    Events events;
    Json info;  // the "data" the peer's info route answers with
    std::optional<std::size_t> mark_;

    void SetUp() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        KestSpace::ShuShuSDK::mInited = false;
        native_sdk::NativeSdk::Reset();
        dir = fs::temp_directory_path() / ("qn_uflow_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        persistent = dir / "data";
        streaming = dir / "streaming";
        fs::create_directories(persistent);
        fs::create_directories(streaming);
        engine::Application::Reset();
        engine::Application::SetPersistentDataPath(persistent.string());
        engine::Application::SetStreamingAssetsPath(streaming.string());
        engine::Application::SetVersion("1.0.0");
        std::string error;
        ASSERT_TRUE(nginx.Start(&error)) << error;
        info = Json{{"force_update_version", ""},
                    {"hot_update_url", Json::array({nginx.Url("/cdn/")})},
                    {"hot_update_list", Json::array({Json{{"main", "1.0.0"}, {"sub", "1.0.1"}}})}};
        peer.On("/hot", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(Json{{"status", 1}, {"msg", "ok"}, {"data", info}}.dump(), "application/json");
        });
        auto& h = KestSpace::KestListenerHandler::Instance();
        h.Clear();
        AssetsUpdateHandler::Instance().RegisterInterceptor();
        h.SetEventListener(&events);
        ResetFlows();
        AssetsUpdateHandler::Instance().RegisterFlowListeners();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestSpace::KestListenerHandler::Instance().Clear();
        ResetFlows();
        nginx.Stop();
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        native_sdk::NativeSdk::Reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The handler, marking where the results of the call made on it begin: a step may end inside
    // the call (a reply already there when its routine's first step runs), and the next RunUntil
    // looks from the mark.
    AssetsUpdateHandler& Handler() {
        mark_ = events.got.size();
        return AssetsUpdateHandler::Instance();
    }
    std::string HotUrl() { return peer.Url("/hot"); }

    // Frames until a result with one of the codes arrives after the last call on Handler() (true), at
    // most `seconds`.
    bool RunUntil(std::initializer_list<int> codes, int seconds = 20) {
        const std::size_t from = mark_.value_or(events.got.size());
        mark_.reset();
        return RunUntilFrom(from, codes, seconds);
    }
    // The same, counting the results from index `from` (one that came inside the call is seen).
    bool RunUntilFrom(std::size_t from, std::initializer_list<int> codes, int seconds = 20) {
        for (std::size_t i = from; i < events.got.size(); ++i)
            for (int c : codes)
                if (events.got[i].code == c) return true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            engine::Engine::RunFrame(0.02f);
            for (std::size_t i = from; i < events.got.size(); ++i)
                for (int c : codes)
                    if (events.got[i].code == c) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    const KestSpace::KestResult& Last() const { return events.got.back(); }
    Json LastJson() const { return Json::parse(Last().DataText()); }
    int Count(int code) const {
        int n = 0;
        for (const auto& r : events.got) n += r.code == code;
        return n;
    }
    // The codes received since index `from`, in order.
    std::vector<int> CodesFrom(std::size_t from) const {
        std::vector<int> out;
        for (std::size_t i = from; i < events.got.size(); ++i) out.push_back(events.got[i].code);
        return out;
    }
    bool LogHas(const std::string& text) const {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string Patch(const std::string& name = "") const { return (persistent / "KestGamePatch" / name).string(); }
    std::string Download(const std::string& name = "") const {
        return (persistent / "KestGameDownload" / name).string();
    }
    std::size_t Fetches(const std::string& uri) { return nginx.AccessLogFor(uri).size(); }
};

}  // namespace update_flow_test
