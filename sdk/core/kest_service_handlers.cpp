#include "sdk/core/kest_service_handlers.h"

#include "sdk/core/game_service_handler.h"
#include "sdk/core/payment_handler.h"
#include "sdk/core/server_info_handler.h"

namespace KestSpace {
namespace {

struct Live {
    std::shared_ptr<ServerInfoHandler> serverInfo;
    std::shared_ptr<GameServiceHandler> gameService;
    std::shared_ptr<PaymentHandler> payment;
};

Live& L() {
    static Live live;
    return live;
}

IChannel* CurrentChannel() { return KestSDKImpl::GetInstance().Core().GetChannelSDK(); }

}  // namespace

void KestServiceHandlers::Make(KestSDKImpl::Handlers& handlers) {
    Live& l = L();
    l = Live{};
    l.serverInfo = std::make_shared<ServerInfoHandler>();
    l.gameService = std::make_shared<GameServiceHandler>(&CurrentChannel);
    l.payment = std::make_shared<PaymentHandler>(&CurrentChannel);
    handlers.serverInfo = l.serverInfo;
    handlers.gameService = l.gameService;
    handlers.payment = l.payment;
}

ServerInfoHandler* KestServiceHandlers::ServerInfo() { return L().serverInfo.get(); }
GameServiceHandler* KestServiceHandlers::GameService() { return L().gameService.get(); }
PaymentHandler* KestServiceHandlers::Payment() { return L().payment.get(); }

}  // namespace KestSpace
