// Reads arbitrary bytes as FBytes values; what was read is written back, read again and compared.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "config/fbytes.h"

using FrameWork::FBytes;

// Byte 0 selects the reads and the array head width, and the rest is the data. Values read before
// a failure are kept, written to a second buffer grouped by kind rather than in reading order, and
// read back in that same grouping. An exception while writing or rereading is not caught, so it
// stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t ops = data[0];
    FBytes in(FBytes::Bytes(data + 1, data + size), true);
    in.ArrayHeadByteLength = (ops & 0x80) ? 4 : 2;
    std::vector<int64_t> ints;
    std::vector<std::string> texts;
    std::vector<std::vector<std::vector<std::vector<int64_t>>>> cubes;
    std::vector<std::vector<std::string>> lists;
    try {
        for (int i = 0; i < 32 && !in.IsReadToEnd(); ++i) {
            // The shift cycles through 0, 2 and 4. For ops 0x24 the reads are ReadInteger,
            // ReadString, ReadIntegers3, then the same again.
            switch ((ops >> (i % 3 * 2)) & 3) {
                case 0: ints.push_back(in.ReadInteger()); break;
                case 1: texts.push_back(in.ReadString()); break;
                case 2: cubes.push_back(in.ReadIntegers3()); break;
                default: lists.push_back(in.ReadStrings()); break;
            }
        }
    } catch (const std::exception&) {
    }
    FBytes out;
    out.ArrayHeadByteLength = in.ArrayHeadByteLength;
    for (int64_t v : ints) out.WriteInteger(v);
    for (const auto& t : texts) out.Write(t);
    for (const auto& c : cubes) out.WriteInteger(c);
    for (const auto& l : lists) out.Write(l);
    FBytes again(out.GetRealSizeBytes(), true);
    again.ArrayHeadByteLength = in.ArrayHeadByteLength;
    for (int64_t v : ints)
        if (again.ReadInteger() != v) __builtin_trap();
    for (const auto& t : texts)
        if (again.ReadString() != t) __builtin_trap();
    for (const auto& c : cubes)
        if (again.ReadIntegers3() != c) __builtin_trap();
    for (const auto& l : lists)
        if (again.ReadStrings() != l) __builtin_trap();
    // Equal values are not enough: leftover bytes mean that the writers produced more than the
    // readers consumed.
    if (!again.IsReadToEnd()) __builtin_trap();
    return 0;
}
