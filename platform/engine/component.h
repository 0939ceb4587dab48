// Components of scene objects, and behaviours: components with an enabled flag and a life cycle.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class GameObject;
class Transform;
namespace detail {
struct RoutineState;
}

// Something attached to one scene object. Its name is its object's name.
class Component : public Object {
public:
    GameObject* GetGameObject() const { return owner_; }  // null once detached by destruction
    Transform* GetTransform() const;
    const std::string& Name() const override;
    void SetName(std::string name) override;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;
    Component(const Component& other) : Object(other) {}  // a copy belongs to no object yet

    void DestroyNow() override;

    // Makes the copy of a component that cloning its object uses (none: left out of the clone).
    using CloneFn = std::function<std::shared_ptr<Component>(const Component&)>;

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    CloneFn clone_ = nullptr;  // set by AddComponent; makes the copy that cloning an object uses
};

// A component with an enabled flag and the life cycle the frame loop drives:
//   Awake     once, when it first sits on an object that is active in the hierarchy;
//   OnEnable  whenever it becomes enabled on an active object (right after Awake the first time);
//   Start     once, at the start of the first frame in which it is enabled and active;
//   FixedUpdate  on every fixed step while enabled and active, once Start ran (the steps of a frame
//             run after the Start phase and before Update);
//   Update, LateUpdate  every frame while enabled and active, from the frame after Start ran;
//   OnDisable whenever it stops being enabled and active (also before OnDestroy);
//   OnDestroy when it is destroyed, if Awake ran;
//   OnApplicationFocus, OnApplicationPause  when the application's focus or pause state changes,
//             while enabled and active (application.h).
// An exception that escapes a hook is logged as an error on the console and the frame goes on.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const { return active_and_enabled_; }

    // Starts `routine` on this behaviour and runs its first step (see routine.h). Refused with a
    // console error, giving an empty handle, when the behaviour is destroyed or its object inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);  // only a routine hosted here; an ended one: nothing
    void StopAllRoutines();

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class World;
    friend struct detail::RoutineState;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool active_and_enabled_ = false;
    int slot_ = -1;  // index in the frame loop's behaviour list, -1 when not listed
    int routine_count_ = 0;  // running routines hosted here
};

}  // namespace engine
