// A director frame over 50 virtual cameras on the follow stage (world-space offset, damped per
// axis) and the screen composer (dead and soft zones, damped turns), their targets moving every
// frame, against a hand loop doing the same damping and rotation maths over plain arrays. Also the
// director's frame as a share of a 16.7 ms frame and its heap allocations per frame.
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/alloc_count.h"
#include "bench/pair_ratio.h"
#include "graphics/camera/camera_rig_math.h"
#include "graphics/camera/composer.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/transposer.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using namespace FrameWork::Graphic;

// TargetAt lays targets out ten to a row, so 50 cameras fill five rows.
constexpr int kCameras = 50;
constexpr float kStep = 1.0f / 60;
const Vector3 kOffset{0, 4, -9};

// Target i at frame n: a circle of its own radius and phase.
Vector3 TargetAt(int i, long n) {
    // The frame number wraps at 3600, so the frame's share of the angle stays below 36 radians
    // however long the benchmark runs; adding i puts neighbours at different points of their
    // circles.
    const float a = static_cast<float>(n % 3600) * 0.01f + static_cast<float>(i);
    const float r = 3 + static_cast<float>(i % 5);
    // Centres lie on a grid 20 units apart and radii run from 3 to 7, so no two circles meet.
    // Target 13 at frame 0 has radius 6, angle 13 and its centre at x 60, z 20.
    return {static_cast<float>(i % 10) * 20 + r * std::cos(a), 0, static_cast<float>(i / 10) * 20 + r * std::sin(a)};
}

// Holds plain pointers and frees nothing; BM_RigFrame uses them only before its closing
// Engine::Reset.
struct Scene {
    GraphicsManager* director = nullptr;
    std::vector<engine::Transform*> targets;
};

Scene Build() {
    engine::Engine::Reset();
    // A 16:9 screen, the same aspect that the hand loop passes to ScreenToFOV.
    engine::Screen::SetResolution(1920, 1080);
    Scene s;
    s.director = GraphicsManager::CreateInstance();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    s.director->Setup(asset);
    for (int i = 0; i < kCameras; ++i) {
        engine::GameObject* target = engine::GameObject::Create("target");
        target->GetTransform()->SetPosition(TargetAt(i, 0));
        s.targets.push_back(target->GetTransform());
        engine::GameObject* go = engine::GameObject::Create("vcam");
        go->AddComponent<engine::Camera>();
        auto* t = go->AddComponent<Transposer>();
        t->m_BindingMode = Transposer::BindingMode::WorldSpace;
        t->m_FollowOffset = kOffset;
        go->AddComponent<Composer>();
        auto* ext = go->AddComponent<VisualCameraExtension>();
        // Follow and look-at share one target, as in the hand loop, where a single position drives
        // both the camera's place and its turn.
        ext->SetFollowTarget(target->GetTransform());
        ext->SetLookAtTarget(target->GetTransform());
        VisualCamera* v = go->AddComponent<VisualCamera>();
        v->IsAddExtension = true;
        // Levels run from 0 to 6, so several cameras share each one: level 0 gets eight cameras,
        // the others seven.
        v->SetLevel(static_cast<float>(i % 7));
    }
    engine::Engine::RunFrame(kStep);
    return s;
}

void BM_RigFrame(benchmark::State& state) {
    Scene s = Build();
    long n = 1;
    // Moving the targets is part of the measured frame here, and the hand loop likewise calls
    // TargetAt inside its timed loop, so both sides carry that cost.
    auto move = [&] {
        ++n;
        for (int i = 0; i < kCameras; ++i) s.targets[static_cast<size_t>(i)]->SetPosition(TargetAt(i, n));
    };
    // Five frames run uncounted first, so that one-off work in the first ticks stays out of the
    // allocation figure.
    for (int i = 0; i < 5; ++i) {
        move();
        s.director->Tick(kStep);
    }
    // Heap use over a fixed run of frames, apart from the benchmark's own bookkeeping.
    constexpr int kCountedFrames = 1000;
    const long before = g_allocs.load();
    for (int i = 0; i < kCountedFrames; ++i) {
        move();
        s.director->Tick(kStep);
    }
    // The difference also takes in whatever the target moves allocate. Dividing as double keeps
    // fractions: 500 allocations over 1000 frames give 0.5.
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocs.load() - before) / kCountedFrames;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        move();
        s.director->Tick(kStep);
    }
    const double frames = static_cast<double>(state.iterations());
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / frames;
    // 16.7 ms is 16.7e6 ns, so a frame of 167,000 ns reads as 1 percent.
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    engine::Engine::Reset();
}
BENCHMARK(BM_RigFrame)->Unit(benchmark::kMicrosecond);

// The same maths by hand: damped follow in the frame along the offset, then the composer's two
// passes (hard snap, damped dead zone) from last frame's composition.
struct PlainRig {
    // tracked, lookPrev, camPrev and screenPrev carry state from one frame to the next; target,
    // camera and orient are worked out anew each frame.
    Vector3 target, tracked, camera, lookPrev, camPrev;
    Quaternion orient;
    Vector2 screenPrev;
};

// Signed distance outside the range, zero inside it. With limits -3 and 3, 7 gives 4, -5 gives -2
// and 2 gives 0.
float Excess(float a, float lo, float hi) { return a < lo ? a - lo : (a > hi ? a - hi : 0); }

// Turns rig just enough to bring the target back to the nearest edge of the zone, not to its
// centre. A negative dt applies the whole turn at once; zero or more damps it, so the target may
// stay outside for some frames.
void Pass(PlainRig& r, Quaternion& rig, float loP, float hiP, float loY, float hiY, float dt) {
    using Q = EngineQuaternionExtensions;
    const Vector3 up{0, 1, 0};
    Vector2 rot = Q::GetCameraRotationToTarget(rig, r.target - r.camera, up);
    rot.x = Excess(rot.x, loP, hiP);
    rot.y = Excess(rot.y, loY, hiY);
    if (dt >= 0) {
        rot.x = Damper::Damp(rot.x, 0.5f, dt);
        rot.y = Damper::Damp(rot.y, 0.5f, dt);
    }
    rig = Q::ApplyCameraRotation(rig, rot, up);
}

void BM_HandRigFrame(benchmark::State& state) {
    using Q = EngineQuaternionExtensions;
    std::vector<PlainRig> rigs(kCameras);
    const Vector3 up{0, 1, 0};
    const float fov = 60, fovH = 91.49284f;
    const engine::Rect dead = Composer::ScreenToFOV({0.45f, 0.45f, 0.1f, 0.1f}, fov, fovH, 16.0f / 9);
    const engine::Rect hard = Composer::ScreenToFOV({0.1f, 0.1f, 0.8f, 0.8f}, fov, fovH, 16.0f / 9);
    for (int i = 0; i < kCameras; ++i) {
        PlainRig& r = rigs[static_cast<size_t>(i)];
        // Each rig starts settled, with the tracked point on the target and the camera at its full
        // offset, so the first frame has no large catch-up.
        r.target = r.tracked = TargetAt(i, 0);
        r.camera = r.target + kOffset;
        r.orient = CameraLookRotation(r.target - r.camera, up);
        r.lookPrev = r.target;
        r.camPrev = r.camera;
    }
    long n = 0;
    // The offset is fixed in world space, so this frame and its inverse hold for the whole run and
    // are computed once.
    const Quaternion frame = CameraLookRotation(kOffset, up);
    const Quaternion frameInv = Quaternion::Inverse(frame);
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < kCameras; ++i) {
            PlainRig& r = rigs[static_cast<size_t>(i)];
            r.target = TargetAt(i, n);
            // The gap to the target is turned into the offset's frame, damped per axis there, and
            // turned back before it moves the tracked point.
            const Vector3 delta = frame * Damper::Damp(frameInv * (r.target - r.tracked), Vector3{1, 1, 1}, kStep);
            r.tracked += delta;
            r.camera = r.tracked + kOffset;
            // Rebuilds last frame's view from the old camera and look-at points, then turns by the
            // negated screen angles so the target's old off-centre place is kept. Looking straight
            // at the target would discard the composition.
            Quaternion rig = Q::ApplyCameraRotation(CameraLookRotation(r.lookPrev - r.camPrev, up), -r.screenPrev, up);
            // Subtracting 0.5 makes the limits relative to the screen centre, and the field of
            // view scales them to degrees. The hard zone goes first with dt -1, so the damped pass
            // starts from a view already within it.
            Pass(r, rig, (hard.YMin() - 0.5f) * fov, (hard.YMax() - 0.5f) * fov, (hard.XMin() - 0.5f) * fovH,
                 (hard.XMax() - 0.5f) * fovH, -1);
            Pass(r, rig, (dead.YMin() - 0.5f) * fov, (dead.YMax() - 0.5f) * fov, (dead.XMin() - 0.5f) * fovH,
                 (dead.XMax() - 0.5f) * fovH, kStep);
            r.orient = Quaternion::Normalize(rig);
            r.camPrev = r.camera;
            r.lookPrev = r.target;
            // Measured from the normalised orientation and this frame's camera, since the next
            // frame undoes exactly this angle when it rebuilds the view.
            r.screenPrev = Q::GetCameraRotationToTarget(r.orient, r.target - r.camera, up);
        }
        benchmark::DoNotOptimize(rigs.data());
    }
}
BENCHMARK(BM_HandRigFrame)->Unit(benchmark::kMicrosecond);

// The benchmarks are named by string, so renaming either function means changing it here too. The
// last figure asks the director for at least half the hand loop's speed.
QN_PAIR("director frame, 50 virtual cameras on follow and composer", "BM_HandRigFrame", "BM_RigFrame", 0.5);

}  // namespace

QN_PAIR_MAIN()
