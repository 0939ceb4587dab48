// The update layer's registration with the SDK: KestPrefs (the SDK database's preferences) behind
// the SDK's preference access, its statement failures reaching the SDK caller; and
// AssetsUpdateHandler as the SDK's updates handler, its interceptor in its place in the chain.
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_impl.h"
#include "update/assets_update_handler.h"
#include "update/game_patch_sdk2.h"
#include "update/game_patch_utils.h"
#include "update/game_zip_sdk.h"
#include "update/kest_prefs.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    using KestSpace::KestPrefsAccess;
    KestPrefsAccess::GetString = [](const std::string& k, const std::string& f) { return KestPrefs::Instance().GetString(k, f); };
    KestPrefsAccess::SetString = [](const std::string& k, const std::string& v) { KestPrefs::Instance().SetString(k, v); };
    KestPrefsAccess::DeleteKey = [](const std::string& k) { KestPrefs::Instance().DeleteKey(k); };
    KestPrefsAccess::HasKey = [](const std::string& k) { return KestPrefs::Instance().HasKey(k); };
    KestSpace::KestSDK::HotCacheDir = [] { return GamePatchUtils::GetCacheDir(); };
    KestSpace::KestSDK::HotCacheDir2 = [] { return GamePatchSDK2::GetInstance().GetCacheDir(); };
    KestSpace::KestSDK::GameResCacheDir = [] { return GameZipSDK::GetInstance().GetCacheDir(); };
    KestSpace::KestSDK::HandlerMakers.push_back([] {
        KestSpace::KestSDKImpl::GetInstance().GetHandlers().assetsUpdate = AssetsUpdateHandler::Shared();
        AssetsUpdateHandler::Instance().RegisterInterceptor();
    });
    return true;
}();

}  // namespace
