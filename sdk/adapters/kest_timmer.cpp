#include "sdk/adapters/kest_timmer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/failures.h"
#include "platform/engine/time.h"
#include "sdk/adapters/kest_log.h"

namespace KestSpace {
namespace {

// The three lists and their lock. `epoch` grows whenever the lists are dropped, so that a tick
// whose callback destroyed the service stops walking.
struct TimmerLists {
    std::recursive_mutex obj;
    std::vector<KestTimmer::Entity> timmers;         // active, in the order added
    std::vector<KestTimmer::Entity> deleteTimmers;   // finished in the last tick
    std::vector<KestTimmer::Entity> removedTimmers;  // removed by callers since the last tick
    unsigned epoch = 0;
};

// Never destroyed: entries may be removed while the program ends.
TimmerLists& Lists() {
    static TimmerLists* l = new TimmerLists;
    return *l;
}

}  // namespace

KestTimmer::TimmerEntity::TimmerEntity(TimerCallback callback_, bool isLoop_, int times_, int delay_, int interval_,
                                       bool isReal_)
    : nextTime(0), isReal(isReal_), isLoop(isLoop_), interval(interval_), times(times_), delay(delay_),
      callback(std::move(callback_)) {
    if (!callback) throw core::ArgumentNullException("Value cannot be null. (Parameter '定时器回调不能为null')");
    if (times == 0) throw core::ArgumentException("循环次数不合法，当前传入的循环次数为：" + std::to_string(times));
    nextTime = Now() + static_cast<float>(delay) + (isLoop ? static_cast<float>(interval) : 0.0f);
}

float KestTimmer::TimmerEntity::Now() const {
    return isReal ? engine::Time::RealtimeSinceStartup() : engine::Time::GameTime();
}

void KestTimmer::StartTimmer() { Instance(); }

void KestTimmer::AddTimmer(const Entity& entity) {
    if (!entity) return;
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    l.timmers.push_back(entity);
}

void KestTimmer::RemoveTimmer(const Entity& entity) {
    if (!entity) return;
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    l.removedTimmers.push_back(entity);
}

void KestTimmer::ReduceTime(const Entity& entity) {
    if (!entity) return;
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    if (!entity->isLoop) {
        l.deleteTimmers.push_back(entity);
        return;
    }
    if (entity->times <= 0) return;  // no limit
    if (entity->times-- == 1) l.deleteTimmers.push_back(entity);
}

void KestTimmer::Tick() {
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    if (!l.deleteTimmers.empty() || !l.removedTimmers.empty()) {
        // Each listing takes one occurrence out of `timmers`, the first ones, in one pass.
        for (const Entity& e : l.deleteTimmers) ++e->leaving;
        for (const Entity& e : l.removedTimmers) ++e->leaving;
        std::erase_if(l.timmers, [](const Entity& e) {
            if (e->leaving == 0) return false;
            --e->leaving;
            return true;
        });
        for (const Entity& e : l.deleteTimmers) e->leaving = 0;
        for (const Entity& e : l.removedTimmers) e->leaving = 0;
        l.deleteTimmers.clear();
        l.removedTimmers.clear();
    }
    const std::size_t n = l.timmers.size();
    if (n == 0) return;
    const float game = engine::Time::GameTime();
    const float real = engine::Time::RealtimeSinceStartup();
    const unsigned epoch = l.epoch;
    for (std::size_t i = 0; i < n; ++i) {
        TimmerEntity* e = l.timmers[i].get();
        const float now = e->isReal ? real : game;
        if (!(now > e->nextTime)) continue;
        // The entry stays alive through its callback: during a tick `timmers` only grows (a
        // callback's additions), and only the service's destruction empties it (the epoch).
        try {
            e->callback();
        } catch (const std::exception& ex) {
            Log::e(ex);
        } catch (...) {
            Log::e("KestTimmer: a timer callback failed");
        }
        if (l.epoch != epoch) return;  // the service was destroyed by the callback
        e->nextTime = now + static_cast<float>(e->interval);
        // ReduceTime, under the lock already held.
        if (!e->isLoop || (e->times > 0 && e->times-- == 1)) l.deleteTimmers.push_back(l.timmers[i]);
    }
}

std::size_t KestTimmer::Count() {
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    return l.timmers.size();
}

void KestTimmer::OnDestroy() {
    if (!Registered()) return;  // a second instance that removed itself
    TimmerLists& l = Lists();
    std::lock_guard<std::recursive_mutex> g(l.obj);
    ++l.epoch;
    // Moved out first: an entry's callback may own objects whose destruction removes entries.
    std::vector<Entity> drop;
    drop.swap(l.timmers);
    std::vector<Entity> d2, d3;
    d2.swap(l.deleteTimmers);
    d3.swap(l.removedTimmers);
    for (const Entity& e : drop) e->leaving = 0;
}

}  // namespace KestSpace
