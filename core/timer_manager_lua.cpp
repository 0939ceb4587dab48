// TimerManager for scripts: delayed and repeating Lua functions on the timers' clock (the
// application root's, once it runs).
#include "core/lua_conv.h"
#include "core/timer_manager.h"

using QuarnCore::Timer;
using QuarnCore::TimerManager;

QN_LUA_CLASS(TimerManager, TimerManager, "QuarnCore.TimerManager") {
    b.Static()
        .StaticMethod("AddTimer", [](float delay, Timer::Action call) { TimerManager::AddTimer(delay, std::move(call)); })
        .StaticMethod("AddTimer",
                      [](float delay, Timer::Action call, bool once) { TimerManager::AddTimer(delay, std::move(call), once); })
        .StaticMethod("AddTimer", [](float delay, Timer::Action call, bool once, bool ignoreScale) {
            TimerManager::AddTimer(delay, std::move(call), once, ignoreScale);
        })
        .StaticMethod("AddTimer", &TimerManager::AddTimer)
        .StaticMethod("RemoveTimer", &TimerManager::RemoveTimer)
        .StaticMethod("ContainsTimer", &TimerManager::ContainsTimer)
        .StaticMethod("RemoveAllTimer", &TimerManager::RemoveAllTimer)
        .StaticProperty("Count", &TimerManager::Count);
}
