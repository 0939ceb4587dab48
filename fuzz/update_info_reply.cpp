// Any text as the update service's info reply, read as the zipped-list patch flow reads it up to
// its list download: it ends as 1002 (failed), 1111 (forced: sent once, without the two list
// keys) or 1001-bound (read: the CDN holder then holds only non-empty CDNs and points at one of
// them), never a crash. A first line "v:<text>" sets the app version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "update/assets_update_handler.h"
#include "update/game_patch_cache2.h"
#include "update/game_patch_info.h"

namespace {

struct Events : KestSpace::KestListenerHandler::IEvent {
    std::vector<KestSpace::KestResult> got;
    void OnEvent(const KestSpace::KestResult& r) override { got.push_back(r); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Events events;
    static bool init = [] {
        fuzzing::Quiet();
        KestSpace::Log::enable = true;
        engine::Application::SetPersistentDataPath((fuzzing::Scratch() / "data").string());
        AssetsUpdateHandler::Instance().RegisterInterceptor();
        KestSpace::KestListenerHandler::Instance().SetEventListener(&events, {GamePatchInfo::kForceUpdateFind});
        return true;
    }();
    (void)init;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string app = "1.0.0";
    if (text.substr(0, 2) == "v:") {
        std::size_t nl = text.find('\n');
        app = std::string(text.substr(2, nl == std::string_view::npos ? std::string_view::npos : nl - 2));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    }
    engine::Application::SetVersion(app);
    events.got.clear();
    GamePatchCache2::Reset();

    GamePatchInfo::Reply r = GamePatchInfo::ReadInfoReply(text, "GET_GAME_UPDATE_INFO_FAILED");
    const std::size_t sent = events.got.size();
    if (r.kind == GamePatchInfo::Reply::Kind::Forced) {
        if (sent != 1) std::abort();
        auto j = nlohmann::ordered_json::parse(events.got[0].DataText(), nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.contains("hot_update_list") || j.contains("hot_update_url")) std::abort();
        return 0;
    }
    if (sent != 0) std::abort();
    if (r.kind == GamePatchInfo::Reply::Kind::Failed) return 0;
    try {
        for (const HotUpdateVersion& v : GamePatchInfo::ReadHotUpdateList(r.data)) {
            if (v.sub.empty()) continue;
            GamePatchCache2::Init(GamePatchInfo::ReadHotUpdateUrl(r.data), v.sub);
            break;
        }
    } catch (const std::exception&) {
        return 0;  // 1002
    }
    for (const std::string& cdn : GamePatchCache2::BaseCdns())
        if (cdn.empty()) std::abort();
    if (GamePatchCache2::IsInit() && GamePatchCache2::GetBaseCdn().empty()) std::abort();
    if (GamePatchCache2::GetCurrCDN() < 0 || (GamePatchCache2::GetCDNCount() && GamePatchCache2::GetCurrCDN() >= GamePatchCache2::GetCDNCount()))
        std::abort();
    return 0;
}
