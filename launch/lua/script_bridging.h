// ScriptBridging: two hooks kept for the scripts; nothing in the framework sets or calls them.
#pragma once

#include <string>
#include <vector>

#include "core/call_back.h"
#include "core/delegate.h"

class ScriptBridging {
public:
    using GetABNameByAD = core::Delegate<std::vector<std::string>(const std::string& path)>;

    static inline GetABNameByAD getABDelegate;
    static inline QuarnCore::CallBack<std::string> OnABLoad;
};
