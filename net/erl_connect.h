// ErlConnect: the connection to the game server: certification, packed frames, the inbound queue.
//
// The reader thread certifies the first body (two seeds, then a queued notice: cmd 0, serial 0, no
// payload) and unpacks every later one into the inbound queue. The main thread's tick takes at most
// BcSize() messages per call from the queue and hands each to the port handler, with the queue
// lock held (it is re-entrant: a handler may send, close or reopen its own connection).
//
// Locks: mDecompressLock (reader thread, no other lock held), mCompressLock (senders; may be taken
// inside mWaitBcQueueLock by a handler that sends), mWaitBcQueueLock. Certification takes the
// decompressor lock and then the compressor lock, both released before the notice is queued.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "net/connect.h"
#include "net/erl_packet_codec.h"

struct WaitBcStruct {
    WaitBcStruct(int cmd, int number) : mCmd(cmd), mNumber(number) {}
    int Cmd() const { return mCmd; }
    int Number() const { return mNumber; }
    int mCmd;
    int mNumber;
};

class ErlConnect : public Connect {
public:
    static constexpr int defaultWaitBcQueueSize = 20;
    static constexpr int defaultBcSize = 10;

    ErlConnect();
    ErlConnect(std::string ip, int port);
    ~ErlConnect() override;

    // Settings of this connection (key profile, body limit); set them before open.
    const ErlConnectSettings& Settings() const { return mCodec.Settings(); }
    void SetSettings(const ErlConnectSettings& settings);

    // Packs one frame with the default flags and sends it; the slot of the raw send.
    void Send(std::span<const uint8_t> bytes, int cmd, int number) override;
    // Packs one frame and sends it. Nothing goes out when the connection is not connected; a
    // scrambled frame before certification is refused with a warning (there is no key yet).
    void Send(std::span<const uint8_t> bytes, int cmd, int number, bool isCode, bool isCrc, bool isCompress);
    void Receive() override;
    void ReceiveAll() override;
    void close();
    void CloseConnect() override { close(); }

    bool isActive() const { return Active() && IsCertify(); }
    // The next client serial number: -2, -3, ..., -32767, then -2 again; shared by all connections.
    static int SerialNumber();

    void SetDefCode(bool on) { mDefCode = on; }
    void SetDefCrc(bool on) { mDefCrc = on; }
    void SetDefCompress(bool on) { mDefCompress = on; }
    int WaitBcSize() const { return mWaitBcSize; }
    void SetWaitBcSize(int size) { mWaitBcSize = size; }
    int BcSize() const { return mBcSize; }
    void SetBcSize(int size) { mBcSize = size; }
    // Messages waiting in the inbound queue.
    size_t QueuedCount() const;

    // Appends one message to the inbound queue.
    void AddWaitBcQueue(int cmd, int number, QuarnCore::ByteBuffer::Array bytes);

    int MaxBodyLength() const override { return mCodec.Settings().maxBodyLength; }
    int SendTimeLimitMs() const override { return mCodec.Settings().sendTimeLimitMs; }
    const char* TypeName() const override { return "ErlConnect"; }

    bool mDefCode = true;
    bool mDefCrc = true;
    bool mDefCompress = true;

protected:
    void Certify(std::span<uint8_t> body) override;
    void UnPack(std::span<uint8_t> body) override;

private:
    struct Waiting {
        WaitBcStruct head;
        QuarnCore::ByteBuffer::Array payload;
    };
    void Deliver(int limit, bool traceAtInfo);
    void Enqueue(int cmd, int number, QuarnCore::ByteBuffer::Array bytes);   // drops it once reading stopped

    std::mutex mCompressLock;
    std::mutex mDecompressLock;
    ErlPacketCodec mCodec;
    int mWaitBcSize = defaultWaitBcQueueSize;
    int mBcSize = defaultBcSize;
    QuarnCore::ByteBuffer mSendBuffer;
    mutable std::recursive_mutex mWaitBcQueueLock;
    std::deque<Waiting> mWaitBcQueue;   // payload and header of each message, kept together
    // The queue's length, written under the queue lock: a tick that finds it 0 returns without
    // taking the lock, so polling an empty queue never holds up the reader thread's Enqueue.
    std::atomic<size_t> mWaitBcCount{0};
};
