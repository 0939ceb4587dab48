// Cut-scene event texts, downloaded with the clips: any "type@message" bytes go through a clip's
// DispatchEvent to the standard responder under a director with a UI effect root. Each text is
// handled or gives at most one responder line naming its handler; a shake or fade it starts has a
// finite offset and colour, and the frames after it run.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "graphics/camera/gm_effect.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_clip.h"
#include "story/cinema_system.h"

namespace {

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    static CinemaClip* const clip = [] {
        engine::Console::SetEnabled(true);
        engine::Console::SetEcho(false);
        using namespace FrameWork::Graphic;
        GraphicsManager* m = GraphicsManager::CreateInstance();
        auto asset = std::make_shared<GraphicsSettingAsset>();
        asset->MainCamDesInfo = GCamGDesInfo::Main();
        engine::GameObject* ui = engine::GameObject::Create("UIEffRoot");
        engine::DontDestroyOnLoad(ui);
        m->Setup(asset, ui->AddComponent<engine::RectTransform>());
        engine::GameObject* v = engine::GameObject::Create("vcam");
        engine::DontDestroyOnLoad(v);
        v->AddComponent<engine::Camera>();
        v->AddComponent<VisualCamera>();
        CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser());
        engine::GameObject* root = engine::GameObject::Create("FuzzClip");
        engine::DontDestroyOnLoad(root);
        // "DestoryClip" gives the root back through the bridge, which keeps it for the next input.
        FrameWork::ResourcesLoadBridge::UnLoadPrefabHook = [](engine::GameObject*, core::Args) {};
        CinemaClip* c = root->AddComponent<CinemaClip>();
        engine::Engine::RunFrame(0.02f);
        // A sound's load still waiting when the run ends is ended with the engine, which frees its
        // routine (otherwise the leak check at exit counts it).
        std::atexit([] { engine::Engine::Reset(); });
        return c;
    }();
    engine::Console::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    clip->DispatchEvent(text);
    // The responder's own lines (a sound's loader may add its own about a missing clip).
    int errors = 0;
    for (const auto& e : engine::Console::Entries())
        if (e.text.rfind("*** CinemaEventResponser.", 0) == 0) ++errors;
    if (errors > 1) std::abort();
    FrameWork::Graphic::GMEffect* fx = FrameWork::Graphic::GMEffect::Instance();
    for (int i = 0; i < 3; ++i) {
        engine::Engine::RunFrame(0.05f);
        if (fx && !Finite(fx->CamShakeOffset())) std::abort();
        if (fx && fx->FadeImage()) {
            const engine::Color c = fx->FadeImage()->GetColor();
            if (!std::isfinite(c.r) || !std::isfinite(c.a)) std::abort();
        }
    }
    return 0;
}
