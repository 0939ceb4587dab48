#include "resource/bridge/load_async_handler.h"

#include <utility>

#include "platform/engine/resources.h"

namespace FrameWork {

void LoadAsyncHandler::LoadAsync(const std::string& path, const engine::AssetClass& objectType,
                                 LoadFinishCallBack finishCallback, core::Args param) {
    _pathQueue.push_back(path);
    _typeQueue.push_back(&objectType);
    _callbackQueue.push_back(std::move(finishCallback));
    _parmsQueue.push_back(std::move(param));
    _init();
}

void LoadAsyncHandler::_init() {
    if (_loading || _pathQueue.empty()) return;
    _loading = true;  // before the start: the routine's first step runs inside StartRoutine
    if (!StartRoutine(loadEnumerator())) _loading = false;
}

engine::Routine LoadAsyncHandler::loadEnumerator() {
    while (!_pathQueue.empty()) {
        std::string path = std::move(_pathQueue.front());
        const engine::AssetClass* type = _typeQueue.front();
        LoadFinishCallBack callback = std::move(_callbackQueue.front());
        core::Args param = std::move(_parmsQueue.front());
        _pathQueue.pop_front();
        _typeQueue.pop_front();
        _callbackQueue.pop_front();
        _parmsQueue.pop_front();

        std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync(path, *type);
        co_await request;
        if (callback) callback(request->asset(), std::move(param));
    }
    _loading = false;
}

void LoadAsyncHandler::OnEnable() { _init(); }

void LoadAsyncHandler::OnDisable() { _loading = false; }

void LoadAsyncHandler::OnDestroy() {
    _pathQueue.clear();
    _typeQueue.clear();
    _callbackQueue.clear();
    _parmsQueue.clear();
}

}  // namespace FrameWork
