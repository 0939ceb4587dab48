/*
 * Turns source files or in-memory assets into bundle archives, plus a manifest that lists them.
 * AssetFromFile picks an asset's type by extension and may swap its bytes for a JSON description;
 * AddFolder and PackLayout collect such assets into a PackBundle, which WriteBundle turns into one
 * zip file. The layout, resources and manifest paths all end in WriteBundle, so its naming and
 * replacement rules hold for each of them. Nothing is remembered between calls, and failures come
 * back as false with a message in `error`.
 */
#include "platform/engine/bundle_packer.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/bundle_format.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Changes ASCII letters only, so the result doesn't depend on the locale and the bytes of a UTF-8
// name pass through untouched.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

bool ReadFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

// Paths inside the output folder come from bundle names: they must stay inside it.
bool SafeRelative(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    fs::path p(name);
    // Compares whole path parts: "a..b" passes, while "a/../b" is refused even though it would
    // resolve inside the folder.
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

// `file` stays empty, which makes WriteBundle list the asset's name as its file name.
PackAsset PackAsset::Text(std::string name, std::string text) {
    return PackAsset{std::move(name), "", "TextAsset", std::move(text)};
}

PackAsset PackAsset::Json(std::string type, std::string name, std::string json) {
    return PackAsset{std::move(name), "", std::move(type), std::move(json)};
}

bool BundlePacker::AssetFromFile(const std::string& path, bool asSprites, PackAsset& out, std::string& error) {
    fs::path p(path);
    std::string bytes;
    if (!ReadFile(p, bytes)) {
        error = "can't read \"" + path + "\"";
        return false;
    }
    // Lowercased so that "Icon.PNG" and "icon.png" take the same branch; `name` and `file` keep
    // their case.
    std::string ext = Lower(p.extension().string());
    out.name = p.stem().string();
    out.file = p.filename().string();
    // The raw content is the default; branches below replace it where the entry holds a
    // description, and still measure the untouched `bytes`.
    out.bytes = bytes;
    static const std::map<std::string, std::string> described = {
        {".prefab", "GameObject"},     {".mat", "Material"},          {".shader", "Shader"},
        {".shadervariants", "ShaderVariantCollection"},               {".asset", "ScriptableObject"},
        {".anim", "AnimationClip"},    {".controller", "AnimatorController"},
        {".playable", "TimelineAsset"},
        {".audioclip", "AudioClip"},   {".videoclip", "VideoClip"},   {".fontsettings", "Font"},
        {".spriteatlas", "SpriteAtlas"}, {".mesh", "Mesh"}};
    if (auto it = described.find(ext); it != described.end()) {
        out.type = it->second;
        // Checks the syntax only: JSON with missing or unexpected fields is still packed, byte for
        // byte.
        if (!json::accept(bytes)) {
            error = "\"" + path + "\" is not JSON";
            return false;
        }
        return true;
    }
    // Media keep nothing but their size: a 48000-byte .wav becomes {"size":48000}.
    auto sized = [&](const char* type) {
        out.type = type;
        out.bytes = json{{"size", bytes.size()}}.dump();
        return true;
    };
    if (ext == ".wav" || ext == ".mp3" || ext == ".ogg") return sized("AudioClip");
    if (ext == ".mp4" || ext == ".webm") return sized("VideoClip");
    if (ext == ".ttf" || ext == ".otf") return sized("Font");
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga") {
        if (!asSprites) {
            out.type = "Texture2D";
            return true;
        }
        int w = 0, h = 0;
        // A PNG has an 8-byte signature, then the length and tag of its IHDR chunk, so the width
        // lies at bytes 16 to 19 and the height at 20 to 23; hence the minimum of 24. An image
        // without the tag keeps a 0 × 0 rectangle.
        if (bytes.size() >= 24 && bytes.compare(1, 3, "PNG") == 0) {
            auto be = [&](std::size_t at) {
                // Big-endian: 00 00 01 00 reads as 256. The unsigned char casts keep a byte of
                // 0x80 or more from sign-extending over the higher ones.
                return static_cast<int>((static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                                        (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]));
            };
            // A first byte of 0x80 or more makes the int negative, which clamps to 0; the upper
            // bound is 1048576.
            w = std::clamp(be(16), 0, 1 << 20);
            h = std::clamp(be(20), 0, 1 << 20);
        }
        out.type = "Sprite";
        // The description takes the image's place in the entry and refers to the texture by the
        // same name as the sprite.
        out.bytes = json{{"texture", out.name}, {"rect", {0, 0, w, h}}, {"pivot", {0.5, 0.5}}}.dump();
        return true;
    }
    out.type = "TextAsset";
    return true;
}

namespace {

// The files of `folder` (with `recursive`, of its sub-folders too), sorted by path; each becomes an
// asset, named by `name` when given.
bool AddFiles(PackBundle& bundle, const std::string& folder, bool recursive, bool asSprites,
              const std::function<std::string(const fs::path&)>& name, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    } else {
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    if (ec) {
        error = "can't list \"" + folder + "\": " + ec.message();
        return false;
    }
    // Directory order is unspecified and WriteBundle numbers entries by position, so sorting keeps
    // the numbering the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        PackAsset a;
        // One failing file ends the call, with the assets before it already in `bundle`; a caller
        // drops the bundle on false.
        if (!BundlePacker::AssetFromFile(f.string(), asSprites, a, error)) return false;
        // An empty function leaves the stem that AssetFromFile set.
        if (name) a.name = name(f);
        bundle.assets.push_back(std::move(a));
    }
    return true;
}

}  // namespace

bool BundlePacker::AddFolder(PackBundle& bundle, const std::string& folder, bool asSprites, std::string& error) {
    return AddFiles(bundle, folder, false, asSprites, nullptr, error);
}

bool BundlePacker::PackResources(const std::string& folder, const std::string& outDir, std::string& error) {
    PackBundle bundle;
    bundle.name = "resources";
    // Only the last extension goes: "Fonts/a.b.txt" becomes "Fonts/a.b". generic_string gives
    // forward slashes on every platform, so asset names don't vary.
    auto byPath = [&folder](const fs::path& f) {
        std::error_code ec;
        return fs::relative(f, folder, ec).replace_extension().generic_string();
    };
    if (!AddFiles(bundle, folder, true, false, byPath, error)) return false;
    return WriteBundle(bundle, outDir, error);
}

bool BundlePacker::WriteBundle(const PackBundle& bundle, const std::string& outDir, std::string& error) {
    const std::string full = bundle.FullName();
    if (!SafeRelative(full)) {
        error = "the bundle name \"" + full + "\" is not a relative path inside the output folder";
        return false;
    }
    fs::path target = fs::path(outDir) / full;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // The archive is built next to the target, so the final rename stays within one folder and a
    // failure before it leaves an older bundle as it was. A leftover ".part" is removed first.
    fs::path temp = target;
    temp += ".part";
    fs::remove(temp, ec);

    json index = {{"format", bundle_format::kFormatVersion}, {"name", full}, {"dependencies", bundle.dependencies},
                  {"assets", json::array()}};
    // Points into `bundle.assets` instead of copying; the bundle is const here, so the addresses
    // hold through zip_close.
    std::vector<std::pair<std::string, const std::string*>> entries;  // entry name, bytes
    for (std::size_t i = 0; i < bundle.assets.size(); ++i) {
        const PackAsset& a = bundle.assets[i];
        // Numbered by position, so two assets with the same name still get separate entries.
        std::string entry = "assets/" + std::to_string(i);
        index["assets"].push_back({{"name", a.name}, {"file", a.file.empty() ? a.name : a.file}, {"type", a.type}, {"entry", entry}});
        entries.emplace_back(entry, &a.bytes);
    }
    const std::string indexText = index.dump();

    int zerr = 0;
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z) {
        error = "can't create \"" + temp.string() + "\"";
        return false;
    }
    auto add = [&](const std::string& name, const std::string& bytes) {
        // The final 0 leaves the buffer with the caller, and libzip reads it as late as zip_close:
        // `indexText` and the asset bytes must live until then.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (!src) return false;
        if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
            // zip_file_add takes over the source only on success; after a failure it must be freed
            // here.
            zip_source_free(src);
            return false;
        }
        return true;
    };
    bool ok = add(bundle_format::kIndexEntry, indexText);
    // After a first failure, && skips the remaining adds, so zip_strerror below reports that one.
    for (const auto& [name, bytes] : entries) ok = ok && add(name, *bytes);
    if (!ok) {
        error = std::string("can't add to \"") + temp.string() + "\": " + zip_strerror(z);
        zip_discard(z);
        return false;
    }
    // The data is written here. On failure the handle stays open, so it must be discarded, and
    // only after zip_strerror has read from it.
    if (zip_close(z) != 0) {
        error = std::string("can't write \"") + temp.string() + "\": " + zip_strerror(z);
        zip_discard(z);
        return false;
    }
    // Sets `ec` anew, so the unchecked results of the folder calls above don't count as a failure
    // here.
    fs::rename(temp, target, ec);
    if (ec) {
        error = "can't replace \"" + target.string() + "\": " + ec.message();
        return false;
    }
    return true;
}

bool BundlePacker::WriteManifest(const std::vector<PackBundle>& bundles, const std::string& manifestName,
                                 const std::string& outDir, std::string& error) {
    json m = {{"bundles", json::array()}, {"variants", json::array()}};
    for (const auto& b : bundles) {
        // Full names throughout: "ui/icons" with the variant "hd" is listed as "ui/icons.hd" in
        // both arrays.
        m["bundles"].push_back({{"name", b.FullName()}, {"dependencies", b.dependencies}});
        if (!b.variant.empty()) m["variants"].push_back(b.FullName());
    }
    PackBundle mb;
    mb.name = manifestName;
    mb.assets.push_back(PackAsset::Json("AssetBundleManifest", "AssetBundleManifest", m.dump()));
    return WriteBundle(mb, outDir, error);
}

bool BundlePacker::WriteAll(const std::vector<PackBundle>& bundles, const std::string& manifestName,
                            const std::string& outDir, std::string& error) {
    // Full names are compared, so "a" with the variant "b" clashes with a plain "a.b": both would
    // go to the same file.
    std::set<std::string> names;
    for (const auto& b : bundles)
        if (!names.insert(b.FullName()).second) {
            error = "the bundle \"" + b.FullName() + "\" is listed twice";
            return false;
        }
    // Runs once all names are collected, so a bundle may depend on one listed later. Both checks
    // come before any writing, so a refused list leaves the output folder untouched.
    for (const auto& b : bundles)
        for (const auto& d : b.dependencies)
            if (!names.count(d)) {
                error = "the bundle \"" + b.FullName() + "\" depends on \"" + d + "\", which is not built";
                return false;
            }
    for (const auto& b : bundles)
        if (!WriteBundle(b, outDir, error)) return false;
    // Written last, so a failing bundle leaves the previous manifest in place, though bundles
    // written before the failure stay.
    return WriteManifest(bundles, manifestName, outDir, error);
}

bool BundlePacker::PackLayout(const std::string& layoutPath, const std::string& sourceRoot, const std::string& outDir,
                              std::string& error) {
    std::string text;
    if (!ReadFile(layoutPath, text)) {
        error = "can't read the layout \"" + layoutPath + "\"";
        return false;
    }
    std::vector<PackBundle> bundles;
    std::string manifest = "Assetbundle";
    // `at` throws on a missing key and `value` falls back to its default; a wrong type throws in
    // either case. The catch below turns these into one message.
    try {
        json j = json::parse(text);
        manifest = j.value("manifest", manifest);
        for (const auto& b : j.at("bundles")) {
            PackBundle pb;
            pb.name = b.at("name").get<std::string>();
            pb.variant = b.value("variant", std::string());
            pb.dependencies = b.value("dependencies", std::vector<std::string>{});
            bool sprites = b.value("sprites", false);
            // The folder's files come first, then the listed ones in layout order; one "sprites"
            // flag covers both.
            if (b.contains("folder") && !AddFolder(pb, (fs::path(sourceRoot) / b.at("folder").get<std::string>()).string(), sprites, error))
                return false;
            for (const auto& f : b.value("files", std::vector<std::string>{})) {
                PackAsset a;
                if (!AssetFromFile((fs::path(sourceRoot) / f).string(), sprites, a, error)) return false;
                pb.assets.push_back(std::move(a));
            }
            bundles.push_back(std::move(pb));
        }
    } catch (const std::exception& e) {
        error = "the layout \"" + layoutPath + "\" is not valid: " + e.what();
        return false;
    }
    // Reached only after the whole layout has been read, so an error in its last bundle still
    // means nothing is written.
    return WriteAll(bundles, manifest, outDir, error);
}

}  // namespace engine
