// LuaConfigUtils: the tool that turns the text tables below <data>/TxtConfig into Lua configuration
// below <data>/Resources/LuaScripts/LuaConfig/AutoConfig. It mirrors the input folders, then runs
// the script "Editor.OPStaticData" (loaded from <data>/Resources/LuaScripts) in an environment of its
// own, which writes the configuration: OPStaticData.Start(files, true).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/value.h"
#include "platform/lua/lua_env.h"

class LuaConfigUtils {
public:
    // <data>/TxtConfig and <data>/Resources/LuaScripts/LuaConfig/AutoConfig, as of the first use.
    static const std::string& InputConfigPath();
    static const std::string& OutConfigPath();

    // Lua errors and a missing OPStaticData.Start reach the caller (lua::LuaException).
    static void ImportTxtToLuaConfig();
    // Dots of the name become slashes and ".lua" is appended (the caller's name is replaced); the
    // chunk is the file at <data>/Resources/LuaScripts/<name>, none when it is missing.
    static std::optional<core::Bytes> CustomLoader(std::string& filepath);

    // The tool's environment of the last run (kept after the run); none before.
    static inline std::shared_ptr<lua::LuaEnv> lastEnv;
};
