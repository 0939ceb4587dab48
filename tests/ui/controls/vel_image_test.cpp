// VelImage against packed bundles through the installed hooks: the atlas and single-sprite loads
// with their edge cases, the overlapping and repeated requests, Clear, the handles given back
// exactly once; the shapes, cropping and mirroring of its mesh; black mode; the hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "tests/ui/controls/images_fixture.h"

namespace {

using VelImageTest = ImagesTest;

// Completions seen: how many, and the image each was given (null for none).
struct Seen {
    std::vector<VelImage*> images;
    VelImage::Done Take() {
        return VelImage::Done([this](VelImage* i) { images.push_back(i); });
    }
};

struct Lines : LoggerUtility {
    std::vector<std::string> debug, error;
    void Debug(const std::string& m) override { debug.push_back(m); }
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& m) override { error.push_back(m); }
};

engine::Rect MeshRect(const VelImage* img) { return img->GetPixelAdjustedRect(); }

}  // namespace

// Atlas loads: bad input completes with none at once and leaves the image transparent; the atlas
// already held or already requested changes the sprite at once without a load.
TEST_F(VelImageTest, AtlasLoadCases) {
    auto* img = Control<VelImage>("Img");
    Seen seen;
    struct Bad {
        const char* path;
        const char* name;
    };
    for (const Bad& c : {Bad{"", "coin"}, Bad{"ui/atlas/common.prefab", ""}}) {
        img->SetAlpha(1);
        img->LoadAtlasSprite(c.path, c.name, 1, seen.Take());
        ASSERT_EQ(seen.images.size(), 1u) << c.path << "/" << c.name;
        EXPECT_EQ(seen.images.back(), nullptr);
        EXPECT_FLOAT_EQ(img->Alpha(), 0);
        seen.images.clear();
    }

    img->LoadAtlasSprite("ui/atlas/common.prefab", "coin", 0.5f, seen.Take());
    EXPECT_FLOAT_EQ(img->Alpha(), 0);  // transparent until it arrives
    EXPECT_TRUE(seen.images.empty());
    Settle();
    ASSERT_EQ(seen.images.size(), 1u);
    EXPECT_EQ(seen.images[0], img);
    EXPECT_EQ(img->SpriteName(), "coin");
    EXPECT_FLOAT_EQ(img->Alpha(), 0.5f);
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 1);

    // The same path again: the new sprite at once, completion with the image, no second handle.
    img->LoadAtlasSprite("ui/atlas/common.prefab", "gem", 0.8f, seen.Take());
    ASSERT_EQ(seen.images.size(), 2u);
    EXPECT_EQ(seen.images[1], img);
    EXPECT_EQ(img->SpriteName(), "gem");
    EXPECT_FLOAT_EQ(img->Alpha(), 0.8f);
    Settle();
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 1);

    // A name the atlas lacks resolves to its first sprite, whose name is recorded.
    img->LoadAtlasSprite("ui/atlas/common.prefab", "nope", 1, seen.Take());
    EXPECT_EQ(img->SpriteName(), "gem");
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(img->sprite()->Name(), "gem");
}

// While an atlas load is under way, a second request of the same path resolves its name against
// the atlas held so far (none: no sprite) and completes at once; the earlier load then shows its
// own sprite name.
TEST_F(VelImageTest, AtlasSamePathStillLoading) {
    auto* img = Control<VelImage>("Img");
    Seen first, second;
    img->LoadAtlasSprite("ui/atlas/other.prefab", "coin", 1, first.Take());
    img->LoadAtlasSprite("ui/atlas/other.prefab", "gem", 1, second.Take());
    ASSERT_EQ(second.images.size(), 1u);
    EXPECT_EQ(second.images[0], img);
    EXPECT_FALSE(img->sprite());
    EXPECT_TRUE(first.images.empty());
    Settle();
    ASSERT_EQ(first.images.size(), 1u);
    EXPECT_EQ(img->SpriteName(), "coin");
    EXPECT_EQ(Refs("ui/atlas/other.prefab"), 1);
}

// Single sprites: an empty path completes with none; the sprite shown again sets only the alpha and
// completes nothing; a request of the path still loading completes once the sprite arrives.
TEST_F(VelImageTest, SingleSpriteCases) {
    auto* img = Control<VelImage>("Img");
    Seen seen;
    img->LoadSingleSprite("", 1, seen.Take());
    ASSERT_EQ(seen.images.size(), 1u);
    EXPECT_EQ(seen.images[0], nullptr);
    seen.images.clear();

    Seen waiting;
    img->LoadSingleSprite("ui/icons/star.png", 0.7f, seen.Take());
    img->LoadSingleSprite("ui/icons/star.png", 0.6f, waiting.Take());  // still loading
    EXPECT_TRUE(waiting.images.empty());
    EXPECT_FLOAT_EQ(img->Alpha(), 0);
    Settle();
    ASSERT_EQ(seen.images.size(), 1u);
    ASSERT_EQ(waiting.images.size(), 1u);
    EXPECT_EQ(waiting.images[0], img);
    EXPECT_FLOAT_EQ(img->Alpha(), 0.6f);  // the last request's alpha
    EXPECT_EQ(img->SpriteName(), "star");
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);  // one load for both

    img->LoadSingleSprite("ui/icons/star.png", 0.3f, seen.Take());  // already shown
    EXPECT_FLOAT_EQ(img->Alpha(), 0.3f);
    EXPECT_EQ(seen.images.size(), 1u);
    Settle();
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
}

// Two overlapping loads of different paths where the older finishes last: the image shows the
// path requested last and the stale handle is given back at once.
TEST_F(VelImageTest, OverlappingLoadsShowTheLastRequest) {
    auto* warm = Control<VelImage>("Warm");
    warm->LoadSingleSprite("ui/icons/star.png", 1);
    Settle();  // "ui/icons" is loaded now: its next request is served inside the call

    auto* img = Control<VelImage>("Img");
    Seen older, newer;
    img->LoadSingleSprite("ui/moons/moon.png", 1, older.Take());  // arrives frames later
    img->LoadSingleSprite("ui/icons/star.png", 0.9f, newer.Take());
    ASSERT_EQ(newer.images.size(), 1u);
    EXPECT_EQ(img->SpriteName(), "star");
    Settle();
    EXPECT_EQ(img->SpriteName(), "star");
    EXPECT_FLOAT_EQ(img->Alpha(), 0.9f);
    EXPECT_TRUE(older.images.empty());
    EXPECT_EQ(SpriteRefs("ui/moons", "moon"), 0);
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 2);  // warm's and img's
}

// Clear forgets the path: the same path loads again afterwards.
TEST_F(VelImageTest, ClearForgetsThePath) {
    auto* img = Control<VelImage>("Img");
    img->LoadSingleSprite("ui/icons/star.png", 1);
    Settle();
    img->Clear(true);
    EXPECT_FALSE(img->sprite());
    EXPECT_EQ(img->SpriteName(), "");
    EXPECT_EQ(img->CurrentPath(), "");
    Frame();
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 0);
    Seen seen;
    img->LoadSingleSprite("ui/icons/star.png", 1, seen.Take());
    Settle();
    ASSERT_EQ(seen.images.size(), 1u);
    ASSERT_TRUE(img->sprite());
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 1);
}

// Every handle an image took goes back exactly once: replaced sprites, atlases, cleared images
// and destroyed ones leave every count at 0, never below.
TEST_F(VelImageTest, EveryHandleReleasedExactlyOnce) {
    auto* a = Control<VelImage>("A");
    auto* b = Control<VelImage>("B");
    a->LoadSingleSprite("ui/icons/star.png", 1);
    b->LoadAtlasSprite("ui/atlas/common.prefab", "coin", 1);
    Settle();
    a->LoadSingleSprite("ui/moons/moon.png", 1);        // replaces star
    b->LoadAtlasSprite("ui/atlas/other.prefab", "gem", 1);  // replaces common
    Settle();
    EXPECT_EQ(SpriteRefs("ui/icons", "star"), 0);
    EXPECT_EQ(Refs("ui/atlas/common.prefab"), 0);
    a->Clear(true);
    a->Clear(true);  // nothing more to give back
    engine::Destroy(b->GetGameObject());
    Settle();
    for (const auto& [name, h] : M().mResMap) EXPECT_EQ(h->RefCount, 0) << name;
}

// Mesh of the Normal effect: nothing without a sprite; cropping moves the corners inwards and their
// texture coordinates with them; mirroring runs after the crop.
TEST_F(VelImageTest, NormalMeshCropAndFlip) {
    auto* img = Control<VelImage>("Img");
    engine::VertexHelper vh;
    img->OnPopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);

    img->LoadSingleSprite("ui/icons/star.png", 1);  // 4×4 pixels of a 4×4 texture
    Settle();
    ASSERT_TRUE(img->sprite() && img->sprite()->texture);
    img->RectOffset = {10, 20, 0, 0};  // left, bottom
    img->OnPopulateMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 4);
    engine::UIVertex v;
    vh.PopulateUIVertex(v, 0);  // bottom left of a 100×100 rect centred on its pivot
    EXPECT_FLOAT_EQ(v.position.x, -40);
    EXPECT_FLOAT_EQ(v.position.y, -30);
    EXPECT_FLOAT_EQ(v.uv0.x, 0.1f);  // 10 units × (4 px / 100 units) / 4 px
    EXPECT_FLOAT_EQ(v.uv0.y, 0.2f);
    vh.PopulateUIVertex(v, 2);
    EXPECT_FLOAT_EQ(v.position.x, 50);
    EXPECT_FLOAT_EQ(v.uv0.x, 1);

    img->IsFlipX = true;
    vh.Clear();
    img->OnPopulateMesh(vh);
    vh.PopulateUIVertex(v, 0);
    EXPECT_FLOAT_EQ(v.position.x, 40);
    EXPECT_FLOAT_EQ(v.position.y, -30);
}

// The shapes: vertex and triangle counts, the last rim angle, and the closing triangles only at a
// full turn.
TEST_F(VelImageTest, CircleAndAnnulusShapes) {
    auto* img = Control<VelImage>("Img");
    struct Case {
        VelImage::EType type;
        int segments;
        float fill;
        int verts, triangles;
    };
    const Case cases[] = {
        {VelImage::EType::Circle, 20, 0.5f, 11, 9},   // 10 rim vertices at 0°..162°, no closing triangle
        {VelImage::EType::Circle, 20, 1.0f, 21, 20},  // 19 + the closing one
        {VelImage::EType::Circle, 20, 0.0f, 1, 0},    // the centre only
        {VelImage::EType::Annulus, 20, 0.5f, 20, 18},
        {VelImage::EType::Annulus, 20, 1.0f, 40, 40},
        {VelImage::EType::Annulus, 4, 0.0f, 0, 0},
    };
    engine::VertexHelper vh;
    for (const Case& c : cases) {
        img->Segements = c.segments;
        img->FillPercent = c.fill;
        img->SetEffectType(c.type);
        vh.Clear();
        img->OnPopulateMesh(vh);
        EXPECT_EQ(vh.currentVertCount(), c.verts) << static_cast<int>(c.type) << " " << c.fill;
        EXPECT_EQ(vh.currentIndexCount(), 3 * c.triangles) << static_cast<int>(c.type) << " " << c.fill;
    }
    img->Segements = 20;
    img->FillPercent = 0.5f;
    img->SetEffectType(VelImage::EType::Circle);
    vh.Clear();
    img->OnPopulateMesh(vh);
    engine::UIVertex v;
    vh.PopulateUIVertex(v, 10);  // rim vertex 9, at 162°, radius 50
    const float a = 9 * 6.2831855f / 20;
    EXPECT_NEAR(v.position.x, 50 * std::cos(a), 1e-4);
    EXPECT_NEAR(v.position.y, 50 * std::sin(a), 1e-4);
    EXPECT_EQ(vh.Indices()[0], 1);  // triangle (1, 0, 2)
    EXPECT_EQ(vh.Indices()[1], 0);
    EXPECT_EQ(vh.Indices()[2], 2);

    // Thickness larger than half the width is held to half the width at the next size change.
    img->Thickness = 80;
    img->GetComponent<engine::RectTransform>()->SetSizeDelta({100, 60});
    EXPECT_FLOAT_EQ(img->Thickness, 50);
    EXPECT_FLOAT_EQ(MeshRect(img).width, 100);
}

// Black mode: the first saved colour is kept through a second SetBlack(true); SetBlack(false)
// restores red, green and blue and keeps an alpha changed meanwhile; the lines go to debug level.
TEST_F(VelImageTest, BlackModeTwiceAndRestore) {
    auto lines = std::make_shared<Lines>();
    QuarnCore::Log::Init(lines);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    auto* img = Control<VelImage>("Img");
    img->SetColor({0.2f, 0.4f, 0.6f, 1});
    img->SetBlack(true);
    img->SetColor({0.9f, 0.9f, 0.9f, 1});  // changed while black
    img->SetBlack(true);
    EXPECT_TRUE(img->IsBlack());
    EXPECT_EQ(img->GetColor(), (engine::Color{0.9f, 0.9f, 0.9f, 1}));
    img->SetAlpha(0.5f);
    img->SetBlack(false);
    EXPECT_FALSE(img->IsBlack());
    EXPECT_EQ(img->GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    ASSERT_EQ(lines->debug.size(), 3u);
    EXPECT_EQ(lines->debug[0].rfind("setBlack TrueIsBlack False\n", 0), 0u);
    EXPECT_EQ(lines->debug[1].rfind("setBlack TrueIsBlack True\n", 0), 0u);
    EXPECT_TRUE(lines->error.empty());
    QuarnCore::Log::Init(nullptr);
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
}

// The hit test: switched off it refuses even over opaque pixels; otherwise the sprite's alpha
// decides (above a threshold), or a 2D collider on the object does.
TEST_F(VelImageTest, RaycastFilter) {
    auto* img = Control<VelImage>("Img");
    img->GetComponent<engine::RectTransform>()->SetSizeDelta({4, 4});
    img->LoadSingleSprite("ui/icons/star.png", 1);
    Settle();
    ASSERT_TRUE(img->sprite() && img->sprite()->texture && img->sprite()->texture->isReadable);
    img->alphaHitTestMinimumThreshold = 0.5f;
    struct Case {
        bool canRaycast;
        engine::Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {true, {-1, 0}, true},    // over the opaque left half
        {true, {1, 0}, false},    // over the clear right half
        {false, {-1, 0}, false},  // switched off
    };
    for (const Case& c : cases) {
        img->CanRaycast = c.canRaycast;
        EXPECT_EQ(img->IsRaycastLocationValid(c.point, nullptr), c.hit) << c.point.x;
    }
    img->CanRaycast = true;
    auto* box = img->GetGameObject()->AddComponent<engine::BoxCollider2D>();
    box->SetSize({1, 1});
    img->setCollider(box);
    EXPECT_TRUE(img->IsRaycastLocationValid({0.2f, 0.2f}, nullptr));   // inside the box, over clear pixels too
    EXPECT_FALSE(img->IsRaycastLocationValid({-1.5f, 0}, nullptr));  // opaque, but outside the box
}
