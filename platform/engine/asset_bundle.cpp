/*
 * Opens zip archives as asset bundles, decodes their entries into engine assets on demand, and
 * tracks what stays loaded after a bundle closes. LoadFromFile and LoadFromMemory wrap the zip in
 * a BundleArchive, and Open checks its index and enters the bundle in the shared State. A load
 * runs from LoadAsset through LoadEntry, ReadShared and Decode to LinkTextures, which may load
 * further entries of the bundle. Unload destroys the loaded assets or moves them to the kept list,
 * which UnloadUnusedAssets sweeps. Asynchronous requests do the same blocking load, later or when
 * their result is asked for.
 */
#include "platform/engine/asset_bundle.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/builtin_shaders.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/json_read.h"
#include "platform/engine/material_block.h"
#include "platform/engine/media_motion.h"
#include "platform/engine/mesh.h"
#include "platform/engine/png_decoder.h"
#include "platform/engine/sprite_atlas.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace engine {

namespace detail {

// An open archive and its index. Entries are read whole and checked against their CRC.
struct BundleArchive {
    struct Item {
        std::string name, file, type;
        // Index of the zip entry. ReadIndex refuses an asset whose entry isn't found, so the items
        // of an open bundle hold 0 or more here.
        zip_int64_t entry = -1;
    };
    zip_t* zip = nullptr;
    std::string memory;  // the bytes of a bundle opened from memory (zip reads them in place)
    std::string bundleName;
    std::vector<std::string> dependencies;
    std::vector<Item> items;
    // The bound on inflated bytes, what has been inflated, and the bytes of entries still held by
    // an asset (so that assets naming one entry share it and it is counted once).
    unsigned long long maxInflated = bundle_format::kDefaultMaxInflatedBytes;
    unsigned long long inflated = 0;
    // Entries already charged to `inflated`; the key's presence is what counts. An entry read
    // again after its bytes were released is not charged a second time.
    std::map<zip_int64_t, bool> counted;
    // Weak, so the archive itself doesn't keep bytes in memory: they last as long as some asset
    // holds them.
    std::map<zip_int64_t, std::weak_ptr<const std::string>> held;

    // The body runs before the members are destroyed, so `memory` is still there while libzip lets
    // go of an archive that reads from it.
    ~BundleArchive() {
        if (zip) zip_discard(zip);
    }

    // Reads the entry whole; false with `error` set when it is missing, too large or damaged.
    bool Read(zip_int64_t index, std::string& out, std::string& error) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The stated size must be known, because the limits below and the output buffer are both
        // worked out from it.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            error = "an entry can't be found";
            return false;
        }
        if (st.size > bundle_format::kMaxEntryBytes) {
            error = "an entry is too large";
            return false;
        }
        const bool first = !counted.count(index);
        // Compares with what is left of the bound; the min keeps the unsigned subtraction from
        // wrapping. With a bound of 100 and 70 already inflated, 30 are left, so an entry of 40 is
        // refused before anything is allocated for it.
        if (first && st.size > maxInflated - std::min(inflated, maxInflated)) {
            error = "the bundle would inflate more than " + std::to_string(maxInflated) + " bytes";
            return false;
        }
        zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
        if (!f) {
            error = std::string("an entry can't be opened (") + zip_strerror(zip) + ")";
            return false;
        }
        out.assign(static_cast<std::size_t>(st.size), '\0');
        zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
        char probe;
        // The extra one-byte read has to report the end. It gives 1 when the data is longer than
        // stated, and libzip compares the CRC on reaching the end, so a mismatch shows up here as
        // -1. An empty entry skips the first read and is checked by this one alone.
        bool ok = got == static_cast<zip_int64_t>(st.size) && zip_fread(f, &probe, 1) == 0;
        // The message belongs to the open file, so it is copied before zip_fclose.
        if (!ok) error = std::string("an entry is damaged (") + zip_file_strerror(f) + ")";
        zip_fclose(f);
        if (ok && first) {
            counted[index] = true;
            inflated += st.size;
        }
        return ok;
    }

    // The entry's bytes, shared with every asset that holds them already.
    std::shared_ptr<const std::string> ReadShared(zip_int64_t index, std::string& error) {
        // Two text assets naming one entry get the same string while either is alive. Of the kinds
        // Decode makes itself, TextAsset keeps these bytes; after other loads the weak pointer has
        // usually expired and the entry is read again.
        if (auto it = held.find(index); it != held.end())
            if (auto bytes = it->second.lock()) return bytes;
        std::string out;
        if (!Read(index, out, error)) return nullptr;
        auto bytes = std::make_shared<const std::string>(std::move(out));
        held[index] = bytes;
        return bytes;
    }

    // Reads and checks the index; false with `error` set.
    bool ReadIndex(std::string& error) {
        zip_int64_t at = zip_name_locate(zip, bundle_format::kIndexEntry, 0);
        if (at < 0) {
            error = "it has no index";
            return false;
        }
        std::string text;
        // The index goes through Read too, so its size counts towards the bundle's inflation
        // bound.
        if (!Read(at, text, error)) return false;
        using json = nlohmann::json;
        json j = TryParseJson<json>(text);
        // Wrong types and missing keys throw from the JSON library, and the checks here throw as
        // well, so one handler reports them all. Fields filled before the failure don't matter,
        // because Open then drops the archive.
        try {
            if (!j.is_object()) throw std::runtime_error("the index is not a JSON object");
            if (j.value("format", 0) != bundle_format::kFormatVersion) throw std::runtime_error("the index has an unknown format");
            bundleName = j.at("name").get<std::string>();
            for (const auto& d : j.value("dependencies", json::array())) dependencies.push_back(d.get<std::string>());
            for (const auto& a : j.at("assets")) {
                Item it;
                it.name = a.at("name").get<std::string>();
                it.file = a.value("file", it.name);
                it.type = a.at("type").get<std::string>();
                it.entry = zip_name_locate(zip, a.at("entry").get<std::string>().c_str(), 0);
                if (it.entry < 0) throw std::runtime_error("the asset \"" + it.name + "\" has no entry");
                // One asset of an unlisted kind makes the whole bundle fail to open, rather than
                // just that asset fail to load.
                if (!AssetClassByName(it.type)) throw std::runtime_error("the asset \"" + it.name + "\" is of the unknown kind \"" + it.type + "\"");
                items.push_back(std::move(it));
            }
        } catch (const std::exception& e) {
            error = std::string("its index is damaged: ") + e.what();
            return false;
        }
        return true;
    }
};

}  // namespace detail

namespace {

using json = nlohmann::json;

// Process-wide record of bundles and leftover assets. `open` owns the bundles, which is why
// callers of AssetBundle get plain pointers: such a pointer is good until Unload takes the bundle
// off the list, unless something else shares it.
struct BundleState {
    std::vector<std::shared_ptr<AssetBundle>> open;  // in opening order
    std::vector<std::shared_ptr<Object>> kept;        // assets of bundles unloaded without them
    // Successful opens since the last reset; Unload doesn't lower it, so it is not the number of
    // bundles open now.
    int openCount = 0;
};
BundleState& State() {
    static BundleState s;
    return s;
}

// Copied into each archive by Open, so a change applies to bundles opened afterwards and leaves
// those already open with their old bound.
unsigned long long& MaxInflatedSetting() {
    static unsigned long long bytes = bundle_format::kDefaultMaxInflatedBytes;
    return bytes;
}

// Folds A to Z alone by adding 32 ('A' 65 becomes 'a' 97). Other bytes, such as those of accented
// letters in UTF-8, must be equal, and the result doesn't depend on the locale.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

bool NameMatches(const detail::BundleArchive::Item& it, std::string_view name) {
    return EqualsIgnoreAsciiCase(it.name, name) || EqualsIgnoreAsciiCase(it.file, name);
}

// Whether an entry of kind `type` can pass the filter, before it is decoded: the filter of every
// asset, the kind's own filter, or (for settings assets, whose classes are registered) any filter.
bool KindMayMatch(const std::string& type, const AssetClass& cls) {
    // A settings asset's class isn't known until it is made, so it passes here and the caller's
    // cls.is test decides after decoding. For other kinds the types must be equal, so asking for a
    // Sprite doesn't decode a texture of the same name.
    if (*cls.type == typeid(Object) || type == "ScriptableObject") return true;
    const AssetClass* kind = detail::AssetClassByName(type);
    return kind && *kind->type == *cls.type;
}

// Width and height from a PNG header; 0 when the bytes are not a PNG.
void ReadImageSize(const std::string& b, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    w = h = 0;
    // A PNG has its 8-byte signature, then 4 bytes of chunk length and 4 of chunk type, which puts
    // the width at byte 16 and the height at byte 20; hence the minimum of 24 bytes.
    if (b.size() < 24 || !std::equal(sig, sig + 8, reinterpret_cast<const unsigned char*>(b.data()))) return;
    auto be32 = [&b](std::size_t at) {
        // Most significant byte first: 0, 0, 1, 0 gives 256. Going through unsigned char keeps a
        // byte of 0x80 or more from being sign-extended into the higher bits.
        return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
    };
    uint32_t uw = be32(16), uh = be32(20);
    // If either side is above 1048576 both stay 0, which also keeps the casts to int in range.
    if (uw <= 1u << 20 && uh <= 1u << 20) {
        w = static_cast<int>(uw);
        h = static_cast<int>(uh);
    }
}

// A missing key gives an empty list; an element of the wrong type throws, so callers run inside
// the try block of Decode.
template <class T>
std::vector<T> List(const json& j, const char* key) {
    std::vector<T> out;
    if (j.contains(key))
        for (const auto& v : j.at(key)) out.push_back(v.get<T>());
    return out;
}

// A sprite's description: "texture" (default `texture`), "rect" [x, y, w, h], "pivot" [x, y],
// "border" [left, bottom, right, top].
std::shared_ptr<Sprite> ReadSprite(const json& j, const std::string& texture) {
    auto s = std::make_shared<Sprite>();
    s->textureName = j.value("texture", texture);
    auto r = List<float>(j, "rect");
    // A list of another length is ignored and the default stays: a pivot of one number leaves
    // (0.5, 0.5).
    if (r.size() == 4) s->rect = {r[0], r[1], r[2], r[3]};
    auto p = List<float>(j, "pivot");
    if (p.size() == 2) s->pivot = {p[0], p[1]};
    auto b = List<float>(j, "border");
    if (b.size() == 4) s->border = {b[0], b[1], b[2], b[3]};
    return s;
}

// Makes the asset of an index entry from its bytes; null when the bytes don't describe one.
std::shared_ptr<Object> Decode(const detail::BundleArchive::Item& it, const std::shared_ptr<const std::string>& shared,
                               std::string& error) {
    const std::string& t = it.type;
    // The order of these branches matters: text, images and templates are handled before the parse
    // below, which insists on a JSON object. Text shares the bytes instead of copying them.
    if (t == "TextAsset") return std::make_shared<TextAsset>(shared);
    const std::string& bytes = *shared;
    if (t == "Texture2D") {
        auto tex = std::make_shared<Texture2D>();
        // An image that can't be decoded still gives a texture, marked not readable and carrying
        // the size from its header if there is one, so the load itself succeeds.
        tex->isReadable = DecodePNG(bytes, *tex);
        if (!tex->isReadable) ReadImageSize(bytes, tex->width, tex->height);
        return tex;
    }
    if (t == "GameObject") {
        std::shared_ptr<GameObject> go = BuildTemplate(bytes, it.name);
        if (!go) error = "its template can't be read";
        else {
            // BuildTemplate names a nameless root "GameObject", so the text is parsed again to
            // tell a missing name from a given one, and the index name is used when it is missing.
            json j = TryParseJson<json>(bytes);
            if (!j.contains("name")) go->SetName(it.name);
        }
        return go;
    }
    json j = TryParseJson<json>(bytes);
    if (!j.is_object()) {
        error = "its description is not a JSON object";
        return nullptr;
    }
    // value() falls back for a missing key but throws when the key holds an incompatible type, so
    // a damaged field ends in the handler below instead of becoming a default.
    try {
        if (t == "Sprite") return ReadSprite(j, it.name);
        if (t == "SpriteAtlas") {
            auto atlas = std::make_shared<SpriteAtlas>();
            const std::string texture = j.value("texture", std::string());
            if (j.contains("sprites"))
                for (const auto& e : j.at("sprites")) {
                    auto s = ReadSprite(e, texture);
                    // Replaces a texture the sprite may name itself: all sprites of an atlas are
                    // cut from the atlas's image.
                    s->textureName = texture;
                    s->SetName(e.value("name", std::string()));
                    atlas->sprites.push_back(std::move(s));
                }
            return atlas;
        }
        if (t == "Shader") return detail::ReadShaderDescription(bytes, it.name, error);
        if (t == "Mesh") return detail::ReadMeshDescription(bytes, error);
        if (t == "Material") {
            auto m = std::make_shared<Material>();
            m->shaderName = j.value("shader", std::string());
            m->keywords = List<std::string>(j, "keywords");
            m->propertiesJson = j.value("properties", json::object()).dump();
            return m;
        }
        if (t == "ShaderVariantCollection") {
            auto c = std::make_shared<ShaderVariantCollection>();
            c->shaderNames = List<std::string>(j, "shaders");
            c->variantCount = j.value("variants", 0);
            return c;
        }
        if (t == "ScriptableObject") {
            auto so = ScriptableObject::Create(j.value("type", std::string()));
            // FromJson takes text, so the "data" object is serialised again. A refusal discards
            // the object, and its own reason, when it gives one, is added to the error.
            if (!so->FromJson(j.value("data", json::object()).dump())) {
                error = "its settings can't be read";
                if (const std::string why = so->ReadFailure(); !why.empty()) error += ": " + why;
                return nullptr;
            }
            return so;
        }
        if (t == "AudioClip") {
            auto a = std::make_shared<AudioClip>();
            a->length = j.value("length", 0.0f);
            a->channels = j.value("channels", 0);
            a->frequency = j.value("frequency", 0);
            a->dataSize = j.value("size", std::size_t{0});
            return a;
        }
        if (t == "VideoClip") {
            auto v = std::make_shared<VideoClip>();
            v->length = j.value("length", 0.0);
            v->width = j.value("width", 0);
            v->height = j.value("height", 0);
            v->dataSize = j.value("size", std::size_t{0});
            v->frameRate = j.value("frameRate", 30.0);
            return v;
        }
        if (t == "AnimationClip") {
            auto a = std::make_shared<AnimationClip>();
            detail::ReadAnimationClip(j, *a);
            return a;
        }
        if (t == "AnimatorController") {
            auto c = std::make_shared<RuntimeAnimatorController>();
            detail::ReadAnimatorController(j, *c);
            return c;
        }
        if (t == "TimelineAsset") {
            auto tl = std::make_shared<TimelineAsset>();
            detail::ReadTimelineAsset(j, *tl);
            return tl;
        }
        if (t == "Font") {
            auto f = std::make_shared<Font>();
            f->fontSize = j.value("fontSize", 0);
            f->dataSize = j.value("size", std::size_t{0});
            return f;
        }
        if (t == "AssetBundleManifest") {
            auto m = std::make_shared<AssetBundleManifest>();
            for (const auto& b : j.at("bundles")) m->entries.push_back({b.at("name").get<std::string>(), List<std::string>(b, "dependencies")});
            m->variants = List<std::string>(j, "variants");
            return m;
        }
    } catch (const std::exception& e) {
        error = std::string("its description is damaged: ") + e.what();
        return nullptr;
    }
    // A kind added to the table in AssetClassByName needs a branch above as well; without one the
    // bundle opens, but loading the asset ends here.
    error = "its kind can't be made";
    return nullptr;
}

void LinkTextures(AssetBundle& bundle, Object& obj);

}  // namespace

namespace detail {

// Gives null for a name outside the table, which ReadIndex treats as a damaged index. The
// comparison is case-sensitive, unlike that of asset names.
const AssetClass* AssetClassByName(std::string_view name) {
    static const AssetClass* const all[] = {
        &ClassOf<GameObject>(), &ClassOf<TextAsset>(), &ClassOf<Texture2D>(), &ClassOf<Sprite>(), &ClassOf<SpriteAtlas>(),
        &ClassOf<Shader>(), &ClassOf<Material>(), &ClassOf<ShaderVariantCollection>(),
        &ClassOf<ScriptableObject>(), &ClassOf<AudioClip>(), &ClassOf<VideoClip>(),
        &ClassOf<AnimationClip>(), &ClassOf<RuntimeAnimatorController>(), &ClassOf<Font>(),
        &ClassOf<AssetBundleManifest>(), &ClassOf<Mesh>(), &ClassOf<TimelineAsset>()};
    for (const AssetClass* c : all)
        if (name == c->name) return c;
    return nullptr;
}

void ResetAssetBundles() {
    // Bundles go first, together with their assets, so this step adds nothing to `kept`; what
    // earlier unloads left there is destroyed next. The unload counters are reset separately, by
    // ResetUnloadCounts.
    AssetBundle::UnloadAllAssetBundles(true);
    BundleState& s = State();
    for (auto& k : s.kept) DestroyImmediate(k.get());
    s.kept.clear();
    s.openCount = 0;
    MaxInflatedSetting() = bundle_format::kDefaultMaxInflatedBytes;
}

}  // namespace detail

// ---- AssetBundle ----

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::Open(std::unique_ptr<detail::BundleArchive> archive, const std::string& what) {
    // Set before ReadIndex, which already inflates the index under this bound.
    archive->maxInflated = MaxInflatedSetting();
    std::string error;
    if (!archive->ReadIndex(error)) {
        Console::LogError("The asset bundle " + what + " can't be opened: " + error);
        return nullptr;
    }
    BundleState& s = State();
    for (const auto& b : s.open) {
        // Names come from the index, not the path, so the same bundle under two file names can't
        // be open twice. Returning null drops the archive and closes its zip.
        if (b->Name() == archive->bundleName) {
            Console::LogError("The asset bundle " + what + " can't be opened: another bundle named \"" +
                              archive->bundleName + "\" is already open");
            return nullptr;
        }
    }
    auto bundle = std::make_shared<AssetBundle>();
    bundle->SetName(archive->bundleName);
    bundle->dependencies_ = archive->dependencies;
    // loaded_ runs parallel to the archive's items, one empty slot for each; LoadEntry uses one
    // index for both. It is sized before the archive is moved away.
    bundle->loaded_.resize(archive->items.size());
    bundle->archive_ = std::move(archive);
    s.open.push_back(bundle);
    ++s.openCount;
    return bundle.get();
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        Console::LogError("The asset bundle file \"" + path + "\" can't be opened: " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    auto a = std::make_unique<detail::BundleArchive>();
    // From here the archive owns the handle, so a failure in Open closes it.
    a->zip = z;
    return Open(std::move(a), "file \"" + path + "\"");
}

AssetBundle* AssetBundle::LoadFromMemory(std::string_view bytes) {
    auto a = std::make_unique<detail::BundleArchive>();
    a->memory.assign(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    // With 0 as the third argument libzip neither copies nor frees the buffer, so it must be the
    // archive's own copy and stay unchanged. The archive is on the heap, so passing its unique_ptr
    // to Open doesn't move those bytes.
    zip_source_t* src = zip_source_buffer_create(a->memory.data(), a->memory.size(), 0, &ze);
    zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    if (!z) {
        // The zip takes over the source when it opens; when opening fails the source is still ours
        // to free.
        if (src) zip_source_free(src);
        Console::LogError(std::string("The asset bundle in memory can't be opened: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_error_fini(&ze);
    a->zip = z;
    return Open(std::move(a), "in memory");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return std::make_shared<AssetBundleCreateRequest>(path);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (archive_)
        for (const auto& it : archive_->items) out.push_back(it.name);
    return out;
}

bool AssetBundle::Contains(std::string_view name) const {
    if (!archive_) return false;
    for (const auto& it : archive_->items)
        if (NameMatches(it, name)) return true;
    return false;
}

std::shared_ptr<Object> AssetBundle::LoadEntry(std::size_t index) {
    // This reference stays good through the nested loads of LinkTextures, because loaded_ isn't
    // resized after Open. A slot whose asset was destroyed is decoded afresh and refilled.
    std::shared_ptr<Object>& slot = loaded_[index];
    if (slot && !slot->IsDestroyed()) return slot;
    const auto& it = archive_->items[index];
    std::string error;
    std::shared_ptr<Object> obj;
    if (auto bytes = archive_->ReadShared(it.entry, error)) obj = Decode(it, bytes, error);
    // The slot stays empty after a failure, so the next request tries again and reports again.
    if (!obj) {
        Console::LogError("The asset \"" + it.name + "\" of the asset bundle \"" + Name() + "\" can't be loaded: " + error);
        return nullptr;
    }
    // Shaders and templates keep the name set while decoding, which may differ from the index
    // name; Shader::Find goes by that name.
    if (it.type != "Shader" && it.type != "GameObject") obj->SetName(it.name);
    slot = obj;
    LinkTextures(*this, *obj);
    return obj;
}

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, const AssetClass& cls) {
    if (!archive_) {
        Console::LogError("Can't load \"" + std::string(name) + "\" from an unloaded asset bundle");
        return nullptr;
    }
    // Items may share a name, so the search goes on after a kind that doesn't fit or an entry that
    // fails to decode. With "icon" as a texture and then as a sprite, a Sprite filter passes over
    // the first and loads the second. Finding nothing gives null without a console message.
    for (std::size_t i = 0; i < archive_->items.size(); ++i) {
        const auto& it = archive_->items[i];
        if (!NameMatches(it, name)) continue;
        if (!KindMayMatch(it.type, cls)) continue;
        std::shared_ptr<Object> obj = LoadEntry(i);
        if (obj && cls.is(obj.get())) return obj;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Object>> AssetBundle::LoadAllAssets(const AssetClass& cls) {
    std::vector<std::shared_ptr<Object>> out;
    if (!archive_) {
        Console::LogError("Can't load assets from an unloaded asset bundle");
        return out;
    }
    for (std::size_t i = 0; i < archive_->items.size(); ++i) {
        if (!KindMayMatch(archive_->items[i].type, cls)) continue;
        std::shared_ptr<Object> obj = LoadEntry(i);
        // Results keep the index order; an entry that can't be loaded is reported by LoadEntry and
        // left out.
        if (obj && cls.is(obj.get())) out.push_back(std::move(obj));
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, const AssetClass& cls) {
    return std::make_shared<AssetBundleRequest>(this, std::string(name), cls, false);
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(const AssetClass& cls) {
    return std::make_shared<AssetBundleRequest>(this, std::string(), cls, true);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (IsDestroyed() || !archive_) return;
    BundleState& s = State();
    std::shared_ptr<AssetBundle> self;  // keeps this alive to the end of the call
    auto it = std::find_if(s.open.begin(), s.open.end(), [this](const auto& b) { return b.get() == this; });
    if (it != s.open.end()) {
        self = std::move(*it);
        s.open.erase(it);
    }
    // The bundle is emptied, closed and marked destroyed before its assets go, so code reached
    // through DestroyImmediate finds it already unloaded. A second Unload returns at the top.
    std::vector<std::shared_ptr<Object>> loaded = std::move(loaded_);
    loaded_.clear();
    archive_.reset();
    MarkDestroyed();
    for (auto& a : loaded) {
        if (!a || a->IsDestroyed()) continue;
        if (unloadAllLoadedObjects) DestroyImmediate(a.get());
        else s.kept.push_back(std::move(a));
    }
}

void AssetBundle::DestroyNow() {
    // Destroying the bundle object closes it and keeps its assets, as Unload(false) does.
    Unload(false);
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (const auto& b : State().open) out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    auto open = State().open;  // Unload edits the list
    for (const auto& b : open) b->Unload(unloadAllObjects);
}

int AssetBundle::OpenCount() { return State().openCount; }

void AssetBundle::SetMaxInflatedBytes(unsigned long long bytes) { MaxInflatedSetting() = bytes; }
unsigned long long AssetBundle::MaxInflatedBytes() { return MaxInflatedSetting(); }

// ---- requests ----

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path)
    : path_(std::move(path)), frame_(Time::FrameCount()), hold_(detail::HoldFor(path_)) {}

bool AssetBundleCreateRequest::IsDone() const {
    // Polling is what drives the load. A request made in frame 10 answers false for the rest of
    // that frame; the first poll in frame 11 or later loads the file on the spot and answers true.
    // While the hold is on, the answer is false whatever the frame.
    if (hold_ && hold_->held) return false;
    if (!finished_ && Time::FrameCount() > frame_) const_cast<AssetBundleCreateRequest*>(this)->Finish();
    return finished_;
}

void AssetBundleCreateRequest::Finish() {
    if (finished_) return;
    // Set before loading, so a nested call returns at once. A failed open also counts as finished,
    // with a null bundle, and Complete runs once, after the result is stored.
    finished_ = true;
    bundle_ = AssetBundle::LoadFromFile(path_);
    Complete();
}

AssetBundle* AssetBundleCreateRequest::assetBundle() {
    // Asking for the result loads at once, even in the frame of the request or while it is held.
    Finish();
    return bundle_.Get();
}

// The filter is kept by address, so it must outlive the request; those from ClassOf are static and
// do.
AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, const AssetClass& cls, bool all)
    : bundle_(bundle), name_(std::move(name)), cls_(&cls), all_(all), frame_(Time::FrameCount()),
      hold_(detail::HoldFor(name_)) {}

bool AssetBundleRequest::IsDone() const {
    if (hold_ && hold_->held) return false;
    if (!finished_ && Time::FrameCount() > frame_) const_cast<AssetBundleRequest*>(this)->Finish();
    return finished_;
}

void AssetBundleRequest::Finish() {
    if (finished_) return;
    finished_ = true;
    // The bundle may have been unloaded since the request was made. That is reported, the result
    // stays empty, and the request still completes so that waiting code can go on.
    AssetBundle* b = bundle_.Get();
    if (!b) {
        Console::LogError("Can't load \"" + name_ + "\": its asset bundle was unloaded");
    } else if (all_) {
        assets_ = b->LoadAllAssets(*cls_);
        if (!assets_.empty()) asset_ = assets_.front();
    } else {
        asset_ = b->LoadAsset(name_, *cls_);
    }
    Complete();
}

std::shared_ptr<Object> AssetBundleRequest::asset() {
    Finish();
    return asset_;
}

const std::vector<std::shared_ptr<Object>>& AssetBundleRequest::allAssets() {
    Finish();
    return assets_;
}

// ---- look-ups over every loaded asset ----

namespace {
// Sprites and sprite atlases take the texture they name from their bundle, when it holds one.
void LinkTextures(AssetBundle& bundle, Object& obj) {
    auto texture = [&bundle](const std::string& name) {
        return name.empty() ? nullptr : bundle.LoadAsset<Texture2D>(name);
    };
    // An existing link is kept, and a texture the bundle doesn't hold leaves the pointer null. The
    // loads started here go one level deep, since textures and animation clips have no links of
    // their own to fill.
    if (auto* s = dynamic_cast<Sprite*>(&obj); s && !s->texture) s->texture = texture(s->textureName);
    // A controller takes the clips it names from its bundle (a missing one stays out).
    if (auto* c = dynamic_cast<RuntimeAnimatorController*>(&obj); c && c->animationClips.empty())
        for (const std::string& name : c->clipNames)
            if (auto clip = bundle.LoadAsset<AnimationClip>(name)) c->animationClips.push_back(std::move(clip));
    if (auto* a = dynamic_cast<SpriteAtlas*>(&obj)) {
        for (const auto& s : a->sprites)
            if (s && !s->texture) s->texture = texture(s->textureName);
        // The atlas itself takes the image of its first sprite, as Decode gave all of them the
        // same texture name.
        if (!a->texture && !a->sprites.empty() && a->sprites.front()) a->texture = a->sprites.front()->texture;
    }
}

// The engine's own shaders, always present.
const std::vector<std::shared_ptr<Shader>>& BuiltinShaders() {
    static const std::vector<std::shared_ptr<Shader>> shaders = [] {
        std::vector<std::shared_ptr<Shader>> out;
        for (const BuiltinShader& b : BuiltinShaderTable()) {
            auto s = std::make_shared<Shader>();
            s->SetName(b.name);
            out.push_back(std::move(s));
        }
        return out;
    }();
    return shaders;
}
}  // namespace

// Stores a colour as four floats, "_Tint" becoming "_Tint.r" to "_Tint.a". They are separate from
// Material::SetColor's values, so GetMaterialColor is the matching reader; a channel never set
// reads as 0.
void SetMaterialColor(Material& m, const std::string& name, Color v) {
    m.SetFloat(name + ".r", v.r);
    m.SetFloat(name + ".g", v.g);
    m.SetFloat(name + ".b", v.b);
    m.SetFloat(name + ".a", v.a);
}

Color GetMaterialColor(const Material& m, const std::string& name) {
    return {m.GetFloat(name + ".r"), m.GetFloat(name + ".g"), m.GetFloat(name + ".b"), m.GetFloat(name + ".a")};
}

// Found among the loaded shaders (open bundles and kept assets), else among the engine's built-in
// ones (builtin_shaders.h).
Shader* Shader::Find(std::string_view name) {
    BundleState& s = State();
    // Looks at loaded slots without loading anything: an empty slot comes out of dynamic_cast as
    // null, so a shader still packed in an open bundle isn't found. A loaded shader hides a
    // built-in one of the same name.
    for (const auto& b : s.open)
        for (const auto& a : b->loaded_)
            if (auto* sh = dynamic_cast<Shader*>(a.get()); sh && !sh->IsDestroyed() && sh->Name() == name) return sh;
    for (const auto& a : s.kept)
        if (auto* sh = dynamic_cast<Shader*>(a.get()); sh && !sh->IsDestroyed() && sh->Name() == name) return sh;
    for (const auto& sh : BuiltinShaders())
        if (sh->Name() == name) return sh.get();
    return nullptr;
}

namespace {
struct UnloadCounts {
    int unusedCalls = 0;
    std::vector<int> unloaded;
};
UnloadCounts& Unloads() {
    static UnloadCounts u;
    return u;
}
}  // namespace

int Resources::UnloadUnusedAssetsCalls() { return Unloads().unusedCalls; }

void Resources::UnloadAsset(Object* asset) {
    // Records the id and leaves the object untouched; an asset given twice is listed twice.
    if (asset) Unloads().unloaded.push_back(asset->GetInstanceID());
}

const std::vector<int>& Resources::UnloadedAssets() { return Unloads().unloaded; }

void detail::ResetUnloadCounts() { Unloads() = UnloadCounts{}; }

int Resources::UnloadUnusedAssets() {
    ++Unloads().unusedCalls;
    BundleState& s = State();
    int n = 0;
    std::vector<std::shared_ptr<Object>> still;
    for (auto& a : s.kept) {
        if (a->IsDestroyed()) continue;
        // A count of 1 means the kept list is the sole owner; the loop takes `a` by reference so
        // as not to add to it. A kept sprite holds its texture, whose count is then 2: the sprite
        // goes in this call, the texture in the next.
        if (a.use_count() == 1) {
            DestroyImmediate(a.get());
            ++n;
        } else {
            still.push_back(std::move(a));
        }
    }
    // Destroyed assets leave the list here, including those found already destroyed, which aren't
    // counted in n.
    s.kept = std::move(still);
    return n;
}

}  // namespace engine
