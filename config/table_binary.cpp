/*
 * Parses the table header into row count, column names and the offset where the records start, and
 * raises the failures that ReadRows shares. A single offset moves through the data, and each read
 * is preceded by a check that the bytes are there.
 */
#include "config/table_binary.h"

#include "core/failures.h"

#include "core/bytes_utils.h"

namespace QuarnCore::TableBinary {
namespace {

std::string Owner() { return kOwner; }

}  // namespace

void Truncated(size_t at) { throw core::ArgumentOutOfRangeException(Owner() + " setOffset, invalid offset:" + std::to_string(at)); }
void BadRowSize(int s) { throw core::InvalidOperationException(Owner() + " readRow, invalid size:" + std::to_string(s)); }
// Reports where the payload would have ended: s = 100 at offset 40 gives 140.
void RowOverflow(int s, size_t at) {
    throw core::ArgumentOutOfRangeException(Owner() + " setOffset, invalid offset:" + std::to_string(at + static_cast<size_t>(s)));
}
void DuplicateId(int64_t id) { throw core::InvalidOperationException(Owner() + " readRow, duplicate id:" + std::to_string(id)); }

Header ReadHeader(const uint8_t* data, size_t size) {
    Header h;
    if (size < 8) Truncated(8);
    h.rows = static_cast<int32_t>(Be32(data));
    int columns = static_cast<int32_t>(Be32(data + 4));
    size_t at = 8;
    for (int c = 0; c < columns; ++c) {
        if (at >= size) Truncated(at + 1);
        uint8_t first = data[at];
        long long v;
        // The first byte's range gives the prefix width: 0x85 alone is 5, 0x40 0x81 is 0x81 = 129,
        // and 0x20 0x00 0x40 0x00 is 0x4000.
        if (first >= 0x80) {
            v = first - 0x80;
            at += 1;
        } else if (first >= 0x40) {
            if (size - at < 2) Truncated(at + 2);
            v = (data[at] << 8 | data[at + 1]) - 0x4000;
            at += 2;
        } else if (first >= 0x20) {
            if (size - at < 4) Truncated(at + 4);
            v = static_cast<long long>(Be32(data + at)) - 0x20000000;
            at += 4;
        } else {
            throw core::FormatException(Owner() + " readLength, invalid number:" + std::to_string(first));
        }
        // The prefix holds the byte count plus one, so 0x85 announces four bytes, and 0 leaves n
        // at -1 for a null name.
        long long n = v - 1;
        if (n < 0) {
            h.names.emplace_back(std::nullopt);
            continue;
        }
        if (n > kMaxDataLength) throw core::IOException(Owner() + " readUTF, data overflow:" + std::to_string(n));
        // The prefix checks keep at within size, so the subtraction cannot wrap.
        if (static_cast<size_t>(n) > size - at) Truncated(at + static_cast<size_t>(n));
        h.names.emplace_back(BytesUtils::DecodeUtf8(data + at, static_cast<size_t>(n)));
        at += static_cast<size_t>(n);
    }
    h.end = at;
    return h;
}

}  // namespace QuarnCore::TableBinary
