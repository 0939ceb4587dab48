// Template readers of the quality tiers, the mirrors and water, the blur, the billboards and the
// projected-shadow set-up, under the classes' own field names. A field of the wrong type, a number
// that is not finite in single precision or a level outside −1..3 refuses the component.
#include <nlohmann/json.hpp>
#include <string>

#include "graphics/camera/billboard.h"
#include "graphics/camera/blur_render.h"
#include "graphics/camera/component_fields.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/camera/mirror_reflection.h"
#include "graphics/camera/projected_shadow_launcher.h"
#include "graphics/camera/quality_readers.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"

namespace FrameWork::Graphic {
namespace {

using json = nlohmann::json;

// Turns the description text into j and accepts only an object. Text that parses to an array, a
// number or null is refused with a console line naming the component, and each reader below
// returns false on that before it touches any field.
bool Parsed(const char* component, const std::string& fields, json& j) {
    j = engine::TryParseJson(fields);
    if (!j.is_object()) {
        engine::Console::LogError(std::string(component) + ": the description is not a JSON object");
        return false;
    }
    return true;
}

// Reads a level through an int, because the bounds are checked on the number before it becomes an
// enumerator. The int starts from the current level, so if Int leaves it alone the same level is
// written back. The bounds follow the enumeration, None = -1 to Low = 3: a description with 3
// gives Low, and a level added as 4 would be refused until the upper bound is raised.
bool Level(ComponentFields& f, const char* name, EQualityLevel& out) {
    int v = static_cast<int>(out);
    if (!f.Int(name, v, -1, 3)) return false;
    out = static_cast<EQualityLevel>(v);
    return true;
}

// Reads one quality tier as a nested object of eight levels and two switches. The tier is
// optional, and it gets a value only from a callback that succeeded.
bool ReadTemplate(ComponentFields& f, const char* name, std::optional<LevelTemplate>& out) {
    return f.Object(name, [&](ComponentFields& t) {
        LevelTemplate v;
        // The chain stops at the first field that fails. Values read up to then sit in the local
        // v, so a half-read tier never reaches out.
        if (!Level(t, "Resolution", v.Resolution) || !Level(t, "Model", v.Model) || !Level(t, "Texture", v.Texture) ||
            !Level(t, "Effect", v.Effect) || !Level(t, "Water", v.Water) || !Level(t, "AntiAliasing", v.AntiAliasing) ||
            !Level(t, "Shadow", v.Shadow) || !Level(t, "PostProcess", v.PostProcess) || !t.Bool("Grass", v.Grass) ||
            !t.Bool("HDR", v.HDR))
            return false;
        out = v;
        return true;
    });
}

// Holds the fields CMirrorReflection and CSimpleWater have in common. The water reader passes its
// component here as a CMirrorReflection, so a field added to this chain is read for both.
bool ReadCMirror(ComponentFields& f, CMirrorReflection& m) {
    return f.Float("m_ClipPlaneOffset", m.m_ClipPlaneOffset) && f.Bool("HideByClose", m.HideByClose) &&
           f.Int("m_ReflectLayers", m.m_ReflectLayers);
}

}  // namespace

// The readers share one pattern: parse the text, fill a local component, and hand that to
// AddComponent only when the fields have been read. A refused description therefore returns false
// with nothing added to the game object, and a null from AddComponent also counts as failure.
void RegisterQualityTemplateComponents() {
    engine::RegisterTemplateComponent("GraphicsQualityManager", [](engine::GameObject* go, const std::string& fields) {
        json j;
        if (!Parsed("GraphicsQualityManager", fields, j)) return false;
        ComponentFields f("GraphicsQualityManager", j);
        GraphicsQualityManager read;
        // Reading stops at the first failure, and the fields after it are not looked at. What was
        // already stored in read is dropped with it on return.
        const bool ok = ReadTemplate(f, "_lowLevel", read._lowLevel) && ReadTemplate(f, "_midleLevel", read._midleLevel) &&
                        ReadTemplate(f, "_highLevel", read._highLevel) && ReadTemplate(f, "_uitraLevel", read._uitraLevel) &&
                        f.Int("DpiHigh", read.DpiHigh) && f.Int("DpiMidle", read.DpiMidle) && f.Int("DpiLow", read.DpiLow) &&
                        f.Int("IOSDpiHigh", read.IOSDpiHigh) && f.Int("IOSDpiMidle", read.IOSDpiMidle) &&
                        f.Int("IOSDpiLow", read.IOSDpiLow) && f.Float("RenderScaleHigh", read.RenderScaleHigh) &&
                        f.Float("RenderScaleMiddle", read.RenderScaleMiddle) && f.Float("RenderScaleLow", read.RenderScaleLow);
        if (!ok) return false;
        return go->AddComponent<GraphicsQualityManager>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("CMirrorReflection", [](engine::GameObject* go, const std::string& fields) {
        json j;
        if (!Parsed("CMirrorReflection", fields, j)) return false;
        ComponentFields f("CMirrorReflection", j);
        CMirrorReflection read;
        if (!ReadCMirror(f, read)) return false;
        return go->AddComponent<CMirrorReflection>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("CSimpleWater", [](engine::GameObject* go, const std::string& fields) {
        json j;
        if (!Parsed("CSimpleWater", fields, j)) return false;
        ComponentFields f("CSimpleWater", j);
        CSimpleWater read;
        std::string shader;
        // The material is described by a shader name alone, so it is read into a string first. If
        // that string stays empty, the block below is skipped and WaterMat keeps the value it was
        // constructed with.
        if (!ReadCMirror(f, read) || !f.String("WaterMat", shader)) return false;
        // The water material: one of the named shader (its level of detail is what the water sets).
        if (!shader.empty()) {
            // The shader is recorded by name, with no lookup at this point, and the same text
            // becomes the material's own name.
            read.WaterMat = std::make_shared<engine::Material>();
            read.WaterMat->shaderName = shader;
            read.WaterMat->SetName(shader);
        }
        return go->AddComponent<CSimpleWater>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("MirrorReflection", [](engine::GameObject* go, const std::string& fields) {
        json j;
        if (!Parsed("MirrorReflection", fields, j)) return false;
        ComponentFields f("MirrorReflection", j);
        MirrorReflection read;
        // The texture size is the one field here with bounds: 1 and 8192 are accepted, 0 and 8193
        // refuse the component.
        if (!f.Bool("m_DisablePixelLights", read.m_DisablePixelLights) || !f.Int("m_TextureSize", read.m_TextureSize, 1, 8192) ||
            !f.Float("m_ClipPlaneOffset", read.m_ClipPlaneOffset) || !f.Int("m_ReflectLayers", read.m_ReflectLayers))
            return false;
        return go->AddComponent<MirrorReflection>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("BlurRender", [](engine::GameObject* go, const std::string& fields) {
        json j;
        if (!Parsed("BlurRender", fields, j)) return false;
        ComponentFields f("BlurRender", j);
        BlurRender read;
        if (!f.Float("Power", read.Power)) return false;
        return go->AddComponent<BlurRender>(read) != nullptr;
    });
    // These two register their own components, so a single call to this function covers the
    // billboards and the projected shadows as well.
    RegisterBillboardReaders();
    RegisterProjectedShadowReaders();
}

}  // namespace FrameWork::Graphic
