/*
 * Keeps one TCP connection at a time, with a reader thread for each session. open() resolves the
 * address on the caller's thread and stores a new Session; ReadLoop then connects, receives, cuts
 * the stream into frames and hands the bodies to Certify or UnPack. RawSend writes from the
 * caller's thread to the same socket. Sessions end through EndSession, or through StopReaders on
 * destruction, and both stop the socket so that its reader wakes and leaves. mStateLock guards
 * mSession, the port handler and the close reason, while mReadersLock guards the list of threads.
 */
#include "net/connect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/failures.h"
#include "net/erl_packet_codec.h"
#include "net/net_log.h"

// One open(): the socket and what its reader thread needs. The socket closes when both the
// connection and the reader have let go of it.
struct Connect::Session {
    // The descriptor is closed here and nowhere else. While a reader or sender still holds the
    // Session, the system cannot give the same number to another socket.
    ~Session() {
        if (fd >= 0) ::close(fd);
    }
    void Stop() {
        // The flag is set before the shutdown, so a reader woken by it already sees a deliberate
        // stop. exchange lets just the first caller shut the socket down; the descriptor itself
        // stays open.
        if (!stopped.exchange(true)) ::shutdown(fd, SHUT_RDWR);
    }
    int fd = -1;
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    std::string host;   // the address and port this session was opened with, for its log lines
    int port = 0;
    std::atomic<bool> stopped{false};
    std::atomic<bool> connected{false};
};

namespace {

// Points at the stop flag of the session this thread reads, and stays null on threads that never
// ran ReadLoop.
thread_local const std::atomic<bool>* tReaderStopped = nullptr;

std::string PortText(int port) { return std::to_string(port); }

std::string ErrnoText(int err) { return std::strerror(err); }

}  // namespace

Connect::Connect() = default;

Connect::Connect(std::string ip, int port) : _localAddress(std::move(ip)), _localPort(port) {}

Connect::~Connect() { StopReaders(); }

void Connect::init(std::string address, int port) {
    _localAddress = std::move(address);
    _localPort = port;
}

bool Connect::isSameConnect(const std::string& address, int port) const {
    return _localAddress == address && _localPort == port;
}

// Returns a shared copy, so a caller can go on using the socket's descriptor after the lock is
// released, even if the session ends meanwhile.
std::shared_ptr<Connect::Session> Connect::CurrentSession() const {
    std::lock_guard lock(mStateLock);
    return mSession;
}

// True as well while a connect is outstanding, and after one that failed in ReadLoop, since that
// path leaves mSession in place. Active() is the test for a working connection.
bool Connect::HasSocket() const { return CurrentSession() != nullptr; }

bool Connect::Active() const {
    if (!_active.load()) return false;
    auto s = CurrentSession();
    return s && s->connected.load();
}

bool Connect::CanSendMessage() const {
    auto s = CurrentSession();
    if (!s) return false;
    pollfd p{s->fd, POLLIN, 0};
    const int rc = ::poll(&p, 1, 3);  // 3000 microseconds
    // True only if the 3 ms pass with no event. Waiting input, a hangup or an error on the socket
    // all give false.
    return rc == 0;
}

std::shared_ptr<PortHandler> Connect::portHandler() const {
    std::lock_guard lock(mStateLock);
    return _portHandler;
}

void Connect::SetPortHandler(std::shared_ptr<PortHandler> handler) {
    std::lock_guard lock(mStateLock);
    _portHandler = std::move(handler);
}

void Connect::OpenConnet(int delay) { open(_localAddress, _localPort, delay); }

void Connect::open(const std::string& address, int port, int /*delay*/) {
    // An empty address is ignored without an error and leaves the present connection as it is.
    if (address.empty()) return;
    // Refused before the address changes, so the live connection keeps pointing where it is.
    if (Active()) throw core::InvalidOperationException(std::string(TypeName()) + ", open, connect is active");
    // A connect still outstanding, or a session that ended on its own: end it, keeping the port
    // handler and the sign the caller gave.
    if (auto old = CurrentSession()) EndSession(old.get());
    _localAddress = address;
    _localPort = port;
    ReapFinishedReaders();

    auto session = std::make_shared<Session>();
    session->host = address;
    session->port = port;
    std::string failure;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // Resolved without a service name, so the port is written into the result below, at the place
    // its family keeps it. The first address found is the one used.
    const int rc = ::getaddrinfo(address.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        failure = rc != 0 ? ::gai_strerror(rc) : "no address found";
    } else {
        // Copied because the list is freed right after; sockaddr_storage has room for either
        // address family.
        std::memcpy(&session->address, found->ai_addr, found->ai_addrlen);
        session->addressLength = found->ai_addrlen;
        const int family = found->ai_family;
        ::freeaddrinfo(found);
        if (family == AF_INET) {
            reinterpret_cast<sockaddr_in*>(&session->address)->sin_port = htons(static_cast<uint16_t>(port));
        } else {
            reinterpret_cast<sockaddr_in6*>(&session->address)->sin6_port = htons(static_cast<uint16_t>(port));
        }
        session->fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (session->fd < 0) {
            failure = ErrnoText(errno);
        } else {
            int size = SEND_BUFFER_SIZE;
            ::setsockopt(session->fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
            int one = 1;
            ::setsockopt(session->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
    }
    // The address and port were stored above, so after a failure OpenConnet() tries this same
    // target again.
    if (!failure.empty()) {
        NetLog::Write(NetLog::Error, {failure, "连接失败", "address", address, "port", PortText(port)});
        NetLog::Write(NetLog::Warning, {"############# connectFail #############"});
        Dispose();
        return;
    }

    // These are set before the reader starts. Set later, they could overwrite what a quick reader
    // had already stored, such as mConnecting going back to false. mIsDispose must be false too,
    // or EndSession would take the new session for one already ended.
    mIsDispose = false;
    mConnecting = true;
    mCertificationRefused = false;
    {
        std::lock_guard lock(mStateLock);
        mSession = session;
        mCloseReason.clear();
    }
    // Shared by the thread and its Reader entry. It is set after ReadLoop returns, so
    // ReapFinishedReaders can join without a real wait.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread reader([this, session, finished](std::stop_token st) {
        ReadLoop(st, session);
        finished->store(true);
    });
    std::lock_guard lock(mReadersLock);
    mReaders.push_back(Reader{std::move(reader), std::move(finished)});
}

void Connect::ReapFinishedReaders() {
    std::lock_guard lock(mReadersLock);
    for (auto it = mReaders.begin(); it != mReaders.end();) {
        // Unfinished readers stay in the list for a later call. The id test keeps a thread from
        // joining itself.
        if (it->finished->load() && it->thread.get_id() != std::this_thread::get_id()) {
            it->thread.join();
            it = mReaders.erase(it);
        } else {
            ++it;
        }
    }
}

void Connect::StopReaders() {
    // The threads are moved out and joined with neither lock held. A reader on its way out takes
    // mStateLock in EndOnFailure, so joining under that lock could wait for ever.
    std::vector<Reader> readers;
    {
        std::lock_guard lock(mStateLock);
        // Stopping the current session is enough to wake its reader; earlier sessions were stopped
        // when they ended.
        if (mSession) mSession->Stop();
        mSession.reset();
    }
    {
        std::lock_guard lock(mReadersLock);
        readers.swap(mReaders);
    }
    for (auto& r : readers) {
        r.thread.request_stop();
        if (r.thread.joinable() && r.thread.get_id() != std::this_thread::get_id()) r.thread.join();
        // Still joinable means this is the reader's own thread. Without the detach, the jthread
        // destructor would try to join the thread it runs on.
        if (r.thread.joinable()) r.thread.detach();
    }
}

// Lets code called from ReadLoop find out that its session was stopped while it was working. On
// any other thread the answer is false.
bool Connect::ReadStopped() { return tReaderStopped != nullptr && tReaderStopped->load(); }

void Connect::ReadLoop(std::stop_token stop, std::shared_ptr<Session> session) {
    tReaderStopped = &session->stopped;
    const int fd = session->fd;
    // Connect without blocking, so that a disposal during the connect ends it at once.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    bool connected = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&session->address), session->addressLength) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        while (!session->stopped.load() && !stop.stop_requested()) {
            pollfd p{fd, POLLOUT, 0};
            // Waits in slices of 50 ms, so both stop signals are looked at again even when nothing
            // happens on the socket. A timeout or an interrupted wait just goes round the loop.
            const int rc = ::poll(&p, 1, 50);
            if (rc < 0 && errno != EINTR) break;
            if (rc <= 0) continue;
            // Writable only means that the attempt is over. SO_ERROR tells how it went: 0 is a
            // connection, while a value such as ECONNREFUSED is a failure.
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            connected = err == 0;
            break;
        }
    }
    ::fcntl(fd, F_SETFL, flags);
    // A connect that fails stays without a reader and is not active; the registry prunes it.
    if (!connected || session->stopped.load() || TestDisconnect.load() > 1) {
        mConnecting = false;
        return;
    }
    // mConnecting is cleared last, so there is no moment in a successful connect when the
    // connection looks neither connecting nor active.
    session->connected = true;
    _active = true;
    mConnecting = false;

    // Lives as long as the loop because recv returns arbitrary slices of the stream: a frame may
    // span several chunks, and one chunk may hold several frames. Being local, it carries no
    // leftover bytes into the next session.
    FrameReader frames(MaxBodyLength());
    std::vector<uint8_t> chunk(64 * 1024);
    const std::string& host = session->host;
    const std::string port = PortText(session->port);
    std::string reason;
    for (;;) {
        const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
        // Tested before n, because Stop() also makes recv return 0 and that would be reported as
        // the server closing the connection.
        if (session->stopped.load() || stop.stop_requested()) return;
        if (n == 0) {
            reason = "connection closed by the server";
            NetLog::Write(NetLog::Warning, {reason, "address", host, "port", port});
            break;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = ErrnoText(errno);
            NetLog::Write(NetLog::Error, {reason, "接收报文头报错", "address", host, "port", port,
                                          "length", std::to_string(chunk.size()), "连接是否活动", "false"});
            break;
        }
        try {
            frames.Feed(std::span<const uint8_t>(chunk.data(), static_cast<size_t>(n)), [&](std::span<uint8_t> body) {
                // Handling one body can stop the session; the bodies left in the same chunk are
                // then skipped.
                if (session->stopped.load()) return;
                // Asked again for each body, so a single chunk can hold the body that certifies
                // the connection and, behind it, bodies for UnPack.
                if (IsCertify()) {
                    UnPack(body);
                } else {
                    Certify(body);
                }
            });
        } catch (const ErlPacketError& e) {
            reason = e.what();
            if (e.kind == ErlPacketError::Malformed) {
                NetLog::Write(NetLog::Warning, {e.what(), "接收报文头回调报错", "address", host, "port", port,
                                                "mRecivedHeadLength", std::to_string(frames.HeadReceived()),
                                                "mHead.Length", "4"});
            } else {
                NetLog::Write(NetLog::Error, {e.what(), "address", host, "port", port});
            }
            break;
        } catch (const std::exception& e) {
            // An exception thrown while a body is handled ends up here as well, so it closes the
            // connection instead of escaping from the thread.
            reason = e.what();
            NetLog::Write(NetLog::Warning, {e.what(), "接收报文头回调报错", "address", host, "port", port,
                                            "mRecivedHeadLength", std::to_string(frames.HeadReceived()),
                                            "mHead.Length", "4"});
            break;
        }
        if (session->stopped.load()) return;
    }
    // The reader is the one that ends this session: dispose unless someone already did. Whatever
    // ended it before the first body certified the connection is the server refusing it.
    const bool refused = !IsCertify();
    if (refused)
        NetLog::Write(NetLog::Error, {"the server refused the certification:", reason, "address", host, "port", port});
    EndOnFailure(session.get(), reason, refused);
}

void Connect::EndOnFailure(const Session* session, std::string reason, bool certification) {
    {
        std::lock_guard lock(mStateLock);
        // A late reader or sender must not end a session opened after its own, so the identity is
        // compared under the lock. The same test lets only the first failure set the close reason.
        if (mSession.get() != session || mIsDispose.load()) return;
        mCloseReason = std::move(reason);
    }
    mCertificationRefused = certification;
    // The lock was released in between, so EndSession compares the session once more.
    EndSession(session);
}

std::string Connect::CloseReason() const {
    std::lock_guard lock(mStateLock);
    return mCloseReason;
}

// The content is not looked at: the arrival of a first body is what counts as certification.
void Connect::Certify(std::span<uint8_t> /*body*/) {
    if (NetLog::IsInfo()) {
        NetLog::Write(NetLog::Info, {"连接认证成功", "address", _localAddress, "port", PortText(_localPort)});
    }
    mIsCertify.store(true, std::memory_order_release);
}

bool Connect::RawSend(const uint8_t* data, size_t size) {
    auto s = CurrentSession();
    if (!s || !_active.load() || !s->connected.load() || mIsDispose.load()) return false;
    // A server that stops reading fills the socket's buffers: wait for room at most the time
    // limit in all, then close the connection rather than block the caller for ever.
    const int limitMs = SendTimeLimitMs();
    // One deadline covers the whole call. With a limit of 5000 ms, a first wait of 3000 ms leaves
    // at most 2000 ms for all later waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (size > 0) {
        // MSG_DONTWAIT applies to this call alone, as the reader needs the socket to stay
        // blocking. MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(s->fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{s->fd, POLLOUT, 0};
            // A limit of 0 or less waits without end, which poll writes as -1. A deadline already
            // past gives 0, which skips poll and goes straight to the timeout below.
            const int wait = limitMs <= 0 ? -1 : static_cast<int>(std::max<int64_t>(0, left.count()));
            const int rc = wait != 0 ? ::poll(&p, 1, wait) : 0;
            if (rc > 0 || (rc < 0 && errno == EINTR)) continue;
            const std::string reason = "the server took no data for " + std::to_string(limitMs) + " ms";
            NetLog::Write(NetLog::Error, {"TcpConnect.Send: ", reason, "address", s->host, "port", PortText(s->port)});
            // Part of the data may already be sent, so the connection is ended rather than left
            // with a message cut in the middle.
            EndOnFailure(s.get(), reason, false);
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            NetLog::Write(NetLog::Error, {"TcpConnect.Send: ", ErrnoText(errno)});
            return false;
        }
        // send may take less than it was offered: of 1000 bytes with 600 taken, the next round
        // offers the last 400.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void Connect::Send(std::span<const uint8_t> bytes, int index, int length) {
    // The signs are tested first because a negative int would become a huge size_t. Adding after
    // the casts avoids int overflow, and an empty range right at the end, such as index 10 and
    // length 0 of 10 bytes, is accepted.
    if (index < 0 || length < 0 || static_cast<size_t>(index) + static_cast<size_t>(length) > bytes.size()) {
        throw core::ArgumentOutOfRangeException("Send: range [" + std::to_string(index) + ", +" +
                                                std::to_string(length) + ") outside " +
                                                std::to_string(bytes.size()) + " bytes");
    }
    RawSend(bytes.data() + index, static_cast<size_t>(length));
}

void Connect::Dispose() { EndSession(nullptr); }

// A null only means whatever session is current, with the handler and sign cleared as well;
// otherwise nothing happens unless that very session is still current. It does not join the
// reader, which may be the calling thread; open() or the destructor does that later.
void Connect::EndSession(const Session* only) {
    std::shared_ptr<Session> session;
    {
        std::lock_guard lock(mStateLock);
        if (only != nullptr && mSession.get() != only) return;
        // Makes a repeated call harmless: the handler, the sign and the flags are left as they
        // are.
        if (mIsDispose.load() || !mSession) {
            mSession.reset();
            return;
        }
        // A session that ends on its own (the peer closed, a read failed) keeps the port handler
        // and the sign, so that the messages queued before the end are still delivered as theirs.
        if (only == nullptr) {
            _portHandler.reset();
            ConnetSign = 0;
        }
        mIsDispose = true;
        _active = false;
        mIsCertify = false;
        // Moved to a local so that the shutdown, and perhaps the closing of the socket, happens
        // after mStateLock is released.
        session = std::move(mSession);
        mSession.reset();
    }
    mConnecting = false;
    session->Stop();
}
