// The UI controls' registration with Main: its AddFunc installs their loading hooks.
#include "launch/main.h"
#include "ui/controls/vel_load_funcs.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    Main::Services().addControlFuncs = [] { VelLoadFuncs::Install(); };
    return true;
}();

}  // namespace
