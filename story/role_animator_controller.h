// RoleAnimatorController: the animator controller of story roles. Init runs once a run: it makes
// the animation-clip index and loads the table "AnimationConfig" (from the configuration bundle in
// bundle mode, else from the application's configuration path). AnimationEvents hands an animator's
// events to the scripts' hook.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/call_back.h"
#include "platform/engine/component.h"

// The callback scripts pass as playAnimatorEndCallBack.
using PlayAnimatorEndCallBack = QuarnCore::CallBack<int, std::string>;

class RoleAnimatorController : public engine::Behaviour {
public:
    static constexpr const char* kConfigName = "AnimationConfig";
    static constexpr const char* kConfigBundle = "configbyte/configbyte_bundle";

    // Once a run; later calls do nothing.
    static void Init();
    static bool IsInited() { return inited_; }
    // Clip name to its length in seconds; none until Init.
    static inline std::optional<std::map<std::string, float>> clipIndex;
    // The text of "AnimationConfig" once it has arrived (none before, or when it can't be loaded).
    static inline std::optional<std::string> animationConfig;
    // Forgets the run's state (tests, the client's exit).
    static void ResetForTests();

    PlayAnimatorEndCallBack playAnimatorEndCallBack;

private:
    static inline bool inited_ = false;
};

// Hands an animation event (a text and an integer) to the scripts.
class AnimationEvents : public engine::Behaviour {
public:
    // Filled by the scripts with a Lua function; called only while installed.
    static inline QuarnCore::CallBack<std::string, int> LuaOnAnimationEvents;
    void OnAnimationEvent(const std::string& text, int value);
};
