// BoundedBytes: little-endian reads over the bytes of one debug section (the trace readers' unit
// entries and line programs); any read past the end marks the reader failed, moves it to the end and
// gives 0 or an empty text, so a damaged section never reads outside its bytes.
// The number reads are forced inline: the decoders call them once or more an opcode or attribute,
// and a call of its own (through the library's symbol table, as an inline function left out of
// line in a shared library is called) cost more than the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace diag {

class BoundedBytes {
public:
    BoundedBytes(std::string_view bytes, std::size_t at)
        : begin_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(begin_ + bytes.size()) {
        if (at > bytes.size()) Fail();
        else at_ = begin_ + at;
    }

    bool Failed() const { return failed_; }
    std::size_t At() const { return static_cast<std::size_t>(at_ - begin_); }
    std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }  // 0 once failed
    bool AtEnd() const { return at_ == end_; }
    unsigned char Peek() const { return *at_; }  // not AtEnd()
    void Seek(std::size_t at) {  // a failed reader stays at the end
        if (at > static_cast<std::size_t>(end_ - begin_)) Fail();
        else if (!failed_) at_ = begin_ + at;
    }

    // A number of `size` bytes (8 at the most are kept).
    [[gnu::always_inline]] std::uint64_t Fixed(std::size_t size) {
        if (Left() < size) return Fail();
        std::uint64_t value = 0;
        if (size == 1) {
            value = *at_;
        } else if (size == 4) {
            std::uint32_t v;
            std::memcpy(&v, at_, 4);
            value = v;
        } else if (size == 8) {
            std::memcpy(&value, at_, 8);
        } else {
            for (std::size_t i = 0; i < size && i < 8; ++i) value |= static_cast<std::uint64_t>(at_[i]) << (8 * i);
        }
        at_ += size;
        return value;
    }
    [[gnu::always_inline]] std::uint8_t U8() { return static_cast<std::uint8_t>(Fixed(1)); }

    [[gnu::always_inline]] std::uint64_t Uleb() {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            if (at_ == end_) return Fail();
            const unsigned char byte = *at_++;
            if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
    }
    [[gnu::always_inline]] std::int64_t Sleb() {
        std::uint64_t value = 0;
        int shift = 0;
        unsigned char byte = 0;
        do {
            if (at_ == end_) return static_cast<std::int64_t>(Fail());
            byte = *at_++;
            if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (shift < 64 && (byte & 0x40)) value |= ~std::uint64_t{0} << shift;
        return static_cast<std::int64_t>(value);
    }
    [[gnu::always_inline]] void SkipLeb() {
        for (;;) {
            if (at_ == end_) return static_cast<void>(Fail());
            if (!(*at_++ & 0x80)) return;
        }
    }

    // A text up to its terminating zero (which is passed).
    std::string_view CString() {
        if (failed_) return {};
        const void* zero = std::memchr(at_, 0, Left());
        if (!zero) return Fail(), std::string_view();
        const std::string_view text(reinterpret_cast<const char*>(at_),
                                    static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - at_));
        at_ = static_cast<const unsigned char*>(zero) + 1;
        return text;
    }
    void SkipString() { CString(); }
    [[gnu::always_inline]] void Skip(std::uint64_t size) {
        if (Left() < size) Fail();
        else at_ += static_cast<std::size_t>(size);
    }

private:
    [[gnu::always_inline]] std::uint64_t Fail() {
        failed_ = true;
        at_ = end_;
        return 0;
    }

    // The bytes are [begin_, end_); the next read starts at at_ (end_ once failed).
    const unsigned char* begin_;
    const unsigned char* end_;
    const unsigned char* at_ = nullptr;
    bool failed_ = false;
};

}  // namespace diag
