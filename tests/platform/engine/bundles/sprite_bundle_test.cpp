// Sprites, sprite atlases and textures in bundles: PNG pixels decoded (and refused when damaged),
// sprites linked to their bundle's texture with rect, pivot and border, an engine sprite atlas by
// name; the built-in shaders; filled images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/png_decoder.h"
#include "platform/engine/png_encoder.h"
#include "platform/engine/ui.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class SpriteBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        dir = fs::temp_directory_path() / ("qn_sprites_" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        fs::remove_all(dir);
    }
    // A w×h texture whose pixel (x, y) is (x, y, 7, 255 - x) (alpha only with `alpha`).
    static Texture2D Gradient(int w, int h, TextureFormat f) {
        Texture2D t(w, h, f, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.pixels[static_cast<std::size_t>(y * w + x)] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7,
                                                                 static_cast<uint8_t>(f == TextureFormat::RGB24 ? 255 : 255 - x)};
        return t;
    }
    fs::path dir;
};

}  // namespace

// Decoding undoes what the encoder wrote, for both of its colour types; damaged bytes are refused.
TEST_F(SpriteBundleTest, PngRoundTripAndDamage) {
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        Texture2D original = Gradient(5, 3, f);
        const std::string png = EncodeToPNG(original);
        Texture2D back;
        ASSERT_TRUE(DecodePNG(png, back));
        EXPECT_EQ(back.width, 5);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.pixels, original.pixels);
        EXPECT_EQ(back.GetPixel(4, 2).r, 4);
        EXPECT_EQ(back.GetPixel(4, 2).g, 2);

        std::string cut = png.substr(0, png.size() / 2);
        EXPECT_FALSE(DecodePNG(cut, back));
        EXPECT_TRUE(back.pixels.empty());
        std::string flipped = png;
        flipped[flipped.size() / 2] ^= 0x5A;  // inside the deflated data
        EXPECT_FALSE(DecodePNG(flipped, back));
    }
    Texture2D none;
    EXPECT_FALSE(DecodePNG("not a png", none));
}

// A bundle's sprites and sprite atlas take its texture; the texture's pixels are readable.
TEST_F(SpriteBundleTest, SpritesAndAtlasLinkTheirTexture) {
    Texture2D pixels = Gradient(8, 4, TextureFormat::RGBA32);
    PackBundle b;
    b.name = "ui/heroes";
    b.assets.push_back(PackAsset{"sheet", "sheet.png", "Texture2D", EncodeToPNG(pixels)});
    b.assets.push_back(PackAsset::Json("Sprite", "hero", R"({"texture":"sheet","rect":[2,0,4,4],"pivot":[0,1],"border":[1,0,1,2]})"));
    b.assets.push_back(PackAsset::Json("SpriteAtlas", "walk",
                                       R"({"texture":"sheet","sprites":[{"name":"walk_1","rect":[0,0,2,2]},{"name":"walk_2","rect":[2,0,2,2]}]})"));
    b.assets.push_back(PackAsset{"broken", "broken.png", "Texture2D", "\x89PNG but not really"});
    std::string error;
    ASSERT_TRUE(BundlePacker::WriteBundle(b, dir.string(), error)) << error;
    AssetBundle* bundle = AssetBundle::LoadFromFile((dir / "ui/heroes").string());
    ASSERT_TRUE(bundle);

    auto hero = bundle->LoadAsset<Sprite>("hero");
    ASSERT_TRUE(hero && hero->texture);
    EXPECT_EQ(hero->texture, bundle->LoadAsset<Texture2D>("sheet"));
    EXPECT_TRUE(hero->texture->isReadable);
    EXPECT_EQ(hero->texture->GetPixel(3, 1).a, 255 - 3);
    EXPECT_EQ(hero->rect.x, 2);
    EXPECT_EQ(hero->pivot.y, 1);
    EXPECT_EQ(hero->border.w, 2);

    auto walk = bundle->LoadAsset<SpriteAtlas>("walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->spriteCount(), 2);
    ASSERT_TRUE(walk->GetSprite("walk_2"));
    EXPECT_EQ(walk->GetSprite("walk_2")->rect.x, 2);
    EXPECT_EQ(walk->GetSprite("walk_2")->texture, hero->texture);
    EXPECT_EQ(walk->texture, hero->texture);
    EXPECT_FALSE(walk->GetSprite("walk_3"));

    auto broken = bundle->LoadAsset<Texture2D>("broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->isReadable);
    EXPECT_TRUE(broken->pixels.empty());
}

// The built-in shaders are found by name when no bundle holds them.
TEST_F(SpriteBundleTest, BuiltinShaders) {
    for (const char* name : {"UI/Default", "UI/Default Font", "UI/Gray"}) {
        Shader* s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->Name(), name);
    }
    EXPECT_FALSE(Shader::Find("UI/Nothing"));
}

// A filled image draws the part of its quad the fill amount gives, from its origin.
TEST_F(SpriteBundleTest, FilledImage) {
    GameObject* go = GameObject::Create("Fill");
    go->AddComponent<RectTransform>();
    auto* img = go->AddComponent<Image>();
    auto s = std::make_shared<Sprite>();
    s->rect = {0, 0, 10, 10};
    img->SetSprite(s);
    img->SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        float x0, x1, y0, y1, u1;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, -50, -25, -50, 50, 0.25f},
        {Image::FillMethod::Horizontal, 1, 0.25f, 25, 50, -50, 50, 1},
        {Image::FillMethod::Vertical, 0, 0.5f, -50, 50, -50, 0, 1},
    };
    VertexHelper vh;
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.amount);
        vh.Clear();
        img->OnPopulateMesh(vh);
        ASSERT_EQ(vh.currentVertCount(), 4);
        UIVertex lo, hi;
        vh.PopulateUIVertex(lo, 0);
        vh.PopulateUIVertex(hi, 2);
        EXPECT_FLOAT_EQ(lo.position.x, c.x0);
        EXPECT_FLOAT_EQ(hi.position.x, c.x1);
        EXPECT_FLOAT_EQ(lo.position.y, c.y0);
        EXPECT_FLOAT_EQ(hi.position.y, c.y1);
        EXPECT_FLOAT_EQ(hi.uv0.x, c.u1);
    }
    img->SetFillAmount(0);
    vh.Clear();
    img->OnPopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
}
