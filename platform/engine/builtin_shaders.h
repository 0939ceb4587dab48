// The engine's built-in shaders and the material properties each one reads. Shader::Find falls
// back on them after the loaded shaders.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

struct BuiltinShader {
    const char* name;
    std::vector<const char*> properties;
};

// "UI/Default", "UI/Default Font", "UI/Gray", the text outline "UI/TextOutline" and the gradient
// text and outline font shader "Custom/Fonts/GradientOutline".
const std::vector<BuiltinShader>& BuiltinShaderTable();
// The properties of the built-in shader `name`; none when it is no built-in shader.
const std::vector<const char*>* BuiltinShaderProperties(std::string_view name);

}  // namespace engine
