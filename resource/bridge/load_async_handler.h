// LoadAsyncHandler: runs queued asynchronous reads of built-in resources one after another.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "core/delegate.h"
#include "core/value.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace FrameWork {

// Completion of a single load: the asset (none when missing) and the caller's extra values.
using LoadFinishCallBack = core::Delegate<void(std::shared_ptr<engine::Object> asset, core::Args param)>;

// The four queues are kept in step: one request stands at the same place in each. `_loading` is
// set while the loading routine runs. Destroying the handler drops the waiting requests
// without calling them. Main thread only.
class LoadAsyncHandler : public engine::Behaviour {
public:
    // Queues one read and starts the loading routine when it is not running.
    void LoadAsync(const std::string& path, const engine::AssetClass& objectType, LoadFinishCallBack finishCallback,
                   core::Args param);

    std::deque<std::string> _pathQueue;
    std::deque<const engine::AssetClass*> _typeQueue;
    std::deque<LoadFinishCallBack> _callbackQueue;
    std::deque<core::Args> _parmsQueue;
    bool _loading = false;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void _init();
    engine::Routine loadEnumerator();
};

}  // namespace FrameWork
