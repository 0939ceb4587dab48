/*
 * Takes a manager from Start to its queued actions: one set up by code is initialised at once,
 * while any other gets its start hook and, if still uninitialised, a routine that checks isInit at
 * each frame's end.
 */
#include "core/manager_base.h"

namespace FrameWork {

void ManagerBase::__init() {
  if (isInit) return;
  init();
  isInit = true;
}

void ManagerBase::init() {
  if (!isInit) isInit = true;
}

void ManagerBase::Start() {
  if (isSetuped) {
    if (!isInit) {
      init();
      isInit = true;
    }
  } else if (!isInit) {
    OnUnSetupedStart();
    if (!isInit) {
      StartRoutine(WaitForInit());
      return;
    }
  }
  RunAfterInit();
}

engine::Routine ManagerBase::WaitForInit() {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    if (isInit) break;
  }
  RunAfterInit();
}

void ManagerBase::RunAfterInit() {
  const std::type_index own(typeid(*this));
  auto it = AfterInitDo.find(own);
  if (it != AfterInitDo.end()) {
    Action queued = it->second;
    queued();  // a throwing action leaves the entry and skips OnAfterInit
    // Erases by key because a queued action may itself change AfterInitDo, leaving `it` invalid.
    AfterInitDo.erase(own);
  }
  OnAfterInit();
}

}  // namespace FrameWork
