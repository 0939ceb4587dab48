// Connections against loopback servers the test scripts itself: one that stops reading and ones
// whose first body cannot certify the connection.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/erl_connect.h"
#include "tests/net/transport/demo_server_process.h"

namespace {

void Write(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

}  // namespace

TEST(HostileServerTest, SendsHaveATimeLimitSettingOfFiveSecondsByDefault) {
    EXPECT_EQ(ErlConnectSettings{}.sendTimeLimitMs, 5000);
    EXPECT_EQ(Connect().SendTimeLimitMs(), 5000);
    EXPECT_EQ(ErlConnect().SendTimeLimitMs(), 5000);
}

// The server takes the connection and never reads: the send gives up after its time limit and
// closes the connection with the reason, instead of holding the caller for ever.
TEST(HostileServerTest, APeerThatStopsReadingClosesTheConnectionAfterTheSendTimeLimit) {
    ScriptedServer server([](int) {}, 4096);
    LogCapture log;
    auto c = std::make_shared<ErlConnect>();
    ErlConnectSettings settings;
    settings.sendTimeLimitMs = 200;
    c->SetSettings(settings);
    c->open("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return c->Active(); }));
    const std::vector<uint8_t> payload(4 << 20, 'x');
    for (int i = 0; i < 64 && c->Active(); ++i) c->Send(payload, 103, -2, false, false, false);
    EXPECT_FALSE(c->Active());
    EXPECT_FALSE(c->HasSocket());
    EXPECT_EQ(c->CloseReason(), "the server took no data for 200 ms");
    EXPECT_FALSE(c->CertificationRefused());
    EXPECT_TRUE(log.Has("Error:TcpConnect.Send: the server took no data for 200 ms address 127.0.0.1 port "));
    c->Send(payload, 103, -3, false, false, false);  // skipped quietly once closed
}

TEST(HostileServerTest, AFirstBodyThatCannotCertifyIsReportedAsARefusedCertification) {
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"four-byte certification", std::string("\0\0\0\4\1\2\3\4", 8), "certification body too short: 4 bytes"},
        {"empty certification", std::string("\0\0\0\0", 4), "certification body too short: 0 bytes"},
        {"garbage", "HTTP/1.1 400 Bad Request\r\n\r\n", "frame length 1213486160 outside 0..16777216"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedServer server([&](int fd) { Write(fd, k.bytes); });
        LogCapture log;
        auto port = std::make_shared<RecordingPort>();
        auto c = std::make_shared<ErlConnect>();
        c->SetPortHandler(port);
        c->open("127.0.0.1", server.Port());
        ASSERT_TRUE(PumpUntil([&] { return c->CertificationRefused(); }));
        EXPECT_FALSE(c->Active());
        EXPECT_FALSE(c->IsCertify());
        EXPECT_EQ(c->CloseReason(), k.reason);
        EXPECT_TRUE(log.Has(std::string("Error:the server refused the certification: ") + k.reason +
                            " address 127.0.0.1 port "));
        c->Receive();
        EXPECT_TRUE(port->seen.empty());  // no certification notice
    }
}
