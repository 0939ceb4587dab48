// RootServices: the services above the core that the application root drives.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Behaviour;
}

namespace FrameWork {

// Where a service runs among the others. The timers always run first, before every stage; the
// stages then run in ascending order, whatever order their services registered in.
enum class RootStage : int {
    Connections = 100,    // the game-server connections: made ready at creation, drained each frame
    Configuration = 200,  // the configuration store: a fresh one at creation
};

// What a service does for the root; every part may be empty.
struct RootService {
    // At the root's creation step (at once when the service registers while a root is up).
    std::function<void()> create;
    // Each frame after the timers, with the real time since start-up in seconds.
    std::function<void(float realTime)> frame;
    // When the root's bundle flag is set (QNApplication::SetUsedAssetBundle).
    std::function<void(bool onoff)> usedAssetBundle;
};

// A floor above the core registers its service once, at start-up (from a *_hooks.cpp file);
// QNApplication runs them. Main thread only.
class RootServices {
public:
    // Registers the service under `name`, or replaces the one of that name (in place when the
    // stage is the same). Runs its creation step at once when a root is up.
    static void Register(const std::string& name, RootStage stage, RootService service);
    // Removes the service of that name; false when there is none.
    static bool Unregister(const std::string& name);
    static bool IsRegistered(const std::string& name);

    // The root's side. An exception leaving a service's step is logged and the next service still
    // runs. From RunCreate on, `root` is up until it is destroyed or RootGone is called.
    static void RunCreate(engine::Behaviour* root);
    static void RunFrame(float realTime);
    static void RunUsedAssetBundle(bool onoff);
    static void RootGone();
};

}  // namespace FrameWork
