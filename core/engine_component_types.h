// Type descriptions of the engine's component bases (core/type_of.h includes it), so that a class
// registered with one of them as its base can be made by name and added to a scene object.
#pragma once

#include "core/type_of.h"
#include "platform/engine/component.h"

namespace engine {

QN_TYPE(Component, void)
QN_TYPE(Behaviour, Component)

}  // namespace engine
