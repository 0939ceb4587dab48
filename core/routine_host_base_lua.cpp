// RoutineHostBase for scripts: a behaviour that hosts routines.
#include "core/lua_conv.h"
#include "core/routine_host_base.h"

QN_LUA_CLASS(RoutineHostBase, RoutineHostBase, "RoutineHostBase") {
    b.Base<engine::Behaviour>().Method("StopAllRoutines", &RoutineHostBase::StopAllRoutines);
}
