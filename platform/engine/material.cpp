/*
 * Looks up material and property block values by name, reads shader descriptions from JSON, and
 * keeps the global shader LOD and the count of live materials. A lookup that finds nothing gives a
 * neutral value instead of failing, so callers that must tell "unset" from "zero" need
 * HasProperty. A material holds its shader by name, and its render queue and property checks go
 * through that lookup on each call. The description reader is strict where lookups are lenient: a
 * malformed entry rejects the whole shader.
 */
#include <climits>

#include <nlohmann/json.hpp>

#include "platform/engine/asset.h"
#include "platform/engine/json_read.h"
#include "platform/engine/live_count.h"
#include "platform/engine/material_block.h"

namespace engine {

// ---- MaterialPropertyBlock ----

namespace {
// Uses find rather than operator[], so asking for an unknown name never adds an entry to the map.
template <class M, class V>
V MaterialValueOr(const M& map, const std::string& name, V none) {
    auto it = map.find(name);
    return it == map.end() ? none : it->second;
}
}  // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name) const { return MaterialValueOr(floats_, name, 0.0f); }
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const { return MaterialValueOr(vectors_, name, Vector4{}); }
Color MaterialPropertyBlock::GetColor(const std::string& name) const { return MaterialValueOr(colors_, name, Color::Clear()); }
const std::vector<float>& MaterialPropertyBlock::GetFloatArray(const std::string& name) const {
    // Static because the result is a reference: a local empty vector would be gone by the time the
    // caller read it.
    static const std::vector<float> none;
    auto it = floatArrays_.find(name);
    return it == floatArrays_.end() ? none : it->second;
}
const std::vector<Vector4>& MaterialPropertyBlock::GetVectorArray(const std::string& name) const {
    static const std::vector<Vector4> none;
    auto it = vectorArrays_.find(name);
    return it == vectorArrays_.end() ? none : it->second;
}

// ---- Shader ----

namespace {
int& GlobalLod() {
    static int lod = INT_MAX;
    return lod;
}
}  // namespace

// A linear search in declaration order; with duplicate names the first one wins, and -1 means not
// declared.
int Shader::FindPropertyIndex(std::string_view name) const {
    for (std::size_t i = 0; i < properties.size(); ++i)
        if (properties[i].name == name) return static_cast<int>(i);
    return -1;
}
int Shader::GlobalMaximumLOD() { return GlobalLod(); }
void Shader::SetGlobalMaximumLOD(int lod) { GlobalLod() = lod; }

namespace detail {

void ResetShaderGlobalLod() { GlobalLod() = INT_MAX; }

// Returns null with the reason in `error` at the first problem found; on success `error` is left
// as it was. Absent keys are fine: the name falls back to `fallbackName` and the rest keep the
// Shader's own defaults.
std::shared_ptr<Shader> ReadShaderDescription(const std::string& text, const std::string& fallbackName, std::string& error) {
    using json = nlohmann::json;
    const json j = TryParseJson<json>(text);
    if (!j.is_object()) {
        error = "its description is not a JSON object";
        return nullptr;
    }
    auto s = std::make_shared<Shader>();
    const json* name = j.contains("name") ? &j.at("name") : nullptr;
    if (name && !name->is_string()) {
        error = "its \"name\" is not a text";
        return nullptr;
    }
    s->SetName(name ? name->get<std::string>() : fallbackName);
    auto integer = [&](const char* key, int& out, int min) {
        if (!j.contains(key)) return true;
        const json& v = j.at(key);
        // Compared as long long before narrowing, so 3000000000 is refused instead of wrapping to
        // a negative int. A value written 2.0 is refused too, since JSON parsing makes it a float.
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > INT_MAX) {
            error = std::string("its \"") + key + "\" is not a whole number from " + std::to_string(min);
            return false;
        }
        out = v.get<int>();
        return true;
    };
    // Stops at the first bad key, so `error` describes that one and is not overwritten by a later
    // key.
    if (!integer("passes", s->passCount, 1) || !integer("lod", s->maximumLOD, 0) || !integer("queue", s->renderQueue, 0))
        return nullptr;
    if (j.contains("properties")) {
        const json& list = j.at("properties");
        if (!list.is_array()) {
            error = "its \"properties\" is not a list";
            return nullptr;
        }
        static const std::pair<const char*, Shader::PropertyType> types[] = {
            {"Color", Shader::PropertyType::Color}, {"Vector", Shader::PropertyType::Vector},
            {"Float", Shader::PropertyType::Float}, {"Range", Shader::PropertyType::Range},
            {"Texture", Shader::PropertyType::Texture}, {"Int", Shader::PropertyType::Int}};
        for (const json& p : list) {
            if (!p.is_object() || !p.contains("name") || !p.at("name").is_string() || !p.contains("type") || !p.at("type").is_string()) {
                error = "a property is not a name with a type";
                return nullptr;
            }
            Shader::Property prop;
            prop.name = p.at("name").get<std::string>();
            const std::string type = p.at("type").get<std::string>();
            bool known = false;
            // The match is exact and case-sensitive: "Color" is known, "color" rejects the
            // description.
            for (const auto& [tname, t] : types)
                if (type == tname) {
                    prop.type = t;
                    known = true;
                }
            if (!known) {
                error = "the property \"" + prop.name + "\" has the unknown type \"" + type + "\"";
                return nullptr;
            }
            s->properties.push_back(std::move(prop));
        }
    }
    return s;
}

}  // namespace detail

// ---- Material ----

Material::Counter::Counter() { ++detail::LiveCount<Material>::live; }
// A copy must add one because its destructor takes one back; without this the count would sink
// below the real number.
Material::Counter::Counter(const Counter&) { ++detail::LiveCount<Material>::live; }
Material::Counter::~Counter() { --detail::LiveCount<Material>::live; }
int Material::LiveCount() { return detail::LiveCount<Material>::live; }

Shader* Material::GetShader() const { return shaderName.empty() ? nullptr : Shader::Find(shaderName); }

// Zero counts as a queue set on the material; only a negative value defers to the shader. With
// renderQueue_ at -1 and a shader queue of 3000 the result is 3000.
int Material::RenderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    const Shader* s = GetShader();
    return s ? s->renderQueue : 2000;
}

// True also for a property the shader declares but this material never set; its getter then
// returns the default. A texture offset or scale alone does not count.
bool Material::HasProperty(const std::string& name) const {
    if (const Shader* s = GetShader(); s && s->FindPropertyIndex(name) >= 0) return true;
    return floats.count(name) || colors.count(name) || vectors.count(name) || textures.count(name) || ints.count(name);
}

Color Material::GetColor(const std::string& name) const { return MaterialValueOr(colors, name, Color::Clear()); }
int Material::GetInt(const std::string& name) const { return MaterialValueOr(ints, name, 0); }
Vector2 Material::GetTextureOffset(const std::string& name) const { return MaterialValueOr(textureOffsets, name, Vector2{0, 0}); }
// The default scale is 1, not 0, so together with the zero offset an unset texture keeps its
// coordinates unchanged.
Vector2 Material::GetTextureScale(const std::string& name) const { return MaterialValueOr(textureScales, name, Vector2{1, 1}); }

void Material::EnableKeyword(const std::string& keyword) {
    // Keeps each keyword at most once in the list, so enabling twice still needs only one disable.
    if (!IsKeywordEnabled(keyword)) keywords.push_back(keyword);
}
void Material::DisableKeyword(const std::string& keyword) { std::erase(keywords, keyword); }
bool Material::IsKeywordEnabled(const std::string& keyword) const {
    for (const auto& k : keywords)
        if (k == keyword) return true;
    return false;
}

}  // namespace engine
