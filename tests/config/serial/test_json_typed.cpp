/*
 * Turns typed values into JSON text with JSONEncoder and back with JSONParser, and pins both the
 * exact text and the values read. Two sample structures registered with QN_STRUCT carry the
 * members, and a Parse helper runs the two reading steps, from text to a JsonValue tree and from
 * the tree to a typed value. Further cases cover loose boolean and enumeration input, the optional
 * head line before the JSON, and input that must be refused with a particular exception.
 */
#include <gtest/gtest.h>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/failures.h"
#include "serial_test_types.h"

using namespace FrameWork::JSON;
using namespace serial_test;

namespace serial_test {

struct Rec {
    int32_t a = 0;
    bool b = false;
    std::string s;
    Tint e = Tint::Red;
};
// The list follows the declaration order, and the exact JSON texts expected below have their
// members in this order too, so moving a member means changing those strings.
QN_STRUCT(Rec, QN_FIELD(a), QN_FIELD(b), QN_FIELD(s), QN_FIELD(e))

struct Settingsish {
    std::vector<Pair> pairs;
    core::List<float> floats;
    std::map<int32_t, std::string> names;
    core::NullableString note;
    engine::Color color;
    engine::Rect rect;
    engine::Vector3 pos;
    Rec rec;
    uint64_t big = 0;
    char16_t ch = u'x';
};
QN_STRUCT(Settingsish, QN_FIELD(pairs), QN_FIELD(floats), QN_FIELD(names), QN_FIELD(note), QN_FIELD(color),
          QN_FIELD(rect), QN_FIELD(pos), QN_FIELD(rec), QN_FIELD(big), QN_FIELD(ch))

}  // namespace serial_test

// Lives in the global namespace, which the head line test needs to see how an empty namespace is
// written.
struct NoNamespaceRec {
    int32_t v = 0;
};
QN_STRUCT(NoNamespaceRec, QN_FIELD(v))

namespace {
// ParseValue gets the tree by address, so the tree stays a named local until As has produced the
// result, which is returned by value.
template <class T>
T Parse(const std::string& json) {
    const JsonValue tree = JsonValue::parse(json);
    return JSONParser::ParseValue(core::TypeOf<T>(), &tree).template As<T>();
}
}  // namespace

TEST(JsonTyped, StructureMembersInDeclarationOrder) {
    const Rec r{3, true, "x", Tint::Red};
    // The boolean is written as quoted text and the enumeration by its name, not as a JSON literal
    // or a number.
    EXPECT_EQ(JSONEncoder::ToJSON(core::Box(r)), R"({"a":3,"b":"True","s":"x","e":"Red"})");
    const Rec back = Parse<Rec>(R"({"a":3,"b":"True","s":"x","e":"Red"})");
    EXPECT_EQ(back.a, 3);
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.s, "x");
    EXPECT_EQ(back.e, Tint::Red);
}

TEST(JsonTyped, EscapedTextRoundTrips) {
    const Rec r{0, false, "say \"hi\" \\ 中\n", Tint::Blue};
    const std::string json = JSONEncoder::ToJSON(core::Box(r));
    // In this raw string \n is a backslash and the letter n, so the line break must be escaped
    // while 中 stays as it is.
    EXPECT_NE(json.find(R"(say \"hi\" \\ 中\n)"), std::string::npos) << json;
    EXPECT_EQ(Parse<Rec>(json).s, r.s);
}

TEST(JsonTyped, MapsAsArraysOfOneMemberObjects) {
    const std::map<int32_t, std::string> m{{1, "a"}, {2, "b"}};
    const std::string json = JSONEncoder::ToJSON(core::Box(m));
    EXPECT_EQ(json, R"([{"1":"a"},{"2":"b"}])");
    EXPECT_EQ((Parse<std::map<int32_t, std::string>>(json)), m);
    // The object form is read too; null items and empty objects are skipped.
    EXPECT_EQ((Parse<std::map<int32_t, std::string>>(R"([null,{},{"1":"a","2":"b"}])")), m);
    EXPECT_EQ((Parse<std::map<int32_t, std::string>>(R"({"1":"a","2":"b"})")), m);
    // An array item that is neither null nor an object has no key to offer, so it is refused
    // rather than skipped.
    EXPECT_THROW((Parse<std::map<int32_t, std::string>>(R"([1])")), core::InvalidCastException);
}

TEST(JsonTyped, EmptyListAndMissingMember) {
    EXPECT_EQ(JSONEncoder::ToJSON(core::Box(core::List<int32_t>{})), "[]");
    Settingsish s;
    const std::string json = JSONEncoder::ToJSON(core::Box(s));
    // A null string keeps its member in the output, with the value null.
    EXPECT_NE(json.find(R"("note":null)"), std::string::npos) << json;
    // No member name or default value holds a space, so a space found here could only come from
    // formatting between tokens.
    EXPECT_EQ(json.find(' '), std::string::npos) << json;
}

TEST(JsonTyped, NestedStructuresListsMapsAndEngineValuesRoundTrip) {
    Settingsish s;
    s.pairs = {{1, "x"}, {2, "y"}};
    s.floats = {0.1f, -2.5f, 1e-7f};
    s.names = {{7, "seven"}};
    s.note = "n";
    s.color = {0.1f, 0.2f, 0.3f, 1.0f};
    s.rect = {1, 2, 30, 40};
    s.pos = {1.5f, -2, 3};
    s.rec = {9, true, "r", Tint::Green};
    // The largest uint64_t, 2^64 - 1. Passing it through a double would round it up to 2^64.
    s.big = 18446744073709551615ULL;
    s.ch = u'中';
    const std::string json = JSONEncoder::ToJSON(core::Box(s));
    EXPECT_NE(json.find(R"("rect":{"x":1,"y":2,"width":30,"height":40})"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("pos":{"x":1.5,"y":-2,"z":3})"), std::string::npos) << json;
    const Settingsish back = Parse<Settingsish>(json);
    // Comparing the encoded texts covers the registered members in one step. A loss on the
    // encoding side would look the same in both texts, so some values are also compared directly
    // below.
    EXPECT_EQ(JSONEncoder::ToJSON(core::Box(back)), json);
    EXPECT_EQ(back.floats[2], 1e-7f);
    EXPECT_EQ(back.big, s.big);
    EXPECT_EQ(back.ch, u'中');
    EXPECT_EQ(back.rec.e, Tint::Green);
}

TEST(JsonTyped, FloatColourFromText) {
    const engine::Color c = Parse<engine::Color>(R"({"r":0.1,"g":0.2,"b":0.3,"a":1})");
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(JsonTyped, BooleansEnumerationsAndBadNumbers) {
    const struct { const char* json; bool expected; } bools[] = {
        {"1", true}, {"\"1\"", true}, {"\"true\"", true}, {"\"TRUE\"", true}, {"true", true},
        {"0", false}, {"\"yes\"", false}, {"false", false},
    };
    for (const auto& c : bools) {
        // The sample is pasted in as it stands, so 1 and "1" reach the parser as a number and as a
        // string.
        const std::string json = std::string(R"({"a":1,"b":)") + c.json + R"(,"s":"","e":"Red"})";
        EXPECT_EQ(Parse<Rec>(json).b, c.expected) << c.json;
    }
    EXPECT_EQ(Parse<Rec>(R"({"a":1,"b":1,"s":"","e":""})").e, Tint::Red);   // lowest member
    // Digits in quotes are accepted as well as a member name.
    EXPECT_EQ(Parse<Rec>(R"({"a":1,"b":1,"s":"","e":"2"})").e, Tint::Green);
    EXPECT_EQ(Parse<Rec>(R"({"a":"x","b":1,"s":"","e":"Blue"})").a, 0);  // unparsable: default
    EXPECT_THROW(Parse<Rec>(R"({"a":1,"b":1,"s":""})"), core::FormatException);  // no entry for e
}

TEST(JsonTyped, HeadLines) {
    const Rec r{1, false, "", Tint::Red};
    const std::string withTag = JSONEncoder::ToJSON(core::Box(r), core::NullableString("M::N::C"));
    // rfind with start 0 can match only at the front, so this is a starts-with check.
    EXPECT_EQ(withTag.rfind("//////>M::N::C\n{", 0), 0u);
    std::string content;
    // The split returns the JSON alone and puts the tag in content without the slashes, the > or
    // the line break.
    EXPECT_EQ(JSONParser::SplitJsonHeadTag(withTag, content), JSONEncoder::ToJSON(core::Box(r)));
    EXPECT_EQ(content, "M::N::C");
    EXPECT_EQ(JSONEncoder::ToJSON(core::Box(r), core::NullableString("")), JSONEncoder::ToJSON(core::Box(r)));

    const std::string def = JSONEncoder::ToJSON(core::Box(NoNamespaceRec{}), true);
    const std::string head = def.substr(0, def.find('\n'));
    // Only the tail is compared, as the text before it is not fixed here. The blank between the
    // two pairs of colons stands where a namespace would be.
    EXPECT_EQ(head.substr(head.size() - std::string(":: ::NoNamespaceRec").size()), ":: ::NoNamespaceRec") << head;
    const std::string nsHead = JSONEncoder::DefaultHeadTag(core::TypeOf<Rec>());
    EXPECT_EQ(nsHead.substr(nsHead.find("::")), "::serial_test::Rec");
}

TEST(JsonTyped, NonFiniteFloatsAreRefused) {
    Settingsish s;
    // JSON has no number for infinity, so the encoder must throw instead of producing text.
    s.floats = {std::numeric_limits<float>::infinity()};
    EXPECT_THROW(JSONEncoder::ToJSON(core::Box(s)), core::ArgumentException);
}
