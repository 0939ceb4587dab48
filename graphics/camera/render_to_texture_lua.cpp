// The render-to-texture classes for scripts: the manager's shared textures and the widget side.
#include <mutex>

#include "graphics/camera/render_to_texture.h"
#include "graphics/camera/render_to_texture_lua.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind_list.h"

using lua::bind::AcceptsMissing;

// The optional offset of the C++ function does not carry over into a lambda, so RenderToRT is
// bound once without it and once with it, and a third time for cameras. All three share one script
// name and differ only in their parameters.
QN_LUA_CLASS(RenderToTextureManager, RenderToTextureManager, "RenderToTextureManager") {
    // Scripts get a plain pointer here and so take no share in owning the manager, while the
    // material below is returned as a shared pointer.
    b.StaticProperty("Inst", [] { return RenderToTextureManager::Inst().get(); })
        .StaticProperty("UIDefaultNoAlphaMaterial", [] { return RenderToTextureManager::UIDefaultNoAlphaMaterial(); })
        .Method("RenderToRT", AcceptsMissing([](RenderToTextureManager& m, engine::GameObject* go, int w, int h, float size) {
                    // Without an offset the manager falls back to mDefaultTargetPosOffset. The
                    // texture returned is a counted lease: the script gives it back with ReleaseRT
                    // and the object's instance id.
                    return m.RenderToRT(go, w, h, size);
                }))
        .Method("RenderToRT",
                AcceptsMissing([](RenderToTextureManager& m, engine::GameObject* go, int w, int h, float size, engine::Vector3 offset) {
                    return m.RenderToRT(go, w, h, size, offset);
                }))
        .Method("RenderToRT",
                AcceptsMissing([](RenderToTextureManager& m, engine::Camera* cam, int w, int h) { return m.RenderToRT(cam, w, h); }))
        QN_LUA_METHODS(RenderToTextureManager, CreateRenderTexture, ReleaseRT, Dispose);
}

// The key is exposed for reading only, because RenderToRT and DisposeRT release whatever number it
// holds; changing it from a script would drop another holder's reference.
QN_LUA_CLASS(RenderToTexture, RenderToTexture, "RenderToTexture") {
    b.Base<engine::Behaviour>()
        .Method("RenderToRT", AcceptsMissing([](RenderToTexture& r, engine::GameObject* go, int w, int h, float size) {
                    r.RenderToRT(go, w, h, size);
                }))
        .Method("RenderToRT",
                AcceptsMissing([](RenderToTexture& r, engine::GameObject* go, int w, int h, float size, engine::Vector3 offset) {
                    r.RenderToRT(go, w, h, size, offset);
                }))
        QN_LUA_METHODS(RenderToTexture, DisposeRT)
        QN_LUA_READONLY_FIELDS(RenderToTexture, mTargetInstanceId);
}

void RegisterRenderToTextureLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        QN_LUA_USE(RenderToTextureManager);
        QN_LUA_USE(RenderToTexture);
    });
}
