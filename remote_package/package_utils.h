// PackageUtils: the checksum that verifies downloaded packages, a hex digest over a list of files and
// two error classifiers.
//
// The package checksum (StreamCrc) is the usual CRC-32 (reflected, polynomial 0xEDB88320, as zlib and
// PNG) read with its four bytes reversed: the CRC-32 0xCBF43926 of "123456789" is 0x2639F4CB here,
// the form the catalogue's package CRC holds. Crc32 objects are pooled and the default table is
// shared, so a check allocates no table; StreamCrc may run on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "remote_package/simple_object_pool.h"

class MultiFileReadStream;
namespace engine {
class WebRequest;
}

class PackageUtils {
public:
    // A CRC-32 hash object with a four-byte digest, most significant byte first. The default
    // polynomial's table is built once per process and shared; another polynomial gets its own.
    // The default polynomial's arithmetic is zlib's crc32.
    class Crc32 {
    public:
        static constexpr uint32_t DefaultPolynomial = 0xEDB88320u;
        static constexpr uint32_t DefaultSeed = 0xFFFFFFFFu;

        Crc32();
        Crc32(uint32_t polynomial, uint32_t seed);

        // Back to the seed.
        void Initialize() { hash = seed; }
        void HashCore(std::span<const uint8_t> bytes);
        // The complement of the running value, most significant byte first; the object starts over.
        std::array<uint8_t, 4> HashFinal();

        const std::array<uint32_t, 256>& Table() const { return *table; }
        // The shared table of the default polynomial.
        static const std::array<uint32_t, 256>& DefaultTable();

    private:
        const std::array<uint32_t, 256>* table;
        std::array<uint32_t, 256> ownTable{};  // another polynomial's
        bool zlibArithmetic;
        uint32_t seed;
        uint32_t hash;
    };

    // The package checksum of the bytes from the stream's position to its end.
    static uint32_t StreamCrc(std::istream& stream);
    static uint32_t StreamCrc(MultiFileReadStream& stream);
    static uint32_t StreamCrc(std::span<const uint8_t> bytes);
    // The CRC-32 of the listed files' contents, one after the other in list order, as eight
    // lower-case hex digits, most significant first. The pairs are (name, path).
    static std::string GetHashString(const std::vector<std::pair<std::string, std::string>>& files);
    // Whether an engine web request has finished with an error (not in progress and not a success).
    static bool IsNetResultError(const engine::WebRequest& request);
    // Whether an I/O error code means a full disk: its low 16 bits are 39 (handle disk full), 112
    // (disk full) or 314 (disk resources exhausted).
    static bool IsDiskFullIOException(int32_t errorCode);
    // Whether a failure is a full disk: a system error ENOSPC or EDQUOT (this system's forms), or a
    // failure whose error code passes the check above.
    static bool IsDiskFullIOException(const std::exception& error);

    // The pool StreamCrc draws from (one instance made in advance).
    static SimpleObjectPool<Crc32>& CrcPool();
};
