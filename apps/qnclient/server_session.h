// ServerSession: the client's side of the demo exchange with a game server (--server HOST:PORT).
//
// Opens a game-server connection with sign 1, waits for its certification notice, sends a login
// and then an echo through the message port, and prints every message exchanged on the console.
// It is done when the echo comes back; a connection that ends first, or an exchange not done
// within 10 real seconds, counts as a failure (Reason says which). The connections are ticked by
// the application root; without one the session ticks them itself.
#pragma once

#include <memory>
#include <string>

#include "net/byte_buffer.h"
#include "platform/engine/component.h"

class Connect;

class ServerSession : public engine::Behaviour {
public:
    static constexpr int kSign = 1;

    void Configure(std::string host, int port) {
        host_ = std::move(host);
        port_ = port;
    }
    bool Done() const { return done_; }
    bool Failed() const { return failed_; }
    const std::string& Reason() const { return reason_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnMessage(int cmd, int number, const QuarnCore::ByteBuffer::Array& payload, int sign);
    void SendText(int cmd, const std::string& text);
    void Finish(bool ok, const std::string& why);

    std::string host_;
    int port_ = 0;
    std::shared_ptr<Connect> connect_;
    float started_ = 0;
    bool certified_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::string reason_;
};
