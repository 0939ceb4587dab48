// LuaManager for scripts: the members the host offers them.
#include "core/lua_conv.h"
#include "launch/lua/lua_manager.h"

QN_LUA_CLASS(LuaManager, LuaManager, "LuaManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return LuaManager::Instance(); })
        .Method("SetLuaBytesCache", [](LuaManager& m, const std::map<std::string, std::vector<std::uint8_t>>& chunks) {
            LuaManager::LuaChunkCache cache;
            for (const auto& [name, bytes] : chunks) cache[name] = bytes;
            m.SetLuaBytesCache(std::move(cache));
        })
        .Method("ReLoadLuaFileCaching", &LuaManager::ReLoadLuaFileCaching)
        .Method("Startup", &LuaManager::Startup)
        .Method("OnInit", &LuaManager::OnInit)
        .Method("StartHotfix", &LuaManager::StartHotfix)
        .Method("StopHotfix", &LuaManager::StopHotfix)
        .Method("StartGame", &LuaManager::StartGame)
        .Method("LoadScript", &LuaManager::LoadScript)
        .Method("ReimportScript", &LuaManager::ReimportScript)
        // (name) -> chunk text or nil, and the name as the loader rewrote it
        .Method("CustomLoader", [](LuaManager& m, std::string name, std::string& rewritten) {
            auto bytes = m.CustomLoader(name);
            rewritten = name;
            return bytes;
        })
        .Method("StopLuaEnv", &LuaManager::StopLuaEnv)
        .Method("Restart", &LuaManager::Restart)
        .Method("Dispose", &LuaManager::Dispose)
        .Method("DeleteDelegate", &LuaManager::DeleteDelegate)
        .Method("SafeDoString", &LuaManager::SafeDoString)
        .Method("CreateNewTable", &LuaManager::CreateNewTable)
        .Property("HasGameStart", &LuaManager::HasGameStart)
        .Property("HasHotfix", &LuaManager::HasHotfix)
        .StaticField("LuaReimport", &LuaManager::LuaReimport)
        .Field("isActive", &LuaManager::isActive);
}
