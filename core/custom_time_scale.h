// CustomTimeScale: while enabled, holds the engine's time scale at TimeScale (set on enable and
// after every late update); puts it back to 1 when disabled or destroyed.
#pragma once

#include "platform/engine/component.h"

class CustomTimeScale : public engine::Behaviour {
 public:
  float TimeScale = 0.5f;

 protected:
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
};
