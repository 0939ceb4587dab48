#include "config/fbytes.h"

#include <limits>

#include "core/codec_support.h"

namespace FrameWork {
namespace {

// Smallest power of two >= want, counting up from `start`.
int PowerOfTwoAtLeast(int64_t want, int64_t start) {
    int64_t c = start;
    while (c < want) c *= 2;
    if (c > (int64_t{1} << 30) * 2 - 1) {
        if (want > std::numeric_limits<int32_t>::max()) codec::ThrowOutOfRange("FBytes: capacity too large: " + std::to_string(want));
        c = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int>(c);
}

}  // namespace

FBytes::FBytes(int capacity) : mBuffer(static_cast<size_t>(PowerOfTwoAtLeast(capacity, 32))) {}

FBytes::FBytes(Bytes bytes, bool isUseSelf) {
    const size_t n = bytes.size();
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max())) codec::ThrowOutOfRange("FBytes: array too large");
    if (isUseSelf) {
        mBuffer = std::move(bytes);
    } else {
        mBuffer.assign(static_cast<size_t>(PowerOfTwoAtLeast(static_cast<int64_t>(bytes.size()), 32)), 0);
        std::copy(bytes.begin(), bytes.end(), mBuffer.begin());
    }
    Length = static_cast<int32_t>(n);
}

FBytes::FBytes(const Bytes& bytes, int srcOffset, int destOffset, int count) {
    if (srcOffset < 0 || destOffset < 0 || count < 0 ||
        static_cast<int64_t>(srcOffset) + count > static_cast<int64_t>(bytes.size()))
        codec::ThrowOutOfRange("FBytes: source range out of bounds: " + std::to_string(srcOffset) + "+" + std::to_string(count));
    mBuffer.assign(static_cast<size_t>(PowerOfTwoAtLeast(static_cast<int64_t>(destOffset) + count, 32)), 0);
    std::copy_n(bytes.begin() + srcOffset, count, mBuffer.begin() + destOffset);
    Length = count;
}

FBytes FBytes::CreateFromByteArrayRaw(Bytes bytes) {
    FBytes b(std::move(bytes), true);
    b.Length = 0;
    return b;
}

void FBytes::Grow(int to) {
    const int cap = PowerOfTwoAtLeast(std::max(to, 4), 1);
    Bytes next(static_cast<size_t>(cap));
    std::copy(mBuffer.begin(), mBuffer.end(), next.begin());
    mBuffer.swap(next);
}

void FBytes::FailBounds(int64_t pos, int64_t n) const { FailRead(pos, n, mBuffer.size()); }

void FBytes::FailRead(int64_t pos, int64_t n, size_t capacity) {
    codec::ThrowOutOfRange("FBytes: index out of range: " + std::to_string(pos) + "+" + std::to_string(n) +
                           " (capacity " + std::to_string(capacity) + ")");
}

void FBytes::FailFloatOverflow(double v) {
    codec::ThrowOverflow("FBytes: value out of the fixed-point range: " + std::to_string(v));
}

void FBytes::FailArrayRoom(int offset, int count, size_t size) {
    codec::ThrowOutOfRange("FBytes: array has no room for " + std::to_string(count) + " elements at offset " +
                           std::to_string(offset) + " (size " + std::to_string(size) + ")");
}

int FBytes::ReadCount(int minElementBytes) {
    const int n = ReadLength(ArrayHeadByteLength);
    if (n < 0) codec::ThrowOverflow("FBytes: invalid array count: " + std::to_string(n));
    const int64_t room = static_cast<int64_t>(mBuffer.size()) - Position;
    if (static_cast<int64_t>(n) * std::max(minElementBytes, 1) > room)
        codec::ThrowOutOfRange("FBytes: array count " + std::to_string(n) + " exceeds the remaining data");
    return n;
}

void FBytes::MakeRoom(int n) {
    const int64_t newLength = static_cast<int64_t>(Length) + n;
    if (Length < 0 || newLength > INT32_MAX) FailBounds(Length, n);
    if (newLength > static_cast<int64_t>(mBuffer.size())) Grow(static_cast<int>(newLength));
    if (Position < 0 || static_cast<int64_t>(Position) + n > static_cast<int64_t>(mBuffer.size())) FailBounds(Position, n);
}

FBytes::Storage FBytes::MakeRoomAt(FBytes& b, int32_t position, int32_t length, int n) {
    b.Position = position;
    b.Length = length;
    b.MakeRoom(n);
    return {b.mBuffer.data(), b.mBuffer.size()};
}

void FBytes::AddRaw(const uint8_t* src, int n) {
    if (n <= 0) return;
    // src may point into our own storage: growth would move it.
    if (src >= mBuffer.data() && src < mBuffer.data() + mBuffer.size()) {
        Bytes copy(src, src + n);
        std::memcpy(Put(n), copy.data(), static_cast<size_t>(n));
        return;
    }
    std::memcpy(Put(n), src, static_cast<size_t>(n));
}

void FBytes::Reset(int capacity) {
    Position = 0;
    Length = 0;
    if (capacity > 0) mBuffer.assign(static_cast<size_t>(PowerOfTwoAtLeast(capacity, 32)), 0);
}

FBytes::Bytes FBytes::GetRealSizeBytes() const {
    if (Length < 0 || static_cast<size_t>(Length) > mBuffer.size()) FailBounds(0, Length);
    return Bytes(mBuffer.begin(), mBuffer.begin() + Length);
}

void FBytes::Trim() { mBuffer = GetRealSizeBytes(); }

void FBytes::CopyTo(FBytes& destBytes, int srcIndex, int destIndex, int copyCount) const {
    if (srcIndex < 0 || destIndex < 0 || copyCount < 0 ||
        static_cast<int64_t>(srcIndex) + copyCount > static_cast<int64_t>(mBuffer.size()))
        FailBounds(srcIndex, copyCount);
    const int64_t end = static_cast<int64_t>(destIndex) + copyCount;
    if (end > std::numeric_limits<int32_t>::max()) FailBounds(destIndex, copyCount);
    if (&destBytes == this) {
        Bytes copy(mBuffer.begin() + srcIndex, mBuffer.begin() + srcIndex + copyCount);
        destBytes.AllocateMore(static_cast<int>(end));
        destBytes.Length = static_cast<int>(end);
        std::copy(copy.begin(), copy.end(), destBytes.mBuffer.begin() + destIndex);
        return;
    }
    destBytes.AllocateMore(static_cast<int>(end));
    destBytes.Length = static_cast<int>(end);
    std::copy_n(mBuffer.begin() + srcIndex, copyCount, destBytes.mBuffer.begin() + destIndex);
}

void FBytes::Contact(const FBytes& bytes) {
    if (bytes.Length < 0 || static_cast<size_t>(bytes.Length) > bytes.mBuffer.size()) bytes.FailBounds(0, bytes.Length);
    AddRaw(bytes.mBuffer.data(), bytes.Length);
}

void FBytes::SetPosAndOffsetBuffer(int newPos, int offset) {
    if (newPos < 0 || offset < 0 || newPos > Length || Length < 0 ||
        static_cast<int64_t>(Length) + offset > std::numeric_limits<int32_t>::max())
        FailBounds(newPos, offset);
    Position = newPos;
    AllocateMore(Length + offset);
    std::memmove(mBuffer.data() + newPos + offset, mBuffer.data() + newPos, static_cast<size_t>(Length - newPos));
}

void FBytes::FromStreamRead(std::istream& stream, int startPos, int count) {
    if (count < 0) FailBounds(0, count);
    AllocateMore(count);
    if (startPos >= 0 && static_cast<std::streamoff>(stream.tellg()) != startPos) stream.seekg(startPos);
    stream.read(reinterpret_cast<char*>(mBuffer.data()), count);
    Position = 0;
    Length = count;
}

void FBytes::Write(std::string_view v) {
    const std::u16string u = codec::ToUtf16(v);
    const int byteCount = static_cast<int>(u.size() * 2);
    WriteLength(byteCount, StrHeadByteLength);
    uint8_t* p = Put(byteCount);
    for (char16_t c : u) {
        *p++ = static_cast<uint8_t>(c);
        *p++ = static_cast<uint8_t>(c >> 8);
    }
}

std::string FBytes::ReadString() {
    const int n = ReadLength(StrHeadByteLength);
    if (n < 0) codec::ThrowOutOfRange("FBytes: invalid string length: " + std::to_string(n));
    if (n == 0) return std::string();
    const uint8_t* p = Get(n);
    std::u16string u;
    u.resize(static_cast<size_t>(n / 2));
    for (size_t i = 0; i < u.size(); ++i) u[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    if (n % 2) u.push_back(u'\uFFFD');  // a trailing odd byte has no code unit of its own
    return codec::ToUtf8(u);
}

FBytes::Bytes FBytes::ReadBytes() {
    const int n = ReadCount(1);
    const uint8_t* p = Get(n);
    return Bytes(p, p + n);
}

}  // namespace FrameWork
