#include "resource/asset_type.h"

#include <string>

namespace ResourceLoad {

std::string_view AssetTypeName(AssetType t) {
    static constexpr std::string_view names[] = {
        "eNone",     "eAB",         "ePrefab", "eTexture",          "eAudioClip",  "eAnimationClip",           "eText",
        "eShader",   "eSprite",     "eManifest", "eMaterial",       "eFont",       "eScriptableObject",        "eVideoClip",
        "eShaderVariantCollection", "eAnimationController"};
    auto i = static_cast<int32_t>(t);
    if (i >= 0 && i < static_cast<int32_t>(std::size(names))) return names[i];
    thread_local std::string number;
    number = std::to_string(i);
    return number;
}

}  // namespace ResourceLoad
