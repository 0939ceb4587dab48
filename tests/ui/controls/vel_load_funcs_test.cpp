// The bootstrap's loading hooks of the image controls against real bundles: each completion with a
// live control, a destroyed control, after Main has gone, and for the texture a newer request; the
// handle counts are read back from the resource manager.
#include <gtest/gtest.h>

#include "core/log.h"
#include "tests/ui/controls/images_fixture.h"

namespace {
using VelLoadFuncsTest = ImagesTest;
}  // namespace

// A texture: shown with its handle held and the alpha at 1; a newer request's result wins and the
// stale one is released; a destroyed control or a Main that has gone releases the handle.
TEST_F(VelLoadFuncsTest, TextureLiveStaleDestroyedAndAfterMain) {
    auto* raw = Control<VelRawImage>("Raw");
    raw->SetAlpha(0);
    int done = 0;
    raw->LoadImage("ui/tex/a.png", VelRawImage::Done([&](VelRawImage* r) { done += r == raw; }));
    Settle();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture->Name(), "a");
    EXPECT_FLOAT_EQ(raw->Alpha(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Refs("ui/tex/a.png"), 1);

    // Two requests in a row: the first result arrives for a path no longer current.
    raw->LoadImage("ui/tex/b.png", VelRawImage::Done([&](VelRawImage*) { done += 100; }));
    raw->LoadImage("ui/tex/a.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
    Settle();
    EXPECT_EQ(raw->texture->Name(), "a");
    EXPECT_EQ(Refs("ui/tex/b.png"), 0);  // the stale result was given back, not shown
    EXPECT_EQ(Refs("ui/tex/a.png"), 1);  // the new handle kept, the previous one released
    EXPECT_EQ(done, 2);

    // The control goes before its result arrives.
    auto* gone = Control<VelRawImage>("Gone");
    gone->LoadImage("ui/tex/c.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(Refs("ui/tex/c.png"), 0);
    EXPECT_EQ(done, 2);

    // Main goes before the result arrives.
    auto* late = Control<VelRawImage>("Late");
    late->LoadImage("ui/tex/d.png", VelRawImage::Done([&](VelRawImage*) { ++done; }));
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
    raw->m_currentMaterialPath = "ui/mat/glow.mat";  // as LoadImage sets it
    VelRawImage::LoadVelRawImageMat("ui/mat/glow.mat", raw, VelRawImage::MatDone([&] { ++done; }));
    Settle();
    ASSERT_TRUE(raw->mShowMaterialRef);
    EXPECT_EQ(raw->material()->shaderName, "UI/Glow");
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 1);
    raw->m_currentMaterialPath = "ui/mat/dim.mat";  // as LoadImage sets it
    VelRawImage::LoadVelRawImageMat("ui/mat/dim.mat", raw, VelRawImage::MatDone([&] { ++done; }));
    Settle();
    EXPECT_EQ(raw->material()->shaderName, "UI/Dim");
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 0);
    EXPECT_EQ(Refs("ui/mat/dim.mat"), 1);
    EXPECT_EQ(done, 2);

    auto* gone = Control<VelRawImage>("Gone");
    gone->m_currentMaterialPath = "ui/mat/fresh.mat";  // as LoadImage sets it
    VelRawImage::LoadVelRawImageMat("ui/mat/fresh.mat", gone, VelRawImage::MatDone([&] { ++done; }));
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
    img->LoadSingleSprite("ui/icons/star.png", 1, VelImage::Done([&](VelImage* i) { done += i == img; }));
    Settle();
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(img->sprite()->Name(), "star");
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
    EXPECT_EQ(done, 1);

    auto* gone = Control<VelImage>("Gone");
    gone->LoadSingleSprite("ui/moons/moon.png", 1, VelImage::Done([&](VelImage*) { ++done; }));
    engine::DestroyImmediate(gone->GetGameObject());
    Settle();
    EXPECT_EQ(SpriteRefs("ui/moons", "moon"), 0);
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);  // the live image's
    EXPECT_EQ(done, 1);

    // A sprite the bundle lacks: the completion with none, the image unchanged but transparent.
    int none = 0;
    img->LoadSingleSprite("ui/icons/none.png", 1, VelImage::Done([&](VelImage* i) { none += i == nullptr; }));
    Settle();
    EXPECT_EQ(img->sprite()->Name(), "star");
    EXPECT_FLOAT_EQ(img->Alpha(), 0);
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(none, 1);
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
    img->LoadAtlasSprite("ui/atlas/common.prefab", "coin", 1, VelImage::Done([&](VelImage*) { ++done; }));
    Settle();
    ASSERT_TRUE(img->mAtlas);
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(img->sprite()->Name(), "coin");
    EXPECT_EQ(img->SpriteName(), "coin");
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 1);
    EXPECT_EQ(done, 1);

    img->LoadAtlasSprite("ui/atlas/bare.prefab", "coin", 1, VelImage::Done([&](VelImage*) { ++done; }));
    Settle();
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(img->mAtlas);
    EXPECT_FALSE(img->sprite());
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 0);  // cleared with the image
    EXPECT_EQ(Refs("ui/atlas/bare.prefab"), 1);
    EXPECT_EQ(std::count_if(log->begin(), log->end(), [](const std::string& l) { return l.find("atlasData is null") != std::string::npos; }), 1);

    auto* gone = Control<VelImage>("Gone");
    gone->LoadAtlasSprite("ui/atlas/other.prefab", "gem", 1, VelImage::Done([&](VelImage*) { ++done; }));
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
    keyed->m_LanguageKey = 12;
    auto* plain = go->AddComponent<VelText>();
    go->SetActive(true);
    EXPECT_EQ(keyed->text, "text 12");
    EXPECT_EQ(plain->text, "");
    EXPECT_EQ(calls, 1);
}

// The material creator through the installed shader look-up: none for an unknown shader.
TEST_F(VelLoadFuncsTest, MaterialCreatorUsesTheConstShaders) {
    EXPECT_FALSE(VelMaterialCreater::CustomGetShaderFunc.IsNone());
    EXPECT_EQ(VelMaterialCreater::CreateMaterial("No/Such"), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "Can not find the shader: No/Such"));
}
