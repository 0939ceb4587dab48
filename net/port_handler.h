// DataAccess: the message port between the connections and the game (PortHandler, message_port.h).
//
// DataAccess receives every delivered message and hands it to the battle callback registered with
// ConnectManager (for the connection of its sign) and to the handler the script host installs; in
// the other direction it packs and sends what the game passes to it. Main thread only.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "net/byte_buffer.h"
#include "net/message_port.h"

class DataAccess : public PortHandler {
public:
    // (cmd, serial number, payload, sign of the connection)
    using ReceiveSendCallBack = core::Delegate<void(int, int, const QuarnCore::ByteBuffer::Array&, int)>;

    static std::shared_ptr<DataAccess> getInstance();

    void PBReceive(Connect* connect, int cmd, int number, const QuarnCore::ByteBuffer::Array& message) override;

    // Sends `pb` with cmd and serial on the live connection of `sign` (default flags). Nothing is sent
    // when the test-disconnect mode holds sends back or no live connection has that sign.
    static void AccessByLua(int cmd, int generalNumber, const QuarnCore::ByteBuffer::Array& pb, int sign);
    void PBAccess(Connect* connect, int cmd, int mumber, const QuarnCore::ByteBuffer::Array& PbMessage);

    // The handler the script host installs; called only while one is installed.
    static ReceiveSendCallBack ReceiveSendHandler;
};

// Identifier constants of the connection timers; nothing here reads them.
struct ErlDef {
    static constexpr int TESTDISCONNECT_SETTIMEOUT_SID = 991;
    static constexpr int R_TIMEOUT_TIMER_SID = 992;
    static constexpr int SETTIMEOUT_SID = 993;
};
