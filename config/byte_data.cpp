/*
 * Keeps a growable byte buffer with a write end, _top, and a read position, _position, over a
 * single vector: writes append at _top and grow the storage when needed, reads consume from
 * _position. Blocks and strings carry a prefix made by writeLength() and read by readLength(); it
 * holds the length plus one, so that 0 means null and 1 means empty. Code that sets _top or
 * _position directly must call Refresh() afterwards. Growing replaces the storage, so a pointer
 * into it is good only until the next call that may grow.
 */
#include "config/byte_data.h"

#include <algorithm>
#include <limits>
#include <new>

#include "core/charset.h"
#include "core/codec_support.h"

namespace FrameWork {

const std::string ByteData::EMPTY_STRING;
const ByteData::Bytes ByteData::EMPTY_ARRAY;

namespace {
// Description of a buffer that has no storage yet (construction errors).
constexpr const char* kNoStorage = "FrameWork.ByteData[0,0,0]";
}  // namespace

ByteData::ByteData() : array(CAPACITY) {}

ByteData::ByteData(int capacity) {
    if (capacity <= 0) codec::ThrowArgument(std::string(kNoStorage) + " <init>, invalid capatity:" + std::to_string(capacity));
    array.resize(static_cast<size_t>(capacity));
}

ByteData::ByteData(std::optional<Bytes> data) {
    if (!data) codec::ThrowArgument(std::string(kNoStorage) + " <init>, null data");
    array = std::move(*data);
    _top = static_cast<int>(array.size());
    Refresh();
}

// Only the bytes from index to index + length are readable, but the whole array stays as storage.
// With 10 bytes, index 2 and length 5, _position is 2, _top is 7 and the next write overwrites
// byte 7.
ByteData::ByteData(std::optional<Bytes> data, int index, int length) {
    if (!data) codec::ThrowArgument(std::string(kNoStorage) + " <init>, null data");
    const int64_t n = static_cast<int64_t>(data->size());
    if (index < 0 || index > n) codec::ThrowArgument(std::string(kNoStorage) + " <init>, invalid index:" + std::to_string(index));
    if (length < 0 || static_cast<int64_t>(index) + length > n)
        codec::ThrowArgument(std::string(kNoStorage) + " <init>, invalid length:" + std::to_string(length));
    array = std::move(*data);
    _position = index;
    _top = index + length;
    Refresh();
}

std::string ByteData::ToString() const {
    return "FrameWork.ByteData[" + std::to_string(_top) + "," + std::to_string(_position) + "," +
           std::to_string(capacity()) + "]";
}

void ByteData::Fail(const std::string& text) const { codec::ThrowInvalidOperation(ToString() + text); }

void ByteData::FailBounds(int64_t pos, int64_t n) const {
    codec::ThrowOutOfRange(ToString() + " index out of range: " + std::to_string(pos) + "+" +
                                              std::to_string(n));
}

// Never shrinks. The size goes up as c * 2 + 1 until it is enough, for example 32 to 65 to 131 for
// a request of 100, and is capped at the largest int. Only the bytes below _top are carried over;
// the rest of the new storage is zero.
void ByteData::setCapacity(int len) {
    int64_t c = capacity();
    if (c >= len) return;
    const int64_t limit = std::numeric_limits<int>::max();
    while (c < len) c = std::min<int64_t>(c * 2 + 1, limit);
    Bytes next(static_cast<size_t>(c));
    const int keep = std::clamp(_top, 0, capacity());
    std::copy_n(array.begin(), keep, next.begin());
    array.swap(next);
}

void ByteData::GrowForFixed(int n) {
    if (_top < 0) FailBounds(_top, n);
    setCapacity(_top + 32);
    (void)n;
}

// For a caller that tracks the write end in its own variable. That value is stored back first,
// because growing keeps only the bytes below _top, and the new pointer and size are returned
// because the old ones no longer hold.
ByteData::Storage ByteData::GrowAt(ByteData& b, int top, int n) {
    b._top = top;
    b.Refresh();
    b.GrowForFixed(n);
    if (static_cast<int64_t>(b.array.size()) - top < n) b.FailBounds(top, n);   // the write end is near 2^31
    return {b.array.data(), static_cast<int64_t>(b.array.size())};
}

void ByteData::FailTakeAt(ByteData& b, int position, int n) {
    b._position = position;
    b.Refresh();
    b.FailBounds(position, n);
}

// Can raise the end as well as lower it, though not below _position. Bytes gained within the
// present capacity are not cleared and show what was there before.
void ByteData::setTop(int top) {
    if (top < _position) Fail(" setTop, invalid top:" + std::to_string(top));
    setCapacity(top);
    _top = top;
    Refresh();
}

void ByteData::setOffset(int offset) {
    if (offset < 0 || offset > _top) Fail(" setOffset, invalid offset:" + std::to_string(offset));
    _position = offset;
    Refresh();
}

// Moves the unread bytes to the front to win back room without growing: with _position 3 and _top
// 10, seven bytes move, _top becomes 7 and _position 0. The two ranges can overlap, hence memmove.
void ByteData::zeroOffset() {
    if (_position <= 0) return;
    const int n = std::max(0, _top - _position);
    CheckRange(_position, n);
    std::memmove(array.data(), array.data() + _position, static_cast<size_t>(n));
    _top -= _position;
    _position = 0;
    Refresh();
}

void ByteData::write(const Bytes& data, int pos, int len) {
    if (len <= 0) return;
    if (pos < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(data.size()))
        codec::ThrowOutOfRange("ByteData.write: source range out of bounds: " + std::to_string(pos) +
                                                  "+" + std::to_string(len));
    if (_top < 0) FailBounds(_top, len);
    if (static_cast<int64_t>(_top) + len > capacity()) {
        if (static_cast<int64_t>(_top) + len > std::numeric_limits<int>::max()) FailBounds(_top, len);
        // data may be our own storage: take a copy before growing.
        if (&data == &array) {
            // Growing keeps only the bytes below _top, so without the copy a source range reaching
            // past _top would come out as zeros.
            Bytes copy(data.begin() + pos, data.begin() + pos + len);
            setCapacity(_top + len);
            std::memcpy(array.data() + _top, copy.data(), static_cast<size_t>(len));
            Advance(len);
            return;
        }
        setCapacity(_top + len);
    }
    // The source may be this buffer's own array and overlap the target, which memcpy does not
    // allow.
    std::memmove(array.data() + _top, data.data() + pos, static_cast<size_t>(len));
    Advance(len);
}

// offset counts from b's read position, since toArray() returns only the unread bytes. The copy
// also lets a buffer be appended to itself, and b's position does not move.
void ByteData::writeBytes(const ByteData& b, uint32_t offset, uint32_t len) {
    const Bytes src = b.toArray();
    if (len > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        offset > static_cast<uint32_t>(std::numeric_limits<int>::max()))
        codec::ThrowOutOfRange("ByteData.writeBytes: source range out of bounds");
    write(src, static_cast<int>(offset), static_cast<int>(len));
}

void ByteData::read(Bytes& data, int pos, int len) {
    if (len < 0 || pos < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(data.size()))
        codec::ThrowOutOfRange("ByteData.read: destination range out of bounds: " +
                                                  std::to_string(pos) + "+" + std::to_string(len));
    if (len == 0) return;
    const uint8_t* p = Take(len);
    std::memmove(data.data() + pos, p, static_cast<size_t>(len));
}

void ByteData::readBytes(ByteData& data, int pos, int len) {
    if (len < 0 || pos < 0) FailBounds(pos, len);
    CheckRange(_position, len);
    if (static_cast<int64_t>(data.capacity()) < static_cast<int64_t>(pos) + len + 1) data.setCapacity(len + data._top + 32);
    data.CheckRange(pos, len);
    const uint8_t* p = Take(len);
    std::memmove(data.array.data() + pos, p, static_cast<size_t>(len));
    data._top = len;
    data._position = pos;
    data.Refresh();
}

// The first byte tells the size: 5 becomes the single byte 0x85, 300 the two-byte 0x412C and
// 20,000 the four-byte 0x20004E20. First bytes from 0x80, 0x40 and 0x20 up form separate ranges,
// which readLength() relies on.
void ByteData::writeLength(int len) {
    if (len < 0 || len >= 0x20000000) Fail(" writeLength, invalid len:" + std::to_string(len));
    if (len < 0x80) writeByte(len + 0x80);
    else if (len < 0x4000) writeShort(len + 0x4000);
    else writeInt(len + 0x20000000);
}

// Looks at the first byte without consuming it, then reads the whole number and takes the marker
// off: 0x412C - 0x4000 = 300. A first byte below 0x20 is no valid prefix and fails with the
// position unmoved.
int ByteData::readLength() {
    CheckRange(_position, 1);
    const int first = array[static_cast<size_t>(_position)];
    if (first >= 0x80) return readUnsignedByte() - 0x80;
    if (first >= 0x40) {
        CheckRange(_position, 2);
        return readUnsignedShort() - 0x4000;
    }
    if (first >= 0x20) {
        CheckRange(_position, 4);
        return readInt() - 0x20000000;
    }
    Fail(" readLength, invalid number:" + std::to_string(first));
}

void ByteData::writeData(const std::optional<Bytes>& data) {
    if (!data) { writeLength(0); return; }
    writeData(data, 0, static_cast<int>(data->size()));
}

// The bytes 1, 2, 3 are stored as 0x84 01 02 03, the prefix being 3 + 1. A len of -1 is accepted
// and writes the null mark alone.
void ByteData::writeData(const std::optional<Bytes>& data, int pos, int len) {
    if (!data) { writeLength(0); return; }
    if (len > 0 && (pos < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(data->size())))
        codec::ThrowOutOfRange("ByteData.writeData: source range out of bounds: " +
                                                  std::to_string(pos) + "+" + std::to_string(len));
    if (len >= 0x20000000 - 1 || len < -1) Fail(" writeLength, invalid len:" + std::to_string(len + 1));
    // Reserve room for prefix and block together so that a failure cannot leave a lone prefix.
    const int64_t need = static_cast<int64_t>(_top) + 4 + std::max(len, 0);
    if (need > std::numeric_limits<int>::max()) FailBounds(_top, len);
    if (need > capacity()) {
        Bytes copy;
        const Bytes* src = &*data;
        if (src == &array) { copy = *src; src = &copy; }
        setCapacity(static_cast<int>(need));
        writeLength(len + 1);
        write(*src, pos, len);
        return;
    }
    writeLength(len + 1);
    write(*data, pos, len);
}

// Shared by readData() and readString(); overflowText names the caller in the error. Null comes
// back as nullopt and an empty block as an empty array, so the two stay distinct.
std::optional<ByteData::Bytes> ByteData::ReadBlock(const char* overflowText) {
    const int start = _position;
    const int n = readLength() - 1;
    if (n < 0) return std::nullopt;
    if (n > MAX_DATA_LENGTH) Fail(overflowText + std::to_string(n));
    if (n == 0) return EMPTY_ARRAY;
    if (static_cast<int64_t>(_position) + n > static_cast<int64_t>(array.size())) {
        _position = start;  // a block cut short consumes nothing
        Refresh();
        FailBounds(_position, n);
    }
    const uint8_t* p = Take(n);
    return Bytes(p, p + n);
}

std::optional<ByteData::Bytes> ByteData::readData() { return ReadBlock(" readData, data overflow:"); }

void ByteData::writeByString(const std::optional<std::string>& str) {
    if (!str) { writeLength(0); return; }
    if (str->empty()) { writeLength(1); return; }
    writeData(Bytes(str->begin(), str->end()));
}

void ByteData::writeByString(const std::optional<std::string>& str, const std::string& charsetName) {
    if (!str) { writeLength(0); return; }
    if (str->empty()) { writeLength(1); return; }
    Bytes encoded;
    std::string error;
    // Encoding comes before any write, so a charset failure leaves the buffer as it was.
    if (!Charset::Encode(*str, charsetName, encoded, error))
        Fail(" writeString, invalid charsetName:" + charsetName + " " + error);
    writeData(encoded);
}

std::optional<std::string> ByteData::readString() { return readString("utf-8"); }

std::optional<std::string> ByteData::readString(const std::string& charsetName) {
    auto block = ReadBlock(" readString, data overflow:");
    if (!block) return std::nullopt;
    std::string text, error;
    if (!Charset::Decode(block->data(), block->size(), charsetName, text, error))
        Fail(" readString, invalid charsetName:" + charsetName + " " + error);
    return text;
}

// No prefix is written, so the reader must know the byte count and pass it to readUTFBytes(). Null
// and empty both write nothing and cannot be told apart later.
void ByteData::writeUTFBytes(const std::optional<std::string>& str) {
    if (!str || str->empty()) return;
    write(Bytes(str->begin(), str->end()), 0, static_cast<int>(str->size()));
}

std::optional<std::string> ByteData::readUTFBytes(int len) {
    if (len < 0) return std::nullopt;
    if (len == 0) return std::string();
    if (len > MAX_DATA_LENGTH) Fail(" readUTF, data overflow:" + std::to_string(len));
    const uint8_t* p = Take(len);
    std::string text, error;
    Charset::Decode(p, static_cast<size_t>(len), "utf-8", text, error);
    return text;
}

void ByteData::bytesWrite(ByteData& data) const {
    const int n = std::max(0, _top - _position);
    CheckRange(_position, n);
    data.writeData(Bytes(array.begin() + _position, array.begin() + _position + n));
}

// Fills this buffer from the next block in data and returns this, not a new object. A null block
// returns nullptr and leaves this buffer untouched; otherwise the old contents are replaced and
// reading starts at 0.
ByteData* ByteData::bytesRead(ByteData& data) {
    const int start = data._position;
    const int n = data.readLength() - 1;
    if (n < 0) return nullptr;
    if (n > MAX_DATA_LENGTH) Fail(" bytesRead, data overflow:" + std::to_string(n));
    if (static_cast<int64_t>(data._position) + n > static_cast<int64_t>(data.array.size())) {
        data._position = start;
        data.Refresh();
        data.FailBounds(data._position, n);
    }
    if (capacity() < n) array = Bytes(static_cast<size_t>(n));
    std::memmove(array.data(), data.array.data() + data._position, static_cast<size_t>(n));
    data._position += n;
    data.Refresh();
    _top = n;
    _position = 0;
    Refresh();
    return this;
}

ByteData::Bytes ByteData::toArray() const {
    const int n = std::max(0, _top - _position);
    CheckRange(_position, n);
    return Bytes(array.begin() + _position, array.begin() + _position + n);
}

// Copies everything below _top, bytes already read included, so the clone can be rewound too.
// Spare capacity is not copied.
ByteData ByteData::Clone() const {
    try {
        ByteData copy{std::optional<Bytes>(Bytes())};
        const int n = std::max(0, _top);
        CheckRange(0, n);
        copy.array.assign(array.begin(), array.begin() + n);
        copy._top = _top;
        copy._position = _position;
        copy.Refresh();
        return copy;
    } catch (const std::bad_alloc&) {
        Fail(" clone, capacity=" + std::to_string(capacity()));
    }
}

// The position and the bytes already read count too: two buffers with the same unread bytes but a
// different _position are unequal. Capacity is ignored.
bool ByteData::equals(const ByteData* obj) const {
    if (obj == this) return true;
    if (obj == nullptr) return false;
    if (obj->_top != _top || obj->_position != _position) return false;
    const int n = std::max(0, _top);
    CheckRange(0, n);
    obj->CheckRange(0, n);
    return std::equal(array.begin(), array.begin() + n, obj->array.begin());
}

// Runs from the last byte below _top to the first, in unsigned arithmetic so that overflow wraps.
// An empty buffer gives 17, and a single byte 1 gives 17 * 65537 + 1 = 1114130. _position is left
// out, which still gives equal buffers equal hashes.
int32_t ByteData::getHashCode() const {
    uint32_t h = 17;
    const int n = std::min(std::max(0, _top), capacity());
    for (int i = n - 1; i >= 0; --i) h = h * 65537u + array[static_cast<size_t>(i)];
    return static_cast<int32_t>(h);
}

}  // namespace FrameWork
