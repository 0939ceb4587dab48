// SpeedLimiter as timelines: rows of (member, request, tick) with the grant each request must get,
// over one limiter and over a queue limiter under a root; then the limiter's refusals and its tree.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/failures.h"
#include "remote_package/speed_limiter.h"

namespace {

// A job as the limiter sees it: a fixed buffer, one limiter.
class Job : public ISpeedRestricted {
public:
    explicit Job(int buffer) : buffer_(buffer) {}
    int Speed() const override { return 0; }
    int BufferLength() const override { return buffer_; }
    SpeedLimiter* SpeedLimit() const override { return limiter_; }
    void SetSpeedLimit(SpeedLimiter* l) override { limiter_ = l; }

private:
    int buffer_;
    SpeedLimiter* limiter_ = nullptr;
};

constexpr int kMiB = 1048576;
constexpr int kTick = -1;

// member >= 0: that job asks its limiter (everyMax as given) and gets `grant`;
// member == kTick: the root limiter is ticked by `delay` seconds.
struct Row {
    int member;
    int everyMax;
    float delay;
    int grant;
};
Row Ask(int member, int grant, int everyMax = INT_MAX) { return {member, everyMax, 0, grant}; }
Row Tick(float delay) { return {kTick, 0, delay, 0}; }

struct Timeline {
    const char* name;
    int rootSpeed;
    bool underQueue;  // the jobs' limiter is an unlimited queue limiter under the root
    std::vector<int> buffers;
    std::vector<Row> rows;
};

void Play(const Timeline& t) {
    SpeedLimiter root;
    root.SetSpeed(t.rootSpeed);
    SpeedLimiter queue;
    if (t.underQueue) queue.SetSpeedLimit(&root);
    SpeedLimiter& jobsLimiter = t.underQueue ? queue : root;
    std::vector<std::unique_ptr<Job>> jobs;
    for (int b : t.buffers) {
        jobs.push_back(std::make_unique<Job>(b));
        jobsLimiter.AddSpeedRestricted(jobs.back().get());
        jobs.back()->SetSpeedLimit(&jobsLimiter);
    }
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
        const Row& r = t.rows[i];
        if (r.member == kTick) {
            root.Tick(r.delay);
            continue;
        }
        EXPECT_EQ(jobsLimiter.GetQuota(jobs[r.member].get(), r.everyMax), r.grant) << t.name << ", row " << i;
        if (t.underQueue) {
            EXPECT_LE(root.NowUsedQuota(), t.rootSpeed) << t.name << ", row " << i;
        }
    }
}

TEST(SpeedLimiter, Timelines) {
    const std::vector<Timeline> timelines = {
        {"two jobs share 100,000 bytes a second",
         100000,
         false,
         {kMiB, kMiB},
         {Ask(0, 0), Ask(1, 0),  // first requests of a new limiter are refused
          Tick(1), Ask(0, 50000), Ask(1, 50000), Ask(0, 0), Ask(1, 0),  // every member asked: served at once
          Tick(1), Ask(0, 50000), Ask(0, 50000), Ask(1, 0), Tick(1), Ask(1, 50000), Ask(0, 50000)}},
        {"an unlimited limiter grants one job its whole buffer",
         0,
         false,
         {kMiB},
         {Ask(0, 0), Ask(0, kMiB), Ask(0, kMiB), Ask(0, 100, 100)}},
        {"a member that did not ask last window is refused once",
         1000,
         false,
         {kMiB, kMiB},
         {Ask(0, 0), Tick(1), Ask(0, 500), Ask(1, 0), Ask(1, 500), Ask(0, 0), Tick(1), Ask(1, 500), Ask(0, 500)}},
        {"a window short of one second keeps the used quota",
         1000,
         false,
         {kMiB},
         {Ask(0, 0), Tick(1), Ask(0, 1000), Tick(0.5f), Ask(0, 0), Tick(0.25f), Ask(0, 0), Tick(0.125f), Ask(0, 0),
          Tick(0.125f), Ask(0, 1000)}},
        {"nine frames of a tenth of a second keep the window open, the tenth closes it",
         1000,
         false,
         {kMiB},
         {Ask(0, 0), Tick(1), Ask(0, 1000), Tick(0.1f), Tick(0.1f), Tick(0.1f), Tick(0.1f), Tick(0.1f), Tick(0.1f),
          Tick(0.1f), Tick(0.1f), Tick(0.1f), Ask(0, 0), Tick(0.1f), Ask(0, 1000)}},
        {"the grant is the smallest of share, rest, buffer and everyMax",
         1000,
         false,
         {300, -5},
         {Ask(0, 0), Ask(1, 0), Tick(1), Ask(0, 300), Ask(0, 200, 200), Ask(1, 0), Ask(0, 300), Ask(0, 200), Ask(0, 0)}},
        {"a speed below the member count still grants a byte",
         1,
         false,
         {kMiB, kMiB},
         {Ask(0, 0), Ask(1, 0), Tick(1), Ask(0, 1), Ask(1, 0)}},
        {"a queue under a root of 10,000 never exceeds what the root has left",
         10000,
         true,
         {kMiB},
         {Ask(0, 0),  // refused by the queue
          Ask(0, 0),  // the queue would grant, the root refuses its first request
          Ask(0, 10000), Ask(0, 0), Tick(1), Ask(0, 10000), Ask(0, 0), Tick(1), Ask(0, 10000)}},
        {"two jobs in a queue under a root of 10,000",
         10000,
         true,
         {kMiB, kMiB},
         {Ask(0, 0), Ask(1, 0), Tick(1), Ask(0, 0), Ask(1, 10000), Ask(0, 0), Tick(1), Ask(0, 10000), Ask(1, 0),
          Tick(1), Ask(1, 10000)}},
    };
    for (const Timeline& t : timelines) Play(t);
}

TEST(SpeedLimiter, RefusalsCarryTheirTexts) {
    SpeedLimiter l;
    Job stranger(10);
    auto text = [](auto f) {
        try {
            f();
        } catch (const core::Exception& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(text([&] { l.GetQuota(nullptr); }), "不存在的下载器在获取限速");
    EXPECT_EQ(text([&] { l.GetQuota(&stranger); }), "限速器未管理的对象在获取限速");
    EXPECT_EQ(text([&] { l.AddSpeedRestricted(nullptr); }), "不存在的下载器添加到限速器中");
    EXPECT_EQ(text([&] { l.RemveSpeedRestricted(nullptr); }), "不存在的下载器从限速器中移除");
    l.RemveSpeedRestricted(&stranger);  // not a member: nothing happens
    l.AddSpeedRestricted(&stranger);
    l.AddSpeedRestricted(&stranger);  // once only
    EXPECT_EQ(l.MemberCount(), 1u);
    l.RemveSpeedRestricted(&stranger);
    EXPECT_EQ(text([&] { l.GetQuota(&stranger); }), "限速器未管理的对象在获取限速");
}

TEST(SpeedLimiter, SpeedAndShare) {
    SpeedLimiter l;
    EXPECT_EQ(l.Speed(), INT_MAX);
    EXPECT_EQ(l.BufferLength(), INT_MAX);
    l.SetSpeed(900);
    Job a(kMiB), b(kMiB), c(kMiB);
    EXPECT_EQ(l.StandardQuotaPerSecond(), 900);  // no member counts as one
    l.AddSpeedRestricted(&a);
    l.AddSpeedRestricted(&b);
    l.AddSpeedRestricted(&c);
    EXPECT_EQ(l.StandardQuotaPerSecond(), 300);
    l.RemveSpeedRestricted(&c);
    EXPECT_EQ(l.StandardQuotaPerSecond(), 450);
    l.SetSpeed(0);
    EXPECT_EQ(l.Speed(), INT_MAX);
    l.SetSpeed(-3);
    EXPECT_EQ(l.Speed(), INT_MAX);
    EXPECT_EQ(l.StandardQuotaPerSecond(), INT_MAX / 2);
}

TEST(SpeedLimiter, ChildrenJoinAndLeaveTheirParentAndAreTickedByIt) {
    auto root = std::make_unique<SpeedLimiter>();
    SpeedLimiter a, b;
    root->SetSpeed(1000);
    a.SetSpeedLimit(root.get());
    a.SetSpeedLimit(root.get());  // the same parent: nothing changes
    b.SetSpeedLimit(root.get());
    EXPECT_EQ(root->MemberCount(), 2u);
    EXPECT_EQ(a.SpeedLimit(), root.get());

    // the root's tick closes the child's window too
    Job j(kMiB);
    a.AddSpeedRestricted(&j);
    EXPECT_EQ(a.GetQuota(&j), 0);  // a refuses
    root->Tick(1);                 // a: every member asked; root: not every member asked
    EXPECT_EQ(a.GetQuota(&j), 0);  // root refuses a's first request
    EXPECT_EQ(a.GetQuota(&j), 500);
    EXPECT_EQ(a.NowUsedQuota(), 500);
    root->Tick(1);
    EXPECT_EQ(a.NowUsedQuota(), 0);

    b.SetSpeedLimit(nullptr);
    EXPECT_EQ(root->MemberCount(), 1u);
    EXPECT_EQ(b.SpeedLimit(), nullptr);
    {
        SpeedLimiter shortLived;
        shortLived.SetSpeedLimit(root.get());
        EXPECT_EQ(root->MemberCount(), 2u);
    }
    EXPECT_EQ(root->MemberCount(), 1u);  // a limiter that goes leaves its parent
    root.reset();
    EXPECT_EQ(a.SpeedLimit(), nullptr);  // a parent that goes lets its children go
    EXPECT_GE(a.GetQuota(&j), 0);
}

}  // namespace
