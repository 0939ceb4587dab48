/*
 * Collects the .txt files below the input folder, mirrors its subfolders below the output folder,
 * and hands the file list to OPStaticData.Start in a fresh Lua environment. Scripts required there
 * are found through CustomLoader. Paths are brought to forward slashes first, so that prefixes can
 * be cut by length.
 */
#include "launch/lua/lua_config_utils.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/vel_io.h"
#include "platform/engine/application.h"

namespace fs = std::filesystem;

namespace {

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

const std::string& LuaConfigUtils::InputConfigPath() {
    // Computed once; a later change of the data path is not picked up.
    static const std::string path = engine::Application::DataPath() + "/TxtConfig";
    return path;
}

const std::string& LuaConfigUtils::OutConfigPath() {
    static const std::string path = engine::Application::DataPath() + "/Resources/LuaScripts/LuaConfig/AutoConfig";
    return path;
}

void LuaConfigUtils::ImportTxtToLuaConfig() {
    const std::string in = Slashes(InputConfigPath());
    const std::string out = Slashes(OutConfigPath());
    std::vector<std::string> files;
    std::error_code ec;
    if (fs::is_directory(in, ec)) {
        for (auto it = fs::recursive_directory_iterator(in, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string path = Slashes(it->path().string());
            if (it->is_directory(ec)) {
                // Cutting the input prefix leaves the relative part: with input "/d/TxtConfig",
                // the folder "/d/TxtConfig/a/b" gives "/a/b", which is appended to the output
                // path.
                fs::create_directories(out + path.substr(in.size()));
            } else if (it->is_regular_file(ec) && it->path().extension() == ".txt") {
                files.push_back(path);
            }
        }
    }
    // Without input no environment is made, and lastEnv keeps its former value.
    if (files.empty()) return;

    auto env = std::make_shared<lua::LuaEnv>();
    // Stored before any script runs, so the environment stays reachable even when the run throws.
    lastEnv = env;
    env->AddLoader([](std::string& name) { return CustomLoader(name); });
    env->DoString("require('Editor.OPStaticData')", "chunk");
    lua::LuaValue table = env->Global().Get("OPStaticData");
    const lua::LuaTable* op = table.AsTable();
    lua::LuaValue start = op ? op->Get("Start") : lua::LuaValue();
    const lua::LuaFunction* fn = start.AsFunction();
    if (!fn) throw lua::LuaException("OPStaticData.Start is not a function");
    lua::LuaValue::Seq list(files.begin(), files.end());
    fn->Call({lua::LuaValue::Sequence(std::move(list)), true});
}

std::optional<core::Bytes> LuaConfigUtils::CustomLoader(std::string& filepath) {
    std::replace(filepath.begin(), filepath.end(), '.', '/');
    // "Editor.OPStaticData" has become "Editor/OPStaticData" by now and ends as
    // "Editor/OPStaticData.lua".
    filepath += ".lua";
    return VelIO::ReadAllBytes(engine::Application::DataPath() + "/Resources/LuaScripts/" + filepath);
}
