/*
 * Puts the two story component bindings to use, once per process however often RegisterStoryLua is
 * called.
 */
#include "story/story_lua_list.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(RoleAnimatorController)
QN_LUA_DECLARE(AnimationEvents)

void RegisterStoryLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(RoleAnimatorController);
        QN_LUA_USE(AnimationEvents);
    });
}
