/*
 * Helpers over engine objects: a vector comparison, queries on animations and object paths, a
 * recursive layer change, and two factories for transform fades. The animation and path queries
 * treat a null or destroyed argument alike, returning null or an empty string.
 */
#include "core/math/qn_utils_engine.h"

#include <vector>

#include "core/qn_utils_text.h"

namespace QuarnCore::QNUtils {

// Tested per axis, not by distance: with epsilon 0.1, vectors 0.09 apart on every axis match
// although they lie about 0.156 apart.
bool EquelEpsilon(const engine::Vector3& src, const engine::Vector3& dst, float epsilon) {
  return FloatEquel(src.x, dst.x, epsilon) && FloatEquel(src.y, dst.y, epsilon) && FloatEquel(src.z, dst.z, epsilon);
}

engine::AnimationState* GetCurrentState(engine::Animation* anim) {
  if (anim == nullptr || anim->IsDestroyed()) return nullptr;
  for (int i = 0; i < anim->GetClipCount(); ++i) {
    engine::AnimationState* state = anim->StateAt(i);
    // Playing is asked by name, so when several clips play at once the lowest index wins.
    if (anim->IsPlaying(state->Name())) return state;
  }
  return nullptr;
}

std::string getFullPath(const engine::GameObject* go) {
  if (go == nullptr || go->IsDestroyed()) return "";
  std::vector<const std::string*> names;
  // Collects from the object up to its root, hence the reverse walk below; the pointers refer to
  // the objects' own name strings.
  for (const engine::Transform* t = go->GetTransform(); t != nullptr; t = t->Parent())
    names.push_back(&t->GetGameObject()->Name());
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path.append("/").append(**it);
  return path;
}

TransformFade WorldTransformFadeTo(engine::Transform* src, engine::Transform* dst, float speed,
                                   std::function<void()> callBack) {
  return TransformFade(TransformFade::Space::World, src, dst, speed, std::move(callBack));
}

TransformFade TransformFadeTo(engine::Transform* src, engine::Transform* dst, float speed,
                              std::function<void()> callBack) {
  return TransformFade(TransformFade::Space::Local, src, dst, speed, std::move(callBack));
}

void SetLayer(engine::Transform* tran, int layer, const core::Delegate<bool(engine::Transform*)>& filter,
              const core::Delegate<void(engine::Transform*)>& doSomething) {
    if (tran == nullptr) return;
    if (filter.IsNone() || filter(tran)) {
        if (engine::GameObject* go = tran->GetGameObject()) go->SetLayer(layer);
        if (doSomething) doSomething(tran);
    }
    // Outside the filter test, so a rejected node does not shield its descendants.
    for (int i = 0; i < tran->ChildCount(); ++i) SetLayer(tran->GetChild(i), layer, filter, doSomething);
}

}  // namespace QuarnCore::QNUtils
