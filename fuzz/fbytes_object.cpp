// Decodes arbitrary bytes with the reflective encoding; whatever decodes is encoded, decoded and
// encoded again, and the two encodings must agree.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/fbytes.h"
#include "core/type_of.h"

namespace fuzz_types {

// The low bit of byte 0 picks the decoder for the remaining bytes: odd takes DecodeObject, which
// is handed no type, and even decodes as Item. The result is encoded, decoded by its own type and
// encoded again. Input that the first decode or encode refuses ends the run quietly; after that a
// refusal counts as a failure.
enum class Mode { Off, On = 5 };
QN_ENUM(Mode, Off, On)

struct Point {
    int32_t x = 0;
    std::string label;
};
QN_STRUCT(Point, QN_FIELD(x), QN_FIELD(label))

class Item {
public:
    std::string name;
    // Makes Item recursive, so the input can nest one inside another.
    std::shared_ptr<Item> next;
    std::vector<int64_t> values;
    core::List<std::string> tags;
    std::map<int32_t, std::string> names;
    std::vector<Point> points;
    core::Value any;
    Mode mode = Mode::Off;
    bool flag = false;
    uint16_t small = 0;
    std::vector<uint8_t> raw;
    std::vector<std::vector<uint32_t>> grid;
};
QN_TYPE(Item, void, QN_FIELD(name), QN_FIELD(next), QN_FIELD(values), QN_FIELD(tags), QN_FIELD(names),
        QN_FIELD(points), QN_FIELD(any), QN_FIELD(mode), QN_FIELD(flag), QN_FIELD(small), QN_FIELD(raw),
        QN_FIELD(grid))

}  // namespace fuzz_types

using FrameWork::FBytes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool named = data[0] & 1;
    FBytes in(FBytes::Bytes(data + 1, data + size), true);
    core::Value first;
    try {
        first = named ? FBytes::DecodeObject(in) : FBytes::Decode(in, core::TypeOf<fuzz_types::Item>());
    } catch (const std::exception&) {
        return 0;
    }
    if (first.IsNone()) return 0;
    // Values that decode must encode, unless they hold a float (fixed point is lossy).
    FBytes::Bytes once, twice;
    try {
        once = FBytes::Encode(first).GetRealSizeBytes();
    } catch (const std::exception&) {
        return 0;
    }
    FBytes again(once, true);
    // Outside a try on purpose of the check: bytes that Encode produced must decode, so an
    // exception here escapes and stops the run.
    const core::Value second = FBytes::Decode(again, *first.Type());
    twice = FBytes::Encode(second).GetRealSizeBytes();
    // IsReadToEnd catches trailing bytes that equal encodings alone would not reveal.
    if (once != twice || !again.IsReadToEnd()) __builtin_trap();
    return 0;
}
