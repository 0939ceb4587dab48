// ParseText against the tree's way (DecodeToDic, then ParseValue) on random texts: the same value,
// none, or the same failure, whatever the text holds.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/failures.h"
#include "core/value.h"
#include "serial_test_types.h"

namespace reader_test {

using serial_test::Tint;

// Holds a field for each scalar kind under test. The names are also listed in LeafObject, which
// writes the members; as members are required, a field added here but not there would turn nearly
// all random texts into failures.
struct Leaf {
    int32_t i = 0;
    uint32_t u = 0;
    int8_t sb = 0;
    uint8_t by = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int64_t l = 0;
    uint64_t ul = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    char16_t ch = u'q';
    std::string s;
    core::NullableString ns;
    Tint e = Tint::Green;
};
QN_STRUCT(Leaf, QN_FIELD(i), QN_FIELD(u), QN_FIELD(sb), QN_FIELD(by), QN_FIELD(s16), QN_FIELD(u16), QN_FIELD(l),
          QN_FIELD(ul), QN_FIELD(f), QN_FIELD(d), QN_FIELD(b), QN_FIELD(ch), QN_FIELD(s), QN_FIELD(ns), QN_FIELD(e))

struct Doc {
    Leaf leaf;
    std::vector<Leaf> leaves;
    core::List<int32_t> ints;
    std::vector<std::vector<double>> grid;
    std::vector<std::string> names;
    engine::Color color;
    std::map<std::string, int32_t> counts;
};
QN_STRUCT(Doc, QN_FIELD(leaf), QN_FIELD(leaves), QN_FIELD(ints), QN_FIELD(grid), QN_FIELD(names), QN_FIELD(color),
          QN_FIELD(counts))

// Only the kinds the event reader follows itself.
struct Plain {
    Leaf leaf;
    std::vector<Leaf> leaves;
    core::List<int32_t> ints;
    std::vector<std::vector<double>> grid;
};
QN_STRUCT(Plain, QN_FIELD(leaf), QN_FIELD(leaves), QN_FIELD(ints), QN_FIELD(grid))

}  // namespace reader_test

using namespace FrameWork::JSON;

namespace {

// What a parse gave: the written value, "none", or the failure's class and message.
std::string Outcome(const core::Value& v) { return v.IsNone() ? "none" : "value " + JSONEncoder::ToJSON(v); }

// Turns every ending of f into a string, so two parses can be compared with one equality check.
// The exception's class is part of it, so the same message from another class counts as a
// difference.
template <class F>
std::string Run(F f) {
    try {
        return Outcome(f());
    } catch (const std::exception& e) {
        return std::string("failure ") + typeid(e).name() + ": " + e.what();
    }
}

// The reference result. A text that DecodeToDic cannot read gives an empty Value, which Outcome
// writes as "none"; an exception from either step becomes a failure string.
std::string TreeWay(const core::TypeInfo& t, const std::string& text) {
    return Run([&] {
        auto map = JSONParser::DecodeToDic(text);
        return map ? JSONParser::ParseValue(t, &*map) : core::Value();
    });
}

// The same type and text in a single call, with no tree built by the caller.
std::string ReaderWay(const core::TypeInfo& t, const std::string& text) {
    return Run([&] { return JSONParser::ParseText(t, text); });
}

// Makes texts that mostly fit the described types, with rare departures. All choices come from one
// seeded generator, so a failing text turns up again on the next run, but an added or removed draw
// changes every text after it.
class TextMaker {
public:
    explicit TextMaker(uint32_t seed) : rng_(seed) {}

    // The keys must match the fields of Plain, or of Doc when plainOnly is false. Braced lists are
    // evaluated left to right, so the members draw their random numbers in a fixed order.
    std::string Doc(bool plainOnly) {
        std::vector<std::pair<std::string, std::string>> members = {
            {"leaf", Maybe([&] { return LeafObject(); })},
            {"leaves", Maybe([&] { return ArrayOf([&] { return LeafObject(); }); })},
            {"ints", Maybe([&] { return ArrayOf([&] { return Scalar(); }); })},
            {"grid", Maybe([&] { return ArrayOf([&] { return ArrayOf([&] { return Scalar(); }); }); })},
        };
        if (!plainOnly) {
            members.push_back({"names", Maybe([&] { return ArrayOf([&] { return Scalar(); }); })});
            // Mixes number forms on purpose-built text: b is a quoted number, and a is any scalar,
            // so it may also be one that does not convert.
            members.push_back({"color", Maybe([&] { return R"({"r":0.5,"g":1,"b":"0.25","a":)" + Scalar() + "}"; })});
            members.push_back({"counts", Maybe([&] { return R"({"x":)" + Scalar() + R"(,"y":2})"; })});
        }
        return Object(members);
    }

private:
    // Replaces the fitting value by a scalar once in 60 times and by null once in 60, which puts
    // the wrong kind where an object or array belongs.
    template <class F>
    std::string Maybe(F f) {
        const int r = Pick(60);
        if (r == 0) return Scalar();
        if (r == 1) return "null";
        return f();
    }

    std::string LeafObject() {
        static const char* const kNames[] = {"i", "u", "sb", "by", "s16", "u16", "l", "ul", "f", "d", "b", "ch", "s", "ns", "e"};
        std::vector<std::pair<std::string, std::string>> members;
        // Of these names just "e" begins with that letter, so the enum field gets enum text 39
        // times in 40 and any scalar otherwise.
        for (const char* n : kNames) members.push_back({n, n[0] == 'e' && Pick(40) != 0 ? EnumText() : Scalar()});
        return Object(members);
    }

    // Members in order, now and then one left out, one repeated, an unknown one or the order turned.
    std::string Object(std::vector<std::pair<std::string, std::string>> members) {
        if (Pick(25) == 0) return "{}";
        // The empty check also protects Pick, which cannot take 0.
        if (Pick(80) == 0 && !members.empty()) members.erase(members.begin() + Pick(static_cast<int>(members.size())));
        // The repeated key carries a new value, so both ways must agree on which of the two
        // counts.
        if (Pick(80) == 0 && !members.empty()) members.push_back({members[Pick(static_cast<int>(members.size()))].first, Scalar()});
        // The added one allows insertion behind the last member and keeps the argument of Pick
        // above 0.
        if (Pick(10) == 0) members.insert(members.begin() + Pick(static_cast<int>(members.size()) + 1), {"extra", Any(2)});
        if (Pick(10) == 0) std::shuffle(members.begin(), members.end(), rng_);
        std::string out = "{";
        for (size_t k = 0; k < members.size(); ++k) {
            if (k) out += Pick(4) == 0 ? " , " : ",";
            out += "\"" + members[k].first + "\":" + members[k].second;
        }
        return out + "}";
    }

    // Joins zero to four elements; element is called anew for each, so they differ.
    template <class F>
    std::string ArrayOf(F element) {
        std::string out = "[";
        const int n = Pick(5);
        for (int k = 0; k < n; ++k) out += (k ? "," : "") + element();
        return out + "]";
    }

    // Gives a scalar two times in three, and always at depth 0. The depth falls with each
    // container made here, but an "extra" member that Object adds starts again at 2.
    std::string Any(int depth) {
        if (depth <= 0 || Pick(3) != 0) return Scalar();
        if (Pick(2) == 0) return ArrayOf([&] { return Any(depth - 1); });
        return Object({{"k", Any(depth - 1)}, {"v", Any(depth - 1)}});
    }

    std::string Scalar() {
        // Many entries sit on or just past a limit of a field type: 255 fits by and 256 does not,
        // 2147483647 fits i and 2147483648 does not. The quoted ones test conversion from strings.
        static const char* const kFixed[] = {
            "0", "-0", "1", "-1", "7", "255", "256", "-129", "32767", "65536", "2147483647", "2147483648", "-2147483649",
            "4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551616",
            "123456789012345678901234567890", "1.5", "-0.0", "3.0", "1e2", "1E-7", "0.1", "2.5e-320",
            "3.4028235e38", "3.5e38", "0.30000000000000004", "1.00000005960464477539", "true", "false", "null",
            "\"\"", "\"12\"", "\" 12 \"", "\"+5\"", "\"1.25\"", "\"true\"", "\"TRUE\"", "\"1\"", "\"Red\"", "\"Blue\"",
            "\"red\"", "\"Purple\"", "\"2\"", "\"x\"", "\"xy\"", "\"\\u00e9\"", "\"\\ud83d\\ude00\"",
            "\"a\\nb\\t\\\"c\\\\\"", "\"\\u0000\"", "\"caf\xc3\xa9\"",
        };
        // Containers where a leaf belongs: the tree gives their text form.
        static const char* const kContainers[] = {"[]", "{}", "[1,2]", "{\"a\":1}"};
        if (Pick(150) == 0) return kContainers[Pick(static_cast<int>(std::size(kContainers)))];
        // Malformed tokens, numbers too large for a double, lone surrogates and bytes that are not
        // UTF-8. They are rare, since one of them can spoil the whole text.
        static const char* const kBroken[] = {"01", "1.", "-", "tru", "\"open", "1e", "+1", "NaN", "'x'", "\"\\x\"",
                                              "1e400", "-1e400", "\"\\udc00\"", "\"\\ud800\"", "\"\xed\xa0\x80\"", "\"\xff\""};
        if (Pick(300) == 0) return kBroken[Pick(static_cast<int>(std::size(kBroken)))];
        const int r = Pick(4);
        // The generator yields 0 to 4294967295; taking away 2147483648 shifts that to the full
        // int32_t range.
        if (r == 0) return std::to_string(static_cast<int64_t>(rng_()) - (int64_t{1} << 31));
        if (r == 1) {
            std::uniform_real_distribution<double> d(-1e6, 1e6);
            char buf[64];
            // Seventeen significant digits identify a double exactly, while the other form gives
            // short decimals.
            std::snprintf(buf, sizeof buf, Pick(2) ? "%.17g" : "%.3f", d(rng_));
            return buf;
        }
        return kFixed[Pick(static_cast<int>(std::size(kFixed)))];
    }

    std::string EnumText() {
        static const char* const kTexts[] = {"\"Red\"", "\"Blue\"", "\"Green\"", "1", "2", "\"\"", "true", "-0"};
        return kTexts[Pick(static_cast<int>(std::size(kTexts)))];
    }

    // Gives 0 to n - 1. n must be positive, because a remainder by zero is undefined.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

    std::mt19937 rng_;
};

// Now and then a text cut short, a byte changed, or the head of a second value behind the first.
std::string Damage(std::string text, std::mt19937& rng) {
    // Five of the twelve results alter the text, so seven in twelve pass through unchanged.
    switch (rng() % 12) {
        // The added one lets the cut fall at the very end, which keeps the whole text, as well as
        // at 0, which leaves none.
        case 0: return text.substr(0, rng() % (text.size() + 1));
        // The literal has thirteen characters, so index 13 picks its terminating zero and puts a
        // NUL byte into the text.
        case 1: if (!text.empty()) text[rng() % text.size()] = "{}[],:\"\\ 0a-."[rng() % 14]; return text;
        case 2: return text + " {}";
        case 3: return "  \t\r\n" + text + "\n ";
        // Puts a UTF-8 byte order mark in front.
        case 4: return "\xEF\xBB\xBF" + text;
        default: return text;
    }
}

TEST(JsonReader, AgreesWithTheTreeOnRandomTexts) {
    // Damage draws from this generator and the maker from its own, so a change in one does not
    // shift the choices of the other.
    std::mt19937 rng(20261230);
    TextMaker maker(7);
    int values = 0;
    for (int n = 0; n < 6000; ++n) {
        const bool plain = n % 2 == 0;
        const std::string text = Damage(maker.Doc(plain), rng);
        const core::TypeInfo& t = plain ? core::TypeOf<reader_test::Plain>() : core::TypeOf<reader_test::Doc>();
        const std::string tree = TreeWay(t, text);
        // Stops at the first difference and prints the text that caused it.
        ASSERT_EQ(ReaderWay(t, text), tree) << text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        values += tree.rfind("value", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(values, 1000);   // the texts mostly read to a value, so the values are compared
}

TEST(JsonReader, WorkedCases) {
    using reader_test::Leaf;
    const core::TypeInfo& t = core::TypeOf<Leaf>();
    const std::string all =
        R"({"i":-5,"u":"7","sb":1,"by":255,"s16":3,"u16":4,"l":-0,"ul":18446744073709551615,"f":0.1,"d":1e2,)"
        R"("b":"True","ch":"x","s":12.50,"ns":null,"e":"Blue"})";
    // Checks conversions by value: "7" in quotes reads as 7, -0 into an integer as 0, 1e2 as 100
    // and "True" as true.
    const Leaf v = JSONParser::ParseText(t, all).As<Leaf>();
    EXPECT_EQ(v.i, -5);
    EXPECT_EQ(v.u, 7u);
    EXPECT_EQ(v.by, 255);
    EXPECT_EQ(v.l, 0);
    // This value has no exact double, so it must be read as an integer.
    EXPECT_EQ(v.ul, UINT64_MAX);
    EXPECT_EQ(v.f, 0.1f);
    EXPECT_EQ(v.d, 100.0);
    EXPECT_TRUE(v.b);
    EXPECT_EQ(v.ch, u'x');
    EXPECT_EQ(v.s, "12.5");   // the text form of the number
    EXPECT_EQ(v.e, serial_test::Tint::Blue);
    // Tells "none" from "failure": text that cannot be read as JSON gives none, as does an empty
    // object, while readable JSON that does not fit the type fails. 1e400 is beyond a double and
    // ends as none.
    const struct {
        const char* text;
        const char* outcome;   // prefix of Outcome
    } cases[] = {
        {R"({})", "none"},
        {R"({"i":1})", "failure"},   // members are required
        {R"({broken)", "none"},
        {R"([1])", "failure"},
        {R"({"i":1e400})", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReaderWay(t, c.text).rfind(c.outcome, 0), 0u) << c.text << " -> " << ReaderWay(t, c.text);
        EXPECT_EQ(ReaderWay(t, c.text), TreeWay(t, c.text)) << c.text;
    }
    // A control character unescaped inside a string is not JSON, for either way; whitespace
    // between the tokens is.
    for (const std::string& text : {std::string("{\"s\":\"a\x1a\"}"), std::string("{\"s\":\"a\tb\"}"), std::string("{\"s\":\"a\x01\"}")}) {
        EXPECT_EQ(ReaderWay(t, text), "none") << text;
        EXPECT_EQ(TreeWay(t, text), "none") << text;
    }
    // Just the agreement is checked. The object lacks required members, so a failure is compared
    // here and not a value.
    EXPECT_EQ(ReaderWay(t, "{\t\"i\":1\r\n}"), TreeWay(t, "{\t\"i\":1\r\n}"));
}

}  // namespace
