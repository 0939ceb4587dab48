// How a story role's model is drawn: DialogueRoleEx tints, fades out, fades in and resets a role by
// its materials' "_Color" and blend properties (each renderer's own material instances, every
// renderer under the target), with colour tweens; TalkRoleTopRender draws its object's renderers
// once more on top of what the main camera drew, while it is enabled.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace engine {
class CommandBuffer;
class GameObject;
}  // namespace engine
namespace tween {
class Tweener;
}

// Gives red and passes green, blue and alpha through the out parameters.
using DO_Color_Value_Getter = std::function<float(float& g, float& b, float& a)>;
using DO_Color_Value_Setter = std::function<void(float r, float g, float b, float a)>;

class DialogueRoleEx {
public:
    // Blend factors: 0 zero, 1 one, 5 source alpha, 10 one minus source alpha.
    static inline float _srcBlend_alphaBlend = 5, _dstBlend_alphaBlend = 10;
    static inline float _srcAlphaBlend_alphaBlend = 1, _dstAlphaBlend_alphaBlend = 10;
    static inline float _srcBlend_normal = 1, _dstBlend_normal = 0;
    static inline float _srcAlphaBlend_normal = 1, _dstAlphaBlend_normal = 0;

    static std::shared_ptr<tween::Tweener> To_Color(DO_Color_Value_Getter getter, DO_Color_Value_Setter setter,
                                                    engine::Color endValue, float duration);
    static void DialogueRoleToColor(engine::GameObject* target, engine::Color endColor, float duration);
    static void DialogueRoleSetColor(engine::GameObject* target, engine::Color color);
    // Alpha blending, then "_Color" to transparent black; the first tween to complete deactivates
    // the target.
    static void DialogueRoleFadeAway(engine::GameObject* target, float duration);
    // Alpha blending, then "_Color" to white; the target's activity is left alone.
    static void DialogueRoleShowUp(engine::GameObject* target, float duration);
    // Normal blending and "_Color" transparent black on every material.
    static void ResetDialogueRole(engine::GameObject* target);
};

class TalkRoleTopRender : public engine::Behaviour {
public:
    static constexpr const char* kLightFlag = "_UseDefaultLightColor";
    std::shared_ptr<engine::CommandBuffer> mCB;

    TalkRoleTopRender() = default;
    TalkRoleTopRender(const TalkRoleTopRender&) = default;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
