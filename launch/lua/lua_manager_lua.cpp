// LuaManager for scripts: the members the host offers them.
#include "core/lua_conv.h"
#include "launch/lua/lua_manager.h"
#include "platform/lua/lua_bind_list.h"

QN_LUA_CLASS(LuaManager, LuaManager, "LuaManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return LuaManager::Instance(); })
        .Method("SetLuaBytesCache", [](LuaManager& m, const std::map<std::string, std::vector<std::uint8_t>>& chunks) {
            // The parameter's map type differs from the cache's, so the entries are copied one by
            // one. Moving the result in replaces the whole earlier cache, and a script name absent
            // from the new table is gone afterwards.
            LuaManager::LuaChunkCache cache;
            for (const auto& [name, bytes] : chunks) cache[name] = bytes;
            m.SetLuaBytesCache(std::move(cache));
        })
        QN_LUA_METHODS(LuaManager, ReLoadLuaFileCaching, Startup, OnInit, StartHotfix, StopHotfix, StartGame,
            LoadScript, ReimportScript)
        // (name) -> chunk text or nil, and the name as the loader rewrote it
        .Method("CustomLoader", [](LuaManager& m, std::string name, std::string& rewritten) {
            // CustomLoader rewrites its argument in place, so name is this lambda's own copy and
            // is read only after the call: "UI.Bag.View" comes back as "UI/Bag/View".
            auto bytes = m.CustomLoader(name);
            rewritten = name;
            return bytes;
        })
        QN_LUA_METHODS(LuaManager, StopLuaEnv, Restart, Dispose, DeleteDelegate, SafeDoString, CreateNewTable)
        .Property("HasGameStart", &LuaManager::HasGameStart)
        .Property("HasHotfix", &LuaManager::HasHotfix)
        .StaticField("LuaReimport", &LuaManager::LuaReimport)
        .Field("isActive", &LuaManager::isActive);
}
