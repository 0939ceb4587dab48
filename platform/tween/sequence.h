// Sequences: a timeline of tweens and callbacks played as one tween. A tween given to a sequence
// leaves the frame's list: from then on only the sequence moves it, each starting at its place
// (its own delay counted from there) and reading its start value when it starts. Callbacks are
// called once, when the sequence's time reaches theirs (at 0: with its first update). Its duration
// is the latest end of what it holds; its ease (linear by default) bends its whole timeline. Killing
// the sequence kills what it holds; completing it completes every tween in place order.
// Tweens added after the sequence began are placed the same way.
#pragma once

#include <memory>
#include <vector>

#include "platform/tween/tweener.h"

namespace tween {

class Sequence final : public Tweener {
public:
    Sequence() : Tweener(0) {}

    // At the end of what is there now.
    Sequence& Append(std::shared_ptr<Tweener> t);
    // At `atTime` seconds from the sequence's start.
    Sequence& Insert(float atTime, std::shared_ptr<Tweener> t);
    // At the place of the tween appended or inserted last (0 when none).
    Sequence& Join(std::shared_ptr<Tweener> t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback cb);
    Sequence& InsertCallback(float atTime, TweenCallback cb);
    float EndTime() const { return end_; }  // where Append places the next one

protected:
    bool Begin() override { return true; }
    bool Apply(float fraction) override;
    void OnKilled() override;

private:
    struct Entry {
        float at = 0;
        std::shared_ptr<Tweener> tween;  // or
        TweenCallback callback;
        float done = 0;    // seconds of it played
        bool begun = false;
    };
    void Place(float at, std::shared_ptr<Tweener> t);

    std::vector<Entry> entries_;
    float end_ = 0;
    float last_at_ = 0;
};

// A new empty sequence, advanced by the frame from the next update.
std::shared_ptr<Sequence> NewSequence();

}  // namespace tween
