/*
 * Registers the UI root's classes with the Lua binding layer.
 */
#include "ui/root/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

// Each class is listed twice, declared here and used in RegisterUiRootLua; a new one needs both
// lines.
QN_LUA_DECLARE(UIModel)
QN_LUA_DECLARE(TipsAdaptionBG)
QN_LUA_DECLARE(UIOrderOffset)
QN_LUA_DECLARE(UIParticleOrderChange)
QN_LUA_DECLARE(UIParticleScale)
QN_LUA_DECLARE(SizeRe)
QN_LUA_DECLARE(BackScaleSizeSet)
QN_LUA_DECLARE(SliderImage)
QN_LUA_DECLARE(KawaseBlurCommand)

void RegisterUiRootLua() {
    // The flag makes repeated or concurrent calls harmless.
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(UIModel);
        QN_LUA_USE(TipsAdaptionBG);
        QN_LUA_USE(UIOrderOffset);
        QN_LUA_USE(UIParticleOrderChange);
        QN_LUA_USE(UIParticleScale);
        QN_LUA_USE(SizeRe);
        QN_LUA_USE(BackScaleSizeSet);
        QN_LUA_USE(SliderImage);
        QN_LUA_USE(KawaseBlurCommand);
    });
}
