// KestUtils: signing, digests, escaping, Base64 and the dictionary helpers.
#include <gtest/gtest.h>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"

namespace {

using KestSpace::KestUtils;
using Dict = KestUtils::Dict;

class KestUtilsTest : public ::testing::Test {
protected:
    // The tests search the console for messages, so entries from an earlier test must not be left
    // in it.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Console::Reset(); }
};

TEST_F(KestUtilsTest, AddSignToGetExamples) {
    struct Case {
        const char* what;
        const char* url;
        const char* timestamp;
        const char* signed_;  // the text that is hashed
    };
    // The hashed text is the values, sorted by name and joined with &, with the key inserted at
    // the position given by the timestamp's last digit. For c=3&a=1 the values give "1&3"; the
    // digit 2 puts the key after "1&", giving "1&KEY3".
    const Case cases[] = {
        {"empty value dropped, names left out, key in front", "https://h/p?a=1&b=&c=3", "1700000000", "KEY1&3"},
        {"key after the first two characters", "https://h/p?c=3&a=1", "1700000002", "1&KEY3"},
        {"a repeated name keeps its last value", "https://h/p?a=1&a=2", "10", "KEY2"},
        {"names and values unescaped", "https://h/p?z=x%25y", "0", "KEYx%y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The URL comes back exactly as passed, with empty, repeated and escaped parts in place;
        // only the hashed text is cleaned up.
        EXPECT_EQ(KestUtils::AddSignToGet(c.url, c.timestamp, "KEY"), std::string(c.url) + "&k_sign=" + KestUtils::MD5(c.signed_));
    }
    // A literal digest for the first case, so that the check does not rest on the class's own MD5
    // alone.
    EXPECT_EQ(KestUtils::AddSignToGet("https://h/p?a=1&b=&c=3", "1700000000", "KEY"),
              "https://h/p?a=1&b=&c=3&k_sign=d826f14d1faf5d6f06baf076902dea41");

    // From here on only the next two calls write to the console, and the scan for the key below
    // covers their messages.
    engine::Console::Clear();
    // A pair with two equals signs is left out of the hashed text with a warning but stays in the
    // URL. Only a=2 remains, and the digit 0 puts the key in front of it.
    EXPECT_EQ(KestUtils::AddSignToGet("https://h/p?x=1=2&a=2", "10", "KEY"), "https://h/p?x=1=2&a=2&k_sign=" + KestUtils::MD5("KEY2"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning, "Invalid URL parameter pair: x=1=2"));
    // Without a query there is nothing to sign, so the URL returns without a k_sign.
    EXPECT_EQ(KestUtils::AddSignToGet("https://h/p", "10", "KEY"), "https://h/p");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "No query string found in URL."));
    for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find("KEY"), std::string::npos) << "the app key is never logged";

    // The last character has to be a digit, since it is used as a position.
    EXPECT_THROW(KestUtils::AddSignToGet("https://h/p?a=1", "17x", "KEY"), core::ArgumentOutOfRangeException);
    // The digit 9 asks for a place after nine characters, but the text to sign is just "1".
    EXPECT_THROW(KestUtils::AddSignToGet("https://h/p?a=1", "19", "KEY"), core::ArgumentOutOfRangeException)
        << "the sign text is shorter than the digit";
}

TEST_F(KestUtilsTest, AddSignToPostAndGetSign) {
    // Deliberately mixed: names out of order, an empty value and a number in place of a string.
    Dict p{{"b", "2"}, {"a", "1"}, {"e", ""}, {"n", 5}};
    // Writes the signature into the dictionary passed in, unlike the GET variant, which returns a
    // new string.
    KestUtils::AddSignToPost(p, "1700000001", "K");
    EXPECT_EQ(p["k_sign"], "16837d6a8da8b2918ba8ddc27498f4c4");

    engine::Console::Clear();
    Dict q{{"k_sign", "old"}, {"a", "1"}};
    KestUtils::AddSignToPost(q, "0", "K");
    EXPECT_EQ(q["k_sign"], "deb7b04bbe204eb89dbbdbc9e7c0878c") << "the old value took part";
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error,
                                          "The 'k_sign' field already exists in the parameters; the old value will be discarded."));

    Dict one{{"name", "abc"}, {"sign", "zzz"}};
    EXPECT_EQ(KestUtils::GetSign(&one, ""), std::optional<std::string>("6ea99d212b6740609f0d4cd3596b4ec0"));
    Dict two{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(KestUtils::GetSign(&two, "k"), std::optional<std::string>("af97cb1e07cd9f9f1279e0bae215015d"));
    Dict empty = Dict::object();
    // No data gives no value at all, not an empty signature, and a null pointer is treated the
    // same way.
    EXPECT_EQ(KestUtils::GetSign(&empty, "k"), std::nullopt);
    EXPECT_EQ(KestUtils::GetSign(nullptr, "k"), std::nullopt);
}

TEST_F(KestUtilsTest, DigestsEscapingAndBase64) {
    EXPECT_EQ(KestUtils::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A space becomes %20, not a plus sign, and a real plus is escaped so that the two stay
    // distinct.
    EXPECT_EQ(KestUtils::UrlEncode("a b+c"), "a%20b%2Bc");
    // Non-ASCII text is escaped byte by byte from its UTF-8 form, with upper-case hex digits.
    EXPECT_EQ(KestUtils::UrlEncode("名"), "%E5%90%8D");
    // Values go in unescaped, the space included, and in insertion order, so b stays ahead of a. A
    // caller that needs escaping has to do it beforehand.
    EXPECT_EQ(KestUtils::GetRequestURL("u", Dict{{"b", "x y"}, {"a", 1}}), "u?b=x y&a=1");
    EXPECT_EQ(KestUtils::GetRequestURL("u", Dict::object()), "u");

    struct B64 {
        const char* in;
        const char* out;
        bool error;
    };
    // Missing padding is tolerated: "YWI" decodes to "ab". A single character cannot make up a
    // byte, and data after padding is refused. Failures also return an empty string, so only the
    // logged error tells them from empty input.
    const B64 cases[] = {{"", "", false},        {"YWJj", "abc", false}, {"YWI", "ab", false},  {"YQ", "a", false},
                         {"5ZCN", "名", false},  {"YW*j", "", true},     {"Y", "", true},       {"YQ==YQ==", "", true}};
    for (const B64& c : cases) {
        SCOPED_TRACE(c.in);
        engine::Console::Clear();
        // Switched on for the call so that the decoder's error can reach the console, and off
        // again below because TearDown does not restore it.
        KestSpace::Log::enable = true;
        EXPECT_EQ(KestUtils::Base64Decode(c.in), c.out);
        bool logged = false;
        for (const auto& e : engine::Console::Entries()) logged |= e.type == engine::LogType::Error;
        EXPECT_EQ(logged, c.error);
        KestSpace::Log::enable = false;
    }
    EXPECT_EQ(KestUtils::Base64Encode("abc"), "YWJj");
}

TEST_F(KestUtilsTest, DictionaryHelpers) {
    // One key for each of the three groups. The order data is what has neither prefix, and the
    // prefixes stay in the returned keys.
    Dict d{{"ls_a", 1}, {"tgs_b", 2}, {"c", 3}};
    EXPECT_EQ(KestUtils::GetDataCreateOrder(&d), (Dict{{"c", 3}}));
    EXPECT_EQ(KestUtils::GetDataLoginServer(&d), (Dict{{"ls_a", 1}}));
    EXPECT_EQ(KestUtils::GetDataToGameServer(&d), (Dict{{"tgs_b", 2}}));
    try {
        KestUtils::GetDataWithPrefix(nullptr, "ls_");
        ADD_FAILURE() << "no failure";
    } catch (const core::ArgumentNullException& e) {
        EXPECT_NE(std::string(e.what()).find("getSDKExtension 无效数据"), std::string::npos);
    }
    // A value of blanks only counts as empty.
    EXPECT_EQ(KestUtils::DeleteEmpty(Dict{{"a", " "}, {"b", "x"}}), (Dict{{"b", "x"}}));
    EXPECT_EQ(KestUtils::SafetyGetDictValue(&d, "c"), 3);
    // A missing key and a null dictionary both give an empty string without throwing; a value that
    // is found keeps its type, as the number 3 above shows.
    EXPECT_EQ(KestUtils::SafetyGetDictValue(&d, "zz"), "");
    EXPECT_EQ(KestUtils::SafetyGetDictValue(nullptr, "c"), "");

    Dict data{{"urls", Dict::array({Dict{{"host", "https://a/"}, {"login", "l"}, {"pay", "p"}}, Dict{{"x", "y"}}})}, {"v", 2}};
    EXPECT_EQ(KestUtils::ParseUrls(data), (Dict{{"login", "https://a/l"}, {"pay", "https://a/p"}, {"v", 2}}));
    // The argument itself is changed: its list is taken out during parsing.
    EXPECT_FALSE(data.contains("urls"));
    // The name v occurs both in an element and at the top level. The clash throws; neither value
    // overwrites the other.
    Dict dup{{"urls", Dict::array({Dict{{"host", "h"}, {"v", "1"}}})}, {"v", 2}};
    EXPECT_THROW(KestUtils::ParseUrls(dup), core::ArgumentException);

    EXPECT_TRUE(KestUtils::checkIdCard("11010519491231002X"));
    // The same 17 digits pass with either last character, so the form is checked, not the
    // checksum.
    EXPECT_TRUE(KestUtils::checkIdCard("110105194912310021"));
    EXPECT_FALSE(KestUtils::checkIdCard("11010519491231002x"));
    EXPECT_FALSE(KestUtils::checkIdCard("1101051949123100"));
}

TEST_F(KestUtilsTest, IsInvalidReportsOnce) {
    engine::Console::Clear();
    EXPECT_TRUE(KestUtils::IsInvalid("GetServer", 0, "serverId", std::nullopt));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "GetServer 传入了无效的 serverId 值，serverId=null"));
    EXPECT_FALSE(KestUtils::IsInvalid("GetServer", 0, "serverId", std::string("7")));
    // One empty element makes the whole list invalid, and the message prints all of its values.
    std::vector<core::NullableString> list{std::string("1"), std::string("")};
    EXPECT_TRUE(KestUtils::IsInvalid("GetServerCharNum", 0, "ids", &list));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "GetServerCharNum 传入了无效的 ids 值，ids=values - 1，，    。"));
}

// A form's fields in hierarchy order (an inactive one left out), and Tab moving the focus: the
// first with none focused, the next one, wrapping round after the last; an empty list refused.
TEST_F(KestUtilsTest, InputFieldsInOrderAndTheFocusMovesRound) {
    engine::GameObject* form = engine::GameObject::Create("form");
    // The search starts from the event system's object, so the fields have to sit below it.
    form->AddComponent<engine::EventSystem>();
    auto field = [&](const char* name, engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(parent, false);
        return go->AddComponent<engine::InputField>();
    };
    engine::InputField* account = field("account", form->GetTransform());
    // Puts the password one level deeper. The expected order is depth first, since a
    // level-by-level walk would list code before password.
    engine::GameObject* box = engine::GameObject::Create("box");
    box->GetTransform()->SetParent(form->GetTransform(), false);
    engine::InputField* password = field("password", box->GetTransform());
    // Placed between two fields that are found, so skipping it shows that inactive objects are
    // passed over.
    field("hidden", form->GetTransform())->GetGameObject()->SetActive(false);
    engine::InputField* code = field("code", form->GetTransform());

    const auto inputs = KestUtils::FindAllInputField(form->GetComponent<engine::EventSystem>());
    EXPECT_EQ(inputs, (std::vector<engine::InputField*>{account, password, code}));
    EXPECT_TRUE(KestUtils::FindAllInputField(nullptr).empty());

    std::vector<engine::InputField*> focused;
    for (int i = 0; i < 4; ++i) {
        KestUtils::SwitchFocus(inputs);
        // Collects each focused field, so a switch that left the old one focused would lengthen
        // the list and fail the comparison.
        for (engine::InputField* f : inputs)
            if (f->isFocused()) focused.push_back(f);
    }
    EXPECT_EQ(focused, (std::vector<engine::InputField*>{account, password, code, account}));
    EXPECT_THROW(KestUtils::SwitchFocus({}), core::ArgumentException);
}

}  // namespace
