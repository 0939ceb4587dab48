// A dropped item's throw: the item flies along a three-point curved path (Catmull-Rom, resolution
// 10) from where it stands to a spot on a circle of `Radius` around it, `Angle` degrees from its
// right direction (turned the other way about the vertical axis), over `MoveTime` seconds eased by
// `PathCurve`; the middle point lies `MidPercent` of the way across at world height `Hight`, the
// end at world height `EndY`. ItemDropEffectTester plays, lays out and shows every drop effect
// under it while a level is authored.
//
// The client always runs in play mode, where the editor's per-frame path drawing does not run; the
// engine has no debug line drawing here, so DrawLine leaves the lines it would draw (start → mid,
// mid → end) in DrawPathPoint, as three points, for the authoring tools to read.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/value_types.h"

namespace tween {
class Tweener;
}

class ItemDropEffect : public engine::Behaviour {
public:
    float Radius = 3;
    float Hight = 3;
    float Angle = 3;     // degrees
    float MoveTime = 3;  // seconds
    float MidPercent = 0.5f;
    float Delay = 0;
    float EndY = 0;
    engine::AnimationCurve PathCurve;
    bool IsDrawLine = false;
    engine::Color PathColor{255, 255, 255, 255};
    engine::GameObject* TestModel = nullptr;  // a template
    engine::GameObject* TestModelLoaded = nullptr;
    bool IsTestModel = false;
    engine::Vector3 StartPos, MidPos, EndPos;
    std::vector<engine::Vector3> DrawPathPoint;

    // Puts the item at local zero and records its world position as the start.
    void Init();
    // Works out the middle and end points from the start, the item's pose and the settings.
    void GetPath();
    // Init, GetPath, then the throw after `delay` seconds; `onPlay` when it starts moving,
    // `onComplete` when it lands (each only when given).
    void Play(float delay, std::function<void()> onPlay, std::function<void()> onComplete);
    void DrawLine();
    void LoadTestModel();
    void PlayEndEffect();
    void PlayTest();
    void DeleteLoadTestModel();

    // The throw under way (none before Play).
    const std::shared_ptr<tween::Tweener>& PathTween() const { return tween_; }

protected:
    void Start() override;

private:
    std::shared_ptr<tween::Tweener> tween_;
};

class ItemDropEffectTester : public engine::Behaviour {
public:
    std::vector<ItemDropEffect*> AllDropEffects;

    void PlayTest();
    void InitAll();
    void DrawAll();

private:
    void Collect();
};
