/*
 * Plays a timeline of tweens and callbacks as a single tween. The placing calls add entries and
 * push out end_, which is also the duration the base class runs by. On each update Apply turns the
 * fraction back into seconds, calls the callbacks that are due and advances each due tween by the
 * part it has not played yet.
 */
#include "platform/tween/sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/tween_track.h"

namespace tween {

void Sequence::Place(float at, std::shared_ptr<Tweener> t) {
    if (!t || t.get() == this) return;
    if (!std::isfinite(at) || at < 0) at = 0;
    // The lane's elapsed time goes back to the tween first; the next sweep of UpdateAll then takes
    // it off the list.
    t->Unlane();
    t->in_sequence_ = true;
    Entry e;
    e.at = at;
    e.tween = std::move(t);
    const float end = at + e.tween->FullDuration();
    entries_.push_back(std::move(e));
    // Join reads this. Intervals and callbacks leave it alone, so a Join after them still lands
    // beside the last tween.
    last_at_ = at;
    end_ = std::max(end_, end);
    SetDurationValue(end_);
}

Sequence& Sequence::Append(std::shared_ptr<Tweener> t) {
    Place(end_, std::move(t));
    return *this;
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tweener> t) {
    Place(atTime, std::move(t));
    return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tweener> t) {
    Place(last_at_, std::move(t));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        end_ += seconds;
        SetDurationValue(end_);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback cb) { return InsertCallback(end_, std::move(cb)); }

Sequence& Sequence::InsertCallback(float atTime, TweenCallback cb) {
    if (!std::isfinite(atTime) || atTime < 0) atTime = 0;
    Entry e;
    e.at = atTime;
    e.callback = std::move(cb);
    entries_.push_back(std::move(e));
    if (atTime > end_) {
        end_ = atTime;
        SetDurationValue(end_);
    }
    return *this;
}

bool Sequence::Apply(float fraction) {
    const float now = fraction >= 1 ? end_ : std::max(0.0f, fraction) * end_;
    // By index: a callback may add more.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!IsActive()) return true;
        Entry& e = entries_[i];
        if (now < e.at) continue;
        if (e.callback || !e.tween) {
            if (!e.begun) {
                e.begun = true;
                // A copy, with begun already set: the callback may add entries, which can move e.
                TweenCallback cb = e.callback;
                if (cb) cb();
            }
            continue;
        }
        const std::shared_ptr<Tweener> t = e.tween;
        const float full = t->FullDuration();
        const float local = fraction >= 1 ? full : std::min(full, now - e.at);
        if (!e.begun) {
            e.begun = true;
            t->Advance(0);  // reads its start at its place
        }
        if (fraction >= 1) {
            entries_[i].done = full;
            t->Complete();
            continue;
        }
        // Placed at 1 with 0.2 played, at time 1.5: local is 0.5, so the tween advances by 0.3.
        if (local > entries_[i].done) {
            t->Advance(local - entries_[i].done);
            entries_[i].done = local;
        }
    }
    return true;
}

void Sequence::OnKilled() {
    for (Entry& e : entries_)
        if (e.tween) e.tween->Kill();
}

std::shared_ptr<Sequence> NewSequence() {
    auto s = std::make_shared<Sequence>();
    detail::Track(s);
    return s;
}

}  // namespace tween
