// SpeedLimiter: caps the byte rate of its members (download jobs and child limiters) by handing out
// read quota in windows of one second of summed frame time. Limiters form a tree: a grant is asked
// of the member's limiter, which asks its parent with the amount it is about to grant, up to the root.
//
// Per window: nowUsedQuota bytes were granted, at most totalSpeed in all; one request gets at most
// the standard share (totalSpeed / members, members counted as 1 below 2; 1 when that share is 0),
// what is left of the window, the member's BufferLength and the caller's everyMax, and no more than
// the parent grants. canTrafficList holds the members that asked in the window. A member's first
// request of a window is refused (0), and thereby recorded, unless every member asked in the last
// window (isFirstUseAfterEmpty). A speed of 0 or less means no limit (2,147,483,647).
//
// Threads: GetQuota runs on transfer threads; Tick, the member lists and the speed are changed on the
// main thread. A grant takes the child's lock, then the parent's; Tick one lock at a time; locks are
// always taken from the leaves towards the root. Members are not owned: a member leaves its limiter
// (RemveSpeedRestricted) before it goes; a limiter that goes leaves its parent and its children.
#pragma once

#include <atomic>
#include <climits>
#include <mutex>
#include <set>
#include <vector>

class SpeedLimiter;

class ISpeedRestricted {
public:
    virtual ~ISpeedRestricted() = default;
    virtual int Speed() const = 0;         // bytes per second
    virtual int BufferLength() const = 0;  // the most the member can take in one grant
    virtual SpeedLimiter* SpeedLimit() const = 0;
    virtual void SetSpeedLimit(SpeedLimiter* limiter) = 0;
};

class SpeedLimiter : public ISpeedRestricted {
public:
    static constexpr int kUnlimited = INT_MAX;

    SpeedLimiter() = default;
    ~SpeedLimiter() override;
    SpeedLimiter(const SpeedLimiter&) = delete;
    SpeedLimiter& operator=(const SpeedLimiter&) = delete;

    int Speed() const override { return totalSpeed.load(std::memory_order_relaxed); }
    // 0 or less: no limit. Resets the cached share.
    void SetSpeed(int value);
    // What is left of the current window.
    int BufferLength() const override;
    SpeedLimiter* SpeedLimit() const override { return speedLimit; }
    // Leaves the old parent (its member list and children, not its canTrafficList) and joins the new
    // one (unless already its child); neither resets the parent's cached share.
    void SetSpeedLimit(SpeedLimiter* limiter) override;

    // Fails for a missing member; adds it once and resets the cached share.
    void AddSpeedRestricted(ISpeedRestricted* member);
    // Fails for a missing member; removes it from both lists and resets the cached share.
    void RemveSpeedRestricted(ISpeedRestricted* member);
    // Bytes the member may read now; 0 when refused. Fails for a missing or unmanaged member.
    int GetQuota(ISpeedRestricted* member, int everyMax = INT_MAX);
    // Ticks the children, then adds delay (seconds) to the window and closes it at one second.
    void Tick(float delay);
    // totalSpeed / members (members counted as 1 below 2), cached until the members or speed change.
    int StandardQuotaPerSecond();

    int NowUsedQuota() const { return nowUsedQuota.load(std::memory_order_relaxed); }
    std::size_t MemberCount() const;

private:
    int StandardQuotaLocked();
    static bool Holds(const std::vector<ISpeedRestricted*>& list, const ISpeedRestricted* m);

    float useTick = 0;
    std::atomic<int> totalSpeed{kUnlimited};
    std::vector<ISpeedRestricted*> speedRestrictedList;
    std::vector<ISpeedRestricted*> canTrafficList;
    bool isFirstUseAfterEmpty = false;
    std::atomic<int> nowUsedQuota{0};
    std::atomic<int> everyDefaultQuota{0};
    SpeedLimiter* speedLimit = nullptr;
    std::set<SpeedLimiter*> children;
    mutable std::mutex locker;
};
