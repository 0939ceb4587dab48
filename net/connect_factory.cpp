#include "net/connect_factory.h"

void ConnectFactory::run() {
    // No connections are listed yet; the connection list and its delivery live here.
}

std::shared_ptr<ErlConnectFactory> ErlConnectFactory::GetInstance() {
    static const std::shared_ptr<ErlConnectFactory> instance = std::make_shared<ErlConnectFactory>();
    return instance;
}
