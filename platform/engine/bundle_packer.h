// The bundle packer's library: builds bundle files and the bundle manifest, from folders (the
// packer tool) or from assets given in code (tests and benchmarks).
//
// A bundle named "ui/bg/main.png" is written to <out>/ui/bg/main.png; a bundle with a variant is
// named base.variant. The manifest is one more bundle, named as asked (e.g. "Assetbundle"), with
// the asset "AssetBundleManifest".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PackAsset {
    std::string name;   // the name loads ask for
    std::string file;   // the source file's name (loads may ask for it too); empty: the name
    std::string type;   // the kind's index name ("TextAsset", "GameObject", ...)
    std::string bytes;  // what the entry holds (see bundle_format.h)

    static PackAsset Text(std::string name, std::string text);
    // A kind described by JSON (template, sprite, material, shader, settings asset, clip, ...).
    static PackAsset Json(std::string type, std::string name, std::string json);
};

struct PackBundle {
    std::string name;     // the base name
    std::string variant;  // empty: none
    std::vector<std::string> dependencies;  // direct ones, full names
    std::vector<PackAsset> assets;

    std::string FullName() const { return variant.empty() ? name : name + "." + variant; }
};

class BundlePacker {
public:
    // The asset made from a source file, by its extension:
    //   .prefab → template; .png .jpg .jpeg .tga → texture (or sprite with `asSprites`);
    //   .mat → material; .shader → shader; .shadervariants → variant collection; .asset → settings;
    //   .spriteatlas → sprite atlas; .anim → animation clip; .controller → animator controller; .audioclip .videoclip .fontsettings →
    //   clips and fonts described in JSON; .wav .mp3 .ogg → audio clip; .mp4 .webm → video clip;
    //   .ttf .otf → font; anything else → text asset. The asset's name is the file name without
    //   its extension. False with `error` set when the file can't be read.
    static bool AssetFromFile(const std::string& path, bool asSprites, PackAsset& out, std::string& error);
    // Adds every file of `folder` (not its sub-folders), sorted by name.
    static bool AddFolder(PackBundle& bundle, const std::string& folder, bool asSprites, std::string& error);

    // Writes one bundle to <outDir>/<full name>, replacing an older file only once the new one is
    // complete.
    static bool WriteBundle(const PackBundle& bundle, const std::string& outDir, std::string& error);
    // Writes the manifest bundle `manifestName` listing `bundles` with their dependencies and variants.
    static bool WriteManifest(const std::vector<PackBundle>& bundles, const std::string& manifestName,
                              const std::string& outDir, std::string& error);
    // Every bundle, then the manifest. A dependency on a bundle that is not in the list is refused.
    static bool WriteAll(const std::vector<PackBundle>& bundles, const std::string& manifestName,
                         const std::string& outDir, std::string& error);

    // Packs the built-in resources: every file below `folder` (sub-folders included) into the bundle
    // "resources" in `outDir`, each asset named by its path below `folder` without extension
    // ("Launcher/Loading" for Launcher/Loading.prefab).
    static bool PackResources(const std::string& folder, const std::string& outDir, std::string& error);
    // Packs by a layout file (JSON):
    //   {"manifest": "Assetbundle",
    //    "bundles": [{"name": "ui/icons", "folder": "UI/Icons", "sprites": true,
    //                 "files": ["UI/Extra/a.png"], "variant": "hd", "dependencies": ["common"]}]}
    // Folders and files are relative to `sourceRoot`.
    static bool PackLayout(const std::string& layoutPath, const std::string& sourceRoot, const std::string& outDir,
                           std::string& error);
};

}  // namespace engine
