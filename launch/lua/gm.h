// GM: the game-master commands that the script side offers (scene change, position sync, tasks,
// speech bubbles, stories and dialogues, music and sound, tips, diagnostic prints). Implemented by
// a Lua table only, through GMBridge: each method calls the table's function of the same name with
// the table as its first argument (core/lua_bridge.h).
#pragma once

#include "core/lua_bridge.h"
#include "core/nullable_string.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"
#include "platform/lua/lua_base.h"

// Lets C++ code issue commands without knowing that a script carries them out. A new command needs
// four matching parts: a pure virtual method here, its override in GMBridge, the forwarding body
// in gm.cpp and a function of that name in the Lua table. The first three are enforced by the
// build, the last is not.
class GM {
public:
    // Virtual so that deleting through a GM pointer also runs the destructors of GMBridge and its
    // LuaBase part.
    virtual ~GM() = default;
    // Despite its name, doorsid is a vector and not an id number.
    virtual void ChangeScene(int scenesid, const engine::Vector3& doorsid) = 0;
    virtual void ChangeSyncPosSwitch(bool isenablesyncpos) = 0;
    virtual void PrintAllLoadedScrits() = 0;
    // The two methods that return a value depend on the script's answer, while the others expect
    // none.
    virtual int GetPlayerPositionUID() = 0;
    virtual int GetWorldItemSidWithUID(int uid) = 0;
    virtual void CompleteCurrentMainTask() = 0;
    // An id alone is not enough: the task's type goes with it, as the first of two ints.
    virtual void CompleteSpecificTask(int tasktype, int taskid) = 0;
    virtual void OpenTaskBrowserWindow() = 0;
    virtual void PrintAllTaskInfo() = 0;
    virtual void ShowBubbleID(int bubbleid) = 0;
    // The bubble's place is given by a world position together with a transform and a flag. The
    // transform is a plain pointer, so the signature passes no ownership.
    virtual void ShowBubbleWith3DPos(const core::NullableString& dialoguecontent, const engine::Vector3& worldpos,
                                     engine::Transform* bindtransform, bool flowbindtarget, float duration) = 0;
    // uipos has the same type as worldpos above, so passing a position from the wrong space
    // compiles without complaint.
    virtual void ShowBubbleWith2DPos(const core::NullableString& dialoguecontent, const engine::Vector3& uipos,
                                     int anchortype, float duration) = 0;
    virtual void PrintAllHUDInfo() = 0;
    virtual void ForceStopCurrentPlayStory() = 0;
    virtual void PlayStoryByID(int storyid) = 0;
    virtual void AutoPlayStoryByID(int storyid) = 0;
    // The speed is not limited on the C++ side, so zero or a negative value reaches the script as
    // it is.
    virtual void PlayDialogueID(int dialogueid, float speed) = 0;
    // Dialogues, simple dialogues and simple dialogue groups are all chosen by a bare int, so only
    // the method's name tells which kind of id is meant.
    virtual void PlaySimpleDialogueID(int simpledialoguesid) = 0;
    virtual void PlaySimpleDialogueGroupID(int simpledialoguegroupid) = 0;
    virtual void ChangeSwitchModuleLog(const core::NullableString& modulename) = 0;
    // The sound commands name their resource by path and not by number, and no C++ code here tests
    // whether the path exists.
    virtual void PlayBGM(const core::NullableString& bgmrespath) = 0;
    virtual void PlayAreaBGM(const core::NullableString& areabgmrespath) = 0;
    virtual void PlayAreaSoundEffect(const core::NullableString& areasoundeffectrespath) = 0;
    virtual void StopAreaSoundEffect(const core::NullableString& soundeffectrespath) = 0;
    virtual void PlaySoundEffect(const core::NullableString& soundeffectrespath) = 0;
    // The value goes to the script unclamped, so its valid range is whatever the Lua function
    // accepts.
    virtual void ChangeVolume(float number) = 0;
    virtual void PrintAllAudioResRefCacheInfo() = 0;
    virtual void PrintAllPlayingAudioInfo() = 0;
    virtual void PlayTip(const core::NullableString& des, const core::NullableString& iconrespath,
                         const core::NullableString& extrades) = 0;
    // Has its own name instead of being an overload of PlayTip, since a Lua table holds one
    // function per name and the call goes by name.
    virtual void PlayTips(const core::NullableString& des, const core::NullableString& iconrespath,
                          const core::NullableString& extrades, int totalnumber) = 0;
    virtual void PrintAllSequenceDisplayInfo() = 0;
};

// The name matches the one given in GMBridge::Register, so change both together.
QN_LUA_SCRIPT_INTERFACE(GM, "GM")

class GMBridge final : public lua::LuaBase, public GM {
public:
    using LuaBase::LuaBase;
    // Registers the creation function of GM (first of the script-implemented interfaces).
    static void Register();

    // The override marks tie this list to GM: a parameter changed in only one of the two classes
    // stops the build instead of quietly adding a separate method.
    virtual void ChangeScene(int scenesid, const engine::Vector3& doorsid) override;
    virtual void ChangeSyncPosSwitch(bool isenablesyncpos) override;
    virtual void PrintAllLoadedScrits() override;
    // Each call runs the Lua function again, as the bridge stores no result.
    virtual int GetPlayerPositionUID() override;
    virtual int GetWorldItemSidWithUID(int uid) override;
    virtual void CompleteCurrentMainTask() override;
    virtual void CompleteSpecificTask(int tasktype, int taskid) override;
    virtual void OpenTaskBrowserWindow() override;
    virtual void PrintAllTaskInfo() override;
    virtual void ShowBubbleID(int bubbleid) override;
    // Parameter order matters beyond C++: the values reach the Lua function by position, so
    // reordering them here means reordering them in the script too.
    virtual void ShowBubbleWith3DPos(const core::NullableString& dialoguecontent, const engine::Vector3& worldpos,
                                     engine::Transform* bindtransform, bool flowbindtarget, float duration) override;
    virtual void ShowBubbleWith2DPos(const core::NullableString& dialoguecontent, const engine::Vector3& uipos,
                                     int anchortype, float duration) override;
    virtual void PrintAllHUDInfo() override;
    virtual void ForceStopCurrentPlayStory() override;
    virtual void PlayStoryByID(int storyid) override;
    virtual void AutoPlayStoryByID(int storyid) override;
    // An int and a float convert into each other implicitly, so swapped arguments would compile:
    // the id comes first.
    virtual void PlayDialogueID(int dialogueid, float speed) override;
    virtual void PlaySimpleDialogueID(int simpledialoguesid) override;
    virtual void PlaySimpleDialogueGroupID(int simpledialoguegroupid) override;
    virtual void ChangeSwitchModuleLog(const core::NullableString& modulename) override;
    virtual void PlayBGM(const core::NullableString& bgmrespath) override;
    virtual void PlayAreaBGM(const core::NullableString& areabgmrespath) override;
    virtual void PlayAreaSoundEffect(const core::NullableString& areasoundeffectrespath) override;
    virtual void StopAreaSoundEffect(const core::NullableString& soundeffectrespath) override;
    virtual void PlaySoundEffect(const core::NullableString& soundeffectrespath) override;
    virtual void ChangeVolume(float number) override;
    virtual void PrintAllAudioResRefCacheInfo() override;
    virtual void PrintAllPlayingAudioInfo() override;
    // Three texts of one type follow each other, and only their order separates description, icon
    // path and extra description.
    virtual void PlayTip(const core::NullableString& des, const core::NullableString& iconrespath,
                         const core::NullableString& extrades) override;
    virtual void PlayTips(const core::NullableString& des, const core::NullableString& iconrespath,
                          const core::NullableString& extrades, int totalnumber) override;
    virtual void PrintAllSequenceDisplayInfo() override;
};
