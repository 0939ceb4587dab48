/*
 * Checks that engine::Color32 survives a trip through the JSON encoder and parser as integer
 * channels, alone, in a vector and beside a float Color. Swatch is boxed for the encoder, and
 * Parse builds a JsonValue tree that the parser turns back into the requested type. Further cases
 * cover odd channel text, a missing channel, and conversion to and from the float colour.
 */
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/type_of.h"
#include "platform/engine/value_types.h"

using namespace FrameWork::JSON;

namespace tint_test {

struct Swatch {
    engine::Color32 fill;
    std::vector<engine::Color32> palette;
    engine::Color soft;
};
// Lists the fields for reflection; the JSON expected below has its keys in this order.
QN_STRUCT(Swatch, QN_FIELD(fill), QN_FIELD(palette), QN_FIELD(soft))

}  // namespace tint_test

namespace {

template <class T>
T Parse(const std::string& json) {
    const JsonValue tree = JsonValue::parse(json);
    return JSONParser::ParseValue(core::TypeOf<T>(), &tree).template As<T>();
}

TEST(Color32Json, WritesIntegerChannelsInOrderAndReadsThemBack) {
    tint_test::Swatch s;
    s.fill = {255, 128, 0, 7};
    s.palette = {{0, 0, 0, 0}, {1, 2, 3, 255}};
    s.soft = {0.5f, 0.25f, 1, 1};
    const std::string json = JSONEncoder::ToJSON(core::Box(s));
    EXPECT_EQ(json,
              R"({"fill":{"r":255,"g":128,"b":0,"a":7},"palette":[{"r":0,"g":0,"b":0,"a":0},{"r":1,"g":2,"b":3,"a":255}],)"
              R"("soft":{"r":0.5,"g":0.25,"b":1,"a":1}})");
    const tint_test::Swatch back = Parse<tint_test::Swatch>(json);
    EXPECT_EQ(back.fill, s.fill);
    EXPECT_EQ(back.palette, s.palette);
    // Encoding the result again also covers soft, which is not compared directly.
    EXPECT_EQ(JSONEncoder::ToJSON(core::Box(back)), json);
}

TEST(Color32Json, ChannelsParseAsUnsignedBytes) {
    struct Case {
        const char* json;
        engine::Color32 expected;
    };
    // Numeric strings are accepted, even padded with spaces, so " 30 " gives 30. An unknown key is
    // ignored.
    const Case cases[] = {
        {R"({"r":10,"g":"20","b":" 30 ","a":255})", {10, 20, 30, 255}},
        {R"({"r":256,"g":-1,"b":1.5,"a":"x"})", {0, 0, 0, 0}},  // out of range or not a byte: 0
        {R"({"r":0,"g":0,"b":0,"a":0,"extra":9})", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse<engine::Color32>(c.json), c.expected) << c.json;
    // Every channel must be present.
    EXPECT_ANY_THROW(Parse<engine::Color32>(R"({"r":1,"g":2,"b":3})"));
}

TEST(Color32Json, ConvertsToAndFromTheFloatColour) {
    // A float channel is scaled by 255 and rounded: 0.5 gives 127.5, hence 128.
    EXPECT_EQ(engine::Color32(engine::Color(1, 0.5f, 0, 1)), engine::Color32(255, 128, 0, 255));
    // Channels outside 0 to 1 are clamped first, so 2 becomes 255 and -1 becomes 0, while 0.2
    // gives exactly 51.
    EXPECT_EQ(engine::Color32(engine::Color(2, -1, 0.2f, 0)), engine::Color32(255, 0, 51, 0));
    const engine::Color back = static_cast<engine::Color>(engine::Color32(255, 0, 51, 0));
    EXPECT_FLOAT_EQ(back.r, 1);
    EXPECT_FLOAT_EQ(back.b, 0.2f);
    EXPECT_FLOAT_EQ(back.a, 0);
}

}  // namespace
