/*
 * Drives ErlConnect over loopback against a real demo_server process and compares what the port
 * handler saw with what was sent. One process serves the whole suite. A test normally starts with
 * Certified(), which opens a connection and pumps Receive() until the certification (index 0) and
 * the server's notice (index 1) have been delivered, so replies to the test's own sends begin at
 * seen[2]. Messages queue up without the test's help but reach the RecordingPort inside Receive(),
 * or the factory's run(), so a test can look at the queue first and choose when delivery happens.
 */
#include <arpa/inet.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apps/demo_server/demo_protocol.h"
#include "core/failures.h"
#include "net/connect_manager.h"
#include "net/erl_connect.h"
#include "tests/net/transport/demo_server_process.h"

using namespace DemoProtocol;

namespace {

// The iterators do not convert to uint8_t, so the braces pick the range constructor. Zero bytes
// inside the string are kept, and an empty string gives an empty vector.
std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

class DemoServerTest : public ::testing::Test {
protected:
    // Tests share this process, so a test that provokes a fault may end its own connection but
    // must leave the server able to take the next one.
    static void SetUpTestSuite() { server_ = new DemoServerProcess(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // TestDisconnect is static and outlives the test that set it. Resetting it here also covers a
    // test that left early through a failed ASSERT; otherwise the connections of later tests would
    // be affected.
    void TearDown() override { ConnectManager::TestDisconnect = 0; }

    // An opened connection that has delivered its certification notice and the server's notice.
    std::shared_ptr<ErlConnect> Certified(const std::shared_ptr<RecordingPort>& port) {
        auto c = std::make_shared<ErlConnect>();
        c->SetPortHandler(port);
        c->open("127.0.0.1", server_->Port());
        // EXPECT is used because ASSERT returns void and cannot stand in a function with a result.
        // After a timeout the connection is still returned, so callers check or wait for the size
        // of seen before they index it.
        EXPECT_TRUE(PumpUntil([&] { return port->seen.size() >= 2; }, [&] { c->Receive(); }));
        return c;
    }

    static DemoServerProcess* server_;
};

DemoServerProcess* DemoServerTest::server_ = nullptr;

}  // namespace

TEST_F(DemoServerTest, CertifiesThenDeliversTheNoticeFirst) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    ASSERT_GE(port->seen.size(), 2u);
    // The certification comes through the handler as cmd 0 with number 0 and a null body, which
    // hasPayload tells apart from an empty one.
    EXPECT_EQ(port->seen[0].cmd, 0);
    EXPECT_EQ(port->seen[0].number, 0);
    EXPECT_FALSE(port->seen[0].hasPayload);
    EXPECT_EQ(port->seen[1].cmd, kNotice);
    EXPECT_EQ(port->seen[1].payload, kNoticeText);
    EXPECT_TRUE(c->isActive());
}

TEST_F(DemoServerTest, EchoesEveryFlagCombinationBothWays) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    std::string longText;
    // Each piece is 7 characters ("echo ", one digit, a space), so the long payload is 2100 bytes.
    for (int i = 0; i < 300; ++i) longText += "echo " + std::to_string(i % 7) + " ";
    int serial = -2;
    std::vector<std::string> sent;
    for (int round = 0; round < 3; ++round) {   // several rounds: key streams must stay in step
        // The three low bits of flags feed the three bool arguments of Send, so 0 to 7 covers each
        // combination; flags 5, for example, sends true, false, true. With 3 payloads and 3 rounds
        // that makes 72 messages.
        for (int flags = 0; flags < 8; ++flags) {
            for (const std::string& payload : {std::string("short"), longText, std::string()}) {
                // The serial is lowered after each send, so message i carries -2 - i. The fifth
                // message (i = 4) is round 0, flags 1, the long text, with serial -6.
                c->Send(Text(payload), kEcho, serial--, flags & 4, flags & 2, flags & 1);
                sent.push_back(payload);
            }
        }
    }
    // The echoes are delivered inside Receive(), which has not run since Certified() returned, so
    // replies that have already arrived are still queued and this count excludes them.
    const size_t before = port->seen.size();
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= before + sent.size(); }, [&] { c->Receive(); }));
    // Replies are matched by position, so this checks their order as well as their content. A
    // single message lost or decoded wrongly would show at its index.
    for (size_t i = 0; i < sent.size(); ++i) {
        const Seen& s = port->seen[before + i];
        EXPECT_EQ(s.cmd, kEchoReply);
        EXPECT_EQ(s.number, -2 - static_cast<int>(i));
        EXPECT_EQ(s.payload, sent[i]) << i;
    }
    EXPECT_TRUE(c->isActive());
}

TEST_F(DemoServerTest, LoginReplyCarriesTheRequestSerial) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    // The serial comes from the connection's own generator here, and the reply must bring the same
    // number back for the caller to pair the two.
    const int serial = ErlConnect::SerialNumber();
    c->Send(Text("ada"), kLogin, serial);
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 3; }, [&] { c->Receive(); }));
    EXPECT_EQ(port->seen[2].cmd, kLoginReply);
    EXPECT_EQ(port->seen[2].number, serial);
    EXPECT_EQ(port->seen[2].payload, std::string(kLoginReplyPrefix) + "ada");
}

// The login command's bodies are the demo's protocol messages, over the descriptor set the build
// made from the demo's .proto file (the one the Lua game loads).
TEST_F(DemoServerTest, TheLoginCommandAnswersWithTheDemosProtocolMessages) {
    namespace gp = google::protobuf;
    // Opened as binary because the descriptor set is a serialized protobuf message, not text.
    std::ifstream in(std::string(QN_BINARY_DIR) + "/apps/demo_server/login.desc", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gp::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(bytes));
    gp::DescriptorPool pool;
    // BuildFile returns null when a file's imports are not in the pool yet, so the set has to list
    // dependencies before the files that use them.
    for (const auto& f : set.file()) ASSERT_NE(pool.BuildFile(f), nullptr);
    // The factory uses the pool's descriptors, and messages made from its prototypes depend on the
    // factory. Declared in this order, the messages are destroyed first and the pool last.
    gp::DynamicMessageFactory factory(&pool);
    const gp::Descriptor* request = pool.FindMessageTypeByName(kLoginRequestType);
    const gp::Descriptor* reply = pool.FindMessageTypeByName(kLoginReplyType);
    ASSERT_TRUE(request && reply);
    // Fields are set by name through reflection, so the test needs no generated classes; a renamed
    // field would make FindFieldByName return null.
    auto body = [&](const std::string& account, int attempt) {
        std::unique_ptr<gp::Message> m(factory.GetPrototype(request)->New());
        m->GetReflection()->SetString(m.get(), request->FindFieldByName("account"), account);
        m->GetReflection()->SetInt32(m.get(), request->FindFieldByName("attempt"), attempt);
        return Text(m->SerializeAsString());
    };
    struct Case {
        std::vector<uint8_t> body;
        int code;
        std::string message, roleName;
        int attempt;
    };
    // The cases are a good request, one that parses but has an empty account, and one that does
    // not parse: three 0xff bytes are a varint that never ends. Both bad ones expect code 1 and an
    // empty roleName, but the attempt comes back as 1 where the request could be read and as 0
    // where it could not.
    const std::vector<Case> cases = {
        {body("ada", 2), 0, "welcome back, ada", "hero of ada", 2},
        {body("", 1), 1, "no account given", "", 1},
        {{0xff, 0xff, 0xff}, 1, "the body is no LoginRequest", "", 0},
    };
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    // The cases run over one connection, so a body the server cannot parse must be answered
    // without ending the connection for what follows.
    for (const Case& k : cases) {
        const size_t before = port->seen.size();
        const int serial = ErlConnect::SerialNumber();
        c->Send(k.body, kPbLogin, serial);
        ASSERT_TRUE(PumpUntil([&] { return port->seen.size() > before; }, [&] { c->Receive(); }));
        const Seen& s = port->seen[before];
        EXPECT_EQ(s.cmd, kPbLoginReply);
        EXPECT_EQ(s.number, serial);
        std::unique_ptr<gp::Message> r(factory.GetPrototype(reply)->New());
        ASSERT_TRUE(r->ParseFromString(s.payload));
        const gp::Reflection* rr = r->GetReflection();
        EXPECT_EQ(rr->GetInt32(*r, reply->FindFieldByName("code")), k.code) << k.message;
        EXPECT_EQ(rr->GetString(*r, reply->FindFieldByName("message")), k.message);
        EXPECT_EQ(rr->GetString(*r, reply->FindFieldByName("roleName")), k.roleName);
        EXPECT_EQ(rr->GetInt32(*r, reply->FindFieldByName("attempt")), k.attempt);
    }
    EXPECT_TRUE(c->isActive());
}

TEST_F(DemoServerTest, FrameArrivingOneByteAtATimeIsAssembled) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    c->Send(Text("split"), kFault, -5);
    // The echo sent behind the split frame shows that the reader found the right frame boundary;
    // one byte too many or too few would spoil this second message.
    c->Send(Text("after"), kEcho, -6);
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 4; }, [&] { c->Receive(); }));
    EXPECT_EQ(port->seen[2].payload, "split");
    EXPECT_EQ(port->seen[3].payload, "after");
}

TEST_F(DemoServerTest, TwelveQueuedAreDeliveredTenThenTwo) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    c->Send(Text("12"), kBurst, -9);
    // No step is passed, so nothing is delivered while the queue fills. Calling Receive() here
    // would drain part of it and the count might never reach 12.
    ASSERT_TRUE(PumpUntil([&] { return c->QueuedCount() == 12; }));
    c->Receive();
    // One Receive() hands over at most ten messages: 2 from Certified() plus 10 make 12, and the
    // next call brings the last two, making 14.
    EXPECT_EQ(port->seen.size(), 12u);
    c->Receive();
    ASSERT_EQ(port->seen.size(), 14u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(port->seen[2 + i].payload, std::to_string(i));
}

// The server ends the connection in the ways a peer can; each one disposes it and says why.
TEST_F(DemoServerTest, PeerFaultsDisposeTheConnectionAndAreReported) {
    struct Case {
        const char* name;
        int cmd;
        const char* payload;
        const char* logged;
    } cases[] = {
        {"closes", kClose, "", "connection closed by the server"},
        {"closes mid-body", kFault, "midbody", "connection closed by the server"},
        {"oversized length", kFault, "oversize", "frame length 2147483632"},
        {"bad checksum", kFault, "badcrc", "packet checksum mismatch"},
        {"body too short", kFault, "short", "接收报文头回调报错"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Declared before the connection so that it is destroyed after it; lines logged while the
        // connection goes away still find a live sink.
        LogCapture log;
        auto port = std::make_shared<RecordingPort>();
        auto c = Certified(port);
        c->Send(Text(k.payload), k.cmd, -3);
        ASSERT_TRUE(PumpUntil([&] { return !c->Active(); }));
        EXPECT_FALSE(c->IsCertify());
        EXPECT_FALSE(c->IsConnecting());
        // The log line is polled for on its own, so the test does not depend on it being written
        // before Active() turns false.
        EXPECT_TRUE(PumpUntil([&] { return log.Has(k.logged); })) << k.logged;
        // These connections had certified before the fault, so the end must not be reported as a
        // refused certification.
        EXPECT_FALSE(c->CertificationRefused());
        EXPECT_FALSE(c->CloseReason().empty());
        c->Receive();
        EXPECT_EQ(port->seen.size(), 2u);   // nothing damaged was delivered
        c->Send(Text("x"), kEcho, -4);      // a send after the end is skipped quietly
    }
}

TEST_F(DemoServerTest, StalledServerKeepsTheConnectionAndAnswersLater) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    c->Send(Text("300"), kStall, -2);
    c->Send(Text("late"), kEcho, -3);
    // The 0.1 s window has to end before the stall asked for with "300" does. A longer window
    // would see the echo and fail the expectation.
    EXPECT_FALSE(PumpUntil([&] { return port->seen.size() > 2; }, [&] { c->Receive(); }, 0.1));
    EXPECT_TRUE(c->isActive());
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() > 2; }, [&] { c->Receive(); }));
    EXPECT_EQ(port->seen[2].payload, "late");
    // Closing during a stall ends the reader at once.
    c->Send(Text("5000"), kStall, -4);
    const auto t0 = std::chrono::steady_clock::now();
    c->close();
    // Dropping the last reference is timed together with close(), so a destructor that waited out
    // the stall would exceed the two seconds as well.
    c.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

TEST_F(DemoServerTest, TwoHundredConnectionsAtOnce) {
    constexpr int kCount = 200;
    std::vector<std::shared_ptr<RecordingPort>> ports;
    std::vector<std::shared_ptr<ErlConnect>> conns;
    for (int i = 0; i < kCount; ++i) {
        ports.push_back(std::make_shared<RecordingPort>());
        conns.push_back(std::make_shared<ErlConnect>());
        conns.back()->SetPortHandler(ports.back());
        conns.back()->open("127.0.0.1", server_->Port());
    }
    // Marks who has sent already. The step runs about once a millisecond and would otherwise send
    // again on each pass until the echo arrived.
    std::vector<bool> sent(kCount, false);
    const bool all = PumpUntil(
        [&] {
            for (auto& p : ports)
                if (p->seen.size() < 3) return false;
            return true;
        },
        [&] {
            for (int i = 0; i < kCount; ++i) {
                conns[i]->Receive();
                // Two messages seen means the connection is certified and has its notice, which
                // puts the echo at index 2.
                if (!sent[i] && ports[i]->seen.size() >= 2) {
                    conns[i]->Send(Text("client " + std::to_string(i)), kEcho, -2 - i);
                    sent[i] = true;
                }
            }
        },
        30);
    // Checked before the loop below because seen[2] does not exist on a connection that timed out.
    ASSERT_TRUE(all);
    for (int i = 0; i < kCount; ++i) {
        // Text and serial differ per connection, so a reply on the wrong one would show:
        // connection 5 sends "client 5" with serial -7 and must get exactly that back.
        EXPECT_EQ(ports[i]->seen[2].payload, "client " + std::to_string(i));
        EXPECT_EQ(ports[i]->seen[2].number, -2 - i);
    }
}

TEST_F(DemoServerTest, HandlerClosingItsOwnConnectionEndsTheDelivery) {
    auto factory = std::make_shared<ErlConnectFactory>();
    auto port = std::make_shared<RecordingPort>();
    auto listed = factory->openConnect("127.0.0.1", server_->Port());
    // The cast is unchecked and relies on this factory making ErlConnect objects.
    auto c = std::static_pointer_cast<ErlConnect>(listed);
    c->SetPortHandler(port);
    // Releases the extra reference; together with c.reset() below this leaves the registry as the
    // sole owner.
    listed.reset();
    c->open("127.0.0.1", server_->Port());
    ASSERT_TRUE(PumpUntil([&] { return c->QueuedCount() >= 2; }));
    c->Receive();
    c->Send(Text("6"), kBurst, -7);
    ASSERT_TRUE(PumpUntil([&] { return c->QueuedCount() == 6; }));
    // Installed after the certification and notice were delivered; set earlier, it would close the
    // connection on the first of those.
    port->onMessage = [&](const Seen&) { factory->closeConnect("127.0.0.1", server_->Port()); };
    std::weak_ptr<ErlConnect> weak = c;
    c.reset();            // the registry holds the only reference now
    // The handler closes the connection while run() is delivering from it, which removes the
    // registry's reference. The object must outlive that pass and then be freed, which
    // weak.expired() checks.
    factory->run();
    // The two opening messages and the first of the six burst messages; the other five are dropped
    // with the connection.
    EXPECT_EQ(port->seen.size(), 3u);    // the pass ended with the close
    EXPECT_TRUE(factory->connectArray.empty());
    EXPECT_TRUE(weak.expired());
    // A further run over the now empty registry must do nothing.
    factory->run();
}

TEST_F(DemoServerTest, OpenOnAnActiveConnectionIsRefusedBeforeTheAddressChanges) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    try {
        // Address and port both differ from the current ones, so a value stored before the check
        // would show up in LocalAddress() or LocalPort() below.
        c->open("localhost", 1);
        FAIL() << "open accepted";
    } catch (const core::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "ErlConnect, open, connect is active");
    }
    EXPECT_EQ(c->LocalAddress(), "127.0.0.1");
    EXPECT_EQ(c->LocalPort(), server_->Port());
    EXPECT_TRUE(c->isActive());
}

TEST_F(DemoServerTest, ClosedConnectionReopensAndCertifiesAnew) {
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    c->close();
    EXPECT_FALSE(c->Active());
    EXPECT_EQ(c->QueuedCount(), 0u);
    c->SetPortHandler(port);
    // OpenConnet takes no address and reuses the one from the earlier open.
    c->OpenConnet();
    // The port recorded two messages before the close, and the second session adds its own two:
    // certification at index 2, notice at 3. The echo is therefore at index 4.
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 4; }, [&] { c->Receive(); }));
    EXPECT_EQ(port->seen[2].cmd, 0);
    c->Send(Text("again"), kEcho, -2);
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 5; }, [&] { c->Receive(); }));
    EXPECT_EQ(port->seen[4].payload, "again");
}

TEST_F(DemoServerTest, TestDisconnectTwoKeepsTheConnectNotActive) {
    ConnectManager::TestDisconnect = 2;
    auto c = std::make_shared<ErlConnect>();
    c->open("127.0.0.1", server_->Port());
    ASSERT_TRUE(PumpUntil([&] { return !c->IsConnecting(); }));
    EXPECT_FALSE(c->Active());
}

// With debug logging on, messages are traced by cmd, serial and length; payloads and keys never.
TEST_F(DemoServerTest, DebugTraceNeverCarriesPayloadBytes) {
    LogCapture log;
    // Must follow the LogCapture, whose constructor sets a level without Debug.
    NetLog::SetLevel(NetLog::Debug | NetLog::Info | NetLog::Warning | NetLog::Error);
    auto port = std::make_shared<RecordingPort>();
    auto c = Certified(port);
    c->Send(Text("PAYLOAD-SECRET"), kEcho, -2);
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 3; }, [&] { c->Receive(); }));
    EXPECT_TRUE(log.Has("cmd 104"));
    // "PAYLOAD-SECRET" is 14 characters long, so the length is traced while the text is not.
    EXPECT_TRUE(log.Has("length 14"));
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("PAYLOAD-SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("50 41 59"), std::string::npos) << line;   // nor as hexadecimal text
        EXPECT_EQ(line.find("123459876"), std::string::npos) << line;  // nor the key constants
    }
}

// A connection whose connect is still outstanding can be opened again; it keeps its handler.
TEST_F(DemoServerTest, ReopenKeepsTheHandlerAndSign) {
    auto port = std::make_shared<RecordingPort>();
    auto c = std::make_shared<ErlConnect>();
    c->SetPortHandler(port);
    c->ConnetSign = 9;
    c->open("127.0.0.1", server_->Port());
    // open() throws on an active connection, so the second call is made only if the first has not
    // finished. If the loopback connect was that quick, the test goes on with the first one.
    if (!c->Active()) c->open("127.0.0.1", server_->Port());
    ASSERT_TRUE(PumpUntil([&] { return port->seen.size() >= 2; }, [&] { c->Receive(); }));
    // The port reads ConnetSign at delivery, so 9 shows that both the handler and the sign
    // survived the second open.
    EXPECT_EQ(port->seen[0].sign, 9);
}
