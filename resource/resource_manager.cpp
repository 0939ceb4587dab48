/*
 * Names, shares and releases loaded resources through reference-counted handles. Each typed load
 * picks a handle class, an asset kind and the path, mostly with an asset name, for the shared Load
 * functions; ResNameLow joins such parts into a key for the handle table. Handles to be released
 * are queued, and Update drains that queue and frees what has rested in the recycle bin past its
 * delay. Instance makes the manager and the scene component that drives Update; Init then starts
 * manifests and shaders, and Shutdown empties the static state.
 */
#include "resource/resource_manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hotfix_build/asset_build_md5_manifest.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "resource/path_manager.h"
#include "resource/string_utils.h"
#include "core/utf16.h"

namespace ResourceLoad {

// ---- updater and recycle bin ----

void ResourceManagerUpdate::Update() { ResourceManager::Instance().Update(); }

// mBinSlot is the handle's index in entries_, negative while it is not in the bin, which makes the
// membership test and Remove independent of the bin's size. A second Add is ignored. The slot is
// written before the push because the move leaves h empty.
void RecycleBin::Add(std::shared_ptr<HRes> h) {
    if (h->mBinSlot >= 0) return;
    h->mBinSlot = static_cast<int>(entries_.size());
    entries_.push_back(std::move(h));
}

// Fills the gap with the last entry, so the order of entries is not kept: taking B out of A, B, C,
// D gives A, D, C, with D's slot now 1. The caller must hold its own reference to the handle,
// since the bin's is dropped before h.mBinSlot is written.
void RecycleBin::Remove(HRes& h) {
    if (h.mBinSlot < 0) return;
    std::size_t at = static_cast<std::size_t>(h.mBinSlot);
    if (at + 1 != entries_.size()) {
        entries_[at] = std::move(entries_.back());
        entries_[at]->mBinSlot = static_cast<int>(at);
    }
    entries_.pop_back();
    h.mBinSlot = -1;
}

// The slots are reset as well, or handles that live on would count as binned and a later Add would
// ignore them.
void RecycleBin::Clear() {
    for (auto& h : entries_) h->mBinSlot = -1;
    entries_.clear();
}

// ---- access and settings ----

ResourceManager& ResourceManager::Instance() {
    if (!mInstance) {
        std::lock_guard lock(mInstanceLock);
        if (!mInstance) mInstance.reset(new ResourceManager());
    }
    EnsureUpdater();
    return *mInstance;
}

// Uses an updater already in the scene before making one; the one made here survives scene loads.
// StartRoutine depends on it and starts nothing without it.
void ResourceManager::EnsureUpdater() {
    if (mUpdater) return;
    if (auto* found = engine::FindObjectOfType<ResourceManagerUpdate>()) {
        mUpdater = found;
        return;
    }
    engine::GameObject* go = engine::GameObject::Create("ResourceManagerUpdate");
    engine::DontDestroyOnLoad(go);
    mUpdater = go->AddComponent<ResourceManagerUpdate>();
}

// The settings are shared once found, so they outlast their scene holder. Until then each call
// searches the scene again, logs an error and returns null, which callers have to check.
ResourceLoadConfig* ResourceManager::Config() {
    if (!mConfig)
        if (auto* holder = engine::FindObjectOfType<ResourceLoadConfigRef>()) mConfig = holder->mConfig;
    if (!mConfig) engine::Console::LogError("!!!!!!!!!!!!!没再场景中找到ResourceLoadConfig脚本!!!!!!!!!!!!!!!!");
    return mConfig.get();
}

ResourceLoadMode ResourceManager::LoadMode() const {
    ResourceLoadConfig* cfg = Config();
    return cfg ? cfg->mResourceLoadMode : ResourceLoadMode::eAssetDatabase;
}

// Without an updater the routine is dropped unrun; for Init that means completeAction is not
// called.
void ResourceManager::StartRoutine(engine::Routine routine) {
    if (ResourceManagerUpdate* u = mUpdater.Get()) u->StartRoutine(std::move(routine));
}

// mIsInit says only that the start-up routine was handed over; completeAction is the sign that the
// manifests and shaders are through.
void ResourceManager::Init(QuarnCore::CallBack<> completeAction) {
    mLoadingCount = 0;
    StartRoutine(CoInit(std::move(completeAction)));
    mIsInit = true;
}

// The manifests and shaders are set up in bundle mode only. completeAction is taken by value so
// that it lives in the coroutine's frame across the co_await.
engine::Routine ResourceManager::CoInit(QuarnCore::CallBack<> completeAction) {
    if (Instance().LoadMode() == ResourceLoadMode::eAssetbundle) {
        HAssetBundle::InitAbmd5MainFest();
        HAssetBundle::InitManifest();
        co_await CoInitShader();
    }
    if (!completeAction.IsNone()) completeAction();
}

// ---- names ----

std::string ResourceManager::GetAssetName(const std::string& assetPath) {
    // ui/icons/coin gives coin. A path that ends in a separator gives an empty name, which the
    // name functions below treat as no asset name.
    std::size_t at = assetPath.find_last_of("/\\");
    return at == std::string::npos ? assetPath : assetPath.substr(at + 1);
}

// Spells a name as ui/main/Main(ePrefab), or as the path alone without an asset name. Letter case
// is left as given, so a caller that looks in mResMap lowers path and name first, as RefusedKind
// does; the spelling has to agree with ResNameLow.
std::string ResourceManager::GetResName(const std::string& assetPath, const std::string& assetName, AssetType assetType, bool) {
    if (assetName.empty()) return assetPath;
    return StringUtils::Join(assetPath, "/", assetName, "(", AssetTypeName(assetType), ")");
}

namespace {

// 'A'..'Z' of eight bytes get bit 0x20; every other byte stays as it is.
inline uint64_t Lower8(uint64_t x) {
    // Bit 7 of each byte is cleared first so that no sum carries into the next byte (at most 0x7F
    // + 0x3F = 0xBE).
    const uint64_t low7 = x & 0x7F7F7F7F7F7F7F7Full;
    const uint64_t aboveZ = low7 + 0x2525252525252525ull;   // bit 7 set where the byte > 'Z'
    const uint64_t fromA = low7 + 0x3F3F3F3F3F3F3F3Full;    // bit 7 set where the byte >= 'A'
    // Exactly one of the two marks is set when the low seven bits spell A..Z. 'A' (0x41) gives
    // 0x80 and 0x66, so its mark stays and, shifted by 2, becomes 0x20; '[' (0x5B) gives 0x9A and
    // 0x80, which cancel. ~x leaves out bytes of 0x80 and above, as in UTF-8 text.
    const uint64_t upper = (fromA ^ aboveZ) & ~x & 0x8080808080808080ull;
    return x | (upper >> 2);
}

// Joins the pieces of a name into whole 8-byte words (little-endian, the last one zero-padded) and
// takes the name's hash (res_name_key.h) word by word as it goes, so that the words are stored once
// and never read back. `acc` holds the `k` (0..7) bytes that do not make a whole word yet. Plain
// locals passed by reference, all inlined: the state stays in registers, never in memory that a
// word store could alias.
struct NameWords {
    // Where the next word goes. Flush does not check for room, so the buffer must hold the whole
    // name, the padded last word included.
    uint64_t* out;
    uint64_t acc = 0;
    unsigned k = 0;
    uint64_t h = res_name::kSeed;
};

[[gnu::always_inline]] inline void Flush(NameWords& s, uint64_t word) {
    *s.out++ = word;
    s.h = res_name::Step(s.h, word);
}

[[gnu::always_inline]] inline void Whole(NameWords& s, uint64_t x) {
    // A separate case, as the shift by 64 below would be undefined for k = 0. With k = 3 the low
    // five bytes of x fill the word and its top three (x >> 40) are held for the next; k itself
    // does not change.
    if (s.k == 0) return Flush(s, x);
    Flush(s, s.acc | x << (8 * s.k));
    s.acc = x >> (64 - 8 * s.k);
}

// x holds n (< 8) bytes, zero above.
[[gnu::always_inline]] inline void Part(NameWords& s, uint64_t x, unsigned n) {
    // The bytes above n must be zero, or they would be mixed into what is added later.
    s.acc |= x << (8 * s.k);
    s.k += n;
    if (s.k < 8) return;
    Flush(s, s.acc);
    s.k -= 8;
    // With 6 bytes held and 5 added, two complete the word, k becomes 3 and x >> 16 leaves the
    // other three.
    s.acc = x >> (8 * (n - s.k));   // the bytes of x past the word just flushed (none when k is 0)
}

// Two words lowered at once (one 16-byte vector step where the target has one).
[[gnu::always_inline]] inline void Lower2(uint64_t& a, uint64_t& b) {
#if defined(__SSE2__)
    __m128i v = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(a)), _mm_cvtsi64_si128(static_cast<long long>(b)));
    // The add wraps per byte and moves A..Z to -128..-103, the bottom of the signed range, because
    // the SSE2 byte compare is signed. A single test against -102 then finds the capitals; 'a'
    // lands on -96 and stays.
    const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - 'A')));
    const __m128i upper = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    v = _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    a = static_cast<uint64_t>(_mm_cvtsi128_si64(v));
    b = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
    a = Lower8(a);
    b = Lower8(b);
#endif
}

// Appends the n bytes at p, lowered when kLower: sixteen bytes a step; a rest of eight or more as
// its first and its last eight bytes (overlapping), lowered together; a shorter rest in one word.
template <bool kLower>
[[gnu::always_inline]] inline void Append(NameWords& s, const char* p, size_t n) {
    const char* start = p;
    for (; n >= 16; p += 16, n -= 16) {
        uint64_t a = res_name::Load8(p), b = res_name::Load8(p + 8);
        if (kLower) Lower2(a, b);
        Whole(s, a);
        Whole(s, b);
    }
    if (n >= 8) {
        // For a rest of 11 bytes a takes bytes 0 to 7 and b bytes 3 to 10; b >> 40 keeps bytes 8
        // to 10. At n = 8 the first load has it all, and the n > 8 test also avoids a shift by 64.
        uint64_t a = res_name::Load8(p), b = res_name::Load8(p + n - 8);
        if (kLower) Lower2(a, b);
        Whole(s, a);
        if (n > 8) Part(s, b >> (8 * (16 - n)), static_cast<unsigned>(n - 8));
    } else if (n != 0) {
        const uint64_t x = res_name::LoadTail(start, p, n);
        Part(s, kLower ? Lower8(x) : x, static_cast<unsigned>(n));
    }
}

}  // namespace

namespace {

// "(" + the kind's enumerator name + ")" of every kind, made once: the tail of a name with an asset name.
const std::array<std::string, 16> kKindSuffix = [] {
    std::array<std::string, 16> all;
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = StringUtils::Join("(", AssetTypeName(static_cast<AssetType>(i)), ")");
    return all;
}();

// The tail of a kind outside the enumeration (its number), kept until the next call on this thread.
[[gnu::cold, gnu::noinline]] std::string_view OtherKindSuffix(AssetType assetType) {
    thread_local std::string suffix;
    suffix = StringUtils::Join("(", AssetTypeName(assetType), ")");
    return suffix;
}

}  // namespace

// Builds the lowered name in mResNameWords, which is reused: the returned text and words point
// into it and hold only until the next call. The text must equal what GetResName gives for a
// lowered path and name, for the hash and comparison in the table to find the entry.
ResNameKey ResourceManager::ResNameLow(const std::string& assetPath, const std::string& assetName, AssetType assetType) {
    std::string_view suffix;
    if (!assetName.empty()) {
        // As an unsigned number a negative kind becomes a large one, so one comparison catches
        // both ends of the range.
        const auto kind = static_cast<uint32_t>(assetType);
        suffix = kind < kKindSuffix.size() ? std::string_view(kKindSuffix[kind]) : OtherKindSuffix(assetType);
    }
    const size_t size = assetPath.size() + (assetName.empty() ? 0 : assetName.size() + 1 + suffix.size());
    // Makes room for size / 8 + 1 words: a name of 20 bytes needs all 3, one of 16 bytes leaves a
    // word spare. The buffer only grows.
    if (mResNameWords.size() <= size / 8) mResNameWords.resize(size / 8 + 1);
    NameWords key{mResNameWords.data()};
    Append<true>(key, assetPath.data(), assetPath.size());
    if (!assetName.empty()) {
        Part(key, '/', 1);
        Append<true>(key, assetName.data(), assetName.size());
        // The suffix keeps its capitals, as in ePrefab, since GetResName does not lower it either.
        Append<false>(key, suffix.data(), suffix.size());
    }
    if (key.k != 0) Flush(key, key.acc);
    const uint64_t hash = res_name::Finish(key.h, size);
    return ResNameKey{std::string_view(reinterpret_cast<const char*>(mResNameWords.data()), size), mResNameWords.data(),
                      static_cast<size_t>(hash)};
}

namespace {

std::string Directory(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    std::string dir = at == std::string::npos ? std::string() : path.substr(0, at);
    for (char& c : dir)
        if (c == '\\') c = '/';
    return dir;
}

}  // namespace

void ResourceManager::RefusedKind(const std::string& assetPath, const std::string& assetName, AssetType assetType, bool isAll) {
    const std::string pathLow = core::AsciiToLower(assetPath), nameLow = core::AsciiToLower(assetName);
    std::string resName = GetResName(pathLow, nameLow, assetType, isAll);
    engine::Console::LogError("The resource name " + resName + " belongs to a resource of another kind");
    // Takes one reference off the entry under that name by changing the count directly, not
    // through Release, so no release work follows here. find leaves an unknown name without a new
    // entry.
    if (auto it = mResMap.find(resName); it != mResMap.end()) it->second->RefCount -= 1;
}

// ---- typed loads ----

using GO = engine::GameObject;

// The last part of path serves as the asset name, while path as a whole stays the first half of
// the resource name.
void ResourceManager::LoadPrefabInstance(const std::string& path, QuarnCore::CallBack<std::shared_ptr<GO>> callback, bool isSync) {
    Load<GO, HPrefab>(path, GetAssetName(path), AssetType::ePrefab, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadABPrefabInstance(const std::string& path, const std::string& assetName,
                                           QuarnCore::CallBack<std::shared_ptr<GO>> callback, bool isSync) {
    Load<GO, HPrefab>(path, assetName, AssetType::ePrefab, std::move(callback), isSync, false, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadPrefabInstanceCoRequest(const std::string& path) {
    return LoadCoRequest<GO, HPrefab>(path, GetAssetName(path), AssetType::ePrefab, false, false);
}
// Same path, name and kind as LoadPrefabInstance; only the last flag differs, which is true just
// for this load and its co-request form.
void ResourceManager::LoadPrefab(const std::string& path, Loaded<GO> callback, bool isSync) {
    Load<GO, HPrefab>(path, GetAssetName(path), AssetType::ePrefab, std::move(callback), isSync, false, true);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadPrefabCoRequest(const std::string& path) {
    return LoadCoRequest<GO, HPrefab>(path, GetAssetName(path), AssetType::ePrefab, false, true);
}
void ResourceManager::LoadSpriteUSA(const std::string& path, Loaded<engine::Sprite> callback, bool isSync) {
    // For ui/icons/coin bundle mode loads coin from ui/icons, while the asset database gets the
    // full path, so the resource name depends on the mode.
    std::string ab = LoadMode() == ResourceLoadMode::eAssetbundle ? Directory(path) : path;
    Load<engine::Sprite, HSprite>(ab, GetAssetName(path), AssetType::eSprite, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadSpriteSingle(const std::string& path, Loaded<engine::Sprite> callback, bool isSync) {
    Load<engine::Sprite, HSprite>(path, GetAssetName(path), AssetType::eSprite, std::move(callback), isSync, false, false);
}
// Uses the folder in both modes and, alone with its co-request form, sets the flag before the
// last.
void ResourceManager::LoadSprite(const std::string& path, Loaded<engine::Sprite> callback, bool isSync) {
    Load<engine::Sprite, HSprite>(Directory(path), GetAssetName(path), AssetType::eSprite, std::move(callback), isSync, true, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadSpriteCoRequest(const std::string& path) {
    return LoadCoRequest<engine::Sprite, HSprite>(Directory(path), GetAssetName(path), AssetType::eSprite, true, false);
}
void ResourceManager::LoadSpriteAll(const std::string& path, LoadedAll<engine::Sprite> callback, bool isSync) {
    LoadAll<engine::Sprite, HSprite>(path, AssetType::eSprite, std::move(callback), isSync, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadSpriteAllCoRequest(const std::string& path) {
    return LoadAllCoRequest<engine::Sprite, HSprite>(path, AssetType::eSprite, false);
}
void ResourceManager::LoadTexture(const std::string& path, Loaded<engine::Texture2D> callback, bool isSync) {
    Load<engine::Texture2D, HTexture>(path, GetAssetName(path), AssetType::eTexture, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadTextureAll(const std::string& path, LoadedAll<engine::Texture2D> callback, bool isSync) {
    LoadAll<engine::Texture2D, HTexture>(path, AssetType::eTexture, std::move(callback), isSync, false);
}
void ResourceManager::LoadABTexture(const std::string& path, const std::string& assetName, Loaded<engine::Texture2D> callback, bool isSync) {
    Load<engine::Texture2D, HTexture>(path, assetName, AssetType::eTexture, std::move(callback), isSync, false, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadTextureCoRequest(const std::string& path) {
    return LoadCoRequest<engine::Texture2D, HTexture>(path, GetAssetName(path), AssetType::eTexture, false, false);
}
void ResourceManager::LoadAudioClip(const std::string& path, Loaded<engine::AudioClip> callback, bool isSync) {
    Load<engine::AudioClip, HAudioCilp>(path, GetAssetName(path), AssetType::eAudioClip, std::move(callback), isSync, false, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadAudioClipCoRequest(const std::string& path) {
    return LoadCoRequest<engine::AudioClip, HAudioCilp>(path, GetAssetName(path), AssetType::eAudioClip, false, false);
}
void ResourceManager::LoadAnimationClip(const std::string& path, Loaded<engine::AnimationClip> callback, bool isSync) {
    Load<engine::AnimationClip, HAnimationClip>(path, GetAssetName(path), AssetType::eAnimationClip, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadABAnimationClipAll(const std::string& path, LoadedAll<engine::AnimationClip> callback, bool isSync) {
    LoadAll<engine::AnimationClip, HAnimationClip>(path, AssetType::eAnimationClip, std::move(callback), isSync, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadAnimationClipCoRequest(const std::string& path) {
    return LoadCoRequest<engine::AnimationClip, HAnimationClip>(path, GetAssetName(path), AssetType::eAnimationClip, false, false);
}
void ResourceManager::LoadMaterial(const std::string& path, Loaded<engine::Material> callback, bool isSync) {
    Load<engine::Material, HMaterial>(path, GetAssetName(path), AssetType::eMaterial, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadMaterialAll(const std::string& path, LoadedAll<engine::Material> callback, bool isSync) {
    LoadAll<engine::Material, HMaterial>(path, AssetType::eMaterial, std::move(callback), isSync, false);
}
void ResourceManager::LoadABMaterial(const std::string& path, const std::string& assetName, Loaded<engine::Material> callback, bool isSync) {
    Load<engine::Material, HMaterial>(path, assetName, AssetType::eMaterial, std::move(callback), isSync, false, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadMaterialCoRequest(const std::string& path) {
    return LoadCoRequest<engine::Material, HMaterial>(path, GetAssetName(path), AssetType::eMaterial, false, false);
}
void ResourceManager::LoadText(const std::string& path, Loaded<engine::TextAsset> callback, bool isSync) {
    Load<engine::TextAsset, HText>(path, GetAssetName(path), AssetType::eText, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadABText(const std::string& path, const std::string& assetName, Loaded<engine::TextAsset> callback, bool isSync) {
    Load<engine::TextAsset, HText>(path, assetName, AssetType::eText, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadABTextAll(const std::string& path, LoadedAll<engine::TextAsset> callback, bool isSync) {
    LoadAll<engine::TextAsset, HText>(path, AssetType::eText, std::move(callback), isSync, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadTextCoRequest(const std::string& path) {
    return LoadCoRequest<engine::TextAsset, HText>(path, GetAssetName(path), AssetType::eText, false, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadABTextCoRequest(const std::string& path, const std::string& assetName) {
    return LoadCoRequest<engine::TextAsset, HText>(path, assetName, AssetType::eText, false, false);
}
void ResourceManager::LoadABFont(const std::string& path, const std::string& assetName, Loaded<engine::Font> callback, bool isSync) {
    Load<engine::Font, HFont>(path, assetName, AssetType::eFont, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadScriptableObject(const std::string& path, Loaded<engine::ScriptableObject> callback, bool isSync) {
    Load<engine::ScriptableObject, HScriptableObject>(path, GetAssetName(path), AssetType::eScriptableObject, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadVideoClip(const std::string& path, Loaded<engine::VideoClip> callback, bool isSync) {
    Load<engine::VideoClip, HVideoClip>(path, GetAssetName(path), AssetType::eVideoClip, std::move(callback), isSync, false, false);
}
void ResourceManager::LoadAnimationControll(const std::string& path, Loaded<engine::RuntimeAnimatorController> callback, bool isSync) {
    Load<engine::RuntimeAnimatorController, HAnimationController>(path, GetAssetName(path), AssetType::eAnimationController,
                                                                  std::move(callback), isSync, false, false);
}
void ResourceManager::LoadShaderAll(const std::string& path, LoadedAll<engine::Shader> callback, bool isSync) {
    LoadAll<engine::Shader, HShader>(path, AssetType::eShader, std::move(callback), isSync, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadShaderAllCoRequest(const std::string& path) {
    return LoadAllCoRequest<engine::Shader, HShader>(path, AssetType::eShader, false);
}
std::shared_ptr<AsyncRequest> ResourceManager::LoadShaderVariantCollectionAllCoRequest(const std::string& path) {
    return LoadAllCoRequest<engine::ShaderVariantCollection, HShaderVariantCollection>(path, AssetType::eShaderVariantCollection, false);
}

// ---- releasing ----

void ResourceManager::AddReleaseRequest(std::shared_ptr<HRes> handle) {
    // Update holds this lock while it releases, and a release may queue another on the same
    // thread, so mLocker has to be one that its owner can lock again.
    std::lock_guard lock(mLocker);
    mReleaseRequestList.push_back(std::move(handle));
}

// Reads mInstance instead of calling Instance, so that a late release does not bring the manager
// back after Shutdown; the handle is then just let go.
void ResourceManager::QueueRelease(std::shared_ptr<HRes> handle) {
    if (ResourceManager* m = mInstance.get()) m->AddReleaseRequest(std::move(handle));
}

std::size_t ResourceManager::PendingReleaseCount() {
    std::lock_guard lock(mLocker);
    return mReleaseRequestList.size();
}

void ResourceManager::AddRecycleBin(HRes& handle) {
    // A handle already resting keeps its first time, so adding it again does not put off its
    // destruction.
    if (mRecycleBinMap.Contains(handle)) return;
    handle.RecycleBinPutInTime = engine::Time::RealtimeSinceStartup();
    mRecycleBinMap.Add(handle.shared_from_this());
}

void ResourceManager::RemoveRecycleBin(HRes& handle) {
    if (!mRecycleBinMap.Contains(handle)) return;
    handle.RecycleBinPutInTime = -1;
    mRecycleBinMap.Remove(handle);
}

void ResourceManager::Update() {
    // 1-2. Sweep the recycle bin: free what has rested longer than the delay with no reference.
    if (mRecycleBinMap.Count() != 0) {
        ResourceLoadConfig* cfg = Config();
        const float delay = cfg ? cfg->RECYBLEBIN_RES_DESTROY_TIME : 10.0f;
        const float now = engine::Time::RealtimeSinceStartup();
        for (const auto& h : mRecycleBinMap.Entries()) {
            // With a delay of 10 a handle binned at 100 is freed in the first pass later than 110.
            // One that is referenced again is passed over and stays in the bin.
            if (now - h->RecycleBinPutInTime > delay && h->RefCount == 0) {
                h->ReleaseReal();
                // Removal waits until the loop is done, as it moves entries about. The copy in the
                // list also keeps the handle alive while RemoveRecycleBin works on it.
                mRecycleBinRemoveList.push_back(h);
            }
        }
        for (const auto& h : mRecycleBinRemoveList) RemoveRecycleBin(*h);
        mRecycleBinRemoveList.clear();
    }
    // 3. Drain the release queue; releases queued meanwhile on this thread join the same pass,
    // after those queued before them. The queue is taken over a batch at a time, so that the
    // handles need no copy while they are released; each is let go of right after its release. The
    // handles lie anywhere in the heap: each is fetched 64 requests ahead (at some 8 ns a request,
    // more than a main-memory fetch takes), so that a long queue costs the same per request as a
    // short one; 16 ahead left a queue of 100,000 at 1.3 to 2 times the cost of one of 1,000.
    constexpr std::size_t kAhead = 64;
    std::lock_guard lock(mLocker);
    std::vector<std::shared_ptr<HRes>> batch;
    while (!mReleaseRequestList.empty()) {
        // Releases queued from here on go to the other vector, so batch does not grow or move
        // under the loop.
        batch.swap(mReleaseRequestList);
        const std::size_t n = batch.size();
        std::size_t i = 0;
        try {
            for (; i < n; ++i) {
                if (i + kAhead < n) {
                    const char* ahead = reinterpret_cast<const char*>(batch[i + kAhead].get());
                    __builtin_prefetch(ahead - 16, 1);   // the counts make_shared keeps in front, the class pointer
                    __builtin_prefetch(ahead + 40, 1);   // the reference count and the bundle (h_res.h)
                }
                batch[i]->Release(false);
                batch[i].reset();   // while its counts are at hand
            }
        } catch (...) {
            // What was not released stays queued, ahead of what came meanwhile.
            mReleaseRequestList.insert(mReleaseRequestList.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                                       std::make_move_iterator(batch.end()));
            // The request that threw is left out (i + 1), so the next pass goes on with the one
            // after it instead of meeting it again.
            throw;
        }
        batch.clear();
    }
    if (mReleaseRequestList.capacity() < batch.capacity()) mReleaseRequestList.swap(batch);   // keep the storage
}

void ResourceManager::ReleaseAll() {
    if (mShaderResRef) mShaderResRef->Release();
    if (mShaderVariantCollectionResRef) mShaderVariantCollectionResRef->Release();
    mShaderResRef.reset();
    mShaderVariantCollectionResRef.reset();
    mShaderMap.clear();
    mShaderVariantCollectionMap.clear();

    // Worked from a copy: Clear empties the bin's own list, and the copies keep the handles alive
    // until ReleaseReal is done.
    std::vector<std::shared_ptr<HRes>> bin = mRecycleBinMap.Entries();
    mRecycleBinMap.Clear();
    for (const auto& h : bin) {
        h->RecycleBinPutInTime = -1;
        h->ReleaseReal();
    }

    std::vector<std::shared_ptr<HRes>> snapshot;
    snapshot.reserve(mResMap.size());
    for (const auto& [name, h] : mResMap) snapshot.push_back(h);
    // The count is read once per handle: with RefCount 3, Release(true) runs three times. Going
    // over the snapshot lets a release change mResMap without upsetting the loop.
    for (const auto& h : snapshot)
        for (int n = h->RefCount; n > 0; --n) h->Release(true);

    HAssetBundle::ReleaseAssetBundleManifest();
}

void ResourceManager::ReleaseInIdle() {
    // References are dropped as soon as their last holder lets go, so nothing waits for a collector.
    engine::Resources::UnloadUnusedAssets();
}

void ResourceManager::Shutdown() {
    {
        std::lock_guard lock(mInstanceLock);
        mInstance.reset();
    }
    // Static state outlives the instance. Emptying it makes a later Instance search for updater
    // and settings anew.
    mConfig.reset();
    mUpdater.Reset();
    HRes::mAssetReuqestMap.clear();
    ABRequest::mABDataMap.clear();
    ABRequest::DownloadPlayHandler.Clear();
    HAssetBundle::ReleaseAssetBundleManifest();
    PathManager::Reset();
}

}  // namespace ResourceLoad
