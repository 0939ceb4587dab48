// AtlasData: the behaviour carried by sprite-atlas templates; sprites are looked up in it by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace FrameWork {

// Its values are set when the atlas template is authored and are not changed at run time.
class AtlasData : public engine::Behaviour {
public:
    // The sprite named `name`; otherwise the first sprite of the atlas (none for an empty atlas).
    // A name the atlas lacks is logged as an error when the core log's level includes debug.
    std::shared_ptr<engine::Sprite> FindSprite(const std::string& name) const;

    std::string AtlasFolderName;  // used in messages
    std::string AtlasPath;        // used in messages
    std::shared_ptr<engine::Texture2D> MainTexture;
    std::optional<std::vector<std::shared_ptr<engine::Sprite>>> Sprites;  // in atlas order; none: missing
};

// A marker that scene objects can carry; it has no fields and no behaviour.
class MeshMergeGroup : public engine::Behaviour {};

}  // namespace FrameWork
