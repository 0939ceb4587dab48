/*
 * Checks what Instantiate carries over from a game object and where it puts the clone. The first
 * test builds a three-level tree with an inactive leaf, clones it under a displaced holder and
 * compares copy with source. The second goes through the ways to place a clone: no parent, a
 * parent with the world pose kept, an explicit pose, and a component as the source. Counter shows
 * whether field values are copied and how often Awake ran, while NoCopy covers components that
 * have no copy constructor.
 */
#include "engine_fixture.h"
#include "platform/engine/instantiate.h"

using namespace engine;

namespace {

struct Counter : Behaviour {
    int value = 0;
    int awakes = 0;
    Ref<GameObject> target;

protected:
    void Awake() override { ++awakes; }
};

// With the copy constructor deleted, a clone can't get its component by copying; it has to be
// default-constructed, which is why data holds 7 again.
struct NoCopy : Component {
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
    std::unique_ptr<int> data = std::make_unique<int>(7);
};

}  // namespace

TEST_F(EngineTest, ACloneKeepsItsChildrenLocalPosesNamesAndComponents) {
    GameObject* root = GameObject::Create("Tree");
    root->GetTransform()->SetLocalPosition({1, 2, 3});
    root->GetTransform()->SetLocalEulerAngles({0, 45, 0});
    GameObject* branch = GameObject::Create("Branch");
    branch->GetTransform()->SetParent(root->GetTransform(), false);
    branch->GetTransform()->SetLocalPosition({0, 5, 0});
    branch->GetTransform()->SetLocalEulerAngles({10, 0, 0});
    branch->GetTransform()->SetLocalScale({2, 2, 2});
    branch->SetLayer(5);
    branch->SetTag("Wood");
    GameObject* leaf = GameObject::Create("Leaf");
    leaf->GetTransform()->SetParent(branch->GetTransform(), false);
    leaf->GetTransform()->SetLocalPosition({0.5f, 0, 0});
    leaf->SetActive(false);
    // The leaf is already inactive here, so Awake doesn't run on the source. The clone's count of
    // 0 depends on this order, since the counter's fields are copied along.
    auto* counter = leaf->AddComponent<Counter>();
    counter->value = 42;
    root->AddComponent<NoCopy>();

    Transform* holder = GameObject::Create("Holder")->GetTransform();
    // The offset tells the two parenting modes apart: the clone keeps local x = 1, whereas keeping
    // its world position would give 1 - 100 = -99.
    holder->SetLocalPosition({100, 0, 0});
    GameObject* clone = Instantiate(root, holder);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Tree(Clone)");
    EXPECT_NE(clone->GetInstanceID(), root->GetInstanceID());
    EXPECT_EQ(clone->GetTransform()->Parent(), holder);
    EXPECT_EQ(clone->GetTransform()->LocalPosition(), (Vector3{1, 2, 3}));

    Transform* cb = clone->GetTransform()->Find("Branch");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->LocalPosition(), branch->GetTransform()->LocalPosition());
    EXPECT_EQ(cb->LocalRotation(), branch->GetTransform()->LocalRotation());
    EXPECT_EQ(cb->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(cb->GetGameObject()->Layer(), 5);
    EXPECT_EQ(cb->GetGameObject()->Tag(), "Wood");
    Transform* cl = clone->GetTransform()->Find("Branch/Leaf");
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->LocalPosition(), (Vector3{0.5f, 0, 0}));
    EXPECT_FALSE(cl->GetGameObject()->ActiveSelf());
    auto* cc = cl->GetGameObject()->GetComponent<Counter>();
    ASSERT_NE(cc, nullptr);
    EXPECT_NE(cc, counter);
    EXPECT_EQ(cc->value, 42);
    EXPECT_EQ(cc->awakes, 0);  // inactive: not awoken yet
    EXPECT_NE(clone->GetComponent<NoCopy>(), nullptr);  // made fresh
    EXPECT_EQ(*clone->GetComponent<NoCopy>()->data, 7);

    // The original is untouched.
    EXPECT_EQ(root->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(root->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(root->Name(), "Tree");
}

TEST_F(EngineTest, CloneAwakensItsBehavioursOnceAndPlacesItAsAsked) {
    GameObject* src = GameObject::Create("S");
    src->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* c = src->AddComponent<Counter>();
    EXPECT_EQ(c->awakes, 1);
    Transform* parent = GameObject::Create("P")->GetTransform();
    parent->SetLocalPosition({10, 0, 0});

    GameObject* atTop = Instantiate(src);
    EXPECT_EQ(atTop->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(atTop->GetTransform()->Position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(atTop->GetComponent<Counter>()->awakes, 2);  // the copied count, plus its own Awake once
    EXPECT_EQ(c->awakes, 1);

    GameObject* keepWorld = Instantiate(src, parent, true);
    EXPECT_EQ(keepWorld->GetTransform()->Position(), (Vector3{1, 0, 0}));
    // The parent stands at x = 10, so staying at world x = 1 takes a local x of 1 - 10 = -9.
    EXPECT_EQ(keepWorld->GetTransform()->LocalPosition(), (Vector3{-9, 0, 0}));

    // The given position is in world space even with a parent; read as local it would end up at
    // (10, 3, 0).
    GameObject* placed = Instantiate(src, Vector3{0, 3, 0}, Quaternion::Identity(), parent);
    EXPECT_EQ(placed->GetTransform()->Position(), (Vector3{0, 3, 0}));

    // Given a component, Instantiate clones the object that owns it and returns the clone's
    // counterpart.
    Counter* copy = Instantiate(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetGameObject(), src);

    DestroyImmediate(src);
    EXPECT_EQ(Instantiate(src), nullptr);
    EXPECT_TRUE(Console::Contains(LogType::Error, "Can't clone a missing object"));
}
