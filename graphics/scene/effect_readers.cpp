/*
 * Registers, by type name, a reader for each effect component that turns JSON text into a
 * component on a game object. RegisterEffectTemplateComponents supplies a small function per type,
 * and Register wraps it in the callback the engine keeps. When called, Read parses the text, fills
 * a prototype through EffectFields and adds the component once every field has been accepted.
 * EffectFields leaves the common forms to ComponentFields and reads two-vectors and curves itself.
 * The first refusal makes a reader return false, which gives up the whole component.
 */
#include "graphics/scene/effect_readers.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "graphics/camera/component_fields.h"
#include "graphics/scene/discolouring.h"
#include "graphics/scene/dissolve_cloud.h"
#include "graphics/scene/effect_level.h"
#include "graphics/scene/effect_script_texture_offset.h"
#include "graphics/scene/effect_scripts.h"
#include "graphics/scene/emission.h"
#include "graphics/scene/small_behaviours.h"
#include "graphics/scene/vertex_morpher.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"

namespace FrameWork::Environment {

namespace {

using json = nlohmann::json;
using Fields = FrameWork::Graphic::ComponentFields;

// The refusal text in Curve spells this number out, so the two have to change together.
constexpr std::size_t kMostCurveKeys = 1024;

// The forms ComponentFields does not read: two-vectors and curves.
class EffectFields {
public:
    // j_ is a reference, so this object must not outlive the parsed JSON; Read creates it inside
    // the parse callback for that reason.
    EffectFields(const char* component, const json& j) : j_(j), f_(component, j) {}
    Fields& F() { return f_; }

    bool Vector2(const char* name, engine::Vector2& out) {
        // A missing field counts as success and leaves out alone; false means refused. This lets
        // the readers below chain fields with &&.
        if (!j_.contains(name)) return true;
        const json& v = j_[name];
        // The type test comes before get<double>, which throws on a text value.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return Refuse(name, "is not two numbers");
        float x = 0, y = 0;
        if (!Finite(name, v[0].get<double>(), x) || !Finite(name, v[1].get<double>(), y)) return false;
        // Written once both numbers have passed, so a refused vector leaves the old value.
        out = {x, y};
        return true;
    }
    bool Curve(const char* name, engine::AnimationCurve& out) {
        if (!j_.contains(name)) return true;
        const json& keys = j_[name];
        if (!keys.is_array() || keys.size() > kMostCurveKeys) return Refuse(name, "is not a list of at most 1024 keys");
        // As in Vector2, out changes only at the end. An empty list is accepted and gives a curve
        // without keys.
        std::vector<engine::Keyframe> frames;
        for (const json& k : keys) {
            if (!k.is_array() || k.size() != 4) return Refuse(name, "has a key that is not [time, value, inTangent, outTangent]");
            float v[4];
            for (std::size_t i = 0; i < 4; ++i) {
                if (!k[i].is_number()) return Refuse(name, "has a key that is not [time, value, inTangent, outTangent]");
                // Finite stores the converted number in v[i], so all four are set by the time the
                // key is built.
                if (!Finite(name, k[i].get<double>(), v[i])) return false;
            }
            frames.push_back({v[0], v[1], v[2], v[3]});
        }
        out = engine::AnimationCurve(std::move(frames));
        return true;
    }

private:
    // Both helpers go through f_, which was built with the component's type name, so refusals of
    // these forms are handled like those of the common ones.
    bool Finite(const char* name, double d, float& out) { return f_.Finite(name, d, out); }
    bool Refuse(const char* name, const char* why) { return f_.Refuse(name, why); }
    const json& j_;
    Fields f_;
};

// Parses the fields, reads them into a new component's prototype with `read` and adds it.
template <class T, class F>
bool Read(const char* type, engine::GameObject* go, const std::string& text, F&& read) {
    // The prototype begins with the type's own defaults, which stay for keys the text lacks.
    T proto;
    bool ok = true;
    const bool parsed = engine::ReadJsonFields(text, [&](const json& j) {
        EffectFields e(type, j);
        // Kept apart from parsed: one tells whether the text could be read, the other whether the
        // fields were accepted.
        ok = read(proto, e);
    });
    // Leaving before AddComponent means a refused text adds nothing to the object; the half-filled
    // prototype is simply dropped.
    if (!parsed || !ok) return false;
    return go->AddComponent<T>(proto) != nullptr;
}

template <class T, class F>
void Register(const char* type, F read) {
    // The callback copies read but keeps type as a bare pointer, so the name must live as long as
    // the registration. The string literals passed below do.
    engine::RegisterTemplateComponent(type, [type, read](engine::GameObject* go, const std::string& text) {
        return Read<T>(type, go, text, read);
    });
}

template <class T>
bool Mask(T& c, EffectFields& e) {
    // Serves both UI alpha masks below, which share no code here beyond having these three
    // members.
    return e.Vector2("Tiling", c.Tiling) && e.Vector2("Offset", c.Offset) && e.F().Float("Rotation", c.Rotation);
}

bool Morpher(VertexMorpher::CVertexMorpher& m, EffectFields& e) {
    // The count may run from 0 to kSlots, so it cannot point past the slots read below.
    if (!e.F().Mode("m_type", m.m_type, 1) || !e.F().Int("m_iBlendShapesCount", m.m_iBlendShapesCount, 0, VertexMorpher::CVertexMorpher::kSlots))
        return false;
    // Reads all slots whatever the count says; slots absent from the text keep their defaults.
    for (int i = 0; i < VertexMorpher::CVertexMorpher::kSlots; ++i) {
        char factor[32], slot[32];
        // Names count from 01 while the arrays count from 0: i = 0 reads "m_BlendShapeFactor01"
        // and i = 9 reads "m_BlendShapeFactor10". The longest name takes 20 characters and fits
        // the buffer.
        std::snprintf(factor, sizeof factor, "m_BlendShapeFactor%02d", i + 1);
        std::snprintf(slot, sizeof slot, "m_BlendShapeMesh%02d", i + 1);
        if (!e.F().Float(factor, m.m_BlendShapeFactor[static_cast<std::size_t>(i)])) return false;
        VertexMorpher::CBlendShape& s = m.m_BlendShapeMesh[static_cast<std::size_t>(i)];
        // Each slot is an object of its own: {"m_BlendShapeMesh01": {"m_BlendFactor": 0.5}} sets
        // the factor of slot 0.
        if (!e.F().Object(slot, [&](Fields& inner) { return inner.Float("m_BlendFactor", s.m_BlendFactor); })) return false;
    }
    return true;
}

}  // namespace

// The quoted type and field names are the text format itself, so renaming a member in C++ must
// leave its string as it is or existing data stops matching.
void RegisterEffectTemplateComponents() {
    Register<EffectScript_EffectDelayRun>("EffectScript_EffectDelayRun", [](auto& c, EffectFields& e) {
        return e.F().Float("DelayTime", c.DelayTime) && e.F().Float("Speed", c.Speed) && e.F().Bool("Pause", c.Pause);
    });
    Register<EffectScript_SceneObjectTransform>("EffectScript_SceneObjectTransform", [](auto& c, EffectFields& e) {
        return e.F().Float("Speed", c.Speed) && e.Curve("WeightCurve", c.WeightCurve) && e.F().Vector("Position", c.Position) &&
               e.F().Vector("EulerAngles", c.EulerAngles) && e.F().Vector("Scale", c.Scale);
    });
    Register<EffectScript_ParticleFollow>("EffectScript_ParticleFollow", [](auto& c, EffectFields& e) {
        return e.F().Int("ParticleMaxCount", c.ParticleMaxCount, 0, 100000);
    });
    Register<EffectScript_ParticleTrace>("EffectScript_ParticleTrace",
                                         [](auto& c, EffectFields& e) { return e.F().Float("CostTime", c.CostTime); });
    Register<EffectScript_ProgressBar>("EffectScript_ProgressBar",
                                       [](auto& c, EffectFields& e) { return e.F().Bool("IsHorizontal", c.IsHorizontal); });
    Register<EffectScript_TextureLoop>("EffectScript_TextureLoop", [](auto& c, EffectFields& e) {
        // The tile counts start at 1, while Count may be 0.
        return e.F().Int("tileX", c.tileX, 1, 1024) && e.F().Int("tileY", c.tileY, 1, 1024) && e.F().Float("framerate", c.framerate) &&
               e.F().Int("Count", c.Count, 0, 1 << 30);
    });
    Register<EffectScript_TextureOffset>("EffectScript_TextureOffset", [](auto& c, EffectFields& e) {
        return e.F().Float("SpeedX", c.SpeedX) && e.F().Float("SpeedY", c.SpeedY);
    });
    // A separate class from the one above, differing in name by an underscore; each needs its own
    // entry.
    Register<EffectScriptTextureOffset>("EffectScriptTextureOffset", [](auto& c, EffectFields& e) {
        return e.F().Float("SpeedX", c.SpeedX) && e.F().Float("SpeedY", c.SpeedY);
    });
    Register<EffectScript_TextureScale>("EffectScript_TextureScale",
                                        [](auto& c, EffectFields& e) { return e.Curve("curveX", c.curveX) && e.Curve("curveY", c.curveY); });
    Register<EffectScript_UIImageAlphaMask>("EffectScript_UIImageAlphaMask", [](auto& c, EffectFields& e) { return Mask(c, e); });
    Register<EffectScript_UITextureAlphaMask>("EffectScript_UITextureAlphaMask", [](auto& c, EffectFields& e) { return Mask(c, e); });
    Register<EffectScript_UIRawImageAlphaMask>("EffectScript_UIRawImageAlphaMask", [](auto& c, EffectFields& e) {
        return e.Vector2("Main_Tiling", c.Main_Tiling) && e.Vector2("Mask_Tiling", c.Mask_Tiling) &&
               e.Vector2("Main_Offset", c.Main_Offset) && e.Vector2("Mask_Offset", c.Mask_Offset) &&
               e.F().Float("Main_Rotation", c.Main_Rotation) && e.F().Float("Mask_Rotation", c.Mask_Rotation);
    });
    Register<EffectScript_VMaskShaderController>("EffectScript_VMaskShaderController",
                                                 [](auto& c, EffectFields& e) { return e.F().Float("VMaskValue", c.VMaskValue); });
    // costTime is not read because OnEnable derives it, and the material is not read either:
    // UpdateCloud skips the write while there is none. Reading mDeltaTime lets a cloud begin part
    // way through its curve.
    Register<DissolveCloud>("DissolveCloud", [](auto& c, EffectFields& e) {
        return e.Curve("mAnimationCurve", c.mAnimationCurve) && e.F().Float("mCostTime", c.mCostTime) &&
               e.F().Float("mAppearDelayTime", c.mAppearDelayTime) && e.F().Float("mDisappearDelayTime", c.mDisappearDelayTime) &&
               e.F().Float("mMaxVal", c.mMaxVal) && e.F().Float("mMinVal", c.mMinVal) && e.F().Float("mDeltaTime", c.mDeltaTime) &&
               e.F().Bool("mIsAppear", c.mIsAppear);
    });
    Register<Discolouring>("Discolouring", [](auto& c, EffectFields& e) {
        return e.F().Colour("m_color", c.m_color) && e.F().Float("m_intensity", c.m_intensity);
    });
    Register<Emission>("Emission", [](auto& c, EffectFields& e) {
        return e.F().Float("m_fIntensity", c.m_fIntensity) && e.F().Colour("m_emissionColor", c.m_emissionColor);
    });
    // Has no fields to read, but the text must still parse before the component is added.
    Register<EffectMaterial>("EffectMaterial", [](auto&, EffectFields&) { return true; });
    // High and Low do not come from the text; SetHigh and SetLow supply them.
    Register<EffectLevel>("EffectLevel", [](auto& c, EffectFields& e) { return e.F().Bool("IsShow", c.IsShow); });
    Register<SceneShadowColliderTriger>("SceneShadowColliderTriger", [](auto& c, EffectFields& e) {
        return e.F().Float("ShadowAreaColor", c.ShadowAreaColor) && e.F().Bool("CloseRealShadow", c.CloseRealShadow);
    });
    Register<SimpleShadowCtl>("SimpleShadowCtl", [](auto& c, EffectFields& e) {
        // These values sit behind accessors, so locals start from the present ones; a missing key
        // then writes its default back unchanged.
        float alpha = c.ShadowAlpha(), len = c.ShadowLen();
        if (!e.F().Float("shadowAlpha", alpha) || !e.F().Float("shadowLen", len)) return false;
        c.SetShadowAlpha(alpha);
        c.SetShadowLen(len);
        return true;
    });
    Register<UpDownRamp>("UpDownRamp", [](auto& c, EffectFields& e) {
        return e.F().Float("mOffsetY", c.mOffsetY) && e.F().Float("mStartY", c.mStartY) && e.F().Float("mObjHeight", c.mObjHeight);
    });
    Register<SecondGearInfo>("SecondGearInfo", [](auto&, EffectFields&) { return true; });
    // Registered without its namespace, as is CVertexMorpher below.
    Register<DavodoVorovo::ComponentSpeedController>("ComponentSpeedController",
                                                     [](auto& c, EffectFields& e) { return e.F().Bool("IsPlaying", c.IsPlaying); });
    Register<VertexMorpher::CVertexMorpher>("CVertexMorpher", [](auto& c, EffectFields& e) { return Morpher(c, e); });
}

}  // namespace FrameWork::Environment
