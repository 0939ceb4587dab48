// VelEmojiHandler: sprite names to keys, the longest of 4, 2 or 1 units winning, keys of 3 units
// never matching, tags of the default and a given size, and the construction's failures.
#include <gtest/gtest.h>

#include "core/failures.h"
#include "core/utf16.h"
#include "ui/input/vel_emoji_handler.h"

namespace {

std::vector<std::shared_ptr<engine::Sprite>> Sprites(std::initializer_list<const char*> names) {
    std::vector<std::shared_ptr<engine::Sprite>> out;
    for (const char* n : names) {
        auto s = std::make_shared<engine::Sprite>();
        s->SetName(n);
        out.push_back(s);
    }
    return out;
}

class EmojiHandlerTest : public ::testing::Test {
protected:
    void TearDown() override { VelEmojiHandler::Reset(); }
};

}  // namespace

TEST_F(EmojiHandlerTest, ConvertsEmojiToQuadTags) {
    // A flag pair (two code points above U+FFFF: 4 units), a face (2), a sign (1), a keycap (3 units)
    // and the flag's first half on its own (2).
    VelEmojiHandler* h = VelEmojiHandler::Initialization(Sprites({"1f1e8-1f1f3", "1f600", "263a", "31-fe0f-20e3", "1f1e8"}));
    ASSERT_EQ(VelEmojiHandler::instance(), h);
    struct Row {
        std::u16string in;
        int size;
        std::u16string out;
    };
    const Row rows[] = {
        {u"我爱🇨🇳", -1, u"我爱<quad name=1f1e8-1f1f3 size=16 />"},
        {u"a😀b", -1, u"a<quad name=1f600 size=16 />b"},
        {u"☺☺", 24, u"<quad name=263a size=24 /><quad name=263a size=24 />"},
        {u"1️⃣", -1, u"1️⃣"},                                  // 3 units: stays text
        {u"🇨x", -1, u"<quad name=1f1e8 size=16 />x"},          // the 4-unit key does not fit
        {u"🇨🇳🇨", -1, u"<quad name=1f1e8-1f1f3 size=16 /><quad name=1f1e8 size=16 />"},
        {u"\xD83D", -1, u"\xD83D"},
        {u"", -1, u""},
    };
    for (const Row& r : rows) EXPECT_EQ(h->DoEmojiTextToVelRichText(r.in, r.size), r.out) << core::ToUtf8(r.in);
    EXPECT_EQ(VelEmojiHandler::GetConvertedString("1f1e8-1f1f3"), u"🇨🇳");
    EXPECT_EQ(VelEmojiHandler::GetConvertedString("263a"), u"☺");
    EXPECT_EQ(h->getTagStr("x", 20), "<quad name=x size=20 />");
    h->FillQuadDefaultSize = 32;
    EXPECT_EQ(h->DoEmojiTextToVelRichText(u"😀", -1), u"<quad name=1f600 size=32 />");
}

TEST_F(EmojiHandlerTest, ConstructionFailures) {
    EXPECT_THROW(VelEmojiHandler(Sprites({"1f600", "01F600"})), core::ArgumentException);  // one key twice
    for (const char* bad : {"zz", "", "1f600-", "110000", "1f600 "}) EXPECT_THROW(VelEmojiHandler(Sprites({bad})), core::FormatException) << bad;
    VelEmojiHandler* first = VelEmojiHandler::Initialization(Sprites({"1f600"}));
    VelEmojiHandler* second = VelEmojiHandler::Initialization(Sprites({"263a"}));
    EXPECT_NE(first, second);
    EXPECT_EQ(VelEmojiHandler::instance(), second);
    EXPECT_EQ(second->Count(), 1u);
}
