// The animator: plays the states of its controller (state only: clip time is not simulated).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace engine {

class Animator final : public Behaviour {
public:
    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;  // none: nothing to play
    float speed = 1;

    // Makes `stateName` the current state; false (nothing changes) without a controller or for a
    // name the controller does not list.
    bool Play(std::string_view stateName);
    const std::string& CurrentState() const { return current_; }  // "" before any Play

private:
    std::string current_;
};

}  // namespace engine
