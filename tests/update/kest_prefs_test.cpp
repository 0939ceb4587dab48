// The SDK's way to KestPrefs, and the update handler's interceptor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_prefs_access.h"
#include "update/assets_update_handler.h"
#include "update/game_patch_utils.h"
#include "update/kest_prefs.h"

namespace {

namespace fs = std::filesystem;

// Checks what the SDK relies on around the preference store: the access class writes into the same
// database, result codes pass the interceptor before a listener sees them, and the patch folder is
// made on request. The database, the engine and the listener handler outlive a single test, so the
// fixture resets them and gives each test a folder of its own. The store is closed before that
// folder is removed.
class KestPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        dir = fs::temp_directory_path() / ("qn_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        KestSpace::KestListenerHandler::Instance().Clear();
    }
    void TearDown() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(KestPrefsTest, TheSdkReachesTheStoreOfTheSdkDatabase) {
    using KestSpace::KestPrefsAccess;
    KestPrefsAccess::Set("auto_login_token", "t1");
    KestPrefsAccess::Set("auto_login_token", "t2");
    EXPECT_EQ(KestPrefs::Instance().GetString("auto_login_token", "none"), "t2");
    KestPrefs::Instance().SetString("gone", "x");
    EXPECT_TRUE(KestPrefsAccess::Has("gone"));
    KestPrefsAccess::Delete("gone");
    EXPECT_FALSE(KestPrefs::Instance().HasKey("gone"));
    EXPECT_EQ(KestPrefsAccess::Get("gone", "default"), "default");
    EXPECT_TRUE(fs::exists(dir / "KestGameDB" / "kestDB.db"));
    EXPECT_FALSE(fs::exists(dir / "kest_prefs.db")) << "the old file is gone for good";
    // The token from the first two calls is still stored at this point, so this checks that
    // clearing the user cache reaches through to the database.
    KestSpace::KestSDKCache::ClearUserInfoCache();
    EXPECT_FALSE(KestPrefs::Instance().HasKey("auto_login_token"));
}

struct Listener : KestSpace::KestSDKListener {
    std::vector<int> codes;
    void OnResult(int code, const std::string&) override { codes.push_back(code); }
};

TEST_F(KestPrefsTest, UpdateHandlerChecksThePackVersionOn101AndDeliversItsCodes) {
    auto& h = KestSpace::KestListenerHandler::Instance();
    AssetsUpdateHandler::Instance().RegisterInterceptor();
    // The handler outlives this test and is given a plain pointer, so l is taken out with
    // RemoveListener before it goes out of scope.
    Listener l;
    h.SetListener(&l);
    KestSpace::KestSDKBridge::GetInstance();
    engine::Application::SetVersion("1.0");
    const bool wasLogging = KestSpace::Log::enable;
    KestSpace::Log::enable = true;
    auto logged = [](const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    };
    h.OnResult(101, std::nullopt);
    EXPECT_EQ(KestPrefs::Instance().GetString("current_pack_version", ""), "1.0") << "stored when absent";
    EXPECT_TRUE(logged("没有缓存，进行版本号缓存，1.0"));
    // The version is the one already stored, so this call changes nothing. The third call, at 1.1,
    // finds 1.0 in the store, replaces it and raises 1112.
    h.OnResult(101, std::nullopt);
    engine::Application::SetVersion("1.1");
    h.OnResult(101, std::nullopt);
    EXPECT_EQ(KestPrefs::Instance().GetString("current_pack_version", ""), "1.1");
    EXPECT_TRUE(logged("有缓存，缓存版本号:1.0 当前版本号：1.1"));
    KestSpace::Log::enable = wasLogging;
    // Of these twelve codes 1004, 1904, 2804 and 151 do not reach the listener; the other eight
    // arrive in the order given, after the 1112 raised earlier.
    for (int code : {1001, 1003, 1004, 1102, 1111, 1803, 1904, 2104, 2703, 2801, 2804, 151}) h.OnResult(code, std::nullopt);
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(l.codes, (std::vector<int>{1112, 1001, 1003, 1102, 1111, 1803, 2104, 2703, 2801}))
        << "101 itself is not delivered; 1112 once, for the changed version";
    h.RemoveListener(&l);
}

TEST_F(KestPrefsTest, PatchCacheFolderIsMadeUnderThePersistentFolder) {
    // The fixture makes just the persistent folder, so this call has to create KestGamePatch as
    // well as name it.
    const std::string d = GamePatchUtils::GetCacheDir();
    EXPECT_EQ(d, dir.string() + "/KestGamePatch/");
    EXPECT_TRUE(fs::is_directory(d));
}

}  // namespace
