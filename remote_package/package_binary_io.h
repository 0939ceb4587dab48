// The binary forms of the remote-package module, field by field: little-endian integers, and
// strings as their UTF-8 byte count in 7-bit groups followed by the bytes, with no terminator.
//
// A 7-bit length carries seven bits a byte, least significant group first; every byte but the last
// has its top bit set. 127 is 7F, 128 is 80 01, 300 is AC 02. A length takes at most five bytes and
// never exceeds 2,147,483,647.
//
// PackageBinaryReader reads bytes that came from the network: every read checks what is left, and a
// count is checked against the least room its items need before anything is sized by it, so that a
// damaged input fails with a FormatException naming the field and allocates nothing beyond its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PackageBinaryWriter {
public:
    explicit PackageBinaryWriter(std::vector<uint8_t>& out) : out_(out) {}

    void WriteByte(uint8_t v) { out_.push_back(v); }
    void WriteUInt16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void WriteUInt32(uint32_t v) {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
    void Write7BitEncodedInt(uint32_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<uint8_t>(v));
    }
    // Fails for a text of more than 2,147,483,647 bytes.
    void WriteString(std::string_view s);

    std::size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

class PackageBinaryReader {
public:
    // `source` names the input in failures ("The remote catalogue").
    PackageBinaryReader(std::span<const uint8_t> bytes, std::string_view source) : bytes_(bytes), source_(source) {}

    uint8_t ReadByte(const char* field) {
        Need(1, field);
        return bytes_[pos_++];
    }
    uint16_t ReadUInt16(const char* field) {
        Need(2, field);
        uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t ReadUInt32(const char* field) {
        Need(4, field);
        uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | (static_cast<uint32_t>(bytes_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(bytes_[pos_ + 2]) << 16) | (static_cast<uint32_t>(bytes_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    int32_t ReadInt32(const char* field) { return static_cast<int32_t>(ReadUInt32(field)); }
    // A 7-bit length: at most five bytes, at most 2,147,483,647.
    int32_t Read7BitEncodedInt(const char* field);
    // A 7-bit length and that many bytes, into `out`.
    void ReadString(std::string& out, const char* field) {
        // a length below 128 is one byte
        if (pos_ < bytes_.size() && bytes_[pos_] < 0x80 && bytes_[pos_] < bytes_.size() - pos_) {
            const std::size_t n = bytes_[pos_];
            out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_ + 1), n);
            pos_ += 1 + n;
            return;
        }
        ReadLongString(out, field);
    }

    // Fails unless `count` items of at least `minBytes` bytes each fit in what is left.
    void CheckCount(uint64_t count, std::size_t minBytes, const char* field) {
        if (count * minBytes > Remaining()) Fail(field, "runs past the end of the data");
    }
    // The item that the following fields belong to, named in failures ("package", 3); none for -1.
    void SetItem(const char* kind, int64_t index) {
        itemKind_ = kind;
        itemIndex_ = index;
    }

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    // Throws core::FormatException "<source>: the <field> [of <item> <index>] <problem>".
    [[noreturn]] void Fail(const char* field, std::string_view problem) const;

private:
    void ReadLongString(std::string& out, const char* field);
    void Need(std::size_t n, const char* field) const {
        if (n > bytes_.size() - pos_) Fail(field, "runs past the end of the data");
    }

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string_view source_;
    const char* itemKind_ = nullptr;
    int64_t itemIndex_ = -1;
};
