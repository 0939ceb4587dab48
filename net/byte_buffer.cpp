/*
 * Encodes and decodes length-prefixed strings and blocks, raw byte runs and whole-buffer copies;
 * the fixed-width accessors and the ASCII fast paths stay inline in the header. A prefixed write
 * settles the final byte count first, then emits WriteLength and appends the bytes at the write
 * end. A prefixed read runs ReadLength, the size limit and TakeAt in that order, then copies the
 * bytes out. TakeAt answers an index, not a pointer, because growth replaces the array. Text in
 * other charsets passes through iconv, with UTF-8 as the form held in memory.
 */
#include "net/byte_buffer.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "core/bytes_utils.h"
#include "core/failures.h"
#include "core/utf16.h"

namespace QuarnCore {
namespace {

constexpr const char* kTypeName = "QuarnCore.ByteBuffer";

[[noreturn]] void IndexError(size_t size, long long pos, long long len) {
    throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array. index: " + std::to_string(pos) +
                            ", count: " + std::to_string(len) + ", length: " + std::to_string(size));
}

// A zero length at pos == size passes. The sum is made in 64 bits, so two large int arguments
// cannot wrap round to a small value and slip under the size.
void CheckArrayRange(size_t size, long long pos, long long len) {
    if (pos < 0 || len < 0 || static_cast<unsigned long long>(pos + len) > size) IndexError(size, pos, len);
}

std::string Lower(std::string s) { return core::AsciiToLower(s); }

bool IsUtf8Name(const std::string& lower) { return lower == "utf-8" || lower == "utf8"; }

// The charset name as the conversion library knows it.
std::string IconvName(const std::string& name) {
    // Only the lookup is case-insensitive; a name outside the table goes to iconv in the caller's
    // own spelling. The UTF-16 names get an explicit byte order, since plain "UTF-16" would leave
    // the order and a byte order mark to the library.
    std::string l = Lower(name);
    if (l == "unicode" || l == "utf-16") return "UTF-16LE";
    if (l == "bigendianunicode" || l == "unicodefffe") return "UTF-16BE";
    if (l == "us-ascii") return "ASCII";
    return name;
}

// Converts `in` from one charset to another; on failure answers false and the cause in `cause`.
bool Convert(const std::string& from, const std::string& to, const uint8_t* in, size_t n, std::string& out,
             std::string& cause) {
    // iconv_open takes the target charset first. With n == 0 the loop is skipped, so the call
    // merely tests whether the pair of charsets is supported; ReadString relies on this for its
    // probe.
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        cause = "unsupported encoding";
        return false;
    }
    out.clear();
    char* src = const_cast<char*>(reinterpret_cast<const char*>(in));
    size_t left = n;
    char chunk[1024];
    bool ok = true;
    while (left > 0) {
        char* dst = chunk;
        size_t room = sizeof chunk;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(chunk, static_cast<size_t>(dst - chunk));
        // E2BIG only means that the chunk is full: its bytes are already in `out`, and iconv has
        // advanced src and left, so the loop goes on with an empty chunk.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            cause = errno == EILSEQ ? "invalid character sequence" : "incomplete character sequence";
            ok = false;
            break;
        }
    }
    if (ok) {
        char* dst = chunk;
        size_t room = sizeof chunk;
        iconv(cd, nullptr, nullptr, &dst, &room);   // the closing shift sequence, if any
        out.append(chunk, static_cast<size_t>(dst - chunk));
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

// Each call answers the same object, and ReadData hands it out for every empty block, so a holder
// must not resize it. A buffer wrapped round it has capacity 0 and moves to its own array on the
// first write.
const ByteBuffer::Array& ByteBuffer::EMPTY_ARRAY() {
    static const Array empty = std::make_shared<Bytes>();
    return empty;
}

ByteBuffer::ByteBuffer() : mArray(std::make_shared<Bytes>(capacity)) {}

ByteBuffer::ByteBuffer(int cap) {
    if (cap <= 0) throw core::ArgumentOutOfRangeException(" <init>, invalid capatity:" + std::to_string(cap));
    mArray = std::make_shared<Bytes>(static_cast<size_t>(cap));
}

ByteBuffer::ByteBuffer(Array data) {
    if (!data) throw core::ArgumentNullException(" <init>, null data");
    // The size has to be read before the move empties `data`.
    mTop = static_cast<int>(data->size());
    mArray = std::move(data);
}

// Bytes before `index` count as already read, and the capacity is still that of the whole array.
// With 10 bytes, index 2 and length 3, the position is 2, the top is 5, and the next WriteByte
// stores into element 5 of the caller's array.
ByteBuffer::ByteBuffer(Array data, int index, int length) {
    if (!data) throw core::ArgumentNullException(" <init>, null data");
    long long size = static_cast<long long>(data->size());
    if (index < 0 || index > size) throw core::ArgumentOutOfRangeException(" <init>, invalid index:" + std::to_string(index));
    if (length < 0 || static_cast<long long>(index) + length > size)
        throw core::ArgumentOutOfRangeException(" <init>, invalid length:" + std::to_string(length));
    mArray = std::move(data);
    mTop = index + length;
    mPosition = index;
}

ByteBuffer::ByteBuffer(Bytes data) : ByteBuffer(std::make_shared<Bytes>(std::move(data))) {}

std::string ByteBuffer::ToString() const {
    return std::string(kTypeName) + "[" + std::to_string(mTop) + "," + std::to_string(mPosition) + "," +
           std::to_string(Capacity()) + "]";
}

// The wording of the literal selects the exception type: "overflow" gives IOException, "invalid
// number" gives FormatException, anything else ArgumentOutOfRangeException. Rewording a literal at
// a call site can therefore change what callers catch.
void ByteBuffer::Fail(const char* literal, long long value) const {
    std::string text = ToString() + literal + std::to_string(value);
    if (std::strstr(literal, "overflow")) throw core::IOException(text);
    if (std::strstr(literal, "invalid number")) throw core::FormatException(text);
    throw core::ArgumentOutOfRangeException(text);
}

void ByteBuffer::FailText(const char* literal, const std::string& tail) const {
    throw core::ArgumentException(ToString() + literal + tail);
}

// Lowering the top drops unread bytes from the end but may not pass the read position. Raising it
// within the capacity exposes whatever the array already holds there.
void ByteBuffer::SetTop(int top) {
    if (top < mPosition) Fail(" SetTop, invalid top:", top);
    if (top > Capacity()) SetCapacity(top);
    mTop = top;
}

// Moving backwards is allowed, which lets consumed bytes be read again.
void ByteBuffer::SetPosition(int position) {
    if (position < 0 || position > mTop) throw core::ArgumentOutOfRangeException(ToString() + " setOffset, invalid offset:" + std::to_string(position));
    mPosition = position;
}

void ByteBuffer::SetCapacity(int len) {
    // Held in 64 bits so that 2 * c + 1 cannot overflow before it is capped at the largest int.
    // From 32, a request for 100 goes through 65 to 131.
    long long c = Capacity();
    if (c >= len) return;
    while (c < len) c = std::min<long long>(2 * c + 1, 0x7FFFFFFF);
    auto grown = std::make_shared<Bytes>(static_cast<size_t>(c));
    // Only the bytes below the top move over; anything stored above it with Write(b, pos) is lost
    // here. From now on the buffer no longer shares the array it was given.
    std::copy_n(mArray->begin(), mTop, grown->begin());
    mArray = std::move(grown);
}

// The array and its bytes stay, so the capacity is reused by the next writes.
void ByteBuffer::Clear() {
    mPosition = 0;
    mTop = 0;
}

// The bound is the array size, not the write end, so indexes from the top up to the capacity are
// readable too. ReadLength depends on that for its look at the first byte.
uint8_t ByteBuffer::Read(int pos) const {
    CheckArrayRange(mArray->size(), pos, 1);
    return (*mArray)[static_cast<size_t>(pos)];
}

void ByteBuffer::Write(int b, int pos) {
    CheckArrayRange(mArray->size(), pos, 1);
    (*mArray)[static_cast<size_t>(pos)] = static_cast<uint8_t>(b);
}

void ByteBuffer::FailOffset(long long next) const {
    throw core::ArgumentOutOfRangeException(ToString() + " setOffset, invalid offset:" + std::to_string(next));
}

// Both checks come before the position changes, so a failed take consumes nothing. The error
// reports the position that would have been reached.
int ByteBuffer::TakeAt(int width) {
    int at = mPosition;
    long long next = static_cast<long long>(mPosition) + width;
    if (width < 0 || next > mTop) FailOffset(next);
    mPosition = static_cast<int>(next);
    return at;
}


// ---- length prefix, strings, blocks ---------------------------------------------------------------

void ByteBuffer::WriteLength(int n) {
    // The upper bound keeps the three forms apart: 0x20000000 + 0x20000000 would start with byte
    // 0x40, which ReadLength takes for the two-byte form.
    if (n < 0 || n >= 0x20000000) Fail(" writeLength, invalid len:", n);
    // A string of 200 bytes has n = 201 (0xC9), too large for one byte, and is stored as 0x40C9.
    // The largest one-byte value is 0x7F + 0x80 = 0xFF.
    if (n < 0x80) WriteByte(n + 0x80);
    else if (n < 0x4000) WriteShort(n + 0x4000);
    else WriteInt(n + 0x20000000);
}

int ByteBuffer::ReadLength() {
    // The first byte is looked at where it lies, even at the write end; it is consumed only by the
    // read of the chosen width, which raises the offset error when the prefix is not all there.
    int first = Read(mPosition);
    // The tests must run from the highest bound down, as each one relies on the earlier ones
    // having failed. Bytes 0x41 0x2C give 0x412C - 0x4000 = 300, the prefix of 299 bytes of
    // content.
    if (first >= 0x80) return ReadByte() - 0x80;
    if (first >= 0x40) return ReadUnsignedShort() - 0x4000;
    if (first >= 0x20) return ReadInt() - 0x20000000;
    Fail(" readLength, invalid number:", first);
}

// On false, `start` and `count` are left alone and only the prefix is consumed. If the count is
// over the limit or runs past the write end, the exception leaves the position just after the
// prefix.
bool ByteBuffer::ReadPrefixed(const char* overflowLiteral, int& start, int& count) {
    int v = ReadLength();
    if (v == 0) return false;
    count = v - 1;
    if (count > maxDataLength) Fail(overflowLiteral, count);
    start = TakeAt(count);
    return true;
}

void ByteBuffer::WriteUtfGeneral(const OptString& str) {
    if (!str) { WriteByte(0x80); return; }
    const auto* in = reinterpret_cast<const uint8_t*>(str->data());
    if (BytesUtils::ValidUtf8Prefix(in, str->size()) == str->size()) {   // valid text is written as it is
        // Compared as size_t before the cast to int, so a huge size cannot wrap into a valid
        // length. The extra 1 is the one the prefix adds.
        if (str->size() >= 0x1FFFFFFF) Fail(" writeLength, invalid len:", static_cast<long long>(str->size()) + 1);
        WriteLength(static_cast<int>(str->size()) + 1);
        AppendRaw(in, static_cast<int>(str->size()));
        return;
    }
    std::string s = BytesUtils::DecodeUtf8(in, str->size());
    if (s.size() >= 0x1FFFFFFF) Fail(" writeLength, invalid len:", static_cast<long long>(s.size()) + 1);
    WriteLength(static_cast<int>(s.size()) + 1);
    AppendRaw(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

// Turns a null pointer into "none" explicitly, because building a std::string from null is
// undefined.
void ByteBuffer::WriteUtf(const char* str) { WriteUtf(str ? OptString(str) : std::nullopt); }

ByteBuffer::OptString ByteBuffer::ReadUtfGeneral() {
    int start = 0, count = 0;
    if (!ReadPrefixed(" readUTF, data overflow:", start, count)) return std::nullopt;
    return BytesUtils::DecodeUtf8(mArray->data() + start, static_cast<size_t>(count));
}

void ByteBuffer::WriteString(const OptString& str) { WriteUtf(str); }

void ByteBuffer::WriteString(const OptString& str, const std::string& charsetName) {
    std::string lower = Lower(charsetName);
    if (IsUtf8Name(lower)) { WriteUtf(str); return; }
    std::string out, cause;
    std::string in = str ? BytesUtils::DecodeUtf8(reinterpret_cast<const uint8_t*>(str->data()), str->size())
                         : std::string();
    // Conversion is finished before the first byte is written, so a bad charset or text leaves the
    // buffer unchanged. It also runs for a null string, with empty input, so an unsupported
    // charset fails there as well.
    if (!Convert("UTF-8", IconvName(charsetName), reinterpret_cast<const uint8_t*>(in.data()), in.size(), out,
                 cause))
        FailText(" writeString, invalid charsetName:", charsetName + " " + cause);
    if (!str) { WriteByte(0x80); return; }
    if (out.size() >= 0x1FFFFFFF) Fail(" writeLength, invalid len:", static_cast<long long>(out.size()) + 1);
    WriteLength(static_cast<int>(out.size()) + 1);
    AppendRaw(reinterpret_cast<const uint8_t*>(out.data()), static_cast<int>(out.size()));
}

ByteBuffer::OptString ByteBuffer::ReadString() {
    int start = 0, count = 0;
    if (!ReadPrefixed(" readString, data overflow:", start, count)) return std::nullopt;
    return BytesUtils::DecodeUtf8(mArray->data() + start, static_cast<size_t>(count));
}

ByteBuffer::OptString ByteBuffer::ReadString(const std::string& charsetName) {
    std::string lower = Lower(charsetName);
    if (IsUtf8Name(lower)) return ReadString();
    // An unknown name fails before anything is consumed.
    std::string probe, cause;
    if (!Convert(IconvName(charsetName), "UTF-8", nullptr, 0, probe, cause))
        FailText(" readString, invalid charsetName:", charsetName + " " + cause);
    int start = 0, count = 0;
    if (!ReadPrefixed(" readString, data overflow:", start, count)) return std::nullopt;
    std::string out;
    // The block has been consumed by now: text that is malformed in this charset throws with the
    // position already past it.
    if (!Convert(IconvName(charsetName), "UTF-8", mArray->data() + start, static_cast<size_t>(count), out, cause))
        FailText(" readString, invalid charsetName:", charsetName + " " + cause);
    return out;
}

void ByteBuffer::WriteData(const Array& data) { WriteData(data.get()); }

void ByteBuffer::WriteData(const Bytes* data) {
    if (!data) { WriteByte(0x80); return; }
    WriteData(data, 0, static_cast<int>(data->size()));
}

void ByteBuffer::WriteData(const Bytes* data, int pos, int len) {
    if (!data) { WriteByte(0x80); return; }
    CheckArrayRange(data->size(), pos, len);
    WriteLength(len + 1);
    AppendRaw(data->data() + pos, len);
}

// None comes back as nullptr and an empty block as the shared empty array; otherwise the caller
// gets its own copy, independent of later writes to this buffer.
ByteBuffer::Array ByteBuffer::ReadData() {
    int start = 0, count = 0;
    if (!ReadPrefixed(" readData, data overflow:", start, count)) return nullptr;
    if (count == 0) return EMPTY_ARRAY();
    return std::make_shared<Bytes>(mArray->begin() + start, mArray->begin() + start + count);
}

// Writes no prefix, so the reader must learn the byte count some other way and pass it to
// ReadUTFBytes. Null and empty both leave no trace.
void ByteBuffer::WriteUTFBytes(const OptString& str) {
    if (!str || str->empty()) return;
    std::string s = BytesUtils::DecodeUtf8(reinterpret_cast<const uint8_t*>(str->data()), str->size());
    AppendRaw(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int>(s.size()));
}

ByteBuffer::OptString ByteBuffer::ReadUTFBytes(int len) {
    if (len < 0) return std::nullopt;
    if (len == 0) return std::string();
    if (len > maxDataLength) Fail(" readUTF, data overflow:", len);
    int start = TakeAt(len);
    return BytesUtils::DecodeUtf8(mArray->data() + start, static_cast<size_t>(len));
}

// ---- raw blocks -----------------------------------------------------------------------------------

void ByteBuffer::Write(const Bytes& data, int pos, int len) { WriteBytes(data.data(), data.size(), pos, len); }

void ByteBuffer::WriteBytes(const Bytes& b, int offset, int len) { WriteBytes(b.data(), b.size(), offset, len); }

void ByteBuffer::WriteBytes(const uint8_t* b, size_t size, int offset, int len) {
    // Tested before the range, so a zero or negative length is a no-op whatever the offset.
    if (len < 1) return;
    CheckArrayRange(size, offset, len);
    AppendRaw(b + offset, len);
}

void ByteBuffer::WriteBytes(const Bytes& b) { WriteBytes(b.data(), b.size(), 0, static_cast<int>(b.size())); }

// `offset` counts from the other buffer's read position, and the range must lie within its unread
// bytes. That buffer's position does not move.
void ByteBuffer::WriteBytes(const ByteBuffer& buffer, int offset, int len) {
    if (len < 1) return;
    CheckArrayRange(static_cast<size_t>(buffer.Length()), offset, len);
    // Copy first: the other buffer may be this one, and growing would move its bytes.
    Bytes copy(buffer.Data() + buffer.mPosition + offset, buffer.Data() + buffer.mPosition + offset + len);
    AppendRaw(copy.data(), len);
}

void ByteBuffer::Read(Bytes& data, int pos, int len) { ReadBytes(data, pos, len); }

void ByteBuffer::ReadBytes(Bytes& data, int pos, int len) {
    // The destination is checked before TakeAt, so a range that does not fit consumes nothing.
    CheckArrayRange(data.size(), pos, len);
    int start = TakeAt(len);
    std::memcpy(data.data() + pos, mArray->data() + start, static_cast<size_t>(len));
}

void ByteBuffer::ReadBytes(ByteBuffer& target, int pos, int len) {
    if (len < 0) IndexError(static_cast<size_t>(Length()), mPosition, len);
    if (static_cast<long long>(target.Capacity()) < static_cast<long long>(pos) + len + 1)
        target.SetCapacity(target.mTop + len + 32);
    CheckArrayRange(target.mArray->size(), pos, len);
    if (pos > len) target.Fail(" setOffset, invalid offset:", pos);
    if (&target == this) {
        // Source and destination may overlap in the one array, which memcpy does not allow, hence
        // the copy. Its size is capped at the unread length so that an excessive `len` reaches
        // TakeAt and throws there instead of reading past the end.
        Bytes copy(mArray->data() + mPosition, mArray->data() + mPosition + std::min(len, Length()));
        int start = TakeAt(len);
        (void)start;
        std::memcpy(target.mArray->data() + pos, copy.data(), static_cast<size_t>(len));
    } else {
        int start = TakeAt(len);
        std::memcpy(target.mArray->data() + pos, mArray->data() + start, static_cast<size_t>(len));
    }
    target.mPosition = 0;
    target.mTop = len;
    target.mPosition = pos;
}

// An empty buffer is written as an empty block (0x81), not as none. The intermediate copy also
// allows `target` to be this buffer.
void ByteBuffer::BytesWrite(ByteBuffer& target) const {
    Bytes unread = ToArray();
    target.WriteData(&unread);
}

// Replaces the whole content of this buffer with the block and restarts reading at 0. For none,
// this buffer keeps its content, though the prefix in `source` is consumed.
ByteBuffer* ByteBuffer::BytesRead(ByteBuffer& source) {
    int v = source.ReadLength();
    if (v == 0) return nullptr;
    int n = v - 1;
    if (n > maxDataLength) Fail(" bytesRead, data overflow:", n);
    int start = source.TakeAt(n);
    if (&source == this) {
        // The block lies further along in the same array that is about to be overwritten from
        // index 0, so it is set aside first.
        Bytes copy(mArray->data() + start, mArray->data() + start + n);
        if (n > Capacity()) mArray = std::make_shared<Bytes>(static_cast<size_t>(n));
        std::memcpy(mArray->data(), copy.data(), static_cast<size_t>(n));
    } else {
        // The old content is not needed, so a larger array is made at exactly n bytes instead of
        // through SetCapacity, which would copy it. When n fits, the present array is overwritten
        // in place.
        if (n > Capacity()) mArray = std::make_shared<Bytes>(static_cast<size_t>(n));
        std::memcpy(mArray->data(), source.mArray->data() + start, static_cast<size_t>(n));
    }
    mTop = n;
    mPosition = 0;
    return this;
}

// ---- whole buffer ---------------------------------------------------------------------------------

ByteBuffer::Bytes ByteBuffer::ToArray() const {
    return Bytes(mArray->begin() + mPosition, mArray->begin() + mTop);
}

// Copies from index 0, consumed bytes included, so that the read position stays meaningful. The
// clone's capacity equals its top, so its first write grows it.
ByteBuffer ByteBuffer::Clone() const {
    ByteBuffer copy(std::make_shared<Bytes>(mArray->begin(), mArray->begin() + mTop));
    copy.mPosition = mPosition;
    return copy;
}

// Consumed bytes and the read position count; capacity and bytes above the top do not.
bool ByteBuffer::Equals(const ByteBuffer& other) const {
    if (&other == this) return true;
    return mTop == other.mTop && mPosition == other.mPosition &&
           std::equal(mArray->begin(), mArray->begin() + mTop, other.mArray->begin());
}

int ByteBuffer::GetHashCode() const {
    // Unsigned, so that overflow wraps in a defined way. Runs from the last byte to the first: an
    // empty buffer gives 17, the single byte 2 gives 17 * 65537 + 2 = 1114131. The position is
    // left out, so equal buffers have equal hashes, but equal hashes do not imply Equals.
    uint32_t h = 17;
    for (int i = mTop - 1; i >= 0; --i) h = h * 65537u + (*mArray)[static_cast<size_t>(i)];
    return static_cast<int32_t>(h);
}

}  // namespace QuarnCore
