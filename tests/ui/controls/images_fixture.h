// Shared fixture of the image-control tests: the resource fixture's engine and packed bundles,
// Main without its set-up (so that the installed hooks run), the bootstrap's hooks installed, and
// the handle counts read back from the resource manager.
//
// Bundles: "ui/icons" holds the 4×4 PNG texture "icons" (left half opaque, right half clear) and
// the sprites "star" and "moon" cut from it; "ui/moons" holds "moon" alone; "ui/tex/*.png" are
// textures; "ui/mat/*.mat" materials; "ui/atlas/common.prefab" and "ui/atlas/other.prefab" are atlas
// templates with the sprites "gem" and "coin", "ui/atlas/bare.prefab" a template without AtlasData.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "launch/main.h"
#include "platform/engine/asset.h"
#include "platform/engine/png_encoder.h"
#include "resource/link/atlas_data.h"
#include "tests/resource/resource_fixture.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_material_creater.h"
#include "ui/controls/vel_load_funcs.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text_inc_sprites.h"

// Main without its first-frame set-up.
class IdleMain : public Main {
public:
    void Init() override {}
};

class ImagesTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        GrayManager::Reset();
        engine::RegisterTemplateComponent("AtlasData", [](engine::GameObject* go, const std::string&) {
            auto* data = go->AddComponent<FrameWork::AtlasData>();
            data->AtlasFolderName = "common";
            data->Sprites.emplace();
            for (const char* n : {"gem", "coin"}) {
                auto s = std::make_shared<engine::Sprite>();
                s->SetName(n);
                s->rect = {0, 0, 8, 6};
                data->Sprites->push_back(s);
            }
            return true;
        });
        auto atlas = [](const char* name) {
            return engine::PackAsset::Json("GameObject", name, std::string(R"({"name":")") + name + R"(","components":[{"type":"AtlasData"}]})");
        };
        auto mat = [](const char* name, const char* shader) {
            return engine::PackAsset::Json("Material", name, std::string(R"({"shader":")") + shader + "\"}");
        };
        PackAll({Bundle("ui/tex/a.png", {}, {Tex("a")}), Bundle("ui/tex/b.png", {}, {Tex("b")}),
                 Bundle("ui/tex/c.png", {}, {Tex("c")}), Bundle("ui/tex/d.png", {}, {Tex("d")}),
                 Bundle("ui/icons", {}, {IconsTexture(), Sprite("star", "icons", "[0,0,4,4]"), Sprite("moon", "icons", "[0,0,2,4]")}),
                 Bundle("ui/moons", {}, {Spr("moon")}),
                 Bundle("ui/mat/fresh.mat", {}, {mat("fresh", "UI/Fresh")}),
                 Bundle("ui/mat/glow.mat", {}, {mat("glow", "UI/Glow")}),
                 Bundle("ui/mat/dim.mat", {}, {mat("dim", "UI/Dim")}),
                 Bundle("ui/atlas/other.prefab", {}, {atlas("other")}),
                 Bundle("ui/atlas/common.prefab", {}, {atlas("common")}),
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
        GrayManager::Reset();
        ResourceTest::TearDown();
    }

    // The 4×4 texture: columns 0-1 opaque red, 2-3 transparent.
    static engine::PackAsset IconsTexture() {
        engine::Texture2D t(4, 4, engine::TextureFormat::RGBA32, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) t.pixels[static_cast<std::size_t>(y * 4 + x)] = {255, 0, 0, 255};
        return engine::PackAsset{"icons", "icons.png", "Texture2D", engine::EncodeToPNG(t)};
    }
    static engine::PackAsset Sprite(const char* name, const char* texture, const char* rect) {
        return engine::PackAsset::Json("Sprite", name, std::string(R"({"texture":")") + texture + R"(","rect":)" + rect + "}");
    }

    // The count of the asset handle loaded by `path` (not its bundle's); -1 without one.
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    // A sprite's handle is filed under its folder and its name.
    static int SpriteRefs(const std::string& folder, const std::string& name) {
        for (const auto& [key, h] : M().mResMap)
            if (h->AssetPathInit == folder && h->AssetName == name && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    // A control on a new object with a 100×100 rect centred on its pivot.
    template <class C>
    static C* Control(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<C>();
    }
    engine::GameObject* mainObj = nullptr;
};
