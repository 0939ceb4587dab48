// ShaderTable: the shaders by name that QNApplication's look-ups read.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Shader;
}

namespace FrameWork {

// resource/ installs its resource manager's table (resource/resource_hooks.cpp). While none is
// installed no shader is known.
struct ShaderTable {
    std::function<std::shared_ptr<engine::Shader>(const std::string& name)> Get;
    std::function<bool(const std::string& name)> Contains;

    static ShaderTable Installed;
};

inline ShaderTable ShaderTable::Installed;

}  // namespace FrameWork
