// demo_server: a game server on 127.0.0.1 that speaks the client's protocol from the server's side.
//
//   demo_server [PORT] [--verbose] [--proto FILE]      PORT 0 (the default) picks a free port
// Prints "demo_server listening on 127.0.0.1:<port>" once it accepts connections, then serves every
// connection on a thread of its own until it is killed.
// --proto: the serialized descriptor set (FileDescriptorSet) of the demo's login messages; by default
// the one the build made from demo/Startup/Proto/login.proto. Without a usable set the server still
// runs, and the login command is answered with nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/reflection.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "apps/demo_server/demo_protocol.h"
#include "net/erl_packet_codec.h"

namespace {

using namespace DemoProtocol;
using QuarnCore::ByteBuffer;

// Set only while main reads its arguments, before the first session thread starts, so the sessions
// read it without a lock.
bool gVerbose = false;
// Keeps lines on std::cerr whole: the sessions take it in Say, the accept loop for its message
// about a shortage.
std::mutex gPrintLock;
std::atomic<int> gNextClient{1};

void Say(int client, const std::string& text) {
    if (!gVerbose) return;
    std::lock_guard lock(gPrintLock);
    std::cerr << "demo_server[" << client << "] " << text << '\n';
}

// send may take fewer bytes than asked, so the loop moves on by what went out until nothing is
// left; a signal only means another try. False means the connection can't be written any more, and
// part of the bytes may already be gone. MSG_NOSIGNAL turns a write to a closed peer into an error
// return instead of SIGPIPE.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// The login messages, read once at start from a descriptor set and shared read-only by the
// sessions (each session makes its own messages).
class LoginMessages {
public:
    // False with `error` set when the file can't be read or lacks the two messages.
    bool Load(const std::string& path, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        google::protobuf::FileDescriptorSet set;
        // The buffer iterators set no state on the stream, so this catches a file that did not
        // open. An empty file gets past it and is refused by the next test.
        if (!in.good() && !in.eof()) {
            error = "can't read " + path;
            return false;
        }
        // Zero bytes are a valid, empty protobuf message, so ParseFromString alone would accept an
        // empty file.
        if (bytes.empty() || !set.ParseFromString(bytes)) {
            error = path + " is no descriptor set";
            return false;
        }
        // BuildFile resolves imports from what the pool already holds, so the set must list a file
        // after the files it imports.
        for (const auto& file : set.file()) {
            if (!pool_.BuildFile(file)) {
                error = path + ": " + file.name() + " does not build";
                return false;
            }
        }
        request_ = pool_.FindMessageTypeByName(kLoginRequestType);
        reply_ = pool_.FindMessageTypeByName(kLoginReplyType);
        if (!request_ || !reply_) {
            error = path + " lacks " + std::string(kLoginRequestType) + " or " + kLoginReplyType;
            return false;
        }
        return true;
    }
    // Needs no lock: Load runs in main before the first accept, and the two pointers don't change
    // afterwards. It has to be true before Answer is called, which uses both descriptors
    // unchecked.
    bool Ready() const { return request_ && reply_; }
    // Held around Answer: the factory makes its prototypes lazily.
    std::mutex& Lock() { return lock_; }

    // The reply to one login body: code 0 with the role for a request with an account, code 1 with
    // the reason otherwise. `said` gets a one-line account of the exchange.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& body, int client, std::string& said) {
        // The prototypes belong to factory_; New() makes a message the caller owns, hence the
        // unique_ptr.
        std::unique_ptr<google::protobuf::Message> req(factory_.GetPrototype(request_)->New());
        std::unique_ptr<google::protobuf::Message> rep(factory_.GetPrototype(reply_)->New());
        const auto* rr = req->GetReflection();
        const auto* pr = rep->GetReflection();
        // Fields are looked up by name at run time, so the names and the types of the getters and
        // setters below must match the .proto file: a change there has to be repeated here.
        auto field = [](const google::protobuf::Descriptor* d, const char* name) { return d->FindFieldByName(name); };
        const bool parsed = req->ParseFromArray(body.data(), static_cast<int>(body.size()));
        const std::string account = parsed ? rr->GetString(*req, field(request_, "account")) : std::string();
        const int32_t attempt = parsed ? rr->GetInt32(*req, field(request_, "attempt")) : 0;
        // Sent back in refusals too, so the client can tell which attempt was answered; 0 when the
        // body did not parse.
        pr->SetInt32(rep.get(), field(reply_, "attempt"), attempt);
        if (!parsed || account.empty()) {
            pr->SetInt32(rep.get(), field(reply_, "code"), 1);
            pr->SetString(rep.get(), field(reply_, "message"), parsed ? "no account given" : "the body is no LoginRequest");
            said = "login refused (" + std::string(parsed ? "no account" : "unparsable body") + ")";
        } else {
            pr->SetInt32(rep.get(), field(reply_, "code"), 0);
            pr->SetString(rep.get(), field(reply_, "message"), "welcome back, " + account);
            // Differs for each connection: client 7 gets role 10007.
            pr->SetInt64(rep.get(), field(reply_, "roleId"), 10000 + client);
            pr->SetString(rep.get(), field(reply_, "roleName"), "hero of " + account);
            said = "login of " + account + ", attempt " + std::to_string(attempt);
        }
        std::string out;
        rep->SerializeToString(&out);
        return {out.begin(), out.end()};
    }

private:
    // Must stay declared before factory_, which is built on its address; it is then also destroyed
    // after it. The descriptors behind request_ and reply_ belong to this pool.
    google::protobuf::DescriptorPool pool_;
    google::protobuf::DynamicMessageFactory factory_{&pool_};
    const google::protobuf::Descriptor* request_ = nullptr;
    const google::protobuf::Descriptor* reply_ = nullptr;
    std::mutex lock_;
};

LoginMessages gLogin;
// A null array gives an empty string, which the commands that expect a number then read as 0.
std::string AsText(const ByteBuffer::Array& a) { return a ? std::string(a->begin(), a->end()) : std::string(); }

// One connection from seeding to close, run on a single thread, so codec_ and frame_ need no lock.
// Run turns received bytes into frames, unpacks each and passes it to Handle, which answers
// through Reply before the next one is looked at; answers therefore keep the order of the
// requests. The session owns the descriptor and closes it when destroyed.
class Session {
public:
    Session(int fd, int id) : fd_(fd), id_(id) {}
    ~Session() { ::close(fd_); }

    void Run() {
        // Seeds from getrandom: it needs no descriptor, so a session still starts when they run short.
        uint32_t seeds[2] = {0, 0};
        if (::getrandom(seeds, sizeof seeds, 0) != static_cast<ssize_t>(sizeof seeds)) {
            seeds[0] = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            // Unsigned arithmetic wraps without harm, and the id keeps the second seeds of two
            // sessions apart when both read the same clock value.
            seeds[1] = seeds[0] * 2654435761u + static_cast<uint32_t>(id_);
        }
        const int32_t clientSend = static_cast<int32_t>(seeds[0]), clientReceive = static_cast<int32_t>(seeds[1]);
        // The codec and the certification get the same two numbers in the same order. The
        // certification goes out directly through WriteAll, ahead of the notice, which is already
        // scrambled with them.
        codec_.SeedAsServer(clientSend, clientReceive);
        const auto cert = ErlPacketCodec::CertificationFrame(clientSend, clientReceive);
        if (!WriteAll(fd_, cert.data(), cert.size())) return;
        if (!Reply(Text(kNoticeText), kNotice, 1, ErlPacketCodec::FLAG_CODE | ErlPacketCodec::FLAG_CRC)) return;
        Say(id_, "certified, notice sent");

        // Lives outside the receive loop because one recv may end in the middle of a frame or
        // bring several at once.
        FrameReader frames(codec_.Settings().maxBodyLength);
        std::vector<uint8_t> chunk(64 * 1024);
        for (;;) {
            const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bool open = true;
            try {
                frames.Feed(std::span<const uint8_t>(chunk.data(), static_cast<size_t>(n)), [&](std::span<uint8_t> body) {
                    // Once Handle has returned false, the remaining frames of this chunk are
                    // dropped without being unpacked: an echo that arrives together with a
                    // preceding kClose gets no answer.
                    if (open) open = Handle(codec_.UnPack(body));
                });
            } catch (const std::exception& e) {
                // An exception ends this session only; if it left the thread's function,
                // std::terminate would take down the whole server.
                Say(id_, std::string("refused a frame: ") + e.what());
                break;
            }
            if (!open) break;
        }
        Say(id_, "closed");
    }

private:
    bool Reply(const std::vector<uint8_t>& payload, int cmd, int serial, int flags) {
        codec_.Pack(payload, cmd, serial, flags & ErlPacketCodec::FLAG_CODE, flags & ErlPacketCodec::FLAG_CRC,
                    flags & ErlPacketCodec::FLAG_COMPRESS, frame_);
        return WriteAll(fd_, frame_.Data(), static_cast<size_t>(frame_.Top()));
    }

    // Answers one request; false ends the session.
    bool Handle(const ErlPacketCodec::Message& m) {
        // Only these three bits are carried over; any other bit set in the request stays out of
        // the answer.
        const int flags = m.flags & (ErlPacketCodec::FLAG_CODE | ErlPacketCodec::FLAG_CRC | ErlPacketCodec::FLAG_COMPRESS);
        Say(id_, "cmd " + std::to_string(m.cmd) + " serial " + std::to_string(m.serial) + " length " +
                     std::to_string(m.payload->size()));
        switch (m.cmd) {
            case kLogin:
                return Reply(Text(kLoginReplyPrefix + AsText(m.payload)), kLoginReply, m.serial, flags);
            case kEcho:
                return Reply(*m.payload, kEchoReply, m.serial, flags);
            case kPbLogin: {
                if (!gLogin.Ready()) return true;
                std::string said;
                std::vector<uint8_t> reply;
                {
                    // The lock covers building the reply, not sending it, so a client that reads
                    // slowly doesn't hold up the logins of others.
                    std::lock_guard lock(gLogin.Lock());
                    reply = gLogin.Answer(*m.payload, id_, said);
                }
                Say(id_, said);
                return Reply(reply, kPbLoginReply, m.serial, flags);
            }
            case kBurst: {
                // "3" gives the answers "0", "1" and "2", all with the serial of the request. Text
                // that doesn't start with a number counts as 0 and gets none, as does a negative
                // count.
                const int count = std::atoi(AsText(m.payload).c_str());
                for (int i = 0; i < count; ++i) {
                    if (!Reply(Text(std::to_string(i)), kEchoReply, m.serial, flags)) return false;
                }
                return true;
            }
            case kClose:
                return false;
            case kStall:
                // Only this connection's thread sleeps. What the client sends meanwhile waits in
                // the socket's buffers and is handled afterwards.
                std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(AsText(m.payload).c_str())));
                return true;
            case kFault:
                return Fault(AsText(m.payload), m.serial);
            default:
                return true;
        }
    }

    // The result means the same as in Handle. Only "midbody" closes the session on purpose; after
    // the others, or an unknown kind, which sends nothing, it goes on.
    bool Fault(const std::string& kind, int serial) {
        if (kind == "split") {
            codec_.Pack(Text("split"), kEchoReply, serial, true, true, false, frame_);
            // The pause, with TCP_NODELAY set in main, lets the bytes leave one by one instead of
            // being gathered into one segment.
            for (int i = 0; i < frame_.Top(); ++i) {
                if (!WriteAll(fd_, frame_.Data() + i, 1)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return true;
        }
        if (kind == "midbody") {
            // Four length bytes, high byte first, promise 100; ten follow, and the close leaves
            // the client 90 short.
            const uint8_t part[14] = {0, 0, 0, 100, 0, 104, 0, 1, 0, 'a', 'b', 'c', 'd', 'e'};
            WriteAll(fd_, part, sizeof part);
            return false;
        }
        if (kind == "oversize") {
            // The length is 2147483632, still positive in a signed 32-bit integer. Four body bytes
            // follow and the connection stays open, so the client has only the length to judge by.
            const uint8_t part[8] = {0x7F, 0xFF, 0xFF, 0xF0, 0, 104, 0, 1};
            return WriteAll(fd_, part, sizeof part);
        }
        if (kind == "badcrc") {
            // Packed without scrambling, so the flipped bit below changes the payload's own last
            // byte: 'd' becomes 'e'.
            codec_.Pack(Text("damaged"), kEchoReply, serial, false, true, false, frame_);
            uint8_t* p = frame_.GetArray()->data();
            p[frame_.Top() - 1] ^= 0x01;   // the payload no longer matches its checksum
            return WriteAll(fd_, p, static_cast<size_t>(frame_.Top()));
        }
        if (kind == "short") {
            // The length of 3 matches the three bytes after it, so the frame is complete and the
            // client isn't left waiting for more.
            const uint8_t part[7] = {0, 0, 0, 3, 0, 104, 0};
            return WriteAll(fd_, part, sizeof part);
        }
        return true;
    }

    int fd_;
    int id_;
    ErlPacketCodec codec_;
    ByteBuffer frame_;
};

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string proto = QN_DEMO_LOGIN_DESCRIPTORS;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verbose") {
            gVerbose = true;
        } else if (a == "--proto" && i + 1 < argc) {
            proto = argv[++i];
        } else if (a == "--help" || a == "-h") {
            std::cout << "usage: demo_server [PORT] [--verbose] [--proto FILE]   (PORT 0: a free port, printed)\n";
            return 0;
        } else {
            char* end = nullptr;
            // end shows where the number stopped: at the start for text without digits, before the
            // x in "80x". Both are refused, as is 65536.
            const long p = std::strtol(a.c_str(), &end, 10);
            if (end == a.c_str() || *end != '\0' || p < 0 || p > 65535) {
                std::cerr << "demo_server: bad port '" << a << "'\n";
                return 2;
            }
            port = static_cast<int>(p);
        }
    }
    // Covers writes that don't go through WriteAll, such as output to a pipe whose reader has
    // gone.
    std::signal(SIGPIPE, SIG_IGN);
    if (std::string error; !gLogin.Load(proto, error))
        std::cerr << "demo_server: the login command is off: " << error << '\n';
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets a restarted server bind a fixed port while old connections on it are still
    // in TIME_WAIT.
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 512) != 0) {
        std::cerr << "demo_server: cannot listen on 127.0.0.1:" << port << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    // With port 0 the system chooses at bind, so the real number has to be read back before it is
    // printed.
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // DemoServerProcess blocks on this line, checks its beginning and takes the port after the
    // last colon, so the wording must change in both places; endl flushes it into the pipe. listen
    // has already succeeded, so a client may connect as soon as it reads the line.
    std::cout << "demo_server listening on 127.0.0.1:" << ntohs(addr.sin_port) << std::endl;

    // Out of descriptors, the waiting peer stays queued: wait (5 ms, doubling to half a second)
    // instead of retrying at once. Said once: a server at its limit runs out again at every
    // accept, so it speaks again only after a minute without running out.
    constexpr auto kFirstPause = std::chrono::milliseconds(5), kLongestPause = std::chrono::milliseconds(500);
    constexpr auto kQuiet = std::chrono::minutes(1);
    auto pause = kFirstPause;
    std::optional<std::chrono::steady_clock::time_point> lastShortage;
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Neither is a fault of the listener: a signal came in, or the peer left before it was
            // accepted.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                const auto now = std::chrono::steady_clock::now();
                if (!lastShortage || now - *lastShortage > kQuiet) {
                    std::lock_guard lock(gPrintLock);
                    std::cerr << "demo_server: accept failed: " << std::strerror(errno)
                              << "; waiting for connections to close\n";
                }
                // Updated even when nothing is printed, so the quiet minute counts from the latest
                // shortage. With shortages at 0, 50, 100 and 170 s, the first and the last are
                // reported.
                lastShortage = now;
                std::this_thread::sleep_for(pause);
                // The pauses run 5, 10, 20, 40, 80, 160, 320 and then 500 ms, until an accepted
                // connection sets them back to 5.
                pause = std::min(pause * 2, std::chrono::duration_cast<std::chrono::milliseconds>(kLongestPause));
                continue;
            }
            std::cerr << "demo_server: accept failed: " << std::strerror(errno) << '\n';
            return 1;
        }
        pause = kFirstPause;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Taken here rather than in the thread, so the numbers follow the order of accepting.
        const int id = gNextClient++;
        // The descriptor passes to the Session, whose destructor closes it when Run returns. Both
        // values are copied because the loop goes on to the next connection while the thread runs.
        std::thread([fd, id] {
            Session s(fd, id);
            s.Run();
        }).detach();
    }
}
