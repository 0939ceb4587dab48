// ByteBuffer: the growable big-endian read/write buffer of the server protocol and the binary tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/raw_bytes.h"

namespace QuarnCore {

// Invariant: 0 <= mPosition <= mTop <= Capacity(). Bytes in [mPosition, mTop) are unread; typed
// writes append at mTop, typed reads consume from mPosition. Every multi-byte value is stored most
// significant byte first. The backing array may be shared with the caller that handed it in (the
// array constructors do not copy) until the buffer grows into a new one.
//
// Length prefix of a count n (strings and blocks store their length + 1, so 0x80 is "none" and
// 0x81 is empty):
//   n in 0 .. 0x7F          one byte        0x80 + n          first byte 0x80 .. 0xFF
//   n in 0x80 .. 0x3FFF     two bytes       0x4000 + n        first byte 0x40 .. 0x7F
//   n in 0x4000..0x1FFFFFFF four bytes      0x20000000 + n    first byte 0x20 .. 0x3F
// A first byte below 0x20 is invalid.
//
// Failures are exceptions whose text is the buffer's description ("QuarnCore.ByteBuffer[top,pos,cap]")
// followed by a fixed literal and the offending value. A failing fixed-width read, position or top
// change, or write leaves the write end and read position unchanged.
class ByteBuffer {
public:
    using Bytes = std::vector<uint8_t>;
    using Array = std::shared_ptr<Bytes>;
    using OptString = std::optional<std::string>;

    static constexpr int capacity = 32;             // default capacity
    static constexpr int maxDataLength = 0x100000;  // largest prefixed string or block accepted on read
    static const Array& EMPTY_ARRAY();              // one shared array of length 0

    ByteBuffer();                                      // capacity 32
    explicit ByteBuffer(int capacity);                 // capacity > 0
    explicit ByteBuffer(Array data);                   // wraps the array: top = its length, position 0
    ByteBuffer(Array data, int index, int length);     // wraps: top = index + length, position = index
    explicit ByteBuffer(Bytes data);                   // takes the bytes over: top = their length

    // Positions and capacity.
    int Top() const { return mTop; }
    void SetTop(int top);
    int Position() const { return mPosition; }
    void SetPosition(int position);
    int Capacity() const { return static_cast<int>(mArray->size()); }
    void SetCapacity(int len);   // grows to the first of c -> 2c + 1 that is >= len; never shrinks
    int Length() const { return mTop - mPosition; }
    const Array& GetArray() const { return mArray; }
    const uint8_t* Data() const { return mArray->data(); }
    void Clear();

    uint8_t Read(int pos) const;     // byte at an absolute index; position unchanged
    void Write(int b, int pos);      // stores the low 8 bits at an absolute index; top unchanged

    // Fixed-width writes (inline: one bounds check and one store each).
    void WriteBoolean(bool b) { WriteByte(b ? 1 : 0); }
    void WriteByte(int b) { *Room(1) = static_cast<uint8_t>(b); mTop += 1; }
    void WriteShort(int s) { Store(Room(2), static_cast<uint16_t>(s)); mTop += 2; }
    void WriteChar(int c) { WriteShort(c); }
    void WriteInt(int i) { Store(Room(4), static_cast<uint32_t>(i)); mTop += 4; }
    void WriteFloat(float f) { Store(Room(4), std::bit_cast<uint32_t>(f)); mTop += 4; }
    void WriteLong(int64_t l) { Store(Room(8), static_cast<uint64_t>(l)); mTop += 8; }
    void WriteDouble(double d) { Store(Room(8), std::bit_cast<uint64_t>(d)); mTop += 8; }

    // Fixed-width reads.
    bool ReadBoolean() { return ReadByte() != 0; }
    uint8_t ReadByte() { return *Take(1); }
    int ReadUnsignedByte() { return ReadByte(); }
    int16_t ReadShort() { return static_cast<int16_t>(Load<uint16_t>(Take(2))); }
    int ReadUnsignedShort() { return Load<uint16_t>(Take(2)); }
    char16_t ReadChar() { return static_cast<char16_t>(Load<uint16_t>(Take(2))); }
    int ReadInt() { return static_cast<int32_t>(Load<uint32_t>(Take(4))); }
    float ReadFloat() { return std::bit_cast<float>(Load<uint32_t>(Take(4))); }
    int64_t ReadLong() { return static_cast<int64_t>(Load<uint64_t>(Take(8))); }
    double ReadDouble() { return std::bit_cast<double>(Load<uint64_t>(Take(8))); }

    // Length prefix, strings and blocks.
    void WriteLength(int n);
    int ReadLength();
    void WriteUtf(const OptString& str) {
        // Fast path: short ASCII text, a one-byte prefix then the bytes (growing as the general way does).
        if (str && str->size() < 0x7F && IsAscii(reinterpret_cast<const uint8_t*>(str->data()), static_cast<int>(str->size()))) {
            WriteByte(static_cast<int>(str->size()) + 0x81);
            AppendRaw(reinterpret_cast<const uint8_t*>(str->data()), static_cast<int>(str->size()));
            return;
        }
        WriteUtfGeneral(str);
    }
    void WriteUtf(const char* str);
    OptString ReadUtf() {
        // Fast path: a one-byte prefix and ASCII text, all before the write end; anything else
        // (including every failure) goes the general way with nothing consumed yet.
        if (mPosition < mTop) {
            const uint8_t* p = mArray->data() + mPosition;
            const int first = p[0];
            if (first > 0x80 && mTop - mPosition > first - 0x81) {
                const int n = first - 0x81;
                if (IsAscii(p + 1, n)) {
                    mPosition += 1 + n;
                    return OptString(std::in_place, reinterpret_cast<const char*>(p + 1), static_cast<size_t>(n));
                }
            }
        }
        return ReadUtfGeneral();
    }
    void WriteString(const OptString& str);
    void WriteString(const OptString& str, const std::string& charsetName);
    OptString ReadString();
    OptString ReadString(const std::string& charsetName);
    void WriteData(const Array& data);
    void WriteData(const Bytes* data);
    void WriteData(const Bytes* data, int pos, int len);
    Array ReadData();
    void WriteUTFBytes(const OptString& str);
    OptString ReadUTFBytes(int len);

    // Raw blocks.
    void Write(const Bytes& data, int pos, int len);
    void WriteBytes(const Bytes& b, int offset, int len);
    void WriteBytes(const uint8_t* b, size_t size, int offset, int len);
    void WriteBytes(const Bytes& b);
    void WriteBytes(const ByteBuffer& buffer, int offset, int len);   // from the other's unread bytes
    void Read(Bytes& data, int pos, int len);
    void ReadBytes(Bytes& data, int pos, int len);
    void ReadBytes(ByteBuffer& target, int pos, int len);
    void BytesWrite(ByteBuffer& target) const;      // this buffer's unread bytes as one block
    ByteBuffer* BytesRead(ByteBuffer& source);      // nullptr when the block is none

    // Whole buffer.
    Bytes ToArray() const;
    ByteBuffer Clone() const;
    bool Equals(const ByteBuffer& other) const;
    int GetHashCode() const;
    std::string ToString() const;

    uint32_t bytesAvailable = 0;  // counter for scripts; nothing here reads or writes it

private:
    [[noreturn]] void Fail(const char* literal, long long value) const;
    [[noreturn]] void FailText(const char* literal, const std::string& tail) const;
    [[noreturn]] void FailOffset(long long next) const;

    // Where a write of `width` bytes goes; grows the array first when they do not fit.
    // The slow path comes back to the same test, so that the write end and the array stay in
    // registers between inlined writes.
    uint8_t* Room(int width) {
        for (bool grown = false;; grown = true) {
            const int top = mTop;
            Bytes& a = *mArray;
            if (top + width <= static_cast<int>(a.size())) [[likely]] return a.data() + top;
            if (grown) Fail(" SetCapacity, invalid len:", static_cast<long long>(top) + 32);
            SetCapacity(top + 32);
        }
    }
    // Moves the position past `width` (>= 0) unread bytes and answers where they start.
    const uint8_t* Take(int width) {
        long long next = static_cast<long long>(mPosition) + width;
        if (next > mTop) [[unlikely]] FailOffset(next);
        const uint8_t* p = mArray->data() + mPosition;
        mPosition = static_cast<int>(next);
        return p;
    }
    int TakeAt(int width);
    OptString ReadUtfGeneral();
    void WriteUtfGeneral(const OptString& str);
    static bool IsAscii(const uint8_t* p, int n) {
        if (n >= 8) {   // words from the start and one ending at the last byte (they may overlap)
            uint64_t any = core::raw::LoadLE<uint64_t>(p + n - 8);
            for (int i = 0; i + 8 < n; i += 8) any |= core::raw::LoadLE<uint64_t>(p + i);
            return (any & 0x8080808080808080ull) == 0;
        }
        if (n >= 4) return ((core::raw::LoadLE<uint32_t>(p) | core::raw::LoadLE<uint32_t>(p + n - 4)) & 0x80808080u) == 0;
        uint32_t any = 0;
        for (int i = 0; i < n; ++i) any |= p[i];
        return (any & 0x80u) == 0;
    }                  // as Take, also for a negative width; answers the old position
    template <class U>
    static void Store(uint8_t* p, U v) { core::raw::StoreBE<U>(p, v); }
    template <class U>
    static U Load(const uint8_t* p) { return core::raw::LoadBE<U>(p); }
    void AppendRaw(const uint8_t* p, int n) {
        if (n < 1) return;
        if (static_cast<long long>(mTop) + n > Capacity()) SetCapacity(mTop + n);
        std::memcpy(mArray->data() + mTop, p, static_cast<size_t>(n));
        mTop += n;
    }
    bool ReadPrefixed(const char* overflowLiteral, int& start, int& count);   // false for none

    Array mArray;
    int mTop = 0;
    int mPosition = 0;
};

}  // namespace QuarnCore
