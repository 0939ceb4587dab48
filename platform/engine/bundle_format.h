// The layout of a bundle file, shared by the bundle reader and the packer.
//
// A bundle is a zip archive. Its entry "bundle_index.json" is the index:
//   {"format": 1, "name": <bundle name>, "dependencies": [<direct dependency>...],
//    "assets": [{"name": <asset name>, "file": <source file name>, "type": <kind>,
//                "entry": <archive entry of its bytes>}...]}
// Each asset's bytes lie in its own entry: the source file itself for text assets and textures; a
// JSON description for every other kind (templates, sprites, materials, shaders, variant
// collections, settings assets, audio and video clips, animation clips, controllers, fonts,
// manifests). Media files are described by their size: nothing is played or drawn.
#pragma once

namespace engine::bundle_format {

inline constexpr const char* kIndexEntry = "bundle_index.json";
inline constexpr int kFormatVersion = 1;
// An entry larger than this is refused as damage rather than read.
inline constexpr unsigned long long kMaxEntryBytes = 256ull << 20;
// The most bytes one open bundle may inflate in all (each entry counted once), unless the
// engine's setting says otherwise (AssetBundle::SetMaxInflatedBytes).
inline constexpr unsigned long long kDefaultMaxInflatedBytes = 1ull << 30;

}  // namespace engine::bundle_format
