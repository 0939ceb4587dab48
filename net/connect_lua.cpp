// Connect and ErlConnect for scripts (shared objects; payloads are Lua strings).
#include "core/lua_conv.h"
#include "net/connect.h"
#include "net/erl_connect.h"

// Exposes the plain connection to scripts, which can open, send, close and query it, while
// receiving stays with the factory's tick. A member pointer carries no default arguments, so open
// and OpenConnet each get a second, shorter form without the delay. Send is called virtually, so
// on an ErlConnect the two integers are read as command and serial, not as index and length.
// ConnetSign is atomic and therefore goes through load and store.
QN_LUA_CLASS(Connect, Connect, "Connect") {
    b.Shared()
        .Const("TIMEOUT", Connect::TIMEOUT)
        .Const("defaultPingTime", Connect::defaultPingTime)
        .Method("init", &Connect::init)
        .Method("isSameConnect", &Connect::isSameConnect)
        .Method("open", &Connect::open)
        .Method("open", [](Connect& c, const std::string& address, int port) { c.open(address, port); })
        .Method("OpenConnet", &Connect::OpenConnet)
        .Method("OpenConnet", [](Connect& c) { c.OpenConnet(); })
        .Method("Send", [](Connect& c, std::span<const uint8_t> bytes, int index, int length) { c.Send(bytes, index, length); })
        .Method("CloseConnect", &Connect::CloseConnect)
        .Method("Dispose", &Connect::Dispose)
        .Property("LocalAddress", [](const Connect& c) { return c.LocalAddress(); })
        .Property("LocalPort", &Connect::LocalPort)
        .Property("Active", &Connect::Active)
        .Property("IsConnecting", &Connect::IsConnecting)
        .Property("IsCertify", &Connect::IsCertify)
        .Property("IsDispose", &Connect::IsDispose)
        .Method("CanSendMessage", &Connect::CanSendMessage)
        .Property("TimeOut", &Connect::TimeOut, &Connect::SetTimeOut)
        .Property("ConnetSign", [](const Connect& c) { return c.ConnetSign.load(); },
                  [](Connect& c, int sign) { c.ConnetSign.store(sign); });
}

// The short Send uses the connection's default flags and the long one takes them from the caller;
// with isCode set, either drops the frame until certification. isActive also requires
// certification, which the inherited Active does not. Each SerialNumber call uses up a number.
QN_LUA_CLASS(ErlConnect, ErlConnect, "ErlConnect") {
    b.Shared()
        .Base<Connect>()
        .Const("defaultWaitBcQueueSize", ErlConnect::defaultWaitBcQueueSize)
        .Const("defaultBcSize", ErlConnect::defaultBcSize)
        .Method("Send", [](ErlConnect& c, std::span<const uint8_t> bytes, int cmd, int number) { c.Send(bytes, cmd, number); })
        .Method("Send", [](ErlConnect& c, std::span<const uint8_t> bytes, int cmd, int number, bool isCode, bool isCrc,
                           bool isCompress) { c.Send(bytes, cmd, number, isCode, isCrc, isCompress); })
        .Method("isActive", &ErlConnect::isActive)
        .StaticMethod("SerialNumber", &ErlConnect::SerialNumber);
}
