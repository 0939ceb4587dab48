/*
 * Keeps one active weather control and one time-of-day control in step with the list of enabled
 * marks, so that shader keywords follow both switches of control and marks coming and going. A
 * mark asks the graphics manager to add it when enabled and takes itself out when disabled; the
 * system passes each change to both controls, whose keyword counts then turn a keyword on at a
 * material's first use and off at its last. A control is cleared before its successor prepares the
 * marks, and that order keeps the counts right. The test switch feeds the system with instances it
 * makes from a template.
 */
#include "graphics/scene/weather_control_sys.h"

#include <algorithm>

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {

// ---- per-material keyword counts ----

void MaterialKeywordCounts::Prepare(WeatherMark* mark, bool flagged) {
    // The temporary reference detects a destroyed mark as well as a null one, so the mark is not
    // read before this test.
    if (!flagged || !engine::Ref<WeatherMark>(mark)) return;
    PrepareLive(mark, flagged);
}

void MaterialKeywordCounts::PrepareLive(WeatherMark* mark, bool flagged) {
    if (!flagged) return;
    const std::shared_ptr<engine::Material>& material = mark->SharedMaterial();
    if (!material) return;
    // The count starts at 1 and the keyword is enabled only then. Three marks sharing one material
    // leave a count of 3 after a single enable.
    auto [it, added] = matMarks.try_emplace(material, 1);  // one look-up, counted or new
    if (!added) {
        ++it->second;
        return;
    }
    if (!material->IsKeywordEnabled(keyword_)) material->EnableKeyword(keyword_);
}

void MaterialKeywordCounts::Clear(WeatherMark* mark) {
    if (!engine::Ref<WeatherMark>(mark)) return;
    const std::shared_ptr<engine::Material>& material = mark->SharedMaterial();
    if (!material) return;
    auto it = matMarks.find(material);
    if (it == matMarks.end()) return;
    // With two users the count drops from 2 to 1 and the keyword stays; the next call reaches 0,
    // turns it off and erases the entry, so a later mark starts again at 1.
    if (--it->second > 0) return;
    if (material->IsKeywordEnabled(keyword_)) material->DisableKeyword(keyword_);
    matMarks.erase(it);
}

void MaterialKeywordCounts::ClearAll() {
    // Counts are ignored here: each material loses the keyword once, however many marks still use
    // it.
    for (const auto& [material, count] : matMarks)
        if (material->IsKeywordEnabled(keyword_)) material->DisableKeyword(keyword_);
    matMarks.clear();
}

int MaterialKeywordCounts::CountOf(const engine::Material* material) const {
    for (const auto& [m, count] : matMarks)
        if (m.get() == material) return count;
    return 0;
}

// ---- marks ----

const std::shared_ptr<engine::Material>& WeatherMark::SharedMaterial() const {
    // The result is a reference, so the "no material" case needs an empty pointer that outlives
    // the call.
    static const std::shared_ptr<engine::Material> none;
    engine::Renderer* r = renderer_.Get();
    // The cached renderer is dropped when it is gone or sits on another object, as it would in a
    // mark copied together with its cache.
    if (!r || r->GetGameObject() != GetGameObject()) {
        r = GetComponent<engine::Renderer>();
        renderer_ = engine::Ref<engine::Renderer>(r);
    }
    if (!r || r->SharedMaterials().empty()) return none;
    return r->SharedMaterials().front();
}

void WeatherMark::OnEnable() {
    // The request may run after the mark is destroyed, so it captures a checked reference and not
    // `this`.
    engine::Ref<WeatherMark> self(this);
    GraphicsManager::Request(core::Delegate<void()>([self] {
        GraphicsManager* m = GraphicsManager::Instance();
        // A mark disabled before the request ran stays out.
        if (self && self->IsActiveAndEnabled() && m && m->weatherControlSys) m->weatherControlSys->AddWeatherMark(self.Get());
    }));
}

void WeatherMark::OnDisable() {
    GraphicsManager* m = GraphicsManager::Instance();
    if (m && m->weatherControlSys) m->weatherControlSys->RemoveWeatherMark(this);
}

// ---- the system ----

IWeatherControl* WeatherControlSys::timeOfDayControl() const {
    // A control that is no engine object has a null raw pointer here and passes this test. Its
    // lifetime is not tracked, so its owner must unregister it before it goes away.
    if (timeOfDayObj_.Raw() && !timeOfDayObj_) return nullptr;  // an engine object since destroyed
    return timeOfDay_;
}

void WeatherControlSys::SwitchWeather(engine::GameObject* controlObj) {
    // Clearing comes first even when the same control is switched to again: its counts return to
    // zero before PrepareWeather counts every mark anew, where otherwise they would double.
    if (WeatherControl* c = control_.Get()) c->ClearWeather();
    control_.Reset();
    controlObj_.Reset();
    if (!engine::Ref<engine::GameObject>(controlObj)) return;
    WeatherControl* control = controlObj->GetComponent<WeatherControl>();
    if (!control) return;  // an object without a weather control: no weather
    controlObj_ = engine::Ref<engine::GameObject>(controlObj);
    control_ = engine::Ref<WeatherControl>(control);
    control->PrepareWeather(marks_);
}

void WeatherControlSys::AddTimeOfDay(IWeatherControl* control) {
    if (IWeatherControl* t = timeOfDayControl()) t->ClearWeather();
    timeOfDay_ = control;
    // The cast gives null for a control that is not an engine object, which leaves the reference
    // empty and turns the liveness test in timeOfDayControl off.
    timeOfDayObj_ = engine::Ref<engine::Object>(dynamic_cast<engine::Object*>(control));
    if (control) control->PrepareWeather(marks_);
}

void WeatherControlSys::AddWeatherMark(WeatherMark* mark) {
    // Duplicates are not filtered: a mark added twice is listed and counted twice, and needs two
    // removals.
    marks_.emplace_back(mark);
    if (WeatherControl* c = control_.Get()) c->PrepareWeather(mark);
    if (IWeatherControl* t = timeOfDayControl()) t->PrepareWeather(mark);
}

void WeatherControlSys::RemoveWeatherMark(WeatherMark* mark) {
    // Raw pointers are compared, so an entry can be matched without asking whether its mark is
    // still live.
    auto it = std::find_if(marks_.begin(), marks_.end(), [mark](const engine::Ref<WeatherMark>& m) { return m.Raw() == mark; });
    if (it == marks_.end()) return;  // never added: it counts on no material
    marks_.erase(it);
    if (WeatherControl* c = control_.Get()) c->ClearWeather(mark);
    if (IWeatherControl* t = timeOfDayControl()) t->ClearWeather(mark);
}

// Both controls stay registered and lose only their counts, so marks added afterwards are prepared
// by them as usual.
void WeatherControlSys::ClearWeatherMark() {
    if (WeatherControl* c = control_.Get()) c->ClearWeather();
    if (IWeatherControl* t = timeOfDayControl()) t->ClearWeather();
    marks_.clear();
}

void WeatherControlSys::SetWeatherIntensity(float value) {
    if (WeatherControl* c = control_.Get()) c->SetIntensity(value);
}

float WeatherControlSys::GetWeatherIntensity() const {
    const WeatherControl* c = control_.Get();
    return c ? c->Intensity : 0.0f;
}

void WeatherControlSys::CastFootPrint(engine::Vector3 position, engine::Quaternion rotation) {
    if (WeatherControl* c = control_.Get()) c->CastFootPrint(position, rotation);
}

// The mark list is kept, so the next control to be registered prepares the marks already enabled.
void WeatherControlSys::ClearAll() {
    SwitchWeather(nullptr);
    AddTimeOfDay(nullptr);
}

int WeatherControlSys::MaterialsWithKeyword(const std::string& keyword) const {
    std::vector<const engine::Material*> seen;
    for (const auto& mark : marks_) {
        if (!mark) continue;
        const std::shared_ptr<engine::Material>& m = mark->SharedMaterial();
        // Marks sharing a material count once: two marks on a material with the keyword and one on
        // a material without it give 1.
        if (m && m->IsKeywordEnabled(keyword) && std::find(seen.begin(), seen.end(), m.get()) == seen.end())
            seen.push_back(m.get());
    }
    return static_cast<int>(seen.size());
}

// ---- the test switch ----

void TestWeatherSwitch::SetWeather(engine::GameObject* w) {
    weather = engine::Ref<engine::GameObject>(w);
    // Before Start's request has run there is no system, so only the template is stored and no
    // instance is made here.
    std::shared_ptr<WeatherControlSys> s = sys.lock();
    if (!s) return;
    // Read before weatherInstance is overwritten, since the old instance still has to be destroyed
    // below.
    engine::GameObject* previous = weatherInstance.Get();
    if (weather) {
        engine::GameObject* made = engine::Instantiate(w);
        weatherInstance = engine::Ref<engine::GameObject>(made);
        s->SwitchWeather(made);
        // The old instance goes only after the switch, because SwitchWeather needs its control
        // live to take the keywords off.
        if (previous) engine::Destroy(previous);
        if (made) made->GetTransform()->SetParent(GetTransform()->Parent(), false);
    } else {
        weatherInstance.Reset();
        s->SwitchWeather(nullptr);
        if (previous) engine::Destroy(previous);
    }
}

void TestWeatherSwitch::Start() {
    // The instance is made at once, but it becomes the active weather only when the request below
    // runs.
    if (weather) weatherInstance = engine::Ref<engine::GameObject>(engine::Instantiate(weather.Get(), GetTransform()->Parent()));
    engine::Ref<TestWeatherSwitch> self(this);
    GraphicsManager::Request(core::Delegate<void()>([self] {
        GraphicsManager* m = GraphicsManager::Instance();
        if (!self || !m) return;
        // From here on SetWeather, OnEnable and OnDisable can act; until then they find no system.
        self->sys = m->weatherControlSys;
        if (self->weatherInstance) m->weatherControlSys->SwitchWeather(self->weatherInstance.Get());
    }));
}

void TestWeatherSwitch::OnEnable() {
    std::shared_ptr<WeatherControlSys> s = sys.lock();
    if (s && weatherInstance) s->SwitchWeather(weatherInstance.Get());
}

void TestWeatherSwitch::OnDisable() {
    std::shared_ptr<WeatherControlSys> s = sys.lock();
    // The instance is kept while the switch is disabled, so OnEnable can make the same object
    // active again.
    if (s && weatherInstance) s->SwitchWeather(nullptr);
}

}  // namespace FrameWork::Graphic
