// ByteBuffer: the growable big-endian read/write buffer of the server protocol and the binary tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // Fixed-width writes.
    void WriteBoolean(bool b);
    void WriteByte(int b);
    void WriteShort(int s);
    void WriteChar(int c);
    void WriteInt(int i);
    void WriteFloat(float f);
    void WriteLong(int64_t l);
    void WriteDouble(double d);

    // Fixed-width reads.
    bool ReadBoolean();
    uint8_t ReadByte();
    int ReadUnsignedByte();
    int16_t ReadShort();
    int ReadUnsignedShort();
    char16_t ReadChar();
    int ReadInt();
    float ReadFloat();
    int64_t ReadLong();
    double ReadDouble();

    // Length prefix, strings and blocks.
    void WriteLength(int n);
    int ReadLength();
    void WriteUtf(const OptString& str);
    void WriteUtf(const char* str);
    OptString ReadUtf();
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
    void Reserve(int width) { if (mTop + width > Capacity()) SetCapacity(mTop + 32); }
    int Take(int width);                    // moves the position past `width` bytes, returns the old one
    void AppendRaw(const uint8_t* p, int n);
    OptString ReadPrefixed(const char* overflowLiteral, int& start, int& count);

    Array mArray;
    int mTop = 0;
    int mPosition = 0;
};

}  // namespace QuarnCore
