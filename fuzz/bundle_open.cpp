// Opens arbitrary bytes as an asset bundle and loads everything it claims to hold. Meshes it holds
// are blended by a vertex morpher in both matching modes (the first the base, the others targets).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>
#include <string_view>

#include "graphics/scene/vertex_morpher.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/mesh.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

// Each run clears the console, opens the input and stops early if no bundle comes back. Assets are
// loaded by name first, then by type, and the meshes from the last load feed one morph pass per
// matching mode. The bundle stays loaded until both passes are over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool init = [] {
        engine::Console::SetEcho(false);
        return true;
    }();
    (void)init;
    engine::Console::Clear();
    engine::AssetBundle* b = engine::AssetBundle::LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!b) return 0;
    for (const auto& name : b->GetAllAssetNames()) b->LoadAsset(name, engine::ClassOf<engine::Object>());
    b->LoadAllAssets(engine::ClassOf<engine::GameObject>());
    {  // the bundle's meshes blended, whatever their counts
        std::vector<std::shared_ptr<engine::Mesh>> meshes;
        for (const auto& o : b->LoadAllAssets(engine::ClassOf<engine::Mesh>()))
            if (auto m = std::dynamic_pointer_cast<engine::Mesh>(o)) meshes.push_back(m);
        if (meshes.size() >= 2)
            for (auto type : {VertexMorpher::Type::Point, VertexMorpher::Type::UV}) {
                engine::GameObject* go = engine::GameObject::Create("morph");
                // Kept inactive until the base, mode, targets and count are all set; activation
                // comes after them.
                go->SetActive(false);
                auto* morph = go->AddComponent<VertexMorpher::CVertexMorpher>();
                morph->m_BaseShape = meshes[0];
                morph->m_type = type;
                // Mesh i fills slot i - 1, because mesh 0 is the base: three meshes fill slots 0
                // and 1, and fifteen fill slots 0 to 9 and leave four unused.
                for (std::size_t i = 1; i < meshes.size() && i <= 10; ++i) {
                    morph->m_BlendShapeMesh[i - 1].m_Mesh = meshes[i];
                    morph->m_BlendShapeFactor[i - 1] = 0.5f;
                }
                // Must agree with the loop's limit, so that the count covers just the slots filled
                // above.
                morph->m_iBlendShapesCount = static_cast<int>(std::min<std::size_t>(meshes.size() - 1, 10));
                go->SetActive(true);
                for (int f = 0; f < 12; ++f) morph->Tick();
                morph->RefreshData();
                morph->Tick();
                engine::DestroyImmediate(go);
            }
    }
    // The mesh pointers held above are released by now, as their block has ended.
    b->Unload(true);
    return 0;
}
