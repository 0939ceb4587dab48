/*
 * Runs a cut-scene clip from creation to destruction. Awake gathers the nodes and records the
 * active flags; StartClip, reached from Start and from later enables, initialises and loads the
 * nodes and then plays. OnDisable puts the flags back and unloads the subscribed nodes, while
 * OnDestroy unloads whatever is still loaded. Play, OnDestroy and DispatchEvent report to
 * CinemaSystem, and the registered field setters carry animation values to nodes by sid.
 */
#include "story/cinema_clip.h"

#include <algorithm>

#include "platform/engine/animator.h"
#include "platform/engine/transform.h"
#include "story/cinema_object.h"
#include "story/cinema_system.h"

void CinemaClip::Awake() {
    engine::GameObject* go = GetGameObject();
    // An animator already set is kept, as are nodes already collected. The copy constructor
    // carries over neither, so a copied clip finds its own here.
    if (!animator) animator = engine::Ref<engine::Animator>(go->GetComponent<engine::Animator>());
    engine::Transform* root = go->GetTransform();
    if (nodes_.empty())
        for (int i = 0; i < root->ChildCount(); ++i) CollectNodes(root->GetChild(i));
    for (int i = 0; i < root->ChildCount(); ++i) RecordActive(root->GetChild(i));
}

void CinemaClip::CollectNodes(engine::Transform* t) {
    if (!t) return;
    if (CinemaObject* node = t->GetGameObject()->GetComponent<CinemaObject>()) {
        // The search stops at the first node on a branch; nodes nested below it are not in nodes_,
        // so this clip neither loads nor finds them.
        nodes_.emplace_back(node);
        return;
    }
    for (int i = 0; i < t->ChildCount(); ++i) CollectNodes(t->GetChild(i));
}

void CinemaClip::RecordActive(engine::Transform* t) {
    if (!t) return;
    // Records the object's own flag, not whether its parents make it visible, so each level can be
    // restored separately.
    activeStates_.emplace_back(engine::Ref<engine::GameObject>(t->GetGameObject()), t->GetGameObject()->ActiveSelf());
    for (int i = 0; i < t->ChildCount(); ++i) RecordActive(t->GetChild(i));
}

void CinemaClip::RestoreActive(engine::Transform* t) {
    if (!t) return;
    engine::GameObject* go = t->GetGameObject();
    auto it = std::find_if(activeStates_.begin(), activeStates_.end(),
                           [go](const auto& e) { return e.first.Get() == go; });
    if (it == activeStates_.end()) return;  // not recorded: it and its subtree are left alone
    // Parents are restored before their children, and SetActive is called only on a real change.
    if (go->ActiveSelf() != it->second) go->SetActive(it->second);
    for (int i = 0; i < t->ChildCount(); ++i) RestoreActive(t->GetChild(i));
}

void CinemaClip::Start() {
    startedOnce_ = true;
    StartClip();
}

void CinemaClip::OnEnable() {
    // Before Start has run, enabling does nothing; otherwise the first start could run twice.
    if (startedOnce_) StartClip();
}

void CinemaClip::StartClip() {
    started_ = true;
    for (const auto& ref : nodes_) {
        CinemaObject* node = ref.Get();
        if (!node) continue;
        if (!node->IsInit()) node->Init(this);
        // Nodes that stayed loaded through a disable are skipped; those unloaded by OnDisable load
        // again here.
        if (node->IsLoaded()) continue;
        // Subscriptions outlive a disable, so the search keeps a second enable from adding the
        // node again and having it unloaded twice.
        if (node->m_UnloadAssetOnClipDisable &&
            std::find(unloadSubscribed_.begin(), unloadSubscribed_.end(), ref) == unloadSubscribed_.end())
            unloadSubscribed_.push_back(ref);
        node->LoadAsset();
    }
    engine::Animator* a = animator.Get();
    if (PlayOnAssetLoaded) {
        if (a) a->SetEnabled(false);
        // The start routine's first step runs inside the call that starts it: it looks for a node
        // still loading and starts the clip whatever it finds (loads that fail report loaded, and a
        // character the game does not give never does), so the clip plays here.
        Play();
    } else {
        if (a && !a->Enabled()) a->SetEnabled(true);
        Play();
    }
}

void CinemaClip::Play() {
    if (PlayOnAssetLoaded)
        if (engine::Animator* a = animator.Get()) a->SetEnabled(true);
    // Counted before the event goes out, so a listener reading PlayCount already sees this play.
    ++plays_;
    CinemaSystem::DispatchEvent(CinemaSystem::EventDef_OnPlay, std::string(), this);
    if (OnClipPlay) OnClipPlay();
}

void CinemaClip::Update() {
    engine::Transform* t = GetGameObject()->GetTransform();
    const engine::Vector3 one(1, 1, 1);
    // Holds the root at scale one: a change made elsewhere lasts until the next update. Writing
    // only on a difference spares needless transform changes.
    if (!(t->LocalScale() == one)) t->SetLocalScale(one);
}

void CinemaClip::OnDisable() {
    engine::Transform* root = GetGameObject()->GetTransform();
    // Flags go back before assets are unloaded, and OnClipDisable runs last, when both are done.
    for (int i = 0; i < root->ChildCount(); ++i) RestoreActive(root->GetChild(i));
    for (const auto& ref : unloadSubscribed_)
        if (CinemaObject* node = ref.Get()) node->UnloadAsset();
    if (OnClipDisable) OnClipDisable();
}

void CinemaClip::OnDestroy() {
    for (const auto& ref : nodes_)
        if (CinemaObject* node = ref.Get()) {
            unloadSubscribed_.erase(std::remove(unloadSubscribed_.begin(), unloadSubscribed_.end(), ref),
                                    unloadSubscribed_.end());
            // Unlike OnDisable, this ignores m_UnloadAssetOnClipDisable: every node still loaded
            // is unloaded.
            if (node->IsLoaded()) node->UnloadAsset();
        }
    if (OnClipDestroy) OnClipDestroy();
    // Cleared after OnClipDestroy has run but before the bus event, so bus listeners meet a clip
    // with no delegates left.
    OnClipPlay = nullptr;
    OnClipDisable = nullptr;
    OnClipDestroy = nullptr;
    CinemaSystem::DispatchEvent(CinemaSystem::EventDef_OnDestroy, std::string(), this);
}

void CinemaClip::DispatchEvent(const std::string& text) {
    const std::size_t at = text.find('@');
    if (at == std::string::npos) {
        CinemaSystem::DispatchEvent(text, std::string(), this);
        return;
    }
    const std::size_t next = text.find('@', at + 1);
    // "hit@left@x" gives type "hit" and message "left"; "hit@" gives an empty message.
    const std::string message = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    CinemaSystem::DispatchEvent(std::string_view(text).substr(0, at), message, this);
}

// The first match in collection order wins when sids repeat; null when there is none.
CinemaObject* CinemaClip::GetSubNodeBySid(int sid) const { return GetSubNodeBySid<CinemaObject>(sid); }

CinemaObject* CinemaClip::GetSubNodeByName(std::string_view name) const { return GetSubNodeByName<CinemaObject>(name); }

void CinemaClip::RegisterAnimatedFields() {
    // The static's initialiser runs once per process and registers 64 sids times 17 fields, 1088
    // setters.
    static const bool once = [] {
        static const char* const kFields[] = {
            "Scale", "Speed", "BehaviourID", "BehaviourID1", "BehaviourID2", "BehaviourID3", "BehaviourID4",
            "UseCrossFade", "UseCrossFade1", "UseCrossFade2", "UseCrossFade3", "UseCrossFade4", "CrossFadeDuration",
            "CrossFadeDuration1", "CrossFadeDuration2", "CrossFadeDuration3", "CrossFadeDuration4"};
        for (int sid = 0; sid < kAnimatedSids; ++sid)
            for (const char* f : kFields) {
                const std::string field(f);
                // Sid 3 and "Speed" make the key "3/Speed". The lambda holds copies of both, since
                // the loop variables are gone when it runs.
                engine::RegisterAnimatedFieldSetter("CinemaNode", std::to_string(sid) + "/" + field,
                                                    [sid, field](engine::GameObject& go, float v) {
                                                        // Clip and node are looked up at each call, so one
                                                        // registration serves every clip; a value for an
                                                        // absent sid is dropped.
                                                        CinemaClip* clip = go.GetComponent<CinemaClip>();
                                                        if (!clip) return;
                                                        if (CinemaObject* n = clip->GetSubNodeBySid(sid))
                                                            n->SetAnimatedField(field, v);
                                                    });
            }
        return true;
    }();
    (void)once;
}
