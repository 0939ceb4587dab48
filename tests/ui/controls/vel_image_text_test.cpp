// VelImageText: rows of text pieces and inline images from one marked-up text, pooled between
// rebuilds, laid out again a frame later; empty lines, lines of only an image, a malformed tag.
#include "ui/controls/vel_image_text.h"

#include <gtest/gtest.h>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

class VelImageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::GameObject* go = engine::GameObject::Create("IT");
        go->SetActive(false);
        go->AddComponent<engine::RectTransform>();
        auto* layout = go->AddComponent<engine::VerticalLayoutGroup>();
        it = go->AddComponent<VelImageText>();
        engine::GameObject* row = Child("Row", go);
        auto* text = Child("Text", go)->AddComponent<VelText>();
        auto* img = Child("Img", go)->AddComponent<VelImage>();
        atlas = engine::GameObject::Create("Atlas")->AddComponent<FrameWork::AtlasData>();
        atlas->Sprites.emplace();
        auto gold = std::make_shared<engine::Sprite>();
        gold->SetName("icon_gold");
        gold->rect = {0, 0, 20, 10};
        atlas->Sprites->push_back(gold);
        img->SetAtlas(atlas);
        it->layout = engine::Ref<engine::VerticalLayoutGroup>(layout);
        it->root = engine::Ref<engine::GameObject>(row);
        it->textObj = engine::Ref<VelText>(text);
        it->imgObj = engine::Ref<VelImage>(img);
        go->SetActive(true);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static engine::GameObject* Child(const char* name, engine::GameObject* parent) {
        engine::GameObject* c = engine::GameObject::Create(name);
        c->AddComponent<engine::RectTransform>();
        c->GetTransform()->SetParent(parent->GetTransform(), false);
        return c;
    }
    // A row's pieces in order: "T:<text>" or "I:<sprite> <w>x<h>".
    static std::vector<std::string> Pieces(engine::GameObject* row) {
        std::vector<std::string> out;
        engine::Transform* t = row->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i) {
            engine::GameObject* c = t->GetChild(i)->GetGameObject();
            if (!c->ActiveSelf()) continue;
            if (auto* txt = c->GetComponent<VelText>()) out.push_back("T:" + txt->GetText());
            if (auto* img = c->GetComponent<VelImage>()) {
                const engine::Vector2 s = img->rectTransform()->SizeDelta();
                out.push_back("I:" + img->SpriteName() + " " + std::to_string(static_cast<int>(s.x)) + "x" +
                              std::to_string(static_cast<int>(s.y)));
            }
        }
        return out;
    }
    VelImageText* it = nullptr;
    FrameWork::AtlasData* atlas = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(VelImageTextTest, RowsFromLines) {
    EXPECT_FALSE(it->root->ActiveSelf());  // the templates are hidden
    EXPECT_FALSE(it->textObj->GetGameObject()->ActiveSelf());

    it->set_text("Gold <img=icon_gold scale=0.8>100\n\n<img=icon_gold>");
    ASSERT_EQ(it->activeRootList.size(), 2u);  // the empty line gives no row
    EXPECT_FALSE(it->layout->Enabled());       // switched off for one frame
    engine::Engine::RunFrame(0.1f);
    EXPECT_TRUE(it->layout->Enabled());
    engine::GameObject* first = it->activeRootList[0].Get();
    engine::GameObject* second = it->activeRootList[1].Get();
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(Pieces(first), (Strings{"T:Gold ", "I:icon_gold 16x8", "T:100"}));
    EXPECT_EQ(Pieces(second), (Strings{"I:icon_gold 20x10"}));
    EXPECT_LT(first->GetTransform()->GetSiblingIndex(), second->GetTransform()->GetSiblingIndex());

    // A new text reuses the pooled rows and pieces: nothing new is made.
    const int children = it->GetTransform()->ChildCount();
    it->set_text("a\nb");
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(it->GetTransform()->ChildCount(), children);
    ASSERT_EQ(it->activeRootList.size(), 2u);
    EXPECT_EQ(Pieces(it->activeRootList[0].Get()), (Strings{"T:a"}));
    EXPECT_EQ(Pieces(it->activeRootList[1].Get()), (Strings{"T:b"}));
    EXPECT_EQ(it->imageList.size(), 2u);  // both images rest in the pool

    // A tag without its '>' ends the line's pieces there; the text before it stays.
    it->set_text("x <img=icon_gold");
    ASSERT_EQ(it->activeRootList.size(), 1u);
    EXPECT_EQ(Pieces(it->activeRootList[0].Get()), (Strings{"T:x "}));

    it->set_text("");
    EXPECT_TRUE(it->activeRootList.empty());
}
