#include "platform/engine/builtin_shaders.h"

namespace engine {

const std::vector<BuiltinShader>& BuiltinShaderTable() {
    static const std::vector<BuiltinShader> table = {
        {"UI/Default", {"_MainTex", "_Color"}},
        {"UI/Default Font", {"_MainTex", "_Color"}},
        {"UI/Gray", {"_MainTex", "_Color"}},
        // Outline by widened glyph triangles: the glyph's own UV rectangle in TEXCOORD1 (min) and
        // TEXCOORD2 (max).
        {"UI/TextOutline", {"_MainTex", "_OutlineColor", "_OutlineWidth"}},
        // Gradient text and outline on glyph quads enlarged by half: the glyph rectangle in the
        // tangent, the quad corner in TEXCOORD1.
        {"Custom/Fonts/GradientOutline",
         {"_MainTex", "_size", "_Offset", "_ColorT", "_ColorB", "_OutLineColorT", "_OutLineColorB"}},
    };
    return table;
}

const std::vector<const char*>* BuiltinShaderProperties(std::string_view name) {
    for (const BuiltinShader& s : BuiltinShaderTable())
        if (name == s.name) return &s.properties;
    return nullptr;
}

}  // namespace engine
