/*
 * Keeps a process-wide map from image instance id to a shared render texture, which stays alive at
 * least as long as its entry. Setting a picture also sweeps out stale entries; reading never
 * changes the map.
 */
#include "platform/engine/raw_image_picture.h"

#include <unordered_map>

#include "platform/engine/render_texture.h"
#include "platform/engine/ui.h"

namespace engine {

namespace {
std::unordered_map<int, std::shared_ptr<RenderTexture>>& Pictures() {
    static std::unordered_map<int, std::shared_ptr<RenderTexture>> m;
    return m;
}
}  // namespace

void SetRawImageRenderTexture(const RawImage* image, std::shared_ptr<RenderTexture> texture) {
    if (!image) return;
    auto& m = Pictures();
    for (auto it = m.begin(); it != m.end();) {
        Object* o = FindObjectFromInstanceID(it->first);
        // erase returns the following iterator, so the loop must not advance again after a
        // removal.
        it = o && !o->IsDestroyed() ? std::next(it) : m.erase(it);
    }
    if (texture) m[image->GetInstanceID()] = std::move(texture);
    else m.erase(image->GetInstanceID());
}

std::shared_ptr<RenderTexture> RawImageRenderTexture(const RawImage* image) {
    if (!image) return nullptr;
    auto& m = Pictures();
    auto it = m.find(image->GetInstanceID());
    return it == m.end() ? nullptr : it->second;
}

void detail::ResetRawImagePictures() { Pictures().clear(); }

}  // namespace engine
