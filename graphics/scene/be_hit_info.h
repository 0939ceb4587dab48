// A role's hit flash. ShowHit plays a hit clip (through a playable graph bound to the role's
// animator) that animates this component's hit parameters; while triggered, each frame pushes them
// into the role's material instances: the replacing look ("BEHITREPLACE" on, "BEHIT_RIM" off, the
// colour and replace threshold) or the additive one ("BEHITREPLACE" off, "BEHIT_RIM" on, the colour
// and add threshold), then the strength and the rim values. ResetHit puts the materials back to
// the no-hit values; cut-scene tracks copy a hit from one role to another (CopyBeHitInfo).
//
// The hit clip animates the fields under the component name "BeHitInfo": "mBeHitType" (0, 1, 2),
// "mBeHitColor.r/g/b/a", "mBeHitThreshodAdd", "mBeHitThreshodReaplace", "mBeHitStrength",
// "mBeHitRimColor.r/g/b/a", "mBeHitRimThreshod", "mBeHitRimPower", "mBeHitRimStrength",
// "mBeHitRimSmooth".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/playables.h"
#include "platform/engine/value_types.h"

namespace ResourceLoad {
class ResRef;
}
namespace engine {
class Material;
}

class BeHitInfo : public engine::Behaviour {
public:
    enum class HitType { eNone = 0, eReplace = 1, eAdd = 2 };

    HitType mBeHitType = HitType::eNone;
    engine::Color mBeHitColor{1, 1, 1, 1};
    float mBeHitThreshodAdd = 0;
    float mBeHitThreshodReaplace = 0;
    float mBeHitStrength = 1;
    engine::Color mBeHitRimColor{0, 0, 0, 1};
    float mBeHitRimThreshod = 1, mBeHitRimPower = 8, mBeHitRimStrength = 0, mBeHitRimSmooth = 0;
    bool mIsTrigger = false;
    int mBeHitColorID = 0, mBeHitThreshodAddID = 0, mBeHitThreshodReplaceID = 0, mBeHitStrengthID = 0, mBeHitRimColorID = 0,
        mBeHitRimThreshodID = 0, mBeHitRimPowerID = 0, mBeHitRimStrengthID = 0, mBeHitRimSmoothID = 0;
    engine::Animator* mAnimator = nullptr;
    engine::PlayableGraph mGraph;
    engine::AnimationClipPlayable mClipPlayable;
    std::vector<std::shared_ptr<engine::Material>> mMaterialList;
    std::shared_ptr<ResourceLoad::ResRef> mResRef;

    // Triggers, then loads the clip at `path` and plays it.
    void ShowHit(const std::string& path);
    void ResetHit();
    // Copies `other`'s type, colours and values (nothing without one); the caller triggers.
    void CopyBeHitInfo(const BeHitInfo* other);
    void SetTrigger(bool on) { mIsTrigger = on; }

    // The fields the hit clip may animate (registered once a process).
    static void RegisterAnimatedFields();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnClip(std::shared_ptr<engine::AnimationClip> clip, std::shared_ptr<ResourceLoad::ResRef> ref);
};
