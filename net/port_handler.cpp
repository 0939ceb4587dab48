/*
 * Passes received messages to the game's callbacks and sends the game's messages on the connection
 * found by sign. TestDisconnect gates both ways: modes 1 and 3 drop received messages, and modes
 * above 1 drop sends made through AccessByLua. PBAccess itself does not check the mode.
 */
#include "net/port_handler.h"

#include "net/connect_manager.h"
#include "net/erl_connect.h"

DataAccess::ReceiveSendCallBack DataAccess::ReceiveSendHandler;

std::shared_ptr<DataAccess> DataAccess::getInstance() {
    static const std::shared_ptr<DataAccess> instance = std::make_shared<DataAccess>();
    return instance;
}

void DataAccess::PBReceive(Connect* connect, int cmd, int number, const QuarnCore::ByteBuffer::Array& message) {
    const int mode = ConnectManager::TestDisconnect.load();
    if (mode == 1 || mode == 3) return;
    const int sign = connect != nullptr ? connect->ConnetSign.load() : 0;
    ConnectManager* m = ConnectManager::manager();
    // One message can reach both callbacks, this one first; the handler below is not limited to
    // one sign.
    if (m->RegisterNumber && m->sign == sign && m->FightCallBack) m->FightCallBack(number, message);
    if (ReceiveSendHandler) ReceiveSendHandler(cmd, number, message, sign);
}

void DataAccess::AccessByLua(int cmd, int generalNumber, const QuarnCore::ByteBuffer::Array& pb, int sign) {
    if (ConnectManager::TestDisconnect.load() > 1) return;
    auto connect = ErlConnectFactory::GetInstance()->checkInstance(sign);
    if (connect) getInstance()->PBAccess(connect.get(), cmd, generalNumber, pb);
}

void DataAccess::PBAccess(Connect* connect, int cmd, int mumber, const QuarnCore::ByteBuffer::Array& PbMessage) {
    if (connect == nullptr) return;
    static const QuarnCore::ByteBuffer::Bytes kEmpty;
    // A null payload is still sent, as an empty one.
    connect->Send(PbMessage ? std::span<const uint8_t>(*PbMessage) : std::span<const uint8_t>(kEmpty), cmd, mumber);
}
