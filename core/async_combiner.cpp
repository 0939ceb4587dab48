#include "core/async_combiner.h"

void AsyncCombiner::AsyncHandle::Finish() {
  combiner->asyncHandles[static_cast<std::size_t>(handle)] = true;
  combiner->RefreshAsyncHandles();
}

AsyncCombiner::AsyncHandle AsyncCombiner::CreateAsyncHandle() {
  asyncHandles.push_back(false);
  return AsyncHandle(shared_from_this(), static_cast<int>(asyncHandles.size()) - 1);
}

void AsyncCombiner::AddCompletionCall(QuarnCore::CallBack<> call) { completionCallBacks.push_back(std::move(call)); }

void AsyncCombiner::RefreshAsyncHandles() {
  for (bool done : asyncHandles)
    if (!done) return;
  // Each call is taken out before it runs, so that one that throws never runs an earlier one
  // again: the calls after it stay for the next refresh. Calls added meanwhile run in this pass.
  while (!completionCallBacks.empty()) {
    QuarnCore::CallBack<> call = std::move(completionCallBacks.front());
    completionCallBacks.erase(completionCallBacks.begin());
    call.Invoke();
  }
}
