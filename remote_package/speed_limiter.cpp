/*
 * Grants read quota against a per-window counter and restarts that window as frame time is ticked
 * in. GetQuota weighs the member lists and the counter under one lock, then asks the parent
 * through the same method, so a grant is charged at each level it climbs. Tick zeroes the counter
 * and settles whose first request of the next window is served. The cached share is zeroed by
 * speed and member changes made here and recomputed on the next demand.
 */
#include "remote_package/speed_limiter.h"

#include <algorithm>

#include "core/failures.h"

SpeedLimiter::~SpeedLimiter() {
    SetSpeedLimit(nullptr);
    // Clears the pointer directly, since SetSpeedLimit(nullptr) on the child would erase it from
    // this set while the loop walks it.
    for (SpeedLimiter* child : children) child->speedLimit = nullptr;
}

bool SpeedLimiter::Holds(const std::vector<ISpeedRestricted*>& list, const ISpeedRestricted* m) {
    return std::find(list.begin(), list.end(), m) != list.end();
}

void SpeedLimiter::SetSpeed(int value) {
    totalSpeed.store(value <= 0 ? kUnlimited : value, std::memory_order_relaxed);
    everyDefaultQuota.store(0, std::memory_order_relaxed);
}

int SpeedLimiter::BufferLength() const {
    // Must stay lock-free: a parent's GetQuota calls this on a child whose own GetQuota still
    // holds the child's lock.
    return totalSpeed.load(std::memory_order_relaxed) - nowUsedQuota.load(std::memory_order_relaxed);
}

void SpeedLimiter::SetSpeedLimit(SpeedLimiter* limiter) {
    if (limiter == speedLimit) return;
    if (SpeedLimiter* old = speedLimit) {
        old->children.erase(this);
        std::lock_guard<std::mutex> lock(old->locker);
        std::erase(old->speedRestrictedList, static_cast<ISpeedRestricted*>(this));
    }
    speedLimit = limiter;
    if (limiter && limiter->children.insert(this).second) {
        std::lock_guard<std::mutex> lock(limiter->locker);
        limiter->speedRestrictedList.push_back(this);
    }
}

void SpeedLimiter::AddSpeedRestricted(ISpeedRestricted* member) {
    if (!member) throw core::ArgumentNullException("不存在的下载器添加到限速器中");
    std::lock_guard<std::mutex> lock(locker);
    if (Holds(speedRestrictedList, member)) return;
    speedRestrictedList.push_back(member);
    everyDefaultQuota.store(0, std::memory_order_relaxed);
}

void SpeedLimiter::RemveSpeedRestricted(ISpeedRestricted* member) {
    if (!member) throw core::ArgumentNullException("不存在的下载器从限速器中移除");
    std::lock_guard<std::mutex> lock(locker);
    if (!Holds(speedRestrictedList, member)) return;
    std::erase(speedRestrictedList, member);
    std::erase(canTrafficList, member);
    everyDefaultQuota.store(0, std::memory_order_relaxed);
}

// The caller holds locker. A cached 0 means "not computed", so a share that really is 0 is divided
// anew on each call.
int SpeedLimiter::StandardQuotaLocked() {
    int share = everyDefaultQuota.load(std::memory_order_relaxed);
    if (share > 0) return share;
    const int members = std::max<int>(1, static_cast<int>(speedRestrictedList.size()));
    share = totalSpeed.load(std::memory_order_relaxed) / members;
    everyDefaultQuota.store(share, std::memory_order_relaxed);
    return share;
}

int SpeedLimiter::StandardQuotaPerSecond() {
    const int share = everyDefaultQuota.load(std::memory_order_relaxed);
    if (share > 0) return share;
    std::lock_guard<std::mutex> lock(locker);
    return StandardQuotaLocked();
}

int SpeedLimiter::GetQuota(ISpeedRestricted* member, int everyMax) {
    if (!member) throw core::ArgumentNullException("不存在的下载器在获取限速");
    std::lock_guard<std::mutex> lock(locker);
    if (!Holds(speedRestrictedList, member)) throw core::InvalidOperationException("限速器未管理的对象在获取限速");
    if (!Holds(canTrafficList, member)) {
        // Recorded before the refusal, so the member's next request in this window passes.
        canTrafficList.push_back(member);
        if (!isFirstUseAfterEmpty) return 0;
    }
    const int left = totalSpeed.load(std::memory_order_relaxed) - nowUsedQuota.load(std::memory_order_relaxed);
    if (left < 1) return 0;
    const int share = StandardQuotaLocked();
    // With totalSpeed 1000, 4 members and 900 used, left is 100 and share 250, so the cap is 100.
    const int cap = share == 0 ? 1 : std::min(share, left);
    int grant = std::min(std::max(0, std::min(member->BufferLength(), everyMax)), cap);
    // Only what the parent grants is charged below, so a refusal higher up uses none of this
    // window.
    if (speedLimit) grant = speedLimit->GetQuota(this, grant);
    nowUsedQuota.fetch_add(grant, std::memory_order_relaxed);
    return grant;
}

void SpeedLimiter::Tick(float delay) {
    for (SpeedLimiter* child : children) child->Tick(delay);
    useTick += delay;
    if (useTick < 1) return;
    {
        std::lock_guard<std::mutex> lock(locker);
        if (canTrafficList.size() == speedRestrictedList.size()) {
            canTrafficList.clear();
            isFirstUseAfterEmpty = true;
        } else {
            // Members that asked stay listed and are served at once next window. If A and C of A,
            // B, C asked, only B's first request is refused. Rebuilding from speedRestrictedList
            // also drops entries no longer managed.
            std::vector<ISpeedRestricted*> asked;
            asked.reserve(canTrafficList.size());
            for (ISpeedRestricted* m : speedRestrictedList)
                if (Holds(canTrafficList, m)) asked.push_back(m);
            canTrafficList.swap(asked);
            isFirstUseAfterEmpty = false;
        }
        nowUsedQuota.store(0, std::memory_order_relaxed);
    }
    // Time beyond the second is dropped: 0.9 + 0.3 closes the window and the next starts at 0.
    useTick = 0;
}

std::size_t SpeedLimiter::MemberCount() const {
    std::lock_guard<std::mutex> lock(locker);
    return speedRestrictedList.size();
}
