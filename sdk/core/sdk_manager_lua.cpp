// SDKManager for scripts: the relay's one instance, its hot-update and resource addresses, the
// SDK's init extra data (nil until it arrived) and the scripts' result hook.
#include "core/lua_conv.h"
#include "sdk/core/sdk_manager.h"

QN_LUA_CLASS(SDKManager, SDKManager, "SDKManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return SDKManager::Inst(); })
        .Field("IsDynamicUpdateOpen", &SDKManager::IsDynamicUpdateOpen)
        .Field("IsGetDynamicUpdatePath", &SDKManager::IsGetDynamicUpdatePath)
        .Field("SDK_UPDATE_RESROOT", &SDKManager::SDK_UPDATE_RESROOT)
        .Field("SDK_GAME_RES_URL", &SDKManager::SDK_GAME_RES_URL)
        .Property("extraData", [](const SDKManager& m) { return m.extraData; })
        .Method("SendBiStepMsg", [](SDKManager& m, int step) { m.SendBiStepMsg(step); })
        .Method("ExitGame", &SDKManager::ExitGame)
        .StaticField("LuaOnGetMessage", &SDKManager::LuaOnGetMessage);
}
