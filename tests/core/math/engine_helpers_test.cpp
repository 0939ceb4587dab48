/*
 * Checks the helpers that join the math code to the engine: vector conversions, hierarchy paths,
 * quaternion and heading functions, and transform fades. A fade is a routine that moves a source
 * transform towards a target one step at a time and calls back when it ends. Tests step it by hand
 * through MoveNext, or hand it to a host behaviour and advance engine frames, then read the source
 * transform, the state and the callback count. Engine objects and frame time are shared by the
 * process, so those tests use the fixture that resets them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/failures.h"
#include "core/math/math_ex.h"
#include "core/math/qn_utils_engine.h"
#include "core/math/quaternion_extends.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

using namespace QuarnCore;
using FrameWork::MathEx;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

class EngineSide : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Console::Reset();
    engine::Console::SetEcho(false);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Console::Reset();
  }
  // The default delta of 0.125 is exact in binary, so steps such as 0.125 × 2 bring in no rounding
  // of their own. The last delta also stays in force between frames, where a newly started routine
  // takes its first step.
  static void Frames(int n, float delta = 0.125f) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame(delta);
  }
  struct Host : engine::Behaviour {};
  Host* MakeHost() { return engine::GameObject::Create("Host")->AddComponent<Host>(); }
};

// Compares axis by axis with a strict limit, so a NaN component makes the result false.
bool Near(Vector3 a, Vector3 b, float tol = 1e-5f) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

TEST(EngineConversions, GroundPlaneAndPrecision) {
  // The second ground coordinate becomes z and the extra argument becomes the height: (1, 2) at
  // height 5 gives (1, 5, 2). Going back to two dimensions drops the height.
  EXPECT_EQ(QNUtils::ToVector3U(QNVector2f(1, 2), 5), Vector3(1, 5, 2));
  EXPECT_EQ(QNUtils::ToVector3U(QNVector2d(1, 2)), Vector3(1, 0, 2));
  EXPECT_TRUE(QNUtils::ToVector2f(Vector3(1, 5, 2)).Equals({1, 2}));
  EXPECT_TRUE(QNUtils::ToVector2d(Vector3(1, 5, 2)).Equals({1, 2}));
  EXPECT_EQ(QNUtils::ToVector3U(QNVector3d(0.1, 0.2, 0.3)), Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(QNUtils::ToVector3U(QNVector3f(1, 2, 3)), Vector3(1, 2, 3));
  EXPECT_EQ(QNUtils::ToVector2U(QNVector2d(0.1, 2)), Vector2(0.1f, 2));
  EXPECT_EQ(QNUtils::ToVector2U(QNVector2f(3, 4)), Vector2(3, 4));
  // Widening keeps the float value exactly.
  EXPECT_EQ(QNUtils::ToVector3d(Vector3(0.1f, 0, 0)).x, static_cast<double>(0.1f));
  EXPECT_TRUE(QNUtils::ToVector3f(Vector3(1, 2, 3)).Equals({1, 2, 3}));
}

TEST(EngineConversions, EquelEpsilon) {
  EXPECT_TRUE(QNUtils::EquelEpsilon({0, 0, 0}, {0.009f, 0, 0}, 0.01f));
  // The limit is strict: a difference of exactly epsilon already counts as unequal.
  EXPECT_FALSE(QNUtils::EquelEpsilon({0, 0, 0}, {0.01f, 0, 0}, 0.01f));
  EXPECT_FALSE(QNUtils::EquelEpsilon({0, 0, 0}, {0, 0, 0.02f}, 0.01f));
  EXPECT_TRUE(QNUtils::EquelEpsilon({1, 2, 3}, {1, 2, 3}));
  // nextafter gives the closest float above 3, so without an epsilon even the smallest step at
  // this size is a difference.
  EXPECT_FALSE(QNUtils::EquelEpsilon({1, 2, 3}, {1, 2, std::nextafter(3.0f, 4.0f)}));
}

TEST_F(EngineSide, FullPathFromTheRootDown) {
  auto* a = engine::GameObject::Create("A");
  auto* b = engine::GameObject::Create("B");
  auto* c = engine::GameObject::Create("C");
  b->GetTransform()->SetParent(a->GetTransform());
  c->GetTransform()->SetParent(b->GetTransform());
  EXPECT_EQ(QNUtils::getFullPath(a), "/A");
  EXPECT_EQ(QNUtils::getFullPath(c), "/A/B/C");
  EXPECT_EQ(QNUtils::getFullPath(nullptr), "");
}

TEST(QuaternionExtendsTest, Normalized) {
  // The length is 5, so 3 and 4 become 0.6 and 0.8.
  Quaternion q = QuaternionExtends::Normalized({0, 3, 0, 4});
  EXPECT_FLOAT_EQ(q.y, 0.6f);
  EXPECT_FLOAT_EQ(q.w, 0.8f);
  // A length this small gives the zero quaternion, not the identity, so the result is not a usable
  // rotation.
  Quaternion tiny = QuaternionExtends::Normalized({1e-6f, 0, 0, 0});
  EXPECT_EQ(tiny, Quaternion(0, 0, 0, 0));
}

TEST(MathExPlanar, SinglePrecisionHeadings) {
  // Headings are in degrees from +z, turning towards +x.
  EXPECT_EQ(MathEx::AngleXZ({0, 0, 0}, {1, 0, 0}), 90.0f);
  EXPECT_EQ(MathEx::AngleXZ({0, 0, 0}, {0, 0, -1}), 180.0f);
  // The single-precision π/2 lies just below the float result of atan2.
  EXPECT_EQ(MathEx::RadianUni({0, 0}, {1, 0}), -1.1920929e-7f);
  // RadianXY counts from +y, whereas RadianUni above counts from +x and misses 0 by one float step
  // at the size of π/2.
  EXPECT_EQ(MathEx::RadianXY({0, 0}, {0, 1}), 0.0f);
  EXPECT_EQ(MathEx::AngleXY({0, 0}, {1, 0}), 90.0f);
  EXPECT_EQ(57.2957763671875f, 180.0f / 3.14159265f);
  EXPECT_LT(57.2957763671875, 180 / 3.141592653589793);
  EXPECT_EQ(MathEx::ForwardXZ(2, 0), Vector3(0, 0, 2));
  // This angle is in radians from +x, unlike the one RadianXY returns, so a quarter turn points
  // along +y.
  Vector2 f = MathEx::ForwardXY(2, 1.5707964f);
  EXPECT_NEAR(f.x, 0, 1e-6);
  EXPECT_EQ(f.y, 2);
  EXPECT_EQ(MathEx::Distance(Vector3(0, 3, 0), Vector3(4, 0, 0)), 5);
}

TEST_F(EngineSide, WorldFadeEndingByPositionAloneCallsBackOnceAndLeavesScale) {
  auto* host = MakeHost();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  // 0.005 is inside the 0.01 arrival distance, so position alone ends the fade although the
  // rotation is 90 degrees off.
  dst->SetPosition({0.005f, 0, 0});
  dst->SetRotation(Quaternion::AngleAxis(90, {0, 1, 0}));
  dst->SetLocalScale({2, 2, 2});
  int calls = 0;
  TransformFade fade = QNUtils::WorldTransformFadeTo(src, dst, 1, [&] { ++calls; });
  // Building the fade runs no step. State 0 means not started, 1 waiting between steps and -1
  // ended.
  EXPECT_EQ(fade.State(), 0);
  host->StartRoutine(fade);
  // Ended inside the start: position and rotation snapped, scale untouched.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fade.State(), -1);
  EXPECT_EQ(src->Position(), dst->Position());
  EXPECT_TRUE(Near(src->Rotation() * Vector3(1, 0, 0), {0, 0, -1}));
  EXPECT_EQ(src->LocalScale(), Vector3(1, 1, 1));
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(fade.MoveNext());
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineSide, WorldFadeClosesTheGapByDeltaPerFrame) {
  auto* host = MakeHost();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  dst->SetPosition({8, 0, 0});
  dst->SetRotation(Quaternion::AngleAxis(90, {0, 1, 0}));
  dst->SetLocalScale({3, 3, 3});
  int calls = 0;
  // The first step runs inside StartRoutine, so a frame must set the delta beforehand, or that
  // step would use the one left by the reset.
  Frames(1);  // delta 0.125 from here on
  TransformFade fade = QNUtils::WorldTransformFadeTo(src, dst, 2, [&] { ++calls; });
  host->StartRoutine(fade);
  // t = 0.125 × 2 = 0.25 per step; the first step ran inside the start.
  EXPECT_FLOAT_EQ(src->Position().x, 2);
  EXPECT_FLOAT_EQ(src->LocalScale().x, 1.5f);
  EXPECT_EQ(fade.State(), 1);
  EXPECT_EQ(fade.Current(), 1);
  Frames(1);
  // A quarter of the remaining gap is closed: 2 + 0.25 × 6 = 3.5.
  EXPECT_FLOAT_EQ(src->Position().x, 3.5f);
  int frames = 1;
  // The cap turns a callback that never comes into a failed expectation instead of an endless
  // loop.
  while (calls == 0 && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(calls, 1);
  // 8 × 0.75^n < 0.01 first at n = 24 steps; the end step is the next one.
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(src->Position(), dst->Position());
  EXPECT_EQ(src->Rotation(), dst->Rotation());
  // Scale is blended on the way but not snapped at the end, so it stops at about 2.998 instead of
  // 3.
  EXPECT_NE(src->LocalScale(), dst->LocalScale());
  Frames(2);
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineSide, WorldFadeWithZeroSpeedWaitsForTheTarget) {
  auto* host = MakeHost();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  dst->SetPosition({1, 0, 0});
  bool done = false;
  Frames(1);
  host->StartRoutine(QNUtils::WorldTransformFadeTo(src, dst, 0, [&] { done = true; }));
  Frames(5);
  EXPECT_EQ(src->Position(), Vector3(0, 0, 0));
  EXPECT_FALSE(done);
  // The target is read afresh on each step, so moving it within reach ends a fade that cannot move
  // by itself.
  dst->SetPosition({0.001f, 0, 0});
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(src->Position(), Vector3(0.001f, 0, 0));
}

TEST_F(EngineSide, WorldFadeWithHugeSpeedArrivesThenSnapsRotation) {
  auto* host = MakeHost();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  dst->SetPosition({5, 1, -2});
  dst->SetRotation(Quaternion::AngleAxis(37, {0, 1, 0}));
  int calls = 0;
  Frames(1);
  host->StartRoutine(QNUtils::WorldTransformFadeTo(src, dst, 1000, [&] { ++calls; }));
  // The blend factor of 125 is limited to 1, so one step lands on the target. Arrival is tested
  // before moving, hence the callback comes only with the next frame.
  EXPECT_EQ(src->Position(), dst->Position());
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(src->Rotation(), dst->Rotation());
}

TEST_F(EngineSide, LocalFadeDifferingOnlyInScaleEndsAtOnce) {
  auto* host = MakeHost();
  auto* parent = engine::GameObject::Create("P")->GetTransform();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  src->SetParent(parent);
  parent->SetPosition({10, 0, 0});  // world positions differ, local ones agree
  dst->SetLocalScale({4, 4, 4});
  int calls = 0;
  host->StartRoutine(QNUtils::TransformFadeTo(src, dst, 1, [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  // Scale plays no part in the arrival test, so a fade that ends on its first step leaves it
  // alone.
  EXPECT_EQ(src->LocalScale(), Vector3(1, 1, 1));
}

TEST_F(EngineSide, LocalFadeMovesInParentSpace) {
  auto* host = MakeHost();
  auto* parent = engine::GameObject::Create("P")->GetTransform();
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dst = engine::GameObject::Create("Dst")->GetTransform();
  src->SetParent(parent);
  parent->SetPosition({10, 0, 0});
  dst->SetLocalPosition({0, 4, 0});
  dst->SetLocalEulerAngles({0, 90, 0});
  int calls = 0;
  Frames(1);
  host->StartRoutine(QNUtils::TransformFadeTo(src, dst, 4, [&] { ++calls; }));
  // t = 0.125 × 4 = 0.5, half of the way to 4.
  EXPECT_FLOAT_EQ(src->LocalPosition().y, 2);
  for (int i = 0; i < 60 && calls == 0; ++i) Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(src->LocalPosition(), Vector3(0, 4, 0));
  // Only local values are written, so the parent's offset of 10 remains in the world position.
  EXPECT_TRUE(Near(src->Position(), {10, 4, 0}));
  EXPECT_TRUE(Near(src->LocalEulerAngles(), {0, 90, 0}, 1e-3f));
}

TEST_F(EngineSide, FadeCannotStartOverAndFailsOnMissingTransforms) {
  auto* src = engine::GameObject::Create("Src")->GetTransform();
  auto* dstObj = engine::GameObject::Create("Dst");
  dstObj->GetTransform()->SetPosition({3, 0, 0});
  TransformFade fade = QNUtils::WorldTransformFadeTo(src, dstObj->GetTransform());
  EXPECT_THROW(fade.Reset(), core::NotSupportedException);
  // Disposing a fade that has not started does not end it; the next MoveNext still takes a step.
  fade.Dispose();
  EXPECT_TRUE(fade.MoveNext());
  engine::DestroyImmediate(dstObj);
  // The failed step also ends the fade, so a further MoveNext returns false instead of throwing
  // again.
  EXPECT_THROW(fade.MoveNext(), core::NullReferenceException);
  EXPECT_EQ(fade.State(), -1);
  EXPECT_FALSE(fade.MoveNext());
}

}  // namespace
