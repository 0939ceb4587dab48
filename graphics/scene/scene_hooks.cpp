// The common effects' registration with Main.
#include "graphics/scene/common_effect.h"
#include "launch/main.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    MainServices& s = Main::Services();
    s.initCommonEffect = [] { CommonEffect::Instance()->Init(); };
    s.disposeCommonEffect = [] { CommonEffect::Instance()->Dispose(); };
    return true;
}();

}  // namespace
