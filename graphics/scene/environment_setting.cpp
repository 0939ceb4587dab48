/*
 * Keeps the scene's environment records in a slot registry and pushes the values of one of them
 * into the render settings and global shader properties. Awake registers a record, OnEnable shows
 * it, OnDisable shows whichever record GetCurrentEnvironmentSetting picks, and OnDestroy
 * unregisters it. curShowSetting remembers the record shown last, so showing it again is skipped.
 * Setters only store values and flag changes through StoreIfChanged; they reach the engine with a
 * later push. The fog preset writes through those setters, while the filter colours go straight to
 * their own two shader globals.
 */
#include "graphics/scene/environment_setting.h"

#include <algorithm>
#include <unordered_map>

#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/custom_light_info.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"

namespace FrameWork::Environment {

using engine::Color;
using engine::ShaderGlobals;

// The limit equals a distance of 0.00001, which absorbs rounding but no visible change: one
// channel off by 1/255 gives about 0.000015, far above 1e-10. A NaN channel makes the result
// false, so such a colour always counts as changed.
bool ColorsEqual(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

namespace {

// The registry: instance id to record, enumerated in slot order; a record registered after
// removals takes the most recently freed slot. Emptied, it starts afresh.
struct SettingSlots {
    // A free slot stays in the vector, so the other records keep their positions and the numbers
    // stored in index remain valid.
    struct Slot {
        int id = 0;  // 0: free
        engine::Ref<EnvironmentSetting> setting;
    };
    std::vector<Slot> slots;
    std::vector<std::size_t> freed;
    std::unordered_map<int, std::size_t> index;

    void Add(int id, EnvironmentSetting* s) {
        // Pruning first keeps a dead record from holding a slot or an id that the new one may
        // need.
        Prune();
        if (auto it = index.find(id); it != index.end()) {
            // An id that is already registered keeps its slot, and with it its place in the order;
            // only the reference is replaced.
            slots[it->second].setting = engine::Ref<EnvironmentSetting>(s);
            return;
        }
        std::size_t at;
        if (!freed.empty()) {
            // Freed slots are reused last in, first out. With ids 10, 20 and 30 in slots 0 to 2,
            // removing 10 and then 20 sends the next record to slot 1 and the one after it to slot
            // 0, ahead of older records.
            at = freed.back();
            freed.pop_back();
            slots[at] = Slot{id, engine::Ref<EnvironmentSetting>(s)};
        } else {
            at = slots.size();
            slots.push_back(Slot{id, engine::Ref<EnvironmentSetting>(s)});
        }
        index.emplace(id, at);
    }
    void Remove(int id) {
        auto it = index.find(id);
        if (it == index.end()) return;
        slots[it->second] = Slot{};
        freed.push_back(it->second);
        index.erase(it);
        // With no record left the free list is dropped along with the slots; its entries would
        // otherwise point past the end of the emptied vector.
        if (index.empty()) {
            slots.clear();
            freed.clear();
        }
    }
    // Drops records that went without their destruction step (an engine reset).
    void Prune() {
        // Remove may empty the whole vector inside this loop, so the size is read again on every
        // pass. Otherwise it only blanks a slot, and no later entry shifts under i.
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].id != 0 && !slots[i].setting) Remove(slots[i].id);
    }
};

SettingSlots& SettingRegistry() {
    static SettingSlots r;
    return r;
}

struct EnvPushIdSet {
    int brightness = engine::ShaderProperty::PropertyToID("_CharacterBrightness");
    int halfOffset = engine::ShaderProperty::PropertyToID("_CharactorHalfBodyBrightnessOffset");
    int halfColor = engine::ShaderProperty::PropertyToID("_CharactorHalfBodyBrightnessColor");
};
// The ids are looked up once, on first use, and Awake makes that first use before a record is
// shown. Later pushes reuse the integers instead of the names.
const EnvPushIdSet& EnvPushIds() {
    static const EnvPushIdSet ids;
    return ids;
}

template <class T>
void StoreIfChanged(T& field, const T& value, bool& dirty) {
    // Exact comparison: for materials and meshes this means the same object, not equal contents.
    // The flag is only ever raised here, so one bool can gather the changes of many setters.
    if (field == value) return;
    field = value;
    dirty = true;
}
// Being no template, this overload wins for colours, so they are compared with the tolerance of
// ColorsEqual.
void StoreIfChanged(Color& field, Color value, bool& dirty) {
    if (ColorsEqual(field, value)) return;
    field = value;
    dirty = true;
}

}  // namespace

// ---- registry ----

EnvironmentSetting* EnvironmentSetting::GetCurrentEnvironmentSetting() {
    SettingSlots& r = SettingRegistry();
    r.Prune();
    EnvironmentSetting* fallback = nullptr;
    for (const SettingSlots::Slot& slot : r.slots) {
        EnvironmentSetting* s = slot.setting.Get();
        if (!s) continue;
        // The first live record is set aside and the search goes on. With A, B and C registered in
        // that order, an active B wins even if A is active too; A is returned only when neither B
        // nor C passes.
        if (!fallback) {
            fallback = s;  // never tested for activity
            continue;
        }
        if (CheckActive(s->GetTransform())) return s;
    }
    return fallback;
}

std::vector<EnvironmentSetting*> EnvironmentSetting::RegisteredSettings() {
    SettingRegistry().Prune();
    std::vector<EnvironmentSetting*> out;
    for (const SettingSlots::Slot& slot : SettingRegistry().slots)
        if (EnvironmentSetting* s = slot.setting.Get()) out.push_back(s);
    return out;
}

bool EnvironmentSetting::CheckActive(const engine::Transform* node) {
    // One inactive ancestor is enough to fail. A null node skips the loop and gives false through
    // the last line.
    for (const engine::Transform* t = node; t; t = t->Parent())
        if (!t->GetGameObject()->ActiveSelf()) return false;
    return node != nullptr;
}

void EnvironmentSetting::m_UpdateEnvironmentSetting(EnvironmentSetting* target) {
    // Changed values of the record already shown are not pushed by calling this again; another
    // record has to be shown in between.
    if (!target || target == curShowSetting.Get()) return;
    curShowSetting = engine::Ref<EnvironmentSetting>(target);
    engine::LightmapSettings::lightmapsMode = target->m_LightmapsMode;
    // The limit is applied to the pushed value only: a stored 0 reaches the engine as 1, and the
    // field keeps 0.
    engine::QualitySettings::shadowDistance = std::max(target->m_ShadowDistance, 1.0f);
    using engine::RenderSettings;
    RenderSettings::skybox = target->m_SkyboxMat;
    RenderSettings::SetSun(target->m_sunLight.Get());
    RenderSettings::ambientMode = engine::AmbientMode::Flat;
    RenderSettings::ambientLight = target->m_AmbientColor;
    RenderSettings::fog = target->m_FogEnable;
    RenderSettings::fogColor = target->m_FogColor;
    RenderSettings::fogMode = target->m_FogMode;
    RenderSettings::fogDensity = target->m_FogDensity;
    RenderSettings::fogStartDistance = target->m_FogStart;
    RenderSettings::fogEndDistance = target->m_FogEnd;
    // The keyword is set either way, since the record shown before may have left it on.
    if (target->m_HeightFogEnable) engine::ShaderKeywords::EnableKeyword("_HEIGHT_FOG_ON");
    else engine::ShaderKeywords::DisableKeyword("_HEIGHT_FOG_ON");
    ShaderGlobals::SetGlobalColor("_HeightFogColor", target->m_HeightFogColor);
    ShaderGlobals::SetGlobalFloat("_HeightFogDensity", target->m_HeightFogDensity);
    ShaderGlobals::SetGlobalFloat("_HeightFogPower", target->m_HeightFogPower);
    ShaderGlobals::SetGlobalFloat("_HeightFogStart", target->m_HeightFogStart);
    ShaderGlobals::SetGlobalFloat("_HeightFogEnd", target->m_HeightFogEnd);
    ShaderGlobals::SetGlobalFloat(EnvPushIds().brightness, target->m_CharacterBrightness);
    ShaderGlobals::SetGlobalFloat(EnvPushIds().halfOffset, target->m_CharacterHalfBodyBrightnessOffset);
    ShaderGlobals::SetGlobalColor(EnvPushIds().halfColor, target->m_CharacterHalfBodyBrightnessColor);
}

bool EnvironmentSetting::ParseLightmapsMode(const std::string& text, LightmapsModes& mode) {
    // Texts must match exactly, including case. On false, mode keeps the value the caller gave it.
    if (text == "0" || text == "NonDirectional" || text == "Single") mode = LightmapsModes::NonDirectional;
    else if (text == "1" || text == "CombinedDirectional" || text == "Dual") mode = LightmapsModes::CombinedDirectional;
    else if (text == "2" || text == "Directional" || text == "SeparateDirectional") mode = LightmapsModes::SeparateDirectional;
    else return false;
    return true;
}

const char* EnvironmentSetting::LightmapsModeName(LightmapsModes mode) {
    // The names returned here are all accepted by ParseLightmapsMode, so a mode stored as text
    // reads back as the same mode.
    switch (mode) {
        case LightmapsModes::NonDirectional: return "NonDirectional";
        case LightmapsModes::CombinedDirectional: return "CombinedDirectional";
        default: return "SeparateDirectional";
    }
}

// ---- life cycle ----

void EnvironmentSetting::Awake() {
    (void)EnvPushIds();
    SettingRegistry().Add(GetInstanceID(), this);
    // A recognised text overrides the m_LightmapsMode given by the scene. It is parsed here,
    // before OnEnable pushes the mode.
    if (!m_LightmapsModeStr.empty()) ParseLightmapsMode(m_LightmapsModeStr, m_LightmapsMode);  // other texts: ignored
}

void EnvironmentSetting::OnEnable() {
    m_UpdateEnvironmentSetting(this);
    // The effect colours are not part of m_UpdateEnvironmentSetting, so they are written on every
    // enable, even when this record is already shown and that call returns early.
    ShaderGlobals::SetGlobalColor("_finalColorA", m_SpecialEffectsColorA);
    ShaderGlobals::SetGlobalColor("_finalColorB", m_SpecialEffectsColorB);
    ShaderGlobals::SetGlobalColor("_finalColorC", m_SpecialEffectsColorC);
    StartRoutine(AddFlareLayer());
}

// If the registry picks the record that is already shown, for example because it is the only one,
// nothing is pushed and its values stay in force.
void EnvironmentSetting::OnDisable() { m_UpdateEnvironmentSetting(GetCurrentEnvironmentSetting()); }

void EnvironmentSetting::OnDestroy() {
    SettingRegistry().Remove(GetInstanceID());
}

engine::Routine EnvironmentSetting::AddFlareLayer() {
    co_await engine::WaitForEndOfFrame{};
    // Read after the wait, so a script may still set the flag during the frame in which the record
    // was enabled.
    if (!IsAddFlareLayer) co_return;
    GraphicsManager* director = GraphicsManager::Instance();
    engine::Camera* main = director ? director->MainCamera() : nullptr;
    if (!main) co_return;
    // However often records are enabled, the main camera carries one layer.
    if (main->GetGameObject()->GetComponent<engine::LensFlareLayer>()) co_return;
    main->GetGameObject()->AddComponent<engine::LensFlareLayer>();
    // Counts only layers this record really added; one found on the camera leaves the count as it
    // was.
    ++flaresAdded_;
}

void EnvironmentSetting::LateUpdate() {
    engine::Camera* sky = m_SkyCamera.Get();
    // IsInit is asked before Instance() is used, so a frame without a graphics manager leaves the
    // sky camera alone.
    if (!sky || !GraphicsManager::IsInit()) return;
    engine::Camera* main = GraphicsManager::Instance()->MainCamera();
    if (!main) return;
    if (BindingSkyCamFOVWhithMainCam) sky->SetFieldOfView(main->FieldOfView());
    // Only the rotation is copied, not the position: the sky turns with the view but does not
    // shift as the main camera moves.
    sky->GetTransform()->SetRotation(main->GetTransform()->Rotation());
}

// ---- setters ----

void EnvironmentSetting::SetSkyboxMat(std::shared_ptr<engine::Material> m) { StoreIfChanged(m_SkyboxMat, m, m_dirty); }
// The two camera setters do not mark the record dirty; no push uses these cameras, and LateUpdate
// reads the sky camera directly.
void EnvironmentSetting::SetSkyCamera(engine::Camera* c) {
    if (m_SkyCamera.Get() != c) m_SkyCamera = engine::Ref<engine::Camera>(c);
}
void EnvironmentSetting::SetSceneCamera(engine::Camera* c) {
    if (m_SceneCamera.Get() != c) m_SceneCamera = engine::Ref<engine::Camera>(c);
}
void EnvironmentSetting::SetSunLight(engine::Light* l) {
    if (m_sunLight.Get() == l) return;
    m_sunLight = engine::Ref<engine::Light>(l);
    m_dirty = true;
}
void EnvironmentSetting::SetNavMesh(std::shared_ptr<engine::Object> mesh) { StoreIfChanged(m_navMesh, mesh, m_dirty); }
void EnvironmentSetting::SetLightmapsMode(LightmapsModes mode) {
    if (mode == m_LightmapsMode) return;
    m_LightmapsMode = mode;
    // The text is kept in step with the mode, because Awake lets a recognised text win over the
    // enum.
    m_LightmapsModeStr = LightmapsModeName(mode);
    m_dirty = true;
}
void EnvironmentSetting::SetAmbientColor(Color c) { StoreIfChanged(m_AmbientColor, c, m_dirty); }
void EnvironmentSetting::SetSpecialEffectsColorA(Color c) { StoreIfChanged(m_SpecialEffectsColorA, c, m_dirty); }
void EnvironmentSetting::SetSpecialEffectsColorB(Color c) { StoreIfChanged(m_SpecialEffectsColorB, c, m_dirty); }
void EnvironmentSetting::SetSpecialEffectsColorC(Color c) { StoreIfChanged(m_SpecialEffectsColorC, c, m_dirty); }
void EnvironmentSetting::SetFogEnable(bool v) { StoreIfChanged(m_FogEnable, v, m_dirty); }
void EnvironmentSetting::SetFogColor(Color c) { StoreIfChanged(m_FogColor, c, m_dirty); }
void EnvironmentSetting::SetFogMode(engine::FogMode m) { StoreIfChanged(m_FogMode, m, m_dirty); }
void EnvironmentSetting::SetFogDensity(float v) { StoreIfChanged(m_FogDensity, v, m_dirty); }
void EnvironmentSetting::SetFogStart(float v) { StoreIfChanged(m_FogStart, v, m_dirty); }
void EnvironmentSetting::SetFogEnd(float v) { StoreIfChanged(m_FogEnd, v, m_dirty); }
void EnvironmentSetting::SetHeightFogEnable(bool v) { StoreIfChanged(m_HeightFogEnable, v, m_dirty); }
void EnvironmentSetting::SetHeightFogColor(Color c) { StoreIfChanged(m_HeightFogColor, c, m_dirty); }
void EnvironmentSetting::SetHeightFogDensity(float v) { StoreIfChanged(m_HeightFogDensity, v, m_dirty); }
void EnvironmentSetting::SetHeightFogPower(float v) { StoreIfChanged(m_HeightFogPower, v, m_dirty); }
void EnvironmentSetting::SetHeightFogStart(float v) { StoreIfChanged(m_HeightFogStart, v, m_dirty); }
void EnvironmentSetting::SetHeightFogEnd(float v) { StoreIfChanged(m_HeightFogEnd, v, m_dirty); }

void EnvironmentSetting::SetSkyColor(Color c) {
    // Writes into the material itself. Once this record is shown, the render settings hold the
    // same material, so the change needs no push and does not mark the record dirty.
    if (m_SkyboxMat) m_SkyboxMat->SetColor("_Color", c);
}
void EnvironmentSetting::SetSkyExposure(float exposure) {
    if (m_SkyboxMat) m_SkyboxMat->SetFloat("_Lighting", exposure);
}
int EnvironmentSetting::StageCount() const {
    const FilterColorSetting* f = mFilterSetting.Get();
    return f ? f->StageCount() : 0;
}
void EnvironmentSetting::OpenFilterColor(int stage) {
    if (FilterColorSetting* f = mFilterSetting.Get()) f->SetFilterColorByIndex(stage);
}
void EnvironmentSetting::CloseFilterColor() {
    if (FilterColorSetting* f = mFilterSetting.Get()) f->CloseFilterColor();
}

// ---- EnvironmentFogSetting ----

void EnvironmentFogSetting::SetFog() {
    // The target is looked up at each call, so the preset goes to the record that is current now.
    // Values equal to the stored ones do not mark it dirty.
    EnvironmentSetting* record = EnvironmentSetting::GetCurrentEnvironmentSetting();
    if (!record) return;
    record->SetFogEnable(FogEnable());
    record->SetFogColor(FogColor());
    record->SetFogMode(FogMode());
    record->SetFogDensity(FogDensity());
    record->SetFogStart(FogStart());
    record->SetFogEnd(FogEnd());
}

// ---- FilterColorSetting ----

void FilterColorSetting::Awake() {
    idIsFilter_ = engine::ShaderProperty::PropertyToID("_IsFilterColor");
    idFilter_ = engine::ShaderProperty::PropertyToID("_FilterColor");
    // Starts with the filter off and white, so a colour left in the globals by an earlier scene
    // does not show.
    ShaderGlobals::SetGlobalFloat(idIsFilter_, 0);
    ShaderGlobals::SetGlobalColor(idFilter_, Color::White());
    if (EnvironmentSetting* env = GetGameObject()->GetComponent<EnvironmentSetting>()) {
        mEnvSetting = engine::Ref<EnvironmentSetting>(env);
        // Links both ways: the record forwards its stage calls through this reference, and
        // OnDestroy uses mEnvSetting to undo it.
        env->mFilterSetting = engine::Ref<FilterColorSetting>(this);
    }
}

void FilterColorSetting::OnDestroy() {
    ShaderGlobals::SetGlobalFloat(idIsFilter_, 0);
    ShaderGlobals::SetGlobalColor(idFilter_, Color::White());
    // The record's link is cleared only while it still points here, so another component that has
    // taken the place keeps its link.
    if (EnvironmentSetting* env = mEnvSetting.Get(); env && env->mFilterSetting.Raw() == this) env->mFilterSetting.Reset();
}

// Leaves the colour as it is, so the filter shows whatever colour was set last.
void FilterColorSetting::OpenFilterColor() { ShaderGlobals::SetGlobalFloat(idIsFilter_, 1); }

void FilterColorSetting::CloseFilterColor() {
    ShaderGlobals::SetGlobalFloat(idIsFilter_, 0);
    ShaderGlobals::SetGlobalColor(idFilter_, Color::White());
}

void FilterColorSetting::SetFilterColorByIndex(int index) {
    // With an empty list StageCount() is 0 and every index is refused, which also covers the call
    // from RecoveryFilterColor.
    if (index < 0 || index >= StageCount()) return;
    ShaderGlobals::SetGlobalFloat(idIsFilter_, 1);
    ShaderGlobals::SetGlobalColor(idFilter_, FilterColors[static_cast<std::size_t>(index)]);
}

// Changes the colour without switching the filter on; OpenFilterColor or SetFilterColorByIndex
// does that.
void FilterColorSetting::SetFilterColor(Color c) { ShaderGlobals::SetGlobalColor(idFilter_, c); }

void FilterColorSetting::SetFilterColorNext() {
    if (FilterColors.empty()) return;
    // The index rests one past the last entry after that one was shown. With three colours the
    // calls show 0, 1, 2 and then 2 again, as 3 is pulled back to 2. A negative index starts at 0.
    // The filter switch is not touched.
    if (mCurIndex >= StageCount()) mCurIndex = StageCount() - 1;
    if (mCurIndex < 0) mCurIndex = 0;
    ShaderGlobals::SetGlobalColor(idFilter_, FilterColors[static_cast<std::size_t>(mCurIndex)]);
    ++mCurIndex;
}

void FilterColorSetting::RecoveryFilterColor() {
    // Stage 0 is shown with the filter on, and the index stays at 0, so the next
    // SetFilterColorNext shows stage 0 once more before moving on.
    mCurIndex = 0;
    SetFilterColorByIndex(0);
}

}  // namespace FrameWork::Environment
