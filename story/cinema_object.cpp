/*
 * Runs the life of a cut-scene node: Init ties it to a clip, LoadAsset obtains an object,
 * NodeUpdate drives that object every frame and UnloadAsset lets it go. The base class loads a
 * template through the resource bridge, and the derived kinds replace or extend single steps of
 * that path. A load that ends with an object stores it through SetLoaded before onLoadAssetDone
 * looks up components in it. Loads that finish later compare a serial number, so an unload or a
 * newer load cancels them. Animated values only change fields; the next update compares them with
 * cached copies and applies the differences.
 */
#include "story/cinema_object.h"

#include "platform/engine/animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/routine.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_clip.h"
#include "story/cinema_system.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// ---- CinemaObject ----

CinemaObject::CinemaObject(const CinemaObject& other)
    : Behaviour(other),
      m_sid(other.m_sid),
      m_UnloadAssetOnClipDisable(other.m_UnloadAssetOnClipDisable),
      m_loadAssetPath(other.m_loadAssetPath),
      Scale(other.Scale) {}

CinemaClip* CinemaObject::Clip() const { return clip_.Get(); }

// Init has to come before LoadAsset for mount points, which refuse to load without it and run
// their search on this clip.
void CinemaObject::Init(CinemaClip* clip) {
    clip_ = engine::Ref<CinemaClip>(clip);
    init_ = true;
}

// A null obj is allowed and means that the load ended without an object.
void CinemaObject::SetLoaded(GameObject* obj) {
    loadedObject_ = engine::Ref<GameObject>(obj);
    loaded_ = true;
}

void CinemaObject::ClearLoaded() {
    loadedObject_.Reset();
    loaded_ = false;
    // Raising the serial cancels a load still under way. If a load started with serial 1 and this
    // makes it 2, the late answer no longer matches and is dropped.
    ++loadSerial_;
}

void CinemaObject::LoadAsset() {
    if (m_loadAssetPath.empty()) {
        engine::Console::LogWarning("* CinemaObject.load Asset Warning :: m_loadAssetPath = null.");
        // Marking the node loaded without an object keeps anyone who waits on IsLoaded from
        // waiting forever.
        SetLoaded(nullptr);
        return;
    }
    // Each load takes a new number, and the callback below keeps its own copy for comparison when
    // the answer arrives.
    const int serial = ++loadSerial_;
    // A checked reference is captured instead of the bare pointer, since the node may be gone when
    // the answer comes.
    engine::Ref<CinemaObject> self(this);
    const std::string path = m_loadAssetPath;
    FrameWork::ResourcesLoadBridge::LoadPrefab(path, [self, serial, path](GameObject* instance, core::Args) {
        CinemaObject* node = self.Get();
        if (!node || node->loadSerial_ != serial) {
            // The instance was already made for this request, so it must go back to the bridge or
            // it would stay in the scene without an owner.
            if (instance) FrameWork::ResourcesLoadBridge::UnLoadPrefab(instance);  // nobody wants it now
            return;
        }
        if (instance) {
            Transform* t = instance->GetTransform();
            t->SetParent(node->GetGameObject()->GetTransform(), false);
            // This sets the scale outright, so a scale stored on the template's root is replaced:
            // with Scale 2 the root ends at (2, 2, 2).
            t->SetLocalScale(Vector3(1, 1, 1) * node->Scale);
            // The cache is set to match, so the next NodeUpdate does not write the same scale
            // again.
            node->scaleCache_ = node->Scale;
            node->SetLoaded(instance);
            node->onLoadAssetDone();
        } else {
            engine::Console::LogWarning("* CinemaObject.load Asset Error :: m_loadAssetPath = " + path);
            node->SetLoaded(nullptr);
        }
    });
}

void CinemaObject::UnloadAsset() {
    // The object may already have been destroyed elsewhere; then only the node's own state is
    // cleared.
    if (GameObject* obj = loadedObject_.Get()) FrameWork::ResourcesLoadBridge::UnLoadPrefab(obj);
    ClearLoaded();
}

void CinemaObject::NodeUpdate() {
    GameObject* obj = loadedObject_.Get();
    if (!obj) return;
    Transform* t = obj->GetTransform();
    // The scale is written only when the field has changed, unlike the place below, which is
    // written every frame.
    if (Scale != scaleCache_) {
        scaleCache_ = Scale;
        t->SetLocalScale(Vector3(1, 1, 1) * Scale);
    }
    Transform* self = GetGameObject()->GetTransform();
    // Copying the place every frame overrides any movement the object made by itself. It also
    // carries characters supplied by the game, which LoadAsset does not put under this node.
    t->SetRotation(self->Rotation());
    t->SetPosition(self->Position());
}

bool CinemaObject::SetAnimatedField(std::string_view field, float value) {
    if (field == "Scale") {
        Scale = value;
        return true;
    }
    return false;
}

void CinemaObject::OnDestroy() {}

// ---- CinemaCharacter ----

float& CinemaCharacter::LayerBehaviourID(int l) {
    // The layer index is not checked, so callers must pass 0 to 4. The four accessors share this
    // table form, which lets the loops over layers reach the separately named fields.
    float* v[] = {&BehaviourID, &BehaviourID1, &BehaviourID2, &BehaviourID3, &BehaviourID4};
    return *v[l];
}
bool& CinemaCharacter::LayerUseCrossFade(int l) {
    bool* v[] = {&UseCrossFade, &UseCrossFade1, &UseCrossFade2, &UseCrossFade3, &UseCrossFade4};
    return *v[l];
}
float& CinemaCharacter::LayerCrossFadeDuration(int l) {
    float* v[] = {&CrossFadeDuration, &CrossFadeDuration1, &CrossFadeDuration2, &CrossFadeDuration3, &CrossFadeDuration4};
    return *v[l];
}
std::vector<std::string>& CinemaCharacter::LayerStateSets(int l) {
    std::vector<std::string>* v[] = {&stateSets, &stateSets1, &stateSets2, &stateSets3, &stateSets4};
    return *v[l];
}

std::optional<std::string> CinemaCharacter::BehaviourIDToStateName(int id, const std::vector<std::string>& sets,
                                                                   bool dynamic) {
    if (dynamic) return CinemaSystem::BehaviorIDToGlobalBehaviorName(id);
    // With three entries, id 2 gives the last one, while 3 and -1 give no name.
    if (id < 0 || static_cast<std::size_t>(id) >= sets.size()) return std::nullopt;
    return sets[static_cast<std::size_t>(id)];
}

void CinemaCharacter::LoadAsset() {
    if (Type == CinemaCharacterType::Binding) {
        CinemaObject::LoadAsset();
        return;
    }
    // The supplied character is returned directly, so the node is complete within this call and
    // needs no serial. The object must be stored before onLoadAssetDone, which reads it from
    // loadedObject_.
    if (GameObject* obj = CinemaSystem::LoadDynamicCharacter(Command)) {
        SetLoaded(obj);
        onLoadAssetDone();
    }
}

void CinemaCharacter::UnloadAsset() {
    if (Type == CinemaCharacterType::Binding) {
        CinemaObject::UnloadAsset();
    } else {
        // A supplied character goes back through CinemaSystem, the way it came, and not through
        // the resource bridge.
        if (GameObject* obj = loadedObject_.Get()) CinemaSystem::UnloadDynamicCharacter(obj);
        ClearLoaded();
    }
    animator_.Reset();
    animation_.Reset();
    // Forgetting the played ids makes the next loaded object start its behaviours even when the
    // fields have not changed.
    idCache_ = {-1, -1, -1, -1, -1};
}

void CinemaCharacter::onLoadAssetDone() {
    GameObject* obj = loadedObject_.Get();
    if (!obj) return;
    animator_ = engine::Ref<engine::Animator>(obj->GetComponentInChildren<engine::Animator>(true));
    animation_.Reset();
    // The legacy component is looked for only when there is no animator, so at most one of the two
    // drives the character.
    if (!animator_) animation_ = engine::Ref<engine::Animation>(obj->GetComponentInChildren<engine::Animation>(true));
    speedCache_ = Speed;
    ApplySpeed();
}

void CinemaCharacter::ApplySpeed() {
    // The legacy animation component of the engine keeps no per-state speed; only the animator's applies.
    if (engine::Animator* a = animator_.Get()) a->speed = Speed;
}

void CinemaCharacter::NodeUpdate() {
    CinemaObject::NodeUpdate();
    if (!loadedObject_) return;
    engine::Animator* a = animator_.Get();
    engine::Animation* legacy = a ? nullptr : animation_.Get();
    if (!a && !legacy) return;
    if (Speed != speedCache_) {
        speedCache_ = Speed;
        ApplySpeed();
    }
    // The legacy component is driven from layer 0 alone; the other layers need an animator.
    const int layers = a ? kLayers : 1;
    for (int l = 0; l < layers; ++l) {
        const float id = LayerBehaviourID(l);
        // A behaviour starts only when its id changes, so it is not restarted every frame. An id
        // of -1 asks for nothing and leaves the cache as it is: the sequence 2, -1, 2 plays state
        // 2 once.
        if (id == -1 || id == idCache_[static_cast<std::size_t>(l)]) continue;
        const std::vector<std::string>& sets = LayerStateSets(l);
        if (sets.empty()) continue;
        // The id is remembered before it is checked, so an id without a state is not looked up
        // again every frame.
        idCache_[static_cast<std::size_t>(l)] = id;
        // Converting a float outside the range of int is undefined behaviour, so such values stop
        // here. NaN fails both comparisons and stops as well.
        if (!(id > -2147483648.0f && id < 2147483648.0f)) continue;
        // The conversion drops the fraction, so an animated value of 2.7 selects entry 2.
        const std::optional<std::string> state = BehaviourIDToStateName(static_cast<int>(id), sets, isDynamicCharacter());
        if (!state) continue;
        if (a) {
            if (LayerUseCrossFade(l)) {
                const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(l);
                // The field is a share of the current state's length: 0.25 with a length of 2
                // passes 0.5. Without valid state information the fade is 0.
                a->CrossFade(*state, LayerCrossFadeDuration(l) * (info.valid ? info.length : 0), l);
            } else {
                a->Play(*state, l);
            }
        } else {
            legacy->Play(*state);  // the engine's legacy component has no cross-fade: both play by name
        }
    }
}

bool CinemaCharacter::SetAnimatedField(std::string_view field, float value) {
    if (field == "Speed") {
        Speed = value;
        return true;
    }
    // The position of a name in these tables is its layer, so "BehaviourID2" sets layer 2. The
    // order must match the accessors above.
    static constexpr std::string_view kIds[] = {"BehaviourID", "BehaviourID1", "BehaviourID2", "BehaviourID3", "BehaviourID4"};
    static constexpr std::string_view kFades[] = {"UseCrossFade", "UseCrossFade1", "UseCrossFade2", "UseCrossFade3",
                                                  "UseCrossFade4"};
    static constexpr std::string_view kDurations[] = {"CrossFadeDuration", "CrossFadeDuration1", "CrossFadeDuration2",
                                                      "CrossFadeDuration3", "CrossFadeDuration4"};
    for (int l = 0; l < kLayers; ++l) {
        if (field == kIds[l]) return LayerBehaviourID(l) = value, true;
        // Animated values arrive as floats, so any value other than 0 switches the flag on.
        if (field == kFades[l]) return LayerUseCrossFade(l) = value != 0, true;
        if (field == kDurations[l]) return LayerCrossFadeDuration(l) = value, true;
    }
    // Names not known here go to the base class, which handles Scale and returns false for the
    // rest.
    return CinemaObject::SetAnimatedField(field, value);
}

// ---- CinemaEffect ----

void CinemaEffect::onLoadAssetDone() {
    // The lists are emptied first, so that a second load does not mix components of the old object
    // with the new ones.
    animators_.clear();
    animations_.clear();
    particles_.clear();
    GameObject* obj = loadedObject_.Get();
    if (!obj) return;
    std::vector<engine::Animator*> as;
    obj->GetComponentsInChildren(as, true);
    for (auto* a : as) animators_.emplace_back(a);
    if (animators_.empty()) {
        std::vector<engine::Animation*> ls;
        obj->GetComponentsInChildren(ls, true);
        for (auto* l : ls) animations_.emplace_back(l);
    }
    std::vector<engine::ParticleSystem*> ps;
    obj->GetComponentsInChildren(ps, true);
    for (auto* p : ps) particles_.emplace_back(p);
    speedCache_ = Speed;
    ApplySpeed();
}

void CinemaEffect::ApplySpeed() {
    // Each reference is tested because a part of the effect may be destroyed while the effect
    // itself is still loaded.
    for (const auto& a : animators_)
        if (a) a->speed = Speed;
    for (const auto& p : particles_)
        if (p) p->simulationSpeed = Speed;
}

void CinemaEffect::NodeUpdate() {
    CinemaObject::NodeUpdate();
    if (!loadedObject_) return;
    if (Speed != speedCache_) {
        speedCache_ = Speed;
        ApplySpeed();
    }
}

bool CinemaEffect::SetAnimatedField(std::string_view field, float value) {
    if (field == "Speed") {
        Speed = value;
        return true;
    }
    return CinemaObject::SetAnimatedField(field, value);
}

// ---- CinemaDynamicMountPoint ----

CinemaDynamicMountPoint::CinemaDynamicMountPoint(const CinemaDynamicMountPoint& other)
    : CinemaObject(other),
      FindingMTargetTimes(other.FindingMTargetTimes),
      m_syncPosition(other.m_syncPosition),
      m_syncRotation(other.m_syncRotation),
      m_syncOnUpdate(other.m_syncOnUpdate),
      m_syncOnLateUpdate(other.m_syncOnLateUpdate),
      m_mpRoot(other.m_mpRoot),
      m_mpRootName(other.m_mpRootName) {}

Transform* CinemaDynamicMountPoint::GetSubMountPoint(Transform* root, const std::vector<std::string>& parts) {
    if (!root || parts.empty()) return nullptr;
    Transform* t = root;
    for (const std::string& name : parts) {
        Transform* next = nullptr;
        // The first child with a matching name is taken and the walk never turns back. If two
        // children are called "arm", only the first is searched for the rest of the path.
        for (int i = 0; i < t->ChildCount() && !next; ++i)
            if (Transform* c = t->GetChild(i); c && c->GetGameObject()->Name() == name) next = c;
        if (!next) return nullptr;
        t = next;
    }
    return t;
}

void CinemaDynamicMountPoint::Init(CinemaClip* clip) {
    CinemaObject::Init(clip);
    // The path is split once here, so a path changed later takes effect only after another Init.
    // "body/hand" becomes "body" and "hand".
    pathParts_.clear();
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = m_loadAssetPath.find('/', from);
        pathParts_.push_back(m_loadAssetPath.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
}

void CinemaDynamicMountPoint::LoadAsset() {
    if (!IsInit()) return;
    searches_ = 0;
    if (m_loadAssetPath.empty()) {
        engine::Console::LogWarning("* CinemaDynamicMountPoint Warning :: m_loadAssetPath = null");
        SetLoaded(nullptr);
        return;
    }
    // A root found by name is kept in m_mpRoot, so later loads skip the scene search while it
    // exists.
    if (!m_mpRoot && !m_mpRootName.empty())
        if (GameObject* named = GameObject::Find(m_mpRootName)) m_mpRoot = engine::Ref<Transform>(named->GetTransform());
    Transform* root = m_mpRoot.Get();
    if (!root) {
        engine::Console::LogWarning("* CinemaDynamicMountPoint Warning :: m_mpRoot = null");
        SetLoaded(nullptr);
        return;
    }
    ++searches_;
    // The first search happens at once and counts towards the limit; waiting starts only if it
    // fails.
    if (Transform* found = GetSubMountPoint(root, pathParts_)) {
        target_ = engine::Ref<Transform>(found);
        SetLoaded(found->GetGameObject());
        return;
    }
    CinemaClip* clip = Clip();
    if (!clip) return;
    const int serial = ++loadSerial_;
    engine::Ref<CinemaDynamicMountPoint> self(this);
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its own frame, while captures would vanish with the temporary lambda.
    clip->StartRoutine([](engine::Ref<CinemaDynamicMountPoint> self, int serial) -> engine::Routine {
        for (;;) {
            CinemaDynamicMountPoint* n = self.Get();
            if (!n || n->loadSerial_ != serial) co_return;
            // With the default of 10, the search made in LoadAsset is followed by up to nine more,
            // one after each wait.
            if (n->searches_ >= n->FindingMTargetTimes) break;
            engine::WaitForEndOfFrame wait;
            co_await wait;
            // The node is fetched and checked again because it may have been destroyed, unloaded
            // or loaded anew during the wait.
            n = self.Get();
            if (!n || n->loadSerial_ != serial) co_return;
            ++n->searches_;
            if (Transform* found = GetSubMountPoint(n->m_mpRoot.Get(), n->pathParts_)) {
                n->target_ = engine::Ref<Transform>(found);
                n->SetLoaded(found->GetGameObject());
                co_return;
            }
        }
        // Only the break above leads here, with no wait since the last check, so the node is still
        // valid.
        CinemaDynamicMountPoint* n = self.Get();
        Transform* root = n->m_mpRoot.Get();
        engine::Console::LogError("** CinemaDynamicMountPoint.findSubMountPointLoop Error :: Out of finding times. [ root = " +
                                  (root ? root->GetGameObject()->Name() : std::string("null")) + ",path = " +
                                  n->m_loadAssetPath + " ]");
        n->SetLoaded(nullptr);
    }(self, serial));
}

void CinemaDynamicMountPoint::UnloadAsset() {
    // The target is an existing scene object that this node merely found, so it is let go and not
    // destroyed. ClearLoaded also ends a search that is still waiting.
    target_.Reset();
    ClearLoaded();
}

// Here the node follows the target, the reverse of the base class, where the loaded object follows
// the node.
void CinemaDynamicMountPoint::Sync() {
    Transform* target = target_.Get();
    if (!target) return;
    Transform* self = GetGameObject()->GetTransform();
    if (m_syncRotation) self->SetRotation(target->Rotation());
    if (m_syncPosition) self->SetPosition(target->Position());
}

// The base version is left out on purpose of direction: it would write the node's scale and place
// onto the found object.
void CinemaDynamicMountPoint::NodeUpdate() {
    if (m_syncOnUpdate) Sync();
}

void CinemaDynamicMountPoint::LateUpdate() {
    if (m_syncOnLateUpdate) Sync();
}
