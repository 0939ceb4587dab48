/*
 * Hands the field's four enumerations, the field and the emoji handler to the Lua layer under a
 * once flag; should the first run throw, the flag stays unset and the next call tries again.
 */
#include "ui/input/lua_bindings.h"

#include <mutex>

#include "platform/lua/lua_bind.h"

QN_LUA_DECLARE(VelInputFieldContentType)
QN_LUA_DECLARE(VelInputFieldLineType)
QN_LUA_DECLARE(VelInputFieldInputType)
QN_LUA_DECLARE(VelInputFieldCharacterValidation)
QN_LUA_DECLARE(VelInputField)
QN_LUA_DECLARE(VelEmojiHandler)

void RegisterUiInputLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(VelInputFieldContentType);
        QN_LUA_USE(VelInputFieldLineType);
        QN_LUA_USE(VelInputFieldInputType);
        QN_LUA_USE(VelInputFieldCharacterValidation);
        QN_LUA_USE(VelInputField);
        QN_LUA_USE(VelEmojiHandler);
    });
}
