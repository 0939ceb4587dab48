// TransformFade: a resumable routine that moves one transform smoothly onto another, then calls back.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace QuarnCore {

// One fade, in world or parent-relative space. Each step (the first when started, then one per
// frame) first tests whether `src` has arrived (world: positions within 0.01 per component; local:
// positions and Euler angles within 0.01); if so it snaps position then rotation onto `dst`, calls
// `callBack` once and ends. Otherwise it moves position and scale by t = delta × speed limited to
// 0..1, and the rotation spherically by the same factor, and pauses for the next frame.
//
// Step state: 0 before the first step, -1 while a step runs and after the end, 1 while waiting.
// Copies share the one fade. It converts into an engine routine for Behaviour::StartRoutine.
class TransformFade {
 public:
  enum class Space { World, Local };

  TransformFade(Space space, engine::Ref<engine::Transform> src, engine::Ref<engine::Transform> dst, float speed,
                std::function<void()> callBack);

  // Runs one step; false once the fade has ended (then nothing is touched). A missing `src` or
  // `dst` fails with a missing-object failure and ends the fade.
  bool MoveNext();
  // The value handed back at each pause: 1 (0 before the first pause).
  int Current() const { return state_->current; }
  // A fade cannot start over: fails with a not-supported failure.
  void Reset();
  // Does nothing.
  void Dispose() {}
  int State() const { return state_->step; }
  float Speed() const { return state_->speed; }

  // A routine that steps this fade once per frame until it ends.
  operator engine::Routine() const;

 private:
  struct Data {
    Space space;
    engine::Ref<engine::Transform> src, dst;
    float speed;
    std::function<void()> callBack;
    int step = 0;
    int current = 0;
  };
  bool WorldStep(engine::Transform& src, engine::Transform& dst);
  bool LocalStep(engine::Transform& src, engine::Transform& dst);
  std::shared_ptr<Data> state_;
};

}  // namespace QuarnCore
