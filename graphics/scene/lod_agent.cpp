/*
 * Shows each group at a level of detail chosen by its distance from a target. A CLodGroup switches
 * between agents, each of which loads its display object through CPrefabLoader; the renderer on
 * that object reports its visibility through CLodVisibler, which enters the agent in CLodManager's
 * list. CLodManager refreshes some of the listed agents each frame and passes the chosen level to
 * OnSwitchTo. Released agents wait in CAgentManager until they are both deleted and loaded.
 * CLodManager::instance() returns only what Awake registered, while the agent manager and the
 * loader are created on first use.
 */
#include "graphics/scene/lod_agent.h"

#include <cmath>

#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/time.h"
#include "resource/resource_manager.h"

namespace LodAgent {

namespace {

// A static inside a function is built on the first call, so the reference is ready whichever code
// asks for it first. The two functions below work the same way.
engine::Ref<CLodManager>& LodManagerRef() {
    static engine::Ref<CLodManager> r;
    return r;
}
engine::Ref<CAgentManager>& AgentManagerRef() {
    static engine::Ref<CAgentManager> r;
    return r;
}
engine::Ref<CPrefabLoader>& PrefabLoaderRef() {
    static engine::Ref<CPrefabLoader> r;
    return r;
}

// The agent manager when it exists; none otherwise (release paths never make one).
CAgentManager* ExistingAgentManager() { return AgentManagerRef().Get(); }

}  // namespace

// ---- CAgent ----

void CAgent::LoadGraphic(const std::string& graphic_id) {
    // Loading can outlast the agent, so the callback holds a testable reference in place of
    // `this`.
    engine::Ref<CAgent> self(this);
    CPrefabLoader::instance()->RequestPrefab(
        graphic_id, [self](const std::string& id, const std::shared_ptr<engine::GameObject>& object, bool need_instantiate) {
            // The flag tells who owns the object. True means a shared template, which is copied
            // and must not be destroyed; false means a ready instance, which the receiver has to
            // adopt or destroy.
            CAgent* agent = self.Get();
            if (agent) {
                agent->OnObjectLoadAccomplish(id, object, need_instantiate);
            } else if (object && !need_instantiate) {
                engine::Destroy(object.get());  // an instance made for an agent that is gone
            }
        });
}

bool CAgent::CheckDestroy() {
    // A deleted agent that is still loading is not destroyed yet; false keeps it in the waiting
    // list for another try.
    if (!m_bIsDeleted || !m_bIsLoaded) return false;
    // Destruction is asked for once, but later calls still return true so that the waiting list
    // can drop the entry.
    if (!m_bDestroyAsked) {
        m_bDestroyAsked = true;
        engine::Destroy(GetGameObject());
    }
    return true;
}

void CAgent::AdoptDisplayObject(engine::GameObject* object) {
    object->SetName("DisplayObject");
    // With false the object keeps its local values, so it follows the agent's own position and
    // scale.
    object->GetTransform()->SetParent(GetTransform(), false);
    m_goDisplayObject = object;
}

void CAgent::OnObjectLoadAccomplish(const std::string& graphic_id, const std::shared_ptr<engine::GameObject>& object,
                                    bool need_instantiate_game_object) {
    // OnLoaded runs before the checks, so it is reached for a missing resource and for a released
    // agent too.
    OnLoaded();
    if (!object) {
        engine::Console::LogError("OnObjectLoadAccomplish() failed. resource \"" + graphic_id + "\" is not found.");
        return;
    }
    if (m_bIsDeleted) {
        // Released meanwhile: the agent goes now; the waiting list then drops it without a
        // second destruction. An instance made for it goes too.
        if (!need_instantiate_game_object) engine::Destroy(object.get());
        m_bDestroyAsked = true;
        engine::Destroy(GetGameObject());
        return;
    }
    // A template is copied and stays untouched, while a ready instance is used as it is.
    engine::GameObject* display = need_instantiate_game_object ? engine::Instantiate(object.get()) : object.get();
    if (!display) return;
    // Adoption comes before the hook, because CAgentLod's hook looks for the renderer in
    // m_goDisplayObject.
    AdoptDisplayObject(display);
    OnDisplayObjectLoadAccomplish(graphic_id);
}

// ---- CAgentLod ----

CLodGroup* CAgentLod::lod_group() const { return m_LodGroup.Get(); }
void CAgentLod::set_lod_group(CLodGroup* group) { m_LodGroup = group; }

void CAgentLod::OnObjectLoadAccomplish(const std::string& graphic_id, const std::shared_ptr<engine::GameObject>& object,
                                       bool need_instantiate_game_object) {
    OnLoaded();
    // No object together with an empty id asks for the default object, so it is not reported as a
    // missing resource. An id with no object still goes to the base class, which logs the error.
    if (!object && graphic_id.empty()) {
        CAgentManager* manager = CAgentManager::instance();
        engine::GameObject* copy = manager ? manager->NewDefaultObject() : nullptr;
        if (!copy) return;
        AdoptDisplayObject(copy);
        copy->SetActive(true);
        OnDisplayObjectLoadAccomplish(graphic_id);
        return;
    }
    CAgent::OnObjectLoadAccomplish(graphic_id, object, need_instantiate_game_object);
}

void CAgentLod::OnDisplayObjectLoadAccomplish(const std::string& graphic_id) {
    engine::GameObject* display = m_goDisplayObject.Get();
    engine::Renderer* renderer = nullptr;
    if (display) {
        // The object's own renderer is preferred; its children are searched only when it has none.
        renderer = display->GetComponent<engine::Renderer>();
        if (!renderer) renderer = display->GetComponentInChildren<engine::Renderer>(false);
    }
    if (!renderer) {
        engine::Console::LogError("CLodVisibler component add failed. not found any Renderer component in this GameObject : " +
                                  graphic_id);
        return;
    }
    // Visibility messages go to the object that holds the renderer, so the component is added
    // there and not on the agent.
    renderer->GetGameObject()->AddComponent<CLodVisibler>()->set_agent(this);
}

void CAgentLod::Update() {
    // A negative count means that no countdown is running. Once the delay is reached, the group
    // falls back to its default agent, which releases the agents of its levels.
    if (m_fTimeCount < 0) return;
    m_fTimeCount += engine::Time::DeltaTime();
    if (m_fTimeCount >= c_fTimeDelay) {
        if (CLodGroup* group = m_LodGroup.Get()) group->OnSwitchTo(-1);
    }
}

// ---- CLodGroup ----

void CLodGroup::Start() {
    // Index -1 stands for the default agent; 0 and up are places in m_listLevels.
    m_iCurrentActiveLevelIndex = -1;
    CAgentLod* agent = CAgentManager::instance()->CreateAgent<CAgentLod>("Lod level:default", PrimitiveType::Cube);
    m_Default = agent;
    agent->set_lod_group(this);
    agent->GetTransform()->SetPosition(GetTransform()->Position());
    agent->GetTransform()->SetLocalScale(GetTransform()->LocalScale());
}

void CLodGroup::Release(CAgentLod* agent) {
    if (!agent) return;
    // The agent is only queued here and destroyed later by the manager's Update. Without a manager
    // it is marked and nothing more, so that teardown does not create a new one.
    if (CAgentManager* manager = ExistingAgentManager()) manager->DeleteAgent(agent);
    else agent->MarkDeleted();
    // The agent leaves the visible list at once, although it may live on for some frames, so it no
    // longer causes refreshes of its group.
    if (CLodManager* lod = CLodManager::instance()) lod->RemoveVisibleAgent(agent);
}

void CLodGroup::OnSwitchTo(int t) {
    // A level past the end, the level already shown and anything below -1 change nothing.
    if (t >= static_cast<int>(m_listLevels.size()) || t == m_iCurrentActiveLevelIndex || t < -1) return;
    if (t == -1) {
        if (CAgentLod* d = m_Default.Get()) d->GetGameObject()->SetActive(true);
        // Falling back releases the agents of all levels, not just the one shown, so a later
        // switch has to create and load them again. The default agent is kept.
        for (CLodLevel& level : m_listLevels) {
            if (CAgentLod* agent = level.m_Agent.Get()) Release(agent);
            level.m_Agent.Reset();
        }
        m_iCurrentActiveLevelIndex = -1;
        return;
    }
    CLodLevel& level = m_listLevels[static_cast<std::size_t>(t)];
    // A level's agent is made on the first switch to it and kept afterwards, so going back and
    // forth between levels only toggles which one is active.
    if (!level.m_Agent.Get()) {
        CAgentLod* agent = CAgentManager::instance()->CreateAgent<CAgentLod>("Lod level:" + std::to_string(t), level.m_sGraphicID);
        level.m_Agent = agent;
        agent->set_lod_group(this);
        agent->GetTransform()->SetPosition(GetTransform()->Position());
    }
    // The outgoing agent is found through the old index, so the index is updated last. Going from
    // 0 to 2 deactivates agent 0, which stays loaded, and activates agent 2.
    CAgentLod* shown = m_iCurrentActiveLevelIndex == -1 ? m_Default.Get()
                                                        : m_listLevels[static_cast<std::size_t>(m_iCurrentActiveLevelIndex)].m_Agent.Get();
    if (shown) shown->GetGameObject()->SetActive(false);
    if (CAgentLod* next = level.m_Agent.Get()) next->GetGameObject()->SetActive(true);
    m_iCurrentActiveLevelIndex = t;
}

void CLodGroup::OnDestroy() {
    if (CAgentLod* d = m_Default.Get()) {
        // Release puts the agent in the waiting list, and the direct check below may destroy it
        // first. The list's later pass then finds it gone or already asked for, so it is not
        // destroyed twice.
        Release(d);
        d->CheckDestroy();  // loaded at once (the primitive form): it goes now
    }
    m_Default.Reset();
    for (CLodLevel& level : m_listLevels) {
        // Levels that were never shown have no agent; Release accepts null for them.
        Release(level.m_Agent.Get());
        level.m_Agent.Reset();
    }
    m_listLevels.clear();
}

// ---- switch rule ----

int CFullViewSwitchLevelAction::SelectLevel(const std::vector<CLodLevel>& levels, float d, float lod_max_dis, float visible_max_dis) {
    // A distance exactly at the visible limit still gets a level; only beyond it does the group
    // fall back to the default.
    if (d > visible_max_dis) return -1;
    float sum = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each ratio is one level's share of the range, and the shares are added up. With a range
        // of 100 and ratios 0.25, 0.25 and 0.5, the limits are 25, 50 and 100: distance 24 gives
        // level 0, and 25 already gives level 1.
        sum += lod_max_dis * levels[i].m_fRatio;
        if (d < sum) return static_cast<int>(i);
    }
    // Between the last limit and the visible limit the last level is used. An empty list gives -1,
    // the default agent.
    return static_cast<int>(levels.size()) - 1;
}

void CFullViewSwitchLevelAction::Update(CLodGroup* group, engine::Transform* target) {
    CLodManager* manager = CLodManager::instance();
    if (!group || !target || !manager) return;
    const engine::Vector3 a = target->Position(), b = group->GetTransform()->Position();
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    group->OnSwitchTo(SelectLevel(group->m_listLevels, d, manager->m_fLodMaxDis, manager->m_fVisibleMaxDis));
}

// ---- CLodManager ----

CLodManager* CLodManager::instance() { return LodManagerRef().Get(); }

// Only the three settings are copied. The slots and the index describe the agents entered in one
// manager, so a copy starts without them.
CLodManager::CLodManager(const CLodManager& o)
    : engine::Behaviour(o), m_fLodMaxDis(o.m_fLodMaxDis), m_fVisibleMaxDis(o.m_fVisibleMaxDis), m_iRefreshPerFrame(o.m_iRefreshPerFrame) {}

void CLodManager::Awake() {
    // The manager that wakes last becomes the one instance() returns.
    LodManagerRef() = this;
    m_SwitchLevelAction = std::make_shared<CFullViewSwitchLevelAction>();
    m_Slots.clear();
    m_FreeSlots.clear();
    m_Index.clear();
    m_listVisibleAgents.clear();
}

void CLodManager::OnDestroy() {
    // The comparison keeps a manager that was replaced from clearing the registration of its
    // successor.
    if (LodManagerRef().Raw() == this) LodManagerRef().Reset();
}

void CLodManager::AddVisibleAgent(CAgentLod* agent) {
    if (!agent) return;
    const int id = agent->GetInstanceID();
    // An agent already listed is left alone, so repeated visibility messages do not give it two
    // slots.
    if (m_Index.count(id)) return;
    int slot;
    // The slot freed last is reused first. If slot 1 of 0, 1 and 2 was freed, the next agent goes
    // there; with no free slot the vector grows.
    if (!m_FreeSlots.empty()) {
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    } else {
        slot = static_cast<int>(m_Slots.size());
        m_Slots.emplace_back();
    }
    Slot& s = m_Slots[static_cast<std::size_t>(slot)];
    s.id = id;
    s.raw = agent;
    s.agent = agent;
    s.used = true;
    m_Index.emplace(id, slot);
}

void CLodManager::RemoveVisibleAgent(CAgentLod* agent) {
    if (!agent) return;
    const auto it = m_Index.find(agent->GetInstanceID());
    if (it == m_Index.end()) return;
    // The slot is emptied but stays in the vector, so the slot numbers in m_Index remain valid,
    // and so does a refresh pass that is under way. The index entry is erased last because its
    // slot number is still needed for the free list.
    Slot& s = m_Slots[static_cast<std::size_t>(it->second)];
    s.used = false;
    s.raw = nullptr;
    s.agent.Reset();
    m_FreeSlots.push_back(it->second);
    m_Index.erase(it);
}

bool CLodManager::HasVisibleAgent(const CAgentLod* agent) const { return agent && m_Index.count(agent->GetInstanceID()) != 0; }

void CLodManager::RefreshGroup(CLodGroup* group) {
    engine::Transform* target = m_trTarget.Get();
    // Without a target or a switch rule the group keeps its present level.
    if (m_SwitchLevelAction && target) m_SwitchLevelAction->Update(group, target);
}

void CLodManager::Update() { RefreshInTurn(); }

void CLodManager::RefreshInTurn() {
    if (m_Index.empty()) return;
    // The frame's list of visible agents in enumeration order. Without holes it is the slots
    // themselves, in order, and is not copied.
    const bool dense = m_FreeSlots.empty();
    if (!dense) {
        m_listVisibleAgents.clear();
        for (std::size_t i = 0; i < m_Slots.size(); ++i)
            if (m_Slots[i].used) m_listVisibleAgents.push_back(static_cast<int>(i));
    }
    // The count is fixed before the loop, so agents added during the pass wait for a later one.
    const int count = dense ? static_cast<int>(m_Slots.size()) : static_cast<int>(m_listVisibleAgents.size());
    // Agents are refreshed in turn to spread the work over frames. With 5 agents and 2 per frame,
    // the passes take 0 and 1, then 2 and 3, then 4, where the end of the list sets the start back
    // to 0.
    for (int i = 0; i < m_iRefreshPerFrame; ++i) {
        const int j = m_iRefreshGroupIndex + i;
        if (j >= count) {
            m_iRefreshGroupIndex = 0;
            return;
        }
        // An entry removed earlier in this pass (its group fell back) is not refreshed again.
        const Slot& s = m_Slots[static_cast<std::size_t>(dense ? j : m_listVisibleAgents[static_cast<std::size_t>(j)])];
        if (!s.used) continue;
        CAgentLod* agent = s.agent.Get();
        if (!agent) continue;
        if (CLodGroup* group = agent->lod_group()) RefreshGroup(group);
    }
    // The start moves on only after a full pass; with a setting of 0 or less it stays where it is.
    if (m_iRefreshPerFrame > 0) m_iRefreshGroupIndex += m_iRefreshPerFrame;
}

// ---- CLodVisibler ----

void CLodVisibler::set_agent(CAgentLod* agent) { m_Agent = agent; }

void CLodVisibler::OnBecameVisible() {
    CAgentLod* agent = m_Agent.Get();
    if (!agent) return;
    // Only agents in this list are refreshed, so a group costs nothing while none of its agents is
    // in view.
    if (CLodManager* m = CLodManager::instance()) m->AddVisibleAgent(agent);
    agent->CheckDeleteInvalid();
}

void CLodVisibler::OnBecameInvisible() {
    CAgentLod* agent = m_Agent.Get();
    if (!agent) return;
    // Out of the list, the agent no longer has its group's distance checked, so the fallback to
    // the default has to come from its own countdown in Update.
    if (CLodManager* m = CLodManager::instance()) m->RemoveVisibleAgent(agent);
    agent->CheckDeleteStart();
}

// ---- CAgentManager ----

CAgentManager* CAgentManager::instance() {
    // The reference reads as none once the object is destroyed, and a new manager is then made.
    if (CAgentManager* m = AgentManagerRef().Get()) return m;
    engine::GameObject* go = engine::GameObject::Create("CAgentManager");
    engine::DontDestroyOnLoad(go);
    CAgentManager* m = go->AddComponent<CAgentManager>();
    // The reference is set only after AddComponent returns, so code that runs inside that call,
    // such as Awake, must not call instance() or a second manager would be made.
    AgentManagerRef() = m;
    return m;
}

void CAgentManager::Awake() { m_goDefault = engine::Resources::Load<engine::GameObject>("DefaultAgentObject"); }

engine::GameObject* CAgentManager::MakeAgentObject(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(GetTransform(), false);
    return go;
}

// Returns a fresh copy for each caller, or null when the default template did not load.
engine::GameObject* CAgentManager::NewDefaultObject() const { return m_goDefault ? engine::Instantiate(m_goDefault.get()) : nullptr; }

void CAgentManager::DeleteAgent(CAgent* agent) {
    if (!agent) return;
    agent->MarkDeleted();
    m_listDeletedWaiting.emplace_back(agent);
}

void CAgentManager::Update() {
    // Walking from the end lets an entry be erased without shifting those still to be visited.
    // With 3 entries the order is 2, 1, 0, and the unsigned index is tested before it is lowered
    // for use.
    for (std::size_t i = m_listDeletedWaiting.size(); i-- > 0;) {
        CAgent* agent = m_listDeletedWaiting[i].Get();
        // Agents destroyed by other means are dropped as well. Those still loading stay for the
        // next frame.
        if (!agent || agent->CheckDestroy()) m_listDeletedWaiting.erase(m_listDeletedWaiting.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- CPrefabLoader ----

CPrefabLoader* CPrefabLoader::instance() {
    if (CPrefabLoader* p = PrefabLoaderRef().Get()) return p;
    engine::GameObject* go = engine::GameObject::Create("CPrefabLoader");
    engine::DontDestroyOnLoad(go);
    CPrefabLoader* p = go->AddComponent<CPrefabLoader>();
    PrefabLoaderRef() = p;
    return p;
}

// This default action delivers shared templates, so agents copy what they receive.
void CPrefabLoader::Awake() { m_LoadAction = std::make_shared<CResourceLoadAction>(); }

void CPrefabLoader::RequestPrefab(const std::string& asset_path, LoadCallback callback) {
    // The action may hold the callback over several frames; Update below has to run for its
    // requests to finish.
    if (m_LoadAction) m_LoadAction->LoadObject(asset_path, std::move(callback));
}

void CPrefabLoader::Update() {
    if (m_LoadAction) m_LoadAction->Update();
}

// ---- CResourceManagerLoadAction ----

void CResourceManagerLoadAction::LoadObject(const std::string& asset_path, LoadCallback callback) {
    // An empty path is logged and the callback is not called, so a caller must not wait for it.
    if (asset_path.empty()) {
        engine::Console::LogError("CResourceLoadAction.LoadObject() failed.");
        return;
    }
    // The resource manager hands over a ready instance, hence the false passed on to the callback.
    // With no callback to take it, the instance is destroyed here.
    ResourceLoad::ResourceManager::Instance().LoadPrefabInstance(
        asset_path, QuarnCore::CallBack<std::shared_ptr<engine::GameObject>>(
                        [asset_path, callback](std::shared_ptr<engine::GameObject> instance) {
                            if (callback) callback(asset_path, instance, false);
                            else if (instance) engine::Destroy(instance.get());
                        }));
}

}  // namespace LodAgent

// ---- CResourceLoadAction ----

void CResourceLoadAction::LoadObject(const std::string& asset_path, LodAgent::LoadCallback callback) {
    if (asset_path.empty()) {
        engine::Console::LogError("CResourceLoadAction.LoadObject() failed.");
        return;
    }
    // The request is only queued; its result is delivered by a later Update.
    m_listAsyncRequests.push_back({asset_path, engine::Resources::LoadAsync(asset_path, engine::ClassOf<engine::GameObject>()),
                                   std::move(callback)});
}

void CResourceLoadAction::Update() {
    // Taken out before its callback runs, so that a callback starting a load only appends.
    for (std::size_t i = m_listAsyncRequests.size(); i-- > 0;) {
        // Callbacks run inside this loop and may change the list, so the index is checked against
        // the present size each time. Unfinished requests are left for the next frame.
        if (i >= m_listAsyncRequests.size() || !m_listAsyncRequests[i].request->IsDone()) continue;
        AsyncRequest r = std::move(m_listAsyncRequests[i]);
        m_listAsyncRequests.erase(m_listAsyncRequests.begin() + static_cast<std::ptrdiff_t>(i));
        // An asset that is missing or not a game object becomes null. The callback still runs with
        // it, and that is how an agent learns that the load failed.
        auto object = std::dynamic_pointer_cast<engine::GameObject>(r.request->asset());
        if (r.callback) r.callback(r.asset_path, object, true);
    }
}
