// SDKManager for scripts: the relay's one instance, its hot-update and resource addresses, the
// SDK's init extra data (nil until it arrived), the scripts' result hook and the entries of the
// Lua game.
#include "core/lua_conv.h"
#include "sdk/core/sdk_manager.h"

QN_LUA_CLASS(SDKManager, SDKManager, "SDKManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return SDKManager::Inst(); })
        .Field("IsDynamicUpdateOpen", &SDKManager::IsDynamicUpdateOpen)
        .Field("IsGetDynamicUpdatePath", &SDKManager::IsGetDynamicUpdatePath)
        .Field("SDK_UPDATE_RESROOT", &SDKManager::SDK_UPDATE_RESROOT)
        .Field("SDK_ZIP_UPDATE_RESROOT", &SDKManager::SDK_ZIP_UPDATE_RESROOT)
        .Field("SDK_GAME_RES_URL", &SDKManager::SDK_GAME_RES_URL)
        .Field("SDK_GAME_Update_URL", &SDKManager::SDK_GAME_Update_URL)
        .Field("isInitSdk", &SDKManager::isInitSdk)
        .Field("isLoginSdk", &SDKManager::isLoginSdk)
        .Field("isGetServerList", &SDKManager::isGetServerList)
        .Field("appVersion", &SDKManager::appVersion)
        .Field("NotchScreenMsg", &SDKManager::NotchScreenMsg)
        .Field("BatteryMsg", &SDKManager::BatteryMsg)
        .Property("extraData", [](const SDKManager& m) { return m.extraData; })
        .Method("SendBiStepMsg", [](SDKManager& m, int step) { m.SendBiStepMsg(step); })
        .Method("ExitGame", &SDKManager::ExitGame)
        .Method("LuaCall_InitSDK", &SDKManager::LuaCall_InitSDK)
        .Method("LuaCall_LoginSDK", &SDKManager::LuaCall_LoginSDK)
        .Method("LuaCall_LoginOut", &SDKManager::LuaCall_LoginOut)
        .Method("LuaCall_GetAppInfo", &SDKManager::LuaCall_GetAppInfo)
        .Method("LuaCall_GetServerList", &SDKManager::LuaCall_GetServerList)
        .Method("LuaCall_LoginGame", [](SDKManager& m, const std::string& id) { m.LuaCall_LoginGame(id); })
        .Method("LuaCall_GetChargeList", &SDKManager::LuaCall_GetChargeList)
        .Method("Lua_GetDeviceInfo", &SDKManager::Lua_GetDeviceInfo)
        .Method("Lua_GetGameNotices", [](SDKManager& m, const std::string& lang) { m.Lua_GetGameNotices(lang); })
        .Method("Lua_ReportRoleInfo", [](SDKManager& m, const std::string& j) { m.Lua_ReportRoleInfo(j); })
        .Method("Pay", [](SDKManager& m, const std::string& j) { m.Pay(j); })
        .Method("LuaCall_SendBiStepMsg", [](SDKManager& m, const std::string& step) { m.LuaCall_SendBiStepMsg(step); })
        .Method("LuaCall_SendShuShuStepMsg",
                [](SDKManager& m, const std::string& e, const std::string& j) { m.LuaCall_SendShuShuStepMsg(e, j); })
        .Method("AddNotify", [](SDKManager& m, const std::string& c, int d, const std::string& id) { m.AddNotify(c, d, id); })
        .Method("ShowWebview", [](SDKManager& m, const std::string& url) { m.ShowWebview(url); })
        .Method("GetSDKUpdatePath", [](const SDKManager& m) { return m.GetSDKUpdatePath(); })
        .Method("GetSDKGameResUrl", [](const SDKManager& m) { return m.GetSDKGameResUrl(); })
        .StaticField("LuaOnGetMessage", &SDKManager::LuaOnGetMessage);
}
