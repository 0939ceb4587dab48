// The resource manager's registration with the core: QNApplication's shader look-ups read its
// shader table.
#include "core/shader_table.h"
#include "resource/resource_manager.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    FrameWork::ShaderTable::Installed.Get = [](const std::string& name) {
        return ResourceLoad::ResourceManager::Instance().GetShader(name);
    };
    FrameWork::ShaderTable::Installed.Contains = [](const std::string& name) {
        return ResourceLoad::ResourceManager::Instance().IsContainsShader(name);
    };
    return true;
}();

}  // namespace
