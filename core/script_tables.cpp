/*
 * Asks the installed Maker for a table; an absent Maker and an empty answer fail alike.
 */
#include "core/script_tables.h"

#include "core/failures.h"

namespace core {

lua::LuaTable ScriptTables::New() {
    std::optional<lua::LuaTable> table = Maker ? Maker() : std::nullopt;
    if (!table) throw InvalidOperationException("The Lua environment has not been started");
    return std::move(*table);
}

}  // namespace core
