// The server, game-service and payment handlers of one SDK start-up. Make builds them in this
// order (the order of their interceptors, after the account and update handlers') and hands them
// to the handler set; the previous start-up's handlers go first. They stay alive here even when a
// caller replaces them in the handler set, so that their interceptors never outlive them.
#pragma once

#include <memory>

#include "sdk/core/kest_sdk_impl.h"

namespace KestSpace {

class ServerInfoHandler;
class GameServiceHandler;
class PaymentHandler;

class KestServiceHandlers {
public:
    static void Make(KestSDKImpl::Handlers& handlers);
    static ServerInfoHandler* ServerInfo();
    static GameServiceHandler* GameService();
    static PaymentHandler* Payment();
};

}  // namespace KestSpace
