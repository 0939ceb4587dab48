#include "core/lua_bindings.h"

#include <mutex>

#include "core/failures.h"
#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(DateTime)
QN_LUA_DECLARE(TimeKit)
QN_LUA_DECLARE(QNEvent)
QN_LUA_DECLARE(Int2)
QN_LUA_DECLARE(RoutineHostBase)
QN_LUA_DECLARE(TimerManager)

void RegisterCoreLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(DateTime);
        QN_LUA_USE(TimeKit);
        QN_LUA_USE(QNEvent);
        QN_LUA_USE(Int2);
        QN_LUA_USE(RoutineHostBase);
        QN_LUA_USE(TimerManager);
        // a missing object given where a bound function takes none fails as a null reference does
        // in the facade, and reaches a C++ caller of the script as that failure
        lua::bind::SetMissingObjectFailure([] { throw core::NullReferenceException(lua::bind::kMissingObjectText); });
    });
}
