// The bootstrap's loading hooks of the image controls against real bundles: each completion with a
// live control, a destroyed control, after Main has gone, and for the texture a newer request; the
// handle counts are read back from the resource manager.
#include <gtest/gtest.h>

#include "core/log.h"
#include "launch/main.h"
#include "platform/engine/asset.h"
#include "resource/link/atlas_data.h"
#include "tests/resource/resource_fixture.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_load_funcs.h"
#include "ui/controls/vel_text.h"

namespace {

using ResourceLoad::HAssetBundle;
using ResourceLoad::ResRef;

// Main without its first-frame set-up.
class IdleMain : public Main {
public:
    void Init() override {}
};

class VelLoadFuncsTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        engine::RegisterTemplateComponent("AtlasData", [](engine::GameObject* go, const std::string&) {
            auto* data = go->AddComponent<FrameWork::AtlasData>();
            data->Sprites.emplace();
            for (const char* n : {"gem", "coin"}) {
                auto s = std::make_shared<engine::Sprite>();
                s->SetName(n);
                data->Sprites->push_back(s);
            }
            return true;
        });
        // Each "gone" case loads an asset no earlier case has loaded, so that its result arrives
        // in a later frame (a loaded one is served inside the call).
        PackAll({Bundle("ui/tex/a.png", {}, {Tex("a")}), Bundle("ui/tex/b.png", {}, {Tex("b")}),
                 Bundle("ui/tex/c.png", {}, {Tex("c")}), Bundle("ui/tex/d.png", {}, {Tex("d")}),
                 Bundle("ui/icons", {}, {Spr("star")}), Bundle("ui/moons", {}, {Spr("moon")}),
                 Bundle("ui/mat/fresh.mat", {}, {engine::PackAsset::Json("Material", "fresh", R"({"shader":"UI/Fresh"})")}),
                 Bundle("ui/atlas/other.prefab", {},
                        {engine::PackAsset::Json("GameObject", "other", R"({"name":"other","components":[{"type":"AtlasData"}]})")}),
                 Bundle("ui/mat/glow.mat", {}, {engine::PackAsset::Json("Material", "glow", R"({"shader":"UI/Glow"})")}),
                 Bundle("ui/mat/dim.mat", {}, {engine::PackAsset::Json("Material", "dim", R"({"shader":"UI/Dim"})")}),
                 Bundle("ui/atlas/common.prefab", {},
                        {engine::PackAsset::Json("GameObject", "common", R"({"name":"common","components":[{"type":"AtlasData"}]})")}),
                 Bundle("ui/atlas/bare.prefab", {}, {engine::PackAsset::Json("GameObject", "bare", R"({"name":"bare"})")})});
        mainObj = engine::GameObject::Create("Main");
        mainObj->AddComponent<IdleMain>();
        ASSERT_TRUE(Main::Inst);
        VelLoadFuncs::Install();
    }
    void TearDown() override {
        VelImage::LoadSingleVelImage = nullptr;
        VelImage::LoadAtlasVelImage = nullptr;
        VelRawImage::LoadVelRawImage = nullptr;
        VelRawImage::LoadVelRawImageMat = nullptr;
        VelMaterialCreater::CustomGetShaderFunc = nullptr;
        VelButton::OnSoundPlay = nullptr;
        VelText::OnAwake = nullptr;
        VelTextIncSprites::OnAwake = nullptr;
        ResourceTest::TearDown();
    }
    // The count of the asset handle loaded by `path` (not its bundle's); -1 without one.
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    // A sprite's handle is filed under its folder and its name.
    static int SpriteRefs(const std::string& folder, const std::string& name) {
        for (const auto& [key, h] : M().mResMap)
            if (h->AssetPathInit == folder && h->AssetName == name && !dynamic_cast<HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    template <class C>
    static C* Control(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<C>();
    }
    engine::GameObject* mainObj = nullptr;
};

}  // namespace

// A texture: shown with its handle held and the alpha at 1; a newer request's result wins and the
// stale one is released; a destroyed control or a Main that has gone releases the handle.
TEST_F(VelLoadFuncsTest, TextureLiveStaleDestroyedAndAfterMain) {
    auto* raw = Control<VelRawImage>("Raw");
    raw->SetAlpha(0);
    int done = 0;
    raw->SetTexturePath("ui/tex/a.png", VelRawImage::Done([&](VelRawImage* r) { done += r == raw; }));
    Settle();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->Name(), "a");
    EXPECT_FLOAT_EQ(raw->Alpha(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Refs("ui/tex/a.png"), 1);

    // Two requests in a row: the first result arrives for a path no longer current.
    raw->SetTexturePath("ui/tex/b.png", VelRawImage::Done([&](VelRawImage*) { done += 100; }));
    raw->SetTexturePath("ui/tex/a.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
    Settle();
    EXPECT_EQ(raw->texture->Name(), "a");
    EXPECT_EQ(Refs("ui/tex/b.png"), 0);  // the stale result was given back, not shown
    EXPECT_EQ(Refs("ui/tex/a.png"), 1);  // the new handle kept, the previous one released
    EXPECT_EQ(done, 2);

    // The control goes before its result arrives.
    auto* gone = Control<VelRawImage>("Gone");
    gone->SetTexturePath("ui/tex/c.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(Refs("ui/tex/c.png"), 0);
    EXPECT_EQ(done, 2);

    // Main goes before the result arrives.
    auto* late = Control<VelRawImage>("Late");
    late->SetTexturePath("ui/tex/d.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
    engine::DestroyImmediate(mainObj);
    Settle();
    EXPECT_FALSE(late->texture);
    EXPECT_EQ(Refs("ui/tex/d.png"), 0);
    EXPECT_EQ(done, 2);
}

// A material: applied with its handle, the previous handle released; a destroyed control releases.
TEST_F(VelLoadFuncsTest, MaterialLiveAndDestroyed) {
    auto* raw = Control<VelRawImage>("Raw");
    int done = 0;
    raw->SetMaterialPath("ui/mat/glow.mat", VelRawImage::MatDone([&] { ++done; }));
    Settle();
    ASSERT_TRUE(raw->material);
    EXPECT_EQ(raw->material->shaderName, "UI/Glow");
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 1);
    raw->SetMaterialPath("ui/mat/dim.mat", VelRawImage::MatDone([&] { ++done; }));
    Settle();
    EXPECT_EQ(raw->material->shaderName, "UI/Dim");
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 0);
    EXPECT_EQ(Refs("ui/mat/dim.mat"), 1);
    EXPECT_EQ(done, 2);

    auto* gone = Control<VelRawImage>("Gone");
    gone->SetMaterialPath("ui/mat/fresh.mat", VelRawImage::MatDone([&] { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(Refs("ui/mat/fresh.mat"), 0);
    EXPECT_EQ(done, 2);
    engine::DestroyImmediate(raw->GetGameObject());  // the control's own handle goes with it
    Frame();
    EXPECT_EQ(Refs("ui/mat/dim.mat"), 0);
}

// A single sprite: the image cleared, the handle kept, the sprite shown, done once; a destroyed
// control releases; a missing sprite changes nothing.
TEST_F(VelLoadFuncsTest, SingleSpriteLiveDestroyedAndMissing) {
    auto* img = Control<VelImage>("Img");
    int done = 0;
    img->SetSpritePath("ui/icons/star.png", VelImage::Done([&](VelImage* i) { done += i == img; }));
    Settle();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->Name(), "star");
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
    EXPECT_EQ(done, 1);

    auto* gone = Control<VelImage>("Gone");
    gone->SetSpritePath("ui/moons/moon.png", VelImage::Done([&](VelImage*) { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(SpriteRefs("ui/moons", "moon"), 0);
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);  // the live image's
    EXPECT_EQ(done, 1);

    img->SetSpritePath("ui/icons/none.png", VelImage::Done([&](VelImage*) { ++done; }));
    Settle();
    EXPECT_EQ(img->sprite->Name(), "star");
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
    EXPECT_EQ(done, 1);
}

// An atlas: its AtlasData becomes the image's atlas and the named sprite shows; without AtlasData
// "atlasData is null" is logged and done still runs; a destroyed control releases.
TEST_F(VelLoadFuncsTest, AtlasWithAndWithoutAtlasData) {
    auto log = std::make_shared<std::vector<std::string>>();
    struct Lines : LoggerUtility {
        std::shared_ptr<std::vector<std::string>> out;
        void Debug(const std::string&) override {}
        void Info(const std::string&) override {}
        void Warning(const std::string&) override {}
        void Error(const std::string& m) override { out->push_back(m); }
    };
    auto sink = std::make_shared<Lines>();
    sink->out = log;
    QuarnCore::Log::Init(sink);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;

    auto* img = Control<VelImage>("Img");
    int done = 0;
    img->SetAtlasSprite("ui/atlas/common.prefab", "coin", VelImage::Done([&](VelImage*) { ++done; }));
    Settle();
    ASSERT_TRUE(img->mAtlas);
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->Name(), "coin");
    EXPECT_EQ(img->spriteName, "coin");
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 1);
    EXPECT_EQ(done, 1);

    img->SetAtlasSprite("ui/atlas/bare.prefab", "coin", VelImage::Done([&](VelImage*) { ++done; }));
    Settle();
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(img->mAtlas);
    EXPECT_FALSE(img->sprite);
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 0);  // cleared with the image
    EXPECT_EQ(Refs("ui/atlas/bare.prefab"), 1);
    EXPECT_EQ(std::count_if(log->begin(), log->end(), [](const std::string& l) { return l.find("atlasData is null") != std::string::npos; }), 1);

    auto* gone = Control<VelImage>("Gone");
    gone->SetAtlasSprite("ui/atlas/other.prefab", "gem", VelImage::Done([&](VelImage*) { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(Refs("ui/atlas/other.prefab"), 0);
    EXPECT_EQ(done, 2);
    QuarnCore::Log::Init(nullptr);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
}

// Text controls with a language key take the language table's text once; without a key, none.
TEST_F(VelLoadFuncsTest, TextControlsTakeTheirLanguageText) {
    int calls = 0;
    VelText::OnAwake = [&](int64_t key, VelText* t) {
        ++calls;
        t->SetText("text " + std::to_string(key));
    };
    engine::GameObject* go = engine::GameObject::Create("T");
    go->SetActive(false);
    auto* keyed = go->AddComponent<VelText>();
    keyed->languageKey = 12;
    auto* plain = go->AddComponent<VelText>();
    go->SetActive(true);
    EXPECT_EQ(keyed->GetText(), "text 12");
    EXPECT_EQ(plain->GetText(), "");
    EXPECT_EQ(calls, 1);
}

// The material creator through the installed shader look-up: none for an unknown shader.
TEST_F(VelLoadFuncsTest, MaterialCreatorUsesTheConstShaders) {
    EXPECT_FALSE(VelMaterialCreater::CustomGetShaderFunc.IsNone());
    EXPECT_EQ(VelMaterialCreater::CreateMaterial("No/Such"), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "Can not find the shader: No/Such"));
}
