/*
 * Changes how roles, objects and effects look and puts them back. Ghost fade works through global
 * shader values, brightness through property blocks, the role states through swapped materials,
 * the outline through cached copies and the dissolve through a component. Methods gather renderers
 * into shared scratch lists and empty them at the end, so one must not run inside another's loop.
 * Swaps record the earlier material per renderer for Restore, while outline and dissolve rely on a
 * caching call made beforehand. The data asset arrives some time after Init; until then fallbacks
 * apply or nothing changes.
 */
#include "graphics/scene/common_effect.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>

#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "resource/resource_manager.h"

namespace DavodoVorovo {

namespace {

constexpr const char* kControlLight = "_CONTROLLIGHT";
constexpr const char* kControlLightIntensity = "_ControlLightIntensity";
constexpr const char* kControlEffLightIntensity = "_ControlEffLightIntensity";
constexpr const char* kExclude = "_ExcludeControlLight";
constexpr const char* kColor = "_Color";
constexpr const char* kOutline = "SECONDOUTLINE";
constexpr const char* kInstanceSuffix = " (Instance)";
constexpr float kFallbackControl = 0.1f, kFallbackEffControl = 0.3f;

engine::GameObject* ObjectOf(engine::Transform* t) { return t ? t->GetGameObject() : nullptr; }

// Reads the first slot through the shared list, which makes no material instance. Null means no
// renderer, no slots or an empty first slot.
engine::Material* Shared(engine::Renderer* r) {
    if (!r) return nullptr;
    const auto& m = r->SharedMaterials();
    return m.empty() ? nullptr : m.front().get();
}

// Points into the renderer's own slot, so the result is good only until the renderer's materials
// change. Callers copy the shared_ptr before they swap.
const std::shared_ptr<engine::Material>* SharedPtr(engine::Renderer* r) {
    if (!r) return nullptr;
    const auto& m = r->SharedMaterials();
    return m.empty() || !m.front() ? nullptr : &m.front();
}

// Joins path parts with "/", an empty part adding nothing.
std::string JoinPath(std::string a, const std::string& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    if (a.back() != '/') a += '/';
    return a + b;
}

void RemoveAll(std::string& s, const std::string& what) {
    // The search goes on from the place of the cut. `what` must not be empty: an empty text would
    // be found at the same place forever.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

}  // namespace

// ---- lifetime ----

CommonEffect* CommonEffect::Instance() {
    // Made on first use, and made anew by the first call after Dispose.
    if (!mInstance) mInstance = std::make_unique<CommonEffect>();
    return mInstance.get();
}

void CommonEffect::Init() {
    ++initCount;
    CommonEffectSO::Register();
    ReInit();
    // Marks this load. If Init runs twice, the first load carries 1 and the second 2; when the
    // first arrives it no longer matches and only gives its reference back. So a late answer can't
    // replace newer data.
    const int generation = ++generation_;
    const std::string path = mCommonEffectDataPath;
    ResourceLoad::ResourceManager::Instance().LoadScriptableObject(
        path, ResourceLoad::Loaded<engine::ScriptableObject>([this, generation, path](
                                                                 std::shared_ptr<engine::ScriptableObject> asset,
                                                                 std::shared_ptr<ResourceLoad::ResRef> ref) {
            // `this` is alive while the generation matches: every Init and Dispose moves it on.
            if (mInstance.get() != this || generation != generation_) {
                if (ref) ref->Release();
                return;
            }
            if (!asset || !ref) {
                engine::Console::LogError(path + kLoadFailed);
                if (ref) ref->Release();
                return;
            }
            // An asset of another type leaves EffData empty, and the methods then act as they do
            // without data. EffData is replaced before the old reference is released.
            EffData = std::dynamic_pointer_cast<CommonEffectSO>(asset);
            if (mCommonEffectDataRef) mCommonEffectDataRef->Release();
            mCommonEffectDataRef = std::move(ref);
        }));
}

void CommonEffect::ReInit() {
    if (!mMatPropertyBlock) mMatPropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
    // Records are dropped without putting anything back on the renderers. Effects have to be
    // stopped first, as a Restore after this finds no entry and leaves the swapped look.
    roleSharedMatDics_.clear();
    selectObjSharedMatDics_.clear();
    DestroyOutlineCopies();
    changeMatSharedMatDics_.clear();
    mInvisibleColor = engine::Color::White();
    mOtherColor = engine::Color::White();
}

void CommonEffect::Clear() {
    // Ghost fade is global shader state and would outlive this object, so it is switched off here.
    SetGhostFadeState(false);
    DestroyOutlineCopies();
    mMatPropertyBlock.reset();
    roleSharedMatDics_.clear();
    selectObjSharedMatDics_.clear();
    changeMatSharedMatDics_.clear();
}

void CommonEffect::Dispose() {
    // Moved on first, so that a load still under way is turned away when it arrives.
    ++generation_;
    Clear();
    EffData.reset();
    if (mCommonEffectDataRef) mCommonEffectDataRef->Release();
    mCommonEffectDataRef.reset();
    if (mInstance.get() == this) mInstance.reset();  // `this` is gone from here on
}

// A copy may already have been destroyed elsewhere, hence the IsDestroyed test.
// selectObjSharedMatDics_ is keyed by the addresses of these copies, so the callers clear it along
// with them.
void CommonEffect::DestroyOutlineCopies() {
    for (auto& [source, copy] : selectObjNewMatDics_)
        if (copy && !copy->IsDestroyed()) engine::DestroyImmediate(copy.get());
    selectObjNewMatDics_.clear();
}

// ---- scratch lists ----

void CommonEffect::ClearScratch() {
    // The lists hold plain pointers that mustn't outlive the call using them. clear() keeps the
    // capacity, so repeated collecting soon stops allocating.
    tempRendererList.clear();
    tempMeshRendererList.clear();
    tempSkinnedMeshRendererList.clear();
    tempCast_.clear();
}

namespace {

// Every T on `target` and its descendants, inactive ones included, in the order
// GetComponentsInChildren gives them. T is a final class, so the exact type test answers what the
// cast would, without the cast's search through the class tree.
template <class T>
void CollectFinalComponents(engine::GameObject* target, std::vector<T*>& out) {
    static_assert(std::is_final_v<T>, "only a final class is found by its exact type");
    engine::detail::VisitSubtree(
        target, true,
        [](engine::GameObject* go, void* ctx) {
            auto& list = *static_cast<std::vector<T*>*>(ctx);
            for (int i = 0; i < go->ComponentCount(); ++i) {
                engine::Component* c = go->ComponentAt(i);
                if (c && typeid(*c) == typeid(T)) list.push_back(static_cast<T*>(c));
            }
            return false;
        },
        &out);
}

}  // namespace

void CommonEffect::CollectSkinned(engine::GameObject* target) {
    // Empties all the scratch lists, not just its own, so the result of an earlier Collect call is
    // lost here.
    ClearScratch();
    CollectFinalComponents(target, tempSkinnedMeshRendererList);
}

void CommonEffect::CollectMesh(engine::GameObject* target) {
    ClearScratch();
    CollectFinalComponents(target, tempMeshRendererList);
}

void CommonEffect::CollectAll(engine::GameObject* target) {
    ClearScratch();
    // Uses target unchecked; callers turn null away first. Inactive children are included.
    target->GetComponentsInChildren(tempRendererList, true);
}

// ---- ghost fade and bright exclusion ----

void CommonEffect::SetGhostFadeState(bool enable) {
    if (!enable) {
        engine::ShaderKeywords::DisableKeyword(kControlLight);
        // Both intensities return to 1 together with the keyword, so no dimmed value stays behind
        // in the globals.
        engine::ShaderGlobals::SetGlobalFloat(kControlLightIntensity, 1);
        engine::ShaderGlobals::SetGlobalFloat(kControlEffLightIntensity, 1);
        return;
    }
    engine::ShaderKeywords::EnableKeyword(kControlLight);
    if (EffData) {
        engine::ShaderGlobals::SetGlobalFloat(kControlLightIntensity, EffData->ControlIntensity);
        engine::ShaderGlobals::SetGlobalFloat(kControlEffLightIntensity, EffData->EffectControlIntensity);
    } else {
        // The fade still works without the data asset, using 0.1 for the scene and 0.3 for
        // effects.
        engine::Console::LogError(kNoData);
        engine::ShaderGlobals::SetGlobalFloat(kControlLightIntensity, kFallbackControl);
        engine::ShaderGlobals::SetGlobalFloat(kControlEffLightIntensity, kFallbackEffControl);
    }
}

void CommonEffect::UpdateGhostFadeIntensity(float value) {
    // One value goes to both intensities, in place of the two separate ones SetGhostFadeState set.
    // The keyword stays as it is.
    engine::ShaderGlobals::SetGlobalFloat(kControlLightIntensity, value);
    engine::ShaderGlobals::SetGlobalFloat(kControlEffLightIntensity, value);
}

void CommonEffect::SetBright(std::vector<engine::Renderer*>& list, bool bright) {
    // Clear drops the block, so it is made again on demand.
    if (!mMatPropertyBlock) mMatPropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
    engine::MaterialPropertyBlock& block = *mMatPropertyBlock;
    for (engine::Renderer* r : list) {
        if (!Shared(r)) continue;
        // Setting a block replaces all the renderer's overrides. Reading the current ones first
        // keeps the others, and also overwrites what the shared block still holds from the
        // previous renderer.
        r->GetPropertyBlock(block);
        block.SetFloat(kExclude, bright ? 1.0f : 0.0f);
        r->SetPropertyBlock(block);
    }
}

void CommonEffect::SetRoleBright(engine::GameObject* target, bool bright, bool) {
    if (!target) return;
    CollectSkinned(target);
    // A vector of SkinnedMeshRenderer pointers can't be passed as a vector of Renderer pointers,
    // so the entries are copied into a list of the base type.
    tempCast_.assign(tempSkinnedMeshRendererList.begin(), tempSkinnedMeshRendererList.end());
    SetBright(tempCast_, bright);
    ClearScratch();
}

void CommonEffect::SetFucosBright(engine::GameObject* target, bool bright) {
    if (!target) return;
    CollectAll(target);
    SetBright(tempRendererList, bright);
    ClearScratch();
}

void CommonEffect::SetEffectBright(engine::GameObject* target, bool bright) {
    if (!target) return;
    if (!mMatPropertyBlock) mMatPropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
    engine::MaterialPropertyBlock& block = *mMatPropertyBlock;
    CollectAll(target);
    for (engine::Renderer* r : tempRendererList) {
        if (!Shared(r)) continue;
        const std::size_t slots = r->SharedMaterials().size();
        r->GetPropertyBlock(block);
        block.SetFloat(kExclude, bright ? 1.0f : 0.0f);
        r->SetPropertyBlock(block);
        // The second slot is also written through its own block, because a block set for one slot
        // takes precedence over the renderer-wide one. Index 1 exists only with more than one
        // slot.
        if (slots > 1) {
            r->GetPropertyBlock(block, 1);
            block.SetFloat(kExclude, bright ? 1.0f : 0.0f);
            r->SetPropertyBlock(block, 1);
        }
    }
    ClearScratch();
}

// ---- swaps ----

std::shared_ptr<engine::Shader> CommonEffect::GetNewShader(engine::Renderer* renderer, const std::string& suffix) {
    engine::Material* m = Shared(renderer);
    if (!m) return nullptr;
    // Null tells the caller to leave the renderer alone. A shader "Role/Body" with suffix "_X"
    // asks for "Role/Body_X"; on a second call the suffix is found and the result is null, which
    // keeps ShaderSwap from recording an already swapped material as the original.
    if (m->shaderName.find(suffix) != std::string::npos) return nullptr;
    const std::string name = m->shaderName + suffix;
    auto& resources = ResourceLoad::ResourceManager::Instance();
    if (!resources.IsContainsShader(name)) return nullptr;
    return resources.GetShader(name);
}

void CommonEffect::CacheRoleSharedMaterials(engine::GameObject* target) {
    if (!target) return;
    CollectSkinned(target);
    // Entries are keyed by material name, so of two materials with one name the later stays. This
    // must run while the renderers show their normal materials, since whatever they show now is
    // what a dissolve ends with.
    for (engine::SkinnedMeshRenderer* r : tempSkinnedMeshRendererList)
        if (const auto* m = SharedPtr(r)) roleSharedMatDics_[(*m)->Name()] = *m;
    ClearScratch();
}

void CommonEffect::ShaderSwap(engine::GameObject* target, const std::string& suffix, float alpha) {
    if (!target) return;
    CollectSkinned(target);
    for (engine::SkinnedMeshRenderer* r : tempSkinnedMeshRendererList) {
        const auto* shared = SharedPtr(r);
        if (!shared) continue;
        const std::shared_ptr<engine::Shader> variant = GetNewShader(r, suffix);
        if (!variant) continue;
        // Holds its own reference, because Materials() below puts an instance into the slot that
        // `shared` points to.
        const std::shared_ptr<engine::Material> old = *shared;
        // One material is remembered per renderer. A second swap records whatever is shown at that
        // moment, so an effect has to be stopped before another starts.
        changeMatSharedMatDics_[r] = old;
        // The renderer's own instance takes the new shader, so other roles using the same asset
        // keep theirs.
        engine::Material* own = r->Materials().front().get();
        own->SetShader(*variant);
        // RestoreRoleSharedMaterial finds the original by name, so the instance has to carry the
        // original's name.
        own->SetName(old->Name());
        // Only alpha changes; red, green and blue stay at the white set by ReInit.
        mInvisibleColor.a = alpha;
        own->SetColor(kColor, mInvisibleColor);
    }
    ClearScratch();
}

void CommonEffect::MaterialSwap(engine::GameObject* target, const std::shared_ptr<engine::Material>& material) {
    // Without the data asset's material nothing changes (a renderer is never left without one).
    if (!target || !material) return;
    CollectSkinned(target);
    for (engine::SkinnedMeshRenderer* r : tempSkinnedMeshRendererList) {
        const auto* shared = SharedPtr(r);
        if (!shared) continue;
        // Recorded before the renderer is changed, since `shared` would show the new material
        // afterwards.
        changeMatSharedMatDics_[r] = *shared;
        r->SetSharedMaterial(material);
    }
    ClearScratch();
}

// `destroy` is true after ShaderSwap, which left an instance made for this renderer alone. It is
// false after MaterialSwap, where the renderer shows the data asset's material, which others may
// be using too.
void CommonEffect::Restore(engine::GameObject* target, bool destroy) {
    if (!target) return;
    CollectSkinned(target);
    for (engine::SkinnedMeshRenderer* r : tempSkinnedMeshRendererList) {
        // Renderers without a record never took part in a swap and are passed over. Records stay
        // in the map after use, so a repeated stop puts the same material back.
        const auto it = changeMatSharedMatDics_.find(r);
        if (it == changeMatSharedMatDics_.end()) continue;
        if (destroy) {
            // The renderer's current instance goes (made by the shader swap, or made here when the
            // renderer still shows a shared material).
            const auto& own = r->Materials();
            if (!own.empty() && own.front() && !own.front()->IsDestroyed()) engine::DestroyImmediate(own.front().get());
        }
        // Comes after the destruction, so the renderer ends up with the recorded material and not
        // a destroyed one.
        r->SetSharedMaterial(it->second);
    }
    ClearScratch();
}

void CommonEffect::UpdateColor(engine::GameObject* target, const engine::Color& color) {
    if (!target) return;
    CollectSkinned(target);
    for (engine::SkinnedMeshRenderer* r : tempSkinnedMeshRendererList) {
        // After ShaderSwap the first shared slot holds the renderer's own instance, so the colour
        // stays with this target.
        engine::Material* m = Shared(r);
        if (!m || changeMatSharedMatDics_.find(r) == changeMatSharedMatDics_.end()) break;
        m->SetColor(kColor, color);
    }
    ClearScratch();
}

void CommonEffect::StartRoleInvisibleEffect(engine::GameObject* target) {
    // Without data the alpha is 0; UpdateRoleVisibleIndensity can change it afterwards.
    ShaderSwap(target, mInvisibleShaderNameSuffix, EffData ? EffData->VisibleIndensity : 0.0f);
}

void CommonEffect::UpdateRoleVisibleIndensity(engine::GameObject* target, float alpha, float r, float g, float b) {
    if (!target) return;
    // Kept apart from mInvisibleColor, so a tint given here doesn't carry over into the next
    // ShaderSwap.
    mOtherColor = engine::Color{r, g, b, alpha};
    UpdateColor(target, mOtherColor);
}

void CommonEffect::StopRoleInvisibleEffect(engine::GameObject* target) { Restore(target, true); }

void CommonEffect::StartRoleTransparentEffect(engine::Transform* target, float alpha) {
    ShaderSwap(ObjectOf(target), mTransNoOutlineShaderNameSuffix, alpha);
}

void CommonEffect::UpdateRoleTransparent(engine::Transform* target, float alpha) {
    if (!target) return;
    // An alpha of 0.5 writes the colour 1, 1, 1, 0.5. The value is also remembered until the next
    // swap or update sets it.
    mInvisibleColor.a = alpha;
    UpdateColor(ObjectOf(target), mInvisibleColor);
}

void CommonEffect::StopRoleTransparentEffect(engine::Transform* target) { Restore(ObjectOf(target), true); }

void CommonEffect::StartRoleFrozenEffect(engine::GameObject* target) {
    // Without the data asset a null material is passed, and MaterialSwap then changes nothing.
    MaterialSwap(target, EffData ? EffData->FrozenMat : nullptr);
}
void CommonEffect::StopRoleFrozenEffect(engine::GameObject* target) { Restore(target, false); }
void CommonEffect::StartRoleStoneEffect(engine::GameObject* target) {
    MaterialSwap(target, EffData ? EffData->StoneMat : nullptr);
}
void CommonEffect::StopRoleStoneEffect(engine::GameObject* target) { Restore(target, false); }

// ---- selection outline ----

void CommonEffect::CacheSelect(std::vector<engine::Renderer*>& list) {
    for (engine::Renderer* r : list) {
        const auto* shared = SharedPtr(r);
        // One copy is made per source material, not per renderer: thirty boxes sharing a material
        // share one copy. Caching has to come before selecting, because a selected renderer shows
        // the copy, which would then be taken for a new source.
        if (!shared || selectObjNewMatDics_.count(shared->get())) continue;
        auto copy = std::make_shared<engine::Material>(**shared);
        copy->SetName((*shared)->Name());
        // The two maps mirror each other: source to copy for SelectOn, copy to source for
        // SelectOff. The key here is a bare address, kept valid by the other map owning the copy.
        selectObjSharedMatDics_[copy.get()] = *shared;
        selectObjNewMatDics_[shared->get()] = std::move(copy);
    }
}

void CommonEffect::SelectOn(std::vector<engine::Renderer*>& list, std::uint8_t r8, std::uint8_t g8, std::uint8_t b8,
                            std::uint8_t a8) {
    for (engine::Renderer* r : list) {
        engine::Material* shared = Shared(r);
        if (!shared) continue;
        // An uncached material gets no outline. A renderer already showing its copy isn't found
        // under it either, so a new colour for it takes a SelectOff first.
        const auto it = selectObjNewMatDics_.find(shared);
        if (it == selectObjNewMatDics_.end() || !it->second) continue;
        const std::shared_ptr<engine::Shader> variant = GetNewShader(r, mSelectShaderNameSuffix);
        if (!variant) continue;
        mSelectColor = engine::Color32{r8, g8, b8, a8};
        const std::shared_ptr<engine::Material> copy = it->second;
        copy->SetShader(*variant);
        copy->EnableKeyword(kOutline);
        // Bytes become fractions of 255: 255 gives 1 and 51 gives 0.2. The copy is shared, so the
        // colour shows on all renderers now using it.
        copy->SetColor("_OutlineRimColor", engine::Color{r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f});
        copy->SetFloat("_OutlineRimPower", EffData ? EffData->OutsideBattleLineWidth : 0.0f);
        copy->SetFloat("_OutlineRimInt", EffData ? EffData->OutsideBattleLineIndensity : 0.0f);
        r->SetSharedMaterial(copy);
    }
}

void CommonEffect::SelectOff(std::vector<engine::Renderer*>& list) {
    for (engine::Renderer* r : list) {
        engine::Material* shared = Shared(r);
        if (!shared) continue;
        shared->DisableKeyword(kOutline);
        // A selected renderer shows a copy, which leads back to its source. One that shows no
        // known copy keeps its material.
        const auto it = selectObjSharedMatDics_.find(shared);
        if (it != selectObjSharedMatDics_.end()) r->SetSharedMaterial(it->second);
    }
}

void CommonEffect::CacheSelectObjSharedMaterialsTemplateM(engine::GameObject* target) {
    if (!target) return;
    CollectMesh(target);
    tempCast_.assign(tempMeshRendererList.begin(), tempMeshRendererList.end());
    CacheSelect(tempCast_);
    ClearScratch();
}

void CommonEffect::CacheSelectObjSharedMaterialsTemplateS(engine::GameObject* target) {
    if (!target) return;
    CollectSkinned(target);
    tempCast_.assign(tempSkinnedMeshRendererList.begin(), tempSkinnedMeshRendererList.end());
    CacheSelect(tempCast_);
    ClearScratch();
}

void CommonEffect::CacheSelectObjSharedMaterials(engine::GameObject* target) {
    // Mesh and skinned renderers are cached in two passes because each pass empties the scratch
    // lists. Both feed the same maps, so a material used by both kinds is copied once.
    CacheSelectObjSharedMaterialsTemplateM(target);
    CacheSelectObjSharedMaterialsTemplateS(target);
}

void CommonEffect::CacheSelectObjSharedMaterials(engine::Transform* target) { CacheSelectObjSharedMaterials(ObjectOf(target)); }

void CommonEffect::SetSelectStateTemplateM(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g,
                                           std::uint8_t b, std::uint8_t a) {
    if (!target) return;
    // With no cached copies nothing can be showing one, so the walk through the children is
    // spared.
    if (!enable && selectObjSharedMatDics_.empty()) return;
    CollectMesh(target);
    tempCast_.assign(tempMeshRendererList.begin(), tempMeshRendererList.end());
    if (enable) SelectOn(tempCast_, r, g, b, a);
    else SelectOff(tempCast_);
    ClearScratch();
}

void CommonEffect::SetSelectStateTemplateS(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g,
                                           std::uint8_t b, std::uint8_t a) {
    if (!target) return;
    if (!enable && selectObjSharedMatDics_.empty()) return;
    CollectSkinned(target);
    tempCast_.assign(tempSkinnedMeshRendererList.begin(), tempSkinnedMeshRendererList.end());
    if (enable) SelectOn(tempCast_, r, g, b, a);
    else SelectOff(tempCast_);
    ClearScratch();
}

void CommonEffect::SetSelectState(engine::GameObject* target, bool enable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                  std::uint8_t a) {
    // Both kinds of renderer are handled, so one call covers a target that mixes them.
    SetSelectStateTemplateM(target, enable, r, g, b, a);
    SetSelectStateTemplateS(target, enable, r, g, b, a);
}

void CommonEffect::SetSelectState(engine::Transform* target, bool enable, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                  std::uint8_t a) {
    SetSelectState(ObjectOf(target), enable, r, g, b, a);
}

// ---- dissolve ----

std::string CommonEffect::DissolveDataPath(DissolveType type, std::string name) {
    // For eBattle "prf_hero" becomes "ScriptableConfig/DissolveCfg/hero/hero_dissolve_cfg", and
    // for eStroy "ScriptableConfig/StoryDissolveCfg/hero/hero_story_dissolve_cfg". Other types
    // give an empty path.
    RemoveAll(name, "prf_");
    switch (type) {
        case DissolveType::eBattle: return JoinPath(JoinPath("ScriptableConfig/DissolveCfg", name), name + "_dissolve_cfg");
        case DissolveType::eStroy:
            return JoinPath(JoinPath("ScriptableConfig/StoryDissolveCfg", name), name + "_story_dissolve_cfg");
        default: return {};
    }
}

void CommonEffect::StartDissolve(DissolveType type, engine::GameObject* target, bool appear, std::string name,
                                 Action complete, Action loaded) {
    if (!target) return;
    RoleDissolveEffectSO::Register();
    // An existing component is reused, so repeated dissolves don't stack several on one object.
    auto* effect = target->GetComponent<EffectScript_DissolveDirection>();
    if (!effect) effect = target->AddComponent<EffectScript_DissolveDirection>();
    // The object may be destroyed while its data loads, so the callback keeps a Ref and tests it.
    engine::Ref<EffectScript_DissolveDirection> held(effect);
    const std::string path = DissolveDataPath(type, std::move(name));
    ResourceLoad::ResourceManager::Instance().LoadScriptableObject(
        path, ResourceLoad::Loaded<engine::ScriptableObject>(
                  [held, path, appear, complete = std::move(complete), loaded = std::move(loaded)](
                      std::shared_ptr<engine::ScriptableObject> asset, std::shared_ptr<ResourceLoad::ResRef> ref) {
                      if (!asset) {
                          engine::Console::LogError(path + kLoadFailed);
                          if (ref) ref->Release();
                          return;
                      }
                      // Runs as soon as the data is there, even if the object has gone meanwhile;
                      // `complete` does not run in that case. After a failed load neither of them
                      // runs.
                      if (loaded) loaded();
                      EffectScript_DissolveDirection* e = held.Get();
                      if (!e) {
                          if (ref) ref->Release();
                          return;
                      }
                      e->Init(std::dynamic_pointer_cast<RoleDissolveEffectSO>(asset));
                      // The data stays loaded until the run ends (or the component goes, which
                      // drops this action and with it the reference).
                      std::shared_ptr<ResourceLoad::ResRef> keep = std::move(ref);
                      // The renderer callback asks for Instance() instead of holding this object,
                      // which may be disposed of during the run. Its lookup needs
                      // CacheRoleSharedMaterials to have run on the same instance; otherwise the
                      // renderer keeps its material.
                      e->DoDissolve(
                          appear, [](engine::SkinnedMeshRenderer* r) { CommonEffect::Instance()->StopDissolveEffect(r); },
                          [complete, keep]() mutable {
                              // The data is released before `complete` runs, so that action may
                              // start another dissolve at once.
                              if (keep) keep->Release();
                              if (complete) complete();
                          });
                  }));
}

void CommonEffect::StartDissolveEffect(DissolveType type, engine::GameObject* target, bool appear, Action complete) {
    if (!target) return;
    StartDissolve(type, target, appear, target->Name(), std::move(complete), nullptr);
}

void CommonEffect::StartDissolveEffectLua(DissolveType type, engine::Transform* target, bool appear,
                                          const std::string& templatePath, Action complete, Action loaded) {
    if (!target) return;
    // Takes the part after the last slash: "Roles/prf_hero" gives "prf_hero", from which
    // DissolveDataPath later cuts "prf_". Text without a slash is used whole.
    const std::size_t slash = templatePath.rfind('/');
    std::string name = slash == std::string::npos ? templatePath : templatePath.substr(slash + 1);
    StartDissolve(type, ObjectOf(target), appear, std::move(name), std::move(complete), std::move(loaded));
}

void CommonEffect::StopDissolveEffect(engine::SkinnedMeshRenderer* renderer) {
    if (renderer && Shared(renderer)) RestoreRoleSharedMaterial(renderer);
}

void CommonEffect::RestoreRoleSharedMaterial(engine::SkinnedMeshRenderer* renderer) {
    engine::Material* m = Shared(renderer);
    if (!m) return;
    std::string name = m->Name();
    // An instance is named after its source with the suffix added: "body (Instance)" becomes
    // "body", the key under which the original was cached. The loop in RemoveAll also handles an
    // instance of an instance, whose suffix appears twice.
    RemoveAll(name, kInstanceSuffix);
    const auto it = roleSharedMatDics_.find(name);
    // A name that was never cached leaves the renderer as it is.
    if (it != roleSharedMatDics_.end()) renderer->SetSharedMaterial(it->second);
}

}  // namespace DavodoVorovo
