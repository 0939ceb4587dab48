/*
 * Gathers the script bindings of the framework's folders behind one call. RegisterFrameworkLua
 * runs the folders' own lists in a fixed order and then those collected by AddFrameworkLuaList, so
 * a list must be added before that call to take part in it.
 */
#include "launch/lua_bindings.h"

#include <mutex>
#include <vector>

#include "core/lua_bindings.h"
#include "launch/lua/gm.h"
#include "launch/lua/pb_utilities.h"
#include "net/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "resource/lua_bindings.h"
#include "script_helpers/lua_bindings.h"

// A declaration alone registers nothing; each class named here also needs its QN_LUA_USE line in
// RegisterLaunchLua.
QN_LUA_DECLARE(LuaManager)
QN_LUA_DECLARE(luaComponent)
QN_LUA_DECLARE(LuaBehaviour)
QN_LUA_DECLARE(QNEventLuaHelper)
QN_LUA_DECLARE(TTemplate)
QN_LUA_DECLARE(MoneyUnit)
QN_LUA_DECLARE(SystemTime)
QN_LUA_DECLARE(WorldMapUtils)
QN_LUA_DECLARE(DenyWordModel)
QN_LUA_DECLARE(PlayerPrefsManager)
QN_LUA_DECLARE(Main)
QN_LUA_DECLARE(Lang)
QN_LUA_DECLARE(RedPointManager)
QN_LUA_DECLARE(RedPointItem)

void RegisterLaunchLua() {
    static std::once_flag once;
    // A second caller waits until the first has finished. If the body throws, the flag stays unset
    // and the next call runs the body again from its start.
    std::call_once(once, [] {
        QN_LUA_USE(LuaManager);
        QN_LUA_USE(luaComponent);
        QN_LUA_USE(LuaBehaviour);
        QN_LUA_USE(QNEventLuaHelper);
        QN_LUA_USE(TTemplate);
        QN_LUA_USE(MoneyUnit);
        QN_LUA_USE(SystemTime);
        QN_LUA_USE(WorldMapUtils);
        QN_LUA_USE(DenyWordModel);
        QN_LUA_USE(PlayerPrefsManager);
        QN_LUA_USE(Main);
        QN_LUA_USE(Lang);
        QN_LUA_USE(RedPointManager);
        QN_LUA_USE(RedPointItem);
        GMBridge::Register();
        PBUtilitiesBridge::Register();
    });
}

namespace {
std::vector<void (*)()>& HigherLists() {
    // Built on first use, so a list added while another source file's static objects are being
    // initialised finds a constructed vector, whatever the order of initialisation.
    static std::vector<void (*)()> lists;
    return lists;
}
}  // namespace

void AddFrameworkLuaList(void (*list)()) { HigherLists().push_back(list); }

void RegisterFrameworkLua() {
    RegisterCoreLua();
    RegisterResourceLua();
    RegisterNetLua();
    RegisterLaunchLua();
    RegisterScriptHelpersLua();
    // No once-flag covers this loop: a second call runs the added lists again. A list must not add
    // another while it runs, since growing the vector invalidates the iteration.
    for (void (*list)() : HigherLists()) list();
}
