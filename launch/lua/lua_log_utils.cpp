#include "launch/lua/lua_log_utils.h"

#include <cstdio>

#include "launch/lua/lua_manager.h"

std::string LuaLogUtils::Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\%03u", static_cast<unsigned>(u));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// The message is the argument of the call, never part of a chunk's text; the quoted form only
// names the call in the host's error line.
void LuaLogUtils::Log(const std::string& message) {
    if (LuaManager* host = LuaManager::Instance()) host->SafeCallGlobal("Log", message, "Log(" + Quote(message) + ")");
}

void LuaLogUtils::LogError(const std::string& message) {
    if (LuaManager* host = LuaManager::Instance())
        host->SafeCallGlobal("LogError", message, "LogError(" + Quote(message) + ")");
}
