/*
 * Drives the preferences manager against a real engine store kept in a temporary folder, checking
 * defaults, the keys and kinds written, and what is left after a restart. Values go in through the
 * manager and are read back both through it and straight from the engine's store, so a wrong key
 * can't hide behind a matching getter. Restart saves, resets the engine and opens the same folder
 * again, so a value read afterwards has to come from what was saved. The manager is a single
 * shared object that Restart doesn't recreate.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "launch/player_prefs_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/player_prefs.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// A fresh engine whose persistent folder is a temporary one, so each test starts as a fresh install.
class PrefsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together make the folder unique, so test processes
        // running side by side don't delete each other's files.
        dir_ = fs::temp_directory_path() / ("qn-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and a later process can get the same id,
        // so leftovers are removed first.
        fs::remove_all(dir_);
        engine::Console::SetEcho(false);
        Open();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir_);
    }
    // The client stopping (it saves the preferences) and starting again on the same folder.
    void Restart() {
        // A failed ASSERT leaves just this helper, not the calling test: Open is then skipped and
        // the test runs on against the store that was never reset.
        ASSERT_TRUE(PlayerPrefs::Save());
        Open();
    }
    void Open() {
        engine::Engine::Reset();
        engine::Console::Reset();
        // The path is set after the reset and is the same one each time, which is how a second
        // Open finds the preferences saved before it.
        engine::Application::SetPersistentDataPath((dir_ / "save").string());
    }
    PlayerPrefsManager& prefs = *PlayerPrefsManager::Instance();
    fs::path dir_;
};

}  // namespace

TEST_F(PrefsManagerTest, OneInstanceWithAnEmptyPopList) {
    EXPECT_EQ(PlayerPrefsManager::Instance(), &prefs);
    EXPECT_TRUE(prefs.m_NotNeedPopTypeList.empty());
    EXPECT_EQ(static_cast<int>(POP_TYPE::NONE), 0);
    EXPECT_EQ(static_cast<int>(POP_TYPE::ExchangeActivity), 1);
    EXPECT_EQ(static_cast<int>(POP_TYPE::BazaarRefresh), 2);
    EXPECT_EQ(PlayerPrefsManager::PREF_KEY_PICQUALITY, "PICQuality");
}

TEST_F(PrefsManagerTest, AFreshInstallReadsFullVolumeAndSwitchesOff) {
    EXPECT_EQ(prefs.GetMusic(), 1.0f);
    EXPECT_EQ(prefs.GetSound(), 1.0f);
    EXPECT_FALSE(prefs.GetBattleJumpCam());
    EXPECT_FALSE(prefs.GetBattleHideHp());
    EXPECT_FALSE(prefs.GetBattleHideTips());
    EXPECT_EQ(prefs.GetBattleCommand(), "");
    EXPECT_EQ(prefs.GetAutoGhostSkill(3), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("Music"));  // reading writes nothing
}

TEST_F(PrefsManagerTest, SettingsAreStoredUnderTheirKeysAndSurviveARestart) {
    prefs.SetMusic(0.25f);
    prefs.SetSound(0.0f);
    prefs.SetBattleJumpCam(true);
    prefs.SetBattleHideHp(true);
    prefs.SetBattleHideTips(false);
    prefs.SetBattleCommand("冲锋|撤退 ⚔");
    prefs.SetAutoGhostSkill(3, "1,2,3");

    // Written through to the engine's store at once, in the stored kinds.
    EXPECT_EQ(PlayerPrefs::GetFloat("Music", -1), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("JumpCam", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("HideTips", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetString("AutoGhostSkill3"), "1,2,3");

    Restart();
    EXPECT_EQ(prefs.GetMusic(), 0.25f);
    EXPECT_EQ(prefs.GetSound(), 0.0f);
    EXPECT_TRUE(prefs.GetBattleJumpCam());
    EXPECT_TRUE(prefs.GetBattleHideHp());
    EXPECT_FALSE(prefs.GetBattleHideTips());
    EXPECT_EQ(prefs.GetBattleCommand(), "冲锋|撤退 ⚔");
    EXPECT_EQ(prefs.GetAutoGhostSkill(3), "1,2,3");

    // Switching off stores a 0 under the key instead of leaving the earlier 1, as the next line
    // checks with its fallback of -1.
    prefs.SetBattleHideHp(false);
    EXPECT_EQ(PlayerPrefs::GetInt("HideHp", -1), 0);
    EXPECT_FALSE(prefs.GetBattleHideHp());
}

TEST_F(PrefsManagerTest, ASwitchIsOnOnlyForAStoredOne) {
    struct Case {
        int stored;
        bool on;
    };
    // Just 1 counts as on. A getter that tested for non-zero would pass for 1 and 0 but fail for 2
    // and -1.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        PlayerPrefs::SetInt("HideHp", c.stored);
        PlayerPrefs::SetInt("JumpCam", c.stored);
        PlayerPrefs::SetInt("HideTips", c.stored);
        EXPECT_EQ(prefs.GetBattleHideHp(), c.on) << c.stored;
        EXPECT_EQ(prefs.GetBattleJumpCam(), c.on) << c.stored;
        EXPECT_EQ(prefs.GetBattleHideTips(), c.on) << c.stored;
    }
    // A value of another kind under the key is not a stored 1.
    PlayerPrefs::SetString("HideHp", "1");
    EXPECT_FALSE(prefs.GetBattleHideHp());
}

TEST_F(PrefsManagerTest, EachEmbattleTypeHasItsOwnKey) {
    prefs.SetAutoGhostSkill(0, "zero");
    EXPECT_EQ(prefs.GetAutoGhostSkill(0), "zero");
    EXPECT_EQ(prefs.GetAutoGhostSkill(1), "");
    prefs.SetAutoGhostSkill(1, "one");
    EXPECT_EQ(prefs.GetAutoGhostSkill(0), "zero");
    EXPECT_EQ(prefs.GetAutoGhostSkill(1), "one");
    prefs.SetAutoGhostSkill(12, "twelve");
    // The number is appended to the key as plain decimal text, sign included, so 12 gives
    // "AutoGhostSkill12" and -2 gives "AutoGhostSkill-2".
    prefs.SetAutoGhostSkill(-2, "minus two");
    EXPECT_EQ(PlayerPrefs::GetString("AutoGhostSkill12"), "twelve");
    EXPECT_EQ(PlayerPrefs::GetString("AutoGhostSkill-2"), "minus two");
    EXPECT_FALSE(PlayerPrefs::HasKey("AutoGhostSkill"));
}

TEST_F(PrefsManagerTest, TheLastLocalTeamIsReadFromTheEngineStoreAfterARestart) {
    prefs.SetLastLocalTeam("team:甲 🛡");
    Restart();
    // "none" would come back if the key had not been saved, so the match proves the text itself
    // survived, non-ASCII characters included.
    EXPECT_EQ(PlayerPrefs::GetString("TestLastLocal", "none"), "team:甲 🛡");
}
