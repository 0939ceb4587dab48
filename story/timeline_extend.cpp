/*
 * Supplies the behaviours behind three timeline track kinds: driving a character's animator,
 * controlling particle effects and seeding particle previews. RegisterTrackKinds installs one
 * factory per kind, and the factories read the clip's JSON, where unusable values fall back to
 * defaults. Animator clips of one track share a mixer, which finds or creates the character on the
 * first processed frame and then keeps it at its parent's pose. That sharing relies on the clips
 * of a track being built one after another. A particle clip finds or creates its object while
 * being built; play, process and pause then drive it.
 */
#include "story/timeline_extend.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "graphics/scene/be_hit_info.h"
#include "platform/engine/console.h"
#include "platform/engine/curve.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/json_read.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/time.h"

using json = nlohmann::json;
using engine::GameObject;

namespace {

// Anything other than a JSON object becomes an empty one, so the readers below find no keys and
// give their fallbacks.
json Data(const engine::TimelineClip& clip) {
    json j = engine::TryParseJson(clip.data);
    return j.is_object() ? j : json::object();
}
// A value of the wrong type counts as missing, here and in the next three readers, so a bad field
// costs its default and not the clip.
std::string Str(const json& j, const char* key, std::string fallback = {}) {
    return j.contains(key) && j.at(key).is_string() ? j.at(key).get<std::string>() : fallback;
}
bool Flag(const json& j, const char* key, bool fallback) {
    return j.contains(key) && j.at(key).is_boolean() ? j.at(key).get<bool>() : fallback;
}
float Num(const json& j, const char* key, float fallback) {
    if (!j.contains(key) || !j.at(key).is_number()) return fallback;
    const double d = j.at(key).get<double>();
    return std::isfinite(d) && std::fabs(d) < 3.0e38 ? static_cast<float>(d) : fallback;
}
// Keeps the low 31 bits, so a number read is never negative: -1 becomes 2147483647 and 4294967297
// becomes 1. The number 2.0 is not a JSON integer and gives the fallback.
int Int(const json& j, const char* key, int fallback) {
    return j.contains(key) && j.at(key).is_number_integer() ? static_cast<int>(j.at(key).get<std::int64_t>() & 0x7fffffff)
                                                            : fallback;
}

std::string Format(const char* pattern, const std::string& arg) {
    std::string s = pattern;
    const std::size_t at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, arg);
    return s;
}

// The mixer of the track whose clips are being built now (clips of one track are built in a row).
struct Building {
    const engine::TrackAsset* track = nullptr;
    // Weak, so this record keeps no mixer alive: the behaviours own it, and its destructor runs
    // when the last of them goes.
    std::weak_ptr<MecanimPlayableMixBehaviour> mixer;
};
Building& CurrentBuild() {
    static Building b;
    return b;
}

}  // namespace

// ---- TimelineExtend ----

GameObject* TimelineExtend::LoadDynamicCharacter(const std::string& command) {
    return LoadDynamicCharacterHook ? LoadDynamicCharacterHook(command) : nullptr;
}

std::shared_ptr<GameObject> TimelineExtend::FindTemplate(const std::string& path) {
    if (path.empty()) return nullptr;
    // A set TemplateSource replaces Resources altogether; when it returns null, Resources is not
    // tried.
    if (TemplateSource) return TemplateSource(path);
    return engine::Resources::Load<GameObject>(path);
}

void TimelineExtend::RegisterTrackKinds() {
    static const bool once = [] {
        engine::RegisterTrackKind("MecanimControl", [](const engine::TrackAsset& track, const engine::TimelineClip& clip)
                                                        -> std::shared_ptr<engine::PlayableBehaviour> {
            Building& b = CurrentBuild();
            std::shared_ptr<MecanimPlayableMixBehaviour> mixer = b.mixer.lock();
            // A new mixer starts at a track's first clip, on a change of track, or when the old
            // mixer has gone. The first-clip test matters when the same track is built again while
            // its earlier mixer still lives; both builds would otherwise share one character.
            if (!mixer || b.track != &track || &clip == &track.clips.front()) {
                mixer = std::make_shared<MecanimPlayableMixBehaviour>();
                // Track-wide settings come from the first clip; the same fields in later clips are
                // ignored.
                const json settings = track.clips.empty() ? json::object() : Data(track.clips.front());
                mixer->cType = Int(settings, "bindingType", 0) == 1 ? TimelineCharacterType::Dynamic
                                                                    : TimelineCharacterType::Binding;
                mixer->LoadCommand = Str(settings, "LoadCommand");
                mixer->AssetPrefab = Str(settings, "AssetPrefab");
                mixer->parentLoc = Str(settings, "parentLoc");
                b.track = &track;
                b.mixer = mixer;
            }
            auto behaviour = std::make_shared<MecanimPlayableBehaviour>();
            const json d = Data(clip);
            behaviour->mixer = std::move(mixer);
            behaviour->stateName = Str(d, "stateName", "Idle");
            behaviour->speed = Num(d, "speed", 1);
            behaviour->isOnlySpeed = Flag(d, "isOnlySpeed", false);
            return behaviour;
        });
        engine::RegisterTrackKind("ParticleControl", [](const engine::TrackAsset& track, const engine::TimelineClip& clip)
                                                         -> std::shared_ptr<engine::PlayableBehaviour> {
            return ParticleControlPlayableAsset::Create(track, clip);
        });
        engine::RegisterTrackKind("AnimationParticlePreview", [](const engine::TrackAsset&, const engine::TimelineClip& clip)
                                                                  -> std::shared_ptr<engine::PlayableBehaviour> {
            auto a = std::make_shared<AnimationParticlePreviewAsset>();
            const json d = Data(clip);
            // Has to be set before OnEnable, which replaces a seed of 0, the fallback here, with
            // one of its own.
            a->particleRandomSeed = static_cast<std::uint32_t>(Int(d, "seed", 0));
            a->loop = Flag(d, "loop", false);
            a->OnEnable();
            return a;
        });
        return true;
    }();
    (void)once;
}

// ---- the animator track ----

void MecanimPlayableMixBehaviour::Resolve(engine::Object* binding) {
    // One attempt per mixer: the flag is set before the lookups, so a character or parent not
    // found now is not looked for again.
    if (resolved_) return;
    resolved_ = true;
    engine::Animator* a = dynamic_cast<engine::Animator*>(binding);
    // A binding that is not an Animator counts as none, and the character is then loaded or
    // created below. The destructor leaves a bound character alone on the strength of this flag.
    isTimelineBind = a != nullptr;
    // Must come before the creation below, which passes parentTrans as the new object's parent.
    if (!parentLoc.empty())
        if (GameObject* p = GameObject::Find(parentLoc)) parentTrans = engine::Ref<engine::Transform>(p->GetTransform());
    if (!a) {
        if (cType == TimelineCharacterType::Dynamic) {
            if (GameObject* go = TimelineExtend::LoadDynamicCharacter(LoadCommand)) a = go->GetComponentInChildren<engine::Animator>(true);
        } else if (auto tpl = TimelineExtend::FindTemplate(AssetPrefab)) {
            GameObject* go = engine::Instantiate(tpl.get(), parentTrans.Get(), false);
            if (go) {
                made_ = engine::Ref<GameObject>(go);
                a = go->GetComponentInChildren<engine::Animator>(true);
            }
        }
    }
    animator = engine::Ref<engine::Animator>(a);
    if (a) selfBeHitInfo = engine::Ref<BeHitInfo>(a->GetGameObject()->GetComponent<BeHitInfo>());
    if (engine::Transform* p = parentTrans.Get()) parentBeHitInfo = engine::Ref<BeHitInfo>(p->GetGameObject()->GetComponent<BeHitInfo>());
}

void MecanimPlayableMixBehaviour::PrepareFrame(std::uint64_t evaluation) {
    // Several clips sharing this mixer can be processed in one frame; the first call does the work
    // and the others return here.
    if (evaluation == lastEvaluation_) return;
    lastEvaluation_ = evaluation;
    engine::Transform* parent = parentTrans.Get();
    engine::Animator* a = animator.Get();
    if (!parent || !a) return;
    engine::Transform* t = a->GetGameObject()->GetTransform();
    // A bound or hook-loaded character need not be a child of parentTrans, so copying the pose is
    // what makes it follow.
    t->SetRotation(parent->Rotation());
    t->SetPosition(parent->Position());
    if (BeHitInfo* self = selfBeHitInfo.Get())
        if (BeHitInfo* from = parentBeHitInfo.Get()) {
            self->CopyBeHitInfo(from);
            self->SetTrigger(true);
        }
}

MecanimPlayableMixBehaviour::~MecanimPlayableMixBehaviour() {
    engine::Animator* a = animator.Get();
    if (!a || isTimelineBind) return;
    GameObject* go = a->GetGameObject();
    // Destroying needs proof, through made_, that Resolve created this very object. A character
    // loaded by the hook is kept and has its hit trigger switched off instead.
    if (cType == TimelineCharacterType::Binding && made_.Get() == go) {
        engine::Destroy(go);
    } else if (BeHitInfo* hit = go->GetComponent<BeHitInfo>()) {
        hit->SetTrigger(false);
    }
}

void MecanimPlayableBehaviour::ProcessFrame(const engine::TimelineFrame&, engine::Object* binding) {
    if (!mixer) return;
    mixer->Resolve(binding);
    mixer->PrepareFrame(static_cast<std::uint64_t>(engine::Time::FrameCount()) + 1);
    if (!pending_) return;
    // Cleared before the animator test, so a clip without an animator does not try again on the
    // next frame.
    pending_ = false;
    engine::Animator* a = mixer->animator.Get();
    if (!a) return;
    a->speed = speed;
    if (!isOnlySpeed) a->CrossFade(stateName, 0, 0, 0);
}

// ---- the particle track ----

std::set<std::string>& ParticleControlPlayableAsset::TemplatesBeingInstantiated() {
    static std::set<std::string> set;
    return set;
}

std::shared_ptr<ParticleControlPlayableAsset> ParticleControlPlayableAsset::Create(const engine::TrackAsset&,
                                                                                  const engine::TimelineClip& clip) {
    auto p = std::make_shared<ParticleControlPlayableAsset>();
    const json d = Data(clip);
    p->clipName = clip.displayName;
    p->sourceName = Str(d, "source");
    p->prefab = Str(d, "prefab");
    p->active = Flag(d, "active", true);
    p->postPlayback = Int(d, "postPlayback", 2);
    p->updateITimeControl = Flag(d, "updateITimeControl", true);
    auto& building = TemplatesBeingInstantiated();
    if (!p->prefab.empty()) {
        if (building.count(p->prefab)) {
            engine::Console::LogWarning(Format(kRecursionWarning, p->clipName));
            return nullptr;
        }
        building.insert(p->prefab);
    }
    if (!p->sourceName.empty())
        if (GameObject* s = GameObject::Find(p->sourceName)) p->source_ = engine::Ref<GameObject>(s);
    if (!p->prefab.empty()) {
        if (auto tpl = TimelineExtend::FindTemplate(p->prefab)) {
            GameObject* parent = p->source_.Get();
            GameObject* inst = engine::Instantiate(tpl.get(), parent ? parent->GetTransform() : nullptr, false);
            if (inst) {
                p->instance_ = engine::Ref<GameObject>(inst);
                // From here the new instance is what the clip controls; the named source has
                // served as its parent.
                p->source_ = p->instance_;
                std::vector<engine::Transform*> all;
                inst->GetComponentsInChildren(all, true);
                for (engine::Transform* t : all) engine::SetHideFlags(t->GetGameObject(), engine::HideFlags::DontSave);
            }
        }
        // An early return added between the insert and this line must also erase the name, or
        // later clips with this prefab would be refused as recursive.
        building.erase(p->prefab);
    }
    return p;
}

void ParticleControlPlayableAsset::OnBehaviourPlay(const engine::TimelineFrame&) {
    playing_ = true;
    GameObject* s = source_.Get();
    if (!s) return;
    // Recorded before SetActive(true) changes it. For an object that was inactive, postPlayback 2
    // then switches it off again at the pause.
    wasActive_ = s->ActiveSelf();
    if (active) s->SetActive(true);
    if (updateITimeControl) {
        std::vector<engine::ParticleSystem*> ps;
        s->GetComponentsInChildren(ps, true);
        for (auto* p : ps) p->Play();
    }
}

void ParticleControlPlayableAsset::ProcessFrame(const engine::TimelineFrame& frame, engine::Object* binding) {
    // The track binding serves clips that name neither a source nor a prefab; a name that was
    // given but not found does not fall back to it.
    if (!source_ && sourceName.empty() && prefab.empty())
        if (auto* go = dynamic_cast<GameObject*>(binding)) source_ = engine::Ref<GameObject>(go);
    GameObject* s = source_.Get();
    if (!s || !updateITimeControl) return;
    std::vector<engine::ParticleSystem*> ps;
    s->GetComponentsInChildren(ps, true);
    for (auto* p : ps) p->Simulate(static_cast<float>(frame.clipTime), true);
}

void ParticleControlPlayableAsset::OnBehaviourPause(const engine::TimelineFrame&) {
    // Ignores a pause without a preceding play, and a second pause in a row.
    if (!playing_) return;
    playing_ = false;
    GameObject* s = source_.Get();
    if (!s || !active) return;
    // Values other than 1 and 2 leave the object as it is.
    if (postPlayback == 1) s->SetActive(false);
    else if (postPlayback == 2) s->SetActive(wasActive_);
}

// ---- the preview track ----

void AnimationParticlePreviewAsset::OnEnable() {
    if (particleRandomSeed != 0) return;
    // One generator with a fixed start value serves the previews, so the same order of calls picks
    // the same seeds in each run. The lower bound of 1 keeps a pick away from 0, which means no
    // seed yet.
    static engine::SeededRandom random(0x5eed);
    particleRandomSeed = static_cast<std::uint32_t>(random.Range(1, 10000));
}
