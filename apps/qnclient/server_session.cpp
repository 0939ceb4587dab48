#include "apps/qnclient/server_session.h"

#include "apps/demo_server/demo_protocol.h"
#include "core/qn_application.h"
#include "net/connect_factory.h"
#include "net/connect_manager.h"
#include "net/erl_connect.h"
#include "net/port_handler.h"
#include "platform/engine/console.h"
#include "platform/engine/time.h"

namespace {

std::string AsText(const QuarnCore::ByteBuffer::Array& p) {
    if (!p) return "(no payload)";
    return std::string(p->begin(), p->end());
}

}  // namespace

void ServerSession::Start() {
    ConnectManager::manager()->init();
    DataAccess::ReceiveSendHandler = [this](int cmd, int number, const QuarnCore::ByteBuffer::Array& p, int sign) {
        OnMessage(cmd, number, p, sign);
    };
    engine::Console::Log("qnclient: connecting to " + host_ + ":" + std::to_string(port_));
    connect_ = ErlConnectFactory::GetInstance()->openConnect(host_, port_);
    connect_->ConnetSign = kSign;
    connect_->open(host_, port_);
    started_ = engine::Time::RealtimeSinceStartup();
}

void ServerSession::Update() {
    // The application root ticks the connections when there is one; the bare client does it here.
    if (FrameWork::QNApplication::Instance() == nullptr) ConnectManager::manager()->Update(engine::Time::RealtimeSinceStartup());
    if (done_) return;
    if (connect_ && !connect_->Active() && !connect_->IsConnecting()) {
        if (certified_) Finish(false, "the server connection ended");
        else if (connect_->CertificationRefused()) Finish(false, "the server refused the certification: " + connect_->CloseReason());
        else Finish(false, "could not connect");
    } else if (engine::Time::RealtimeSinceStartup() - started_ > 10.0f) {
        Finish(false, "the exchange did not finish within 10 seconds");
    }
}

void ServerSession::OnDestroy() {
    DataAccess::ReceiveSendHandler = nullptr;
    if (connect_) connect_->CloseConnect();
    ErlConnectFactory::GetInstance()->closeAllConnects();
}

void ServerSession::SendText(int cmd, const std::string& text) {
    const int serial = ErlConnect::SerialNumber();
    engine::Console::Log("qnclient: -> cmd " + std::to_string(cmd) + " serial " + std::to_string(serial) + ": " + text);
    DataAccess::AccessByLua(cmd, serial, std::make_shared<QuarnCore::ByteBuffer::Bytes>(text.begin(), text.end()), kSign);
}

void ServerSession::OnMessage(int cmd, int number, const QuarnCore::ByteBuffer::Array& payload, int sign) {
    if (sign != kSign || done_) return;
    if (cmd == 0) {
        certified_ = true;
        engine::Console::Log("qnclient: certified by " + host_ + ":" + std::to_string(port_));
        return;
    }
    engine::Console::Log("qnclient: <- cmd " + std::to_string(cmd) + " serial " + std::to_string(number) + ": " +
                         AsText(payload));
    if (cmd == DemoProtocol::kNotice) {
        SendText(DemoProtocol::kLogin, "demo player");
    } else if (cmd == DemoProtocol::kLoginReply) {
        SendText(DemoProtocol::kEcho, "hello from qnclient");
    } else if (cmd == DemoProtocol::kEchoReply) {
        Finish(true, "exchange with the server complete");
    }
}

void ServerSession::Finish(bool ok, const std::string& why) {
    done_ = true;
    failed_ = !ok;
    reason_ = why;
    if (ok) {
        engine::Console::Log("qnclient: " + why);
    } else {
        engine::Console::LogError("qnclient: " + why);
    }
}
