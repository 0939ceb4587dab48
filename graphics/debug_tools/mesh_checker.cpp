/*
 * Holds two separate debugging components. MeshChecker sets itself up lazily from Update, keeps
 * the renderer's own materials while the checker material is in place, and hands them back in
 * OnDisable. ActiveStateTracker remembers the object's active flag and, for one watched id, logs
 * the change and the Lua call stack at the moment of disabling.
 */
#include "graphics/debug_tools/mesh_checker.h"

#include "launch/lua/lua_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"

namespace FrameWork::Utility {

void MeshChecker::SetViewType(int viewType) {
    if (cMaterial) cMaterial->SetFloat("_checkType", static_cast<float>(viewType));
}

// The texture is dropped when the checker material does not exist yet, so call this after the
// first successful Update.
void MeshChecker::SetViewType(int viewType, std::shared_ptr<engine::Texture2D> t2d) {
    if (!cMaterial) return;
    cMaterial->SetFloat("_checkType", static_cast<float>(viewType));
    cMaterial->SetTexture("_MainTex", std::move(t2d));
}

void MeshChecker::Update() {
    // The material doubles as the mark that set-up is done. Until it exists, each frame tries
    // again, which covers a shader or renderer that turns up late.
    if (cMaterial) return;
    if (!_ckShader || _ckShader->IsDestroyed()) _ckShader = engine::Shader::Find(kShaderName);
    if (!_ckShader) return;
    auto* renderer = GetComponent<engine::Renderer>();
    // A missing renderer fails both casts as well, since casting null gives null.
    if (!dynamic_cast<engine::MeshRenderer*>(renderer) && !dynamic_cast<engine::SkinnedMeshRenderer*>(renderer))
        return;
    // Created only after every check has passed; setting it earlier would end the retries with the
    // renderer unchanged.
    cMaterial = std::make_shared<engine::Material>(*_ckShader);
    // The application always plays here: the renderer's own material instances.
    orginalMaterials = renderer->Materials();
    // One entry per original slot, all sharing one material: a renderer with 3 slots gets 3
    // references, and a single SetViewType changes them all.
    checkMaterials.assign(orginalMaterials.size(), cMaterial);
    renderer->SetMaterials(checkMaterials);
    _renderer = engine::Ref<engine::Renderer>(renderer);
}

void MeshChecker::OnDisable() {
    engine::Renderer* renderer = _renderer.Get();
    if (!renderer || !cMaterial) return;
    renderer->SetMaterials(orginalMaterials);
    _renderer = nullptr;
    orginalMaterials.clear();
    checkMaterials.clear();
    // Clearing the material lets the next Update set everything up again after the component is
    // re-enabled.
    cMaterial.reset();
}

}  // namespace FrameWork::Utility

void ActiveStateTracker::Awake() { lastActiveState = GetGameObject()->ActiveSelf(); }

void ActiveStateTracker::OnDisable() {
    // Objects with another id leave before any logging or Lua work.
    if (id != kReportedId) return;
    const bool now = GetGameObject() && GetGameObject()->ActiveSelf();
    auto word = [](bool b) { return b ? "True" : "False"; };
    engine::Console::LogError(std::string("Active state changed from ") + word(lastActiveState) + " to " + word(now));
    engine::Console::LogError(std::to_string(id));
    LuaManager* manager = LuaManager::mInstance.Get();
    if (manager && manager->luaEnv) {
        try {
            lua::LuaValue debug = manager->luaEnv->Global().Get("debug");
            // A missing debug table or traceback function ends in an empty value, so the trace is
            // skipped without an error.
            const lua::LuaValue traceback = debug.AsTable() ? debug.AsTable()->Get("traceback") : lua::LuaValue();
            if (const lua::LuaFunction* fn = traceback.AsFunction()) {
                lua::LuaResults results = fn->Call();
                const std::string* text = results.empty() ? nullptr : results[0].AsString();
                engine::Console::LogError(text ? *text : std::string());
            }
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("ActiveStateTracker: debug.traceback failed: ") + e.what());
        }
    }
    lastActiveState = now;
}
