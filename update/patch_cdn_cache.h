// PatchCdnCache: the CDN list and hot version of one patch flow, for this process run only
// (nothing is stored). Each flow has its own: `Flow` only tells them apart (GamePatchCache for the
// plain list, GamePatchCache2 for the zipped list).
//
// Init(cdns, version) empties the list, then: an absent or empty list logs the SDK error
// "cdn地址无效！" and stops (version not stored, requestCount unchanged, so IsInit is false);
// otherwise requestCount grows by one, every non-empty element (its text form) is kept without one
// trailing "/", and the version is stored. The CDN in use is baseCdns[requestCount % size]: the
// first accepted reply of a run takes the first CDN, each later one the next, cycling, so a caller
// that asks again after a failure moves on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/adapters/kest_log.h"

template <class Flow>
class PatchCdnCache {
public:
    // `cdns`: the elements' text forms, in the reply's order.
    static void Init(const std::vector<std::string>& cdns, const std::string& version) {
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
    // A CDN held and a non-empty version.
    static bool IsInit() { return !baseCdns.empty() && hotVer && !hotVer->empty(); }
    // None before the first accepted reply.
    static std::optional<std::string> GetHotVer() { return hotVer; }
    // "" while no CDN is held.
    static std::string GetBaseCdn() { return baseCdns.empty() ? std::string() : baseCdns[GetCurrCDN()]; }
    static int GetCDNCount() { return static_cast<int>(baseCdns.size()); }
    // The index in use, 0 while no CDN is held.
    static int GetCurrCDN() {
        if (baseCdns.empty()) return 0;
        // requestCount is at least 0 once a list is held; the cast keeps the modulo unsigned.
        return static_cast<int>(static_cast<uint32_t>(requestCount) % static_cast<uint32_t>(baseCdns.size()));
    }

    static const std::vector<std::string>& BaseCdns() { return baseCdns; }
    static int RequestCount() { return requestCount; }
    // Back to the state of a new run (tests).
    static void Reset() {
        baseCdns.clear();
        hotVer.reset();
        requestCount = -1;
    }

private:
    static inline std::vector<std::string> baseCdns;
    static inline std::optional<std::string> hotVer;
    static inline int32_t requestCount = -1;
};
