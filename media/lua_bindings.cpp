/*
 * Registers the audio and video classes with Lua, once per process; a further class needs both a
 * declare line and a use line.
 */
#include "media/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(EngineAudioClip)
QN_LUA_DECLARE(AudioManager)
QN_LUA_DECLARE(GameAudioManager)
QN_LUA_DECLARE(AudioEnablePlayer)
QN_LUA_DECLARE(AudioPlayer)
QN_LUA_DECLARE(VideoManager)
QN_LUA_DECLARE(VideoCtrl)

void RegisterMediaLua() {
    // Shared by all calls, so later ones skip the lambda.
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(EngineAudioClip);
        QN_LUA_USE(AudioManager);
        QN_LUA_USE(GameAudioManager);
        QN_LUA_USE(AudioEnablePlayer);
        QN_LUA_USE(AudioPlayer);
        QN_LUA_USE(VideoManager);
        QN_LUA_USE(VideoCtrl);
    });
}
