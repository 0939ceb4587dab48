// The common effects' registration with Main.
#include "graphics/scene/common_effect.h"
#include "launch/main.h"

namespace {

// Static initialisation runs this lambda for its side effect; CommonEffect::Instance is not called
// until one of the hooks runs.
[[maybe_unused]] const bool registered = [] {
    MainServices& s = Main::Services();
    s.initCommonEffect = [] { DavodoVorovo::CommonEffect::Instance()->Init(); };
    s.disposeCommonEffect = [] { DavodoVorovo::CommonEffect::Instance()->Dispose(); };
    return true;
}();

}  // namespace
