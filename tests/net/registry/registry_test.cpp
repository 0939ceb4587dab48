/*
 * Exercises connections, the factory that lists them, and the route of messages between sockets,
 * queues and handlers. Incoming messages wait in a connection's queue until Receive, or a manager
 * Update that runs the factory, hands them to the port handler; DataAccess then passes them to the
 * script handler and the battle callback. Some tests use real loopback sockets, others put
 * messages straight into the queue and need no network. The manager, the shared factory and the
 * static hooks live as long as the process, so the fixture resets them around each test. The last
 * tests cover serial numbers and log lines.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "net/connect_manager.h"
#include "net/erl_connect.h"
#include "net/port_handler.h"
#include "tests/net/transport/demo_server_process.h"

using QuarnCore::ByteBuffer;

namespace {

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }
ByteBuffer::Array Payload(const std::string& s) { return std::make_shared<ByteBuffer::Bytes>(s.begin(), s.end()); }

// A loopback listener that accepts but never speaks: the client stays uncertified.
class SilentPeer {
public:
    explicit SilentPeer(int backlog = 8) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one, and getsockname below reads it
        // back.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, backlog) != 0) {
            throw std::runtime_error("listen");
        }
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPeer() {
        for (int f : accepted_) ::close(f);
        ::close(fd_);
    }
    int Port() const { return port_; }
    int Accept() {
        // Blocks until a client arrives. The peer keeps the descriptor and closes it in its
        // destructor, so callers must not close it.
        const int f = ::accept(fd_, nullptr, nullptr);
        accepted_.push_back(f);
        return f;
    }
    // Bytes waiting on an accepted socket within `ms`.
    static size_t Waiting(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        // Returns 0 on a timeout, and a closed connection reads as 0 too. Otherwise one read takes
        // up to 256 bytes off the socket, so a second call counts only what came later.
        if (::poll(&p, 1, ms) <= 0) return 0;
        uint8_t buf[256];
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> accepted_;
};

class RegistryTest : public ::testing::Test {
protected:
    // Clears the hooks before the test as well as after, so a handler set elsewhere cannot receive
    // this test's messages.
    void SetUp() override {
        ConnectManager::TestDisconnect = 0;
        DataAccess::ReceiveSendHandler = nullptr;
        ConnectManager::manager()->CancellFight();
    }
    void TearDown() override {
        ConnectManager::TestDisconnect = 0;
        DataAccess::ReceiveSendHandler = nullptr;
        // The handler and callback may capture locals of the finished test by reference, so they
        // must be dropped before anything else can deliver to them.
        ConnectManager::manager()->CancellFight();
        ConnectManager::manager()->sign = 1;
        ErlConnectFactory::GetInstance()->closeAllConnects();
    }
};

}  // namespace

TEST_F(RegistryTest, ScrambledSendBeforeCertificationIsRefusedUnscrambledGoesOut) {
    LogCapture log;
    SilentPeer peer;
    auto c = std::make_shared<ErlConnect>();
    c->open("127.0.0.1", peer.Port());
    const int server = peer.Accept();
    ASSERT_TRUE(PumpUntil([&] { return c->Active(); }));
    EXPECT_FALSE(c->IsCertify());
    c->Send(Text("secret"), 5, -2);   // default flags scramble
    // The refusal has to show on the wire as well as in the log, so this waits 100 ms for bytes
    // that must not come.
    EXPECT_EQ(SilentPeer::Waiting(server, 100), 0u);
    EXPECT_TRUE(log.Has("send before certification refused"));
    c->Send(Text("plain"), 5, -3, false, false, false);
    // Without a checksum the header is 4 length + 2 cmd + 2 serial + 1 flag = 9 bytes, and "plain"
    // adds 5. An unscrambled frame needs no seeds, so it may go out before certification.
    EXPECT_EQ(SilentPeer::Waiting(server, 1000), 9u + 5u);
}

TEST_F(RegistryTest, ConnectionStillConnectingIsNotPruned) {
    // A full accept queue leaves later connects outstanding.
    SilentPeer peer(0);
    std::vector<int> fillers;
    // These connections are never accepted, so they use up the queue of a listener with backlog 0.
    // They are non-blocking so that the test itself does not hang here.
    for (int i = 0; i < 2; ++i) {
        const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(peer.Port()));
        ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    auto factory = std::make_shared<ErlConnectFactory>();
    auto c = factory->openConnect("127.0.0.1", peer.Port());
    // openConnect only creates and lists the connection; the socket appears with open.
    c->open("127.0.0.1", peer.Port());
    // Gives the connect time to finish if it could, so that the next check shows it is really held
    // up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(c->IsConnecting());
    // Neither lookup matches this connection, but a lookup also removes dead entries. One that is
    // still connecting must survive that, or it would vanish before it could become active.
    EXPECT_EQ(factory->checkInstance("127.0.0.1", 1), nullptr);
    EXPECT_EQ(factory->checkInstance(7), nullptr);
    ASSERT_EQ(factory->connectArray.size(), 1u);
    c->Dispose();
    EXPECT_FALSE(c->IsConnecting());
    // Once disposed, the connection counts as dead, and the next lookup removes it from the list.
    factory->checkInstance(7);
    EXPECT_TRUE(factory->connectArray.empty());
    for (int f : fillers) ::close(f);
}

TEST_F(RegistryTest, UnresolvableNameIsLoggedAndLeavesNoSocket) {
    LogCapture log;
    auto c = std::make_shared<ErlConnect>();
    c->open("", 1);
    EXPECT_FALSE(c->HasSocket());
    // The .invalid domain is reserved for names that do not resolve. The failure is logged and
    // open returns normally, so callers have to check the state, not catch an exception.
    c->open("no-such-host.invalid", 1);
    EXPECT_FALSE(c->HasSocket());
    EXPECT_FALSE(c->Active());
    EXPECT_TRUE(log.Has("连接失败"));
    EXPECT_TRUE(log.Has("############# connectFail #############"));
}

TEST_F(RegistryTest, DisposeTwiceIsHarmless) {
    SilentPeer peer;
    auto c = std::make_shared<ErlConnect>();
    // A nonzero sign, so that the reset to 0 by Dispose can be seen.
    c->ConnetSign = 4;
    c->open("127.0.0.1", peer.Port());
    peer.Accept();
    ASSERT_TRUE(PumpUntil([&] { return c->Active(); }));
    c->Dispose();
    c->Dispose();
    EXPECT_FALSE(c->Active());
    EXPECT_FALSE(c->IsCertify());
    EXPECT_EQ(c->ConnetSign.load(), 0);
    // Dispose also lets go of the handler, so a connection used again needs a new one.
    EXPECT_EQ(c->portHandler(), nullptr);
}

TEST_F(RegistryTest, OpenConnectReplacesTheLiveConnectionOfThatAddress) {
    DemoServerProcess server;
    auto factory = ErlConnectFactory::GetInstance();
    auto first = factory->openConnect("127.0.0.1", server.Port());
    first->open("127.0.0.1", server.Port());
    ASSERT_TRUE(PumpUntil([&] { return first->Active(); }));
    EXPECT_EQ(factory->checkInstance("127.0.0.1", server.Port()), first);
    auto second = factory->openConnect("127.0.0.1", server.Port());
    // Asking for an address that already has a live connection closes the old one; the caller gets
    // a new object that still has to be opened.
    EXPECT_FALSE(first->Active());
    ASSERT_EQ(factory->connectArray.size(), 1u);
    EXPECT_EQ(factory->connectArray[0], second);
    EXPECT_FALSE(second->HasSocket());
    // The factory has already attached the shared DataAccess, so messages find their way without a
    // call to SetPortHandler.
    EXPECT_EQ(second->portHandler(), DataAccess::getInstance());
    // CreateConnect lists what openConnect already listed only once.
    factory->closeAllConnects();
    auto third = factory->CreateConnect("127.0.0.1", server.Port());
    EXPECT_EQ(factory->connectArray.size(), 1u);
}

TEST_F(RegistryTest, BattleCallbackGetsItsSignScriptHandlerGetsAll) {
    struct Got {
        int cmd, number, sign;
    };
    std::vector<Got> script;
    std::vector<int> fight;
    DataAccess::ReceiveSendHandler = [&](int cmd, int number, const ByteBuffer::Array&, int sign) {
        script.push_back({cmd, number, sign});
    };
    // The callback is tied to sign 5. Messages from that connection go to both the callback and
    // the script, those from sign 6 to the script only.
    ConnectManager::manager()->RegisterFight([&](int number, const ByteBuffer::Array&) { fight.push_back(number); }, 5);
    auto five = std::make_shared<ErlConnect>(), six = std::make_shared<ErlConnect>();
    five->ConnetSign = 5;
    six->ConnetSign = 6;
    five->SetPortHandler(DataAccess::getInstance());
    six->SetPortHandler(DataAccess::getInstance());
    five->AddWaitBcQueue(0, 0, nullptr);   // the certification notice reaches the script too
    five->AddWaitBcQueue(40, 11, Payload("a"));
    six->AddWaitBcQueue(41, 12, Payload("b"));
    // Receive delivers on the calling thread, so the results can be checked right after it
    // returns.
    five->Receive();
    six->Receive();
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0].cmd, 0);
    EXPECT_EQ(script[1].sign, 5);
    EXPECT_EQ(script[2].sign, 6);
    // The notice has number 0 and reaches the callback as well; 12 is absent because it came from
    // sign 6.
    EXPECT_EQ(fight, (std::vector<int>{0, 11}));
    // Test-disconnect mode 1 drops what arrives, the notice included.
    ConnectManager::TestDisconnect = 1;
    five->AddWaitBcQueue(0, 0, nullptr);
    five->Receive();
    EXPECT_EQ(script.size(), 3u);
}

TEST_F(RegistryTest, TickDeliversTenPerConnectionAndSurvivesHandlerErrors) {
    auto factory = ErlConnectFactory::GetInstance();
    ConnectManager* m = ConnectManager::manager();
    // Gives the manager its factory; without one, Update only stores the time.
    m->init();
    auto c = std::make_shared<ErlConnect>();
    c->SetPortHandler(DataAccess::getInstance());
    // Listed by hand and never opened: queued messages are delivered even though there is no
    // socket.
    factory->connectArray.push_back(c);
    std::vector<int> got;
    DataAccess::ReceiveSendHandler = [&](int, int number, const ByteBuffer::Array&, int) {
        if (number == 3) throw std::runtime_error("handler failed");
        got.push_back(number);
    };
    for (int i = 0; i < 25; ++i) c->AddWaitBcQueue(9, i, Payload("p"));
    LogCapture log;
    m->Update(1);   // 0 1 2, then the handler fails on 3 and the pass ends
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(log.Has("handler failed"));
    // A message leaves the queue before its handler runs, so 3 is not tried again. This pass takes
    // 4 to 13 (3 + 10 = 13 in total), the next takes 14 to 23, and the last takes 24.
    m->Update(2);
    EXPECT_EQ(got.size(), 13u);
    m->Update(3);
    EXPECT_EQ(got.size(), 23u);   // 3 was taken and lost with its error
    m->Update(4);
    EXPECT_EQ(got.size(), 24u);
    EXPECT_EQ(got.back(), 24);
    EXPECT_EQ(c->QueuedCount(), 0u);
}

TEST_F(RegistryTest, ZeroLimitDeliversNothingNegativeDeliversAll) {
    auto port = std::make_shared<RecordingPort>();
    auto c = std::make_shared<ErlConnect>();
    c->SetPortHandler(port);
    for (int i = 0; i < 30; ++i) c->AddWaitBcQueue(1, i, Payload("x"));
    // Zero is a real limit, not "no limit": nothing is delivered, but the messages stay queued. A
    // negative value lifts the limit, and all 30 arrive in one pass.
    c->SetBcSize(0);
    c->Receive();
    EXPECT_TRUE(port->seen.empty());
    c->SetBcSize(-1);
    c->Receive();
    EXPECT_EQ(port->seen.size(), 30u);
}

TEST_F(RegistryTest, CloseDropsQueuedMessages) {
    auto port = std::make_shared<RecordingPort>();
    auto c = std::make_shared<ErlConnect>();
    c->SetPortHandler(port);
    c->AddWaitBcQueue(1, 1, Payload("lost"));
    // Close empties the queue, so messages of the old session cannot turn up after the object is
    // reused.
    c->close();
    c->SetPortHandler(port);
    c->AddWaitBcQueue(2, 2, Payload("kept"));
    c->Receive();
    ASSERT_EQ(port->seen.size(), 1u);
    EXPECT_EQ(port->seen[0].cmd, 2);
    EXPECT_EQ(port->seen[0].payload, "kept");
}

TEST_F(RegistryTest, AccessByLuaToADeadSignSendsNothingAndPrunes) {
    auto factory = ErlConnectFactory::GetInstance();
    auto dead = factory->openConnect("127.0.0.1", 1);
    dead->ConnetSign = 3;
    // The entry has the right sign but was never opened. The call drops the message without an
    // error, and its lookup removes the entry.
    EXPECT_NO_THROW(DataAccess::AccessByLua(5, -2, Payload("x"), 3));
    EXPECT_TRUE(factory->connectArray.empty());
}

TEST_F(RegistryTest, AccessByLuaSendsOnTheLiveConnectionOfItsSign) {
    DemoServerProcess server;
    auto factory = ErlConnectFactory::GetInstance();
    auto c = std::static_pointer_cast<ErlConnect>(factory->openConnect("127.0.0.1", server.Port()));
    c->ConnetSign = 8;
    c->open("127.0.0.1", server.Port());
    std::vector<std::string> got;
    DataAccess::ReceiveSendHandler = [&](int cmd, int, const ByteBuffer::Array& p, int sign) {
        // Keeps only the server's 104 replies. Testing cmd first also matters because a
        // certification notice can come with a null payload, which must not be dereferenced.
        if (cmd == 104 && sign == 8) got.emplace_back(p->begin(), p->end());
    };
    ConnectManager::manager()->init();
    ASSERT_TRUE(PumpUntil([&] { return c->isActive(); }));
    DataAccess::AccessByLua(103, -2, Payload("from script"), 8);
    // Mode 2 holds back outgoing messages. Had this one been sent, its reply would stand between
    // the other two.
    ConnectManager::TestDisconnect = 2;
    DataAccess::AccessByLua(103, -3, Payload("held back"), 8);
    ConnectManager::TestDisconnect = 0;
    DataAccess::AccessByLua(103, -4, Payload("second"), 8);
    // Replies stay in the queue until Update runs the factory, so the wait has to call it on every
    // round. They are handed over on this thread, and got needs no lock.
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= 2; }, [&] { ConnectManager::manager()->Update(0); }));
    EXPECT_EQ(got, (std::vector<std::string>{"from script", "second"}));
}

TEST(SerialNumberTest, RunsFromMinusTwoDownAndWraps) {
    // Align the shared counter with the start of a cycle first.
    while (ErlConnect::SerialNumber() != -32767) {
    }
    // A cycle has 32766 values, from -2 down to -2 - 32765 = -32767, and then starts again at -2.
    // The numbers fit a signed 16-bit serial and never reach -1, 0 or a positive value.
    for (int i = 0; i < 32766; ++i) ASSERT_EQ(ErlConnect::SerialNumber(), -2 - i);
    EXPECT_EQ(ErlConnect::SerialNumber(), -2);
}

// Without a sink the lines go through the core log, under its level.
TEST(NetLogTest, WritesThroughTheCoreLog) {
    // Puts all four levels into one list, so a line that slips past the filter shows up in the
    // count.
    struct Collect : LoggerUtility {
        void Debug(const std::string& m) override { lines.push_back(m); }
        void Info(const std::string& m) override { lines.push_back(m); }
        void Warning(const std::string& m) override { lines.push_back(m); }
        void Error(const std::string& m) override { lines.push_back(m); }
        std::vector<std::string> lines;
    };
    auto out = std::make_shared<Collect>();
    QuarnCore::Log::Init(out);
    const auto saved = QuarnCore::Log::Level.load();
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Warning;
    NetLog::Write(NetLog::Warning, {"CheckInstance >>> LocalAddress: ", "127.0.0.1"});
    NetLog::Write(NetLog::Info, {"not at this level"});
    // Level and logger are process-wide. They are put back before the checks, because a failing
    // ASSERT leaves the test at once.
    QuarnCore::Log::Level = saved;
    QuarnCore::Log::Init(nullptr);
    ASSERT_EQ(out->lines.size(), 1u);
    // rfind with position 0 tests for a prefix, so whatever the log adds after the newline is not
    // compared.
    EXPECT_EQ(out->lines[0].rfind("Waining:CheckInstance >>> LocalAddress: 127.0.0.1\n", 0), 0u) << out->lines[0];
}

TEST(NetLogTest, FieldsAreSeparated) {
    std::vector<std::string> lines;
    // The level is a set of bits, one per kind of line; -1 at the end turns all of them on again.
    NetLog::SetLevel(NetLog::Warning | NetLog::Error);
    NetLog::SetSink([&](int, const std::string& line) { lines.push_back(line); });
    NetLog::Write(NetLog::Warning, {"connection closed by the server", "address", "127.0.0.1", "port", "9"});
    NetLog::Write(NetLog::Error, {"TcpConnect.Send: ", "Broken pipe"});
    // A space goes between two fields only if neither has one at the joint, so "host", three
    // spaces and "80" join unchanged. Empty fields, as in the next call, add nothing, not even a
    // separator.
    NetLog::Write(NetLog::Error, {"CreateConnect >>> ", "host", "   ", "80"});
    NetLog::Write(NetLog::Error, {"", "alone", ""});
    NetLog::SetSink(nullptr);
    NetLog::SetLevel(-1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Waining:connection closed by the server address 127.0.0.1 port 9",
                                               "Error:TcpConnect.Send: Broken pipe",
                                               "Error:CreateConnect >>> host   80", "Error:alone"}));
}
