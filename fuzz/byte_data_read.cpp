// Reads arbitrary bytes as ByteData values; prefixed blocks are written back and read again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "config/byte_data.h"

using FrameWork::ByteData;

// The first byte picks the kinds of read and the rest is the data; what was read before the end or
// a failure is kept, written to a second buffer and compared.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t op = data[0];
    ByteData in(std::optional<ByteData::Bytes>(ByteData::Bytes(data + 1, data + size)));
    ByteData out;
    std::vector<std::optional<ByteData::Bytes>> blocks;
    std::vector<std::optional<std::string>> texts;
    try {
        for (int i = 0; i < 64 && in.position() < in.capacity(); ++i) {
            // Four two-bit choices taken in turn, lowest first: 0xE4 gives cases 0, 1, 2, 3, then
            // repeats.
            switch ((op >> (i % 4 * 2)) & 3) {
                case 0: blocks.push_back(in.readData()); break;
                case 1: texts.push_back(in.readString()); break;
                case 2: texts.push_back(in.readString("utf-16")); break;
                default: in.readLength(); in.readDouble(); break;
            }
        }
    } catch (const std::exception&) {
    }
    // Blocks go first and texts after, whatever order they were read in, so the checks below must
    // follow the same order.
    for (const auto& b : blocks) out.writeData(b);
    for (const auto& t : texts) out.writeByString(t);
    ByteData again(std::optional<ByteData::Bytes>(out.toArray()));
    for (const auto& b : blocks)
        if (again.readData() != b) __builtin_trap();
    for (const auto& t : texts)
        if (again.readString() != t) __builtin_trap();
    return 0;
}
