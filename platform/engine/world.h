// Internal: the one engine state behind the public classes. Not for use outside platform/engine/.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

namespace detail {
// Tells the render phase that a behaviour became, or stopped being, active and enabled
// (render_phase.cpp).
void BehaviourActivityChanged(Behaviour& b);
}  // namespace detail

class World {
public:
    static World& Get();
    // At exit: the scene goes first, while the lists its behaviours leave on destruction still exist.
    ~World();

    // ---- scene graph ----
    std::vector<std::shared_ptr<GameObject>> roots;  // root objects in sibling order; they own the scene
    std::vector<std::shared_ptr<GameObject>>& SiblingsOf(const Transform* t) {
        return t->parent_ ? t->parent_->children_ : roots;
    }
    static std::shared_ptr<GameObject> Unlink(GameObject* go);  // takes it out of its sibling list
    static Transform*& ParentOf(Transform* t) { return t->parent_; }
    std::shared_ptr<GameObject> CloneTree(const GameObject* src);  // instantiate.cpp
    // A new object outside the scene (a template's node): inactive in the hierarchy, so nothing of
    // it runs; made the last child of `parent` when given (asset.cpp).
    static std::shared_ptr<GameObject> NewDetached(std::string name, bool activeSelf, GameObject* parent);
    void RefreshActive(GameObject* go);  // after an active flag or a parent changed
    void SyncBehaviour(Behaviour* b);     // brings Awake/OnEnable/OnDisable in line with the flags

    // ---- behaviours ----
    // Every behaviour attached to an object, in attach order; holes (null) where one was destroyed,
    // closed at the end of the frame.
    std::vector<Behaviour*> behaviours;
    bool has_holes = false;
    std::vector<Behaviour*> pending_start, start_scratch;
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);

    // ---- destruction ----
    std::vector<std::weak_ptr<Object>> deferred, deferred_scratch;  // Destroy() calls of this frame
    struct Delayed {
        std::weak_ptr<Object> obj;
        double due;  // scaled game time
    };
    std::vector<Delayed> delayed;  // Destroy(obj, t) calls not due yet
    // Objects destroyed at once keep their memory until the end of the frame, so that a hook that
    // destroyed its own object can return safely.
    std::vector<std::shared_ptr<const Object>> graveyard;
    void Bury(std::shared_ptr<const Object> obj) { graveyard.push_back(std::move(obj)); }

    // ---- time ----
    std::shared_ptr<Clock> clock;
    double start_real = 0;     // clock reading at reset
    double frame_real = 0;     // clock reading at the start of this frame, since reset
    double game_time = 0;      // scaled
    double unscaled_time = 0;
    float delta = 0, unscaled_delta = 0;
    float time_scale = 1;
    float fixed_delta = 0.02f;  // the fixed step, in scaled seconds
    double fixed_time = 0;      // scaled time covered by the fixed steps run so far
    int frame_count = 0;
    int target_frame_rate = -1;
    bool in_frame = false;

    // ---- scene ----
    std::string scene_name;
    bool load_pending = false;
    std::string pending_scene;
    void DoLoadScene(const std::string& name);

    // Calls a behaviour hook, logging an exception that escapes it.
    template <class F>
    static void Guard(Behaviour* b, const char* hook, F&& f);
    static void LogHookFailure(Behaviour* b, const char* hook, const char* what);

    // Hook calls for the frame loop and destruction (the hooks are protected).
    static void CallAwake(Behaviour* b) { Guard(b, "Awake", [b] { b->Awake(); }); }
    static void CallOnEnable(Behaviour* b) { Guard(b, "OnEnable", [b] { b->OnEnable(); }); }
    static void CallStart(Behaviour* b) { Guard(b, "Start", [b] { b->Start(); }); }
    static void CallFixedUpdate(Behaviour* b) { Guard(b, "FixedUpdate", [b] { b->FixedUpdate(); }); }
    static void CallUpdate(Behaviour* b) { Guard(b, "Update", [b] { b->Update(); }); }
    static void CallLateUpdate(Behaviour* b) { Guard(b, "LateUpdate", [b] { b->LateUpdate(); }); }
    static void CallOnDisable(Behaviour* b) { Guard(b, "OnDisable", [b] { b->OnDisable(); }); }
    static void CallOnDestroy(Behaviour* b) { Guard(b, "OnDestroy", [b] { b->OnDestroy(); }); }
    static void CallOnApplicationFocus(Behaviour* b, bool on) {
        Guard(b, "OnApplicationFocus", [b, on] { b->OnApplicationFocus(on); });
    }
    static void CallOnApplicationPause(Behaviour* b, bool on) {
        Guard(b, "OnApplicationPause", [b, on] { b->OnApplicationPause(on); });
    }

    // Object internals.
    static void SetDestroyed(Object* o) { o->destroyed_ = true; }
    static bool& DestroyPending(Object* o) { return o->destroy_pending_; }
    static bool& Destroying(Object* o) { return o->destroying_; }
    static bool Dying(const Object* o) { return o->destroyed_ || o->destroying_; }
    static void RunDestroyNow(Object* o) { o->DestroyNow(); }
    static void DisableNow(Behaviour* b) {
        if (!b->active_and_enabled_) return;
        b->active_and_enabled_ = false;
        detail::BehaviourActivityChanged(*b);
        CallOnDisable(b);
    }
    static void DestroyHook(Behaviour* b) {
        if (b->awoken_) CallOnDestroy(b);
    }

    // ---- routines (routine.cpp) ----
    std::vector<std::shared_ptr<detail::RoutineState>> routines;  // started ones, in start order
    std::vector<std::shared_ptr<detail::RoutineState>> end_of_frame, end_of_frame_scratch;
    void StopRoutinesOf(Behaviour* b);
    void StopAllRoutines();
    void RunRoutines();
    void RunEndOfFrame();

    // Start phase: runs Start of a queued behaviour that is still enabled and active.
    void DequeueStart(Behaviour* b) {
        b->start_queued_ = false;
        if (b->active_and_enabled_ && !b->started_) {
            b->started_ = true;
            CallStart(b);
        }
    }
    static bool Runs(const Behaviour* b) { return b->started_ && b->active_and_enabled_; }
    static int& Slot(Behaviour* b) { return b->slot_; }
    void Clear();
};

template <class F>
void World::Guard(Behaviour* b, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookFailure(b, hook, e.what());
    } catch (...) {
        LogHookFailure(b, hook, "unknown exception");
    }
}

}  // namespace engine
