#include "script_helpers/canvas_utils.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

using engine::GameObject;

namespace {

class CanvasUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        CanvasUtils::OrderLayerList.clear();
        CanvasUtils::TopOrderLayerList.clear();
        mainLayer = Make("MainLayer", nullptr);
    }
    void TearDown() override { engine::Engine::Reset(); }

    static GameObject* Make(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    // A window at sibling index `index` under `parent` (fillers before it).
    static GameObject* WindowAt(GameObject* parent, int index) {
        while (parent->GetTransform()->ChildCount() < index) Make("filler", parent);
        return Make("Window", parent);
    }
    static int Order(GameObject* view) { return view->GetComponent<engine::Canvas>()->SortingOrder(); }

    GameObject* mainLayer = nullptr;
};

TEST_F(CanvasUtilsTest, OrdersFollowSiblingIndexAndKind) {
    GameObject* first = WindowAt(mainLayer, 0);
    CanvasUtils::SetWindowCanvas(first, false, false);
    EXPECT_EQ(Order(first), 1);
    EXPECT_TRUE(first->GetComponent<engine::Canvas>()->OverrideSorting());
    EXPECT_TRUE(first->GetComponent<engine::GraphicRaycaster>()->IgnoreReversedGraphics());
    EXPECT_EQ(first->GetComponent<UICanvas>()->OrderLayer, 1);

    GameObject* holder = Make("Holder", nullptr);
    GameObject* third = WindowAt(holder, 3);
    CanvasUtils::SetWindowCanvas(third, false, false);
    EXPECT_EQ(Order(third), 301);
    GameObject* top = WindowAt(Make("TopHolder", nullptr), 3);
    CanvasUtils::SetWindowCanvas(top, true, false);
    EXPECT_EQ(Order(top), 10300);
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{1, 301}));
    EXPECT_EQ(CanvasUtils::TopOrderLayerList, (std::vector<int32_t>{10300}));

    // A later window at index 2 draws above the open ones: 201 is not above 301.
    GameObject* second = WindowAt(Make("Other", nullptr), 2);
    CanvasUtils::SetWindowCanvas(second, false, false);
    EXPECT_EQ(Order(second), 401);
    EXPECT_EQ(second->GetComponent<UICanvas>()->OrderLayer, 401);

    // Index 0 is never raised above the registered orders; registering again without update keeps all.
    GameObject* low = WindowAt(Make("Low", nullptr), 0);
    CanvasUtils::SetWindowCanvas(low, false, false);
    EXPECT_EQ(Order(low), 1);
    CanvasUtils::SetWindowCanvas(second, false, false);
    EXPECT_EQ(Order(second), 401);
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{1, 301, 401, 1}));
}

TEST_F(CanvasUtilsTest, IndexOneCountsTheWayUpToMainLayer) {
    GameObject* parent = Make("Panel", mainLayer);
    GameObject* view = WindowAt(parent, 1);
    EXPECT_EQ(CanvasUtils::GetSceneObjectPathIndex(view), 1);
    CanvasUtils::SetWindowCanvas(view, false, false);
    EXPECT_EQ(Order(view), 201);
    // Without a "MainLayer" ancestor every ancestor counts.
    GameObject* a = Make("A", nullptr);
    GameObject* b = Make("B", a);
    EXPECT_EQ(CanvasUtils::GetSceneObjectPathIndex(Make("C", b)), 2);
    EXPECT_EQ(CanvasUtils::GetSceneObjectPathIndex(a), 0);
}

TEST_F(CanvasUtilsTest, UpdateAndDestructionGiveOrdersBack) {
    GameObject* x = WindowAt(Make("X", nullptr), 3);
    GameObject* y = WindowAt(Make("Y", nullptr), 3);
    CanvasUtils::SetWindowCanvas(x, false, false);
    CanvasUtils::OrderLayerList.clear();  // y gets the same order as x
    CanvasUtils::OrderLayerList.push_back(301);
    CanvasUtils::SetWindowCanvas(y, false, false);
    EXPECT_EQ(Order(y), 401);  // 301 is taken

    CanvasUtils::SetWindowCanvas(y, false, true);  // registered again: its old order goes first
    EXPECT_EQ(Order(y), 401);
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{301, 401}));

    engine::DestroyImmediate(y);
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{301}));
    CanvasUtils::OrderLayerList.push_back(301);
    engine::DestroyImmediate(x);  // one of the two occurrences
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{301}));

    // Removal goes by value alone: 10050 is looked for only among the top orders.
    CanvasUtils::OrderLayerList.push_back(10050);
    CanvasUtils::TopOrderLayerList = {10300};
    CanvasUtils::RemoveCanvasLayer(10050);
    EXPECT_EQ(CanvasUtils::OrderLayerList, (std::vector<int32_t>{301, 10050}));
    CanvasUtils::RemoveCanvasLayer(10300);
    EXPECT_TRUE(CanvasUtils::TopOrderLayerList.empty());
    CanvasUtils::RemoveCanvasLayer(777);  // not listed: ignored
    EXPECT_EQ(CanvasUtils::OrderLayerList.size(), 2u);
}

}  // namespace
