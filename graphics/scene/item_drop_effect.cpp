/*
 * Turns the object's pose and the settings into three world points and lets a tween carry the
 * object along them. Init must run before GetPath, since the middle point is interpolated from the
 * start that Init records; Play keeps that order and then starts the tween. The tester finds the
 * effects below it afresh for each command and passes the command on to them.
 */
#include "graphics/scene/item_drop_effect.h"

#include "platform/engine/instantiate.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tweener.h"

using engine::Quaternion;
using engine::Vector3;

void ItemDropEffect::Start() { DrawPathPoint.clear(); }

void ItemDropEffect::Init() {
    engine::Transform* t = GetTransform();
    // This moves the object to its parent's origin, so a replay begins there wherever the last
    // throw ended.
    t->SetLocalPosition(Vector3{0, 0, 0});
    StartPos = t->Position();
}

void ItemDropEffect::GetPath() {
    engine::Transform* t = GetTransform();
    const Vector3 right = t->TransformDirection(Vector3{1, 0, 0});
    const Vector3 offset = Quaternion::Euler(0, 360 - Angle, 0) * right * Radius;
    const Vector3 p = t->TransformPoint(offset);
    EndPos = Vector3{p.x, EndY, p.z};
    // Only x and z are interpolated: from x 0 to x 4 with MidPercent 0.25, the middle lies at x 1.
    // Hight is an absolute height, not added to the start's.
    MidPos = Vector3{StartPos.x + (p.x - StartPos.x) * MidPercent, Hight, StartPos.z + (p.z - StartPos.z) * MidPercent};
}

void ItemDropEffect::Play(float delay, std::function<void()> onPlay, std::function<void()> onComplete) {
    Init();
    GetPath();
    Delay = delay;
    // A throw still running is stopped, or two tweens would move the same transform.
    if (tween_) tween_->Kill();
    tween_ = tween::DOPath(GetTransform(), {StartPos, MidPos, EndPos}, MoveTime, 10);
    tween_->SetDelay(Delay);
    tween_->SetEase(PathCurve);
    if (onPlay) tween_->OnStart(std::move(onPlay));
    if (onComplete) tween_->OnComplete(std::move(onComplete));
}

void ItemDropEffect::DrawLine() {
    GetPath();
    DrawPathPoint = {StartPos, MidPos, EndPos};
}

void ItemDropEffect::LoadTestModel() {
    if (IsTestModel || !TestModel) return;
    TestModelLoaded = engine::Instantiate(TestModel, GetTransform());
    if (!TestModelLoaded) return;
    TestModelLoaded->GetTransform()->SetLocalPosition(Vector3{0, 0, 0});
    IsTestModel = true;
}

void ItemDropEffect::PlayEndEffect() {
    LoadTestModel();
    Init();
    GetPath();
    if (TestModelLoaded) TestModelLoaded->GetTransform()->SetPosition(EndPos);
}

void ItemDropEffect::PlayTest() {
    LoadTestModel();
    GetTransform()->SetPosition(StartPos);
    Play(0, nullptr, nullptr);
}

void ItemDropEffect::DeleteLoadTestModel() {
    if (engine::Transform* child = GetTransform()->GetChild(0)) engine::Destroy(child->GetGameObject());  // play mode: deferred
    TestModelLoaded = nullptr;
    IsTestModel = false;
}

void ItemDropEffectTester::Collect() {
    AllDropEffects.clear();
    if (engine::GameObject* go = GetGameObject()) go->GetComponentsInChildren(AllDropEffects, true);
}

void ItemDropEffectTester::PlayTest() {
    Collect();
    for (ItemDropEffect* e : AllDropEffects) e->PlayTest();
}

void ItemDropEffectTester::InitAll() {
    Collect();
    // Init records world positions, and these depend on this rotation for effects that sit away
    // from the tester's origin, so it is reset first.
    GetTransform()->SetRotation(Quaternion::Identity());
    for (ItemDropEffect* e : AllDropEffects) {
        e->IsDrawLine = false;
        e->Init();
    }
    GetGameObject()->SetActive(false);
}

void ItemDropEffectTester::DrawAll() {
    Collect();
    for (ItemDropEffect* e : AllDropEffects) e->IsDrawLine = true;
    GetGameObject()->SetActive(true);
}
