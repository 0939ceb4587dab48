// Connect: one TCP client connection, reading length-prefixed frames on a socket thread of its own.
//
// open() resolves the name and makes the socket on the calling thread; a std::jthread then
// connects and runs the read chain: it cuts the stream into bodies (FrameReader), hands the first
// body to Certify and every later one to UnPack. Both are virtual; this base treats bodies as
// opaque. Sending is a blocking write on the caller's thread. Failures are logged, never raised,
// except open() on a live connection.
//
// Each open() starts a session (socket + reader thread). Dispose() ends the current session: the
// flags clear at once, the socket is shut down, and the reader sees its session stopped and ends.
// A reader that ends for any reason (peer closed, read error, refused body) disposes the
// connection, so a connection is never left "active" without a reader. Threads are joined when
// the connection is destroyed (or, once finished, at the next open).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/byte_buffer.h"

class PortHandler;

class Connect {
public:
    static constexpr int TIMEOUT = 180000;
    static constexpr int defaultPingTime = 30;
    static constexpr int SEND_BUFFER_SIZE = 0x100000;
    static constexpr int DEFAULT_MAX_BODY = 16 * 1024 * 1024;
    static constexpr int DEFAULT_SEND_TIME_LIMIT_MS = 5000;

    // Test-disconnect mode (ConnectManager::TestDisconnect names it too): 1 drops what arrives,
    // 2 holds back sends and connects, 3 both, 4 and above like 2. Read by the socket threads.
    static inline std::atomic<int> TestDisconnect{0};

    Connect();
    Connect(std::string ip, int port);
    virtual ~Connect();
    Connect(const Connect&) = delete;
    Connect& operator=(const Connect&) = delete;

    void init(std::string address, int port);
    bool isSameConnect(const std::string& address, int port) const;

    // Starts connecting; `delay` is accepted and not used. An empty address does nothing. A live
    // connection is refused (core::InvalidOperationException "<type>, open, connect is active")
    // before anything changes. A name that does not resolve or a socket that cannot be made is
    // logged ("连接失败", then "############# connectFail #############") and leaves the connection
    // without a socket.
    void open(const std::string& address, int port, int delay = 0);
    void OpenConnet(int delay = 0);

    // Raw write of bytes[index, index + length) (ErlConnect reads the slot as payload, cmd,
    // serial). Skipped silently when the connection is not connected.
    virtual void Send(std::span<const uint8_t> bytes, int index, int length);
    virtual void Receive() {}
    virtual void ReceiveAll() {}
    virtual void CloseConnect() { Dispose(); }
    // Ends the current session; harmless when already disposed or never opened.
    virtual void Dispose();

    const std::string& LocalAddress() const { return _localAddress; }
    int LocalPort() const { return _localPort; }
    bool Active() const;               // connected, has its socket, not disposed
    bool IsConnecting() const { return mConnecting.load(); }   // opened, connect not completed yet
    bool IsCertify() const { return mIsCertify.load(std::memory_order_acquire); }
    bool IsDispose() const { return mIsDispose.load(); }
    bool HasSocket() const;
    bool CanSendMessage() const;       // has a socket and nothing is waiting to be read on it
    int TimeOut() const { return _timeout; }
    void SetTimeOut(int t) { _timeout = t; }
    std::shared_ptr<PortHandler> portHandler() const;
    void SetPortHandler(std::shared_ptr<PortHandler> handler);
    // Longest body accepted on reading (16 MiB by default); a longer one ends the connection.
    virtual int MaxBodyLength() const { return DEFAULT_MAX_BODY; }
    // Longest time one send may wait for the server to take its bytes (5 s by default; 0 or less:
    // no limit); past it the connection closes with that reason, as on any other transport failure.
    virtual int SendTimeLimitMs() const { return DEFAULT_SEND_TIME_LIMIT_MS; }
    // Why the last session ended on its own (the server closed, a read or send failed, the
    // certification was refused); empty while it lives and after a plain Dispose.
    std::string CloseReason() const;
    // Whether the last session ended because the server's first body could not certify it.
    bool CertificationRefused() const { return mCertificationRefused.load(); }
    virtual const char* TypeName() const { return "Connect"; }

    // Heartbeat settings kept for the scripts; the connection itself never reads them.
    int pingIntervalTime = defaultPingTime;
    int64_t lastPingTime = 0;
    int PingCmd = 1;
    // The sign by which scripts and the message port tell connections apart; 0 after disposal.
    std::atomic<int> ConnetSign{0};

protected:
    // Called on the reader thread with each complete body; may unscramble it in place. An exception
    // ends the read chain (logged) and disposes the connection.
    virtual void Certify(std::span<uint8_t> body);
    virtual void UnPack(std::span<uint8_t> /*body*/) {}
    // On the reader thread: whether its session has been ended (bodies are then dropped).
    static bool ReadStopped();
    // Ends and joins every reader thread; the most derived destructor calls it first.
    void StopReaders();
    bool RawSend(const uint8_t* data, size_t size);

private:
    struct Session;
    void ReadLoop(std::stop_token stop, std::shared_ptr<Session> session);
    std::shared_ptr<Session> CurrentSession() const;
    void EndSession(const Session* only);   // only: end it only while it is the current session
    void ReapFinishedReaders();
    void EndOnFailure(const Session* session, std::string reason, bool certification);

    std::string _localAddress;
    int _localPort = 0;
    std::atomic<bool> _active{false};
    int _timeout = TIMEOUT;
    std::atomic<bool> mIsCertify{false};
    std::atomic<bool> mIsDispose{false};
    std::atomic<bool> mConnecting{false};
    std::atomic<bool> mCertificationRefused{false};

    mutable std::mutex mStateLock;            // guards mSession, _portHandler and mCloseReason
    std::string mCloseReason;
    std::shared_ptr<Session> mSession;        // null before open and after disposal
    std::shared_ptr<PortHandler> _portHandler;
    struct Reader {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex mReadersLock;
    std::vector<Reader> mReaders;
};
