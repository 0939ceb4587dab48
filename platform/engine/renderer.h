// The skinned-mesh renderer (renderers.h has the others) and the global shader keywords. A skinned-mesh renderer
// keeps the colour and float properties set on it by name in its property block.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer {
public:
    void SetColor(const std::string& name, Color c);
    void SetFloat(const std::string& name, float v);
    std::shared_ptr<Mesh> sharedMesh;  // the mesh it skins (its bounds are what cameras cull)

protected:
    bool OwnLocalBounds(Bounds& out) const override;
    bool HasOwnLocalBounds() const override { return true; }
};

class ShaderKeywords {
public:
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static void Reset();
};

}  // namespace engine
