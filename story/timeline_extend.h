// The cut-scene timeline's own track kinds, registered with the engine's timeline:
//   "MecanimControl" (MecanimControlTrack): clips drive the track's animator (speed, a jump to a
//       state); the track's mixer keeps the animator's object on its parent and copies the parent's
//       hit flash onto it; an animator the track made itself (a Binding track's template) goes
//       with the mixer. Clip data: {"stateName" ("Idle"), "isOnlySpeed", "speed" (1)}; the track's
//       settings sit in its first clip's data: {"bindingType": 0 Binding | 1 Dynamic,
//       "LoadCommand", "AssetPrefab": a built-in template path, "parentLoc": a scene object's name}.
//   "ParticleControl" (ParticleControlPlayableAsset): clip data {"source": a scene object's name
//       (else the track's binding), "prefab": a built-in template path, "active" (true),
//       "postPlayback": 0 active | 1 inactive | 2 revert (2), "updateITimeControl" (true)}. A
//       template is instantiated under the source while the clip is built; a template already being
//       instantiated further up (its own timeline naming it again) is refused with the warning.
//   "AnimationParticlePreview" (AnimationParticlePreviewAsset): clip data {"seed", "loop"}; plays
//       nothing.
// The tracks resolve their animators when the director first evaluates a clip (the engine's
// timeline hands the track's binding to its clips, not to their factories).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/timeline_track.h"

class BeHitInfo;

class TimelineExtend {
public:
    static inline std::function<engine::GameObject*(const std::string&)> LoadDynamicCharacterHook;
    static engine::GameObject* LoadDynamicCharacter(const std::string& command);
    // Registers the three track kinds (once).
    static void RegisterTrackKinds();
    // Where templates come from (the built-in resources when not set); tests give their own.
    static inline std::function<std::shared_ptr<engine::GameObject>(const std::string&)> TemplateSource;
    static std::shared_ptr<engine::GameObject> FindTemplate(const std::string& path);
};

enum class TimelineCharacterType { Binding = 0, Dynamic = 1 };

// The per-track mixer of an animator-control track.
class MecanimPlayableMixBehaviour {
public:
    ~MecanimPlayableMixBehaviour();
    engine::Ref<engine::Animator> animator;
    bool isTimelineBind = true;
    engine::Ref<engine::Transform> parentTrans;
    engine::Ref<BeHitInfo> parentBeHitInfo, selfBeHitInfo;
    TimelineCharacterType cType = TimelineCharacterType::Binding;

    // The track's settings, read from its first clip.
    std::string LoadCommand, AssetPrefab, parentLoc;

    // Finds the animator once: the binding when it is one, else (Dynamic) the hook's character,
    // else an instance of the template under the parent.
    void Resolve(engine::Object* binding);
    // Each evaluation: the animator's object on the parent's pose; the parent's hit flash copied.
    void PrepareFrame(std::uint64_t evaluation);
    bool Resolved() const { return resolved_; }

private:
    bool resolved_ = false;
    std::uint64_t lastEvaluation_ = 0;
    engine::Ref<engine::GameObject> made_;  // the instance this track made (Binding kind)
};

class MecanimPlayableBehaviour : public engine::PlayableBehaviour {
public:
    std::shared_ptr<MecanimPlayableMixBehaviour> mixer;
    std::string stateName = "Idle";
    float speed = 1;
    bool isOnlySpeed = false;

    void OnBehaviourPlay(const engine::TimelineFrame&) override { pending_ = true; }
    void ProcessFrame(const engine::TimelineFrame& frame, engine::Object* binding) override;

private:
    bool pending_ = false;
};

class ParticleControlPlayableAsset : public engine::PlayableBehaviour {
public:
    static constexpr const char* kRecursionWarning =
        "Control Track Clip ({0}) is causing a prefab to instantiate itself recursively. Aborting further instances.";
    // Templates whose instances are being made right now, across every director.
    static std::set<std::string>& TemplatesBeingInstantiated();

    std::string clipName, sourceName, prefab;
    bool active = true;
    int postPlayback = 2;  // 0 active, 1 inactive, 2 revert
    bool updateITimeControl = true;

    // Builds the clip's playable: the template's instance under the source (null: the clip is
    // refused, as for the recursion).
    static std::shared_ptr<ParticleControlPlayableAsset> Create(const engine::TrackAsset& track,
                                                                const engine::TimelineClip& clip);
    engine::GameObject* Source() const { return source_.Get(); }
    engine::GameObject* Instance() const { return instance_.Get(); }

    void OnBehaviourPlay(const engine::TimelineFrame& frame) override;
    void ProcessFrame(const engine::TimelineFrame& frame, engine::Object* binding) override;
    void OnBehaviourPause(const engine::TimelineFrame& frame) override;

private:
    engine::Ref<engine::GameObject> source_, instance_;
    bool wasActive_ = false;
    bool playing_ = false;
};

class AnimationParticlePreviewAsset : public engine::PlayableBehaviour {
public:
    std::uint32_t particleRandomSeed = 0;
    bool loop = false;
    // A zero seed becomes a random one in [1, 10000).
    void OnEnable();
};
