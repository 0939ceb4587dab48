// Text encodings by registered name, for the charset-taking texts of ByteData and the text and file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace FrameWork::Charset {

// Names are matched without regard to case: "utf-8", "utf-16" (little-endian, no byte-order mark),
// "utf-16le", "utf-16be", "utf-32", "us-ascii"/"ascii", "iso-8859-1"/"latin1".
// Both return false with the failure text in `error` for a name that is not supported.
bool Encode(const std::string& text, const std::string& charsetName, std::vector<uint8_t>& out, std::string& error);
bool Decode(const uint8_t* data, size_t size, const std::string& charsetName, std::string& out, std::string& error);

}  // namespace FrameWork::Charset
