// AsyncCombiner joins several asynchronous steps into one completion: each step takes a handle and
// finishes it when done; the completion calls run once every handle has finished.
//
// A combiner is held by std::shared_ptr (its handles keep it alive); it has no lock and is used
// from one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "core/call_back.h"

class AsyncCombiner : public std::enable_shared_from_this<AsyncCombiner> {
 public:
  class AsyncHandle {
   public:
    const std::shared_ptr<AsyncCombiner>& Combiner() const noexcept { return combiner; }
    // Sets this handle's flag, then refreshes the combiner.
    void Finish();

    std::shared_ptr<AsyncCombiner> combiner;
    int handle = 0;

   private:
    friend class AsyncCombiner;
    AsyncHandle(std::shared_ptr<AsyncCombiner> c, int h) : combiner(std::move(c)), handle(h) {}
  };

  AsyncCombiner() = default;

  // Appends an unfinished flag and answers the handle of its position.
  AsyncHandle CreateAsyncHandle();
  // Appends a completion call; it runs on the next refresh that finds every flag set.
  void AddCompletionCall(QuarnCore::CallBack<> call);
  // When every flag is set (also with no handles), runs the completion calls in order, including
  // those added meanwhile, taking each out of the list before it runs. A call that throws stops
  // the pass: it and the calls before it are gone, the calls after it run on the next refresh.
  void RefreshAsyncHandles();

  std::vector<QuarnCore::CallBack<>> completionCallBacks;
  std::vector<bool> asyncHandles;
};
