// GraphicsQualityManager for scripts: every operation, the DPI and render-scale fields.
#include <mutex>

#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/camera/quality_lua.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"

using GQM = GraphicsQualityManager;

// The QN_LUA lists extend one chained expression on b, so no semicolon stands between them; a list
// added after the last one has to take over its semicolon. Instance is given as a function, not as
// a pointer taken while the class is being described.
QN_LUA_CLASS(GraphicsQualityManager, GQM, "GraphicsQualityManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return GQM::Instance(); })
        QN_LUA_FIELDS(GQM, DpiHigh, DpiMidle, DpiLow, IOSDpiHigh, IOSDpiMidle, IOSDpiLow, RenderScaleHigh, RenderScaleMiddle,
                      RenderScaleLow)
        QN_LUA_METHODS(GQM, UpdateCurrentResolution, SetResolutionLevel, SetTemplateLevel)
        QN_LUA_STATIC_METHODS(GQM, IsSimulator, SetEffectLevel, SetTextureLevel, SetModelLevel, GetModelLevel, SetWaterLevel,
                              SetAntiAliasingLevel, SetAntiAliasingLevelByCard, SetShadowLevel, SetPostProcessLevel, SetGrassEnable,
                              SetHDREnable, GetLevel, SetGameFPS);
}

void RegisterGraphicsQualityLua() {
    static std::once_flag once;
    // Simultaneous first calls are covered too: the others wait until the registration has
    // finished. If it throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] {
        // The script names are separate strings, so renaming an enumerator in C++ does not rename
        // it for scripts.
        lua::bind::Enum<EQualityLevel>("EQualityLevel", {{"None", EQualityLevel::None},
                                                          {"UItra", EQualityLevel::UItra},
                                                          {"High", EQualityLevel::High},
                                                          {"Middle", EQualityLevel::Middle},
                                                          {"Low", EQualityLevel::Low}});
        QN_LUA_USE(GraphicsQualityManager);
    });
}
