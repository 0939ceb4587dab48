// PlayerPrefsManager: the client's own settings under fixed keys of the engine's player preferences.
// Every setter writes straight into the engine's store (which saves its file when the client stops
// or on PlayerPrefs::Save); the manager keeps no copy. Main thread only.
#pragma once

#include <string>
#include <vector>

// Pop-up kinds that the scripts may ask not to show again.
enum class POP_TYPE { NONE = 0, ExchangeActivity = 1, BazaarRefresh = 2 };

class PlayerPrefsManager {
public:
    // The one instance, made on first use.
    static PlayerPrefsManager* Instance();

    static inline const std::string PREF_KEY_MUSIC = "Music";
    static inline const std::string PREF_KEY_SOUND = "Sound";
    static inline const std::string PREF_KEY_BATTLE_JUMPCAM = "JumpCam";
    static inline const std::string PREF_KEY_BATTLE_HIDEHP = "HideHp";
    static inline const std::string PREF_KEY_BATTLE_HIDETIPS = "HideTips";
    static inline const std::string PREF_KEY_BATTLE_COMMAND = "BattleCommand";
    static inline const std::string PREF_KEY_TEST_LAST_LOCAL = "TestLastLocal";
    // Followed by the embattle type in decimal: one string per type.
    static inline const std::string PREF_KEY_AUTO_GHOST_SKILL = "AutoGhostSkill";
    static inline const std::string PREF_KEY_PICQUALITY = "PICQuality";

    // Volumes are fractions, 1 being full volume; 1 when never set.
    float GetMusic() const;
    void SetMusic(float index);
    float GetSound() const;
    void SetSound(float index);

    // Switches are stored as the integer 1 or 0 and read as true only for exactly 1.
    bool GetBattleJumpCam() const;
    void SetBattleJumpCam(bool _JumpCam);
    bool GetBattleHideHp() const;
    void SetBattleHideHp(bool _HideHp);
    bool GetBattleHideTips() const;
    void SetBattleHideTips(bool _HideTips);

    // "" when never set.
    std::string GetBattleCommand() const;
    void SetBattleCommand(const std::string& str);

    // Written here, read by the scripts from the engine's store directly.
    void SetLastLocalTeam(const std::string& str);

    // One text per embattle type, under "AutoGhostSkill<type>"; "" when never set.
    std::string GetAutoGhostSkill(int embattleTypeForLua) const;
    void SetAutoGhostSkill(int embattleTypeForLua, const std::string& str);

    // For the scripts; the framework neither reads nor fills it.
    std::vector<POP_TYPE> m_NotNeedPopTypeList;

private:
    static std::string AutoGhostSkillKey(int embattleType);
};
