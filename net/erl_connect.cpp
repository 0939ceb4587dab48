/*
 * Packs outgoing messages into frames and carries incoming ones from the reader thread to the main
 * thread. Bodies arrive in Certify or UnPack, pass through the codec and wait in the queue until
 * Receive or ReceiveAll hands them to the port handler. Senders and the reader share one codec, so
 * each direction has its own lock and work on the whole codec takes both.
 */
#include "net/erl_connect.h"

#include <atomic>
#include <thread>

#include "net/net_log.h"
#include "net/message_port.h"

using QuarnCore::ByteBuffer;

namespace {
std::atomic<int> gSerialNumber{-2};
}

ErlConnect::ErlConnect() = default;

ErlConnect::ErlConnect(std::string ip, int port) : Connect(std::move(ip), port) {}

// The reader thread calls this class's overrides and uses its codec and queue, which are gone by
// the time the base destructor runs, so it must be joined here.
ErlConnect::~ErlConnect() { StopReaders(); }

void ErlConnect::SetSettings(const ErlConnectSettings& settings) {
    std::scoped_lock lock(mDecompressLock, mCompressLock);
    mCodec.SetSettings(settings);
}

// Lock-free: a failed exchange reloads current and tries again. From -32767 the call returns
// -32767 and stores -32768; the next call turns that into -2, returns it and stores -3, so -32768
// is never handed out.
int ErlConnect::SerialNumber() {
    int current = gSerialNumber.load();
    for (;;) {
        const int value = current == -32768 ? -2 : current;
        if (gSerialNumber.compare_exchange_weak(current, value - 1)) return value;
    }
}

void ErlConnect::Send(std::span<const uint8_t> bytes, int cmd, int number) {
    Send(bytes, cmd, number, mDefCode, mDefCrc, mDefCompress);
}

void ErlConnect::Send(std::span<const uint8_t> bytes, int cmd, int number, bool isCode, bool isCrc,
                      bool isCompress) {
    if (!Active()) return;
    if (isCode && !IsCertify()) {
        NetLog::Write(NetLog::Warning, {"send before certification refused: cmd ", std::to_string(cmd),
                                        " serial ", std::to_string(number)});
        return;
    }
    // Held until the write is done, because senders share mSendBuffer and frames must leave in the
    // order they were packed.
    std::lock_guard lock(mCompressLock);
    mCodec.Pack(bytes, cmd, number, isCode, isCrc, isCompress, mSendBuffer);
    RawSend(mSendBuffer.Data(), static_cast<size_t>(mSendBuffer.Top()));
}

void ErlConnect::Certify(std::span<uint8_t> body) {
    {
        std::scoped_lock lock(mDecompressLock, mCompressLock);
        mCodec.Certify(body);
    }
    Connect::Certify(body);
    // If the codec throws on the body, this is not reached and no notice is queued. Sharing the
    // queue with messages makes the handler see the notice before anything unpacked later.
    Enqueue(0, 0, nullptr);
}

void ErlConnect::UnPack(std::span<uint8_t> body) {
    ErlPacketCodec::Message m;
    {
        std::lock_guard lock(mDecompressLock);
        m = mCodec.UnPack(body);
    }
    if (NetLog::IsDebug()) {
        NetLog::Write(NetLog::Debug, {"UnPack cmd ", std::to_string(m.cmd), " serial ", std::to_string(m.serial),
                                      " length ", std::to_string(m.payload->size())});
    }
    Enqueue(m.cmd, m.serial, std::move(m.payload));
}

void ErlConnect::Enqueue(int cmd, int number, ByteBuffer::Array bytes) {
    std::lock_guard lock(mWaitBcQueueLock);
    // Checked under the queue lock: close() ends the session before it empties the queue, so a
    // body unpacked during a close is either dropped here or emptied by it.
    if (ReadStopped()) return;
    mWaitBcQueue.push_back(Waiting{WaitBcStruct(cmd, number), std::move(bytes)});
    mWaitBcCount.store(mWaitBcQueue.size(), std::memory_order_release);
}

// Unlike Enqueue, this does not ask ReadStopped(), which is meant for the reader thread.
void ErlConnect::AddWaitBcQueue(int cmd, int number, ByteBuffer::Array bytes) {
    std::lock_guard lock(mWaitBcQueueLock);
    mWaitBcQueue.push_back(Waiting{WaitBcStruct(cmd, number), std::move(bytes)});
    mWaitBcCount.store(mWaitBcQueue.size(), std::memory_order_release);
}

size_t ErlConnect::QueuedCount() const {
    std::lock_guard lock(mWaitBcQueueLock);
    return mWaitBcQueue.size();
}

// A negative limit drains the queue, including messages a handler appends meanwhile. With a limit
// of 10 and 25 waiting, three calls take 10, 10 and 5.
void ErlConnect::Deliver(int limit, bool traceAtInfo) {
    if (mWaitBcCount.load(std::memory_order_acquire) == 0) {
        // Nothing queued: no lock, and the rest of this time slice goes to threads that wait to run
        // (a poller that comes straight back would otherwise hold a CPU that the reader thread and
        // the peer's reply need).
        std::this_thread::yield();
        return;
    }
    std::lock_guard lock(mWaitBcQueueLock);
    int taken = 0;
    while (!mWaitBcQueue.empty() && (limit < 0 || taken < limit)) {
        Waiting w = std::move(mWaitBcQueue.front());
        // Removed before the handler runs, so a handler may clear the queue through close(), and
        // one that throws does not get the same message again.
        mWaitBcQueue.pop_front();
        mWaitBcCount.store(mWaitBcQueue.size(), std::memory_order_release);
        ++taken;
        auto handler = portHandler();
        // Without a handler the message is discarded, yet it counts towards the limit.
        if (!handler) continue;
        if (traceAtInfo || NetLog::IsDebug()) {
            NetLog::Write(NetLog::Info, {"Receive serial ", std::to_string(w.head.Number()), " cmd ",
                                         std::to_string(w.head.Cmd()), " length ",
                                         w.payload ? std::to_string(w.payload->size()) : std::string("空")});
        }
        handler->PBReceive(this, w.head.Cmd(), w.head.Number(), w.payload);
    }
}

void ErlConnect::Receive() {
    // Zero pauses delivery and leaves messages queued; a negative size would mean no limit.
    if (mBcSize == 0) return;
    Deliver(mBcSize, false);
}

void ErlConnect::ReceiveAll() { Deliver(-1, true); }

void ErlConnect::close() {
    Dispose();
    {
        std::lock_guard lock(mWaitBcQueueLock);
        mWaitBcQueue.clear();
        mWaitBcCount.store(0, std::memory_order_release);
    }
    {
        std::lock_guard lock(mCompressLock);
        mCodec.ResetCompressor();
    }
    // A handler calling close() already holds the queue lock. That cannot deadlock, since the
    // reader releases this lock before Enqueue asks for the queue's.
    std::lock_guard lock(mDecompressLock);
    mCodec.ResetDecompressor();
}
