// The camera director's blur command on the main camera: KawaseBlurCommand, from the UI floor.
#include "graphics/camera/graphics_manager.h"
#include "platform/engine/game_object.h"
#include "ui/root/kawase_blur_command.h"

namespace {

// Static initialisation runs this lambda, which fills the manager's hooks without an explicit
// call; the bool exists to trigger it.
[[maybe_unused]] const bool registered = [] {
    auto& h = FrameWork::Graphic::GraphicsManager::GetHooks();
    h.getOrAddBlur = [](engine::GameObject* go) -> engine::Behaviour* {
        if (!go) return nullptr;
        if (auto* k = go->GetComponent<KawaseBlurCommand>()) return k;
        return go->AddComponent<KawaseBlurCommand>();
    };
    h.setBlurCapture = [](engine::Behaviour* b, core::Delegate<void()> action) {
        // The hooks receive the base type, so the cast makes a null or a different behaviour a
        // no-op.
        if (auto* k = dynamic_cast<KawaseBlurCommand*>(b)) k->mCaptureAction = std::move(action);
    };
    h.releaseBlur = [](engine::Behaviour* b) {
        if (auto* k = dynamic_cast<KawaseBlurCommand*>(b)) k->ReleaseRenderTexture();
    };
    return true;
}();

}  // namespace
