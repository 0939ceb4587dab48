/*
 * Holds a renderer's material list, per-slot property blocks and visibility flag. Shared and own
 * materials live in the same vector, with own_ telling which kind it holds, so SharedMaterials
 * also returns the instances once Materials has made them. Each change of the list is passed on
 * through detail::RendererMaterialsChanged.
 */
#include "platform/engine/renderers.h"

#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"

namespace engine {

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    own_ = false;
    detail::RendererMaterialsChanged(*this);
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    if (!own_) {
        // Copies replace the entries in place, and null slots stay null so that slot numbers don't
        // shift.
        for (auto& m : shared_) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->SetName(m->Name() + " (Instance)");
            m = std::move(copy);
        }
        own_ = true;
        detail::RendererMaterialsChanged(*this);
    }
    return shared_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    shared_ = std::move(materials);
    own_ = true;
    detail::RendererMaterialsChanged(*this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (shared_.empty()) shared_.push_back(std::move(material));
    else shared_.front() = std::move(material);
    own_ = false;
    detail::RendererMaterialsChanged(*this);
}

// Storing a block at index 2 of an empty list grows it to 3, with slots 0 and 1 null. An empty
// block never grows the list.
void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    if (materialIndex < 0) return;
    const auto i = static_cast<std::size_t>(materialIndex);
    if (block.IsEmpty()) {
        if (i < slot_blocks_.size()) slot_blocks_[i].reset();
        return;
    }
    if (i >= slot_blocks_.size()) slot_blocks_.resize(i + 1);
    slot_blocks_[i] = std::make_shared<const MaterialPropertyBlock>(block);
}

// A negative index would wrap to a huge size_t, so its sign is tested as well as the bound.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    const auto i = static_cast<std::size_t>(materialIndex);
    if (materialIndex >= 0 && i < slot_blocks_.size() && slot_blocks_[i]) out = *slot_blocks_[i];
    else out = MaterialPropertyBlock{};
}

bool Renderer::HasPropertyBlock(int materialIndex) const {
    const auto i = static_cast<std::size_t>(materialIndex);
    return materialIndex >= 0 && i < slot_blocks_.size() && slot_blocks_[i] != nullptr;
}

void Renderer::SetVisible(bool visible) {
    if (visible == visible_) return;
    // Set before the callbacks run, so a receiver that calls SetVisible with the same value
    // returns at once.
    visible_ = visible;
    GameObject* go = GetGameObject();
    if (!go) return;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        auto* receiver = dynamic_cast<VisibilityReceiver*>(go->ComponentAt(i));
        auto* b = dynamic_cast<Behaviour*>(go->ComponentAt(i));
        // A disabled Behaviour is skipped; a receiver that is not a Behaviour has no enabled state
        // and is told regardless.
        if (!receiver || (b && !b->IsActiveAndEnabled())) continue;
        if (visible) receiver->OnBecameVisible();
        else receiver->OnBecameInvisible();
    }
}

}  // namespace engine
