/*
 * Checks the component searches of TransformExtends and SceneObjectExtends on one small tree of
 * numbered markers. A search is run from some node, and the ids it returns are compared in order,
 * so both the choice of components and the path of the walk are pinned down. Two kinds of search
 * are set against each other: the walks that collect lists ignore the active state, while the
 * single finds look only into active children and active ancestors. Filters, actions, destruction
 * during a walk and missing targets are tried on the same tree.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "script_helpers/scene_object_extends.h"
#include "script_helpers/transform_extends.h"
#include "search_fixture.h"

using engine::GameObject;
using engine::Transform;

namespace searchtest {
namespace {

// Root(1) -> A(2, 3) -> A1(4)
//         -> A -> A2 (no marker) -> A2a(5)
//         -> B(6, inactive) -> B1(7)
class ComponentSearchTest : public SearchTest {
protected:
    // Builds the tree drawn above. A carries two markers to tell searches that take every match
    // from those that take the first of a node, and A2 carries none, so a walk must pass through
    // it to reach A2a.
    void SetUp() override {
        SearchTest::SetUp();
        root = Make("Root");
        a = Make("A", root);
        a1 = Make("A1", a);
        a2 = Make("A2", a);
        a2a = Make("A2a", a2);
        b = Make("B", root);
        b1 = Make("B1", b);
        root->AddComponent<Marker>(1);
        a->AddComponent<Marker>(2);
        a->AddComponent<Marker>(3);
        a1->AddComponent<Marker>(4);
        a2a->AddComponent<Marker>(5);
        b->AddComponent<Marker>(6);
        b1->AddComponent<Marker>(7);
        // Only B is switched off; B1 keeps its own flag but is inactive through its parent.
        b->SetActive(false);
    }
    GameObject *root, *a, *a1, *a2, *a2a, *b, *b1;
};

// A node's own components come first, then each child with its whole subtree, which gives 2, 3,
// then 4, then 5 through the empty A2, then 6 and 7. The start node is left out when the flag is
// false.
TEST_F(ComponentSearchTest, TheDescentWalkVisitsEveryDescendantInPreOrderActiveOrNot) {
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(T(root), false)),
              (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Ids(TransformExtends::FindComponentsInChildren<Marker>(T(a), false)), (std::vector<int>{4, 5}));
    // The inactive branch is walked from inside as well.
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(T(b), true)), (std::vector<int>{6, 7}));
}

// The nearest ancestor comes first. From A2a the walk passes A2 without a match, takes both
// markers of A, then the root's. From the root there is nothing above, so the result is null.
TEST_F(ComponentSearchTest, TheAscentWalkGoesUpToTheRootActiveOrNot) {
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInParent<Marker>(T(a2a), false)), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Ids(TransformExtends::FindComponentsInParent<Marker>(T(b1), true)), (std::vector<int>{7, 6, 1}));
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInParent<Marker>(T(root), false)), kNull);
}

// The same hidden child is searched for in both ways: a caller that swaps one kind of search for
// the other gets a different answer on inactive objects.
TEST_F(ComponentSearchTest, FindComponentSkipsInactiveChildrenThatTheDescentWalkFinds) {
    GameObject* holder = Make("Holder");
    GameObject* hidden = Make("Hidden", holder);
    hidden->AddComponent<Marker>(9);
    hidden->SetActive(false);
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(holder)), nullptr);
    EXPECT_EQ(SceneObjectExtends::FindComponent<Marker>(holder), nullptr);
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(T(holder), false)), (std::vector<int>{9}));
    EXPECT_EQ(Ids(SceneObjectExtends::FindComponentListInChildren<Marker>(holder, false)), (std::vector<int>{9}));
}

// The order of preference is the node's own first component, then its active subtree. A gives 2
// although 3 and 4 are also there; A2 has none of its own and gives 5 from its child.
TEST_F(ComponentSearchTest, FindComponentTakesOwnFirstThenTheActiveSubtree) {
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(a))->id, 2);
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(a2))->id, 5);
    // An inactive node's own component is still found; its subtree is not searched.
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(b))->id, 6);
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(a2a))->id, 5);
    EXPECT_EQ(TransformExtends::FindComponent<Transform>(T(a)), T(a));
}

TEST_F(ComponentSearchTest, FindComponentIncParentFallsBackToActiveAncestors) {
    GameObject* bare = Make("Bare", a2);
    // Nothing on the node or below it, so the plain find gives null; the climb then passes the
    // empty A2 and takes the first marker of A.
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(T(bare)), nullptr);
    EXPECT_EQ(TransformExtends::FindComponentIncParent<Marker>(T(bare))->id, 2);
    // Under the inactive B the inactive ancestors B1 and B are passed over; the root is active.
    GameObject* underB = Make("UnderB", b1);
    EXPECT_EQ(TransformExtends::FindComponentIncParent<Marker>(T(underB))->id, 1);
}

TEST_F(ComponentSearchTest, IncludeSelfAddsOnlyTheFirstOwnMatchUnfilteredAheadOfTheWalk) {
    std::vector<int> acted;
    // The filter refuses both of A's markers, yet 2 is in the result because the self entry is put
    // in before the filter is asked.
    auto list = TransformExtends::FindComponentListInChildren<Marker>(
        T(a), true, [](Marker* m) { return m->id != 2 && m->id != 3; },
        [&](Marker* m) { acted.push_back(m->id); });
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 4, 5}));  // 2 is not filtered; 3 never taken
    EXPECT_EQ(acted, (std::vector<int>{4, 5}));          // the self entry is not handed to the action
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInParent<Marker>(T(a), true)), (std::vector<int>{2, 1}));
}

// The action is called for each component the walk meets, whether or not the filter accepts it. Do
// not use the action to collect accepted matches.
TEST_F(ComponentSearchTest, ARefusingFilterGivesNullWhileTheActionSeesEveryMatch) {
    int actions = 0;
    auto none = [](Marker*) { return false; };
    auto count = [&](Marker*) { ++actions; };
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(T(root), false, none, count)), kNull);
    // All six markers below the root were handed to the action, though none was accepted.
    EXPECT_EQ(actions, 6);
    actions = 0;
    EXPECT_EQ(Ids(TransformExtends::FindComponentsInParent<Marker>(T(a1), false, none, count)), kNull);
    // Above A1 there are three: both markers of A and the one of the root.
    EXPECT_EQ(actions, 3);
    actions = 0;
    // The search from the root takes the root's own marker as its unfiltered self entry.
    EXPECT_EQ(Ids(TransformExtends::FindAllComponents<Marker>(T(a2a), none, count)), (std::vector<int>{1}));
    // Again six and not seven: the root's marker, taken as the self entry, is not handed to the
    // action.
    EXPECT_EQ(actions, 6);
}

TEST_F(ComponentSearchTest, AComponentDestroyedDuringTheWalkIsNotMetAnyMore) {
    std::vector<Marker*> onA;
    a->GetComponents(onA);
    // The action below reads the second entry, so the test has to stop here if it is missing.
    ASSERT_EQ(onA.size(), 2u);
    std::vector<int> acted;
    auto list = TransformExtends::FindComponentListInChildren<Marker>(T(root), false, nullptr, [&](Marker* m) {
        acted.push_back(m->id);
        // Marker 3 is destroyed while the walk is at marker 2 of the same node. The walk must
        // notice this before it goes on to 3, which may be neither returned nor acted on.
        if (m->id == 2) engine::DestroyImmediate(onA[1]);
    });
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 4, 5, 6, 7}));
    EXPECT_EQ(acted, (std::vector<int>{2, 4, 5, 6, 7}));
}

// The exception passes through the search to the caller, and no partial list is returned.
TEST_F(ComponentSearchTest, AFailingFilterEndsTheSearchWithItsFailure) {
    int seen = 0;
    EXPECT_THROW(TransformExtends::FindComponentListInChildren<Marker>(T(root), false,
                                                                      [&](Marker* m) -> bool {
                                                                          ++seen;
                                                                          if (m->id == 3) throw std::runtime_error("bad");
                                                                          return true;
                                                                      }),
                 std::runtime_error);
    // The filter saw 2 and then 3, where it threw; the rest of the tree was not visited.
    EXPECT_EQ(seen, 2);
}

TEST_F(ComponentSearchTest, FindAllComponentListSearchesTheWholeHierarchyFromAnyNode) {
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};
    // The start nodes are the root, an inner node, a deep leaf and a node in the inactive branch.
    // Each search climbs to the root first, so all of them give the same list.
    for (GameObject* node : {root, a, a2a, b1}) {
        SCOPED_TRACE(node->Name());
        EXPECT_EQ(Ids(TransformExtends::FindAllComponentList<Marker>(T(node))), all);
        EXPECT_EQ(Ids(SceneObjectExtends::FindAllComponents<Marker>(node)), all);
    }
}

// Unlike the walks above, these searches take at most one component per node. The form without
// "Children" in its name starts at the root whichever node is given, while the other stays below
// the given node.
TEST_F(ComponentSearchTest, TheOrderedDescentTakesTheFirstMatchOfEachDescendant) {
    // A's second marker (3) is not taken; nodes without a marker add nothing.
    const std::vector<int> inOrder{1, 2, 4, 5, 6, 7};
    for (GameObject* node : {root, a, a2, b1}) {
        SCOPED_TRACE(node->Name());
        EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInOrder<Marker>(T(node))), inOrder);
        EXPECT_EQ(Ids(SceneObjectExtends::FindAllComponentsInOrder<Marker>(node)), inOrder);
    }
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInChildrenInOrder<Marker>(T(root))),
              (std::vector<int>{2, 4, 5, 6, 7}));
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInChildrenInOrder<Marker>(T(a))), (std::vector<int>{4, 5}));
    // A1 has no children, and its own marker 4 does not count, so nothing is found.
    EXPECT_EQ(Ids(SceneObjectExtends::FindAllComponentsInChildrenInOrder<Marker>(a1)), kNull);
}

// The node and its child exist but carry no marker, so null comes from a full search and not from
// a missing target. The flag is true here, which shows that an absent self entry adds nothing to
// the list.
TEST_F(ComponentSearchTest, SearchesThatFindNothingGiveNull) {
    GameObject* lone = Make("Lone");
    Make("Child", lone);
    Transform* t = T(lone);
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(t, true)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindComponentsInChildren<Marker>(t, true)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInParent<Marker>(t, true)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindComponentsInParent<Marker>(t, true)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentList<Marker>(t)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindAllComponents<Marker>(t)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInChildrenInOrder<Marker>(t)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInOrder<Marker>(t)), kNull);
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(t), nullptr);
    EXPECT_EQ(TransformExtends::FindComponentIncParent<Marker>(t), nullptr);
}

TEST_F(ComponentSearchTest, AMissingTargetGivesNullAndGetsNothingAdded) {
    EXPECT_EQ(TransformExtends::FindComponent<Marker>(nullptr), nullptr);
    // Even the creating form gives null here, as there is no object to add a component to.
    EXPECT_EQ(TransformExtends::FindOrCreateComponent<Marker>(nullptr), nullptr);
    EXPECT_EQ(Ids(TransformExtends::FindComponentListInChildren<Marker>(nullptr, true)), kNull);
    EXPECT_EQ(Ids(TransformExtends::FindAllComponentsInOrder<Marker>(nullptr)), kNull);
    EXPECT_EQ(SceneObjectExtends::FindOrCreateComponentIncParent<Marker>(nullptr), nullptr);
    EXPECT_EQ(Ids(SceneObjectExtends::FindAllComponentList<Marker>(nullptr)), kNull);

    GameObject* gone = Make("Gone");
    // A destroyed object is treated like a missing one, although its pointer is not null.
    engine::DestroyImmediate(gone);
    EXPECT_EQ(SceneObjectExtends::FindOrCreateComponent<Marker>(gone), nullptr);
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent<Marker>(gone), nullptr);
    // The one component left is the object's transform, so neither call above added a marker.
    EXPECT_EQ(gone->ComponentCount(), 1);
}

}  // namespace
}  // namespace searchtest
