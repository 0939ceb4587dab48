// FBytes: the framework's growable little-endian byte buffer with typed writes and reads, fixed-point
// floats, UTF-16 texts, arrays of one to three dimensions and tagged integers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/raw_bytes.h"
#include "core/type_info.h"

namespace core {
class Value;
}  // namespace core

namespace FrameWork {

// Layout invariants:
//  - `mBuffer` is the storage; its size is the capacity, always a power of two after construction
//    or growth (or exactly the size of an array handed in).
//  - a write stores at `Position`, advances `Position` and adds the same count to `Length`, whatever
//    the relation of the two; a read takes from `Position` and only the storage bounds limit it.
//  - every multi-byte value is little-endian; nothing in the bytes records the three settings.
//
// Encodings:
//  - count head (arrays): `WriteLength(count, ArrayHeadByteLength)`: u8, u16 or i32.
//  - text: byte count of its UTF-16LE form as a head of `StrHeadByteLength`, then the bytes.
//  - float/double: raw IEEE-754 bits when `FloatPrecision` is 0, otherwise value * precision
//    truncated toward zero, as i32 (float, single precision maths) or i64 (double).
//  - tagged integer: tag 6 u8 | 7 i16 | 8 u16 | 9 i32 | 10 u32 | 11 i64, first range that holds it.
// Element kinds that the array writes accept, at any nesting of std::vector.
template <class T> struct FBytesArrayElement : std::false_type {};
template <class T> inline constexpr bool IsArrayElement = FBytesArrayElement<T>::value;
#define QN_FBYTES_ELEMENT(T) template <> struct FBytesArrayElement<T> : std::true_type {};
QN_FBYTES_ELEMENT(uint8_t) QN_FBYTES_ELEMENT(bool) QN_FBYTES_ELEMENT(int16_t) QN_FBYTES_ELEMENT(uint16_t)
QN_FBYTES_ELEMENT(int32_t) QN_FBYTES_ELEMENT(uint32_t) QN_FBYTES_ELEMENT(int64_t) QN_FBYTES_ELEMENT(uint64_t)
QN_FBYTES_ELEMENT(float) QN_FBYTES_ELEMENT(double) QN_FBYTES_ELEMENT(std::string)
#undef QN_FBYTES_ELEMENT
template <class T> struct FBytesArrayElement<std::vector<T>> : FBytesArrayElement<T> {};

class FBytes {
public:
    using Bytes = std::vector<uint8_t>;

    // The fields the reflective encoding walks: public instance fields.
    static constexpr unsigned DecodeWithEncodeBindingFlags = core::kPublicInstance;
    // Texts are UTF-16 little-endian without a byte-order mark.
    static constexpr const char* UTF16 = "utf-16";

    // Tags of the tagged integer form.
    static constexpr uint8_t kTagU8 = 6, kTagI16 = 7, kTagU16 = 8, kTagI32 = 9, kTagU32 = 10, kTagI64 = 11;

    uint32_t FloatPrecision = 10000;
    int32_t ArrayHeadByteLength = 2;
    int32_t StrHeadByteLength = 4;

private:
    Bytes mBuffer;

public:
    int32_t Position = 0;
    int32_t Length = 0;

    // Storage of the smallest power of two >= capacity, counting up from 32.
    explicit FBytes(int capacity = 32);
    // The array becomes the storage (isUseSelf) or is copied into fresh storage; Length = its size.
    FBytes(Bytes bytes, bool isUseSelf);
    // count bytes from bytes[srcOffset] land at storage offset destOffset; Length = count.
    FBytes(const Bytes& bytes, int srcOffset, int destOffset, int count);
    // The array itself as storage, Position and Length 0.
    static FBytes CreateFromByteArrayRaw(Bytes bytes);

    bool IsReadToEnd() const { return Position >= Length; }
    int Capacity() const { return static_cast<int>(mBuffer.size()); }
    const uint8_t* Data() const { return mBuffer.data(); }

    // Grows to the smallest power of two >= max(to, 4) when the capacity is below `to`.
    void AllocateMore(int to) {
        if (to > Capacity()) Grow(to);
    }
    void Add(uint8_t v) { *Put(1) = v; }
    void Add(const Bytes& v) { AddRaw(v.data(), static_cast<int>(v.size())); }
    void Reset(int capacity);
    Bytes GetRealSizeBytes() const;
    void Trim();
    void CopyTo(FBytes& destBytes, int srcIndex, int destIndex, int copyCount) const;
    void Contact(const FBytes& bytes);
    // Returns the current Position, then moves it by v.
    int OffsetPos(int v) { int p = Position; Position += v; return p; }
    // Opens a gap of `offset` bytes at newPos; the caller then writes exactly `offset` bytes there.
    void SetPosAndOffsetBuffer(int newPos, int offset);
    void FromStreamRead(std::istream& stream, int startPos, int count);

    // Count and length heads of width 1 (u8), 2 (u16) or 4 (i32); other widths write nothing / read -1.
    void WriteLength(int length, int byteLength) {
        switch (byteLength) {
            case 1: Write(static_cast<uint8_t>(length)); break;
            case 2: Write(static_cast<uint16_t>(length)); break;
            case 4: Write(static_cast<int32_t>(length)); break;
            default: break;
        }
    }
    int ReadLength(int byteLength) {
        switch (byteLength) {
            case 1: return ReadByte();
            case 2: return ReadUShort();
            case 4: return ReadInt();
            default: return -1;
        }
    }

    // Cursors that keep Position and Length (or Position) in themselves while they are open, so that
    // a run of scalar writes or reads keeps them in registers (a byte store may alias any field of
    // the buffer, so the member calls store and reload them around every value); they hand them
    // back when they end or on Sync(). While one is open, use the buffer only through it, and
    // leave its settings alone. Bytes, cursors and failures are those of the member calls.
    class WriteCursor;
    class ReadCursor;

    // ---- scalars ----
    void Write(uint8_t v);
    void Write(bool v);
    void Write(int16_t v);
    void Write(uint16_t v);
    void Write(int32_t v);
    void Write(uint32_t v);
    void Write(int64_t v);
    void Write(uint64_t v);
    void Write(float v);
    void Write(double v);
    void Write(std::string_view v);
    void Write(const std::string& v) { Write(std::string_view(v)); }
    void Write(const char* v) { Write(v ? std::string_view(v) : std::string_view()); }
    // A missing text is written as the empty text.
    void Write(const std::optional<std::string>& v) { Write(v ? std::string_view(*v) : std::string_view()); }

    uint8_t ReadByte();
    bool ReadBool();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    std::string ReadString();

    // ---- tagged integers ----
    void WriteInteger(int64_t v);
    int64_t ReadInteger();

    // ---- arrays: count head, then each element with the next lower write ----
    // One-dimensional byte arrays are one block copy.
    void Write(const Bytes& v) { WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength); AddRaw(v.data(), static_cast<int>(v.size())); }
    template <class T>
        requires IsArrayElement<T>
    void Write(const std::vector<T>& v);
    void Write(const std::vector<bool>& v) {
        WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength);
        for (bool e : v) Write(e);
    }
    void WriteInteger(const std::vector<int64_t>& v);
    void WriteInteger(const std::vector<std::vector<int64_t>>& v) {
        WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength);
        for (const auto& e : v) WriteInteger(e);
    }
    void WriteInteger(const std::vector<std::vector<std::vector<int64_t>>>& v) {
        WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength);
        for (const auto& e : v) WriteInteger(e);
    }

#define QN_FBYTES_ARRAY_READS(T, Name, Scalar, MinBytes)                                           \
    std::vector<T> Name() { return ReadArrayN<T>([this] { return Scalar(); }, MinBytes); }         \
    std::vector<std::vector<T>> Name##2() { return ReadArrayN<std::vector<T>>([this] { return Name(); }, MinHead()); } \
    std::vector<std::vector<std::vector<T>>> Name##3() {                                           \
        return ReadArrayN<std::vector<std::vector<T>>>([this] { return Name##2(); }, MinHead());    \
    }                                                                                              \
    void Name(std::vector<T>& arr, int arrayOffset) { ReadInto(arr, arrayOffset, MinBytes, [this] { return Scalar(); }); } \
    void Name##2(std::vector<std::vector<T>>& arr, int arrayOffset) {                              \
        ReadInto(arr, arrayOffset, MinHead(), [this] { return Name(); });                          \
    }                                                                                              \
    void Name##3(std::vector<std::vector<std::vector<T>>>& arr, int arrayOffset) {                 \
        ReadInto(arr, arrayOffset, MinHead(), [this] { return Name##2(); });                       \
    }

    std::vector<uint8_t> ReadBytes();
    std::vector<std::vector<uint8_t>> ReadBytes2() { return ReadArrayN<Bytes>([this] { return ReadBytes(); }, MinHead()); }
    std::vector<std::vector<std::vector<uint8_t>>> ReadBytes3() {
        return ReadArrayN<std::vector<Bytes>>([this] { return ReadBytes2(); }, MinHead());
    }
    void ReadBytes(Bytes& arr, int arrayOffset) { ReadInto(arr, arrayOffset, 1, [this] { return ReadByte(); }); }
    void ReadBytes2(std::vector<Bytes>& arr, int arrayOffset) { ReadInto(arr, arrayOffset, MinHead(), [this] { return ReadBytes(); }); }
    void ReadBytes3(std::vector<std::vector<Bytes>>& arr, int arrayOffset) {
        ReadInto(arr, arrayOffset, MinHead(), [this] { return ReadBytes2(); });
    }
    QN_FBYTES_ARRAY_READS(bool, ReadBools, ReadBool, 1)
    QN_FBYTES_ARRAY_READS(int16_t, ReadShorts, ReadShort, 2)
    QN_FBYTES_ARRAY_READS(uint16_t, ReadUShorts, ReadUShort, 2)
    QN_FBYTES_ARRAY_READS(int32_t, ReadInts, ReadInt, 4)
    QN_FBYTES_ARRAY_READS(uint32_t, ReadUInts, ReadUInt, 4)
    QN_FBYTES_ARRAY_READS(int64_t, ReadLongs, ReadLong, 8)
    QN_FBYTES_ARRAY_READS(uint64_t, ReadULongs, ReadULong, 8)
    QN_FBYTES_ARRAY_READS(float, ReadFloats, ReadFloat, 4)
    QN_FBYTES_ARRAY_READS(double, ReadDoubles, ReadDouble, 8)
    QN_FBYTES_ARRAY_READS(int64_t, ReadIntegers, ReadInteger, 2)
#undef QN_FBYTES_ARRAY_READS
    std::vector<std::string> ReadStrings() { return ReadArrayN<std::string>([this] { return ReadString(); }, MinStrHead()); }
    std::vector<std::vector<std::string>> ReadStrings2() {
        return ReadArrayN<std::vector<std::string>>([this] { return ReadStrings(); }, MinHead());
    }
    std::vector<std::vector<std::vector<std::string>>> ReadStrings3() {
        return ReadArrayN<std::vector<std::vector<std::string>>>([this] { return ReadStrings2(); }, MinHead());
    }

    // ---- reflective object encoding (fbytes_object.cpp) ----
    // Deepest nesting of values that decoding (and encoding) accepts.
    static constexpr int kMaxDecodeDepth = 64;

    // The full name of obj's class, then obj encoded with its class.
    static FBytes EncodeObject(const core::Value& obj);
    static FBytes& EncodeObject(const core::Value& obj, FBytes& bytes);
    // obj encoded with its class, without the leading name.
    static FBytes Encode(const core::Value& obj);
    static FBytes& Encode(const core::Value& obj, FBytes& bytes);
    // Reads a type name, resolves it and decodes a value of that type.
    static core::Value DecodeObject(FBytes& bytes);
    static core::Value Decode(FBytes& bytes, const core::TypeInfo& t);
    template <class T> static T Decode(FBytes& bytes);
    static void EncodeWrite(FBytes& bytes, const core::Value& obj, const core::TypeInfo& t);
    static core::Value DecodeRead(FBytes& bytes, const core::TypeInfo& t);
    // Sparse field reader: per present field, in rising index order, its index byte and value.
    static void Decode(const core::Value& obj, FBytes& bytes);
    // A type named in a stream: only types registered for the codecs resolve.
    static const core::TypeInfo* ResolveSerializableType(const std::string& name);

    // Count read from an array head, checked against what the storage can still hold when each
    // element takes at least `minElementBytes` (so a forged head cannot make a huge allocation).
    int ReadCount(int minElementBytes);

private:
    void Grow(int to);
    [[noreturn]] void FailBounds(int64_t pos, int64_t n) const;
    // FailBounds for a read, taking the capacity as a value (the cursor need not be in memory first).
    [[noreturn]] static void FailRead(int64_t pos, int64_t n, size_t capacity);
    [[noreturn]] static void FailFloatOverflow(double v);
    // The bits a float or double is stored as: its IEEE-754 bits with precision 0, otherwise the
    // value times the precision truncated toward zero (in single precision for a float), as an i32
    // or i64; and back.
    static uint32_t FloatBits(float v, uint32_t precision) {
        if (precision == 0) return std::bit_cast<uint32_t>(v);
        const float scaled = static_cast<float>(precision) * v;
        if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) FailFloatOverflow(v);
        return static_cast<uint32_t>(static_cast<int32_t>(scaled));
    }
    static uint64_t DoubleBits(double v, uint32_t precision) {
        if (precision == 0) return std::bit_cast<uint64_t>(v);
        const double scaled = v * static_cast<double>(precision);
        if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0)) FailFloatOverflow(v);
        return static_cast<uint64_t>(static_cast<int64_t>(scaled));
    }
    static float FloatFrom(uint32_t bits, uint32_t precision) {
        if (precision == 0) return std::bit_cast<float>(bits);
        return static_cast<float>(static_cast<int32_t>(bits)) / static_cast<float>(precision);
    }
    static double DoubleFrom(uint64_t bits, uint32_t precision) {
        if (precision == 0) return std::bit_cast<double>(bits);
        return static_cast<double>(static_cast<int64_t>(bits)) / static_cast<double>(precision);
    }

    // Room for n bytes at Position: grows to Length + n, checks Position, then advances both. The
    // slow path only makes room and comes back to the same test, so that the cursors' values stay
    // in registers from one inlined write to the next. The sums are unsigned 64-bit, so that a
    // negative cursor never wraps round to a small offset: it takes the slow path, which fails it.
    uint8_t* Put(int n) {
        for (;;) {
            const uint64_t pos = static_cast<uint32_t>(Position), len = static_cast<uint32_t>(Length);
            uint8_t* data = mBuffer.data();
            const uint64_t cap = mBuffer.size(), un = static_cast<uint32_t>(n);
            if (!(len + un > cap || pos + un > cap)) [[likely]] {
                Position = static_cast<int32_t>(pos + un);
                Length = static_cast<int32_t>(len + un);
                return data + pos;
            }
            MakeRoom(n);
        }
    }
    void MakeRoom(int n);   // grows to Length + n or fails; afterwards n bytes fit at Position and Length
    // A WriteCursor's slow path: its cursors stored, then MakeRoom; the storage afterwards.
    struct Storage {
        uint8_t* data;
        uint64_t capacity;
    };
    static Storage MakeRoomAt(FBytes& b, int32_t position, int32_t length, int n);
    // n bytes at Position (core::raw::Overruns: a negative Position or n never fits).
    // Position moves before the test and the failure puts it back: a store made on every path lets
    // the compiler keep Position in a register through a loop of reads (it stores it once, on the
    // way out) and drop the store of one read when the next one follows.
    const uint8_t* Get(int n) {
        const uint64_t pos = static_cast<uint32_t>(Position);
        const size_t cap = mBuffer.size();
        Position = static_cast<int32_t>(pos + static_cast<uint32_t>(n));
        if (core::raw::Overruns(pos, static_cast<uint32_t>(n), cap)) [[unlikely]] {
            Position = static_cast<int32_t>(core::raw::Opaque(pos));
            FailRead(Position, n, cap);
        }
        return mBuffer.data() + pos;
    }
    void AddRaw(const uint8_t* src, int n);
    template <class U> void PutLE(U v) { core::raw::StoreLE<U>(Put(sizeof(U)), v); }
    template <class U> U GetLE() { return core::raw::LoadLE<U>(Get(sizeof(U))); }

    int MinHead() const { return (ArrayHeadByteLength == 1 || ArrayHeadByteLength == 2 || ArrayHeadByteLength == 4) ? ArrayHeadByteLength : 1; }
    int MinStrHead() const { return (StrHeadByteLength == 1 || StrHeadByteLength == 2 || StrHeadByteLength == 4) ? StrHeadByteLength : 1; }

    template <class T, class F> std::vector<T> ReadArrayN(F read, int minElementBytes) {
        const int n = ReadCount(minElementBytes);
        std::vector<T> out;
        out.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out.push_back(read());
        return out;
    }
    template <class Vec, class F> void ReadInto(Vec& arr, int arrayOffset, int minElementBytes, F read) {
        const int n = ReadCount(minElementBytes);
        if (arrayOffset < 0 || static_cast<int64_t>(arrayOffset) + n > static_cast<int64_t>(arr.size())) FailArrayRoom(arrayOffset, n, arr.size());
        for (int i = 0; i < n; ++i) arr[static_cast<size_t>(arrayOffset + i)] = read();
    }
    [[noreturn]] static void FailArrayRoom(int offset, int count, size_t size);
};

class FBytes::WriteCursor {
public:
    explicit WriteCursor(FBytes& b)
        : b_(b), delta_(static_cast<int64_t>(static_cast<uint32_t>(b.Length)) - static_cast<uint32_t>(b.Position)),
          precision_(b.FloatPrecision) {
        run_ = core::raw::Run(b.mBuffer.data(), static_cast<uint32_t>(b.Position), Limit(b.mBuffer.size(), delta_));
    }
    ~WriteCursor() { Sync(); }
    WriteCursor(const WriteCursor&) = delete;
    WriteCursor& operator=(const WriteCursor&) = delete;
    void Sync() {
        const uint64_t pos = run_.Pos(b_.mBuffer.data());
        b_.Position = static_cast<int32_t>(pos);
        b_.Length = static_cast<int32_t>(pos + delta_);
    }

    void Write(uint8_t v) { *Put(1) = v; }
    void Write(bool v) { *Put(1) = v ? 1 : 0; }
    void Write(int16_t v) { PutLE(static_cast<uint16_t>(v)); }
    void Write(uint16_t v) { PutLE(v); }
    void Write(int32_t v) { PutLE(static_cast<uint32_t>(v)); }
    void Write(uint32_t v) { PutLE(v); }
    void Write(int64_t v) { PutLE(static_cast<uint64_t>(v)); }
    void Write(uint64_t v) { PutLE(v); }
    void Write(float v) { PutLE(FloatBits(v, precision_)); }
    void Write(double v) { PutLE(DoubleBits(v, precision_)); }
    void WriteInteger(int64_t v) {
        if (v >= 0 && v <= 255) { uint8_t* p = Put(2); p[0] = kTagU8; p[1] = static_cast<uint8_t>(v); }
        else if (v >= -32768 && v <= 32767) { Write(kTagI16); PutLE(static_cast<uint16_t>(v)); }
        else if (v >= 0 && v <= 65535) { Write(kTagU16); PutLE(static_cast<uint16_t>(v)); }
        else if (v >= INT32_MIN && v <= INT32_MAX) { Write(kTagI32); PutLE(static_cast<uint32_t>(v)); }
        else if (v >= 0 && v <= 4294967295LL) { Write(kTagU32); PutLE(static_cast<uint32_t>(v)); }
        else { Write(kTagI64); PutLE(static_cast<uint64_t>(v)); }
    }

private:
    // Room for n bytes at the cursor (see FBytes::Put). Both cursors move by the same count, so one
    // limit covers them: Position may reach capacity - max(0, Length - Position).
    uint8_t* Put(int n) {
        if (!run_.Advance(static_cast<uint32_t>(n))) [[unlikely]] run_ = Room(b_, run_, delta_, n);
        return run_.Last(static_cast<uint32_t>(n));
    }
    // The slow path: the cursors stored, room made (or a failure), and the run moved on past n bytes.
    __attribute__((noinline)) static core::raw::Run Room(FBytes& b, core::raw::Run run, int64_t delta, int n) {
        do {
            const uint64_t pos = run.Pos(b.mBuffer.data());
            const Storage s = MakeRoomAt(b, static_cast<int32_t>(pos), static_cast<int32_t>(pos + delta), n);
            run = core::raw::Run(s.data, pos, Limit(s.capacity, delta));
        } while (!run.Advance(static_cast<uint32_t>(n)));
        return run;
    }
    static uint64_t Limit(uint64_t capacity, int64_t delta) {
        const int64_t limit = static_cast<int64_t>(capacity) - std::max<int64_t>(0, delta);
        return limit < 0 ? 0 : static_cast<uint64_t>(limit);
    }
    template <class U> void PutLE(U v) { core::raw::StoreLE<U>(Put(sizeof(U)), v); }

    FBytes& b_;
    core::raw::Run run_;   // over Position, taken as an unsigned 32-bit value (a negative one never fits)
    int64_t delta_;        // Length - Position, both taken so
    uint32_t precision_;
};

class FBytes::ReadCursor {
public:
    explicit ReadCursor(FBytes& b) : b_(b), cap_(b.mBuffer.size()), precision_(b.FloatPrecision) {
        run_ = core::raw::Run(b.mBuffer.data(), static_cast<uint32_t>(b.Position), cap_);
    }
    ~ReadCursor() { Sync(); }
    ReadCursor(const ReadCursor&) = delete;
    ReadCursor& operator=(const ReadCursor&) = delete;
    void Sync() { b_.Position = static_cast<int32_t>(run_.Pos(b_.mBuffer.data())); }

    uint8_t ReadByte() { return *Get(1); }
    bool ReadBool() { return *Get(1) == 1; }
    int16_t ReadShort() { return static_cast<int16_t>(GetLE<uint16_t>()); }
    uint16_t ReadUShort() { return GetLE<uint16_t>(); }
    int32_t ReadInt() { return static_cast<int32_t>(GetLE<uint32_t>()); }
    uint32_t ReadUInt() { return GetLE<uint32_t>(); }
    int64_t ReadLong() { return static_cast<int64_t>(GetLE<uint64_t>()); }
    uint64_t ReadULong() { return GetLE<uint64_t>(); }
    float ReadFloat() { return FloatFrom(GetLE<uint32_t>(), precision_); }
    double ReadDouble() { return DoubleFrom(GetLE<uint64_t>(), precision_); }
    int64_t ReadInteger() {
        switch (ReadByte()) {
            case kTagU8: return ReadByte();
            case kTagI16: return ReadShort();
            case kTagU16: return ReadUShort();
            case kTagI32: return ReadInt();
            case kTagU32: return ReadUInt();
            case kTagI64: return ReadLong();
            default: return INT64_MIN;
        }
    }

private:
    // n bytes at the cursor (see FBytes::Get); past the storage a failure, with the cursor unmoved.
    const uint8_t* Get(int n) {
        if (!run_.Advance(static_cast<uint32_t>(n))) [[unlikely]] FailRead(static_cast<int32_t>(run_.Pos(b_.mBuffer.data())), n, cap_);
        return run_.Last(static_cast<uint32_t>(n));
    }
    template <class U> U GetLE() { return core::raw::LoadLE<U>(Get(sizeof(U))); }

    FBytes& b_;
    core::raw::Run run_;   // over Position, taken as an unsigned 32-bit value (a negative one never fits)
    uint64_t cap_;
    uint32_t precision_;
};

// Single values go straight through Put and Get; tagged integers through a cursor (a tag and a
// value in one).
inline void FBytes::Write(uint8_t v) { *Put(1) = v; }
inline void FBytes::Write(bool v) { *Put(1) = v ? 1 : 0; }
inline void FBytes::Write(int16_t v) { PutLE(static_cast<uint16_t>(v)); }
inline void FBytes::Write(uint16_t v) { PutLE(v); }
inline void FBytes::Write(int32_t v) { PutLE(static_cast<uint32_t>(v)); }
inline void FBytes::Write(uint32_t v) { PutLE(v); }
inline void FBytes::Write(int64_t v) { PutLE(static_cast<uint64_t>(v)); }
inline void FBytes::Write(uint64_t v) { PutLE(v); }
inline void FBytes::Write(float v) { PutLE(FloatBits(v, FloatPrecision)); }
inline void FBytes::Write(double v) { PutLE(DoubleBits(v, FloatPrecision)); }
inline void FBytes::WriteInteger(int64_t v) { WriteCursor(*this).WriteInteger(v); }
inline uint8_t FBytes::ReadByte() { return GetLE<uint8_t>(); }
inline bool FBytes::ReadBool() { return GetLE<uint8_t>() == 1; }
inline int16_t FBytes::ReadShort() { return static_cast<int16_t>(GetLE<uint16_t>()); }
inline uint16_t FBytes::ReadUShort() { return GetLE<uint16_t>(); }
inline int32_t FBytes::ReadInt() { return static_cast<int32_t>(GetLE<uint32_t>()); }
inline uint32_t FBytes::ReadUInt() { return GetLE<uint32_t>(); }
inline int64_t FBytes::ReadLong() { return static_cast<int64_t>(GetLE<uint64_t>()); }
inline uint64_t FBytes::ReadULong() { return GetLE<uint64_t>(); }
inline float FBytes::ReadFloat() { return FloatFrom(GetLE<uint32_t>(), FloatPrecision); }
inline double FBytes::ReadDouble() { return DoubleFrom(GetLE<uint64_t>(), FloatPrecision); }
inline int64_t FBytes::ReadInteger() { return ReadCursor(*this).ReadInteger(); }

// Arrays of scalars go through one cursor; texts and nested arrays element by element.
template <class T>
    requires IsArrayElement<T>
void FBytes::Write(const std::vector<T>& v) {
    WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength);
    if constexpr (std::is_arithmetic_v<T>) {
        WriteCursor w(*this);
        for (const T& e : v) w.Write(e);
    } else {
        for (const auto& e : v) Write(e);
    }
}
inline void FBytes::WriteInteger(const std::vector<int64_t>& v) {
    WriteLength(static_cast<int>(v.size()), ArrayHeadByteLength);
    WriteCursor w(*this);
    for (int64_t e : v) w.WriteInteger(e);
}

}  // namespace FrameWork

#include "core/type_of.h"

template <class T>
T FrameWork::FBytes::Decode(FBytes& bytes) {
    return DecodeRead(bytes, core::TypeOf<T>()).template As<T>();
}
