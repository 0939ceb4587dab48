// ByteData: growable big-endian byte buffer with a write end (top), a read cursor (position) and
// length-prefixed blocks and texts.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/raw_bytes.h"

namespace FrameWork {

// Layout invariants:
//  - `array` is the storage; its size is the capacity.
//  - writes append at `_top`; reads consume from `_position`; neither is compared with the other,
//    only the storage bounds limit a read (bytes between top and capacity read as they are).
//  - `bytesAvailable` is |top - position| after every change of either.
//  - multi-byte values are big-endian.
//
// Length prefix (writeLength/readLength), chosen by the first byte:
//   0x80..0xFF  1 byte,  value = byte - 0x80            (0..127)
//   0x40..0x7F  2 bytes, value = be16 - 0x4000          (0..16383)
//   0x20..0x3F  4 bytes, value = be32 - 0x20000000      (0..536870911)
//   0x00..0x1F  invalid
// A prefixed block stores count + 1: 0 = missing block, 1 = empty block, n + 1 = n bytes follow.
class ByteData {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int CAPACITY = 32;
    static constexpr int MAX_DATA_LENGTH = 409600;
    static const std::string EMPTY_STRING;
    static const Bytes EMPTY_ARRAY;

    ByteData();
    explicit ByteData(int capacity);
    // The given array becomes the storage (moved in); top is its length. A missing array is an error.
    explicit ByteData(std::optional<Bytes> data);
    // The given array becomes the storage; position = index, top = index + length.
    ByteData(std::optional<Bytes> data, int index, int length);
    virtual ~ByteData() = default;
    ByteData(const ByteData&) = default;
    ByteData& operator=(const ByteData&) = default;
    ByteData(ByteData&&) noexcept = default;
    ByteData& operator=(ByteData&&) noexcept = default;

    // Unsigned distance between top and position, refreshed on every change of either.
    uint32_t bytesAvailable = 0;

    // Unchecked cursor properties.
    int top() const { return _top; }
    void set_top(int v) { _top = v; Refresh(); }
    int position() const { return _position; }
    void set_position(int v) { _position = v; Refresh(); }

    int capacity() const { return static_cast<int>(array.size()); }
    // Grows by c -> 2c + 1 until the capacity reaches len; bytes 0..top are kept.
    void setCapacity(int len);
    // Checked: top may not be below position; grows the storage to hold it.
    void setTop(int top);
    int offset() const { return _position; }
    // Checked: 0 <= offset <= top.
    void setOffset(int offset);
    int length() const { return _top - _position; }
    Bytes& getArray() { return array; }
    const Bytes& getArray() const { return array; }
    void clear() { _top = 0; _position = 0; Refresh(); }
    void zeroOffset();

    // Direct access to the storage, ignoring the cursors.
    uint8_t read(int pos) const { CheckRange(pos, 1); return array[static_cast<size_t>(pos)]; }
    void write(int b, int pos) { CheckRange(pos, 1); array[static_cast<size_t>(pos)] = static_cast<uint8_t>(b); }

    // Fixed-width writes, appended at top.
    void writeBoolean(bool b) { uint8_t* p = Room(1); p[0] = b ? 1 : 0; Advance(1); }
    void writeByte(int b) { uint8_t* p = Room(1); p[0] = static_cast<uint8_t>(b); Advance(1); }
    void writeShort(int s) { uint8_t* p = Room(2); PutBE(p, static_cast<uint16_t>(s)); Advance(2); }
    void writeChar(int c) { writeShort(c); }
    void writeInt(int i) { uint8_t* p = Room(4); PutBE(p, static_cast<uint32_t>(i)); Advance(4); }
    void writeFloat(float f) { uint32_t u; std::memcpy(&u, &f, 4); writeInt(static_cast<int>(u)); }
    void writeLong(int64_t l) { uint8_t* p = Room(8); PutBE(p, static_cast<uint64_t>(l)); Advance(8); }
    void writeDouble(double d) { uint64_t u; std::memcpy(&u, &d, 8); writeLong(static_cast<int64_t>(u)); }

    // Fixed-width reads from position.
    bool readBoolean() { return Take(1)[0] != 0; }
    int8_t readByte() { return static_cast<int8_t>(Take(1)[0]); }
    int readUnsignedByte() { return Take(1)[0]; }
    int readUnsignedShort() { return GetBE<uint16_t>(Take(2)); }
    int16_t readShort() { return static_cast<int16_t>(GetBE<uint16_t>(Take(2))); }
    char16_t readChar() { return static_cast<char16_t>(GetBE<uint16_t>(Take(2))); }
    int32_t readInt() { return static_cast<int32_t>(GetBE<uint32_t>(Take(4))); }
    int64_t readLong() { return static_cast<int64_t>(GetBE<uint64_t>(Take(8))); }
    float readFloat() { uint32_t u = GetBE<uint32_t>(Take(4)); float f; std::memcpy(&f, &u, 4); return f; }
    double readDouble() { uint64_t u = GetBE<uint64_t>(Take(8)); double d; std::memcpy(&d, &u, 8); return d; }

    // Blocks without prefix.
    void write(const Bytes& data, int pos, int len);
    void writeBytes(const Bytes& b) { write(b, 0, static_cast<int>(b.size())); }
    void writeBytes(const Bytes& b, int offset, int len) { write(b, offset, len); }
    void writeBytes(const ByteData& b, uint32_t offset, uint32_t len);
    void read(Bytes& data, int pos, int len);
    void readBytes(Bytes& bytes, int pos, int len) { read(bytes, pos, len); }
    void readBytes(ByteData& data, int pos, int len);

    // Length prefix and prefixed blocks.
    void writeLength(int len);
    int readLength();
    void writeData(const std::optional<Bytes>& data);
    void writeData(const std::optional<Bytes>& data, int pos, int len);
    std::optional<Bytes> readData();
    void writeByString(const std::optional<std::string>& str);
    void writeByString(const std::optional<std::string>& str, const std::string& charsetName);
    std::optional<std::string> readString();
    std::optional<std::string> readString(const std::string& charsetName);
    void writeUTFBytes(const std::optional<std::string>& str);
    std::optional<std::string> readUTFBytes(int len);
    void bytesWrite(ByteData& data) const;
    // Replaces this buffer's content by one prefixed block of data; nullptr for a missing block.
    ByteData* bytesRead(ByteData& data);

    // Whole buffer.
    Bytes toArray() const;
    virtual ByteData Clone() const;
    bool equals(const ByteData* obj) const;
    int32_t getHashCode() const;
    virtual std::string ToString() const;

private:
    Bytes array;
    int _top = 0;
    int _position = 0;

    void Refresh() {
        int64_t d = static_cast<int64_t>(_top) - _position;
        bytesAvailable = static_cast<uint32_t>(d < 0 ? -d : d);
    }
    // Room for n bytes at top (growing to top + 32 when short); returns where they go.
    // (The slow path comes back to the same test, so that the cursors stay in registers between
    // inlined writes.)
    uint8_t* Room(int n) {
        for (bool grown = false;; grown = true) {
            const int top = _top;
            if (top >= 0 && static_cast<int64_t>(array.size()) - top >= n) [[likely]] return array.data() + top;
            if (grown) FailBounds(top, n);   // no room even after growing (the write end is near 2^31)
            GrowForFixed(n);
        }
    }
    void Advance(int n) { _top += n; Refresh(); }
    // n bytes at position; fails with a bounds failure beyond the storage, leaving position alone.
    const uint8_t* Take(int n) {
        if (_position < 0 || static_cast<int64_t>(_position) + n > static_cast<int64_t>(array.size()))
            FailBounds(_position, n);
        const uint8_t* p = array.data() + _position;
        _position += n;
        Refresh();
        return p;
    }
    void CheckRange(int64_t pos, int64_t n) const {
        if (pos < 0 || n < 0 || pos + n > static_cast<int64_t>(array.size())) FailBounds(pos, n);
    }
    void GrowForFixed(int n);
    [[noreturn]] void FailBounds(int64_t pos, int64_t n) const;
    [[noreturn]] void Fail(const std::string& text) const;
    std::optional<Bytes> ReadBlock(const char* overflowText);

    template <class U> static void PutBE(uint8_t* p, U v) { core::raw::StoreBE<U>(p, v); }
    template <class U> static U GetBE(const uint8_t* p) { return core::raw::LoadBE<U>(p); }
};

}  // namespace FrameWork
