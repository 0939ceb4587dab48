#include "script_helpers/transform_extends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

using engine::GameObject;
using engine::Transform;

namespace {

class SetLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Root -> (A -> (A1, A2), B)
        root = Make("Root", nullptr);
        a = Make("A", root);
        a1 = Make("A1", a);
        a2 = Make("A2", a);
        b = Make("B", root);
    }
    void TearDown() override { engine::Engine::Reset(); }

    static GameObject* Make(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    std::vector<int> Layers() const {
        return {root->Layer(), a->Layer(), a1->Layer(), a2->Layer(), b->Layer()};
    }

    GameObject *root, *a, *a1, *a2, *b;
};

TEST_F(SetLayerTest, WithoutFilterTheWholeSubtreeTakesTheLayerInPreOrder) {
    std::vector<std::string> visited;
    TransformExtends::SetLayer(root->GetTransform(), 5, nullptr,
                               [&](Transform* t) { visited.push_back(t->Name()); });
    EXPECT_EQ(Layers(), (std::vector<int>{5, 5, 5, 5, 5}));
    EXPECT_EQ(visited, (std::vector<std::string>{"Root", "A", "A1", "A2", "B"}));
}

TEST_F(SetLayerTest, ALayerOnASubtreeLeavesItsAncestorsAndSiblings) {
    TransformExtends::SetLayer(a->GetTransform(), 8);
    EXPECT_EQ(Layers(), (std::vector<int>{0, 8, 8, 8, 0}));
}

TEST_F(SetLayerTest, AFilterSkipsSingleNodesButStillVisitsTheirChildren) {
    a->SetLayer(3);
    std::vector<std::string> acted;
    TransformExtends::SetLayer(
        root->GetTransform(), 7, [](Transform* t) { return t->GetGameObject()->Layer() != 3; },
        [&](Transform* t) { acted.push_back(t->Name()); });
    EXPECT_EQ(Layers(), (std::vector<int>{7, 3, 7, 7, 7}));
    EXPECT_EQ(acted, (std::vector<std::string>{"Root", "A1", "A2", "B"}));
}

TEST_F(SetLayerTest, InactiveNodesTakeTheLayerToo) {
    a->SetActive(false);
    TransformExtends::SetLayer(root->GetTransform(), 2);
    EXPECT_EQ(Layers(), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(SetLayerTest, AMissingTransformDoesNothing) {
    TransformExtends::SetLayer(nullptr, 4);
    EXPECT_EQ(Layers(), (std::vector<int>{0, 0, 0, 0, 0}));
}

}  // namespace
