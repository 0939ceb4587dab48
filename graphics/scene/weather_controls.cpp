/*
 * Turns intensities and colours into particle rates, global shader values and fog settings for the
 * weathers and the time-of-day grading. When the weather system hands a control its mark list,
 * rain, snow and fog push their settings again and count the marks that carry their flag; sand
 * storm only reapplies its intensity. Once per frame the particle weathers move to the main
 * camera, and snow also ages its footprint ring. The time-of-day control registers itself with the
 * system through a graphics manager request and pushes its colours separately from counting marks.
 */
#include "graphics/scene/weather_controls.h"

#include <algorithm>
#include <typeinfo>

#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/environment_setting.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/camera.h"

namespace FrameWork::Graphic {

namespace {

using engine::ShaderGlobals;

// Places `target` at the main camera's position plus `offset`; nothing without a main camera.
void FollowMainCamera(engine::Component* target, engine::Vector3 offset) {
    GraphicsManager* m = GraphicsManager::Instance();
    engine::Camera* camera = m ? m->MainCamera() : nullptr;
    if (!target || !camera) return;
    // The offset is added in world axes, so turning the camera does not swing the particles around
    // it.
    target->GetTransform()->SetPosition(camera->GetTransform()->Position() + offset);
}

// The particle system at `path` below `owner`, when `current` is none.
void FindParticles(engine::Ref<engine::ParticleSystem>& current, engine::GameObject* owner, const std::string& path) {
    if (current) return;
    if (engine::GameObject* go = FindWeatherPart(owner, path))
        if (auto* p = go->GetComponent<engine::ParticleSystem>()) current = engine::Ref<engine::ParticleSystem>(p);
}

// Alpha lands in w, which the three ColorTo functions below use as an overall brightness offset.
engine::Vector4 AsVector(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// These are the Rec. 709 luminance weights. They add up to 1, so a grey has a luma equal to its
// own channels.
float Luma(engine::Vector4 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

}  // namespace

engine::GameObject* FindWeatherPart(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    // An empty path means the root itself, so Find is not asked for it.
    if (path.empty()) return root;
    engine::Transform* t = root->GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

// ---- footprints ----

FootPrintPool::FootPrintPool(int maxNumber_, float itemLife_, engine::Ref<engine::GameObject> footPrefab_,
                             engine::Transform* parent_)
    : maxNumber(std::max(0, maxNumber_)), itemLife(itemLife_), footPrefab(std::move(footPrefab_)), parent(parent_) {
    // Every slot starts empty. A negative maximum has become 0, and Add and Update return early on
    // 0 because Next would divide by it.
    items.resize(static_cast<std::size_t>(maxNumber));
}

void FootPrintPool::Add(engine::Vector3 position, engine::Quaternion rotation) {
    if (maxNumber <= 0) return;
    // curCount counts footprints created, not those visible, and only Clear lowers it. With
    // maxNumber 4, three calls fill slots 0 to 2 and leave curHead at 3; the fourth moves the item
    // of slot 0 to slot 3, so slot 0 becomes the free one. Keeping one slot free lets curHead ==
    // curTail mean that nothing is live.
    if (curCount < maxNumber - 1) {
        if (!footPrefab) return;
        ++curCount;
        auto item = std::make_unique<Item>();
        item->go = engine::Ref<engine::GameObject>(engine::Instantiate(footPrefab.Get(), position, rotation, parent.Get()));
        items[curHead] = std::move(item);
        curHead = Next(curHead);
        return;
    }
    std::unique_ptr<Item> item = std::move(items[curHide]);
    // curHide is the oldest item, live or hidden, and curTail the oldest live one. When they
    // coincide, a visible footprint is being recycled, so the live range must shrink with it.
    if (curTail == curHide) curTail = Next(curTail);
    curHide = Next(curHide);
    const int slot = curHead;
    curHead = Next(curHead);
    // With maxNumber 1 no item is ever created, so the reuse path finds an empty slot and no
    // footprint appears.
    if (!item) return;
    item->elapse = 0;
    // The object may have been destroyed elsewhere; its item still moves on, which keeps the
    // ring's order intact.
    if (engine::GameObject* go = item->go.Get()) {
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetRotation(rotation);
        go->SetActive(true);
    }
    items[slot] = std::move(item);
}

void FootPrintPool::Update(float delta) {
    // Equal indices mean an empty live range. The loops below test for their end after the body,
    // so they rely on at least one slot being in range.
    if (maxNumber <= 0 || curHead == curTail) return;
    const int oldTail = curTail;
    bool moved = false;
    // Walks from the newest footprint to the oldest. The first expired one ends the search, since
    // everything older has aged at least as long. With itemLife 2, delta 0.5 and ages 1.75, 1.5
    // and 0.5 in slots 0 to 2, slot 2 reaches 1 and slot 1 reaches 2, so curTail becomes 2.
    for (int i = Prev(curHead);; i = Prev(i)) {
        if (Item* item = items[i].get()) {
            item->elapse += delta;
            if (item->elapse >= itemLife) {
                curTail = Next(i);
                moved = true;
                break;
            }
        }
        if (i == curTail) break;
    }
    if (!moved) return;
    // Hides everything from the newest expired footprint back to the former tail, slots 1 and 0 in
    // that example. The items stay in their slots for Add to reuse.
    for (int j = Prev(curTail);; j = Prev(j)) {
        if (Item* item = items[j].get())
            if (engine::GameObject* go = item->go.Get()) go->SetActive(false);
        if (j == oldTail) break;
    }
}

void FootPrintPool::Clear() {
    for (auto& item : items) {
        if (item && item->go) engine::Destroy(item->go.Get());
        item.reset();
    }
    // The count returns to 0 with the indices, so the next Add creates objects again and does not
    // look for one to recycle.
    curCount = curHead = curTail = curHide = 0;
}

namespace {

// Prepares the marks of `list` through the control's one-mark step. A control of exactly its own
// class runs only its counts there, which change neither the list nor any object: it reads each
// mark live through the list's reference and counts it. A derived control's step may run other
// code, so it goes over a copy of the list (a mark's code may change the system's list).
template <class Control>
void PrepareEachWeatherMark(Control& control, const WeatherMarkList& list, bool WeatherMark::*flag) {
    // The fast path takes the flag through a member pointer and skips the virtual call for each
    // mark.
    if (typeid(control) == typeid(Control)) {
        for (const auto& ref : list)
            if (WeatherMark* mark = ref.Get()) control.marks.PrepareLive(mark, mark->*flag);
        return;
    }
    const WeatherMarkList copy = list;
    // A destroyed mark arrives as null, which the one-mark steps accept: the flag test then gives
    // false and Prepare returns.
    for (const auto& mark : copy) control.PrepareWeather(mark.Get());
}

}  // namespace

// ---- rain ----

void RainWeatherControl::Awake() {
    // Unlike ClearAll, this drops the counts without touching any keyword. Counts carried over by
    // a copy do not stand for marks this control has prepared.
    marks.matMarks.clear();
    FindParticles(rain, GetGameObject(), rainPath);
}

void RainWeatherControl::SetIntensity(float v) {
    // Without particles the call changes nothing, not even Intensity. Otherwise 0.5 gives a rate
    // of 500 and a _WaterIntensity of 0.2.
    if (!rain) return;
    Intensity = v;
    rain->rateOverTime = v * 1000;
    ShaderGlobals::SetGlobalFloat("_WaterIntensity", v * 0.4f);
}

void RainWeatherControl::PrepareWeather(const WeatherMarkList& list) {
    ShaderGlobals::SetGlobalColor("_WaterTint", _WaterTint);
    ShaderGlobals::SetGlobalFloat("_WaterDepth", _WaterDepth);
    // Applies the stored intensity again, because the global value may have changed while another
    // weather was active.
    SetIntensity(Intensity);
    ShaderGlobals::SetGlobalTextureAsset("_WaterMask", _WaterMask);
    ShaderGlobals::SetGlobalFloat("_WaterMaskScale", _WaterMaskScale);
    ShaderGlobals::SetGlobalTextureAsset("_WaterNorm", _WaterNorm);
    ShaderGlobals::SetGlobalTextureAsset("_RainRippleNorm", _RainRippleNorm);
    ShaderGlobals::SetGlobalVector("_RainRippleWaterTill", _RainRippleWaterTill);
    PrepareEachWeatherMark(*this, list, &WeatherMark::isRainy);
}

void RainWeatherControl::Update() {
    if (rain) FollowMainCamera(rain.Get(), posOffset);
}

// ---- snow ----

void SnowWeatherControl::Awake() {
    marks.matMarks.clear();
    footPrint.reset();
    FindParticles(snow, GetGameObject(), snowPath);
    // A directly assigned prefab wins over the path.
    if (!footPrintPrefab && !footPrintPath.empty())
        footPrintPrefab = engine::Ref<engine::GameObject>(FindWeatherPart(GetGameObject(), footPrintPath));
}

void SnowWeatherControl::Start() {
    // The pool takes the prefab that Awake may just have looked up, so it is made here and not
    // earlier. The default maximum of 8 allows seven footprints at once.
    if (snow) footPrint = std::make_shared<FootPrintPool>(maxFootPrintNum, footPrintLife, footPrintPrefab, GetTransform());
}

void SnowWeatherControl::SetIntensity(float v) {
    // As with rain, no particles means no change. Otherwise 0.5 gives a rate of 1000 and a
    // _SnowIntensity of 1.
    if (!snow) return;
    Intensity = v;
    snow->rateOverTime = v * 2000;
    ShaderGlobals::SetGlobalFloat("_SnowIntensity", v * 2);
}

void SnowWeatherControl::PrepareWeather(const WeatherMarkList& list) {
    ShaderGlobals::SetGlobalTextureAsset("_SnowTex", _SnowTex);
    ShaderGlobals::SetGlobalFloat("_SnowSize", _SnowSize);
    SetIntensity(Intensity);
    ShaderGlobals::SetGlobalTextureAsset("_SnowMaskTex", _SnowMaskTex);
    ShaderGlobals::SetGlobalFloat("_SnowMaskSize", _SnowMaskSize);
    PrepareEachWeatherMark(*this, list, &WeatherMark::isSnow);
}

void SnowWeatherControl::Update() { FrameStep(engine::Time::DeltaTime()); }

void SnowWeatherControl::FrameStep(float delta) {
    // Once the particles are gone the footprints stop ageing too, as the ring is updated only
    // below this line.
    if (!snow) return;
    FollowMainCamera(snow.Get(), posOffset);
    if (footPrint) footPrint->Update(delta);
}

void SnowWeatherControl::CastFootPrint(engine::Vector3 position, engine::Quaternion rotation) {
    // Casts made before Start find no pool and are dropped.
    if (footPrint) footPrint->Add(position, rotation);
}

// ---- heavy fog ----

void HeavyFogWeatherControl::SetIntensity(float v) {
    Intensity = v;
    // These settings apply to the whole scene. An intensity of 0 still leaves fog enabled, with
    // density 0, while 0.5 gives 0.1.
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = fogColor;
    engine::RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
    engine::RenderSettings::fogDensity = v * 0.2f;
}

void HeavyFogWeatherControl::PrepareWeather(const WeatherMarkList& list) {
    SetIntensity(Intensity);
    PrepareEachWeatherMark(*this, list, &WeatherMark::isFog);
}

void HeavyFogWeatherControl::ClearWeather() {
    // Without a graphics manager the environment look-up is skipped, but the keywords below are
    // taken off either way.
    if (GraphicsManager::Instance())
        if (engine::GameObject* env = engine::GameObject::Find("Environment"))
            if (auto* record = env->GetComponent<FrameWork::Environment::EnvironmentSetting>()) record->SetIsDirty(true);
    marks.ClearAll();
}

// ---- sand storm ----

void SandStormWeatherControl::Awake() { FindParticles(sand, GetGameObject(), sandPath); }

void SandStormWeatherControl::SetIntensity(float v) {
    // Stored before the particle test, so unlike rain and snow this weather remembers its
    // intensity without particles. A value of 0.5 sets the tint's alpha to 0.2, on a shared
    // material, so every renderer using that material shows it.
    Intensity = v;
    if (!sand) return;
    _TintColor.a = v * 0.4f;
    if (engine::ParticleSystemRenderer* r = sand->GetRenderer())
        if (!r->SharedMaterials().empty() && r->SharedMaterials().front())
            r->SharedMaterials().front()->SetColor("_TintColor", _TintColor);
}

void SandStormWeatherControl::Update() {
    if (sand) FollowMainCamera(sand.Get(), posOffset);
}

// ---- time of day ----

engine::Vector4 TimeOfDayControl::ColorToLift(engine::Vector4 s) {
    // Subtracting the luma leaves only the tint, and w then shifts all channels equally. The
    // default _Lift, scaled by 0.2, is (0.2, 0.2, 0.2, 0) and comes out as zero lift.
    const float l = Luma(s);
    return {s.x - l + s.w, s.y - l + s.w, s.z - l + s.w, 0};
}

engine::Vector4 TimeOfDayControl::ColorToInverseGamma(engine::Vector4 s) {
    const float l = Luma(s);
    // The lower bound keeps the divisor positive and limits the result to 1000. The default
    // _InvGamma, scaled to 0.8 in all four components, gives 1 / 1.8, about 0.56.
    auto inv = [&](float c) { return 1.0f / std::max(c - l + s.w + 1, 0.001f); };
    return {inv(s.x), inv(s.y), inv(s.z), 0};
}

engine::Vector4 TimeOfDayControl::ColorToGain(engine::Vector4 s) {
    const float l = Luma(s);
    // The added 1 makes a grey with w of 0 neutral: the default _Gain gives 1 in each channel.
    return {s.x - l + s.w + 1, s.y - l + s.w + 1, s.z - l + s.w + 1, 0};
}

void TimeOfDayControl::Setting() {
    ShaderGlobals::SetGlobalColor("_ColorFilter", _ColorFilter);
    ShaderGlobals::SetGlobalColor("_ChannelMixerRed", _ChannelMixerRed);
    ShaderGlobals::SetGlobalColor("_ChannelMixerGreen", _ChannelMixerGreen);
    ShaderGlobals::SetGlobalColor("_ChannelMixerBlue", _ChannelMixerBlue);
    // The factors scale the whole vector before conversion, so the brightness offset in w shrinks
    // along with the colour.
    ShaderGlobals::SetGlobalVector("_Lift", ColorToLift(AsVector(_Lift) * 0.2f));
    ShaderGlobals::SetGlobalVector("_InvGamma", ColorToInverseGamma(AsVector(_InvGamma) * 0.8f));
    ShaderGlobals::SetGlobalVector("_Gain", ColorToGain(AsVector(_Gain) * 0.8f));
}

void TimeOfDayControl::PrepareWeather(const WeatherMarkList& list) {
    // Only the marks are counted here; the colours need a separate call to Setting, which is why
    // registration is followed by one.
    PrepareEachWeatherMark(*this, list, &WeatherMark::isTimeOfDay);
}

void TimeOfDayControl::Start() {
    engine::Ref<TimeOfDayControl> self(this);
    GraphicsManager::Request(core::Delegate<void()>([self] {
        GraphicsManager* m = GraphicsManager::Instance();
        if (!self || !m || !m->weatherControlSys) return;
        // Set even when the control is disabled, so that a later OnEnable can register it.
        self->curSys = m->weatherControlSys;
        if (!self->IsActiveAndEnabled()) return;  // disabled while it waited: stays out
        m->weatherControlSys->AddTimeOfDay(self.Get());
        self->Setting();
    }));
}

void TimeOfDayControl::Update() {
    // Without isUpdate, edited colours take effect only at the next registration or explicit
    // Setting call.
    if (isUpdate) Setting();
}

void TimeOfDayControl::OnEnable() {
    std::shared_ptr<WeatherControlSys> sys = curSys.lock();
    // Does nothing before Start's request has set curSys, or when this control is already the
    // registered one.
    if (!sys || sys->timeOfDayControl() == this) return;
    sys->AddTimeOfDay(this);
    Setting();
}

void TimeOfDayControl::OnDisable() {
    std::shared_ptr<WeatherControlSys> sys = curSys.lock();
    // The identity test keeps a control that has already been replaced from removing its
    // successor.
    if (sys && sys->timeOfDayControl() == this) sys->AddTimeOfDay(nullptr);
}

}  // namespace FrameWork::Graphic
