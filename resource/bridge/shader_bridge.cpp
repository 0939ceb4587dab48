#include "resource/bridge/shader_bridge.h"

#include <utility>

namespace FrameWork {

engine::Shader* ShaderBridge::Find(const std::string& shaderName) {
    if (CustomFind) return CustomFind(shaderName);
    return engine::Shader::Find(shaderName);
}

void ShaderBridge::FindAsync(const std::string& shaderName, ShaderFindCallBack callBack) {
    if (CustomFindAsync) {
        CustomFindAsync(shaderName, std::move(callBack));
        return;
    }
    if (callBack) callBack(engine::Shader::Find(shaderName));
}

}  // namespace FrameWork
