// The nodes of a cut-scene: components under a clip root that stand for its actors, props and
// mount points. Each node loads its own object (a template by path, a character the game supplies,
// or an existing object found by path), keeps it at the node's place, and turns its animated
// fields into changes of that object every frame.
//
// A node counts as loaded once its load finished or failed (a failure leaves no object and logs
// its line); unloading clears the flag. Nodes without an object skip their per-frame work. Copies
// made by instantiating a template keep only the settings, not the loaded state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"

class CinemaClip;

class CinemaObject : public engine::Behaviour {
public:
    CinemaObject() = default;
    CinemaObject(const CinemaObject& other);

    int m_sid = 0;
    bool m_UnloadAssetOnClipDisable = true;
    std::string m_loadAssetPath;
    float Scale = 1;

    int SID() const { return m_sid; }
    const std::string& LoadAssetPath() const { return m_loadAssetPath; }
    bool IsLoaded() const { return loaded_; }
    bool IsInit() const { return init_; }
    CinemaClip* Clip() const;

    virtual void Init(CinemaClip* clip);
    virtual engine::GameObject* LoadedObject() const { return loadedObject_.Get(); }
    // The per-frame work: scale, then the node's place given to the loaded object.
    virtual void NodeUpdate();
    virtual void onLoadAssetDone() {}
    // A template by path through the resource bridge; an empty path counts as loaded at once.
    virtual void LoadAsset();
    // Gives the loaded object back through the resource bridge.
    virtual void UnloadAsset();

    // Sets the animated field `field` (Scale here; the kinds add theirs); false for a name the
    // node does not have.
    virtual bool SetAnimatedField(std::string_view field, float value);

protected:
    void Update() override { NodeUpdate(); }
    void OnDestroy() override;
    void SetLoaded(engine::GameObject* obj);  // stores obj (may be null) and marks loaded
    void ClearLoaded();

    engine::Ref<engine::GameObject> loadedObject_;
    bool loaded_ = false;
    bool init_ = false;
    float scaleCache_ = 1;
    int loadSerial_ = 0;  // a load answered after an unload or a newer load is dropped
    engine::Ref<CinemaClip> clip_;
};

enum class CinemaCharacterType { Binding = 0, Prebinding = 1, Dynamic = 2 };

class CinemaCharacter : public CinemaObject {
public:
    static constexpr int kLayers = 5;

    CinemaCharacterType Type = CinemaCharacterType::Binding;
    std::string Command;
    float Speed = 1;
    float BehaviourID = -1, BehaviourID1 = -1, BehaviourID2 = -1, BehaviourID3 = -1, BehaviourID4 = -1;
    bool UseCrossFade = false, UseCrossFade1 = false, UseCrossFade2 = false, UseCrossFade3 = false, UseCrossFade4 = false;
    float CrossFadeDuration = 0, CrossFadeDuration1 = 0, CrossFadeDuration2 = 0, CrossFadeDuration3 = 0,
          CrossFadeDuration4 = 0;
    std::vector<std::string> stateSets, stateSets1, stateSets2, stateSets3, stateSets4;

    bool isDynamicCharacter() const { return Type == CinemaCharacterType::Dynamic; }
    engine::Animator* FoundAnimator() const { return animator_.Get(); }

    // Layer L's fields (0..4).
    float& LayerBehaviourID(int layer);
    bool& LayerUseCrossFade(int layer);
    float& LayerCrossFadeDuration(int layer);
    std::vector<std::string>& LayerStateSets(int layer);

    // The dynamic kind: the global behaviour name of the id; otherwise entry `id` of the list, or
    // none outside it.
    static std::optional<std::string> BehaviourIDToStateName(int id, const std::vector<std::string>& stateSets,
                                                             bool dynamic);

    void LoadAsset() override;
    void UnloadAsset() override;
    void onLoadAssetDone() override;
    void NodeUpdate() override;
    bool SetAnimatedField(std::string_view field, float value) override;

private:
    void ApplySpeed();
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Animation> animation_;
    float speedCache_ = 1;
    std::array<float, kLayers> idCache_{-1, -1, -1, -1, -1};
};

class CinemaEffect : public CinemaObject {
public:
    float Speed = 1;
    void onLoadAssetDone() override;
    void NodeUpdate() override;
    bool SetAnimatedField(std::string_view field, float value) override;

private:
    void ApplySpeed();
    std::vector<engine::Ref<engine::Animator>> animators_;
    std::vector<engine::Ref<engine::Animation>> animations_;
    std::vector<engine::Ref<engine::ParticleSystem>> particles_;
    float speedCache_ = 1;
};

class CinemaDynamicMountPoint : public CinemaObject {
public:
    CinemaDynamicMountPoint() = default;
    CinemaDynamicMountPoint(const CinemaDynamicMountPoint& other);

    int FindingMTargetTimes = 10;
    bool m_syncPosition = false;
    bool m_syncRotation = true;
    bool m_syncOnUpdate = true;
    bool m_syncOnLateUpdate = true;
    engine::Ref<engine::Transform> m_mpRoot;
    // A template names the search root by its scene object's name; looked up when loading while
    // m_mpRoot is missing.
    std::string m_mpRootName;
    engine::Transform* MountPointTarget() const { return target_.Get(); }
    // How many searches the last load made.
    int SearchCount() const { return searches_; }

    // Follows `parts` one child name at a time from root; null when any step fails.
    static engine::Transform* GetSubMountPoint(engine::Transform* root, const std::vector<std::string>& parts);

    void Init(CinemaClip* clip) override;
    void LoadAsset() override;
    void UnloadAsset() override;
    void NodeUpdate() override;

protected:
    void LateUpdate() override;

private:
    void Sync();
    std::vector<std::string> pathParts_;
    engine::Ref<engine::Transform> target_;
    int searches_ = 0;
};
