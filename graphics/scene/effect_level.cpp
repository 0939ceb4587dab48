/*
 * Switches an effect's High and Low objects to opposite states, skipping a reference that is
 * unset, and on enable compares the remembered flag with the shared one before switching again.
 */
#include "graphics/scene/effect_level.h"

namespace FrameWork::Graphic {

void EffectLevel::ApplyLevel() {
    isHigh = S_IsHigh;
    if (engine::GameObject* h = High.Get()) h->SetActive(isHigh);
    if (engine::GameObject* l = Low.Get()) l->SetActive(!isHigh);
}

void EffectLevel::OnEnable() {
    if (IsShow) {
        if (engine::GameObject* h = High.Get()) h->SetActive(true);
        if (engine::GameObject* l = Low.Get()) l->SetActive(false);
        return;
    }
    if (S_IsHigh != isHigh) ApplyLevel();
}

void EffectLevel::SetIsShow(bool show) {
    IsShow = show;
    OnEnable();
}

}  // namespace FrameWork::Graphic
