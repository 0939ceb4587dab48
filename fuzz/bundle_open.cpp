// Opens arbitrary bytes as an asset bundle and loads everything it claims to hold.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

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
    b->Unload(true);
    return 0;
}
