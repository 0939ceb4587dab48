// GrayManager: the shared grey material, images greyed twice and restored, only the object itself
// greyed (not its children), texts with a custom font shader and with the default font shader,
// outlines, and records of destroyed controls.
#include "ui/controls/gray_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh_effects.h"
#include "platform/engine/sprite_atlas.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text_inc_sprites.h"

namespace {

class GrayManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        GrayManager::Reset();
    }
    void TearDown() override {
        GrayManager::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    template <class C>
    static C* On(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        if (parent) go->GetTransform()->SetParent(parent, false);
        return go->AddComponent<C>();
    }
};

}  // namespace

// The grey material: "gray" drawn with "UI/Gray", its tint the luminance weights and 0.4.
TEST_F(GrayManagerTest, SharedGreyMaterial) {
    std::shared_ptr<engine::Material> m = GrayManager::DefGrayMaterial();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name(), "gray");
    EXPECT_EQ(m->shaderName, "UI/Gray");
    EXPECT_EQ(engine::GetMaterialColor(*m, "_GrayTint"), (engine::Color{0.299f, 0.587f, 0.114f, 0.4f}));
    EXPECT_EQ(GrayManager::DefGrayMaterial(), m);  // made once
    EXPECT_FALSE(GrayManager::DefFontMaterial());
    EXPECT_FALSE(GrayManager::DefImageMaterial());
}

// SetGray(true) twice records the material in use before the first call, once; SetGray(false)
// restores it; a further SetGray(false) changes nothing. Both image controls behave alike.
TEST_F(GrayManagerTest, GreyTwiceThenRestore) {
    auto own = std::make_shared<engine::Material>();
    own->SetName("own");
    auto* img = On<VelImage>("Img");
    auto* raw = On<VelRawImage>("Raw");
    for (engine::Graphic* g : {static_cast<engine::Graphic*>(img), static_cast<engine::Graphic*>(raw)}) {
        g->SetMaterial(own);
        IGrayMember* member = dynamic_cast<IGrayMember*>(g);
        ASSERT_TRUE(member);
        member->SetGray(true);
        EXPECT_TRUE(member->IsGray());
        EXPECT_EQ(g->material(), GrayManager::DefGrayMaterial());
        member->SetGray(true);
        EXPECT_EQ(GrayManager::OldMaterialsForGray.at(g->GetTransform()->GetInstanceID()), own);
        member->SetGray(false);
        EXPECT_FALSE(member->IsGray());
        EXPECT_EQ(g->material(), own);
        EXPECT_FALSE(GrayManager::IsRecorded(g->GetTransform()));
        g->SetMaterial(nullptr);
        member->SetGray(false);
        EXPECT_EQ(g->material(), engine::Graphic::defaultGraphicMaterial());
    }
    EXPECT_TRUE(GrayManager::OldMaterialsForGray.empty());
}

// Greying an object handles only the image controls on the object itself: a child image stays as
// it was (as with a button whose child holds a VelImage).
TEST_F(GrayManagerTest, ChildImageStaysUntouched) {
    auto* parent = On<VelImage>("Button");
    auto* child = On<VelImage>("Icon", parent->GetTransform());
    GrayManager::SetGaryWithAllChildren(parent->GetTransform(), true);
    EXPECT_TRUE(GrayManager::IsRecorded(parent->GetTransform()));
    EXPECT_FALSE(GrayManager::IsRecorded(child->GetTransform()));
    EXPECT_EQ(child->material(), engine::Graphic::defaultGraphicMaterial());
    GrayManager::SetGaryWithAllChildren(parent->GetTransform(), false);
    EXPECT_TRUE(GrayManager::OldMaterialsForGray.empty());
}

// A destroyed image drops its record, so that a later control is not thought grey.
TEST_F(GrayManagerTest, DestroyedImageDropsItsRecord) {
    auto* img = On<VelImage>("Img");
    img->SetGray(true);
    ASSERT_EQ(GrayManager::OldMaterialsForGray.size(), 1u);
    engine::DestroyImmediate(img->GetGameObject());
    EXPECT_TRUE(GrayManager::OldMaterialsForGray.empty());
}

// Texts: a custom font shader turns white with its alpha and gets its colour back; the default
// font shader without a default font material logs the warning and changes nothing; an
// inline-sprite text with a custom shader is left alone; an outline turns near-black.
TEST_F(GrayManagerTest, TextsAndOutlines) {
    auto custom = std::make_shared<engine::Material>();
    custom->shaderName = "Custom/Fonts/Outline";
    auto defaultFont = std::make_shared<engine::Material>();
    defaultFont->shaderName = "UI/Default Font";

    auto* text = On<engine::Text>("Text");
    text->SetMaterial(custom);
    text->SetColor({0.5f, 0.2f, 0.1f, 0.7f});
    GrayManager::ProcessTextSetGray(text, true);
    GrayManager::ProcessTextSetGray(text, true);  // the first colour stays recorded
    EXPECT_EQ(text->GetColor(), (engine::Color{1, 1, 1, 0.7f}));
    GrayManager::ProcessTextSetGray(text, false);
    EXPECT_EQ(text->GetColor(), (engine::Color{0.5f, 0.2f, 0.1f, 0.7f}));
    EXPECT_TRUE(GrayManager::OldColorsForGray.empty());

    auto* plain = On<engine::Text>("Plain");
    plain->SetMaterial(defaultFont);
    plain->SetColor({0.3f, 0.3f, 0.3f, 1});
    GrayManager::ProcessTextSetGray(plain, true);
    EXPECT_EQ(plain->GetColor(), (engine::Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning,
                                          "VelButtom.setGray :: can not find the Shader<Custom/Fonts/Default Font>"));

    auto* rich = On<VelTextIncSprites>("Rich");
    rich->SetMaterial(custom);
    rich->SetColor({0.1f, 0.1f, 0.1f, 1});
    GrayManager::ProcessTextSetGray(rich, true);
    EXPECT_EQ(rich->GetColor(), (engine::Color{0.1f, 0.1f, 0.1f, 1}));

    auto* outline = text->GetGameObject()->AddComponent<engine::Outline>();
    outline->SetEffectColor({0.9f, 0.8f, 0.7f, 0.6f});
    GrayManager::ProcessOutlineSetGray(outline, true);
    EXPECT_EQ(outline->effectColor(), (engine::Color{0.02f, 0.02f, 0.02f, 0.6f}));
    GrayManager::ProcessOutlineSetGray(outline, false);
    EXPECT_EQ(outline->effectColor(), (engine::Color{0.9f, 0.8f, 0.7f, 0.6f}));

    // Records of destroyed objects are swept before the next change.
    GrayManager::ProcessTextSetGray(text, true);
    engine::DestroyImmediate(text->GetGameObject());
    GrayManager::ClearDictionary();
    EXPECT_TRUE(GrayManager::OldColorsForGray.empty());
}
