// GameUtility: general helpers of the scripts' GameUtility table.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/transform.h"

class GameUtility {
public:
    // The names from the root down to the node, each parent's name and "/" put in front, also when
    // a name is empty. A missing node throws core::NullReferenceException.
    static std::string GetPath(engine::Transform* transform);
    // The paths (GetPath) of the UI objects that the event system's raycast hits at the pointer's
    // position, top first; empty without a pointer or a hit. Scripts get them as a table 1..n.
    static std::vector<std::string> PointerEventPaths();
};
