/*
 * Holds the CDN list and hot version and moves on to the next CDN with each Init that gets a
 * non-empty list. The getters answer from what the last Init stored; without a list they give 0 or
 * an empty text.
 */
#include "update/game_patch_cache.h"

#include "sdk/adapters/kest_log.h"

void GamePatchCache::Init(const std::vector<std::string>& cdns, const std::string& version) {
    // Cleared first, so an empty `cdns` leaves IsInit false even though the old hotVer stays.
    baseCdns.clear();
    if (cdns.empty()) {
        KestSpace::Log::e("cdn地址无效！");
        return;
    }
    requestCount = static_cast<int32_t>(static_cast<uint32_t>(requestCount) + 1u);  // wraps, never overflows
    for (const std::string& cdn : cdns) {
        if (cdn.empty()) continue;
        baseCdns.push_back(cdn.back() == '/' ? cdn.substr(0, cdn.size() - 1) : cdn);
    }
    hotVer = version;
}

bool GamePatchCache::IsInit() { return !baseCdns.empty() && hotVer && !hotVer->empty(); }

std::optional<std::string> GamePatchCache::GetHotVer() { return hotVer; }

// With three CDNs, counts 0, 1, 2 and 3 pick entries 0, 1, 2 and 0.
int GamePatchCache::GetCurrCDN() {
    if (baseCdns.empty()) return 0;
    // requestCount is at least 0 once a list is held; the cast keeps the modulo unsigned.
    return static_cast<int>(static_cast<uint32_t>(requestCount) % static_cast<uint32_t>(baseCdns.size()));
}

std::string GamePatchCache::GetBaseCdn() { return baseCdns.empty() ? std::string() : baseCdns[GetCurrCDN()]; }

int GamePatchCache::GetCDNCount() { return static_cast<int>(baseCdns.size()); }

void GamePatchCache::Reset() {
    baseCdns.clear();
    hotVer.reset();
    // The next Init raises this to 0 and so starts at the first CDN.
    requestCount = -1;
}
