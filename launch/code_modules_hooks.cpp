// The launch's code modules in the loading window: its OnComplete loads them through
// HotDllLoader::LoadHotDll and launches the game from the completion.
#include <functional>
#include <utility>

#include "launch/hot_dll_loader.h"
#include "launch/launcher_loading.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    LauncherLoading::LoadCodeModules = [](LauncherLoading&, std::function<void()> done) {
        HotDllLoader::LoadHotDll(QuarnCore::CallBack<>(std::move(done)));
    };
    return true;
}();

}  // namespace
