// CinemaClip: the root of a cut-scene. Its animator plays the scene's animation; the node
// components below it (the outermost one on each branch) are its actors and props.
//
// Life: created (nodes collected, every descendant's active flag recorded) → started on the first
// frame (nodes initialised and loading, then "OnPlay" on the bus and OnClipPlay) → disabled (active
// flags restored, OnClipDisable, which unloads the nodes that asked for it) → enabled again (start
// repeats; nodes still loaded are not loaded twice) → destroyed (nodes unloaded, OnClipDestroy,
// "OnDestroy" on the bus).
//
// The clip's animation reaches it two ways: its events call DispatchEvent("type@message"), and its
// curves set node fields through the component name "CinemaNode" and the field "<sid>/<Field>"
// (Scale, Speed, BehaviourID … BehaviourID4, UseCrossFade …, CrossFadeDuration …; sids 0 to
// kAnimatedSids − 1), which the node applies in its per-frame update.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"

class CinemaObject;

class CinemaClip : public engine::Behaviour {
public:
    static constexpr int kAnimatedSids = 64;

    CinemaClip() = default;
    CinemaClip(const CinemaClip& other) : Behaviour(other), PlayOnAssetLoaded(other.PlayOnAssetLoaded) {}

    core::MulticastDelegate<void()> OnClipPlay, OnClipDisable, OnClipDestroy;
    bool PlayOnAssetLoaded = true;
    engine::Ref<engine::Animator> animator;

    // "type@message": the part before the first '@' is the type, the next part (empty when none)
    // the message; later parts are ignored. Goes to the bus with this clip.
    void DispatchEvent(const std::string& text);

    const std::vector<engine::Ref<CinemaObject>>& Nodes() const { return nodes_; }
    CinemaObject* GetSubNodeBySid(int sid) const;
    CinemaObject* GetSubNodeByName(std::string_view name) const;
    template <class T>
    T* GetSubNodeBySid(int sid) const {
        for (const auto& n : nodes_)
            if (T* t = dynamic_cast<T*>(n.Get()); t && t->SID() == sid) return t;
        return nullptr;
    }
    template <class T>
    T* GetSubNodeByName(std::string_view name) const {
        for (const auto& n : nodes_)
            if (T* t = dynamic_cast<T*>(n.Get()); t && t->GetGameObject() && t->GetGameObject()->Name() == name) return t;
        return nullptr;
    }
    bool IsStarted() const { return started_; }
    // How many times the clip has played ("OnPlay" dispatched).
    int PlayCount() const { return plays_; }

    // The animated fields of the nodes (see above); registered once per process.
    static void RegisterAnimatedFields();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CollectNodes(engine::Transform* t);
    void RecordActive(engine::Transform* t);
    void RestoreActive(engine::Transform* t);
    void StartClip();
    void Play();

    std::vector<engine::Ref<CinemaObject>> nodes_;
    std::vector<std::pair<engine::Ref<engine::GameObject>, bool>> activeStates_;
    std::vector<engine::Ref<CinemaObject>> unloadSubscribed_;
    bool started_ = false;
    bool startedOnce_ = false;
    int plays_ = 0;
};
