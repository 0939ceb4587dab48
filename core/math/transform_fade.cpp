/*
 * Pulls one transform towards another, one step per MoveNext call. MoveNext checks the step state,
 * resolves both references afresh and hands the transforms to WorldStep or LocalStep, which either
 * finish the fade or close part of the remaining gap. Converting a fade to a routine wraps a copy
 * in a coroutine that repeats MoveNext each frame, and that copy shares its state with the
 * original.
 */
#include "core/math/transform_fade.h"

#include <algorithm>

#include "core/failures.h"
#include "core/math/qn_utils_engine.h"
#include "platform/engine/time.h"

namespace QuarnCore {

namespace {

// The factor of one step, read from the frame clock afresh at each use.
float StepFactor(float speed) { return std::clamp(engine::Time::DeltaTime() * speed, 0.0f, 1.0f); }

// The fade is taken by value, so the coroutine keeps the shared state alive after the caller's
// object is gone.
engine::Routine Drive(TransformFade fade) {
  while (fade.MoveNext()) co_await engine::NextFrame{};
}

}  // namespace

TransformFade::TransformFade(Space space, engine::Ref<engine::Transform> src, engine::Ref<engine::Transform> dst,
                             float speed, std::function<void()> callBack)
    : state_(std::make_shared<Data>(Data{space, src, dst, speed, std::move(callBack)})) {}

bool TransformFade::MoveNext() {
  Data& d = *state_;
  if (d.step != 0 && d.step != 1) return false;
  // Marking the fade as ended before any work means an exception leaves it finished, and a
  // callBack that calls MoveNext again just gets false.
  d.step = -1;
  engine::Transform* src = d.src.Get();
  engine::Transform* dst = d.dst.Get();
  if (src == nullptr || dst == nullptr)
    throw core::NullReferenceException("TransformFade: the moving or the target transform is missing");
  bool more = d.space == Space::World ? WorldStep(*src, *dst) : LocalStep(*src, *dst);
  if (more) {
    d.current = 1;
    d.step = 1;
  }
  return more;
}

bool TransformFade::WorldStep(engine::Transform& src, engine::Transform& dst) {
  Data& d = *state_;
  // Only the position decides arrival here; whatever rotation is left is snapped, while the scale
  // stays where the last step put it.
  if (QNUtils::EquelEpsilon(dst.Position(), src.Position(), 0.01f)) {
    src.SetPosition(dst.Position());
    src.SetRotation(dst.Rotation());
    if (d.callBack) d.callBack();
    return false;
  }
  // The factor applies to the remaining gap, so the motion slows down: with delta 0.02 and speed 5
  // it is 0.1, and a gap of 10 shrinks to 9, then 8.1.
  src.SetPosition(engine::Vector3::Lerp(src.Position(), dst.Position(), StepFactor(d.speed)));
  src.SetRotation(engine::Quaternion::Slerp(src.Rotation(), dst.Rotation(), StepFactor(d.speed)));
  src.SetLocalScale(engine::Vector3::Lerp(src.LocalScale(), dst.LocalScale(), StepFactor(d.speed)));
  return true;
}

bool TransformFade::LocalStep(engine::Transform& src, engine::Transform& dst) {
  Data& d = *state_;
  if (QNUtils::EquelEpsilon(dst.LocalPosition(), src.LocalPosition(), 0.01f) &&
      QNUtils::EquelEpsilon(dst.LocalEulerAngles(), src.LocalEulerAngles(), 0.01f)) {
    src.SetLocalPosition(dst.LocalPosition());
    src.SetLocalEulerAngles(dst.LocalEulerAngles());
    if (d.callBack) d.callBack();
    return false;
  }
  src.SetLocalPosition(engine::Vector3::Lerp(src.LocalPosition(), dst.LocalPosition(), StepFactor(d.speed)));
  src.SetLocalRotation(engine::Quaternion::Slerp(src.LocalRotation(), dst.LocalRotation(), StepFactor(d.speed)));
  src.SetLocalScale(engine::Vector3::Lerp(src.LocalScale(), dst.LocalScale(), StepFactor(d.speed)));
  return true;
}

void TransformFade::Reset() { throw core::NotSupportedException("Specified method is not supported."); }

TransformFade::operator engine::Routine() const { return Drive(*this); }

}  // namespace QuarnCore
