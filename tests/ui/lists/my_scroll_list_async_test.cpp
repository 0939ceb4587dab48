// MyScrollList with an item template loaded by path: the items arrive asynchronously from the
// resource manager, are hung under the content and filled; a list gone before they arrive
// destroys them; a template that does not load is logged with its path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/resource/resource_fixture.h"
#include "tests/ui/lists/list_scene.h"
#include "ui/lists/my_scroll_list.h"

namespace {

// Covers the asynchronous path of MyScrollList, where the item template is named by a path and
// loaded from a packed bundle. SetUp packs one small prefab and wakes a single-column list; each
// test requests a layout and then calls Settle to let the loads finish. What happens between the
// request and Settle is the point: nothing is filled yet, and the list may even be destroyed.
class MyScrollListAsyncTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        PackAll({Bundle("prefabs/mailitem.prefab", {},
                        {engine::PackAsset::Json("GameObject", "MailItem", R"({"name":"MailItem"})")})});
        // The height fits a line step of 101: 505 / 101 = 5 lines, and one extra line gives the 6
        // slots the tests expect.
        scene = list_scene::Make({101, 505}, false, {100, 100});
        auto* grid = scene.content->GetGameObject()->AddComponent<engine::GridLayoutGroup>();
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 1;
        list = scene.list->AddComponent<MyScrollList>();
        scene.list->SetActive(true);
        engine::Engine::RunFrame(1.0f / 60);
    }
    void TearDown() override {
        MyScrollList::InitItemEvent = {};
        ResourceTest::TearDown();
    }
    // The callback captures the fixture and records just the index, so filled shows both how many
    // items were filled and with which data.
    MyScrollList::InitItem Recorder() {
        return MyScrollList::InitItem([this](engine::Transform*, int i) { filled.push_back(i); });
    }

    list_scene::Scene scene;
    MyScrollList* list = nullptr;
    std::vector<int> filled;
};

TEST_F(MyScrollListAsyncTest, ItemsArriveUnderTheContentAndAreFilled) {
    list->StartUpdataDragInfo(20, Recorder(), "Prefabs/MailItem.prefab", 0, {});
    EXPECT_TRUE(filled.empty()) << "nothing before the loads complete";
    Settle();
    // Loads may finish in any order, so the indices are sorted and only the set 0 to 5 is checked.
    std::sort(filled.begin(), filled.end());
    EXPECT_EQ(filled, list_scene::Range(0, 6));
    ASSERT_EQ(list->Items.size(), 6u);
    for (int slot = 0; slot < 6; ++slot) {
        engine::GameObject* go = list->Items[static_cast<std::size_t>(slot)].Get();
        ASSERT_NE(go, nullptr);
        // An item is renamed from its asset name to its slot number, so slot 0 holds an object
        // called "0".
        EXPECT_EQ(go->Name(), std::to_string(slot));
        EXPECT_EQ(go->GetTransform()->Parent(), scene.content->GetTransform());
        EXPECT_TRUE(go->ActiveSelf());
    }
    // a second layout reuses the pool: no more loads
    filled.clear();
    // There is no Settle after this call: the six pooled items are refilled at once, and the child
    // count stays at 6.
    list->StartUpdataDragInfo(20, Recorder(), "Prefabs/MailItem.prefab", 10, {});
    EXPECT_EQ(filled.size(), 6u);
    EXPECT_EQ(scene.content->GetTransform()->ChildCount(), 6);
}

TEST_F(MyScrollListAsyncTest, AListGoneBeforeTheItemsArriveDestroysThem) {
    list->StartUpdataDragInfo(20, Recorder(), "Prefabs/MailItem.prefab", 0, {});
    // The list is destroyed while its loads are pending. Their completion must neither call the
    // fill callback nor leave a loaded object in the scene.
    engine::Destroy(scene.list);
    Settle();
    EXPECT_TRUE(filled.empty());
    EXPECT_EQ(engine::GameObject::Find("MailItem"), nullptr);
}

TEST_F(MyScrollListAsyncTest, ATemplateThatDoesNotLoadIsLogged) {
    // SetUp packs only the MailItem prefab, so this path has no asset behind it. The failure shows
    // up as a log line with the path as requested, and no item is filled.
    list->StartUpdataDragInfo(20, Recorder(), "Prefabs/Missing.prefab", 0, {});
    Settle();
    EXPECT_TRUE(filled.empty());
    EXPECT_TRUE(Logged("MyScrollList: the item template did not load: Prefabs/Missing.prefab"));
}

}  // namespace
