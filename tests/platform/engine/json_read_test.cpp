// Bounded JSON reading: the nesting bound and its setting, failures told by kind and byte offset
// (never by the text), and values read as nlohmann's own reader reads them.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"

namespace {

using engine::JsonLimits;
using engine::JsonReadError;
using engine::TryParseJson;
using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// The innermost array is empty, so 2 levels give "[[]]". The opener of level n + 1 is at byte n,
// which puts the first one refused under a bound of 256 at byte 256.
std::string JsonArrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// {"a":{"a":...{"a":1}...}}: `levels` objects.
std::string JsonObjects(int levels) {
    // Each opener {"a": takes 5 bytes, so the opener of level n + 1 is at byte 5 * n. Under a
    // bound of 256 the refused one is at 256 * 5 = 1280.
    std::string out;
    for (int i = 0; i < levels; ++i) out += "{\"a\":";
    out += "1";
    out += std::string(levels, '}');
    return out;
}

// The nesting bound is a setting shared by the whole process. Resetting the engine on both sides
// keeps a bound set by one test from reaching the next.
class JsonReadTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(JsonReadTest, TheBoundTakesItsLevelsAndRefusesTheNextWhereItOpens) {
    struct Case {
        const char* what;
        std::string text;
        int maxDepth;
        bool reads;
        // Read only when `reads` is false; the rows that read leave it at 0.
        std::size_t offset;  // of the refused opener
    };
    // In the envelope row the text before the arrays is 41 bytes long and has already opened two
    // objects. That leaves 254 levels for arrays, so the 255th opener is refused, at 41 + 254 =
    // 295. In the "deep branch" row the closed "flat" array has to give its level back: "deep"
    // opens level 2 at byte 22 and level 3 is refused at byte 23.
    const Case cases[] = {
        {"256 arrays", JsonArrays(256), 256, true, 0},
        {"257 arrays", JsonArrays(257), 256, false, 256},
        {"256 objects", JsonObjects(256), 256, true, 0},
        {"257 objects", JsonObjects(257), 256, false, 256 * 5},
        {"a scalar under a bound of 1", "7", 1, true, 0},
        {"one array under 1", "[1, 2]", 1, true, 0},
        {"two under 1", "[1, [2]]", 1, false, 4},
        {"the deep branch second", R"({"flat": [1], "deep": [[[0]]]})", 2, false, 23},
        {"brackets inside strings do not count", R"(["[[[{{{", "\"]]]\\", "{"])", 1, true, 0},
        {"a 100,000-level array", JsonArrays(100000), 256, false, 256},
        {"a 100,000-level object", JsonObjects(100000), 256, false, 256 * 5},
        {"100,000 levels inside an envelope",
         R"({"status": 1, "msg": "ok", "data": {"x": )" + JsonArrays(100000) + "}}", 256, false, 41 + 254},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonReadError error;
        const json j = TryParseJson<json>(c.text, &error, c.maxDepth);
        EXPECT_EQ(!j.is_discarded(), c.reads);
        if (c.reads) {
            // Nothing is left to check for a text that reads, so the loop moves on before the
            // error checks.
            EXPECT_EQ(j, json::parse(c.text));
            continue;
        }
        EXPECT_TRUE(error.tooDeep);
        EXPECT_EQ(error.offset, c.offset);
        EXPECT_EQ(error.Describe(), "nested deeper than " + std::to_string(c.maxDepth) + " levels at byte " + std::to_string(c.offset));
        // The error pointer may be null, and the key-ordered type obeys the same bound as the
        // plain one.
        EXPECT_TRUE(TryParseJson<ordered>(c.text, nullptr, c.maxDepth).is_discarded());
        try {
            (void)engine::ParseJson<ordered>(c.text, c.maxDepth);
            ADD_FAILURE() << "ParseJson did not throw";
        } catch (const engine::JsonReadFailure& e) {
            // The throwing form carries the same wording and the same kind flag as the error
            // filled in by TryParseJson.
            EXPECT_EQ(std::string(e.what()), error.Describe());
            EXPECT_TRUE(e.Error().tooDeep);
        }
    }
}

// A login reply cut inside its token, and other broken texts: the kind is the reader's own words,
// the offset where it stopped, and nothing of the text shows.
TEST_F(JsonReadTest, FailuresTellTheirKindAndOffsetAndNeverQuoteTheText) {
    // 17 characters long; the offsets of 36 and 19 in the table count them in.
    const std::string secret = "SeCrEt-tok3n-4711";
    struct Case {
        const char* what;
        std::string text;
        std::string kindHas;
        std::size_t offset;
    };
    // Ends inside the string after 9 characters of the secret, so the reader stops at the end of
    // the input and the offset is the text's size.
    const std::string cut = R"({"status": 1, "msg": "ok", "data": {"kest_token": ")" + secret.substr(0, 9);
    // In the bad literal row `tru` takes bytes 33 to 35, and the offset is that of the brace at
    // 36, where the literal breaks off. In the two rows with something after the value, the
    // closing brace is byte 34 and the space 35, so the extra text starts at 36.
    const Case cases[] = {
        {"cut inside a token", cut, "missing closing quote", cut.size()},
        {"cut after a key", R"({"kest_token")", "unexpected end of input", 13},
        {"empty", "", "unexpected end of input", 0},
        {"a bad literal beside a secret", R"({"pw": ")" + secret + R"(", "n": tru})", "invalid literal", 36},
        {"a secret after the value", R"({"kest_token": ")" + secret + R"("} )" + secret, "invalid literal", 36},
        {"a bracket after the value", R"({"kest_token": ")" + secret + R"("} ])", "expected end of input", 36},
        {"a control character in a string", "[\"" + secret + "\x01\"]", "control character", 19},
        {"a number too large", "[1" + std::string(400, '0') + "]", "number overflow", 401},  // its last digit
        {"html", "<html>" + secret + "</html>", "invalid literal", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JsonReadError error;
        EXPECT_TRUE(TryParseJson<ordered>(c.text, &error).is_discarded());
        EXPECT_FALSE(error.tooDeep);
        EXPECT_NE(error.kind.find(c.kindHas), std::string::npos) << error.kind;
        EXPECT_EQ(error.offset, c.offset) << error.Describe();
        // Looks for leading pieces from 4 characters up, because the cut text holds just part of
        // the secret and a search for the whole would miss a leak there.
        for (std::size_t n = 4; n <= secret.size(); ++n)
            EXPECT_EQ(error.Describe().find(secret.substr(0, n)), std::string::npos) << error.Describe();
        // nlohmann's own messages add "last read:" followed by the token being read, which would
        // quote the text.
        EXPECT_EQ(error.Describe().find("last read"), std::string::npos) << error.Describe();
    }
}

TEST_F(JsonReadTest, ValuesReadAsNlohmannReadsThem) {
    // Covers the largest unsigned 64-bit number, a negative zero, a surrogate pair, empty
    // containers, blanks around the value and a leading byte order mark.
    const char* texts[] = {
        R"({"b": 2, "a": [1, -2, 18446744073709551615, 1.5e300, -0.0, true, false, null], "u": "\u00e9\ud83d\ude00"})",
        R"({"k": 1, "k": {"x": [{}, [], ""]}, "z": 3})",  // a later duplicate replaces the value in place
        "  [ ]  ",
        "\xEF\xBB\xBF{\"bom\": 1}",
        R"("just a string")",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const ordered o = TryParseJson<ordered>(t);
        ASSERT_FALSE(o.is_discarded());
        // Comparing the dumps also shows key order and the spelling of numbers: -0.0 and 0.0 are
        // equal as values but print differently.
        EXPECT_EQ(o.dump(), ordered::parse(t).dump());
        EXPECT_EQ(TryParseJson<json>(t), json::parse(t));
    }
}

TEST_F(JsonReadTest, TheSettingMovesTheBoundAndTheEngineResetRestoresIt) {
    EXPECT_EQ(JsonLimits::MaxDepth(), 256);
    JsonLimits::SetMaxDepth(3);
    // Without a depth argument the reader takes the current setting, so 3 levels pass and a fourth
    // is refused.
    EXPECT_FALSE(TryParseJson<json>(JsonArrays(3)).is_discarded());
    EXPECT_TRUE(TryParseJson<json>(JsonArrays(4)).is_discarded());
    // A bound of 0 is raised to 1 instead of being stored as given.
    JsonLimits::SetMaxDepth(0);
    EXPECT_EQ(JsonLimits::MaxDepth(), 1) << "at least one level";
    engine::Engine::Reset();
    EXPECT_EQ(JsonLimits::MaxDepth(), JsonLimits::kDefaultMaxDepth);
    EXPECT_FALSE(TryParseJson<json>(JsonArrays(256)).is_discarded());
}

}  // namespace
