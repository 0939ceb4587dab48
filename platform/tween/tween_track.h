// Inside the tween library: puts a new tween on the list that the hidden "[Tweens]" object advances.
#pragma once

#include <memory>

#include "platform/tween/tweener.h"

namespace tween::detail {
std::shared_ptr<Tweener> Track(std::shared_ptr<Tweener> t);
}
