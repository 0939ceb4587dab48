// VelRawImage's LoadImage against packed bundles: the empty path, the texture already shown, the
// material already in use with a new texture, and a material that arrives after a newer request.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/controls/images_fixture.h"

namespace {

using VelRawImageTest = ImagesTest;

struct Seen {
    std::vector<VelRawImage*> images;
    VelRawImage::Done Take() {
        return VelRawImage::Done([this](VelRawImage* i) { images.push_back(i); });
    }
};

}  // namespace

TEST_F(VelRawImageTest, LoadImageCases) {
    auto* raw = Control<VelRawImage>("Raw");
    EXPECT_FLOAT_EQ(raw->Alpha(), 0);  // created without a texture: invisible
    Seen seen;

    raw->SetAlpha(1);
    raw->LoadImage("", seen.Take());
    ASSERT_EQ(seen.images.size(), 1u);
    EXPECT_EQ(seen.images[0], nullptr);
    EXPECT_FLOAT_EQ(raw->Alpha(), 0);

    raw->LoadImage("ui/tex/a.png", seen.Take(), "ui/mat/glow.mat", 0.5f);
    EXPECT_EQ(seen.images.size(), 1u);
    Settle();
    ASSERT_EQ(seen.images.size(), 2u);
    EXPECT_EQ(seen.images[1], raw);
    EXPECT_FLOAT_EQ(raw->Alpha(), 0.5f);
    EXPECT_EQ(raw->material()->shaderName, "UI/Glow");

    // The texture already shown: at once, with the new alpha.
    raw->LoadImage("ui/tex/a.png", seen.Take(), "", 0.25f);
    ASSERT_EQ(seen.images.size(), 3u);
    EXPECT_EQ(seen.images[2], raw);
    EXPECT_FLOAT_EQ(raw->Alpha(), 0.25f);

    // The material in use and a new texture: one completion, once the texture is there.
    raw->LoadImage("ui/tex/b.png", seen.Take(), "ui/mat/glow.mat", 1);
    EXPECT_EQ(seen.images.size(), 3u);
    EXPECT_EQ(raw->texture->Name(), "a");  // the old texture stays while the new one loads
    Settle();
    ASSERT_EQ(seen.images.size(), 4u);
    EXPECT_EQ(raw->texture->Name(), "b");
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 1);
    EXPECT_EQ(Refs("ui/tex/a.png"), 0);
    EXPECT_EQ(Refs("ui/tex/b.png"), 1);

    engine::DestroyImmediate(raw->GetGameObject());
    Settle();
    EXPECT_EQ(Refs("ui/mat/glow.mat"), 0);
    EXPECT_EQ(Refs("ui/tex/b.png"), 0);
}

// A material that arrives after a newer material request is given back unseen: the newer one
// (served at once because its bundle is loaded) stays.
TEST_F(VelRawImageTest, StaleMaterialIsNotApplied) {
    auto* warm = Control<VelRawImage>("Warm");
    warm->LoadImage("ui/tex/c.png", {}, "ui/mat/dim.mat");
    Settle();

    auto* raw = Control<VelRawImage>("Raw");
    raw->LoadImage("ui/tex/a.png", {}, "ui/mat/fresh.mat");  // arrives frames later
    raw->LoadImage("ui/tex/a.png", {}, "ui/mat/dim.mat");    // served inside the call
    EXPECT_EQ(raw->material()->shaderName, "UI/Dim");
    Settle();
    EXPECT_EQ(raw->material()->shaderName, "UI/Dim");
    EXPECT_EQ(Refs("ui/mat/fresh.mat"), 0);
    EXPECT_EQ(Refs("ui/mat/dim.mat"), 2);
}
