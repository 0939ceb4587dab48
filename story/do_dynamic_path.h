// DoDynamicPath: one segment of a scripted movement (a jump, a dash). PlayStep puts a target at the
// start point, waits ReadyTime, moves it along a Catmull-Rom curve through the path points in
// MoveTime (its progress eased by PathCurve), waits WaitTime and then calls the completion; each
// phase calls its action first. Segments are chained by their callers: the last one of a chain
// snaps the target onto the navigation mesh (within 1 unit) before its completion. A runner marks
// its last segment with LastOfChain; a segment nobody marked counts as last when its object's
// sibling index equals its own child count minus one.
//
// DoDynamicPathTest chains every segment below it on one role, cross-fading jump clips.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class DoDynamicPath : public engine::Behaviour {
public:
    using Action = QuarnCore::CallBack<>;

    static constexpr int kPathResolution = 10;
    static constexpr float kNavSnapDistance = 1.0f;
    static constexpr const char* kNoLastComponent = "LastComponet == null,无法复制";

    float ReadyTime = 0, MoveTime = 0, WaitTime = 0;
    engine::Ref<engine::Transform> StartPoint;
    engine::Ref<engine::Transform> PathPoint;
    std::vector<engine::Ref<engine::Transform>> PathPointList;
    std::shared_ptr<engine::AnimationCurve> PathCurve;
    engine::Ref<engine::Transform> Target;
    Action OnReadyAction, OnMoveAction, OnWaitAction, TotalEndCall;
    engine::Ref<DoDynamicPath> LastComponet;
    bool IsDrawLine = false;
    // Set by a chain runner: whether this is its last segment (none: the sibling rule).
    std::optional<bool> LastOfChain;

    void SetActions(Action start, Action play, Action end);
    void SetTotalCompleteCallBack(Action endCall);
    bool IsLastOfChain() const;
    // Moves `target` through the three phases; a missing target or start point does nothing (a
    // console error says which).
    void PlayStep(engine::Transform* target);

    // ---- editor aids ----
    void AynsPoint();
    void Reverse();
    void CopyPath();
    // The path's lines for this frame (what the guide drawing shows): empty unless IsDrawLine is
    // set and the start and path root exist.
    struct PathLine {
        engine::Vector3 from, to;
        engine::Color color;
    };
    std::vector<PathLine> PathLines(bool applicationPlaying) const;

    // Where templates name the points: paths from this object ("../" climbs to the parent),
    // resolved when the component wakes.
    struct TemplatePaths {
        std::optional<std::string> startPoint, pathPoint, lastComponent;
        std::vector<std::string> pathPointList;
    } templatePaths;

    DoDynamicPath() = default;
    DoDynamicPath(const DoDynamicPath&) = default;

protected:
    void Awake() override;

private:
    void SnapTargetToNavMesh();
    std::vector<engine::Transform*> PathPoints() const;  // PathPointList after its start, present ones
};

class DoDynamicPathTest : public engine::Behaviour {
public:
    static constexpr const char* kNoObject = "跳跃物体不存在";

    engine::Ref<engine::GameObject> Go;
    engine::Vector3 Rot;
    engine::Ref<engine::Animator> AnimatorSelf;
    std::string AniNameAction = "Jump_d";
    std::string AniNameIdle = "Idle";
    engine::Ref<engine::GameObject> Self;
    float Duration = 0;
    float WaitTime = 0;  // kept with the component; not used

    void Run();

    std::optional<std::string> goPath;  // the template's path to Go, resolved when the runner wakes

    DoDynamicPathTest() = default;
    DoDynamicPathTest(const DoDynamicPathTest&) = default;

protected:
    void Awake() override;

private:
    void PlayAnim(const std::string& name);
    void PlayFrom(std::size_t index);
    std::vector<engine::Ref<DoDynamicPath>> segments_;
};

// A transform at `path` from `from`: "" is `from`, each leading "../" its parent, the rest a
// child path; null when missing.
engine::Transform* FindStoryPath(engine::Transform* from, const std::string& path);
