// Parses arbitrary text with the framework JSON reader into a typed value, writes it, parses the
// written text again and writes it again: the two written texts must agree. The event reader
// (ParseText) and the value tree's way must give the same value, none, or the same failure.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/type_of.h"

namespace fuzz_json {

enum class Tone { Low, High = 3 };
QN_ENUM(Tone, Low, High)

struct Inner {
    int32_t n = 0;
    std::string s;
    bool b = false;
};
QN_STRUCT(Inner, QN_FIELD(n), QN_FIELD(s), QN_FIELD(b))

struct Doc {
    int64_t id = 0;
    double d = 0;
    float f = 0;
    std::string title;
    core::NullableString note;
    Tone tone = Tone::Low;
    std::vector<Inner> items;
    core::List<int32_t> numbers;
    std::map<std::string, int32_t> counts;
    engine::Color color;
    engine::Rect rect;
    char16_t ch = u'a';
    uint8_t small = 0;
};
QN_STRUCT(Doc, QN_FIELD(id), QN_FIELD(d), QN_FIELD(f), QN_FIELD(title), QN_FIELD(note), QN_FIELD(tone),
          QN_FIELD(items), QN_FIELD(numbers), QN_FIELD(counts), QN_FIELD(color), QN_FIELD(rect), QN_FIELD(ch),
          QN_FIELD(small))

// The kinds that the event reader reads itself.
struct Plain {
    int64_t id = 0;
    double d = 0;
    float f = 0;
    std::string title;
    core::NullableString note;
    Tone tone = Tone::Low;
    std::vector<Inner> items;
    core::List<int32_t> numbers;
    char16_t ch = u'a';
    uint8_t small = 0;
};
QN_STRUCT(Plain, QN_FIELD(id), QN_FIELD(d), QN_FIELD(f), QN_FIELD(title), QN_FIELD(note), QN_FIELD(tone),
          QN_FIELD(items), QN_FIELD(numbers), QN_FIELD(ch), QN_FIELD(small))

// The form of the post-processing overrides asset: a record of two parallel lists, names and an
// enumeration given by number or name.
enum class Quality { High, Medium, Low, None };
QN_ENUM(Quality, High, Medium, Low, None)
struct PostData {
    std::vector<std::string> m_SpecificName;
    std::vector<Quality> m_SpecificQuality;
};
QN_STRUCT(PostData, QN_FIELD(m_SpecificName), QN_FIELD(m_SpecificQuality))
struct PostAsset {
    PostData postProcessData;
};
QN_STRUCT(PostAsset, QN_FIELD(postProcessData))

}  // namespace fuzz_json

using namespace FrameWork::JSON;

namespace {
std::string RoundOnce(const std::string& text) {
    auto map = JSONParser::DecodeToDic(text);
    if (!map) throw std::runtime_error("unparsable");
    const core::Value v = JSONParser::ParseValue(core::TypeOf<fuzz_json::Doc>(), &*map);
    if (v.IsNone()) throw std::runtime_error("an empty object gives no value");
    return JSONEncoder::ToJSON(v);
}

// The written value, "none", or the failure's class and message.
std::string Outcome(const core::TypeInfo& t, const std::string& text, bool events) {
    try {
        core::Value v;
        if (events) {
            v = JSONParser::ParseText(t, text);
        } else if (auto map = JSONParser::DecodeToDic(text)) {
            v = JSONParser::ParseValue(t, &*map);
        }
        return v.IsNone() ? "none" : "value " + JSONEncoder::ToJSON(v);
    } catch (const std::exception& e) {
        return std::string("failure ") + typeid(e).name() + ": " + e.what();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const core::TypeInfo* t :
         {&core::TypeOf<fuzz_json::Doc>(), &core::TypeOf<fuzz_json::Plain>(), &core::TypeOf<fuzz_json::PostAsset>()})
        if (Outcome(*t, text, true) != Outcome(*t, text, false)) __builtin_trap();
    std::string once;
    try {
        once = RoundOnce(JSONParser::SplitJsonHeadTag(text));
    } catch (const std::exception&) {
        return 0;
    }
    // What the writer wrote must read back and write the same text.
    const std::string twice = RoundOnce(once);
    if (once != twice) __builtin_trap();
    return 0;
}
