/*
 * Checks the low-level JSON text writers and the helpers that tag and decode JSON text. The
 * writers append to a string the caller owns, so calls can follow one another on the same buffer.
 * The head tests cover a tag line put before the JSON and removed again, and the limits of
 * decoding to a map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "config/json_text.h"
#include "core/failures.h"

using namespace FrameWork::JSON;

TEST(JsonText, StringEscapes) {
    const struct { std::string in, out; } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {"中文😀/", "\"中文😀/\""},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendJsonString(out, c.in);
        EXPECT_EQ(out, c.out);
        // Parsing the result back shows that the escapes mean the original text, beyond matching
        // the expected spelling.
        EXPECT_EQ(JsonValue::parse(out).get<std::string>(), c.in);
    }
}

TEST(JsonText, NumbersReadBackExactly) {
    for (float f : {0.0f, 0.1f, 1.5f, -3.25f, 1e-7f, 3.4028235e38f, 123456.79f}) {
        std::string out;
        AppendJsonFloat(out, f);
        // Compares for exact equality, so the digits written must be enough to identify the float.
        EXPECT_EQ(std::stof(out), f) << out;
        EXPECT_EQ(out.find(','), std::string::npos);
    }
    std::string d;
    AppendJsonDouble(d, 0.1);
    EXPECT_EQ(d, "0.1");
    std::string i;
    AppendJsonInteger(i, -42);
    // Appends to the same string without a separator: -42 followed by 18446744073709551615 gives
    // the joined digits below.
    AppendJsonUnsigned(i, 18446744073709551615ULL);
    EXPECT_EQ(i, "-4218446744073709551615");
}

TEST(JsonText, NonFiniteFloatsAreRefused) {
    std::string out;
    EXPECT_THROW(AppendJsonFloat(out, std::numeric_limits<float>::infinity()), core::ArgumentException);
    EXPECT_THROW(AppendJsonDouble(out, std::nan("")), core::ArgumentException);
    // The refusal comes before anything is appended, so the caller's buffer stays unchanged.
    EXPECT_TRUE(out.empty());
}

TEST(JsonHead, InsertAndSplit) {
    const std::string text = JSONEncoder::InsertJsonHeadTag("Game.dll::FrameWork::Settings", "{\"a\":1}");
    EXPECT_EQ(text, "//////>Game.dll::FrameWork::Settings\n{\"a\":1}");
    EXPECT_TRUE(JSONParser::CheckJsonHeadTagDefind(text));
    std::string content = "untouched";
    // Returns the JSON without the tag line and hands the head back through the second argument.
    EXPECT_EQ(JSONParser::SplitJsonHeadTag(text, content), "{\"a\":1}");
    EXPECT_EQ(content, "Game.dll::FrameWork::Settings");

    std::string none = "untouched";
    // The tag ends at a line feed. Without one there is no match, so the text comes back whole and
    // the second argument is not touched.
    EXPECT_EQ(JSONParser::SplitJsonHeadTag("//////>no line feed", none), "//////>no line feed");
    EXPECT_EQ(none, "untouched");
    EXPECT_FALSE(JSONParser::CheckJsonHeadTagDefind("{\"a\":1}"));
    // Every occurrence of the matched text goes.
    EXPECT_EQ(JSONParser::SplitJsonHeadTag("x//////>h\ny//////>h\nz"), "xyz");
}

TEST(JsonHead, DecodeToDic) {
    EXPECT_EQ(JSONParser::DecodeToDic(std::nullopt), std::nullopt);
    EXPECT_EQ(JSONParser::DecodeToDic(std::string("{broken")), std::nullopt);
    // Valid JSON with an array at the root throws, whereas broken text gives an empty optional.
    EXPECT_THROW(JSONParser::DecodeToDic(std::string("[1,2]")), core::InvalidCastException);
    auto map = JSONParser::DecodeToDic(std::string(R"({"b":1,"a":"x"})"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->begin().key(), "b");  // the text's order
    EXPECT_EQ((*map)["a"], "x");
}

TEST(JsonHead, NestingBeyondTheLimitIsRefused) {
    const int deep = JSONParser::kMaxDepth + 1;
    // The object is one level itself, so kMaxDepth - 1 arrays inside it reach the limit exactly.
    const std::string ok = "{\"a\":" + std::string(JSONParser::kMaxDepth - 1, '[') + std::string(JSONParser::kMaxDepth - 1, ']') + "}";
    EXPECT_TRUE(JSONParser::DecodeToDic(ok).has_value());
    const std::string bad = "{\"a\":" + std::string(deep, '[') + std::string(deep, ']') + "}";
    EXPECT_THROW(JSONParser::DecodeToDic(bad), core::FormatException);
    // Brackets inside strings do not count.
    const std::string quoted = "{\"a\":\"" + std::string(1000, '[') + "\\\"\"}";
    // The string ends with an escaped quote before its real closing one, so a depth count that
    // ignored escapes would lose track of where the string stops.
    EXPECT_TRUE(JSONParser::DecodeToDic(quoted).has_value());
}
