// A steady frame (behaviours updating, routines waiting a frame or some seconds) allocates nothing.
// This binary counts every allocation through a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderers.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace {
// Atomic because operator new can be called from any thread. The constant initializer makes the
// counter valid before any dynamic initializer allocates.
std::atomic<long> g_allocations{0};
}  // namespace

// malloc(0) may return null, which would look like a failure here, so an empty request asks for
// one byte. The default array form forwards to this one and is counted too.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
// The replaced forms of new take their memory from malloc, so the matching forms of delete must
// hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;

namespace {

struct Spinner : Behaviour {
    float angle = 0;
    int late = 0;

protected:
    void Update() override {
        angle += 90 * Time::DeltaTime();
        GetTransform()->SetLocalEulerAngles({0, angle, 0});
    }
    void LateUpdate() override { ++late; }
};

// The loop passes through three kinds of wait, so each is exercised while allocations are counted.
// `n` points at a local of the test and must outlive the routine.
Routine Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
        co_await WaitForSeconds{0.25f};
        co_await WaitForSecondsRealtime{0.25f};
    }
}

}  // namespace

TEST(FrameAllocation, ASteadyFrameAllocatesNothing) {
    Engine::Reset();
    Console::SetEcho(false);
    int ticks = 0;
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("S");
        auto* s = go->AddComponent<Spinner>();
        s->StartRoutine(Ticker(&ticks));
    }
    for (int i = 0; i < 4; ++i) Engine::RunFrame(0.125f);  // settle: every routine has waited once
    // Read after the settling frames, so that creating the objects, the coroutine frames and the
    // first growth of any list stay out of the difference.
    long before = g_allocations.load();
    for (int i = 0; i < 50; ++i) Engine::RunFrame(0.125f);
    EXPECT_EQ(g_allocations.load() - before, 0);
    // Guards against an empty success: the 200 routines must have made over 1000 passes together,
    // so they kept resuming.
    EXPECT_GT(ticks, 200 * 5);
    // Done while `ticks` is still in scope, since the routines hold its address.
    Engine::Reset();
}

// The same with two cameras rendering spinning renderers (one through an image hook) and a
// command buffer: the render phase reuses its lists, its draw log and its temporary image.
struct PassOn : Behaviour, CameraRenderHook {};

TEST(FrameAllocation, ASteadyRenderedFrameAllocatesNothing) {
    Engine::Reset();
    Console::SetEcho(false);
    auto mat = std::make_shared<Material>();
    mat->SetName("Stone");
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("S");
        // Lays out a grid of 20 by 10: i = 0 lands at (-10, 0, 0), i = 199 at (9, 0, 9). The
        // division i / 20 is an integer one.
        go->GetTransform()->SetPosition({static_cast<float>(i % 20 - 10), 0, static_cast<float>(i / 20)});
        go->AddComponent<Spinner>();
        auto* r = go->AddComponent<MeshRenderer>();
        r->localBounds = Bounds(Vector3::Zero(), Vector3::One());
        // Two slots with one shared material.
        r->SetSharedMaterials({mat, mat});
    }
    Camera* a = GameObject::Create("A")->AddComponent<Camera>();
    a->GetTransform()->SetPosition({0, 1, -5});
    a->GetGameObject()->AddComponent<PassOn>();
    auto cmd = std::make_shared<CommandBuffer>("Overlay");
    cmd->SetGlobalFloat("_Fade", 0.5f);
    a->AddCommandBuffer(CameraEvent::AfterForwardOpaque, cmd);
    Camera* b = GameObject::Create("B")->AddComponent<Camera>();
    b->SetDepth(1);
    b->GetTransform()->SetPosition({0, 1, -8});
    for (int i = 0; i < 4; ++i) Engine::RunFrame(0.125f);
    long before = g_allocations.load();
    for (int i = 0; i < 50; ++i) Engine::RunFrame(0.125f);
    EXPECT_EQ(g_allocations.load() - before, 0);
    // Shows that drawing took place; a frame that rendered nothing would also allocate nothing.
    EXPECT_GT(DrawLog::Entries().size(), 200u);
    Engine::Reset();
}
