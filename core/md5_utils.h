// MD5 digests of bytes, texts and files as 32 lowercase hexadecimal digits (OpenSSL EVP).
// Stateless: safe on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace QuarnCore::Misc {

class MD5Utils {
public:
    // Digest of the bytes.
    static std::string GetMD5(std::span<const uint8_t> bytes);

    // Digest of the text's UTF-8 bytes (no byte-order mark is added).
    static std::string GetMD5(std::string_view str);
    static std::string GetMD5(const char* str) { return GetMD5(std::string_view(str)); }

    // Digest of a file's whole content; none, without touching the file, when its name begins
    // with ".". A file that cannot be opened or read throws core::IOException.
    static std::optional<std::string> GetMD5(const std::filesystem::directory_entry& file);

    // Digest of a file's whole content, read to its end whatever its name. A file that cannot be
    // opened or read throws core::IOException.
    static std::string GetFileMD5(const std::filesystem::path& path);
};

}  // namespace QuarnCore::Misc
