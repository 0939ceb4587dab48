/*
 * Rotates through a CDN list by counting Init calls and keeps the hot version that came with the
 * list. Init has to run before the getters have anything to give; Reset returns to the state
 * before the first one.
 */
#include "update/game_patch_cache2.h"

#include "sdk/adapters/kest_log.h"

void GamePatchCache2::Init(const std::vector<std::string>& cdns, const std::string& version) {
    baseCdns.clear();
    if (cdns.empty()) {
        KestSpace::Log::e("cdn地址无效！");
        return;
    }
    requestCount = static_cast<int32_t>(static_cast<uint32_t>(requestCount) + 1u);  // wraps, never overflows
    for (const std::string& cdn : cdns) {
        // Skipped entries don't count in the modulo: with "a", "" and "b/" the list is "a" and
        // "b", and count 3 picks "b". If all are empty, IsInit stays false.
        if (cdn.empty()) continue;
        baseCdns.push_back(cdn.back() == '/' ? cdn.substr(0, cdn.size() - 1) : cdn);
    }
    hotVer = version;
}

bool GamePatchCache2::IsInit() { return !baseCdns.empty() && hotVer && !hotVer->empty(); }

std::optional<std::string> GamePatchCache2::GetHotVer() { return hotVer; }

int GamePatchCache2::GetCurrCDN() {
    if (baseCdns.empty()) return 0;
    // requestCount is at least 0 once a list is held; the cast keeps the modulo unsigned.
    return static_cast<int>(static_cast<uint32_t>(requestCount) % static_cast<uint32_t>(baseCdns.size()));
}

std::string GamePatchCache2::GetBaseCdn() { return baseCdns.empty() ? std::string() : baseCdns[GetCurrCDN()]; }

int GamePatchCache2::GetCDNCount() { return static_cast<int>(baseCdns.size()); }

void GamePatchCache2::Reset() {
    baseCdns.clear();
    hotVer.reset();
    // From -1 the first Init gives count 0, the first entry.
    requestCount = -1;
}
