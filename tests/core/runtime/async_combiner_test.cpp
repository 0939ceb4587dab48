#include "core/async_combiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/failures.h"

namespace {

TEST(AsyncCombiner, WithoutHandlesCompletesOnFirstRefresh) {
  auto c = std::make_shared<AsyncCombiner>();
  int runs = 0;
  c->AddCompletionCall([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  c->RefreshAsyncHandles();
  EXPECT_EQ(runs, 1);
  c->RefreshAsyncHandles();
  EXPECT_EQ(runs, 1);  // the list was emptied
}

TEST(AsyncCombiner, StepsFinishingInAnyOrderCompleteExactlyOnce) {
  std::vector<int> order = {0, 1, 2};
  do {
    auto c = std::make_shared<AsyncCombiner>();
    std::vector<AsyncCombiner::AsyncHandle> handles;
    for (int i = 0; i < 3; ++i) handles.push_back(c->CreateAsyncHandle());
    int runs = 0;
    int finished = 0;
    int completed_after = -1;
    c->AddCompletionCall([&] {
      ++runs;
      completed_after = finished;
    });
    c->RefreshAsyncHandles();
    for (int i : order) {
      ++finished;
      handles[static_cast<std::size_t>(i)].Finish();
    }
    handles[0].Finish();  // again: nothing left to run
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(completed_after, 3);  // inside the last Finish
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(AsyncCombiner, CompletionsRunInOrderIncludingOnesAddedDuringThePass) {
  auto c = std::make_shared<AsyncCombiner>();
  auto h = c->CreateAsyncHandle();
  EXPECT_EQ(h.handle, 0);
  EXPECT_EQ(h.Combiner().get(), c.get());
  std::vector<std::string> log;
  c->AddCompletionCall([&] {
    log.push_back("first");
    c->AddCompletionCall([&] { log.push_back("added"); });
  });
  c->AddCompletionCall([&] { log.push_back("second"); });
  h.Finish();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "added"}));
  EXPECT_TRUE(c->completionCallBacks.empty());
}

TEST(AsyncCombiner, CompletionAddedAfterAllFinishedWaitsForRefresh) {
  auto c = std::make_shared<AsyncCombiner>();
  auto h = c->CreateAsyncHandle();
  h.Finish();
  int runs = 0;
  c->AddCompletionCall([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  c->RefreshAsyncHandles();
  EXPECT_EQ(runs, 1);
  // A handle made after completion starts a new wait.
  auto h2 = c->CreateAsyncHandle();
  c->AddCompletionCall([&] { ++runs; });
  c->RefreshAsyncHandles();
  EXPECT_EQ(runs, 1);
  h2.Finish();
  EXPECT_EQ(runs, 2);
}

TEST(AsyncCombiner, ThrowingCompletionRunsOnceAndEarlierOnesNeverAgain) {
  auto c = std::make_shared<AsyncCombiner>();
  std::vector<std::string> log;
  c->AddCompletionCall([&] { log.push_back("first"); });
  c->AddCompletionCall([&] {
    log.push_back("broken");
    throw std::runtime_error("step broke");
  });
  c->AddCompletionCall([&] { log.push_back("third"); });
  EXPECT_THROW(c->RefreshAsyncHandles(), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "broken"}));
  EXPECT_EQ(c->completionCallBacks.size(), 1u);  // only the call after the failure waits
  c->RefreshAsyncHandles();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "broken", "third"}));
  c->RefreshAsyncHandles();
  EXPECT_EQ(log.size(), 3u);
  // An empty entry fails the same way and is gone afterwards.
  c->AddCompletionCall(QuarnCore::CallBack<>());
  c->AddCompletionCall([&] { log.push_back("after empty"); });
  EXPECT_THROW(c->RefreshAsyncHandles(), core::NullReferenceException);
  c->RefreshAsyncHandles();
  EXPECT_EQ(log.back(), "after empty");
  EXPECT_TRUE(c->completionCallBacks.empty());
}

TEST(AsyncCombiner, CompletionThatRefreshesAgainDoesNotRunTwice) {
  auto c = std::make_shared<AsyncCombiner>();
  int runs = 0;
  c->AddCompletionCall([&] {
    ++runs;
    c->RefreshAsyncHandles();
  });
  c->RefreshAsyncHandles();
  EXPECT_EQ(runs, 1);
}

struct Target {
  int hits = 0;
  void OnDone() { ++hits; }
  void OnValues(int a, std::string b, double c, bool d, char e, long f) {
    hits += a + static_cast<int>(b.size() + c) + d + e + static_cast<int>(f);
  }
};

TEST(CallBack, ZeroToSixParametersBindAndCompareByTarget) {
  Target t;
  QuarnCore::CallBack<> a = QuarnCore::CallBack<>::Bind(&t, &Target::OnDone);
  EXPECT_EQ(a, QuarnCore::CallBack<>::Bind(&t, &Target::OnDone));
  a += QuarnCore::CallBack<>::Bind(&t, &Target::OnDone);
  a.Invoke();
  EXPECT_EQ(t.hits, 2);
  QuarnCore::CallBack<int, std::string, double, bool, char, long> six =
      QuarnCore::CallBack<int, std::string, double, bool, char, long>::Bind(&t, &Target::OnValues);
  six.Invoke(1, "ab", 3.0, true, 0, 10);
  EXPECT_EQ(t.hits, 2 + 1 + 5 + 1 + 10);
}

}  // namespace
