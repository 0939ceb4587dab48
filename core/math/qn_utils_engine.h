// QNUtils, engine side: conversions between the engine's float vectors and the framework's own,
// an epsilon comparison of engine vectors, the playing animation state, object paths, subtree
// layers and the transform fades.
#pragma once

#include <functional>
#include <string>

#include "core/delegate.h"
#include "core/math/qn_vector2d.h"
#include "core/math/qn_vector2f.h"
#include "core/math/qn_vector3d.h"
#include "core/math/qn_vector3f.h"
#include "core/math/transform_fade.h"
#include "platform/engine/animation.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace QuarnCore::QNUtils {

// The framework's 2D vectors lie in the ground plane: their y is the engine's z.
inline engine::Vector3 ToVector3U(const QNVector3f& src) { return {src.x, src.y, src.z}; }
inline engine::Vector3 ToVector3U(const QNVector3d& src) {
  return {static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.z)};
}
inline engine::Vector3 ToVector3U(const QNVector2f& src, float y = 0) { return {src.x, y, src.y}; }
inline engine::Vector3 ToVector3U(const QNVector2d& src, double y = 0) {
  return {static_cast<float>(src.x), static_cast<float>(y), static_cast<float>(src.y)};
}
inline engine::Vector2 ToVector2U(const QNVector2f& src) { return {src.x, src.y}; }
inline engine::Vector2 ToVector2U(const QNVector2d& src) { return {static_cast<float>(src.x), static_cast<float>(src.y)}; }
inline QNVector2f ToVector2f(const engine::Vector3& src) { return {src.x, src.z}; }
inline QNVector2d ToVector2d(const engine::Vector3& src) { return {src.x, src.z}; }
inline QNVector3f ToVector3f(const engine::Vector3& src) { return {src.x, src.y, src.z}; }
inline QNVector3d ToVector3d(const engine::Vector3& src) { return {src.x, src.y, src.z}; }

// Each component pair differs by strictly less than `epsilon`; the default (the smallest positive
// float) accepts only equal components.
bool EquelEpsilon(const engine::Vector3& src, const engine::Vector3& dst, float epsilon = 1.40129846e-45f);

// The first state of `anim`, in its order, whose name `anim` reports as playing; null when none
// plays or `anim` is missing (or destroyed).
engine::AnimationState* GetCurrentState(engine::Animation* anim);

// "/Root/Child/Leaf": "/" and the name of each object from the root down; "" for a missing object.
std::string getFullPath(const engine::GameObject* go);

// Walks `tran` and its descendants depth first, each node before its children (children in index
// order, counted afresh at every step, so `doSomething` may add or remove children). Every node that
// `filter` accepts (every node when `filter` is none) gets its object set to `layer`, and then
// `doSomething` is called with it when given. A missing `tran`: nothing happens.
void SetLayer(engine::Transform* tran, int layer, const core::Delegate<bool(engine::Transform*)>& filter = nullptr,
              const core::Delegate<void(engine::Transform*)>& doSomething = nullptr);

// A fade of `src` onto `dst` in world space, unstarted; run it with Behaviour::StartRoutine.
TransformFade WorldTransformFadeTo(engine::Transform* src, engine::Transform* dst, float speed = 1,
                                   std::function<void()> callBack = nullptr);
// The same in parent-relative (local) space.
TransformFade TransformFadeTo(engine::Transform* src, engine::Transform* dst, float speed = 1,
                              std::function<void()> callBack = nullptr);

}  // namespace QuarnCore::QNUtils
