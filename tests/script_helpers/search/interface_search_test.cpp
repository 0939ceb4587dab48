#include <string>
#include <vector>

#include "script_helpers/scene_object_extends.h"
#include "script_helpers/transform_extends.h"
#include "search_fixture.h"

using engine::GameObject;
using engine::Transform;

namespace searchtest {

static_assert(ComponentSearch::IsInterfaceV<IClickable>);
static_assert(ComponentSearch::IsInterfaceV<IUnused>);
static_assert(!ComponentSearch::IsInterfaceV<Button>);
static_assert(!ComponentSearch::IsInterfaceV<Part>);  // abstract, but a component class
static_assert(!ComponentSearch::IsInterfaceV<Plain>);
static_assert(!ComponentSearch::IsInterfaceV<int>);

namespace {

// Root[Button 1] -> A[Marker, Button 2, Button 3] -> A1[Button 4]
//                -> B (inactive) [Button 5]
class InterfaceSearchTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        root = Make("Root");
        a = Make("A", root);
        a1 = Make("A1", a);
        b = Make("B", root);
        root->AddComponent<Button>(1);
        a->AddComponent<Marker>(0);
        a->AddComponent<Button>(2);
        a->AddComponent<Button>(3);
        a1->AddComponent<Button>(4);
        b->AddComponent<Button>(5);
        b->SetActive(false);
    }
    GameObject *root, *a, *a1, *b;
};

TEST_F(InterfaceSearchTest, OwnSearchesKeepTheImplementingComponentsInOrder) {
    EXPECT_EQ(TransformExtends::GetInterface<IClickable>(T(a))->ClickId(), 2);
    EXPECT_EQ(Ids(TransformExtends::GetInterfacesList<IClickable>(T(a))), (std::vector<int>{2, 3}));
    EXPECT_EQ(Ids(SceneObjectExtends::GetInterfaces<IClickable>(a)), (std::vector<int>{2, 3}));
    // Own searches look at the object itself, active or not.
    EXPECT_EQ(SceneObjectExtends::GetInterface<IClickable>(b)->ClickId(), 5);
    EXPECT_FALSE(TransformExtends::GetInterfacesList<IUnused>(T(a)).has_value());
}

TEST_F(InterfaceSearchTest, AClassTypeIsNoInterfaceAndGivesNullAtOnce) {
    ASSERT_NE(a->GetComponent<Button>(), nullptr);
    EXPECT_EQ(TransformExtends::GetInterface<Button>(T(a)), nullptr);
    EXPECT_EQ(SceneObjectExtends::GetInterface<Marker>(a), nullptr);
    EXPECT_EQ(TransformExtends::GetInterface<engine::Component>(T(a)), nullptr);
    EXPECT_FALSE(TransformExtends::GetInterfacesList<Button>(T(a)).has_value());
    EXPECT_EQ(TransformExtends::GetInterfaceInChlidren<Button>(T(root)), nullptr);
    EXPECT_FALSE(TransformExtends::GetInterfacesInParent<Button>(T(a1)).has_value());
    EXPECT_EQ(TransformExtends::FindInterfaceInChildren<Button>(T(root), false), nullptr);
    int actions = 0;
    EXPECT_FALSE(TransformExtends::FindAllInterfaceList<Button>(T(a), nullptr, [&](Button*) { ++actions; }).has_value());
    EXPECT_FALSE(SceneObjectExtends::FindInterfacesInParent<Part>(a1, true).has_value());
    EXPECT_EQ(actions, 0);
}

TEST_F(InterfaceSearchTest, EngineWaySearchesVisitOnlyActiveObjects) {
    EXPECT_EQ(Ids(TransformExtends::GetInterfaceListInChlidren<IClickable>(T(root))), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(TransformExtends::GetInterfaceInChlidren<IClickable>(T(a))->ClickId(), 2);
    EXPECT_EQ(Ids(SceneObjectExtends::GetInterfacesInChlidren<IClickable>(b)), kNull);
    EXPECT_EQ(Ids(SceneObjectExtends::GetInterfacesInChildren<IClickable>(a)), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Ids(TransformExtends::GetInterfaceListInParent<IClickable>(T(a1))), (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(TransformExtends::GetInterfaceInParent<IClickable>(T(a1))->ClickId(), 4);
    // B is inactive: only the active root is an ancestor the engine visits.
    EXPECT_EQ(Ids(SceneObjectExtends::GetInterfaceListInParent<IClickable>(b)), (std::vector<int>{1}));
}

TEST_F(InterfaceSearchTest, WalkSearchesWithIncludeSelfSeeOnlyTheNodesTransform) {
    GameObject* lone = Make("Lone");
    lone->AddComponent<Button>(9);
    EXPECT_EQ(TransformExtends::FindInterfaceInChildren<IClickable>(T(lone), true), nullptr);
    EXPECT_EQ(TransformExtends::FindInterfaceInParent<IClickable>(T(lone), true), nullptr);
    EXPECT_EQ(Ids(TransformExtends::FindInterfaceListInChildren<IClickable>(T(lone), true)), kNull);
    // From A: its own buttons are not seen, the child's is.
    EXPECT_EQ(TransformExtends::FindInterfaceInChildren<IClickable>(T(a), true)->ClickId(), 4);
    EXPECT_EQ(TransformExtends::FindInterfaceInParent<IClickable>(T(a), true)->ClickId(), 1);
    // The whole hierarchy, without the root's own button; walks see the inactive B.
    EXPECT_EQ(Ids(TransformExtends::FindAllInterfaceList<IClickable>(T(a1))), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(Ids(SceneObjectExtends::FindAllInterfaces<IClickable>(b)), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(InterfaceSearchTest, WalkSearchesFilterAndActOnlyOnKeptEntries) {
    std::vector<int> acted;
    auto odd = [](IClickable* c) { return c->ClickId() % 2 == 1; };
    auto act = [&](IClickable* c) { acted.push_back(c->ClickId()); };
    EXPECT_EQ(Ids(TransformExtends::FindInterfaceListInChildren<IClickable>(T(root), false, odd, act)),
              (std::vector<int>{3, 5}));
    EXPECT_EQ(acted, (std::vector<int>{3, 5}));
    acted.clear();
    EXPECT_EQ(Ids(SceneObjectExtends::FindInterfaceListInParent<IClickable>(a1, false, odd, act)),
              (std::vector<int>{3, 1}));
    EXPECT_EQ(acted, (std::vector<int>{3, 1}));
    acted.clear();
    EXPECT_EQ(Ids(TransformExtends::FindInterfacesInParent<IClickable>(T(a1), true, nullptr, act)),
              (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(acted, (std::vector<int>{2, 3, 1}));
}

TEST_F(InterfaceSearchTest, ARefusingFilterRunsTheInterfaceActionForNone) {
    int componentActions = 0, interfaceActions = 0;
    auto list = TransformExtends::FindComponentListInChildren<Button>(
        T(root), false, [](Button*) { return false; }, [&](Button*) { ++componentActions; });
    EXPECT_FALSE(list.has_value());
    EXPECT_EQ(componentActions, 4);
    auto found = TransformExtends::FindInterfacesInChildren<IClickable>(
        T(root), false, [](IClickable*) { return false; }, [&](IClickable*) { ++interfaceActions; });
    EXPECT_FALSE(found.has_value());
    EXPECT_EQ(interfaceActions, 0);
}

}  // namespace
}  // namespace searchtest
