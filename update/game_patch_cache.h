// GamePatchCache: the CDN list and hot version of the patch flow, for this
// process run only (nothing is stored).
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

class GamePatchCache {
public:
    // `cdns`: the elements' text forms, in the reply's order.
    static void Init(const std::vector<std::string>& cdns, const std::string& version);
    static bool IsInit();                  // a CDN held and a non-empty version
    static std::optional<std::string> GetHotVer();  // none before the first accepted reply
    static std::string GetBaseCdn();       // "" while no CDN is held
    static int GetCDNCount();
    static int GetCurrCDN();               // the index in use, 0 while no CDN is held

    static const std::vector<std::string>& BaseCdns() { return baseCdns; }
    static int RequestCount() { return requestCount; }
    // Back to the state of a new run (tests).
    static void Reset();

private:
    static inline std::vector<std::string> baseCdns;
    static inline std::optional<std::string> hotVer;
    static inline int32_t requestCount = -1;
};
