// PortHandler: what a connection hands its received messages to (DataAccess for the game's
// connections, port_handler.h).
#pragma once

#include "net/byte_buffer.h"

class Connect;

class PortHandler {
public:
    virtual ~PortHandler() = default;
    // `messag` is null for the certification notice, otherwise the payload (possibly empty).
    virtual void PBReceive(Connect* /*connect*/, int /*cmd*/, int /*number*/,
                           const QuarnCore::ByteBuffer::Array& /*messag*/) {}
};
