// QNApplication's shader look-ups: they forward to the resource manager's shader table.
#include "core/qn_application.h"
#include "core/shader_table.h"
#include "platform/engine/console.h"

namespace FrameWork {

std::shared_ptr<engine::Shader> QNApplication::GetConstShader(const std::string& name) {
    const ShaderTable& table = ShaderTable::Installed;
    std::shared_ptr<engine::Shader> shader = table.Get ? table.Get(name) : nullptr;
    if (!shader) engine::Console::LogError("Can not find the shader: " + name);
    return shader;
}

bool QNApplication::IsContainsShader(const std::string& name) {
    const ShaderTable& table = ShaderTable::Installed;
    return table.Contains && table.Contains(name);
}

}  // namespace FrameWork
