// BoundedBytes: little-endian reads over the bytes of one debug section (the trace readers' unit
// entries and line programs); any read past the end marks the reader failed, moves it to the end and
// gives 0 or an empty text, so a damaged section never reads outside its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace diag {

class BoundedBytes {
public:
    BoundedBytes(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {
        if (at_ > bytes_.size()) failed_ = true;
    }

    bool Failed() const { return failed_; }
    std::size_t At() const { return at_; }
    std::size_t Left() const { return failed_ ? 0 : bytes_.size() - at_; }
    bool AtEnd() const { return failed_ || at_ >= bytes_.size(); }
    unsigned char Peek() const { return static_cast<unsigned char>(bytes_[at_]); }  // not AtEnd()
    void Seek(std::size_t at) {
        if (at > bytes_.size()) Fail();
        else at_ = at;
    }

    // A number of `size` bytes (8 at the most are kept).
    std::uint64_t Fixed(std::size_t size) {
        if (Left() < size) return Fail();
        std::uint64_t value = 0;
        if (size == 4) {
            std::uint32_t v;
            std::memcpy(&v, bytes_.data() + at_, 4);
            value = v;
        } else if (size == 8) {
            std::memcpy(&value, bytes_.data() + at_, 8);
        } else {
            for (std::size_t i = 0; i < size && i < 8; ++i)
                value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        }
        at_ += size;
        return value;
    }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Fixed(1)); }

    std::uint64_t Uleb() {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            if (Left() == 0) return Fail();
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
    }
    std::int64_t Sleb() {
        std::uint64_t value = 0;
        int shift = 0;
        unsigned char byte = 0;
        do {
            if (Left() == 0) return static_cast<std::int64_t>(Fail());
            byte = static_cast<unsigned char>(bytes_[at_++]);
            if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        if (shift < 64 && (byte & 0x40)) value |= ~std::uint64_t{0} << shift;
        return static_cast<std::int64_t>(value);
    }
    void SkipLeb() {
        for (;;) {
            if (Left() == 0) return static_cast<void>(Fail());
            if (!(static_cast<unsigned char>(bytes_[at_++]) & 0x80)) return;
        }
    }

    // A text up to its terminating zero (which is passed).
    std::string_view CString() {
        if (failed_) return {};
        const std::size_t end = bytes_.find('\0', at_);
        if (end == std::string_view::npos) return Fail(), std::string_view();
        const std::string_view text = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        return text;
    }
    void SkipString() { CString(); }
    void Skip(std::uint64_t size) {
        if (Left() < size) Fail();
        else at_ += static_cast<std::size_t>(size);
    }

private:
    std::uint64_t Fail() {
        failed_ = true;
        at_ = bytes_.size();
        return 0;
    }

    std::string_view bytes_;
    std::size_t at_;
    bool failed_ = false;
};

}  // namespace diag
