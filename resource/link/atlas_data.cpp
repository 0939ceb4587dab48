/*
 * Looks up a sprite by a linear scan, skipping null entries, so the first of several equal names
 * wins. An empty name skips the scan and goes straight to the first-sprite fallback.
 */
#include "resource/link/atlas_data.h"

#include "core/log.h"
#include "platform/engine/console.h"

namespace FrameWork {

std::shared_ptr<engine::Sprite> AtlasData::FindSprite(const std::string& name) const {
    if (!Sprites) {
        engine::Console::Log(AtlasFolderName + "\n" + AtlasPath);
        return nullptr;
    }
    if (!name.empty()) {
        for (const auto& sprite : *Sprites)
            if (sprite && sprite->Name() == name) return sprite;
        if (QuarnCore::Log::IsDebug())
            QuarnCore::Log::Error("当前图集中  ", AtlasFolderName, "\n", AtlasPath, "   没有这个图片    ", name);
    }
    return Sprites->empty() ? nullptr : Sprites->front();
}

}  // namespace FrameWork
