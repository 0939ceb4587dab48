#include "platform/engine/animator.h"

#include <algorithm>

namespace engine {

bool Animator::Play(std::string_view stateName) {
    if (!runtimeAnimatorController) return false;
    const auto& names = runtimeAnimatorController->stateNames;
    if (std::find(names.begin(), names.end(), stateName) == names.end()) return false;
    current_ = std::string(stateName);
    return true;
}

}  // namespace engine
