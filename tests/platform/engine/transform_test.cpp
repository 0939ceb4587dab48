/*
 * Checks how transforms compose poses and keep parent and sibling order, and how active state and
 * component searches follow the same tree. A test builds a few objects, through Make or
 * GameObject::Create, links them with SetParent, changes something and reads the result back
 * through other calls. Active flags, sibling order and parents carry over from step to step inside
 * a test, so the steps can't be reordered freely. A refused change shows as unchanged state, in
 * some tests together with an error in Console.
 */
#include <cmath>

#include "engine_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Passing false to SetParent keeps the new transform's local values, so positions the tests set
// afterwards are relative to the parent.
Transform* Make(const char* name, Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name)->GetTransform();
    if (parent) t->SetParent(parent, false);
    return t;
}

}  // namespace

TEST_F(EngineTest, WorldPoseComposesParentTranslationRotationAndScale) {
    Transform* p = Make("P");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 90, 0});
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("C", p);
    c->SetLocalPosition({1, 0, 0});
    // +x of the parent points to world -z after 90 degrees about y; scale 2 doubles the offset.
    ExpectNear(c->Position(), {10, 0, -2});
    ExpectNear(c->LossyScale(), {2, 2, 2});
    ExpectNear(c->InverseTransformPoint(c->Position()), {0, 0, 0});
    // World (10, 4, 0) is (0, 4, 0) away from the parent; the turn about y leaves that direction
    // alone and the scale of 2 halves it to a local (0, 2, 0).
    c->SetPosition({10, 4, 0});
    ExpectNear(c->LocalPosition(), {0, 2, 0});
}

TEST_F(EngineTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    Transform* p = Make("P");
    p->SetLocalPosition({5, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    // The uneven scale makes this harder than a plain move and turn: a must still report its old
    // world position and angles under it.
    p->SetLocalScale({2, 1, 1});
    Transform* a = Make("A");
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalEulerAngles({0, 30, 0});
    Transform* b = Make("B");
    b->SetLocalPosition({1, 2, 3});

    a->SetParent(p, true);
    ExpectNear(a->Position(), {1, 2, 3});
    ExpectNear(a->EulerAngles(), {0, 30, 0}, 1e-3f);
    b->SetParent(p, false);
    ExpectNear(b->LocalPosition(), {1, 2, 3});
    // Local (1, 2, 3) is scaled to (2, 2, 3), turned 90 degrees about z to (-2, 2, 3) and moved to
    // world (3, 2, 3).
    ExpectNear(b->Position(), p->TransformPoint({1, 2, 3}));

    a->SetParent(nullptr, true);
    ExpectNear(a->Position(), {1, 2, 3});
    ExpectNear(a->LocalEulerAngles(), {0, 30, 0}, 1e-3f);
}

TEST_F(EngineTest, ChildrenKeepSiblingOrderAndAreFoundByNameAndPath) {
    Transform* root = Make("Root");
    Transform* a = Make("A", root);
    Transform* b = Make("B", root);
    Transform* c = Make("C", root);
    Transform* deep = Make("Deep", b);
    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // The order goes from A, B, C to C, A, B; index 99 then clamps to the last place, giving C, B,
    // A. GetChild past the end returns null.
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(root->GetChild(3), nullptr);

    EXPECT_EQ(root->Find("B/Deep"), deep);
    EXPECT_EQ(root->Find("B"), b);
    EXPECT_EQ(root->Find("Deep"), nullptr);  // only direct children at each step
    EXPECT_EQ(root->Find("B/Nope"), nullptr);
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(root->Find("B/Deep"), deep);  // inactive ones too
    EXPECT_EQ(GameObject::Find("Root/B/Deep"), nullptr);  // scene-wide search sees active ones only
    b->GetGameObject()->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/B/Deep"), deep->GetGameObject());
    EXPECT_EQ(GameObject::Find("Deep"), deep->GetGameObject());
    EXPECT_EQ(deep->Root(), root);
}

TEST_F(EngineTest, AParentCannotMoveUnderItsOwnDescendant) {
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    b->SetParent(a);  // same parent: nothing happens
    // The move would close a loop, so it is refused with an error and both links stay: a at the
    // root, b under a.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_TRUE(Console::Contains(LogType::Error, "Can't move \"A\" under itself or one of its children"));
}

TEST_F(EngineTest, ReparentingUnderAnInactiveObjectDeactivatesInHierarchy) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    GameObject* x = GameObject::Create("X");
    x->GetTransform()->SetParent(hidden->GetTransform());
    EXPECT_FALSE(x->ActiveInHierarchy());
    // x itself was never switched off: its state in the hierarchy comes from its ancestors, so
    // leaving Hidden makes it active again.
    x->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(x->ActiveInHierarchy());
}

struct Marker : Behaviour {};
struct Other : Behaviour {};

TEST_F(EngineTest, ComponentLookUpsFollowHierarchyOrder) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->GetTransform()->SetParent(a->GetTransform());
    auto* mb = b->AddComponent<Marker>();
    GameObject* c = GameObject::Create("C");
    auto* mc = c->AddComponent<Marker>();
    EXPECT_EQ(FindObjectOfType<Marker>(), mb);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), mb);
    EXPECT_EQ(mb->GetComponent<Marker>(), mb);
    // The upward search starts at the object itself, so it returns b's own transform and not a's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->GetTransform());
    EXPECT_EQ(FindObjectOfType<Other>(), nullptr);
    b->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), mc);
    EXPECT_EQ(FindObjectOfType<Marker>(true), mb);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    std::vector<Component*> all;
    b->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);  // transform and marker
}

TEST_F(EngineTest, AncestorAndCollectingSearchesVisitOnlyActiveObjectsUnlessAsked) {
    // A -> B (inactive) -> C, and A -> D
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    GameObject* d = GameObject::Create("D");
    b->GetTransform()->SetParent(a->GetTransform());
    c->GetTransform()->SetParent(b->GetTransform());
    d->GetTransform()->SetParent(a->GetTransform());
    auto* ma = a->AddComponent<Marker>();
    auto* mb = b->AddComponent<Marker>();
    auto* mc1 = c->AddComponent<Marker>();
    auto* mc2 = c->AddComponent<Marker>();
    auto* md = d->AddComponent<Marker>();
    b->SetActive(false);

    // C and B are inactive in the hierarchy: the first active ancestor is A.
    EXPECT_EQ(c->GetComponentInParent<Marker>(), ma);
    EXPECT_EQ(c->GetComponentInParent<Marker>(true), mc1);
    std::vector<Marker*> up;
    c->GetComponentsInParent(up);
    EXPECT_EQ(up, (std::vector<Marker*>{ma}));
    up.clear();
    c->GetComponentsInParent(up, true);
    EXPECT_EQ(up, (std::vector<Marker*>{mc1, mc2, mb, ma}));

    std::vector<Marker*> down;
    a->GetComponentsInChildren(down);
    EXPECT_EQ(down, (std::vector<Marker*>{ma, md}));
    down.clear();
    // Depth first: B and its child C come before B's later sibling D, and two markers on one
    // object keep the order they were added in.
    a->GetComponentsInChildren(down, true);
    EXPECT_EQ(down, (std::vector<Marker*>{ma, mb, mc1, mc2, md}));
    down.clear();
    // The starting object gets no exception: b is inactive, so the search ends there with nothing.
    b->GetComponentsInChildren(down);
    EXPECT_TRUE(down.empty());
}

TEST_F(EngineTest, LayersOutsideTheRangeAreRefused) {
    GameObject* go = GameObject::Create("G");
    go->SetLayer(5);
    // Both 32 and -1 are refused, and the earlier 5 stays.
    go->SetLayer(32);
    go->SetLayer(-1);
    EXPECT_EQ(go->Layer(), 5);
    EXPECT_TRUE(Console::Contains(LogType::Error, "A layer must be between 0 and 31, not 32"));
    EXPECT_EQ(go->Tag(), "Untagged");
    go->SetTag("Player");
    EXPECT_TRUE(go->CompareTag("Player"));
}

TEST_F(EngineTest, ATransformIsNotDestroyedAlone) {
    GameObject* go = GameObject::Create("G");
    // A Ref reads false once its target is destroyed, so it shows which of the two calls really
    // destroyed the transform.
    Ref<Transform> t = go->GetTransform();
    DestroyImmediate(go->GetTransform());
    EXPECT_TRUE(t);
    DestroyImmediate(go);
    EXPECT_FALSE(t);
    EXPECT_EQ(go->AddComponent<Marker>(), nullptr);  // memory is kept until the end of the frame
}
