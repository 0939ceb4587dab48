/*
 * Changes how a character under a cut-scene node exists or is drawn. One component removes its own
 * object on waking unless the parent node calls for it, one raises render queues and later puts
 * them back, and one swaps shaders and feeds them a value every frame. The two that touch
 * materials remember the earlier settings first, because restoring depends on them.
 */
#include "story/cinema_role.h"

#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "story/cinema_object.h"

void CinemaLongtao::Awake() {
    engine::Transform* parent = GetGameObject()->GetTransform()->Parent();
    CinemaCharacter* node = parent ? parent->GetGameObject()->GetComponent<CinemaCharacter>() : nullptr;
    // The object stays only under a character node that has no template path and is not prebound.
    // Without a parent or such a node it is destroyed.
    if (node && node->m_loadAssetPath.empty() && node->Type != CinemaCharacterType::Prebinding) return;
    IsDestroyed = true;
    engine::Destroy(GetGameObject());
}

void CinemaRoleRenderqueue::Record() {
    // Recording happens once, before the first lift, so the stored queues are the original ones
    // and not lifted values.
    if (recorded_) return;
    recorded_ = true;
    extra_ = std::make_shared<engine::Material>();
    extra_->shaderName = kExtraShader;
    extra_->SetName(kExtraShader);
    std::vector<engine::SkinnedMeshRenderer*> skins;
    GetGameObject()->GetComponentsInChildren(skins, true);
    for (engine::SkinnedMeshRenderer* r : skins) {
        const auto& mats = r->Materials();
        // The first material decides for the whole renderer: a queue of 2499 is recorded, 2500 is
        // skipped.
        if (mats.empty() || !mats[0] || mats[0]->RenderQueue() >= 2500) continue;
        for (const auto& m : mats)
            if (m) materials_.emplace_back(m, m->RenderQueue());
        renderers_.emplace_back(r);
    }
}

void CinemaRoleRenderqueue::Lift() {
    Record();
    if (materials_.empty()) return;
    for (auto& [m, queue] : materials_) m->SetRenderQueue(kLiftedQueue);
    for (const auto& ref : renderers_)
        if (engine::Renderer* r = ref.Get(); r && !r->Materials().empty()) {
            std::vector<std::shared_ptr<engine::Material>> mats = r->Materials();
            mats.push_back(extra_);
            r->SetMaterials(std::move(mats));
        }
}

void CinemaRoleRenderqueue::Drop() {
    if (materials_.empty()) return;
    for (auto& [m, queue] : materials_) m->SetRenderQueue(queue);
    for (const auto& ref : renderers_)
        if (engine::Renderer* r = ref.Get(); r && r->Materials().size() >= 2) {
            std::vector<std::shared_ptr<engine::Material>> mats = r->Materials();
            // Lift appends the extra material at the end, so removing the last entry takes that
            // one off.
            mats.pop_back();
            r->SetMaterials(std::move(mats));
        }
}

void CinemaRoleRock::Update() {
    if (materials_.empty() && !remembered_) {
        std::vector<engine::SkinnedMeshRenderer*> skins;
        GetGameObject()->GetComponentsInChildren(skins, true);
        for (engine::SkinnedMeshRenderer* r : skins)
            for (const auto& m : r->Materials()) {
                if (!m) continue;
                materials_.push_back(m);
                shader_ = m->shaderName;
                remembered_ = true;
                m->shaderName = kRockShader;
                if (mTexture2D) m->SetTexture("_VETex", mTexture2D);
            }
    }
    for (const auto& m : materials_) m->SetFloat("_VEValue", Value);
}

void CinemaRoleRock::OnDestroy() {
    if (!remembered_) return;
    for (const auto& m : materials_) m->shaderName = shader_;
}
