/*
 * Builds the story-role components from the JSON fields of object templates and registers two data
 * asset types. Each reader first parses into local values, and adds the component to the object
 * only after the whole text has been accepted, so damaged input never leaves a half-filled
 * component behind. The small RoleReader helpers share one convention: a missing key keeps the
 * default already in the output, and a key with a wrong value throws. A reader returns false when
 * the fields could not be read.
 */
#include "story/story_role_templates.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "story/dialogue_3d_show.h"
#include "story/dialogue_role_ex.h"
#include "story/role_point.h"
#include "story/role_target_camera.h"

using json = nlohmann::json;
using engine::Vector3;

namespace {

// Leaves the running field callback by throwing. Since it is marked noreturn, code after a failed
// check is never reached, and the helpers need no error result.
[[noreturn]] void RoleReaderDamaged() { throw std::invalid_argument("damaged"); }

// The number is read as a double so that its size can be checked before narrowing. 1e39 is finite
// as a double but beyond the largest float (about 3.4e38), so the 3.0e38 limit refuses it instead
// of letting the cast overflow.
float RoleReaderFinite(const json& v) {
    if (!v.is_number()) RoleReaderDamaged();
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) RoleReaderDamaged();
    return static_cast<float>(d);
}

// A missing key leaves out as the caller set it, but a key that is present with null is not a
// number and throws.
void RoleReaderNumber(const json& j, const char* key, float& out) {
    if (j.contains(key)) out = RoleReaderFinite(j.at(key));
}

// Only JSON true and false are accepted; 0, 1 or "true" throw.
void RoleReaderFlag(const json& j, const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (!j.at(key).is_boolean()) RoleReaderDamaged();
    out = j.at(key).get<bool>();
}

// Needs exactly three numbers. All three are converted before the assignment, so a bad third
// element leaves out unchanged.
void RoleReaderVec(const json& j, const char* key, Vector3& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 3) RoleReaderDamaged();
    out = {RoleReaderFinite(v[0]), RoleReaderFinite(v[1]), RoleReaderFinite(v[2])};
}

// A component without fields: an object (maybe empty) adds it.
template <class T>
void RegisterPlain(const char* name) {
    // The fields are still parsed although nothing is taken from them, so text that cannot be read
    // is refused here too.
    engine::RegisterTemplateComponent(name, [](engine::GameObject* go, const std::string& fields) {
        if (!engine::ReadJsonFields(fields, [](const json&) {})) return false;
        return go->AddComponent<T>() != nullptr;
    });
}

}  // namespace

void RegisterStoryRoleTemplateComponents() {
    RoleTargetCameraSO::RegisterAssetType();
    ModifyRoleMaterialSO::RegisterAssetType();
    // {"RoleRootPos", "RolePos", "RolePos_1", "RolePos_2", "RoleRot": [x, y, z]}
    engine::RegisterTemplateComponent("Dialogue3DShow", [](engine::GameObject* go, const std::string& fields) {
        // A scratch instance that is not attached to any object. It supplies the class's own
        // defaults: with only "RolePos" given, the other four vectors are copied back with their
        // default values.
        Game::Dialogue::Dialogue3DShow r;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                RoleReaderVec(j, "RoleRootPos", r.RoleRootPos);
                RoleReaderVec(j, "RolePos", r.RolePos);
                RoleReaderVec(j, "RolePos_1", r.RolePos_1);
                RoleReaderVec(j, "RolePos_2", r.RolePos_2);
                RoleReaderVec(j, "RoleRot", r.RoleRot);
            }))
            return false;
        // The values are assigned after AddComponent returns, so code that runs inside
        // AddComponent still sees the defaults.
        auto* d = go->AddComponent<Game::Dialogue::Dialogue3DShow>();
        d->RoleRootPos = r.RoleRootPos;
        d->RolePos = r.RolePos;
        d->RolePos_1 = r.RolePos_1;
        d->RolePos_2 = r.RolePos_2;
        d->RoleRot = r.RoleRot;
        return true;
    });
    // {"inScreenRate", "inScreenRateY", "eRotateType": 0 | 1 | 2, "isMoveY"}
    engine::RegisterTemplateComponent("RoleTargetCamera", [](engine::GameObject* go, const std::string& fields) {
        float rate = 0, rateY = 0, rotate = 1;
        bool moveY = true;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                RoleReaderNumber(j, "inScreenRate", rate);
                RoleReaderNumber(j, "inScreenRateY", rateY);
                RoleReaderNumber(j, "eRotateType", rotate);
                // rotate is a float because RoleReaderNumber writes floats. Comparing exactly
                // works, since 0, 1 and 2 have exact float values, and it refuses 1.5 instead of
                // letting the later cast cut it down to 1.
                if (rotate != 0 && rotate != 1 && rotate != 2) RoleReaderDamaged();
                RoleReaderFlag(j, "isMoveY", moveY);
            }))
            return false;
        auto* c = go->AddComponent<RoleTargetCamera>();
        c->inScreenRate = rate;
        c->inScreenRateY = rateY;
        c->eRotateType = static_cast<RoleTargetCamera::ERotateType>(static_cast<int>(rotate));
        c->isMoveY = moveY;
        return true;
    });
    // {"TestOn"}
    engine::RegisterTemplateComponent("StoryFullScreenBG", [](engine::GameObject* go, const std::string& fields) {
        bool testOn = false;
        if (!engine::ReadJsonFields(fields, [&](const json& j) { RoleReaderFlag(j, "TestOn", testOn); })) return false;
        auto* b = go->AddComponent<StoryFullScreenBG>();
        b->TestOn = testOn;
        return true;
    });
    // {"RandomPlaySpecial", "isRandomSpecial"}
    engine::RegisterTemplateComponent("RoleTimelineManager", [](engine::GameObject* go, const std::string& fields) {
        float every = 3;
        bool random = true;
        if (!engine::ReadJsonFields(fields, [&](const json& j) {
                RoleReaderNumber(j, "RandomPlaySpecial", every);
                // Only whole numbers up to a million in size pass, so the cast to int below is
                // exact: 2.5 is refused, -4 is accepted. With the key missing, the default 3
                // passes as well.
                if (every != std::floor(every) || std::fabs(every) > 1e6f) RoleReaderDamaged();
                RoleReaderFlag(j, "isRandomSpecial", random);
            }))
            return false;
        auto* m = go->AddComponent<RoleTimelineManager>();
        m->RandomPlaySpecial = static_cast<int>(every);
        m->isRandomSpecial = random;
        return true;
    });
    RegisterPlain<StoryBlurScreenBG>("StoryBlurScreenBG");
    RegisterPlain<TalkRoleTopRender>("TalkRoleTopRender");
    RegisterPlain<RolePoint>("RolePoint");
    RegisterPlain<ModifyRoleMaterial>("ModifyRoleMaterial");
    RegisterPlain<RoleTimeline>("RoleTimeline");
    RegisterPlain<RoleEditorData>("RoleEditorData");
}
