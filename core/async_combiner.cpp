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
  // The size is read again at every step: a completion may add another, which runs in this pass.
  for (std::size_t i = 0; i < completionCallBacks.size(); ++i) {
    QuarnCore::CallBack<> call = completionCallBacks[i];
    call.Invoke();
  }
  completionCallBacks.clear();
}
