/*
 * Holds the game world and drives it: object activity, behaviour registration, the frame loop,
 * scene loads, time and the full reset. RunFrame moves time forward, then runs starts, fixed
 * steps, updates, routines, late updates, the drawing passes and end-of-frame work; only after
 * those does it carry out queued destroys and a pending scene load. The state sits in one World
 * object that is reached without a lock here. Hooks may change that state while its lists are
 * being walked, so the loops work on swapped or copied lists, or by index over a list whose
 * entries are nulled and not erased.
 */
#include "platform/engine/text_input.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/component_lookup.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/imgui.h"
#include "platform/engine/json_read.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/media_motion.h"
#include "platform/engine/messages.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/raw_image_picture.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/web_request.h"
#include "platform/engine/world.h"

namespace engine::detail {
void LoadSceneFile(const std::string& name);  // scene_file.cpp
}

namespace engine {

// ---- World ----

World& World::Get() {
    static World w;
    if (!w.clock) {
        w.clock = std::make_shared<ManualClock>();
        // Read from the same new clock, so that real time since startup counts from about 0.
        w.start_real = w.clock->Now();
    }
    return w;
}

// Takes the object out of its sibling list and hands the owning pointer to the caller, so the
// erase alone does not end its life. Returns null when the list does not hold it.
std::shared_ptr<GameObject> World::Unlink(GameObject* go) {
    auto& sib = Get().SiblingsOf(go->GetTransform());
    auto it = std::find_if(sib.begin(), sib.end(), [go](const auto& p) { return p.get() == go; });
    if (it == sib.end()) return nullptr;
    std::shared_ptr<GameObject> self = std::move(*it);
    sib.erase(it);
    return self;
}

namespace {

// Scratch lists of RefreshActive, one per nesting level (a hook may change activity again), kept
// with their capacity so that switching objects on and off allocates nothing once warm.
struct ActivityScratch {
    std::vector<std::vector<GameObject*>> changed;
    std::vector<std::vector<Behaviour*>> behaviours;
    std::size_t depth = 0;
};
ActivityScratch& Scratch() {
    static ActivityScratch s;
    return s;
}

}  // namespace

void World::RefreshActive(GameObject* go) {
    // First settle every cached flag of the subtree, then run the hooks of the objects that changed.
    ActivityScratch& scratch = Scratch();
    if (scratch.changed.size() <= scratch.depth) {
        scratch.changed.resize(scratch.depth + 1);
        scratch.behaviours.resize(scratch.depth + 1);
    }
    const std::size_t level = scratch.depth++;
    // Moved out to locals because a nested call may resize the outer vectors, which would leave
    // references to their elements dangling.
    std::vector<GameObject*> changed = std::move(scratch.changed[level]);
    std::vector<Behaviour*> bs = std::move(scratch.behaviours[level]);
    changed.clear();
    // On the way out the lists go back to their level (by index: a nested call may have grown the
    // outer lists).
    struct GiveBack {
        ActivityScratch& s;
        std::size_t level;
        std::vector<GameObject*>& c;
        std::vector<Behaviour*>& b;
        // As a destructor this also runs when an exception leaves the function, so depth cannot
        // stay raised.
        ~GiveBack() {
            s.changed[level] = std::move(c);
            s.behaviours[level] = std::move(b);
            --s.depth;
        }
    } giveBack{scratch, level, changed, bs};
    // Goes down parent first, so `changed` lists a parent ahead of its children and the hooks run
    // in that order. A child that is switched off itself stays inactive under a newly active
    // parent, and its subtree is not visited.
    auto settle = [&changed](auto&& self, GameObject* g, bool parentActive) -> void {
        bool now = g->active_self_ && parentActive;
        if (now == g->active_in_hierarchy_) return;  // nothing below changes either
        g->active_in_hierarchy_ = now;
        changed.push_back(g);
        for (const auto& c : g->transform_->children_) self(self, c.get(), now);
    };
    Transform* parent = go->transform_->parent_;
    // A root has no parent and counts as having an active one.
    settle(settle, go, parent ? parent->GetGameObject()->active_in_hierarchy_ : true);

    for (GameObject* g : changed) {
        // Hooks of earlier objects may destroy later ones on the list, hence this check and the
        // one before each behaviour.
        if (Dying(g)) continue;
        // The behaviours are gathered before any hook runs, since a hook may add or remove
        // components and so upset a walk over components_.
        bs.clear();
        for (const auto& c : g->components_)
            if (!detail::IsTransformComponent(c.get()))  // no cast walk for these
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
        for (Behaviour* b : bs) {
            if (Dying(b)) continue;
            SyncBehaviour(b);
            // Tested after the sync, because a hook may have switched the object on again; its
            // routines are stopped only if it is inactive now.
            if (!g->active_in_hierarchy_) StopRoutinesOf(b);
        }
    }
}

// Brings a behaviour in line with its object's activity and its own enabled flag. Awake runs once,
// when the object is first found active, even if the behaviour is disabled; OnEnable and OnDisable
// run only when the combined state flips. A call with nothing changed therefore runs no hook.
void World::SyncBehaviour(Behaviour* b) {
    GameObject* go = b->owner_;
    if (go == nullptr || Dying(b) || Dying(go)) return;
    if (go->active_in_hierarchy_ && !b->awoken_) {
        // Set before the call, so an Awake that changes activity and comes back here does not run
        // a second time.
        b->awoken_ = true;
        CallAwake(b);
        if (Dying(b)) return;
    }
    // Worked out after Awake, which may have disabled the behaviour or switched its object off;
    // OnEnable is then left out and no start is queued.
    bool want = go->active_in_hierarchy_ && b->enabled_ && b->awoken_;
    if (want && !b->active_and_enabled_) {
        b->active_and_enabled_ = true;
        detail::BehaviourActivityChanged(*b);
        // RunStarts takes the queue up early in a frame. start_queued_ keeps a behaviour that is
        // switched off and on before then from being queued twice.
        if (!b->started_ && !b->start_queued_) {
            b->start_queued_ = true;
            pending_start.push_back(b);
        }
        CallOnEnable(b);
    } else if (!want && b->active_and_enabled_) {
        b->active_and_enabled_ = false;
        detail::BehaviourActivityChanged(*b);
        CallOnDisable(b);
    }
}

void World::Register(Behaviour* b) {
    // The slot is the behaviour's index in the list, which lets Unregister find the entry without
    // a search.
    b->slot_ = static_cast<int>(behaviours.size());
    behaviours.push_back(b);
}

void World::Unregister(Behaviour* b) {
    if (b->slot_ >= 0) {
        // Nulled and not erased: RunFrame may be walking the list by index, and an erase would
        // shift later entries so that one is skipped. The holes are closed at the end of the
        // frame.
        behaviours[static_cast<std::size_t>(b->slot_)] = nullptr;
        has_holes = true;
        b->slot_ = -1;
    }
    if (b->start_queued_) {
        b->start_queued_ = false;
        auto it = std::find(pending_start.begin(), pending_start.end(), b);
        if (it != pending_start.end()) pending_start.erase(it);
    }
}

void World::LogHookFailure(Behaviour* b, const char* hook, const char* what) {
    Console::LogError(std::string(what) + " (in " + hook + " of \"" + b->Name() + "\")");
}

void World::DoLoadScene(const std::string& name) {
    // Collected first, because destroying a root changes the list being walked. Roots marked kept_
    // live on into the next scene.
    std::vector<GameObject*> drop;
    for (const auto& r : roots)
        if (!r->kept_) drop.push_back(r.get());
    for (GameObject* go : drop) DestroyImmediate(go);
    // Set before the load, so code that the load runs gets the new name from ActiveSceneName.
    scene_name = name;
    detail::LoadSceneFile(name);
}

World::~World() {
    // Emptied by hand to fix the order, with the roots last, instead of leaving it to the order in
    // which the members are declared.
    graveyard.clear();
    end_of_frame.clear();
    routines.clear();
    roots.clear();
}

void World::Clear() {
    // Destroy every object the normal way, so that OnDisable and OnDestroy run; hooks that make new
    // objects get a few more rounds.
    for (int round = 0; round < 16 && !roots.empty(); ++round) {
        std::vector<GameObject*> all;
        for (const auto& r : roots) all.push_back(r.get());
        for (GameObject* go : all) DestroyImmediate(go);
    }
    roots.clear();
    StopAllRoutines();
    behaviours.clear();
    has_holes = false;
    pending_start.clear();
    start_scratch.clear();
    deferred.clear();
    deferred_scratch.clear();
    delayed.clear();
    // Moved to a local before the objects die, so a destructor that reaches the graveyard does not
    // meet a list in the middle of being cleared.
    auto dead = std::move(graveyard);
    graveyard.clear();
    dead.clear();
    game_time = unscaled_time = 0;
    delta = unscaled_delta = 0;
    time_scale = 1;
    fixed_delta = 0.02f;
    fixed_time = 0;
    frame_count = 0;
    target_frame_rate = -1;
    scene_name.clear();
    load_pending = false;
    pending_scene.clear();
}

// ---- Engine ----

namespace {

// Marks the frame as running, and takes the mark back even when an exception ends RunFrame early.
// Otherwise later calls of RunFrame and Reset would be refused.
struct FrameScope {
    World& w;
    explicit FrameScope(World& world) : w(world) { w.in_frame = true; }
    ~FrameScope() { w.in_frame = false; }
};

void RunStarts(World& w) {
    // After the swap, behaviours queued during the loop go to the other list and do not disturb
    // the walk. Both lists keep their capacity.
    w.start_scratch.swap(w.pending_start);
    for (Behaviour* b : w.start_scratch) {
        if (World::Dying(b)) continue;
        w.DequeueStart(b);
    }
    w.start_scratch.clear();
}

}  // namespace

void Engine::RunFrame(float delta) {
    if (!std::isfinite(delta) || delta < 0)
        throw std::invalid_argument("RunFrame: the frame length must be a finite, non-negative number of seconds");
    World& w = World::Get();
    if (w.in_frame) throw std::logic_error("RunFrame: a frame is already running");
    FrameScope scope(w);

    ++w.frame_count;
    // With a delta of 0.1 and a time scale of 0.5, game time grows by 0.05 and unscaled time by
    // 0.1.
    w.unscaled_delta = delta;
    w.delta = delta * w.time_scale;
    w.game_time += static_cast<double>(delta) * w.time_scale;
    w.unscaled_time += delta;
    w.clock->OnFrame(delta);
    // Sampled once, so FrameRealtimeExact gives one value all through the frame, while
    // RealtimeSinceStartup reads the clock at each call.
    w.frame_real = w.clock->Now() - w.start_real;
    detail::AdvanceInput();
    Messages::RunFrameStart(w.frame_count);
    WebRequest::PollSubscribed();

    RunStarts(w);
    // The fixed steps that the frame's scaled time covers (a little slack for rounding).
    while (w.fixed_time + w.fixed_delta <= w.game_time + 1e-9) {
        w.fixed_time += w.fixed_delta;
        // Walked by index with the size read each time round: a hook may register behaviours,
        // which can reallocate the vector, and these are then reached in the same pass. Null
        // entries are those that Unregister left.
        for (std::size_t i = 0; i < w.behaviours.size(); ++i) {
            Behaviour* b = w.behaviours[i];
            if (b && World::Runs(b)) World::CallFixedUpdate(b);
        }
        PhysicsWorld::Step(w.fixed_delta);
    }
    for (std::size_t i = 0; i < w.behaviours.size(); ++i) {
        Behaviour* b = w.behaviours[i];
        if (b && World::Runs(b)) World::CallUpdate(b);
    }
    w.RunRoutines();
    for (std::size_t i = 0; i < w.behaviours.size(); ++i) {
        Behaviour* b = w.behaviours[i];
        if (b && World::Runs(b)) World::CallLateUpdate(b);
    }
    CanvasUpdateRegistry::PerformUpdate();
    detail::RunRenderPhase();
    detail::RunGuiPass();
    w.RunEndOfFrame();

    // Closes up the list in place: entries not yet due move down to `kept` and the resize drops
    // the tail. This comes before the rounds below, so an object whose delay ends now is destroyed
    // in this frame.
    if (!w.delayed.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < w.delayed.size(); ++i) {
            if (w.delayed[i].due <= w.game_time + 1e-9) {
                if (std::shared_ptr<Object> obj = w.delayed[i].obj.lock()) Destroy(obj.get());
            } else {
                if (kept != i) w.delayed[kept] = std::move(w.delayed[i]);  // never a self-move
                ++kept;
            }
        }
        w.delayed.resize(kept);
    }
    // Objects passed to Destroy; an OnDestroy that destroys more gets further rounds.
    for (int round = 0; round < 16 && !w.deferred.empty(); ++round) {
        // Anything still queued after 16 rounds stays in deferred for the next frame, so hooks
        // that keep destroying new objects cannot hold the frame forever.
        w.deferred_scratch.swap(w.deferred);
        for (auto& weak : w.deferred_scratch) {
            if (std::shared_ptr<Object> obj = weak.lock()) {
                World::DestroyPending(obj.get()) = false;
                DestroyImmediate(obj.get());
            }
        }
        w.deferred_scratch.clear();
    }
    if (w.load_pending) {
        w.load_pending = false;
        w.DoLoadScene(w.pending_scene);
    }

    if (w.has_holes) {
        auto& list = w.behaviours;
        // Done once the update loops are over. The order is kept and each survivor gets its new
        // index: [A, null, C] becomes [A, C], and the slot of C goes from 2 to 1.
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (std::size_t i = 0; i < list.size(); ++i) World::Slot(list[i]) = static_cast<int>(i);
        w.has_holes = false;
    }
    if (!w.graveyard.empty()) {
        w.deferred_scratch.clear();
        std::vector<std::shared_ptr<const Object>> dead;
        dead.swap(w.graveyard);
        dead.clear();  // destructors may touch the world again
    }
}

bool Engine::InFrame() { return World::Get().in_frame; }

void Engine::Reset(std::shared_ptr<Clock> clock) {
    World& w = World::Get();
    if (w.in_frame) throw std::logic_error("Engine::Reset: a frame is running");
    detail::ResetAssetBundles();
    // Comes ahead of the resets below, so whatever the OnDisable and OnDestroy hooks leave in
    // those parts is wiped as well.
    w.Clear();
    Application::Reset();
    PlayerPrefs::Reload();
    Screen::Reset();
    SystemInfo::Reset();
    DeviceFacts::Reset();
    Messages::Reset();
    ShaderKeywords::Reset();
    Input::Reset();
    Caching::Reset();
    GUI::Reset();
    RenderTexture::SetActive(nullptr);
    detail::ResetUnloadCounts();
    NavMesh::Clear();
    JsonLimits::Reset();
    LocalTime::Reset();
    LayerMask::Reset();
    LayoutRebuilder::Reset();
    CanvasUpdateRegistry::Reset();
    GraphicRegistry::Reset();
    Display::Reset();
    FrameBuffer::Reset();
    AudioSource::ResetPlayed();
    detail::ResetMediaMotion();
    RenderTexture::ReleaseAllTemporary();
    detail::ResetRawImagePictures();
    CommandBuffer::ResetGlobals();
    detail::ResetRenderSettings();
    detail::ResetTextInput();
    // Replaced after Clear, so hooks run there still read the old clock. start_real is then taken
    // from the new one, which starts real time from 0 again.
    w.clock = clock ? std::move(clock) : std::make_shared<ManualClock>();
    w.start_real = w.clock->Now();
    w.frame_real = 0;
}

// Reset replaces the clock, so this reference must not be kept across one.
Clock& Engine::GetClock() { return *World::Get().clock; }

void LoadScene(std::string name) {
    World& w = World::Get();
    // A load destroys objects that the frame's loops may be working on, so inside a frame it waits
    // for the end; of several requests before then, the last name counts.
    if (w.in_frame) {
        w.load_pending = true;
        w.pending_scene = std::move(name);
        return;
    }
    w.DoLoadScene(name);
}

const std::string& ActiveSceneName() { return World::Get().scene_name; }

// ---- Time ----

double RealClock::Now() const {
    // steady_clock does not jump when the system's wall clock is set.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Past 65536 seconds neighbouring floats are 1/128 second apart; GameTimeExact avoids that loss.
float Time::GameTime() { return static_cast<float>(World::Get().game_time); }
float Time::DeltaTime() { return World::Get().delta; }
float Time::UnscaledTime() { return static_cast<float>(World::Get().unscaled_time); }
float Time::UnscaledDeltaTime() { return World::Get().unscaled_delta; }
float Time::RealtimeSinceStartup() {
    World& w = World::Get();
    return static_cast<float>(w.clock->Now() - w.start_real);
}
float Time::TimeScale() { return World::Get().time_scale; }
void Time::SetTimeScale(float scale) {
    // isfinite also stops NaN, which the comparison alone would let through. A scale of 0 is
    // allowed and halts game time while unscaled time goes on.
    if (!std::isfinite(scale) || scale < 0) {
        Console::LogError("The time scale must be a finite number not below 0");
        return;
    }
    World::Get().time_scale = scale;
}
float Time::FixedDeltaTime() { return World::Get().fixed_delta; }
void Time::SetFixedDeltaTime(float seconds) {
    // A step of 0 or less would never carry fixed_time past game_time, and the fixed-step loop in
    // RunFrame would not end.
    if (!std::isfinite(seconds) || seconds <= 0) {
        Console::LogError("The fixed time step must be a finite number above 0");
        return;
    }
    World::Get().fixed_delta = seconds;
}
int Time::FrameCount() { return World::Get().frame_count; }
int Time::TargetFrameRate() { return World::Get().target_frame_rate; }
// Zero and negative rates are all stored as -1, the value that Clear sets too.
void Time::SetTargetFrameRate(int fps) { World::Get().target_frame_rate = fps <= 0 ? -1 : fps; }
double Time::GameTimeExact() { return World::Get().game_time; }
double Time::FrameRealtimeExact() { return World::Get().frame_real; }

}  // namespace engine
