/*
 * Maps each setting to one read or one write of the engine's store, under the key constants of the
 * class. Switches go through ReadSwitch and WriteSwitch, so their 1-or-0 form is decided in one
 * place.
 */
#include "launch/player_prefs_manager.h"

#include "platform/engine/player_prefs.h"

using engine::PlayerPrefs;

namespace {

// A key that was never written reads as 0, so a switch starts off.
bool ReadSwitch(const std::string& key) { return PlayerPrefs::GetInt(key, 0) == 1; }
void WriteSwitch(const std::string& key, bool on) { PlayerPrefs::SetInt(key, on ? 1 : 0); }

}  // namespace

PlayerPrefsManager* PlayerPrefsManager::Instance() {
    static PlayerPrefsManager instance;  // lives for the whole run
    return &instance;
}

// The volumes pass through here unclamped both ways: SetMusic(1.5f) hands 1.5 to the store, so the
// range is the caller's to keep.
float PlayerPrefsManager::GetMusic() const { return PlayerPrefs::GetFloat(PREF_KEY_MUSIC, 1.0f); }
void PlayerPrefsManager::SetMusic(float index) { PlayerPrefs::SetFloat(PREF_KEY_MUSIC, index); }
float PlayerPrefsManager::GetSound() const { return PlayerPrefs::GetFloat(PREF_KEY_SOUND, 1.0f); }
void PlayerPrefsManager::SetSound(float index) { PlayerPrefs::SetFloat(PREF_KEY_SOUND, index); }

bool PlayerPrefsManager::GetBattleJumpCam() const { return ReadSwitch(PREF_KEY_BATTLE_JUMPCAM); }
void PlayerPrefsManager::SetBattleJumpCam(bool _JumpCam) { WriteSwitch(PREF_KEY_BATTLE_JUMPCAM, _JumpCam); }
bool PlayerPrefsManager::GetBattleHideHp() const { return ReadSwitch(PREF_KEY_BATTLE_HIDEHP); }
void PlayerPrefsManager::SetBattleHideHp(bool _HideHp) { WriteSwitch(PREF_KEY_BATTLE_HIDEHP, _HideHp); }
bool PlayerPrefsManager::GetBattleHideTips() const { return ReadSwitch(PREF_KEY_BATTLE_HIDETIPS); }
void PlayerPrefsManager::SetBattleHideTips(bool _HideTips) { WriteSwitch(PREF_KEY_BATTLE_HIDETIPS, _HideTips); }

// A stored empty text and a key never set both read as "".
std::string PlayerPrefsManager::GetBattleCommand() const { return PlayerPrefs::GetString(PREF_KEY_BATTLE_COMMAND, ""); }
void PlayerPrefsManager::SetBattleCommand(const std::string& str) { PlayerPrefs::SetString(PREF_KEY_BATTLE_COMMAND, str); }

void PlayerPrefsManager::SetLastLocalTeam(const std::string& str) { PlayerPrefs::SetString(PREF_KEY_TEST_LAST_LOCAL, str); }

// Getter and setter both build the key here; type 3 gives "AutoGhostSkill3". A change to this form
// would leave texts saved under the old keys unread.
std::string PlayerPrefsManager::AutoGhostSkillKey(int embattleType) {
    return PREF_KEY_AUTO_GHOST_SKILL + std::to_string(embattleType);
}
std::string PlayerPrefsManager::GetAutoGhostSkill(int embattleTypeForLua) const {
    return PlayerPrefs::GetString(AutoGhostSkillKey(embattleTypeForLua), "");
}
void PlayerPrefsManager::SetAutoGhostSkill(int embattleTypeForLua, const std::string& str) {
    PlayerPrefs::SetString(AutoGhostSkillKey(embattleTypeForLua), str);
}
