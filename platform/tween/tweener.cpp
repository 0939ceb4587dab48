/*
 * Moves the live tweens each frame and holds the tween kinds for colours, transforms, rectangles
 * and paths. Start makes sure the runner object exists and adds a tween to Live() and, at the same
 * index, to the float lanes. UpdateAll then moves it through its lane's loop or through Advance,
 * which counts the delay, reads the start, works out the pass and calls Apply. Both lists must
 * grow, shift and shrink together, because lane_ indexes both. While a tween is armed its elapsed
 * time lives in the lane, so code that changes its timing calls Unlane first.
 */
#include "platform/tween/tweener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tween_track.h"

namespace tween {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

std::vector<std::shared_ptr<Tweener>>& Live() {
    static std::vector<std::shared_ptr<Tweener>> live;
    return live;
}
// By the same index as Live().
detail::FloatLanes& Lanes() { return detail::g_floatLanes; }
// When false, Arm leaves every tween to Advance.
bool g_lanes_on = true;

}  // namespace

// The list's side of a tween (a friend of Tweener).
struct TweenList {
    // The index is stored before the pointer is moved away. The new lane's run is null, so the
    // tween's first update goes through Advance.
    static void Add(std::shared_ptr<Tweener> t) {
        t->lane_ = static_cast<int>(Live().size());
        Live().push_back(std::move(t));
        Lanes().Add();
    }
    // Elapsed time is brought back while lane_ still points at the lane; −1 then keeps later
    // Unlane and Elapsed calls away from the arrays.
    static void Leave(Tweener& t) {
        t.Unlane();
        t.lane_ = -1;
    }
    static void Unlane(Tweener& t) { t.Unlane(); }
    static void SetPlace(Tweener& t, std::size_t i) { t.lane_ = static_cast<int>(i); }
    // Puts a tween that is running a pass on the quick path (see tweener.h).
    static void Arm(Tweener& t, std::size_t i) {
        // A lane's loop only steps time and calls the setter. Whatever needs more stays with
        // Advance: a delay still running, a curve, an update callback.
        if (!g_lanes_on || !t.IsActive() || t.in_sequence_ || !t.started_ || t.waited_ < t.delay_ || t.curve_ || t.on_update_) return;
        // The loop divides by the pass length. Written as !(x > 0) so that NaN is refused too.
        if (!(t.duration_ > 0) || !std::isfinite(t.duration_)) return;
        if (t.loops_ > 0 && t.completed_loops_ >= t.loops_) return;
        const int ease = static_cast<int>(t.ease_);
        // The ease indexes the table of loops below, so a value outside the enum must not get
        // through.
        if (ease < 0 || ease >= detail::kEaseCount) return;
        detail::FloatTargetInfo target;
        if (!t.FloatTarget(target)) return;
        detail::FloatLanes& lanes = Lanes();
        lanes.elapsed[i] = t.elapsed_;
        lanes.pass[i] = t.duration_;
        lanes.start[i] = target.start;
        lanes.end[i] = target.end;
        // With one pass completed a Yoyo is on its way back: a fraction of 0.3 is eased as 0.7.
        const bool backwards = t.loop_type_ == LoopType::Yoyo && t.completed_loops_ % 2 == 1;
        lanes.mode[i] = (t.unscaled_ ? detail::kLaneUnscaled : 0) | (backwards ? detail::kLaneBackwards : 0);
        lanes.setter[i] = target.setter;
        // A non-null run puts the lane in use; the new epoch makes a loop with values worked out
        // ahead look at the lanes again.
        lanes.run[i] = target.runs[ease];
        ++detail::g_laneEpoch;
    }
};

// RunLanes asks this when a setter has taken its own tween off the quick path. That alone is no
// reason for a sweep, since SetLoops does the same, so the tween's state decides.
bool detail::LeftAfterSetter(std::size_t i) {
    const Tweener* t = Live()[i].get();
    return !t->IsActive() || t->InSequence();
}

// The wide loops use AVX2 instructions, which a processor without them cannot execute, so asking
// for them there leaves them off.
void detail::SetWideLanes(bool on) { g_wideLanes = on && WideLanesSupported(); }

void detail::SetFloatLanes(bool on) {
    g_lanes_on = on;
    // Armed tweens get their elapsed time back and go on from the same point through Advance.
    if (!on)
        for (auto& t : Live()) TweenList::Unlane(*t);
}

namespace {

class TweenRunner final : public engine::Behaviour {
protected:
    void Update() override {
        const TweenSettings* s = Settings();
        // The settings' factor reaches the scaled step only: a frame of 0.02 s at factor 0.5 moves
        // scaled tweens by 0.01 s. Without settings the factor is 1.
        UpdateAll(engine::Time::DeltaTime() * (s ? s->timeScale : 1.0f), engine::Time::UnscaledDeltaTime());
    }
    void OnDestroy() override { KillAll(); }
};

engine::Ref<TweenRunner>& Runner() {
    static engine::Ref<TweenRunner> runner;
    return runner;
}

void EnsureRunner() {
    if (Runner()) return;
    engine::GameObject* go = engine::GameObject::Create("[Tweens]");
    engine::DontDestroyOnLoad(go);
    Runner() = go->AddComponent<TweenRunner>();
}

template <class T>
std::shared_ptr<Tweener> Start(std::shared_ptr<T> t) {
    EnsureRunner();
    TweenList::Add(t);
    return t;
}

// Halves to even, as the rest of the engine rounds.
inline float Snap(float v) { return std::nearbyint(v); }
inline float Lerp(float a, float b, float f) { return a + (b - a) * f; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f), Lerp(a.z, b.z, f)}; }
inline Vector2 Lerp(Vector2 a, Vector2 b, float f) { return {Lerp(a.x, b.x, f), Lerp(a.y, b.y, f)}; }
// The difference b − a turned into (−180, 180].
inline float ShortestDelta(float a, float b) {
    // fmod keeps the sign and leaves the difference within (−360, 360), so one turn either way is
    // enough. From 350 to 10, −340 becomes 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    else if (d <= -180) d += 360;
    return d;
}

// Blends the four channels separately. Without a getter the start stays the default colour;
// without a setter nothing is written, but the tween still runs to its end and its callbacks are
// called.
class ColorTweener final : public Tweener {
public:
    ColorTweener(ColorGetter g, ColorSetter s, engine::Color end, float duration)
        : Tweener(duration), get_(std::move(g)), set_(std::move(s)), end_(end) {}

protected:
    bool Begin() override {
        if (get_) start_ = get_();
        return true;
    }
    bool Apply(float f) override {
        if (!set_) return true;
        // The end colour is set as given, since the blend could miss it by rounding.
        if (f >= 1) {
            set_(end_);
            return true;
        }
        set_(engine::Color{Lerp(start_.r, end_.r, f), Lerp(start_.g, end_.g, f), Lerp(start_.b, end_.b, f),
                           Lerp(start_.a, end_.a, f)});
        return true;
    }

private:
    ColorGetter get_;
    ColorSetter set_;
    engine::Color start_{}, end_;
};

// What a transform tween moves. The axis kinds replace one component of the current value.
enum class Value { Position, PositionX, PositionY, PositionZ, Local, LocalX, LocalY, Scale, Rotation, LocalEuler };

// Moves one property of a transform. When Get gives no transform, Begin or Apply answers false and
// the base class kills the tween. The fields in use depend on what_: the quaternions for Rotation,
// start_ and end_ for the others, with delta_ added for LocalEuler.
class TransformTweener final : public Tweener {
public:
    TransformTweener(engine::Transform* t, Value what, Vector3 end, float duration, bool snapping)
        : Tweener(duration), t_(t), what_(what), end_(end), snap_(snapping) {}
    TransformTweener(engine::Transform* t, Quaternion end, float duration)
        : Tweener(duration), t_(t), what_(Value::Rotation), q_end_(end) {}

protected:
    // Called once, after the delay, so the start is where the transform stands by then and not
    // where it stood when the tween was made.
    bool Begin() override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        switch (what_) {
            case Value::Position: case Value::PositionX: case Value::PositionY: case Value::PositionZ:
                start_ = t->Position();
                break;
            case Value::Local: case Value::LocalX: case Value::LocalY: start_ = t->LocalPosition(); break;
            case Value::Scale: start_ = t->LocalScale(); break;
            case Value::Rotation: q_start_ = t->Rotation(); break;
            case Value::LocalEuler: {
                start_ = t->LocalEulerAngles();
                // Each angle takes the short way round. Apply adds a share of this to the start,
                // and sets end_ itself at the finish.
                delta_ = {ShortestDelta(start_.x, end_.x), ShortestDelta(start_.y, end_.y), ShortestDelta(start_.z, end_.z)};
                break;
            }
        }
        return true;
    }
    bool Apply(float f) override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        const bool end = f >= 1;
        switch (what_) {
            case Value::Position: t->SetPosition(Pick(start_, end_, f, end)); break;
            // The axis kinds read the current position and replace one component, so tweens on x
            // and y of one transform can run side by side.
            case Value::PositionX: { Vector3 p = t->Position(); p.x = Pick1(start_.x, end_.x, f, end); t->SetPosition(p); break; }
            case Value::PositionY: { Vector3 p = t->Position(); p.y = Pick1(start_.y, end_.y, f, end); t->SetPosition(p); break; }
            case Value::PositionZ: { Vector3 p = t->Position(); p.z = Pick1(start_.z, end_.z, f, end); t->SetPosition(p); break; }
            case Value::Local: t->SetLocalPosition(Pick(start_, end_, f, end)); break;
            case Value::LocalX: { Vector3 p = t->LocalPosition(); p.x = Pick1(start_.x, end_.x, f, end); t->SetLocalPosition(p); break; }
            case Value::LocalY: { Vector3 p = t->LocalPosition(); p.y = Pick1(start_.y, end_.y, f, end); t->SetLocalPosition(p); break; }
            case Value::Scale: t->SetLocalScale(end ? end_ : Lerp(start_, end_, f)); break;
            case Value::Rotation: t->SetRotation(end ? q_end_ : Quaternion::Slerp(q_start_, q_end_, f)); break;
            case Value::LocalEuler: t->SetLocalEulerAngles(end ? end_ : start_ + delta_ * f); break;
        }
        return true;
    }

private:
    Vector3 Pick(Vector3 a, Vector3 b, float f, bool end) const {
        // Snapping comes after the blend and covers the end value too: 2.5 becomes 2 and 3.5
        // becomes 4.
        Vector3 v = end ? b : Lerp(a, b, f);
        if (snap_) v = {Snap(v.x), Snap(v.y), Snap(v.z)};
        return v;
    }
    float Pick1(float a, float b, float f, bool end) const {
        const float v = end ? b : Lerp(a, b, f);
        return snap_ ? Snap(v) : v;
    }

    engine::Ref<engine::Transform> t_;
    Value what_;
    Vector3 start_, end_, delta_;
    Quaternion q_start_, q_end_;
    bool snap_ = false;
};

class RectTweener final : public Tweener {
public:
    // What the tween moves: the anchored position, the size delta, or one axis of the anchored
    // position (the other axis is left as it stands at each update).
    enum class What { AnchorPos, SizeDelta, AnchorPosX, AnchorPosY };
    RectTweener(engine::RectTransform* r, What what, Vector2 end, float duration, bool snapping)
        : Tweener(duration), r_(r), what_(what), end_(end), snap_(snapping) {}

protected:
    bool Begin() override {
        engine::RectTransform* r = r_.Get();
        if (!r) return false;
        // Both axes are read even for a one-axis kind; Apply then writes only its own component of
        // the blend.
        start_ = what_ == What::SizeDelta ? r->SizeDelta() : r->AnchoredPosition();
        return true;
    }
    bool Apply(float f) override {
        engine::RectTransform* r = r_.Get();
        if (!r) return false;
        Vector2 v = f >= 1 ? end_ : Lerp(start_, end_, f);
        if (snap_) v = {Snap(v.x), Snap(v.y)};
        switch (what_) {
            case What::AnchorPos: r->SetAnchoredPosition(v); break;
            case What::SizeDelta: r->SetSizeDelta(v); break;
            case What::AnchorPosX: r->SetAnchoredPosition({v.x, r->AnchoredPosition().y}); break;
            case What::AnchorPosY: r->SetAnchoredPosition({r->AnchoredPosition().x, v.y}); break;
        }
        return true;
    }

private:
    engine::Ref<engine::RectTransform> r_;
    What what_;
    Vector2 start_, end_;
    bool snap_;
};

// Moves a transform along a smooth curve through its starting position and the waypoints. Begin
// measures the curve by sampling it and Apply looks up the distance wanted, so speed stays nearly
// even under a linear ease although the waypoints may be unevenly spaced.
class PathTweener final : public Tweener {
public:
    // At least one sample per segment, because Apply divides by resolution_.
    PathTweener(engine::Transform* t, std::vector<Vector3> wps, float duration, int resolution)
        : Tweener(duration), t_(t), wps_(std::move(wps)), resolution_(std::max(1, resolution)) {}

protected:
    bool Begin() override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        // Control points: the start, the waypoints, with a mirrored point beyond each end.
        pts_.clear();
        pts_.reserve(wps_.size() + 3);
        const Vector3 start = t->Position();
        pts_.push_back(start);
        pts_.push_back(start);
        pts_.insert(pts_.end(), wps_.begin(), wps_.end());
        pts_.push_back(pts_.back());
        // Without waypoints there are three points and no segment: Begin still succeeds and Apply
        // moves nothing.
        if (pts_.size() >= 4) {
            // The outer points only shape the curve's direction at its ends. For a start of 0 and
            // one waypoint at 10 they become −10 and 20, which gives a straight line.
            pts_.front() = pts_[1] * 2 - pts_[2];
            pts_.back() = pts_[pts_.size() - 2] * 2 - pts_[pts_.size() - 3];
        }
        // Cumulative lengths over `resolution_` samples per segment.
        lengths_.assign(1, 0.0f);
        const int segments = Segments();
        for (int s = 0; s < segments; ++s) {
            // Segment s runs from pts_[s + 1] to pts_[s + 2].
            Vector3 prev = pts_[s + 1];
            for (int i = 1; i <= resolution_; ++i) {
                const Vector3 p = Point(s, static_cast<float>(i) / resolution_);
                lengths_.push_back(lengths_.back() + Vector3::Distance(prev, p));
                prev = p;
            }
        }
        return true;
    }
    bool Apply(float f) override {
        engine::Transform* t = t_.Get();
        if (!t) return false;
        const int segments = Segments();
        if (segments <= 0) return true;
        if (f >= 1) {
            // The last point is the mirrored one; the final waypoint stands just before it.
            t->SetPosition(pts_[pts_.size() - 2]);
            return true;
        }
        const float total = lengths_.back();
        const float want = std::max(0.0f, f) * total;
        // The sample span holding `want`; its position within the span as a linear part.
        const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), want);
        // With two samples a segment and lengths 0, 1, 2, 4, 6, a want of 3 finds index 3, between
        // 2 and 4: part is 0.5, sample 2, seg 1 and s 0.25.
        std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
        if (i == 0) i = 1;
        // A want equal to the total finds the end iterator; the last span is used then.
        if (i >= lengths_.size()) i = lengths_.size() - 1;
        const float a = lengths_[i - 1], b = lengths_[i];
        // Coinciding points make spans of length 0, which must not be divided by.
        const float part = b > a ? (want - a) / (b - a) : 0.0f;
        const int sample = static_cast<int>(i - 1);  // span from sample to sample + 1
        const int seg = sample / resolution_;
        const float s = (static_cast<float>(sample % resolution_) + part) / resolution_;
        t->SetPosition(Point(seg, s));
        return true;
    }

private:
    // Four control points make one segment and each further point adds another.
    int Segments() const { return static_cast<int>(pts_.size()) - 3; }
    Vector3 Point(int seg, float s) const { return CatmullRom(pts_[seg], pts_[seg + 1], pts_[seg + 2], pts_[seg + 3], s); }

    engine::Ref<engine::Transform> t_;
    std::vector<Vector3> wps_, pts_;
    std::vector<float> lengths_;
    int resolution_;
};

}  // namespace


float Evaluate(Ease ease, float t) { return detail::EvaluateInline(ease, t); }

// Gives p1 at s = 0 and p2 at s = 1; p0 and p3 only bend the way between them.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float s) {
    const float s2 = s * s, s3 = s2 * s;
    return (p1 * 2 + (p2 - p0) * s + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * s2 + (p1 * 3 - p0 - p2 * 3 + p3) * s3) * 0.5f;
}

float Tweener::Elapsed() const {
    // While the lane runs, elapsed_ still holds the value from when it was armed.
    if (lane_ >= 0 && Lanes().run[static_cast<std::size_t>(lane_)]) return Lanes().elapsed[static_cast<std::size_t>(lane_)];
    return elapsed_;
}

// Hands the tween back to the general path. The lane's time is copied out before run is cleared,
// and the new epoch stops a loop from using values worked out ahead. It does nothing for a tween
// off the list or off the quick path, so callers need not check.
void Tweener::Unlane() {
    if (lane_ < 0) return;
    const std::size_t i = static_cast<std::size_t>(lane_);
    detail::FloatLanes& lanes = Lanes();
    if (!lanes.run[i]) return;
    elapsed_ = lanes.elapsed[i];
    lanes.run[i] = nullptr;
    ++detail::g_laneEpoch;
}

Tweener& Tweener::SetEase(const engine::AnimationCurve& curve) {
    // Arm refuses a tween with a curve, so the lane must be left before one is set.
    Unlane();
    curve_ = std::make_shared<const engine::AnimationCurve>(curve);
    return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    Unlane();
    // Any negative count means endless and is kept as −1; 0 becomes one pass.
    loops_ = loops < 0 ? -1 : std::max(1, loops);
    loop_type_ = type;
    return *this;
}

// A delay of 0.5, a pass of 2 and three loops give 6.5. An endless tween counts as one pass, here
// 2.5.
float Tweener::FullDuration() const {
    const float pass = duration_ > 0 ? duration_ : 0.0f;
    return std::max(0.0f, delay_) + pass * static_cast<float>(loops_ > 0 ? loops_ : 1);
}

float Tweener::Eased(float f) const {
    if (curve_) {
        const float a = curve_->StartTime(), b = curve_->EndTime();
        // The fraction is spread over the curve's own time span: for a curve from 2 to 4, 0.25
        // reads it at 2.5.
        return curve_->Evaluate(a + (b - a) * f);
    }
    return Evaluate(ease_, f);
}

void Tweener::Finish() {
    complete_ = true;
    if (on_complete_) {
        TweenCallback cb = std::move(on_complete_);  // called once, even when it starts this again
        on_complete_ = nullptr;
        cb();
    }
}

bool Tweener::StartOnce() {
    if (started_) return true;
    // Set before Begin and the callback, so that an Advance made from inside them does not start
    // the tween again.
    started_ = true;
    if (!Begin()) {
        killed_ = true;
        return false;
    }
    if (on_start_) {
        // Moved out for the call (a callback may set another), then back unless replaced.
        TweenCallback cb = std::move(on_start_);
        on_start_ = nullptr;
        cb();
        if (!on_start_) on_start_ = std::move(cb);
    }
    // The callback may have ended the tween; the caller must then not go on to Apply.
    return IsActive();
}

// One step on the general path, used by UpdateAll and by Sequence. The order matters: the delay is
// used up before the start is read, and the value is applied before the update and complete
// callbacks run.
void Tweener::Advance(float delta) {
    Unlane();
    if (!IsActive()) return;
    // The negated test turns NaN into 0 as well.
    if (!(delta >= 0)) delta = 0;
    if (waited_ < delay_) {
        waited_ += delta;
        if (waited_ < delay_) return;
        // With a delay of 0.5, 0.4 already waited and a step of 0.25, 0.15 goes into the first
        // pass.
        delta = waited_ - delay_;  // what is left of this frame after the delay
    }
    if (!StartOnce()) return;
    const float pass = duration_ > 0 ? duration_ : 0.0f;
    // These stand for a pass of no length, which finishes within this step.
    float f = 1;
    bool last = true;
    if (pass > 0) {
        elapsed_ += delta;
        // Whole passes finished by this step join the count; elapsed stays within the pass under way.
        const double whole = std::floor(static_cast<double>(elapsed_) / pass);
        // With a pass of 1, three loops, 0.8 elapsed and a step of 1.5, the sum 2.3 holds two
        // whole passes and leaves 0.3 of the third.
        const double count = static_cast<double>(completed_loops_) + whole;
        if (loops_ > 0 && count >= loops_) {
            completed_loops_ = loops_;
            elapsed_ = pass;
            f = 1;
        } else {
            last = false;
            // The cap keeps an endless tween's count within the range of int.
            completed_loops_ = static_cast<int>(std::min(count, 1e9));
            elapsed_ -= static_cast<float>(whole) * pass;
            // Rounding in the subtraction can leave a value just below 0.
            if (elapsed_ < 0) elapsed_ = 0;
            f = elapsed_ / pass;
        }
    } else {
        completed_loops_ = loops_ > 0 ? loops_ : 1;
    }
    // A Yoyo pass of odd number runs backwards; a finished Yoyo of even passes ends at the start.
    const bool backwards = loop_type_ == LoopType::Yoyo && (last ? (loops_ > 0 && loops_ % 2 == 0) : (completed_loops_ % 2 == 1));
    float value;
    // The last value bypasses the ease, so the tween finishes on its exact end or start whatever
    // value a curve ends on.
    if (last) value = backwards ? 0.0f : 1.0f;
    else value = backwards ? Eased(1 - f) : Eased(f);
    // The target is gone: the tween is killed and neither the update nor the complete callback
    // runs.
    if (!Apply(value)) {
        killed_ = true;
        return;
    }
    if (on_update_) {
        TweenCallback cb = std::move(on_update_);
        on_update_ = nullptr;
        cb();
        if (!on_update_) on_update_ = std::move(cb);
    }
    // The setter or the update callback may have killed the tween; completion is then not
    // reported.
    if (last && IsActive()) Finish();
}

// Jumps to the final value, past any delay and passes left. A tween not yet begun is started
// first, so its start is read and its start callback runs. An endless Yoyo finishes on its end
// value.
void Tweener::Complete() {
    Unlane();
    if (!IsActive()) return;
    if (!StartOnce()) return;
    elapsed_ = duration_ > 0 ? duration_ : 0.0f;
    completed_loops_ = loops_ > 0 ? loops_ : 1;
    const bool backwards = loop_type_ == LoopType::Yoyo && loops_ > 0 && loops_ % 2 == 0;
    if (!Apply(backwards ? 0.0f : 1.0f)) {
        killed_ = true;
        return;
    }
    Finish();
}

void Tweener::Kill(bool complete) {
    Unlane();
    if (complete) Complete();
    // OnKilled is skipped for a tween already killed, and killed_ is set before the call so that a
    // Kill from inside it does not repeat it.
    const bool was = killed_;
    killed_ = true;
    if (!was) OnKilled();
}

std::shared_ptr<Tweener> ToColor(ColorGetter getter, ColorSetter setter, engine::Color endValue, float duration) {
    return Start(std::make_shared<ColorTweener>(std::move(getter), std::move(setter), endValue, duration));
}

#define QN_TWEEN_V3(Name, What)                                                                     \
    std::shared_ptr<Tweener> Name(engine::Transform* t, Vector3 end, float duration, bool snapping) { \
        return Start(std::make_shared<TransformTweener>(t, Value::What, end, duration, snapping));    \
    }
// Only the named component of e matters, as the axis kinds in Apply read no other.
#define QN_TWEEN_AXIS(Name, What, Axis)                                                              \
    std::shared_ptr<Tweener> Name(engine::Transform* t, float end, float duration, bool snapping) {   \
        Vector3 e;                                                                                    \
        e.Axis = end;                                                                                 \
        return Start(std::make_shared<TransformTweener>(t, Value::What, e, duration, snapping));      \
    }
QN_TWEEN_V3(DOMove, Position)
QN_TWEEN_V3(DOLocalMove, Local)
QN_TWEEN_AXIS(DOMoveX, PositionX, x)
QN_TWEEN_AXIS(DOMoveY, PositionY, y)
QN_TWEEN_AXIS(DOMoveZ, PositionZ, z)
QN_TWEEN_AXIS(DOLocalMoveX, LocalX, x)
QN_TWEEN_AXIS(DOLocalMoveY, LocalY, y)
#undef QN_TWEEN_V3
#undef QN_TWEEN_AXIS

std::shared_ptr<Tweener> DOScale(engine::Transform* t, Vector3 end, float duration) {
    return Start(std::make_shared<TransformTweener>(t, Value::Scale, end, duration, false));
}
std::shared_ptr<Tweener> DORotateQuaternion(engine::Transform* t, Quaternion end, float duration) {
    return Start(std::make_shared<TransformTweener>(t, end, duration));
}
std::shared_ptr<Tweener> DOLocalRotate(engine::Transform* t, Vector3 end, float duration) {
    return Start(std::make_shared<TransformTweener>(t, Value::LocalEuler, end, duration, false));
}
std::shared_ptr<Tweener> DOAnchorPos(engine::RectTransform* r, Vector2 end, float duration, bool snapping) {
    return Start(std::make_shared<RectTweener>(r, RectTweener::What::AnchorPos, end, duration, snapping));
}
std::shared_ptr<Tweener> DOAnchorPosX(engine::RectTransform* r, float end, float duration, bool snapping) {
    return Start(std::make_shared<RectTweener>(r, RectTweener::What::AnchorPosX, Vector2{end, 0}, duration, snapping));
}
std::shared_ptr<Tweener> DOAnchorPosY(engine::RectTransform* r, float end, float duration, bool snapping) {
    return Start(std::make_shared<RectTweener>(r, RectTweener::What::AnchorPosY, Vector2{0, end}, duration, snapping));
}
std::shared_ptr<Tweener> DOSizeDelta(engine::RectTransform* r, Vector2 end, float duration, bool snapping) {
    return Start(std::make_shared<RectTweener>(r, RectTweener::What::SizeDelta, end, duration, snapping));
}
std::shared_ptr<Tweener> DOPath(engine::Transform* t, std::vector<Vector3> waypoints, float duration, int resolution) {
    return Start(std::make_shared<PathTweener>(t, std::move(waypoints), duration, resolution));
}

// The way in for tweens built outside this file, such as sequences and typed float tweens.
std::shared_ptr<Tweener> detail::Track(std::shared_ptr<Tweener> t) { return Start(std::move(t)); }

namespace {
bool in_pass = false;  // during UpdateAll the list only grows; KillAll then only marks
}  // namespace

// Moves the tweens present at the start in list order, whichever path each takes, then sweeps the
// list if one of them has ended or joined a sequence.
void UpdateAll(float delta, float unscaledDelta) {
    auto& live = Live();
    const std::size_t n = live.size();  // tweens started by a callback wait for the next pass
    in_pass = true;
    ++detail::g_laneEpoch;  // lanes worked out ahead by a pass under way (this one runs in a setter) are stale
    bool drop = false;
    // The lane loops do not check their step, so negative and NaN steps become 0 here, as Advance
    // does for itself.
    const float scaledStep = delta >= 0 ? delta : 0.0f, unscaledStep = unscaledDelta >= 0 ? unscaledDelta : 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // By index: a setter may start tweens, which grows the lists.
        if (const detail::LaneRun run = Lanes().run[i]) {
            // A run of lanes of one kind of setter and one ease, moved by their loop.
            const std::size_t next = run(i, n, scaledStep, unscaledStep, drop);
            // The loop answers i itself when this lane's step would end its pass. Advance then
            // handles the wrap, and Arm puts the tween back on a lane for the next pass.
            if (next > i) {
                i = next - 1;
                continue;
            }
        }
        Tweener* t = live[i].get();  // held by the list until the sweep below
        if (t->IsActive() && !t->InSequence()) {
            t->Advance(t->IsUnscaled() ? unscaledDelta : delta);
            TweenList::Arm(*t, i);
        }
        drop = drop || !t->IsActive() || t->InSequence();
    }
    // Tweens started during the pass were not visited above, yet may already be killed or taken by
    // a sequence.
    for (std::size_t i = n; i < live.size() && !drop; ++i) drop = !live[i]->IsActive() || live[i]->InSequence();
    in_pass = false;
    if (!drop) return;
    auto& lanes = Lanes();
    std::size_t kept = 0;
    // Closes the gaps in order: when the first of three has ended, the second goes to 0 and the
    // third to 1. Leave runs before the lane can be overwritten, and each kept tween's lane_ is
    // renewed to match both lists.
    for (std::size_t i = 0; i < live.size(); ++i) {
        Tweener& t = *live[i];
        if (!t.IsActive() || t.InSequence()) {
            TweenList::Leave(t);
            continue;
        }
        if (kept != i) {
            live[kept] = std::move(live[i]);
            lanes.Move(kept, i);
        }
        TweenList::SetPlace(*live[kept], kept);
        ++kept;
    }
    live.resize(kept);
    lanes.Resize(kept);
}

void KillAll() {
    if (in_pass) {
        // The pass is still walking the list, so the tweens are only marked here and its sweep
        // removes them.
        for (auto& t : Live()) t->Kill();
        return;
    }
    auto live = std::move(Live());
    Live().clear();
    // Leave must come before the lanes are cleared, because Unlane reads them. With lane_ at −1,
    // the Kill calls below no longer touch the arrays.
    for (auto& t : live) TweenList::Leave(*t);
    Lanes().Clear();
    for (auto& t : live) t->Kill();
}

int ActiveCount() {
    // Ended tweens stay in the list until a sweep, so the list's size would count too many.
    return static_cast<int>(std::count_if(Live().begin(), Live().end(), [](const auto& t) { return t->IsActive(); }));
}

}  // namespace tween
