// The name a loaded resource is found under: a Get with any spelling of the path and name finds the
// handle filed under GetResName of their lowercase forms (a plain reference built here), for every
// length around the eight-byte steps of the lowering and with bytes outside ASCII left alone.
#include <random>
#include <string>
#include <vector>

#include "resource_fixture.h"

using ResourceLoad::AssetType;
using ResourceLoad::HText;
using ResourceLoad::ResourceManager;

namespace {

std::string PlainLower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string RandomText(std::mt19937& rng, size_t n) {
    static const std::string pool = "AZaz@[`{09/_.-Mm \x80\xC1\xDA\xFF";   // neighbours of the letter ranges too
    std::string s;
    for (size_t i = 0; i < n; ++i) s += pool[rng() % pool.size()];
    return s;
}

}  // namespace

TEST_F(ResourceTest, GetFindsTheHandleUnderTheLowercaseNameForAnySpelling) {
    ResourceManager& m = ResourceManager::Instance();
    std::mt19937 rng(3101);
    for (int round = 0; round < 200; ++round) {
        const std::string path = RandomText(rng, rng() % 40), name = RandomText(rng, rng() % 20);
        const AssetType type = round % 3 == 0 ? AssetType::eText : AssetType::eTexture;
        const std::string expected = ResourceManager::GetResName(PlainLower(path), PlainLower(name), type, false);
        auto h = m.Get<HText>(path, name, type, false, false);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->ResName, expected) << "round " << round;
        auto again = m.Get<HText>(PlainLower(path), PlainLower(name), type, false, false);
        EXPECT_EQ(again.get(), h.get()) << "round " << round;
        ASSERT_EQ(m.mResMap.count(expected), 1u);
    }
}

TEST_F(ResourceTest, GetOfAnotherClassUnderTheSameNameGivesNone) {
    ResourceManager& m = ResourceManager::Instance();
    auto text = m.Get<HText>("UI/Panel.txt", "Panel.txt", AssetType::eText, false, false);
    ASSERT_TRUE(text);
    EXPECT_EQ(m.Get<ResourceLoad::HTexture>("ui/panel.TXT", "PANEL.txt", AssetType::eText, false, false), nullptr);
    EXPECT_EQ(text->RefCount, 2);   // the refused Get took its reference too (RefusedKind gives it back)
}

TEST_F(ResourceTest, GetFilesEveryAssetKindUnderItsOwnTypeName) {
    // The kind's name is copied as it stands (not lowered), for every kind: names of 3 to 26 bytes.
    ResourceManager& m = ResourceManager::Instance();
    std::mt19937 rng(3102);
    for (int round = 0; round < 160; ++round) {
        const auto type = static_cast<AssetType>(round % 16);
        const std::string path = RandomText(rng, rng() % 24), name = RandomText(rng, 1 + rng() % 12);
        const std::string expected = PlainLower(path) + "/" + PlainLower(name) + "(" +
                                     std::string(ResourceLoad::AssetTypeName(type)) + ")";
        auto h = m.Get<HText>(path, name, type, false, false);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->ResName, expected) << "round " << round;
        EXPECT_EQ(m.Get<HText>(path, name, type, false, false).get(), h.get()) << "round " << round;
    }
}

TEST_F(ResourceTest, GetKeepsApartNamesThatDifferOnlyInTheirLastBytesOrLength) {
    // Names of every length around the word steps, against the same name one byte longer, one
    // byte shorter, with its last byte changed, and with a zero byte added: each its own handle,
    // found again under its own spelling only. A kind outside the enumeration is filed by number.
    ResourceManager& m = ResourceManager::Instance();
    for (size_t n = 2; n <= 40; ++n) {
        const std::string base(n, 'q');
        const std::string variants[] = {base, base + "q", base.substr(0, n - 1) + "r", base + std::string(1, '\0'),
                                        base.substr(0, n - 1)};
        std::vector<std::shared_ptr<HText>> handles;
        for (const std::string& v : variants) handles.push_back(m.Get<HText>(v, "", AssetType::eText, false, false));
        for (size_t i = 0; i < std::size(variants); ++i) {
            EXPECT_EQ(handles[i]->ResName, variants[i]) << n << " " << i;
            EXPECT_EQ(m.Get<HText>(variants[i], "", AssetType::eText, false, false).get(), handles[i].get()) << n << " " << i;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(handles[i].get(), handles[j].get()) << n << " " << i << " " << j;
        }
    }
    auto odd = m.Get<HText>("Odd/Kind", "Kind", static_cast<AssetType>(99), false, false);
    EXPECT_EQ(odd->ResName, "odd/kind/kind(99)");
    EXPECT_EQ(m.Get<HText>("odd/KIND", "kInd", static_cast<AssetType>(99), false, false).get(), odd.get());
}
