// The launcher's registration with the floors below: they read its start-up flags through
// LaunchFlags, from the running launcher (Launcher::Inst) at every read.
#include "core/launch_flags.h"
#include "launch/launcher.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    FrameWork::LaunchFlags::Provider = []() -> std::optional<FrameWork::LaunchFlags> {
        const Launcher* launcher = Launcher::Inst;
        if (launcher == nullptr) return std::nullopt;
        return FrameWork::LaunchFlags{launcher->allowBinary, launcher->UsedAssetBundle, launcher->SdkUpdateVersion};
    };
    return true;
}();

}  // namespace
