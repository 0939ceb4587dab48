// ShaderBridge: finds shaders by name through replaceable hooks; without them, the engine's look-up.
#pragma once

#include <string>

#include "core/delegate.h"
#include "platform/engine/asset.h"

namespace FrameWork {

using ShaderFindCallBack = core::Delegate<void(engine::Shader* shader)>;

// Class-wide hooks, empty at start; installing none restores the default. Main thread only.
class ShaderBridge {
public:
    static engine::Shader* Find(const std::string& shaderName);
    // Calls `callBack` with the shader: through CustomFindAsync when installed, else at once.
    static void FindAsync(const std::string& shaderName, ShaderFindCallBack callBack);

    static inline core::Delegate<engine::Shader*(const std::string& shaderName)> CustomFind;
    static inline core::Delegate<bool(const std::string& shaderName)> CustomIsContained;
    static inline core::Delegate<void(const std::string& shaderName, ShaderFindCallBack callBack)> CustomFindAsync;
};

}  // namespace FrameWork
