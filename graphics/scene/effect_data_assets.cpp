// Readers of the effect data assets (CommonEffectSO, RoleDissolveEffectSO) from the JSON data the
// engine keeps for a settings asset. Every key is optional; a present key of the wrong form refuses
// the asset with a reason naming the key, so the load gives none and its error says why.
//
// Forms: a number for a float or integer; [r, g, b, a] (or [r, g, b]) for a colour; [x, y] for a
// two-vector; {"StartTime", "EndTime"} for a span; [[time, value, inTangent, outTangent], ...] for a
// curve (at most 1024 keys); {"name", "shader", "keywords": [...], "colors": {name: colour},
// "floats": {name: number}} for a material the asset owns; {"name", "width", "height"} for a texture.
#include <cmath>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#include "graphics/scene/common_effect.h"
#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/engine/json_read.h"

namespace {

using json = nlohmann::json;

// A longer list is refused whole, not cut to this length.
constexpr std::size_t kMostCurveKeys = 1024;
// Limits width and height separately; ReadTexture accepts this value itself.
constexpr int kLargestTexture = 16384;

// A type of its own lets ReadAsset tell a refusal, whose message is meant for the asset's error,
// from other exceptions, whose text it replaces with a general one.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Refuse("HoldTime", "is not a number") yields "HoldTime is not a number". It never returns, so
// the readers can use a value straight after its check.
[[noreturn]] void Refuse(const std::string& key, const char* what) { throw Refused(key + " " + what); }

float Number(const json& v, const std::string& key) {
    if (!v.is_number()) Refuse(key, "is not a number");
    const double d = v.get<double>();
    // Checked as a double, before the cast: 1e39 is finite as a double but does not fit a float.
    // The limit lies just below the largest float.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) Refuse(key, "is not a finite float");
    return static_cast<float>(d);
}

void ReadFloat(const json& j, const char* key, float& out) {
    // A missing key leaves out as it was, which is how the defaults of the fresh asset survive. A
    // key present with null is refused as not a number.
    if (j.contains(key)) out = Number(j.at(key), key);
}

void ReadInt(const json& j, const char* key, int& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    // Compared as long long, so 3000000000 meets the range check instead of wrapping in an int. A
    // number written 3.0 is refused too, because the parser stores it as a float.
    if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
        Refuse(key, "is not a whole number");
    out = static_cast<int>(v.get<long long>());
}

engine::Color ColorOf(const json& v, const std::string& key) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Refuse(key, "is not a colour [r, g, b, a]");
    // [1, 0.5, 0] becomes an opaque colour with alpha 1. Components are not limited to 0 to 1, so
    // brighter values pass through.
    return {Number(v[0], key), Number(v[1], key), Number(v[2], key), v.size() == 4 ? Number(v[3], key) : 1.0f};
}

void ReadColor(const json& j, const char* key, engine::Color& out) {
    if (j.contains(key)) out = ColorOf(j.at(key), key);
}

void ReadVector2(const json& j, const char* key, engine::Vector2& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2) Refuse(key, "is not a vector [x, y]");
    // Both numbers report the vector's own key, so a refusal does not tell x from y.
    out = {Number(v[0], key), Number(v[1], key)};
}

void ReadSpan(const json& j, const char* key, TimeParam& out) {
    if (!j.contains(key)) return;
    const json& v = j.at(key);
    if (!v.is_object()) Refuse(key, "is not a span {StartTime, EndTime}");
    // Either end may be missing: {"EndTime": 2} changes the end and keeps the start already in
    // out. A refusal here names StartTime or EndTime, not the span's key.
    ReadFloat(v, "StartTime", out.StartTime);
    ReadFloat(v, "EndTime", out.EndTime);
}

void ReadCurve(const json& j, const char* key, engine::AnimationCurve& out) {
    if (!j.contains(key)) return;
    const json& keys = j.at(key);
    if (!keys.is_array() || keys.size() > kMostCurveKeys) Refuse(key, "is not a list of keys");
    // Keys are collected apart and replace the curve once all have passed. They keep the order of
    // the text, and an empty list replaces the default with a curve without keys.
    std::vector<engine::Keyframe> frames;
    for (const json& k : keys) {
        if (!k.is_array() || k.size() != 4) Refuse(key, "has a key that is not [time, value, inTangent, outTangent]");
        frames.push_back({Number(k[0], key), Number(k[1], key), Number(k[2], key), Number(k[3], key)});
    }
    out = engine::AnimationCurve(std::move(frames));
}

std::string Text(const json& j, const char* key, const std::string& owner) {
    if (!j.contains(key)) return {};
    // The owner's key goes in front, so a bad shader name in FrozenMat reads "FrozenMat.shader is
    // not a text". A missing text comes back empty and is no error.
    if (!j.at(key).is_string()) Refuse(owner + "." + key, "is not a text");
    return j.at(key).get<std::string>();
}

void ReadMaterial(const json& j, const char* key, std::shared_ptr<engine::Material>& out) {
    // Null counts as missing here, unlike for numbers and colours, so a text can state that a
    // material is not set.
    if (!j.contains(key) || j.at(key).is_null()) return;
    const json& v = j.at(key);
    if (!v.is_object()) Refuse(key, "is not a material");
    // Filled as a local and handed over in the last line, so out never holds a half-read material
    // when a later part is refused.
    auto m = std::make_shared<engine::Material>();
    m->SetName(Text(v, "name", key));
    m->shaderName = Text(v, "shader", key);
    if (v.contains("keywords")) {
        const json& list = v.at("keywords");
        if (!list.is_array()) Refuse(std::string(key) + ".keywords", "is not a list of texts");
        for (const json& w : list) {
            if (!w.is_string()) Refuse(std::string(key) + ".keywords", "is not a list of texts");
            m->EnableKeyword(w.get<std::string>());
        }
    }
    if (v.contains("colors")) {
        const json& c = v.at("colors");
        if (!c.is_object()) Refuse(std::string(key) + ".colors", "is not an object");
        // The object's keys are the shader property names and are passed on unchecked. A bad
        // colour is reported under the whole list, as "FrozenMat.colors", without the property's
        // name.
        for (auto it = c.begin(); it != c.end(); ++it) m->SetColor(it.key(), ColorOf(it.value(), std::string(key) + ".colors"));
    }
    if (v.contains("floats")) {
        const json& f = v.at("floats");
        if (!f.is_object()) Refuse(std::string(key) + ".floats", "is not an object");
        for (auto it = f.begin(); it != f.end(); ++it) m->SetFloat(it.key(), Number(it.value(), std::string(key) + ".floats"));
    }
    out = std::move(m);
}

void ReadTexture(const json& j, const char* key, std::shared_ptr<engine::Texture2D>& out) {
    if (!j.contains(key) || j.at(key).is_null()) return;
    const json& v = j.at(key);
    if (!v.is_object()) Refuse(key, "is not a texture");
    int w = 0, h = 0;
    ReadInt(v, "width", w);
    ReadInt(v, "height", h);
    // A missing width or height stays 0, which is accepted; -1 and 16385 are refused.
    if (w < 0 || h < 0 || w > kLargestTexture || h > kLargestTexture) Refuse(key, "has a size out of range");
    // Just the name and the size are set here; the asset's data holds no pixels.
    auto t = std::make_shared<engine::Texture2D>();
    t->SetName(Text(v, "name", key));
    t->width = w;
    t->height = h;
    out = std::move(t);
}

// Reads into a fresh value and only then replaces the asset's fields, so a refused text changes
// nothing; `failure` says why.
template <class F>
bool ReadAsset(const std::string& text, std::string& failure, F&& fields) {
    const json j = engine::TryParseJson(text);
    // A text that parses to something other than an object, such as [1], stops here, before the
    // readers look up keys by name.
    if (!j.is_object()) {
        failure = "its data is not a JSON object";
        return false;
    }
    try {
        fields(j);
    } catch (const Refused& e) {
        // Refused derives from std::exception, so its handler has to come first; behind the
        // general one the reason naming the key would be lost.
        failure = e.what();
        return false;
    } catch (const std::exception&) {
        // Catches what the readers did not foresee, such as an error thrown by the JSON library,
        // so that a bad asset ends in false and not in an exception for the caller.
        failure = "its data can't be read";
        return false;
    }
    // Removes the reason left by an earlier refused load of the same asset.
    failure.clear();
    return true;
}

// Both types are known to the engine as soon as the library loads, so a load before the first
// effect call finds them (the effects register them again, once, before their own loads).
[[maybe_unused]] const bool kEffectAssetTypesRegistered = (DavodoVorovo::CommonEffectSO::Register(),
                                                           RoleDissolveEffectSO::Register(), true);

}  // namespace

namespace DavodoVorovo {

void CommonEffectSO::Register() {
    static std::once_flag once;
    // Register runs at library load and may be called again later; the flag makes the repeats do
    // nothing. As a static inside the function it is ready even when the call comes during static
    // initialisation.
    std::call_once(once, [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<CommonEffectSO>(); });
    });
}

bool CommonEffectSO::FromJson(const std::string& text) {
    // Starts from the defaults, not from this asset's present values. After loading {"HoldTime":
    // 3}, loading {} therefore puts HoldTime back to its default.
    CommonEffectSO read;
    const bool ok = ReadAsset(text, failure_, [&](const json& j) {
        // Names must match the text exactly, odd spellings included. Unknown keys are ignored, so
        // a misspelt key is not reported and its field just keeps the default.
        ReadCurve(j, "mAnimationCurve", read.mAnimationCurve);
        ReadFloat(j, "FadeInTime", read.FadeInTime);
        ReadFloat(j, "HoldTime", read.HoldTime);
        ReadFloat(j, "FadeOutTime", read.FadeOutTime);
        ReadFloat(j, "ControlIntensity", read.ControlIntensity);
        ReadFloat(j, "EffectControlIntensity", read.EffectControlIntensity);
        ReadColor(j, "OwnSideColor", read.OwnSideColor);
        ReadColor(j, "EnemySideColor", read.EnemySideColor);
        ReadFloat(j, "LineWidth", read.LineWidth);
        ReadFloat(j, "LineWidthBoss", read.LineWidthBoss);
        ReadFloat(j, "LineIndensity", read.LineIndensity);
        ReadFloat(j, "LineIndensityBoss", read.LineIndensityBoss);
        ReadFloat(j, "OffsetZ", read.OffsetZ);
        ReadColor(j, "OutsideBattleColor", read.OutsideBattleColor);
        ReadFloat(j, "OutsideBattleLineWidth", read.OutsideBattleLineWidth);
        ReadFloat(j, "OutsideBattleLineIndensity", read.OutsideBattleLineIndensity);
        ReadFloat(j, "VisibleIndensity", read.VisibleIndensity);
        ReadMaterial(j, "FrozenMat", read.FrozenMat);
        ReadMaterial(j, "StoneMat", read.StoneMat);
    });
    // On a refusal the fields and the kept text stay those of the last good load; failure_ alone
    // has changed.
    if (!ok) return false;
    // The qualified name calls the base version; a plain FromJson here would call this function
    // again without end.
    engine::ScriptableObject::FromJson(text);  // keeps the text, as every settings asset does
    // A new field needs a line in the reader above and one here; with the first alone its value
    // would be parsed and then dropped. Copying by field leaves failure_ and the base part of this
    // asset alone.
    mAnimationCurve = std::move(read.mAnimationCurve);
    FadeInTime = read.FadeInTime;
    HoldTime = read.HoldTime;
    FadeOutTime = read.FadeOutTime;
    ControlIntensity = read.ControlIntensity;
    EffectControlIntensity = read.EffectControlIntensity;
    OwnSideColor = read.OwnSideColor;
    EnemySideColor = read.EnemySideColor;
    LineWidth = read.LineWidth;
    LineWidthBoss = read.LineWidthBoss;
    LineIndensity = read.LineIndensity;
    LineIndensityBoss = read.LineIndensityBoss;
    OffsetZ = read.OffsetZ;
    OutsideBattleColor = read.OutsideBattleColor;
    OutsideBattleLineWidth = read.OutsideBattleLineWidth;
    OutsideBattleLineIndensity = read.OutsideBattleLineIndensity;
    VisibleIndensity = read.VisibleIndensity;
    // Moving hands over the shared pointer, which replaces a material from an earlier load even
    // when the new text has none.
    FrozenMat = std::move(read.FrozenMat);
    StoneMat = std::move(read.StoneMat);
    return true;
}

}  // namespace DavodoVorovo

void RoleDissolveEffectSO::Register() {
    static std::once_flag once;
    // Has its own flag, so the two asset types register independently of each other.
    std::call_once(once, [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<RoleDissolveEffectSO>(); });
    });
}

bool RoleDissolveEffectSO::FromJson(const std::string& text) {
    // The same scheme as CommonEffectSO: read into defaults, then copy everything or nothing.
    RoleDissolveEffectSO read;
    const bool ok = ReadAsset(text, failure_, [&](const json& j) {
        ReadFloat(j, "_DissoveEdgeLenth", read._DissoveEdgeLenth);
        ReadFloat(j, "_DissoveDistanceEffect", read._DissoveDistanceEffect);
        ReadColor(j, "_DissoveColor", read._DissoveColor);
        ReadFloat(j, "_hdrIntensity", read._hdrIntensity);
        ReadTexture(j, "_noiseTexture", read._noiseTexture);
        ReadVector2(j, "_noiseTexScale", read._noiseTexScale);
        // This switch and the next are whole numbers in the text: 1 is accepted, while true is
        // refused.
        ReadInt(j, "_isUpdateDistanceEffect", read._isUpdateDistanceEffect);
        ReadInt(j, "_isEnableHighlight", read._isEnableHighlight);
        ReadFloat(j, "_totalTime", read._totalTime);
        // A span with one end missing takes the other end from the defaults in read, not from the
        // values this asset holds now.
        ReadSpan(j, "_highlightAppearTimeline", read._highlightAppearTimeline);
        ReadSpan(j, "_dissoveAppearTimeline", read._dissoveAppearTimeline);
        ReadSpan(j, "_highlightDisappearTimeline", read._highlightDisappearTimeline);
        ReadSpan(j, "_dissoveDisappearTimeline", read._dissoveDisappearTimeline);
        ReadCurve(j, "_appearCurve", read._appearCurve);
        ReadCurve(j, "_disappearCurve", read._disappearCurve);
        ReadCurve(j, "_commonCurve", read._commonCurve);
    });
    if (!ok) return false;
    engine::ScriptableObject::FromJson(text);
    // Nothing from here on depends on the text, so the asset does not stop between old and new
    // values because of a refusal.
    _DissoveEdgeLenth = read._DissoveEdgeLenth;
    _DissoveDistanceEffect = read._DissoveDistanceEffect;
    _DissoveColor = read._DissoveColor;
    _hdrIntensity = read._hdrIntensity;
    _noiseTexture = std::move(read._noiseTexture);
    _noiseTexScale = read._noiseTexScale;
    _isUpdateDistanceEffect = read._isUpdateDistanceEffect;
    _isEnableHighlight = read._isEnableHighlight;
    _totalTime = read._totalTime;
    _highlightAppearTimeline = read._highlightAppearTimeline;
    _dissoveAppearTimeline = read._dissoveAppearTimeline;
    _highlightDisappearTimeline = read._highlightDisappearTimeline;
    _dissoveDisappearTimeline = read._dissoveDisappearTimeline;
    _appearCurve = std::move(read._appearCurve);
    _disappearCurve = std::move(read._disappearCurve);
    _commonCurve = std::move(read._commonCurve);
    return true;
}
