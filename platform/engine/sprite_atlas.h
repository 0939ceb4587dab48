// Engine sprite atlases (named sprites packed into one texture) and colour properties of
// materials.
//
// A bundle describes an atlas in JSON:
//   {"texture": <texture asset of the same bundle>, "sprites": [{"name", "rect", "pivot", "border"}...]}
// Its sprites take that texture when the bundle loads the atlas (as single sprites take theirs).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"

namespace engine {

class SpriteAtlas final : public Object {
public:
    int spriteCount() const { return static_cast<int>(sprites.size()); }
    // Copies the sprites into `out` (resized to spriteCount), in atlas order; returns the count.
    int GetSprites(std::vector<std::shared_ptr<Sprite>>& out) const {
        out.assign(sprites.begin(), sprites.end());
        return spriteCount();
    }
    // The sprite of that exact name; none when the atlas lacks it.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const {
        for (const auto& s : sprites)
            if (s && s->Name() == name) return s;
        return nullptr;
    }
    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;
};

template <>
struct AssetKindName<SpriteAtlas> {
    static constexpr const char* value = "SpriteAtlas";
};

// A colour property of a material, kept as the four float properties "<name>.r", ".g", ".b", ".a".
void SetMaterialColor(Material& material, const std::string& name, Color value);
// Transparent black when never set.
Color GetMaterialColor(const Material& material, const std::string& name);

}  // namespace engine
