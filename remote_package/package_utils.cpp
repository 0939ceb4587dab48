#include "remote_package/package_utils.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <streambuf>
#include <system_error>

#include "platform/engine/web_request.h"
#include "remote_package/multi_file_read_stream.h"

namespace {

// Reads stay within the first-level cache, so the copy out of a stream costs little beside the CRC.
constexpr std::size_t kCrcReadChunk = 16 * 1024;

std::array<uint32_t, 256> MakeCrcTable(uint32_t polynomial) {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int k = 0; k < 8; ++k) v = (v & 1u) ? (v >> 1) ^ polynomial : v >> 1;
        t[i] = v;
    }
    return t;
}

// The package checksum: the digest's four bytes read as a little-endian number.
uint32_t DigestAsPackageCrc(const std::array<uint8_t, 4>& d) {
    return static_cast<uint32_t>(d[0]) | static_cast<uint32_t>(d[1]) << 8 | static_cast<uint32_t>(d[2]) << 16 |
           static_cast<uint32_t>(d[3]) << 24;
}

// Takes a pooled hash object for one checksum and gives it back afterwards, also on a failure.
class PooledCrc {
public:
    PooledCrc() : crc(PackageUtils::CrcPool().Spwan()) { crc->Initialize(); }
    ~PooledCrc() { PackageUtils::CrcPool().Recycle(std::move(crc)); }
    PooledCrc(const PooledCrc&) = delete;
    PooledCrc& operator=(const PooledCrc&) = delete;
    PackageUtils::Crc32& operator*() { return *crc; }
    PackageUtils::Crc32* operator->() { return crc.get(); }

private:
    std::shared_ptr<PackageUtils::Crc32> crc;
};

// A read buffer per thread, so that a check allocates nothing after a thread's first.
std::vector<uint8_t>& CrcReadBuffer() {
    thread_local std::vector<uint8_t> buf(kCrcReadChunk);
    return buf;
}

}  // namespace

const std::array<uint32_t, 256>& PackageUtils::Crc32::DefaultTable() {
    static const std::array<uint32_t, 256> table = MakeCrcTable(DefaultPolynomial);
    return table;
}

PackageUtils::Crc32::Crc32() : Crc32(DefaultPolynomial, DefaultSeed) {}

PackageUtils::Crc32::Crc32(uint32_t polynomial, uint32_t seedValue)
    : table(&DefaultTable()), zlibArithmetic(polynomial == DefaultPolynomial), seed(seedValue), hash(seedValue) {
    if (!zlibArithmetic) {
        ownTable = MakeCrcTable(polynomial);
        table = &ownTable;
    }
}

void PackageUtils::Crc32::HashCore(std::span<const uint8_t> bytes) {
    if (zlibArithmetic) {
        // zlib's value is the complement of the running one, before and after.
        uLong z = ~hash & 0xFFFFFFFFu;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t n = std::min<std::size_t>(bytes.size() - done, 1u << 30);
            z = crc32(z, bytes.data() + done, static_cast<uInt>(n));
            done += n;
        }
        hash = ~static_cast<uint32_t>(z);
        return;
    }
    const auto& t = *table;
    uint32_t h = hash;
    for (uint8_t b : bytes) h = t[(h ^ b) & 0xFFu] ^ (h >> 8);
    hash = h;
}

std::array<uint8_t, 4> PackageUtils::Crc32::HashFinal() {
    const uint32_t v = ~hash;
    hash = seed;
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

SimpleObjectPool<PackageUtils::Crc32>& PackageUtils::CrcPool() {
    static SimpleObjectPool<Crc32> pool(1, [] { return std::make_shared<Crc32>(); });
    return pool;
}

uint32_t PackageUtils::StreamCrc(std::span<const uint8_t> bytes) {
    PooledCrc crc;
    crc->HashCore(bytes);
    return DigestAsPackageCrc(crc->HashFinal());
}

// The get area of any stream buffer, for reading it in place: members taken through a class of our
// own, called on the stream's buffer.
namespace {
struct CrcStreamGetArea : std::streambuf {
    static constexpr char* (std::streambuf::*Next)() const = &CrcStreamGetArea::gptr;
    static constexpr char* (std::streambuf::*End)() const = &CrcStreamGetArea::egptr;
    static constexpr void (std::streambuf::*Skip)(int) = &CrcStreamGetArea::gbump;
};
}  // namespace

uint32_t PackageUtils::StreamCrc(std::istream& stream) {
    PooledCrc crc;
    // Hashed where the stream buffer holds the bytes, without copying them out; each refill is the
    // buffer's own (a file buffer's read, nothing for a buffer over memory).
    if (std::streambuf* sb = stream.rdbuf()) {
        using Traits = std::streambuf::traits_type;
        for (;;) {
            char* next = (sb->*CrcStreamGetArea::Next)();
            char* end = (sb->*CrcStreamGetArea::End)();
            if (next == end) {
                if (Traits::eq_int_type(sb->sgetc(), Traits::eof())) break;
                continue;
            }
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - next), 1u << 30);
            crc->HashCore(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(next), n));
            (sb->*CrcStreamGetArea::Skip)(static_cast<int>(n));
        }
    }
    stream.setstate(std::ios::eofbit);
    return DigestAsPackageCrc(crc->HashFinal());
}

uint32_t PackageUtils::StreamCrc(MultiFileReadStream& stream) {
    PooledCrc crc;
    std::vector<uint8_t>& buf = CrcReadBuffer();
    for (;;) {
        const int got = stream.Read(buf, 0, static_cast<int>(buf.size()));
        if (got <= 0) break;
        crc->HashCore(std::span<const uint8_t>(buf.data(), static_cast<std::size_t>(got)));
    }
    return DigestAsPackageCrc(crc->HashFinal());
}

std::string PackageUtils::GetHashString(const std::vector<std::pair<std::string, std::string>>& files) {
    MultiFileReadStream stream(files);
    const uint32_t reversed = StreamCrc(stream);
    stream.Close();
    // Back to the digest's byte order: most significant first.
    const uint32_t crc = (reversed >> 24) | ((reversed >> 8) & 0xFF00u) | ((reversed << 8) & 0xFF0000u) | (reversed << 24);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

bool PackageUtils::IsNetResultError(const engine::WebRequest& request) {
    const auto r = request.GetResult();
    return r != engine::WebRequest::Result::InProgress && r != engine::WebRequest::Result::Success;
}

bool PackageUtils::IsDiskFullIOException(int32_t errorCode) {
    const uint32_t low = static_cast<uint32_t>(errorCode) & 0xFFFFu;
    return low == 39 || low == 112 || low == 314;
}

bool PackageUtils::IsDiskFullIOException(const std::exception& error) {
    if (const auto* sys = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_code& code = sys->code();
        if (code.category() == std::generic_category() || code.category() == std::system_category())
            return code.value() == ENOSPC || code.value() == EDQUOT;
        return IsDiskFullIOException(static_cast<int32_t>(code.value()));
    }
    return false;
}
