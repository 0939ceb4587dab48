/*
 * Gives renderers their place in the engine's light-map table and takes it back when they go.
 * EvPLightmapData asks through Request, receives an index from GetLightMapIndex and later returns
 * its reference through DisposeLightmapData, with the same three textures, because these are the
 * key by which a set is found. The manager's list and its counts have to change together, and
 * Rebuild then copies the list to the engine. The two prefab classes bypass the manager and write
 * stored values straight to their renderer.
 */
#include "graphics/scene/lightmap_manager.h"

namespace FrameWork::Lightmap {

namespace {

using Set = std::shared_ptr<LightmapSet>;
using Tex = std::shared_ptr<engine::Texture2D>;

// A hole is not live, and neither is a set whose three textures are all missing.
bool Live(const Set& s) { return s && (s->lightmapColor || s->lightmapDir || s->shadowMask); }

// Textures are compared by pointer, so two loaded copies of one image make two sets. The set must
// not be null; callers test Live first.
bool Matches(const Set& s, const Tex& color, const Tex& dir, const Tex& mask) {
    return s->lightmapColor == color && s->lightmapDir == dir && s->shadowMask == mask;
}

Set MakeSet(const Tex& color, const Tex& dir, const Tex& mask) {
    auto s = std::make_shared<LightmapSet>();
    s->lightmapColor = color;
    s->lightmapDir = dir;
    s->shadowMask = mask;
    return s;
}

}  // namespace

// ---- manager ----

void LightmapManager::Request(const core::Delegate<void()>& action) {
    // The cast picks the Transform overload; a bare nullptr would fit both pointer overloads and
    // not compile.
    CreateInstance(static_cast<engine::Transform*>(nullptr));
    ManagerBase::Request(_instance, action);
}

LightmapManager* LightmapManager::CreateInstance(engine::Transform* parent) {
    LightmapManager* m = ManagerBase::CreateInstance(_instance, NameDefine, parent);
    if (m) m->isSetuped = true;
    return m;
}

LightmapManager* LightmapManager::CreateInstance(engine::GameObject* target) {
    LightmapManager* m = CreateInstanceOnSceneObject(_instance, target);
    if (m) m->isSetuped = true;
    return m;
}

void LightmapManager::Awake() {
    VerifyUniqueOnInit(_instance, this, core::Delegate<void()>([this] { GetGameObject()->SetName(NameDefine); }));
}

void LightmapManager::OnDestroy() { VerifyUniqueOnDispose(_instance, this); }

int LightmapManager::CountOf(int index) const {
    if (index < 0 || index >= static_cast<int>(m_lightmapDatas.size()) || !m_lightmapDatas[index]) return 0;
    auto it = m_LightmapDataCounts.find(m_lightmapDatas[index]);
    return it == m_LightmapDataCounts.end() ? 0 : it->second;
}

int LightmapManager::GetLightMapIndex(const Tex& color, const Tex& dir, const Tex& mask) {
    if (!color && !dir && !mask) return -1;
    // A set already in the list only gains a reference. The table does not change, so no rebuild
    // is needed.
    for (std::size_t i = 0; i < m_lightmapDatas.size(); ++i) {
        const Set& s = m_lightmapDatas[i];
        if (Live(s) && Matches(s, color, dir, mask)) {
            ++m_LightmapDataCounts[s];
            return static_cast<int>(i);
        }
    }
    Set made = MakeSet(color, dir, mask);
    m_LightmapDataCounts[made] = 1;
    // The first hole is filled before the list grows. With A, a hole and C, a new set gets index 1
    // while A and C keep 0 and 2; with no hole it would be appended.
    for (std::size_t i = 0; i < m_lightmapDatas.size(); ++i) {
        if (!m_lightmapDatas[i]) {
            m_lightmapDatas[i] = made;
            Rebuild(made);
            return static_cast<int>(i);
        }
    }
    m_lightmapDatas.push_back(made);
    Rebuild(made);
    return static_cast<int>(m_lightmapDatas.size()) - 1;
}

void LightmapManager::DisposeLightmapData(const Tex& color, const Tex& dir, const Tex& mask) {
    // Any other live set will do as filler; Rebuild puts it where the list has holes.
    Set filler;
    bool released = false;
    for (Set& s : m_lightmapDatas) {
        if (!Live(s)) continue;
        if (Matches(s, color, dir, mask)) {
            auto it = m_LightmapDataCounts.find(s);
            // The count drops only when an entry is found. From 2 it goes to 1 and the set stays;
            // from 1 it reaches 0 and the set is freed. The map's key owns the set as well, so
            // both the entry and the list's pointer have to go.
            if (it != m_LightmapDataCounts.end() && --it->second <= 0) {
                m_LightmapDataCounts.erase(it);
                s.reset();  // a hole: the other indices stay
                released = true;
            }
        } else {
            filler = s;
        }
        if (filler && released) break;
    }
    // No filler means that no other live set exists. If the set just handled still has references,
    // as when its count fell from 2 to 1, the list must stay, because its index is in use.
    // Otherwise the list can shrink to nothing, as no index is in use any more.
    if (!filler) {
        bool stillUsed = false;
        for (const Set& s : m_lightmapDatas)
            if (Live(s) && Matches(s, color, dir, mask) && m_LightmapDataCounts.count(s) && m_LightmapDataCounts[s] > 0)
                stillUsed = true;
        if (!stillUsed) m_lightmapDatas.clear();  // only holes were left
    }
    if (released) Rebuild(filler);
}

void LightmapManager::ResetLightmaps() {
    // The counts are keyed by the sets in the list, so the two are emptied together.
    m_lightmapDatas.clear();
    m_LightmapDataCounts.clear();
    engine::LightmapSettings::lightmaps.clear();
}

void LightmapManager::Rebuild(const Set& filler) {
    // The table has the list's length, so a set's index is the same in both. It is built aside and
    // moved in whole.
    std::vector<engine::LightmapData> table(m_lightmapDatas.size());
    for (std::size_t i = 0; i < m_lightmapDatas.size(); ++i) {
        // With A, a hole and C, and C as filler, the table becomes A, C, C.
        const Set& s = m_lightmapDatas[i] ? m_lightmapDatas[i] : filler;
        if (!s) continue;  // a hole without a filler: an empty entry
        table[i].lightmapColor = s->lightmapColor;
        table[i].lightmapDir = s->lightmapDir;
    }
    engine::LightmapSettings::lightmaps = std::move(table);
}

// ---- fixed index ----

// The cache is looked up again when it belongs to another object (a copy of a live one).
engine::Renderer* PrefabLightmapData::GetRenderer() {
    if (!renderer_ || renderer_->GetGameObject() != GetGameObject()) renderer_ = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    return renderer_.Get();
}

void PrefabLightmapData::OnEnable() {
    if (AutoLoadOnEnable) LoadLightmap();
}

void PrefabLightmapData::SaveLightmap() {
    if (engine::Renderer* r = GetRenderer()) SaveLightmap(r->lightmapIndex, r->lightmapScaleOffset);
}

void PrefabLightmapData::SaveLightmap(int index, engine::Vector4 scaleOffset) {
    // Only the stored values change; the renderer gets them at the next LoadLightmap.
    lightmapIndex = index;
    lightmapScaleOffset = scaleOffset;
}

void PrefabLightmapData::LoadLightmap() {
    engine::Renderer* r = GetRenderer();
    if (!r) return;
    r->lightmapIndex = lightmapIndex;
    r->lightmapScaleOffset = lightmapScaleOffset;
}

// ---- shared light maps ----

void EvPLightmapData::LoadLightmap() {
    if (!GetRenderer() || isInitStart) return;
    // Set before the request, which may run its action at once: the action returns early while
    // this flag is false.
    isInitStart = true;
    // The request may run after this object is destroyed, so it holds a reference that can be
    // tested and not a bare `this`.
    engine::Ref<EvPLightmapData> self(this);
    LightmapManager::Request(core::Delegate<void()>([self] {
        EvPLightmapData* d = self.Get();
        LightmapManager* m = LightmapManager::Instance();
        if (!d || !m || !d->isInitStart) return;  // released or gone before the request ran
        engine::Renderer* r = d->GetRenderer();
        if (!r) return;
        r->lightmapScaleOffset = d->lightmapScaleOffset;
        d->lightmapIndex = m->GetLightMapIndex(d->lightmapColor, d->lightmapDir, d->shadowMask);
        r->lightmapIndex = d->lightmapIndex;
        // From here on an index has been taken, and this flag is what Release tests before giving
        // it back.
        d->isInitOver = true;
    }));
}

void EvPLightmapData::Release() {
    if (!isInitOver) return;
    isInitStart = false;
    // Both OnDisable and OnDestroy call Release. With this flag cleared the second call returns at
    // the top, so the reference is not given back twice.
    isInitOver = false;
    if (engine::Renderer* r = GetRenderer()) {
        r->lightmapIndex = -1;
        r->lightmapScaleOffset = engine::Vector4(0, 0, 1, 1);
    }
    // At shutdown the manager may already be gone, and its counts with it.
    if (LightmapManager::IsInit()) LightmapManager::Instance()->DisposeLightmapData(lightmapColor, lightmapDir, shadowMask);
}

// ---- fixed index with two light maps ----

void PrefabMultiLightmapData::OnEnable() {
    if (AutoLoadOnEnable) LoadLightmap();
}

void PrefabMultiLightmapData::SaveLightmapIndexOffset(int index, engine::Vector4 scaleOffset) {
    lightmapIndex = index;
    lightmapScaleOffset = scaleOffset;
}

void PrefabMultiLightmapData::Apply(engine::Renderer* r) {
    // Starting from an empty block drops the previous pair. With two maps and indexes 0 and 2,
    // only "_LightMap_1" is bound, and no old "_LightMap_2" lingers.
    block_ = engine::MaterialPropertyBlock{};
    const int n = static_cast<int>(lightmapColors.size());
    if (StartIndex >= 0 && StartIndex < n) block_.SetTexture("_LightMap_1", lightmapColors[StartIndex]);
    if (EndIndex >= 0 && EndIndex < n) block_.SetTexture("_LightMap_2", lightmapColors[EndIndex]);
    r->SetPropertyBlock(block_);
}

void PrefabMultiLightmapData::LoadLightmap() {
    if (!renderer_ || renderer_->GetGameObject() != GetGameObject())
        renderer_ = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    engine::Renderer* r = renderer_.Get();
    if (!r) return;
    r->lightmapIndex = lightmapIndex;
    r->lightmapScaleOffset = lightmapScaleOffset;
    Apply(r);
}

void PrefabMultiLightmapData::LoadLightmapByIndex(int start, int end) {
    if (!renderer_ || renderer_->GetGameObject() != GetGameObject())
        renderer_ = engine::Ref<engine::Renderer>(GetComponent<engine::Renderer>());
    engine::Renderer* r = renderer_.Get();
    if (!r) return;
    r->lightmapIndex = lightmapIndex;
    r->lightmapScaleOffset = lightmapScaleOffset;
    // The pair is stored, so a later LoadLightmap binds the same two maps. Without a renderer this
    // point is not reached and the old pair stays.
    StartIndex = start;
    EndIndex = end;
    Apply(r);
}

}  // namespace FrameWork::Lightmap
