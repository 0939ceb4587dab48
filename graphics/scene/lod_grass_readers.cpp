/*
 * Turns the JSON fields of a template's component into a live component on a scene object,
 * checking each value before it is used. Small helpers each read one kind of value: where the key
 * is optional, a missing one gives the caller's fallback, and a bad value throws through Refuse.
 * Each reader fills a local first, inside the callback given to engine::ReadJsonFields, and adds
 * the component only after that call succeeds. A refused description therefore never leaves a
 * half-filled component on the object.
 */
#include "graphics/scene/lod_grass_readers.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "graphics/scene/grass_renderer.h"
#include "graphics/scene/lod_agent.h"
#include "platform/engine/asset.h"
#include "platform/engine/json_read.h"

namespace LodAgent {

namespace {

using json = nlohmann::json;

// The most levels a group and tufts a grass list take, and the largest terrain side (cells of 5).
constexpr std::size_t kMostLevels = 64;
constexpr std::size_t kMostTufts = 1u << 20;
constexpr float kLargestTerrain = 2000;

// Leaves by exception, so the helpers need no error result and nothing after a failed check runs.
[[noreturn]] void Refuse() { throw std::invalid_argument("refused"); }

// The check is made on the double, before narrowing: 1e39 is a valid double but beyond float's
// range of about 3.4e38, so it is refused here instead of being converted.
float Finite(const json& v) {
    if (!v.is_number()) Refuse();
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Refuse();
    return static_cast<float>(d);
}
// Only an absent key gives the fallback; a key present with null is refused, since null is not a
// number.
float Number(const json& j, const char* key, float fallback) { return j.contains(key) ? Finite(j.at(key)) : fallback; }
// Both bounds are accepted values, and the fallback is held to them too.
float InRange(const json& j, const char* key, float fallback, float lo, float hi) {
    const float v = Number(j, key, fallback);
    if (v < lo || v > hi) Refuse();
    return v;
}
// A number written as 2.0 is refused, because the parser stores it as floating point. The range is
// compared as long long before the cast, so 3000000000 is refused rather than wrapped into an int.
// The fallback is returned unchecked.
int Whole(const json& j, const char* key, int fallback, int lo, int hi) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) Refuse();
    return static_cast<int>(v.get<long long>());
}
bool Flag(const json& j, const char* key, bool fallback) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_boolean()) Refuse();
    return j.at(key).get<bool>();
}
std::string Text(const json& j, const char* key) {
    if (!j.contains(key)) return {};
    if (!j.at(key).is_string()) Refuse();
    return j.at(key).get<std::string>();
}
engine::Vector3 Vec3(const json& v) {
    if (!v.is_array() || v.size() != 3) Refuse();
    return {Finite(v[0]), Finite(v[1]), Finite(v[2])};
}
engine::Vector2 Vec2(const json& j, const char* key, engine::Vector2 fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2) Refuse();
    return {Finite(v[0]), Finite(v[1])};
}
// Three components give an opaque colour (alpha 1); a fourth sets alpha.
engine::Color Colour(const json& j, const char* key, engine::Color fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j.at(key);
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Refuse();
    return {Finite(v[0]), Finite(v[1]), Finite(v[2]), v.size() == 4 ? Finite(v[3]) : 1.0f};
}

// {"lod_max_dis", "visible_max_dis", "refresh_per_frame"}
bool ReadManager(engine::GameObject* go, const std::string& fields) {
    // Never attached to an object: it supplies the defaults (30, 30 and 100) as fallbacks and then
    // serves as the source for the real component.
    CLodManager read;
    if (!engine::ReadJsonFields(fields, [&](const json& j) {
            read.m_fLodMaxDis = InRange(j, "lod_max_dis", read.m_fLodMaxDis, 0, 1e9f);
            read.m_fVisibleMaxDis = InRange(j, "visible_max_dis", read.m_fVisibleMaxDis, 0, 1e9f);
            read.m_iRefreshPerFrame = Whole(j, "refresh_per_frame", read.m_iRefreshPerFrame, 0, 1 << 20);
        }))
        return false;
    return go->AddComponent<CLodManager>(read) != nullptr;
}

// {"levels": [{"ratio", "graphic_id"}, ...]}
bool ReadGroup(engine::GameObject* go, const std::string& fields) {
    std::vector<CLodLevel> levels;
    if (!engine::ReadJsonFields(fields, [&](const json& j) {
            // Without the key the description is still accepted, and the group is added with no
            // levels.
            if (!j.contains("levels")) return;
            const json& list = j.at("levels");
            if (!list.is_array() || list.size() > kMostLevels) Refuse();
            // The order of the list is kept and not checked; levels are expected nearest first.
            for (const json& l : list) {
                if (!l.is_object()) Refuse();
                CLodLevel level;
                level.m_fRatio = InRange(l, "ratio", 0, 0, 1e6f);
                level.m_sGraphicID = Text(l, "graphic_id");
                levels.push_back(std::move(level));
            }
        }))
        return false;
    // The group is made only once the whole list has been read, then takes the levels over by
    // move.
    CLodGroup* g = go->AddComponent<CLodGroup>();
    if (!g) return false;
    g->m_listLevels = std::move(levels);
    return true;
}

// The settings under their field names and "m_listObjctInfos": [{"pos": [x, y, z], "rot_y",
// "scale_y", "col": [r, g, b]}, ...].
bool ReadGrass(engine::GameObject* go, const std::string& fields) {
    using GrassRendering::CGrassRenderer;
    CGrassRenderer read;
    if (!engine::ReadJsonFields(fields, [&](const json& j) {
            read.m_fGrassHeight = Number(j, "m_fGrassHeight", read.m_fGrassHeight);
            read.m_fGrassSize = Number(j, "m_fGrassSize", read.m_fGrassSize);
            read.m_ColorTop = Colour(j, "m_ColorTop", read.m_ColorTop);
            read.m_ColorMid = Colour(j, "m_ColorMid", read.m_ColorMid);
            read.m_ColorButtom = Colour(j, "m_ColorButtom", read.m_ColorButtom);
            read.m_bReceiveShadows = Flag(j, "m_bReceiveShadows", read.m_bReceiveShadows);
            read.m_ColorShadow = Colour(j, "m_ColorShadow", read.m_ColorShadow);
            read.m_fShadowIntensity = Number(j, "m_fShadowIntensity", read.m_fShadowIntensity);
            read.m_fWindDir = Number(j, "m_fWindDir", read.m_fWindDir);
            read.m_fWindForce = Number(j, "m_fWindForce", read.m_fWindForce);
            read.m_fSwaySpeed = Number(j, "m_fSwaySpeed", read.m_fSwaySpeed);
            read.m_fSwayRange = Number(j, "m_fSwayRange", read.m_fSwayRange);
            read.m_fClipDistance = InRange(j, "m_fClipDistance", read.m_fClipDistance, 0, 1e6f);
            // The bounds are the full int range; the lowest is written as a subtraction because
            // 2147483648 alone does not fit an int literal.
            read.m_TerrainLayer = Whole(j, "m_TerrainLayer", read.m_TerrainLayer, -2147483647 - 1, 2147483647);
            read.m_vTerrainOffset = Vec2(j, "m_vTerrainOffset", read.m_vTerrainOffset);
            read.m_vTerrainSize = Vec2(j, "m_vTerrainSize", read.m_vTerrainSize);
            // Vec2 checks only shape and finiteness, so the size is limited here. A side of
            // exactly 0 or 2000 passes; at cells of 5, 2000 means 400 cells a side, or 160000 in
            // all.
            if (read.m_vTerrainSize.x < 0 || read.m_vTerrainSize.y < 0 || read.m_vTerrainSize.x > kLargestTerrain ||
                read.m_vTerrainSize.y > kLargestTerrain)
                Refuse();
            read.m_fBrushRadius = InRange(j, "m_fBrushRadius", read.m_fBrushRadius, 0, 1e6f);
            read.m_iDensity = Whole(j, "m_iDensity", read.m_iDensity, 0, 1 << 20);
            read.m_fSpacing = InRange(j, "m_fSpacing", read.m_fSpacing, 0, 1e6f);
            // The range check comes before the cast, so only 0 or 1 can reach the enum; a missing
            // key gives 0.
            read.m_eBrushMode = static_cast<GrassRendering::BrushMode>(Whole(j, "m_eBrushMode", 0, 0, 1));
            if (j.contains("m_listObjctInfos")) {
                const json& list = j.at("m_listObjctInfos");
                if (!list.is_array() || list.size() > kMostTufts) Refuse();
                // Safe to reserve from the input's own count only because the line above has
                // capped it at 1048576.
                read.m_listObjctInfos.reserve(list.size());
                for (const json& t : list) {
                    // The position is the one required field of a tuft; without the others it gets
                    // no rotation, a scale of 1 and the colour ObjctInfo starts with.
                    if (!t.is_object() || !t.contains("pos")) Refuse();
                    GrassRendering::ObjctInfo tuft;
                    tuft.pos = Vec3(t.at("pos"));
                    tuft.rot_y = Number(t, "rot_y", 0);
                    tuft.scale_y = Number(t, "scale_y", 1);
                    if (t.contains("col")) tuft.col = Vec3(t.at("col"));
                    read.m_listObjctInfos.push_back(tuft);
                }
            }
        }))
        return false;
    return go->AddComponent<CGrassRenderer>(read) != nullptr;
}

// {"m_Range", "m_Force", "m_SwaySpeed"}
bool ReadCollisionAgent(engine::GameObject* go, const std::string& fields) {
    GrassRendering::CGrassCollisionAgent read;
    if (!engine::ReadJsonFields(fields, [&](const json& j) {
            read.m_Range = InRange(j, "m_Range", read.m_Range, 0, 1e6f);
            read.m_Force = Number(j, "m_Force", read.m_Force);
            read.m_SwaySpeed = Number(j, "m_SwaySpeed", read.m_SwaySpeed);
        }))
        return false;
    return go->AddComponent<GrassRendering::CGrassCollisionAgent>(read) != nullptr;
}

}  // namespace

// The readers have internal linkage, so other files reach them only through this registration.
void RegisterLodGrassTemplateComponents() {
    engine::RegisterTemplateComponent("CLodManager", &ReadManager);
    engine::RegisterTemplateComponent("CLodGroup", &ReadGroup);
    engine::RegisterTemplateComponent("CGrassRenderer", &ReadGrass);
    engine::RegisterTemplateComponent("CGrassCollisionAgent", &ReadCollisionAgent);
}

}  // namespace LodAgent
