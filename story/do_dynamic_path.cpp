/*
 * Moves a target along path segments by nesting delayed callbacks: each phase of a segment
 * schedules the next, and the final one fires the segment's total callback. The chain runner
 * collects the segments below it, marks the last and uses that callback to start the following
 * segment, so nothing here runs per frame. Delayed callbacks hold a Ref and look their component
 * up again when they run, stopping if it is gone. The remaining methods lay out, reverse, copy and
 * draw a path through the same point list.
 */
#include "story/do_dynamic_path.h"

#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/nav_mesh.h"
#include "platform/tween/tweener.h"
#include "script_helpers/game_utility.h"

using engine::Transform;
using engine::Vector3;

// Only leading "../" steps are climbed here: "../../Path/p1" moves up twice and hands "Path/p1" to
// Find. Climbing past the root gives null.
engine::Transform* FindStoryPath(Transform* from, const std::string& path) {
    std::string_view rest = path;
    while (from && rest.substr(0, 3) == "../") {
        from = from->Parent();
        rest.remove_prefix(3);
    }
    if (!from) return nullptr;
    // A path that ends in a bare "..", such as "../..", still has this last step left after the
    // loop.
    if (rest == "..") return from->Parent();
    if (rest.empty()) return from;
    return from->Find(rest);
}

// ---- DoDynamicPath ----

void DoDynamicPath::Awake() {
    Transform* self = GetTransform();
    // A template path that is set replaces the reference even when it resolves to null; one that
    // is not set leaves the reference as it was.
    if (templatePaths.startPoint) StartPoint = FindStoryPath(self, *templatePaths.startPoint);
    if (templatePaths.pathPoint) PathPoint = FindStoryPath(self, *templatePaths.pathPoint);
    if (templatePaths.lastComponent) {
        Transform* t = FindStoryPath(self, *templatePaths.lastComponent);
        LastComponet = t ? t->GetComponent<DoDynamicPath>() : nullptr;
    }
    if (!templatePaths.pathPointList.empty()) {
        PathPointList.clear();
        // Unresolved paths stay in the list as empty entries, so the first entry keeps its role as
        // the start; readers skip the empty ones.
        for (const std::string& p : templatePaths.pathPointList) PathPointList.emplace_back(FindStoryPath(self, p));
    }
}

void DoDynamicPath::SetActions(Action start, Action play, Action end) {
    OnReadyAction = std::move(start);
    OnMoveAction = std::move(play);
    OnWaitAction = std::move(end);
}

bool DoDynamicPath::IsLastOfChain() const {
    // A mark of false decides too, so a marked middle segment never reaches the sibling rule.
    if (LastOfChain) return *LastOfChain;
    const Transform* t = GetTransform();
    return t && t->GetSiblingIndex() == t->ChildCount() - 1;
}

// The chain position is read now, not when the segment ends, so LastOfChain has to be set before
// this call.
void DoDynamicPath::SetTotalCompleteCallBack(Action endCall) {
    if (!IsLastOfChain()) {
        TotalEndCall = std::move(endCall);
        return;
    }
    engine::Ref<DoDynamicPath> self(this);
    TotalEndCall = Action([self, endCall] {
        // The snap comes first, so whatever the callback starts already sees the corrected
        // position.
        if (DoDynamicPath* p = self.Get()) p->SnapTargetToNavMesh();
        if (endCall) endCall();
    });
}

void DoDynamicPath::SnapTargetToNavMesh() {
    Transform* target = Target.Get();
    if (!target) return;
    engine::NavMeshHit hit;
    // With no navigation mesh point in range the target stays where the path left it.
    if (engine::NavMesh::SamplePosition(target->Position(), hit, kNavSnapDistance, engine::NavMesh::AllAreas))
        target->SetPosition(hit.position);
}

// With ReadyTime 0.2, MoveTime 0.5 and WaitTime 0.3 the ready action runs at 0, the move action at
// 0.2, the wait action at 0.7 and the total callback at 1.0.
void DoDynamicPath::PlayStep(Transform* target) {
    if (!target) {
        engine::Console::LogError("DoDynamicPath \"" + Name() + "\": PlayStep has no target to move");
        return;
    }
    Transform* start = StartPoint.Get();
    if (!start) {
        engine::Console::LogError("DoDynamicPath \"" + Name() + "\": PlayStep has no start point");
        return;
    }
    Target = target;
    // Placed before the ready action, so the target already stands at the start throughout the
    // ready phase.
    target->SetPosition(start->Position());
    std::vector<Vector3> path;
    // World positions are copied now; path points moved during the ready phase no longer change
    // the curve.
    for (const auto& p : PathPointList)
        if (Transform* t = p.Get()) path.push_back(t->Position());
    if (OnReadyAction) OnReadyAction();
    engine::Ref<DoDynamicPath> self(this);
    GameUtility::DelayRun(this, ReadyTime, GameUtility::CallBack([self, path] {
        DoDynamicPath* seg = self.Get();
        if (!seg) return;
        if (seg->OnMoveAction) seg->OnMoveAction();
        Transform* moved = seg->Target.Get();
        // A target lost during the ready phase ends the segment here: no tween exists, so neither
        // the wait action nor the total callback follows.
        if (!moved) return;
        auto move = tween::DOPath(moved, path, seg->MoveTime, kPathResolution);
        // A missing or empty curve leaves the tween its default easing.
        if (seg->PathCurve && seg->PathCurve->Length() > 0) move->SetEase(*seg->PathCurve);
        move->OnComplete([self] {
            DoDynamicPath* done = self.Get();
            if (!done) return;
            if (done->OnWaitAction) done->OnWaitAction();
            GameUtility::DelayRun(done, done->WaitTime, GameUtility::CallBack([self] {
                // TotalEndCall is read only after the wait, so a callback replaced in the meantime
                // is the one that runs.
                DoDynamicPath* last = self.Get();
                if (last && last->TotalEndCall) last->TotalEndCall();
            }));
        });
    }));
}

std::vector<Transform*> DoDynamicPath::PathPoints() const {
    std::vector<Transform*> out;
    // Entry 0 is the start point, the order in which AynsPoint and Reverse build the list.
    for (std::size_t i = 1; i < PathPointList.size(); ++i)
        if (Transform* t = PathPointList[i].Get()) out.push_back(t);
    return out;
}

// Rebuilds the list from the hierarchy, start first, then the transforms under the path root
// including inactive ones. Existing names are overwritten by the numbering.
void DoDynamicPath::AynsPoint() {
    Transform* start = StartPoint.Get();
    Transform* root = PathPoint.Get();
    PathPointList.clear();
    if (start) {
        start->SetName("Start");
        PathPointList.emplace_back(start);
    }
    if (root) {
        root->SetName("PathPoint");
        std::vector<Transform*> all;
        root->GetGameObject()->GetComponentsInChildren<Transform>(all, true);
        int n = 0;
        for (Transform* t : all) {
            // The search also returns the root itself; skipping it before the counter grows makes
            // the first real point "point_1".
            if (t == root) continue;
            t->SetName("point_" + std::to_string(++n));
            PathPointList.emplace_back(t);
        }
    }
    IsDrawLine = true;
}

// Exchanges positions, not transforms, so names and list order stay. Start S with points A, B, C
// becomes start C with points B, A, S.
void DoDynamicPath::Reverse() {
    Transform* start = StartPoint.Get();
    if (!start) return;
    const std::vector<Transform*> points = PathPoints();
    if (points.empty()) return;
    // Every position is read before the first write, because the writes below overwrite places
    // still needed.
    std::vector<Vector3> former{start->Position()};
    for (Transform* p : points) former.push_back(p->Position());
    const std::size_t n = points.size();
    start->SetPosition(former[n]);
    for (std::size_t i = 0; i < n; ++i) points[i]->SetPosition(former[n - 1 - i]);
    PathPointList.clear();
    PathPointList.emplace_back(start);
    for (Transform* p : points) PathPointList.emplace_back(p);
}

void DoDynamicPath::CopyPath() {
    DoDynamicPath* last = LastComponet.Get();
    if (!last) {
        engine::Console::LogError(kNoLastComponent);
        return;
    }
    Transform* start = StartPoint.Get();
    Transform* root = PathPoint.Get();
    const std::vector<Transform*> previous = last->PathPoints();
    // The segment begins where the previous one ended. This precedes the root's placement, which
    // reads the start's new local position.
    if (start && !previous.empty()) start->SetPosition(previous.back()->Position());
    Transform* lastStart = last->StartPoint.Get();
    Transform* lastRoot = last->PathPoint.Get();
    // Keeps the root at the previous segment's offset from its start: previous root x 5 and start
    // x 2 with this start at x 10 put this root at x 13.
    if (start && root && lastStart && lastRoot)
        root->SetLocalPosition(lastRoot->LocalPosition() - lastStart->LocalPosition() + start->LocalPosition());
    const std::vector<Transform*> mine = PathPoints();
    // Copies pairwise up to the shorter list; surplus points keep their places.
    for (std::size_t i = 0; i < mine.size() && i < previous.size(); ++i) mine[i]->SetLocalPosition(previous[i]->LocalPosition());
}

std::vector<DoDynamicPath::PathLine> DoDynamicPath::PathLines(bool applicationPlaying) const {
    std::vector<PathLine> out;
    if (!IsDrawLine || !StartPoint || !PathPoint) return out;
    std::vector<Vector3> at;
    for (const auto& p : PathPointList)
        if (Transform* t = p.Get()) at.push_back(t->Position());
    for (std::size_t i = 1; i < at.size(); ++i) {
        engine::Color c{0, 0, 1, 1};
        // Outside play the first two lines are red and the later ones yellow; during play all are
        // blue.
        if (!applicationPlaying) c = i <= 2 ? engine::Color{1, 0, 0, 1} : engine::Color{1, 0.9216f, 0.0157f, 1};
        out.push_back({at[i - 1], at[i], c});
    }
    return out;
}

// ---- DoDynamicPathTest ----

void DoDynamicPathTest::Awake() {
    if (goPath) {
        Transform* t = FindStoryPath(GetTransform(), *goPath);
        Go = t ? t->GetGameObject() : nullptr;
    }
    Self = GetGameObject();
}

void DoDynamicPathTest::PlayAnim(const std::string& name) {
    if (engine::Animator* a = AnimatorSelf.Get()) a->CrossFade(name, 0.1f);
    engine::Console::Log("PlayAnim         " + name);
}

void DoDynamicPathTest::Run() {
    engine::GameObject* go = Go.Get();
    if (!go) {
        engine::Console::LogError(kNoObject);
        return;
    }
    go->GetTransform()->SetLocalEulerAngles(Rot);
    AnimatorSelf = go->GetComponentInChildren<engine::Animator>(true);
    PlayAnim(AniNameIdle);
    std::vector<DoDynamicPath*> found;
    GetGameObject()->GetComponentsInChildren<DoDynamicPath>(found, true);
    segments_.assign(found.begin(), found.end());
    // Of three segments only the third is marked. This must precede PlayFrom, whose callback setup
    // reads the mark.
    for (std::size_t i = 0; i < found.size(); ++i) found[i]->LastOfChain = i + 1 == found.size();
    if (segments_.empty()) {
        engine::Console::Log("Complete");
        PlayAnim(AniNameIdle);
        return;
    }
    if (DoDynamicPath* first = segments_.front().Get()) {
        engine::Ref<DoDynamicPathTest> self(this);
        const std::string action = AniNameAction;
        // Only the first segment gets a clip for each phase, such as "Jump_d_1" to "Jump_d_3";
        // later segments play the plain action clip once, in PlayFrom.
        first->SetActions(DoDynamicPath::Action([self, action] { if (auto* r = self.Get()) r->PlayAnim(action + "_1"); }),
                          DoDynamicPath::Action([self, action] { if (auto* r = self.Get()) r->PlayAnim(action + "_2"); }),
                          DoDynamicPath::Action([self, action] { if (auto* r = self.Get()) r->PlayAnim(action + "_3"); }));
    }
    PlayFrom(0);
}

void DoDynamicPathTest::PlayFrom(std::size_t index) {
    engine::GameObject* go = Go.Get();
    if (!go) return;
    if (index >= segments_.size()) {
        engine::Console::Log("Complete");
        PlayAnim(AniNameIdle);
        return;
    }
    DoDynamicPath* seg = segments_[index].Get();
    // A segment that has gone since Run collected it is passed over, and the chain continues with
    // the next.
    if (!seg) return PlayFrom(index + 1);
    if (index > 0) PlayAnim(AniNameAction);
    engine::Ref<DoDynamicPathTest> self(this);
    // Set before PlayStep, and the only link to the next segment; it replaces any total callback
    // the segment had.
    seg->SetTotalCompleteCallBack(DoDynamicPath::Action([self, index] {
        if (auto* r = self.Get()) r->PlayFrom(index + 1);
    }));
    seg->PlayStep(go->GetTransform());
}
