// The kinds of resources; the enumerator's name is part of a resource's name.
#pragma once

#include <cstdint>
#include <string_view>

namespace ResourceLoad {

enum class AssetType : int32_t {
    eNone = 0,
    eAB = 1,
    ePrefab = 2,
    eTexture = 3,
    eAudioClip = 4,
    eAnimationClip = 5,
    eText = 6,
    eShader = 7,
    eSprite = 8,
    eManifest = 9,
    eMaterial = 10,
    eFont = 11,
    eScriptableObject = 12,
    eVideoClip = 13,
    eShaderVariantCollection = 14,
    eAnimationController = 15,
};

// "eTexture" for AssetType::eTexture; the number's text for a value without a name.
std::string_view AssetTypeName(AssetType t);

}  // namespace ResourceLoad
