// RoutineHostBase: a plain behaviour that scripts and helpers attach to an object to run routines.
#pragma once

#include "platform/engine/component.h"

class RoutineHostBase : public engine::Behaviour {
 protected:
  void Start() override {}
  void OnDisable() override {}
};
