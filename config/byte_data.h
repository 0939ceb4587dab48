// ByteData: growable big-endian byte buffer with a write end (top), a read cursor (position) and
// length-prefixed blocks and texts.
#pragma once

#include <bit>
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

    // Cursors that keep top (WriteCursor) or position (ReadCursor) in themselves while they are open, so that
    // a run of fixed-width writes or reads keeps it in a register (a byte store may alias any field
    // of the buffer); they hand it back, with bytesAvailable, when they end or on Sync(). While one
    // is open, use the buffer only through it. Bytes, cursors and failures are those of the
    // member calls.
    class WriteCursor;
    class ReadCursor;

    // Fixed-width writes, appended at top.
    void writeBoolean(bool b);
    void writeByte(int b);
    void writeShort(int s);
    void writeChar(int c) { writeShort(c); }
    void writeInt(int i);
    void writeFloat(float f);
    void writeLong(int64_t l);
    void writeDouble(double d);

    // Fixed-width reads from position.
    bool readBoolean();
    int8_t readByte();
    int readUnsignedByte();
    int readUnsignedShort();
    int16_t readShort();
    char16_t readChar();
    int32_t readInt();
    int64_t readLong();
    float readFloat();
    double readDouble();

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
    void Advance(int n) { _top += n; Refresh(); }
    // n (0 or more) bytes at position; fails with a bounds failure beyond the storage, leaving
    // position alone (core::raw::Overruns: a negative position never fits). As in FBytes::Get,
    // position moves before the test and the failure puts it back, so that it stays in a register.
    const uint8_t* Take(int n) {
        const uint64_t pos = static_cast<uint32_t>(_position);
        _position = static_cast<int>(pos + static_cast<uint32_t>(n));
        Refresh();
        if (core::raw::Overruns(pos, static_cast<uint32_t>(n), array.size())) [[unlikely]] {
            _position = static_cast<int>(core::raw::Opaque(pos));
            Refresh();
            FailBounds(_position, n);
        }
        return array.data() + pos;
    }
    // Room for n (1 to 8) bytes at top, which then moves past them; the slow path grows the storage
    // (or fails, with top unmoved) and comes back to the same test, so that the fields stay in
    // registers from one inlined write to the next. Top is taken as an unsigned 32-bit value, so a
    // negative one never fits.
    uint8_t* Append(int n) {
        for (;;) {
            const uint64_t top = static_cast<uint32_t>(_top);
            if (top + static_cast<uint32_t>(n) <= array.size()) [[likely]] {
                _top = static_cast<int>(top + static_cast<uint32_t>(n));
                Refresh();
                return array.data() + top;
            }
            GrowAt(*this, _top, n);
        }
    }
    void CheckRange(int64_t pos, int64_t n) const {
        if (pos < 0 || n < 0 || pos + n > static_cast<int64_t>(array.size())) FailBounds(pos, n);
    }
    void GrowForFixed(int n);
    // The cursors' slow paths: top stored, then GrowForFixed, failing when n bytes still do not fit
    // (the storage afterwards); position stored, then the bounds failure.
    struct Storage {
        uint8_t* data;
        int64_t capacity;
    };
    static Storage GrowAt(ByteData& b, int top, int n);
    [[noreturn]] static void FailTakeAt(ByteData& b, int position, int n);
    [[noreturn]] void FailBounds(int64_t pos, int64_t n) const;
    [[noreturn]] void Fail(const std::string& text) const;
    std::optional<Bytes> ReadBlock(const char* overflowText);

    template <class U> static void PutBE(uint8_t* p, U v) { core::raw::StoreBE<U>(p, v); }
    template <class U> static U GetBE(const uint8_t* p) { return core::raw::LoadBE<U>(p); }
};

class ByteData::WriteCursor {
public:
    explicit WriteCursor(ByteData& b) : b_(b), run_(b.array.data(), static_cast<uint32_t>(b._top), b.array.size()) {}
    ~WriteCursor() { Sync(); }
    WriteCursor(const WriteCursor&) = delete;
    WriteCursor& operator=(const WriteCursor&) = delete;
    void Sync() {
        b_._top = static_cast<int>(run_.Pos(b_.array.data()));
        b_.Refresh();
    }

    void writeBoolean(bool b) { *Room(1) = b ? 1 : 0; }
    void writeByte(int b) { *Room(1) = static_cast<uint8_t>(b); }
    void writeShort(int s) { PutBE(Room(2), static_cast<uint16_t>(s)); }
    void writeChar(int c) { writeShort(c); }
    void writeInt(int i) { PutBE(Room(4), static_cast<uint32_t>(i)); }
    void writeFloat(float f) { uint32_t u; std::memcpy(&u, &f, 4); writeInt(static_cast<int>(u)); }
    void writeLong(int64_t l) { PutBE(Room(8), static_cast<uint64_t>(l)); }
    void writeDouble(double d) { uint64_t u; std::memcpy(&u, &d, 8); writeLong(static_cast<int64_t>(u)); }

private:
    // Room for n bytes at top, which then moves past them; the slow path grows the storage (or
    // fails, with top unmoved). Top is taken as an unsigned 32-bit value, so a negative one never fits.
    uint8_t* Room(int n) {
        if (!run_.Advance(static_cast<uint32_t>(n))) [[unlikely]] run_ = Grow(b_, run_, n);
        return run_.Last(static_cast<uint32_t>(n));
    }
    __attribute__((noinline)) static core::raw::Run Grow(ByteData& b, core::raw::Run run, int n) {
        do {
            const uint64_t top = run.Pos(b.array.data());
            const Storage s = GrowAt(b, static_cast<int>(top), n);
            run = core::raw::Run(s.data, top, static_cast<uint64_t>(s.capacity));
        } while (!run.Advance(static_cast<uint32_t>(n)));
        return run;
    }

    ByteData& b_;
    core::raw::Run run_;
};

class ByteData::ReadCursor {
public:
    explicit ReadCursor(ByteData& b)
        : b_(b), data_(b.array.data()), cap_(b.array.size()), pos_(static_cast<uint32_t>(b._position)) {}
    ~ReadCursor() { Sync(); }
    ReadCursor(const ReadCursor&) = delete;
    ReadCursor& operator=(const ReadCursor&) = delete;
    void Sync() {
        b_._position = static_cast<int>(pos_);
        b_.Refresh();
    }

    bool readBoolean() { return Take<1>()[0] != 0; }
    int8_t readByte() { return static_cast<int8_t>(Take<1>()[0]); }
    int readUnsignedByte() { return Take<1>()[0]; }
    int readUnsignedShort() { return GetBE<uint16_t>(Take<2>()); }
    int16_t readShort() { return GetBE<int16_t>(Take<2>()); }
    char16_t readChar() { return static_cast<char16_t>(GetBE<uint16_t>(Take<2>())); }
    int32_t readInt() { return static_cast<int32_t>(GetBE<uint32_t>(Take<4>())); }
    int64_t readLong() { return static_cast<int64_t>(GetBE<uint64_t>(Take<8>())); }
    float readFloat() { return std::bit_cast<float>(GetBE<uint32_t>(Take<4>())); }
    double readDouble() { return std::bit_cast<double>(GetBE<uint64_t>(Take<8>())); }

private:
    // N bytes at position, which then moves past them; beyond the storage a bounds failure, with
    // position left alone. The test and its order are those of ByteData::Take.
    template <int N>
    const uint8_t* Take() {
        const uint64_t pos = pos_;
        pos_ = pos + N;
        if (core::raw::Overruns(pos, N, cap_)) [[unlikely]] {
            pos_ = core::raw::Opaque(pos);
            FailTakeAt(b_, static_cast<int>(pos), N);
        }
        return data_ + pos;
    }

    ByteData& b_;
    const uint8_t* data_;
    uint64_t cap_;
    uint64_t pos_;
};

// Single values go straight through Append and Take.
inline void ByteData::writeBoolean(bool b) { *Append(1) = b ? 1 : 0; }
inline void ByteData::writeByte(int b) { *Append(1) = static_cast<uint8_t>(b); }
inline void ByteData::writeShort(int s) { PutBE(Append(2), static_cast<uint16_t>(s)); }
inline void ByteData::writeInt(int i) { PutBE(Append(4), static_cast<uint32_t>(i)); }
inline void ByteData::writeFloat(float f) { writeInt(static_cast<int>(std::bit_cast<uint32_t>(f))); }
inline void ByteData::writeLong(int64_t l) { PutBE(Append(8), static_cast<uint64_t>(l)); }
inline void ByteData::writeDouble(double d) { writeLong(static_cast<int64_t>(std::bit_cast<uint64_t>(d))); }
inline bool ByteData::readBoolean() { return GetBE<uint8_t>(Take(1)) != 0; }
inline int8_t ByteData::readByte() { return static_cast<int8_t>(GetBE<uint8_t>(Take(1))); }
inline int ByteData::readUnsignedByte() { return GetBE<uint8_t>(Take(1)); }
inline int ByteData::readUnsignedShort() { return GetBE<uint16_t>(Take(2)); }
inline int16_t ByteData::readShort() { return GetBE<int16_t>(Take(2)); }
inline char16_t ByteData::readChar() { return static_cast<char16_t>(GetBE<uint16_t>(Take(2))); }
inline int32_t ByteData::readInt() { return static_cast<int32_t>(GetBE<uint32_t>(Take(4))); }
inline int64_t ByteData::readLong() { return static_cast<int64_t>(GetBE<uint64_t>(Take(8))); }
inline float ByteData::readFloat() { return std::bit_cast<float>(GetBE<uint32_t>(Take(4))); }
inline double ByteData::readDouble() { return std::bit_cast<double>(GetBE<uint64_t>(Take(8))); }

}  // namespace FrameWork
