/*
 * Checks the helpers that return an existing component or add one when none is found, both as
 * templates and with the type given at run time. Each test looks at which component comes back and
 * also at how many the object holds afterwards, since a wrong addition would otherwise go
 * unnoticed. The variants differ in where they look before adding: the object alone, its active
 * children, or its active parents. Whatever they add goes on the object that was passed in.
 */
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/type_of.h"
// transform_extends.h first: it must bring in everything TransformExtends::GetOrAddComponent needs.
#include "script_helpers/transform_extends.h"
#include "script_helpers/scene_object_extends.h"
#include "search_fixture.h"

using engine::GameObject;
using engine::Transform;

namespace searchtest {
namespace {

using GetOrAddTest = SearchTest;

// Counts the matches on the object itself, without its children, which tells a found component
// from a newly added one.
template <class C>
int CountOf(GameObject* go) {
    std::vector<C*> all;
    go->GetComponents(all);
    return static_cast<int>(all.size());
}

TEST_F(GetOrAddTest, GetOrAddFindsTheFirstOrAddsOne) {
    GameObject* go = Make("Go");
    Marker* added = SceneObjectExtends::GetOrAddComponent<Marker>(go);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetGameObject(), go);
    EXPECT_EQ(TransformExtends::GetOrAddComponent<Marker>(T(go)), added);
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent<Marker>(go), added);
    EXPECT_EQ(CountOf<Marker>(go), 1);
    // The transform is there from the start and is found like any other component.
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent<Transform>(go), T(go));
}

TEST_F(GetOrAddTest, FindOrCreateLooksAtTheActiveSubtreeBeforeAdding) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    Marker* inChild = child->AddComponent<Marker>(1);
    EXPECT_EQ(TransformExtends::FindOrCreateComponent<Marker>(T(parent)), inChild);
    // The child's marker was enough, so the parent got none.
    EXPECT_EQ(CountOf<Marker>(parent), 0);
    // An inactive child is not searched, so the same request now adds a marker to the parent.
    child->SetActive(false);
    Marker* made = SceneObjectExtends::FindOrCreateComponent<Marker>(parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGameObject(), parent);
}

TEST_F(GetOrAddTest, FindOrCreateIncParentTakesAnActiveParentsComponent) {
    GameObject* parent = Make("Parent");
    GameObject* node = Make("Node", parent);
    Marker* onParent = parent->AddComponent<Marker>(1);
    EXPECT_EQ(TransformExtends::FindOrCreateComponentIncParent<Marker>(T(node)), onParent);
    EXPECT_EQ(CountOf<Marker>(node), 0);
    // Not when the parent is inactive: the node gets one of its own.
    parent->SetActive(false);
    Marker* made = TransformExtends::FindOrCreateComponentIncParent<Marker>(T(node));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, onParent);
    EXPECT_EQ(made->GetGameObject(), node);
    EXPECT_EQ(CountOf<Marker>(node), 1);
    // The node is still inactive through its parent, but its own component is looked at first, so
    // the second call finds the one just made.
    EXPECT_EQ(SceneObjectExtends::FindOrCreateComponentIncParent<Marker>(node), made);
}

// A component of a derived class satisfies a request for any of its bases, and the first match in
// component order wins. The transform comes before the SubMarker, so asking for engine::Component
// gives the transform.
TEST_F(GetOrAddTest, ByTypeObjectFindsAMatchingOrDerivedComponent) {
    GameObject* go = Make("Go");
    SubMarker* sub = go->AddComponent<SubMarker>();
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Marker>()), sub);
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<engine::Behaviour>()), sub);
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Transform>()), T(go));
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<engine::Component>()), T(go));
    // The transform and the SubMarker: none of the four requests added anything.
    EXPECT_EQ(go->ComponentCount(), 2);
}

TEST_F(GetOrAddTest, ByTypeObjectAddsOnceAndTheAddedOneIsFoundNext) {
    GameObject* go = Make("Go");
    engine::Component* c = SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Marker>());
    ASSERT_NE(c, nullptr);
    auto* m = dynamic_cast<Marker*>(c);
    ASSERT_NE(m, nullptr);
    // The added component is of exactly the type asked for, not of a class derived from it.
    EXPECT_EQ(dynamic_cast<SubMarker*>(c), nullptr);
    EXPECT_EQ(c->GetGameObject(), go);
    EXPECT_TRUE(m->IsActiveAndEnabled());  // added with the engine's life cycle
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Marker>()), c);
    EXPECT_EQ(CountOf<Marker>(go), 1);
    // Found by name as scripts name it.
    const core::TypeInfo* byName = core::TypeInfo::FindByName("searchtest.Marker");
    // The pointer is dereferenced next, so an unknown name has to end the test here.
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(go, *byName), c);
}

TEST_F(GetOrAddTest, ByTypeObjectRefusesTypesThatAreNoComponentsOrCannotBeMade) {
    GameObject* go = Make("Go");
    // The message is part of what is checked, so the exception is caught by hand; ADD_FAILURE is
    // reached only when nothing is thrown.
    try {
        SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Plain>());
        ADD_FAILURE() << "a non-component type was accepted";
    } catch (const core::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()), "GetOrAddComponent: searchtest.Plain is not a component type");
    }
    EXPECT_THROW(SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<int>()), core::ArgumentException);
    try {
        // Part is a component type but abstract, so it passes the first check and is refused with
        // a different message when it is to be made.
        SceneObjectExtends::GetOrAddComponent(go, core::TypeOf<Part>());
        ADD_FAILURE() << "an abstract component type was made";
    } catch (const core::ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()), "GetOrAddComponent: the component type searchtest.Part cannot be made");
    }
    // The refused requests left nothing behind; only the transform is there.
    EXPECT_EQ(go->ComponentCount(), 1);
    // A missing object gives null and does not throw, unlike an unsuitable type.
    EXPECT_EQ(SceneObjectExtends::GetOrAddComponent(nullptr, core::TypeOf<Marker>()), nullptr);
}

}  // namespace
}  // namespace searchtest
