// EffectLevel: the process-wide effect quality flag (S_IsHigh, which the quality tiers set: true
// for the upper levels, false for the lowest) and the component that shows an effect's high or low
// variant by it. When created it applies the flag (High active exactly when high, Low exactly when
// not); when enabled with IsShow set, High is shown and Low hidden, otherwise the flag is applied
// again only when it changed since it was last applied. A change of the flag thus reaches a variant
// at its object's next enable.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace FrameWork::Graphic {

class EffectLevel : public engine::Behaviour {
public:
    // True for the upper effect quality levels; starts true.
    static inline bool S_IsHigh = true;

    bool IsShow = false;
    engine::Ref<engine::GameObject> High, Low;
    bool isHigh = true;  // the flag as applied last

    void SetIsShow(bool show);
    void SetHigh(engine::GameObject* go) { High = go; }
    void SetLow(engine::GameObject* go) { Low = go; }

protected:
    void Awake() override { ApplyLevel(); }
    void OnEnable() override;

private:
    void ApplyLevel();
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::EffectLevel;
