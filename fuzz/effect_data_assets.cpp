// The effect data assets' JSON data (the common-effect data and a role's dissolve data), read from
// downloaded bundles: any bytes are read or refused with a reason, never a crash; a refused text
// leaves the asset's earlier values; an accepted dissolve drives a short run on a stand-in role.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "graphics/scene/common_effect.h"
#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);

    DavodoVorovo::CommonEffectSO common;
    common.VisibleIndensity = 0.75f;
    if (common.FromJson(text)) {
        if (!common.ReadFailure().empty()) std::abort();
        if (!std::isfinite(common.VisibleIndensity) || !std::isfinite(common.ControlIntensity)) std::abort();
    } else if (common.ReadFailure().empty() || common.VisibleIndensity != 0.75f) {
        std::abort();
    }

    auto dissolve = std::make_shared<RoleDissolveEffectSO>();
    if (!dissolve->FromJson(text)) {
        if (dissolve->ReadFailure().empty() || dissolve->_totalTime != 3) std::abort();
        return 0;
    }
    engine::Engine::Reset();
    engine::GameObject* role = engine::GameObject::Create("role");
    engine::GameObject* part = engine::GameObject::Create("part");
    part->GetTransform()->SetParent(role->GetTransform());
    auto* skin = part->AddComponent<engine::SkinnedMeshRenderer>();
    skin->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto* effect = role->AddComponent<EffectScript_DissolveDirection>();
    effect->Init(dissolve);
    effect->DoDissolve(size % 2 == 0, nullptr, nullptr);
    for (int i = 0; i < 4; ++i) engine::Engine::RunFrame(0.5f);
    engine::Engine::Reset();
    return 0;
}
