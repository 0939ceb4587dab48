// The connections' registrations with the core, made at start-up: the root ticks the connection
// manager after the timers, the server clock advances with the manager's real time, and the
// game-server factory hands its connections' messages to DataAccess.
#include "core/root_services.h"
#include "core/time_kit.h"
#include "net/connect_manager.h"
#include "net/port_handler.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    ConnectManager::RegisterWithRoot();
    QuarnCore::TimeKit::ElapsedSource = [] { return ConnectManager::manager()->RealtimeSinceStartup; };
    ErlConnectFactory::GetInstance()->port = DataAccess::getInstance();
    return true;
}();

}  // namespace
