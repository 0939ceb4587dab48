// QNApplication's shader look-ups: they forward to the resource manager's shader table.
#include "core/qn_application.h"
#include "platform/engine/console.h"
#include "resource/resource_manager.h"

namespace FrameWork {

std::shared_ptr<engine::Shader> QNApplication::GetConstShader(const std::string& name) {
    std::shared_ptr<engine::Shader> shader = ResourceLoad::ResourceManager::Instance().GetShader(name);
    if (!shader) engine::Console::LogError("Can not find the shader: " + name);
    return shader;
}

bool QNApplication::IsContainsShader(const std::string& name) {
    return ResourceLoad::ResourceManager::Instance().IsContainsShader(name);
}

}  // namespace FrameWork
