// The world scene's per-frame work. (1) 1,000 look-at markers on an idle frame (nothing moved, so
// each only builds and compares its change key) against a hand loop reading the same 1,000
// transforms. (2) A world-camera frame following its target through a zone change, with 1,000
// markers refreshed as the camera moves and one occlusion cast, against a hand loop of the same
// eases, transform reads and writes and ray; also printed as a share of a 16.7 ms frame (budget 1 %).
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/pair_ratio.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/look_at.h"
#include "graphics/scene/occlusion_fade.h"
#include "graphics/scene/world_camera.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr int kMarkers = 1000;

struct Scene {
    WorldCamera* cam = nullptr;
    GameObject* player = nullptr;
    std::vector<LookAtCamera*> markers;
    DavodoVorovo::OcclusionCheckCast* cast = nullptr;
};

// Steps depend on each other here: the layer is named before any marker runs, the camera is
// tagged, parented and handed to env before Init(), and SceneCamera() is read only after it.
Scene Build() {
    engine::Engine::Reset();
    engine::LayerMask::SetLayerName(12, "Hide");  // far markers move there
    Scene s;
    GameObject* world = GameObject::Create("World");
    GameObject* envGo = GameObject::Create("Env");
    envGo->GetTransform()->SetParent(world->GetTransform(), false);
    auto* env = envGo->AddComponent<FrameWork::Environment::EnvironmentSetting>();
    GameObject* rig = GameObject::Create("Rig");
    GameObject* camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    camGo->GetTransform()->SetParent(rig->GetTransform(), false);
    env->SetSceneCamera(camGo->AddComponent<engine::Camera>());
    auto* setting = world->AddComponent<WorldSetting>();
    setting->Init();
    s.cam = setting->SceneCamera();
    s.player = GameObject::Create("Player");
    s.cam->Look(s.player->GetTransform());
    s.cam->TargetOffset = {0, 10, -10};
    s.cam->CameraRotation = Quaternion::Euler(45, 0, 0);
    s.cam->CameraFOV = 40;
    for (int i = 0; i < kMarkers; ++i) {
        GameObject* m = GameObject::Create("Marker");
        // A grid of 40 columns and 25 rows, with x from -20 to 19 and z from 0 to 24. Marker 85
        // has 85 % 40 = 5 and 85 / 40 = 2 in integer division, so it stands at (-15, 0, 2).
        m->GetTransform()->SetPosition({static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40)});
        s.markers.push_back(m->AddComponent<LookAtCamera>());
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* wall = GameObject::Create("Wall");
        wall->SetLayer(9);
        // The walls stand at z = -5, -4.5, -4 and -3.5 and reach from y = 3 to 7, so a line from
        // the origin to the camera offset (0, 10, -10) crosses all four. Their layer 9 is what the
        // hand loop's mask 512 = 1 << 9 selects.
        wall->GetTransform()->SetPosition({0, 5, -5 + static_cast<float>(i) * 0.5f});
        wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.2f});
    }
    s.cast = s.player->AddComponent<DavodoVorovo::OcclusionCheckCast>();
    s.cast->frequency = 0;
    s.cam->SetEnabled(false);  // the benchmark drives its frame
    s.cast->SetEnabled(false);
    engine::Engine::RunFrame(1.0f / 60);  // every marker starts and refreshes once
    // Disabled only after that frame, so that they have started; from here on the benchmarks call
    // Refresh() themselves.
    for (LookAtCamera* m : s.markers) m->SetEnabled(false);
    return s;
}

void BM_LookAtIdle(benchmark::State& state) {
    Scene s = Build();
    // One untimed pass, so that the keys compared in the timed loop belong to the scene as it
    // stands now.
    for (LookAtCamera* m : s.markers) m->Refresh();
    for (auto _ : state)
        for (LookAtCamera* m : s.markers) m->Refresh();
    engine::Engine::Reset();
}
BENCHMARK(BM_LookAtIdle)->Unit(benchmark::kMicrosecond);

void BM_HandLookAtIdle(benchmark::State& state) {
    Scene s = Build();
    engine::Transform* cam = s.cam->GetTransform();
    std::vector<engine::Transform*> ts;
    std::vector<Vector3> keys;
    for (LookAtCamera* m : s.markers) {
        ts.push_back(m->GetTransform());
        keys.push_back(m->GetTransform()->Position() + cam->Position() + m->GetTransform()->TransformDirection({0, 0, 1}) +
                       cam->TransformDirection({0, 0, 1}));
    }
    for (auto _ : state) {
        int changed = 0;
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const Vector3 k = ts[i]->Position() + cam->Position() + ts[i]->TransformDirection({0, 0, 1}) +
                              cam->TransformDirection({0, 0, 1});
            // The limit is on the squared length, so 1e-10 means a shift of 1e-5. Nothing moves
            // here and changed stays 0; handing it to DoNotOptimize keeps the compiler from
            // dropping the loop.
            if ((k - keys[i]).SqrMagnitude() >= 1e-10f) ++changed;
        }
        benchmark::DoNotOptimize(changed);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandLookAtIdle)->Unit(benchmark::kMicrosecond);

void BM_WorldCameraFrame(benchmark::State& state) {
    Scene s = Build();
    s.cam->SetDisablePositionSynchronization(false);
    float x = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        x += 0.05f;
        // The player walks 0.05 a frame and fmod sends it back to the start about every 400
        // frames, so the target keeps moving but stays below x = 20 however long the run is.
        s.player->GetTransform()->SetPosition({std::fmod(x, 20.0f), 0, 0});
        // Both fields are set again on each iteration, so that no frame finds the ease already
        // finished and does less work.
        s.cam->IsInNormalLerpStatus = false;  // a zone change in progress
        s.cam->CurrentLerpTime = 0.01f;
        // The camera moves first, because the markers and the cast work from where it stands.
        s.cam->UpdatePos(false);
        for (LookAtCamera* m : s.markers) m->Refresh();
        s.cast->Tick();
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    engine::Engine::Reset();
}
BENCHMARK(BM_WorldCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_HandWorldCameraFrame(benchmark::State& state) {
    Scene s = Build();
    engine::Transform* camT = s.cam->GetTransform();
    engine::Transform* rig = camT->Parent();
    engine::Camera* lens = s.cam->UniCam();
    std::vector<engine::Transform*> ts;
    for (LookAtCamera* m : s.markers) ts.push_back(m->GetTransform());
    engine::Transform* player = s.player->GetTransform();
    std::vector<Vector3> keys(ts.size());
    float x = 0;
    for (auto _ : state) {
        x += 0.05f;
        player->SetPosition({std::fmod(x, 20.0f), 0, 0});
        // Comes to 0.01 + 0.09 * 0.003 = 0.01027, where 0.01 is the CurrentLerpTime that
        // BM_WorldCameraFrame sets. The rig has its own fixed ease of 0.1: it closes a tenth of
        // its distance to the player each frame.
        const float t = 0.01f + (0.1f - 0.01f) * 0.003f;
        rig->SetPosition(Vector3::Lerp(rig->Position(), player->Position(), 0.1f));
        camT->SetLocalPosition(Vector3::Lerp(camT->LocalPosition(), {0, 10, -10}, t));
        camT->SetRotation(WorldCamera::NlerpRotation(camT->Rotation(), Quaternion::Euler(45, 0, 0), t));
        lens->SetFieldOfView(lens->FieldOfView() + (40 - lens->FieldOfView()) * t);
        // Read only after the rig and the camera have been written, so the markers and the ray use
        // this frame's camera. The forward direction is worked out once for all markers.
        const Vector3 cp = camT->Position();
        const Quaternion cr = camT->Rotation();
        const Vector3 cf = cr * Vector3{0, 0, 1};
        for (std::size_t i = 0; i < ts.size(); ++i) {
            // The same change key each marker must check, then its distance and turn.
            const Vector3 mp = ts[i]->Position();
            const Vector3 key = mp + cp + ts[i]->Rotation() * Vector3{0, 0, 1} + cf;
            if ((key - keys[i]).SqrMagnitude() < 1e-10f) continue;
            keys[i] = key;
            // The field of view scales the distance against 48: at 40 degrees a marker 24 units
            // away counts as 24 * 40 / 48 = 20, just within the limit. Markers beyond it keep
            // their rotation.
            const float d = Vector3::Distance(mp, cp) * (lens->FieldOfView() / 48);
            if (d <= 20) ts[i]->SetRotation(cr);
        }
        const Vector3 from = player->Position();
        const Vector3 dir = cp - from;
        const float len = dir.Magnitude();
        // The direction is scaled to length 1, so len is a true distance and the ray ends at the
        // camera.
        benchmark::DoNotOptimize(engine::Physics::RaycastAll(engine::Ray{from, dir * (1 / len)}, len, 512));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandWorldCameraFrame)->Unit(benchmark::kMicrosecond);

QN_PAIR("1,000 look-at markers, idle frame", "BM_HandLookAtIdle", "BM_LookAtIdle", 0.5);
QN_PAIR("world-camera frame: zone change, 1,000 markers, one cast", "BM_HandWorldCameraFrame", "BM_WorldCameraFrame", 0.5);

}  // namespace

QN_PAIR_MAIN()
