// The looping scroll view of the published scroll-view package, as far as the framework uses it:
// a behaviour whose enabled flag is switched on and off (it scrolls nothing here).
#pragma once

#include "platform/engine/component.h"

namespace engine {

class LoopScrollRect : public Behaviour {};

}  // namespace engine
