/*
 * Registers a reader per cut-scene component name, each turning JSON fields into a component on
 * the given object. The small helpers at the top check type and range and throw through Refuse on
 * a bad value. A reader collects its values before it adds anything, and it returns false when
 * ReadJsonFields reports failure, so damaged fields leave the object as it was. Node kinds share
 * ReadNode and go through the Register template, while the clip and the role components have
 * readers of their own.
 */
#include "story/cinema_templates.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/animator.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/media_motion.h"
#include "story/cinema_clip.h"
#include "story/cinema_object.h"
#include "story/cinema_role.h"

using json = nlohmann::json;

namespace {

// Upper bound on the state names accepted for one layer.
constexpr std::size_t kMostStates = 4096;

[[noreturn]] void Refuse() { throw std::invalid_argument("damaged"); }

float Num(const json& v) {
    if (!v.is_number()) Refuse();
    const double d = v.get<double>();
    // The limit lies a little under the largest float, about 3.4e38, so the cast below stays
    // finite.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Refuse();
    return static_cast<float>(d);
}
// The fallback stands in for a missing key only; a key that is present with the wrong type, null
// included, is refused.
float Num(const json& j, const char* key, float fallback) { return j.contains(key) ? Num(j.at(key)) : fallback; }
int Int(const json& j, const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    // A number written with a fraction is not an integer here, so 1.0 is refused where 1 is
    // accepted.
    if (!v.is_number_integer()) Refuse();
    const auto i = v.get<std::int64_t>();
    if (i < -2147483648LL || i > 2147483647LL) Refuse();
    return static_cast<int>(i);
}
bool Flag(const json& v) {
    if (!v.is_boolean()) Refuse();
    return v.get<bool>();
}
bool Flag(const json& j, const char* key, bool fallback) { return j.contains(key) ? Flag(j.at(key)) : fallback; }
std::string Text(const json& j, const char* key) {
    if (!j.contains(key)) return {};
    if (!j.at(key).is_string()) Refuse();
    return j.at(key).get<std::string>();
}
// Returns null for a missing key, which callers take as "keep the defaults". The pointer refers
// into `j` and is valid only as long as it is.
const json* List(const json& j, const char* key, std::size_t most) {
    if (!j.contains(key)) return nullptr;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() > most) Refuse();
    return &v;
}

// Reads the fields common to the four node kinds; their own readers call it first and then add
// theirs.
void ReadNode(const json& j, CinemaObject& n) {
    n.m_sid = Int(j, "sid", 0);
    n.m_loadAssetPath = Text(j, "path");
    n.m_UnloadAssetOnClipDisable = Flag(j, "unloadOnDisable", true);
    n.Scale = Num(j, "scale", 1);
}

void ReadCharacter(const json& j, CinemaCharacter& c) {
    ReadNode(j, c);
    const int type = Int(j, "kind", 0);
    // Checked before the cast, so the enum never holds a kind outside 0 to 2.
    if (type < 0 || type > 2) Refuse();
    c.Type = static_cast<CinemaCharacterType>(type);
    c.Command = Text(j, "command");
    c.Speed = Num(j, "speed", 1);
    // The length limit keeps `l` within the layers the character has. A shorter list is accepted:
    // with two numbers, layers 0 and 1 are set and the others keep their defaults.
    if (const json* ids = List(j, "behaviourIDs", CinemaCharacter::kLayers))
        for (std::size_t l = 0; l < ids->size(); ++l) c.LayerBehaviourID(static_cast<int>(l)) = Num((*ids)[l]);
    if (const json* f = List(j, "useCrossFade", CinemaCharacter::kLayers))
        for (std::size_t l = 0; l < f->size(); ++l) c.LayerUseCrossFade(static_cast<int>(l)) = Flag((*f)[l]);
    if (const json* d = List(j, "crossFadeDuration", CinemaCharacter::kLayers))
        for (std::size_t l = 0; l < d->size(); ++l) c.LayerCrossFadeDuration(static_cast<int>(l)) = Num((*d)[l]);
    if (const json* sets = List(j, "stateSets", CinemaCharacter::kLayers))
        for (std::size_t l = 0; l < sets->size(); ++l) {
            const json& names = (*sets)[l];
            if (!names.is_array() || names.size() > kMostStates) Refuse();
            auto& out = c.LayerStateSets(static_cast<int>(l));
            for (const json& n : names) {
                if (!n.is_string()) Refuse();
                out.push_back(n.get<std::string>());
            }
        }
}

// Builds the component in a local `staged` first and adds it to the object once all its fields
// have been read. The reader is captured by copy, because the registered function is called long
// after Register has returned.
template <class T, class Read>
void Register(const char* name, Read read) {
    engine::RegisterTemplateComponent(name, [read](engine::GameObject* go, const std::string& fields) {
        T staged;
        if (!engine::ReadJsonFields(fields, [&](const json& j) { read(j, staged); })) return false;
        return go->AddComponent<T>(staged) != nullptr;
    });
}

}  // namespace

void RegisterCinemaTemplateComponents() {
    engine::RegisterTemplateComponent("CinemaClip", [](engine::GameObject* go, const std::string& fields) {
        // Both values live outside the callback, so the object is changed only after the whole
        // description has been read.
        bool play = true;
        std::shared_ptr<engine::AnimationClip> clip;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                play = Flag(j, "PlayOnAssetLoaded", true);
                if (j.contains("animation")) {
                    clip = std::make_shared<engine::AnimationClip>();
                    engine::detail::ReadAnimationClip(j.at("animation"), *clip);  // throws on damage
                }
            }))
            return false;
        if (clip) {
            // The object's name ties the parts together: the clip, the controller's clip list and
            // the motion of the state "Play" must all carry the same one. For an object "intro",
            // the state plays the clip "intro".
            clip->SetName(go->Name());
            auto controller = std::make_shared<engine::RuntimeAnimatorController>();
            controller->SetName(go->Name());
            controller->clipNames = {go->Name()};
            controller->animationClips = {clip};
            engine::AnimatorLayerDesc layer;
            layer.name = "Base Layer";
            layer.states.push_back(engine::AnimatorStateDesc{"Play", go->Name(), 1, {}, {}});
            controller->layers.push_back(std::move(layer));
            // An animator already on the object is reused and its controller replaced.
            engine::Animator* a = go->GetComponent<engine::Animator>();
            if (!a) a = go->AddComponent<engine::Animator>();
            if (!a) return false;
            a->runtimeAnimatorController = std::move(controller);
        }
        CinemaClip* c = go->AddComponent<CinemaClip>();
        if (!c) return false;
        c->PlayOnAssetLoaded = play;
        return true;
    });
    Register<CinemaObject>("CinemaObject", [](const json& j, CinemaObject& n) { ReadNode(j, n); });
    Register<CinemaCharacter>("CinemaCharacter", [](const json& j, CinemaCharacter& c) { ReadCharacter(j, c); });
    Register<CinemaEffect>("CinemaEffect", [](const json& j, CinemaEffect& e) {
        ReadNode(j, e);
        e.Speed = Num(j, "speed", 1);
    });
    // Position following is off unless asked for, whereas rotation and both update passes are on
    // by default.
    Register<CinemaDynamicMountPoint>("CinemaDynamicMountPoint", [](const json& j, CinemaDynamicMountPoint& m) {
        ReadNode(j, m);
        m.FindingMTargetTimes = Int(j, "findingTimes", 10);
        m.m_syncPosition = Flag(j, "syncPosition", false);
        m.m_syncRotation = Flag(j, "syncRotation", true);
        m.m_syncOnUpdate = Flag(j, "syncOnUpdate", true);
        m.m_syncOnLateUpdate = Flag(j, "syncOnLateUpdate", true);
        m.m_mpRootName = Text(j, "root");
    });
    engine::RegisterTemplateComponent("CinemaLongtao", [](engine::GameObject* go, const std::string& fields) {
        // No field is taken, but the text is still parsed, so unreadable fields refuse this
        // component as well.
        if (!engine::ReadJsonFields(fields, [](const json&) {})) return false;
        return go->AddComponent<CinemaLongtao>() != nullptr;
    });
    engine::RegisterTemplateComponent("CinemaRoleRenderqueue", [](engine::GameObject* go, const std::string& fields) {
        if (!engine::ReadJsonFields(fields, [](const json&) {})) return false;
        return go->AddComponent<CinemaRoleRenderqueue>() != nullptr;
    });
    engine::RegisterTemplateComponent("CinemaRoleRock", [](engine::GameObject* go, const std::string& fields) {
        float value = 0;
        if (!engine::ReadJsonFields(fields, [&](const json& j) { value = Num(j, "value", 0); })) return false;
        CinemaRoleRock* r = go->AddComponent<CinemaRoleRock>();
        if (!r) return false;
        // Setting it after the component is added is early enough, since the component writes
        // Value to its materials every frame.
        r->Value = value;
        return true;
    });
}
