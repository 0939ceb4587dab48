// Level-of-detail groups shown through agents. A group (CLodGroup) owns an ordered list of levels,
// each an asset path and a distance ratio; its shown representative is an agent: a small scene
// object that loads its graphic asynchronously (through the load action in force), parents the
// loaded display object under itself and reports when it comes on or leaves the screen.
//
// CLodManager refreshes the groups whose representative is on screen, at most refresh_per_frame a
// frame taken in turn, through the switch rule in force. A level shown but off screen for 3 s, or a
// distance past visible_max_dis, brings the group back to its default object and releases every
// level agent; the agent manager destroys a released agent only once its load has finished.
//
// Ownership: a group owns its default agent and its levels' agents; the agent manager's object is
// the parent of every agent object; an agent owns its display object (a child). All of it runs on
// the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

namespace LodAgent {

class CAgentLod;
class CLodGroup;

// The shapes the primitive form of CreateAgent names (the shape itself is not used).
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// (asset path, the loaded scene object or none, whether the receiver must make its own copy)
using LoadCallback = std::function<void(const std::string&, const std::shared_ptr<engine::GameObject>&, bool)>;

class ILoadAction {
public:
    virtual ~ILoadAction() = default;
    virtual void LoadObject(const std::string& asset_path, LoadCallback callback) = 0;
    virtual void Update() = 0;
};

// Loads through the resource manager: an instance of the template at the path, no copy needed.
class CResourceManagerLoadAction final : public ILoadAction {
public:
    void LoadObject(const std::string& asset_path, LoadCallback callback) override;
    void Update() override {}
};

class CAgent : public engine::Behaviour {
public:
    bool is_loaded() const { return m_bIsLoaded; }
    bool is_deleted() const { return m_bIsDeleted; }
    engine::GameObject* display_object() const { return m_goDisplayObject.Get(); }
    engine::Vector3 position() const { return GetTransform()->Position(); }
    void set_position(engine::Vector3 p) { GetTransform()->SetPosition(p); }
    engine::Quaternion rotation() const { return GetTransform()->Rotation(); }
    void set_rotation(engine::Quaternion q) { GetTransform()->SetRotation(q); }

    // Asks the prefab loader for the graphic; OnObjectLoadAccomplish hears the result.
    void LoadGraphic(const std::string& graphic_id);
    void OnLoaded() { m_bIsLoaded = true; }
    // Deleted and loaded: the agent's object is destroyed (once) and true; otherwise false.
    bool CheckDestroy();
    void MarkDeleted() { m_bIsDeleted = true; }

    virtual void OnObjectLoadAccomplish(const std::string& graphic_id, const std::shared_ptr<engine::GameObject>& object,
                                        bool need_instantiate_game_object);
    virtual void OnDisplayObjectLoadAccomplish(const std::string& /*graphic_id*/) {}

    // Agents made and not yet destroyed.
    static int AliveCount() { return s_alive; }

protected:
    void Awake() override { ++s_alive; }
    void OnDestroy() override { --s_alive; }
    // Names the object "DisplayObject" and parents it under the agent, keeping its local placement.
    void AdoptDisplayObject(engine::GameObject* object);

    bool m_bIsLoaded = false;
    bool m_bIsDeleted = false;
    bool m_bDestroyAsked = false;
    engine::Ref<engine::GameObject> m_goDisplayObject;

private:
    static inline int s_alive = 0;
};

class CAgentLod final : public CAgent {
public:
    static constexpr float c_fTimeDelay = 3.0f;

    CLodGroup* lod_group() const;
    void set_lod_group(CLodGroup* group);
    float time_count() const { return m_fTimeCount; }
    void CheckDeleteStart() { m_fTimeCount = 0; }     // the countdown starts
    void CheckDeleteInvalid() { m_fTimeCount = -1; }  // no countdown

    void OnObjectLoadAccomplish(const std::string& graphic_id, const std::shared_ptr<engine::GameObject>& object,
                                bool need_instantiate_game_object) override;
    void OnDisplayObjectLoadAccomplish(const std::string& graphic_id) override;

protected:
    void Update() override;  // the invisibility countdown

private:
    engine::Ref<CLodGroup> m_LodGroup;
    float m_fTimeCount = -1;
};

// One level, filled in the editor; nearest first.
struct CLodLevel {
    float m_fRatio = 0;
    std::string m_sGraphicID;
    engine::Ref<CAgentLod> m_Agent;  // none while no agent shows it

    float ratio() const { return m_fRatio; }
    const std::string& graphic_id() const { return m_sGraphicID; }
    CAgentLod* agent() const { return m_Agent.Get(); }
};

class CLodGroup final : public engine::Behaviour {
public:
    std::vector<CLodLevel> m_listLevels;

    std::vector<CLodLevel>& levels() { return m_listLevels; }
    int current_active_level_index() const { return m_iCurrentActiveLevelIndex; }
    CAgentLod* default_agent() const { return m_Default.Get(); }
    // -1: the default object; a level index: that level's agent (made on first use).
    void OnSwitchTo(int t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Releases the agent: the agent manager's waiting list and out of the visible map.
    static void Release(CAgentLod* agent);

    engine::Ref<CAgentLod> m_Default;
    int m_iCurrentActiveLevelIndex = -1;
};

class ISwitchLevelAction {
public:
    virtual ~ISwitchLevelAction() = default;
    virtual void Update(CLodGroup* group, engine::Transform* target) = 0;  // decides and applies
    virtual void Switching(CLodGroup* group) = 0;
};

// d past visible_max_dis: the default object; else the first level whose running bound
// (lod_max_dis x the ratios so far) exceeds d, else the last level.
class CFullViewSwitchLevelAction final : public ISwitchLevelAction {
public:
    void Update(CLodGroup* group, engine::Transform* target) override;
    void Switching(CLodGroup* /*group*/) override {}
    // The level for distance d (-1: the default object).
    static int SelectLevel(const std::vector<CLodLevel>& levels, float d, float lod_max_dis, float visible_max_dis);
};

class CLodManager final : public engine::Behaviour {
public:
    static CLodManager* instance();

    float m_fLodMaxDis = 30;
    float m_fVisibleMaxDis = 30;
    int m_iRefreshPerFrame = 100;

    CLodManager() = default;
    CLodManager(const CLodManager& o);  // the settings; the map and rule are made anew

    float lod_max_dis() const { return m_fLodMaxDis; }
    void set_lod_max_dis(float d) { m_fLodMaxDis = d; }
    float visible_max_dis() const { return m_fVisibleMaxDis; }
    void set_visible_max_dis(float d) { m_fVisibleMaxDis = d; }
    int refresh_per_frame() const { return m_iRefreshPerFrame; }
    void set_refresh_per_frame(int n) { m_iRefreshPerFrame = n; }
    engine::Transform* target() const { return m_trTarget.Get(); }
    void set_target(engine::Transform* t) { m_trTarget = t; }
    ISwitchLevelAction* switch_level_action() const { return m_SwitchLevelAction.get(); }
    void RegisterSwitchLevelAction(std::shared_ptr<ISwitchLevelAction> action) { m_SwitchLevelAction = std::move(action); }
    int refresh_group_index() const { return m_iRefreshGroupIndex; }

    // Keyed by the agent's instance id; an agent already there is left as it is.
    void AddVisibleAgent(CAgentLod* agent);
    void RemoveVisibleAgent(CAgentLod* agent);
    int visible_agents_count() const { return static_cast<int>(m_Index.size()); }
    bool HasVisibleAgent(const CAgentLod* agent) const;
    void RefreshGroup(CLodGroup* group);
    // The frame's refresh in turn (what Update runs).
    void RefreshInTurn();

protected:
    void Awake() override;
    void Update() override;  // the refresh in turn
    void OnDestroy() override;

private:
    // The visible map: slots in enumeration order; a freed slot is taken by the next addition
    // (most recently freed first), so enumeration follows insertion with holes refilled.
    struct Slot {
        int id = 0;
        CAgentLod* raw = nullptr;
        engine::Ref<CAgentLod> agent;
        bool used = false;
    };
    std::vector<Slot> m_Slots;
    std::vector<int> m_FreeSlots;
    std::unordered_map<int, int> m_Index;  // agent instance id -> slot
    std::vector<int> m_listVisibleAgents;  // scratch: the used slots of this frame, in order
    engine::Ref<engine::Transform> m_trTarget;
    std::shared_ptr<ISwitchLevelAction> m_SwitchLevelAction;
    int m_iRefreshGroupIndex = 0;
};

// Reports for an agent whether its display object's renderer is on screen.
class CLodVisibler final : public engine::Behaviour, public engine::VisibilityReceiver {
public:
    void set_agent(CAgentLod* agent);
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    engine::Ref<CAgentLod> m_Agent;
};

class CAgentManager final : public engine::Behaviour {
public:
    // Made on first request: an object "CAgentManager" kept across scene loads.
    static CAgentManager* instance();

    template <class T>
    T* CreateAgent(const std::string& name, const std::string& graphic_id) {
        T* agent = MakeAgentObject(name)->AddComponent<T>();
        agent->LoadGraphic(graphic_id);
        return agent;
    }
    // The primitive form: no load; the agent hears at once of an empty id and no object.
    template <class T>
    T* CreateAgent(const std::string& name, PrimitiveType /*type*/) {
        T* agent = MakeAgentObject(name)->AddComponent<T>();
        agent->OnObjectLoadAccomplish(std::string(), nullptr, true);
        return agent;
    }
    // A new copy of "DefaultAgentObject"; none without it.
    engine::GameObject* NewDefaultObject() const;
    engine::GameObject* default_object() const { return m_goDefault.get(); }
    void DeleteAgent(CAgent* agent);  // marked deleted, into the waiting list
    int waiting_count() const { return static_cast<int>(m_listDeletedWaiting.size()); }
    // The agents alive (made and not yet destroyed).
    int alive_agents_count() const { return CAgent::AliveCount(); }

protected:
    void Awake() override;
    void Update() override;  // the waiting list, last to first
    void OnDestroy() override { m_goDefault.reset(); }

private:
    engine::GameObject* MakeAgentObject(const std::string& name);
    std::shared_ptr<engine::GameObject> m_goDefault;
    std::vector<engine::Ref<CAgent>> m_listDeletedWaiting;
};

class CPrefabLoader final : public engine::Behaviour {
public:
    // Made on first request: an object "CPrefabLoader" kept across scene loads, with a
    // CResourceLoadAction in force.
    static CPrefabLoader* instance();
    void RegisterLoadAction(std::shared_ptr<ILoadAction> action) { m_LoadAction = std::move(action); }
    ILoadAction* load_action() const { return m_LoadAction.get(); }
    void RequestPrefab(const std::string& asset_path, LoadCallback callback);

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<ILoadAction> m_LoadAction;
};

}  // namespace LodAgent

// Loads from the engine's built-in resources; finished requests are answered in Update, last first.
class CResourceLoadAction final : public LodAgent::ILoadAction {
public:
    struct AsyncRequest {
        std::string asset_path;
        std::shared_ptr<engine::ResourceRequest> request;
        LodAgent::LoadCallback callback;
    };
    void LoadObject(const std::string& asset_path, LodAgent::LoadCallback callback) override;
    void Update() override;
    int pending_count() const { return static_cast<int>(m_listAsyncRequests.size()); }

private:
    std::vector<AsyncRequest> m_listAsyncRequests;
};
