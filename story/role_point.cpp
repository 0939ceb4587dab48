/*
 * Looks up a role's attachment points by name, pushes a tint and light intensity onto its skinned
 * mesh materials, and chooses which timeline the role plays next. The material component gathers
 * its renderers when enabled and writes the asset's values to them on every update. The timeline
 * manager runs on events: Awake must fetch the director before OnEnable can listen to it, and each
 * stop event that is accepted leads to another play, whose own stop continues the cycle. The parts
 * share no state with one another.
 */
#include "story/role_point.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/playable_director.h"
#include "platform/engine/renderer.h"
#include "platform/engine/timeline_track.h"
#include "platform/engine/transform.h"

using engine::Transform;

// ---- RolePoint ----

void RolePoint::FindAll() {
    struct Named {
        const char* name;
        engine::Ref<Transform>* point;
    };
    // Pairs each searched name with the address of the member it fills, so a new point needs a new
    // row here as well as a member and a term in CheckFindPoint.
    const Named points[] = {{"Point_Head", &Point_Head},     {"Point_Hand_L", &Point_Hand_L}, {"Point_Hand_R", &Point_Hand_R},
                            {"Point_Chest", &Point_Chest},   {"Point_Camera", &Point_Camera}, {"Point_Shadow", &Point_Shadow},
                            {"Point_Hp", &Point_Hp}};
    std::vector<Transform*> all;
    GetGameObject()->GetComponentsInChildren<Transform>(all, true);
    for (Transform* t : all)
        for (const Named& p : points)
            if (t->Name() == p.name) *p.point = t;
}

bool RolePoint::CheckFindPoint() const {
    return Point_Head || Point_Hand_L || Point_Hand_R || Point_Chest || Point_Camera || Point_Shadow || Point_Hp;
}

void RolePoint::CheckAndFixPoint() {
    const std::string& name = GetGameObject()->Name();
    if (!Point_Head) engine::Console::LogError(name + " Point_Head不能为空");
    if (!Point_Chest) engine::Console::LogError(name + " Point_Chest不能为空");
    if (!Point_Hp) engine::Console::LogError(name + " Point_Hp不能为空");
    if (!Point_Shadow) engine::Console::LogError(name + " Point_Shadow不能为空");
    // The head and chest points are left as they are; a missing entry here has already been logged
    // above and is skipped.
    for (Transform* t : {Point_Hp.Get(), Point_Shadow.Get()})
        if (t) {
            t->SetRotation(engine::Quaternion::Identity());
            t->SetLocalScale(engine::Vector3::One());
        }
}

// ---- ModifyRoleMaterial ----

namespace {

float RolePointFinite(const nlohmann::json& v) {
    if (!v.is_number()) throw std::invalid_argument("damaged");
    const double d = v.get<double>();
    // The limit lies just under the largest float, about 3.4e38, so the narrowing below stays in
    // range.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) throw std::invalid_argument("damaged");
    return static_cast<float>(d);
}

}  // namespace

bool ModifyRoleMaterialSO::FromJson(const std::string& json) {
    // Work on copies that start from the current values: a key that is absent keeps its value, and
    // a throw halfway through leaves both members alone.
    engine::Color mix = MixColor;
    float intensity = MainLightIntensity;
    if (!engine::ReadJsonFields(json, [&](const nlohmann::json& j) {
            if (j.contains("MixColor")) {
                const nlohmann::json& c = j.at("MixColor");
                if (!c.is_array() || c.size() != 4) throw std::invalid_argument("damaged");
                mix = {RolePointFinite(c[0]), RolePointFinite(c[1]), RolePointFinite(c[2]), RolePointFinite(c[3])};
            }
            if (j.contains("MainLightIntensity")) intensity = RolePointFinite(j.at("MainLightIntensity"));
        }))
        return false;
    MixColor = mix;
    MainLightIntensity = intensity;
    return engine::ScriptableObject::FromJson(json);
}

void ModifyRoleMaterialSO::RegisterAssetType() {
    engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<ModifyRoleMaterialSO>(); });
}

void ModifyRoleMaterial::OnEnable() {
    std::vector<engine::SkinnedMeshRenderer*> found;
    GetGameObject()->GetComponentsInChildren<engine::SkinnedMeshRenderer>(found, true);
    // Replaces the earlier list, so enabling again does not collect a renderer twice. Renderers
    // added later are not seen until the next enable.
    skinnedMeshRenderers.assign(found.begin(), found.end());
}

void ModifyRoleMaterial::ApplyChange() {
    if (!data) return;
    for (const auto& ref : skinnedMeshRenderers) {
        engine::SkinnedMeshRenderer* r = ref.Get();
        // A renderer may have gone since it was collected; its reference then gives null.
        if (!r) continue;
        for (const auto& m : r->Materials()) {
            if (!m) continue;
            m->SetFloat("_MainLightIntensity", data->MainLightIntensity);
            m->SetColor("_Color", data->MixColor);
        }
    }
}

// ---- RoleTimelineManager ----

engine::SeededRandom& RoleTimelineManager::Random() {
    static engine::SeededRandom random;
    return random;
}

// Because every draw reseeds, the result depends just on the tick value and the range: two draws
// at the same tick with the same range give the same number.
int RoleTimelineManager::DrawRange(int min, int maxExclusive) {
    std::int64_t ticks;
    if (NowTicks) {
        ticks = NowTicks();
    } else {
        // 100-ns ticks since 0001-01-01 (the Unix epoch lies 62135596800 s after it).
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        // Dividing nanoseconds by 100 gives ticks; the offset is 62135596800 s times 10,000,000
        // ticks per second.
        ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 + 621355968000000000LL;
    }
    Random().Seed(static_cast<std::uint64_t>(ticks));
    return Random().Range(min, maxExclusive);
}

void RoleTimelineManager::Awake() {
    pd = GetGameObject()->GetComponent<engine::PlayableDirector>();
    if (auto* t = GetGameObject()->GetComponent<RoleTimeline>()) {
        // These are copies of the lists, so later changes to the RoleTimeline's own lists do not
        // reach the manager.
        idlearr = t->idelArr;
        sparr = t->specialArr;
        showArr = t->showArr;
    }
}

void RoleTimelineManager::PlayAsset(const std::shared_ptr<engine::TimelineAsset>& asset) {
    engine::PlayableDirector* d = pd.Get();
    if (!d || !asset) return;
    d->playableAsset = asset;
    // Rewind before playing, so the new asset starts at its beginning and not at the time the last
    // one reached.
    d->SetTime(0);
    d->Play();
}

void RoleTimelineManager::Play() {
    if (!showArr.empty()) PlayAsset(showArr.front());
}

void RoleTimelineManager::OnEnable() {
    engine::PlayableDirector* d = pd.Get();
    if (!d) return;
    // The listener holds a reference it can test, not a bare pointer, because the director may
    // still raise the event after this component is gone.
    engine::Ref<RoleTimelineManager> self(this);
    listener_ = d->stopped.Add([self](engine::PlayableDirector* director) {
        if (RoleTimelineManager* m = self.Get()) m->OnStopped(director);
    });
}

void RoleTimelineManager::OnDisable() {
    engine::PlayableDirector* d = pd.Get();
    if (!d) return;
    d->stopped.Remove(listener_);
    listener_ = -1;
    // Leaves the director rewound on the first show timeline, or on no asset when there is none.
    // The listener is removed first, so these changes cannot start another play through it.
    d->playableAsset = showArr.empty() ? nullptr : showArr.front();
    d->SetTime(0);
}

void RoleTimelineManager::OnStopped(engine::PlayableDirector* director) {
    // A copy of the director (a cloned role) carries the listener list along: only its own counts.
    if (director != pd.Get() || !isRandomSpecial) return;
    // With RandomPlaySpecial at 3, the first and second stops play the idle timeline, and the
    // third plays a special one and starts the count again.
    ++index;
    if (index != RandomPlaySpecial) {
        if (!idlearr.empty()) PlayAsset(idlearr.front());
        return;
    }
    if (!sparr.empty()) PlayAsset(sparr[static_cast<std::size_t>(DrawRange(0, static_cast<int>(sparr.size())))]);
    index = 0;
    // The upper bound is exclusive, so the next special comes after 2, 3 or 4 stops.
    RandomPlaySpecial = DrawRange(2, 5);
    engine::Console::Log("RandomPlaySpecial " + std::to_string(RandomPlaySpecial));
}
