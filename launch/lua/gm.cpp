/*
 * Forwards every GM command to the Lua function of the same name, with the arguments in their
 * declared order. The name travels as a string, so renaming a method here or a function in the
 * script still compiles, and the mismatch shows only when the command is called. The template
 * argument of Call is the result type: void for plain commands, int for the two queries. Nothing
 * is checked or changed on the way, so limits on the values are up to the script. Register is the
 * one method that needs no table.
 */
#include "launch/lua/gm.h"

// The key is the interface's type, not the bridge's, so a request for GM leads to a GMBridge. Only
// the address of the creation function is handed over, and no bridge is made here.
void GMBridge::Register() { lua::RegisterBridge(typeid(GM), "GM", 0, &lua::CreateBridge<GMBridge>); }

void GMBridge::ChangeScene(int scenesid, const engine::Vector3& doorsid) {
    lua::bridge::Call<void>(*this, "ChangeScene", scenesid, doorsid);
}

void GMBridge::ChangeSyncPosSwitch(bool isenablesyncpos) {
    lua::bridge::Call<void>(*this, "ChangeSyncPosSwitch", isenablesyncpos);
}

void GMBridge::PrintAllLoadedScrits() { lua::bridge::Call<void>(*this, "PrintAllLoadedScrits"); }

// The int comes from the Lua function's return value, so the script has to return a number.
int GMBridge::GetPlayerPositionUID() { return lua::bridge::Call<int>(*this, "GetPlayerPositionUID"); }

int GMBridge::GetWorldItemSidWithUID(int uid) { return lua::bridge::Call<int>(*this, "GetWorldItemSidWithUID", uid); }

void GMBridge::CompleteCurrentMainTask() { lua::bridge::Call<void>(*this, "CompleteCurrentMainTask"); }

// Both arguments are ints, so the compiler would not notice a swap: the type goes first, then the
// id.
void GMBridge::CompleteSpecificTask(int tasktype, int taskid) {
    lua::bridge::Call<void>(*this, "CompleteSpecificTask", tasktype, taskid);
}

void GMBridge::OpenTaskBrowserWindow() { lua::bridge::Call<void>(*this, "OpenTaskBrowserWindow"); }

void GMBridge::PrintAllTaskInfo() { lua::bridge::Call<void>(*this, "PrintAllTaskInfo"); }

void GMBridge::ShowBubbleID(int bubbleid) { lua::bridge::Call<void>(*this, "ShowBubbleID", bubbleid); }

// The transform is passed on as a plain pointer without a null test, and the bridge keeps no copy
// of it.
void GMBridge::ShowBubbleWith3DPos(const core::NullableString& dialoguecontent, const engine::Vector3& worldpos,
                                   engine::Transform* bindtransform, bool flowbindtarget, float duration) {
    lua::bridge::Call<void>(*this, "ShowBubbleWith3DPos", dialoguecontent, worldpos, bindtransform, flowbindtarget,
                            duration);
}

// Takes an anchor type where the 3D form takes a transform and a flag, so the two Lua functions
// have different parameter lists.
void GMBridge::ShowBubbleWith2DPos(const core::NullableString& dialoguecontent, const engine::Vector3& uipos,
                                   int anchortype, float duration) {
    lua::bridge::Call<void>(*this, "ShowBubbleWith2DPos", dialoguecontent, uipos, anchortype, duration);
}

void GMBridge::PrintAllHUDInfo() { lua::bridge::Call<void>(*this, "PrintAllHUDInfo"); }

void GMBridge::ForceStopCurrentPlayStory() { lua::bridge::Call<void>(*this, "ForceStopCurrentPlayStory"); }

void GMBridge::PlayStoryByID(int storyid) { lua::bridge::Call<void>(*this, "PlayStoryByID", storyid); }

void GMBridge::AutoPlayStoryByID(int storyid) { lua::bridge::Call<void>(*this, "AutoPlayStoryByID", storyid); }

void GMBridge::PlayDialogueID(int dialogueid, float speed) {
    lua::bridge::Call<void>(*this, "PlayDialogueID", dialogueid, speed);
}

void GMBridge::PlaySimpleDialogueID(int simpledialoguesid) {
    lua::bridge::Call<void>(*this, "PlaySimpleDialogueID", simpledialoguesid);
}

// Differs from the command above only by "Group" in the name. Both take one int, so an id sent to
// the wrong one is not caught here.
void GMBridge::PlaySimpleDialogueGroupID(int simpledialoguegroupid) {
    lua::bridge::Call<void>(*this, "PlaySimpleDialogueGroupID", simpledialoguegroupid);
}

void GMBridge::ChangeSwitchModuleLog(const core::NullableString& modulename) {
    lua::bridge::Call<void>(*this, "ChangeSwitchModuleLog", modulename);
}

void GMBridge::PlayBGM(const core::NullableString& bgmrespath) {
    lua::bridge::Call<void>(*this, "PlayBGM", bgmrespath);
}

void GMBridge::PlayAreaBGM(const core::NullableString& areabgmrespath) {
    lua::bridge::Call<void>(*this, "PlayAreaBGM", areabgmrespath);
}

void GMBridge::PlayAreaSoundEffect(const core::NullableString& areasoundeffectrespath) {
    lua::bridge::Call<void>(*this, "PlayAreaSoundEffect", areasoundeffectrespath);
}

// Takes a path like the command that starts the sound, so the caller has to remember which path it
// used.
void GMBridge::StopAreaSoundEffect(const core::NullableString& soundeffectrespath) {
    lua::bridge::Call<void>(*this, "StopAreaSoundEffect", soundeffectrespath);
}

void GMBridge::PlaySoundEffect(const core::NullableString& soundeffectrespath) {
    lua::bridge::Call<void>(*this, "PlaySoundEffect", soundeffectrespath);
}

void GMBridge::ChangeVolume(float number) { lua::bridge::Call<void>(*this, "ChangeVolume", number); }

void GMBridge::PrintAllAudioResRefCacheInfo() { lua::bridge::Call<void>(*this, "PrintAllAudioResRefCacheInfo"); }

void GMBridge::PrintAllPlayingAudioInfo() { lua::bridge::Call<void>(*this, "PrintAllPlayingAudioInfo"); }

void GMBridge::PlayTip(const core::NullableString& des, const core::NullableString& iconrespath,
                       const core::NullableString& extrades) {
    lua::bridge::Call<void>(*this, "PlayTip", des, iconrespath, extrades);
}

// The count comes last, after the same three texts that PlayTip takes.
void GMBridge::PlayTips(const core::NullableString& des, const core::NullableString& iconrespath,
                        const core::NullableString& extrades, int totalnumber) {
    lua::bridge::Call<void>(*this, "PlayTips", des, iconrespath, extrades, totalnumber);
}

void GMBridge::PrintAllSequenceDisplayInfo() { lua::bridge::Call<void>(*this, "PrintAllSequenceDisplayInfo"); }
