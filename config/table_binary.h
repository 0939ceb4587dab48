// Reading the binary form of a configuration table: header of column names, then row records.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuarnCore::TableBinary {

// File layout (all integers big-endian):
//   offset 0: row count R (int32); offset 4: column count C (int32);
//   from 8:   C column names, each a length-prefixed string (prefix = UTF-8 byte count + 1, so 0x80
//             is a null name and 0x81 an empty one);
//   then:     R records of payload size S (int32, at least 1), row id (int64), S payload bytes.
// Bytes after the last record are ignored.

// Failure texts start with the store's type name, as the store reports them.
inline constexpr const char* kOwner = "QuarnCore.ConfigManager";
inline constexpr int kMaxDataLength = 0x100000;

struct Header {
    int rows = 0;
    std::vector<std::optional<std::string>> names;
    size_t end = 0;   // offset of the first record
};

// Reads R, C and the names; throws on a bad prefix, an overlong name or a truncated header.
Header ReadHeader(const uint8_t* data, size_t size);

// Reads the R records after the header, calling onRow(id, offset, size) for each in file order;
// throws on a record size below 1 or a payload past the end of the data. Duplicate ids are the
// caller's to detect (it throws DuplicateId()).
template <class OnRow>
void ReadRows(const uint8_t* data, size_t size, const Header& h, OnRow&& onRow);

[[noreturn]] void Truncated(size_t at);
[[noreturn]] void BadRowSize(int s);
[[noreturn]] void RowOverflow(int s, size_t at);
[[noreturn]] void DuplicateId(int64_t id);

inline uint32_t Be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}
inline uint64_t Be64(const uint8_t* p) { return static_cast<uint64_t>(Be32(p)) << 32 | Be32(p + 4); }

template <class OnRow>
void ReadRows(const uint8_t* data, size_t size, const Header& h, OnRow&& onRow) {
    size_t at = h.end;
    for (int r = 0; r < h.rows; ++r) {
        if (at > size || size - at < 12) Truncated(at + 12);
        int s = static_cast<int32_t>(Be32(data + at));
        int64_t id = static_cast<int64_t>(Be64(data + at + 4));
        at += 12;
        if (s <= 0) BadRowSize(s);
        if (static_cast<size_t>(s) > size - at) RowOverflow(s, at);
        onRow(id, at, static_cast<size_t>(s));
        at += static_cast<size_t>(s);
    }
}

}  // namespace QuarnCore::TableBinary
