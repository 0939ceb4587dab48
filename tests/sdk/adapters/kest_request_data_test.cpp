// The order of names in the SDK's signatures (the root collation), the signatures over it, and the
// JSON payloads of the Android channel's "pay" and "submitExtraData".
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/utf16.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_name_order.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_pay_info.h"

namespace {

using KestSpace::KestUtils;
using Dict = KestUtils::Dict;

class KestRequestDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Console::Reset(); }
};

// Each row: names as the caller gives them (each value is its own name), their order, and the sign
// texts of a GET (time stamp ending in 0: the key in front) and of a POST (ending in 4: the key
// after four characters) with the digests of those texts as `md5sum` prints them.
TEST_F(KestRequestDataTest, NamesSortByTheRootCollationInEverySignature) {
    struct Row {
        std::vector<std::string> names;
        std::vector<std::string> ordered;
        const char* getText;
        const char* getMd5;
        const char* postText;
        const char* postMd5;
    };
    const Row rows[] = {
        {{"Zeta", "alpha", "a_b", "a1", "ab", "aB"}, {"a_b", "a1", "ab", "aB", "alpha", "Zeta"},  // bytes: Zeta a1 aB a_b ab alpha
         "KEYa_b&a1&ab&aB&alpha&Zeta", "ffb8b009231a513d7a5f6b1d26e21b43",
         "a_b&KEYa1&ab&aB&alpha&Zeta", "d3c9d34e66dcd98c8b58683fe0b7acf8"},
        {{"k2", "k_c_version"}, {"k_c_version", "k2"},  // bytes: k2 k_c_version
         "KEYk_c_version&k2", "1dd907127120027dc312c50f20f7a3c4", "k_c_KEYversion&k2", "495c175b0d4658bca38568c89a1e19f8"},
        {{"B", "b", "A", "a"}, {"a", "A", "b", "B"},  // bytes: A B a b
         "KEYa&A&b&B", "d53d4ed607bf745277ffe555baaac2a3", "a&A&KEYb&B", "6b998c239339b2f8d7a515ba4fd7beca"},
        {{"ab", "a.b", "a-b", "a_b"}, {"a_b", "a-b", "a.b", "ab"},  // bytes: a-b a.b a_b ab
         "KEYa_b&a-b&a.b&ab", "ec13e7d4bed1a0d2d76bf5a226a57b8d", "a_b&KEYa-b&a.b&ab", "ae04923e5c4ef0b537eb2b2bff5a0943"},
        {{"p9", "p10", "p1"}, {"p1", "p10", "p9"},  // digits compare as characters, not as numbers
         "KEYp1&p10&p9", "7048e639027f714ae6924a2ad752e4fd", "p1&pKEY10&p9", "b10567a143b86de4c9b9bdf12690940d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.getText);
        Dict map = Dict::object();
        std::string url = "https://h/p?";
        for (const std::string& n : row.names) {
            map[n] = n;
            url += (url.back() == '?' ? "" : "&") + n + "=" + n;
        }
        std::vector<std::string> order;
        const Dict ordered = KestUtils::DictionaryOrder(map);
        for (auto it = ordered.begin(); it != ordered.end(); ++it) order.push_back(it.key());
        EXPECT_EQ(order, row.ordered);
        EXPECT_EQ(KestUtils::MD5(row.getText), row.getMd5);
        EXPECT_EQ(KestUtils::AddSignToGet(url, "1767139200", "KEY"), url + "&k_sign=" + row.getMd5);
        Dict post = map;
        KestUtils::AddSignToPost(post, "1767139204", "KEY");
        EXPECT_EQ(post["k_sign"], std::string(row.postMd5));
    }
}

// The per-byte table of the SDK's own names and the collator agree on every pair, and the collator
// decides once any other byte takes part.
TEST_F(KestRequestDataTest, TheNameTableAgreesWithTheCollator) {
    std::mt19937 rng(61);
    const std::string alphabets[] = {"ab_0z9", "aAbB_1.-", "ab\xc3\xa9" "E"};
    for (const std::string& alphabet : alphabets) {
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), len(0, 5);
        for (int i = 0; i < 4000; ++i) {
            std::string a, b;
            for (std::size_t n = len(rng); n > 0; --n) a += alphabet[pick(rng)];
            for (std::size_t n = len(rng); n > 0; --n) b += alphabet[pick(rng)];
            const int fast = KestSpace::CompareNames(a, b), slow = KestSpace::CompareNamesByCollator(a, b);
            ASSERT_EQ(fast < 0, slow < 0) << a << " / " << b;
            ASSERT_EQ(fast == 0, a == b) << "only the same name compares equal: " << a << " / " << b;
            ASSERT_EQ(KestSpace::CompareNames(b, a), -fast) << a << " / " << b;
        }
    }
}

TEST_F(KestRequestDataTest, RealNameSignaturesInNameOrderAndInTheMapsOrder) {
    Dict mixed{{"b", "2"}, {"B", "1"}, {"a", "3"}, {"sign", "old"}};
    EXPECT_EQ(KestUtils::GetSign(&mixed, "k"), std::optional<std::string>("06c7e10e1cff1d17d3ab90160209bcd9"))  // a=3&b=2&B=1k
        << "the root collation puts b before B, and sign never takes part";
    Dict given{{"b", "2"}, {"a", "1"}, {"c", "x%20y"}, {"sign", "s"}};
    EXPECT_EQ(KestUtils::GetSignNotOrder(&given, "k"), std::optional<std::string>("9ab22e2c564614f983f70a70a1827365"))  // b=2&a=1&c=x yk
        << "insertion order, values unescaped";
    Dict empty = Dict::object();
    EXPECT_EQ(KestUtils::GetSignNotOrder(&empty, "k"), std::nullopt);
    EXPECT_EQ(KestUtils::GetSignNotOrder(nullptr, "k"), std::nullopt);
}

TEST_F(KestRequestDataTest, PayAndRolePayloadsKeepTheirMemberOrder) {
    auto role = std::make_shared<KestSpace::KestRoleInfo>();
    role->RoleId = "r1";
    role->RoleName = "名字";
    role->RoleLevel = "12";
    role->ServerId = "s3";
    role->ServerName = "S3";
    role->VipLevel = "2";
    role->Power = "900";
    role->CreateRoleTime = "1767139200";
    role->ReportType = 3;
    role->MoneyNum = 5000000000LL;
    role->ProfessionID = "7";
    role->Profession = "mage";
    role->Gender = "f";
    role->PartyID = "g1";
    role->PartyName = "guild";
    role->PartyRoleID = "1";
    role->PartyRoleName = "chief";
    role->FriendList = "";
    EXPECT_EQ(KestUtils::encodeGameData(*role),
              R"({"dataType":3,"roleId":"r1","roleName":"名字","roleLevel":"12","serverId":"s3","serverName":"S3",)"
              R"("moneyNum":5000000000,"vip":"2","power":"900","createRoleTime":"1767139200","professionId":"7",)"
              R"("profession":"mage","gender":"f","partyId":"g1","partyName":"guild","partyRoleId":"1",)"
              R"("partyRoleName":"chief","friends":""})");

    KestSpace::KestPayInfo pay;
    pay.Id = "i9";
    pay.ProductId = "gem_6";
    pay.ProductName = "Gems";
    pay.ProductDesc = std::nullopt;
    pay.Price = 600;
    pay.BuyNum = 1;
    pay.CoinNum = 60;
    pay.OrderId = "o-1";
    pay.CpExtra = "x";
    pay.RoleInfo = role;
    const Dict product{{"product_id", "gem_6"}, {"price", 600}};
    EXPECT_EQ(KestUtils::encodePayParams(pay, product),
              R"({"id":"i9","productId":"gem_6","productName":"Gems","productDesc":null,"price":600,"buyNum":1,)"
              R"("coinNum":60,"serverId":"s3","serverName":"S3","roleId":"r1","roleName":"名字","roleLevel":"12",)"
              R"("vip":"2","orderId":"o-1","cpExtra":"x","extension":null,)"
              R"("productInfo":"{\"product_id\":\"gem_6\",\"price\":600}"})");
    pay.Extension = std::map<std::string, core::Value>{{"k", core::Value(std::string("v"))}, {"n", core::Value(2)}};
    const Dict withExtension = Dict::parse(KestUtils::encodePayParams(pay, product));
    EXPECT_EQ(withExtension["extension"], (Dict{{"k", "v"}, {"n", 2}}));
    pay.RoleInfo.reset();
    EXPECT_THROW(KestUtils::encodePayParams(pay, product), core::NullReferenceException);
}

}  // namespace

namespace reference {

// The GET signing as it was written first (every name and value copied and unescaped, the key
// inserted through UTF-16): the differential test's reference.
std::string InsertKey(const std::string& signText, const std::string& timestamp, const std::string& appKey) {
    const int d = timestamp.back() - '0';
    const std::u16string units = core::ToUtf16(signText);
    if (static_cast<int>(units.size()) < d)
        throw core::ArgumentOutOfRangeException("the sign text is shorter than the time stamp's last digit");
    return core::ToUtf8(std::u16string_view(units).substr(0, static_cast<std::size_t>(d))) + appKey +
           core::ToUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(d)));
}

std::string SignGet(const std::string& url, const std::string& timestamp, const std::string& appKey) {
    const std::size_t q = url.find('?');
    if (q == std::string::npos) return url;
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string query = url.substr(q + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t amp = query.find('&', start);
        const std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const std::size_t eq = piece.find('=');
        if (eq != std::string::npos && piece.find('=', eq + 1) == std::string::npos)
            pairs.emplace_back(KestUtils::UrlUnescape(piece.substr(0, eq)), KestUtils::UrlUnescape(piece.substr(eq + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    KestUtils::DictionaryOrder(pairs);
    std::vector<std::pair<std::string, std::string>> last;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (i + 1 == pairs.size() || pairs[i + 1].first != pairs[i].first) last.push_back(pairs[i]);
    std::string text;
    for (const auto& [name, value] : last) {
        if (value.empty()) continue;
        if (!text.empty()) text += '&';
        text += value;
    }
    return url + "&k_sign=" + KestUtils::MD5(InsertKey(text, timestamp, appKey));
}

}  // namespace reference

// Random queries (escapes, repeated and mixed-case names, empty values, broken pairs, text beyond
// ASCII, every last digit of the time stamp) sign to the URL the first implementation made, or
// fail as it did.
TEST_F(KestRequestDataTest, GetSigningMatchesTheFirstImplementationOnRandomQueries) {
    std::mt19937 random(20270101);
    const std::vector<std::string> names = {"p", "a_b", "Zeta", "alpha", "aB", "ab", "x1", "%61b", "n%20m", "é", "k"};
    const std::vector<std::string> values = {"", "v", "value7", "a%26b", "%E4%B8%AD", "中文", "%zz", "x+y", "%"};
    int signedUrls = 0, failures = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string url = "https://center.test/api?";
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            if (i) url += '&';
            const unsigned shape = random() % 20;
            if (shape == 0) url += "broken";
            else if (shape == 1) url += "a=b=c";
            else url += names[random() % names.size()] + "=" + values[random() % values.size()];
        }
        const std::string timestamp = "176713920" + std::to_string(random() % 10);
        std::string expected, got;
        try {
            expected = reference::SignGet(url, timestamp, "K3y");
        } catch (const core::ArgumentOutOfRangeException&) {
            expected = "(too short)";
        }
        try {
            got = KestUtils::AddSignToGet(url, timestamp, "K3y");
        } catch (const core::ArgumentOutOfRangeException&) {
            got = "(too short)";
        }
        ASSERT_EQ(got, expected) << url << " at " << timestamp;
        (expected == "(too short)" ? failures : signedUrls)++;
    }
    EXPECT_GT(signedUrls, 1000);
    EXPECT_GT(failures, 10);
}
