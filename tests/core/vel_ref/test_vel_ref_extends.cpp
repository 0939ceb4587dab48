/*
 * Describes three small classes to the reflection layer, then reads, writes and calls their
 * members by name through VelRefExtends. Each test picks names that separate two outcomes: public
 * or not, declared or inherited, described or unknown. The calls are static and no test resets
 * what they remember, so within a test the order of look-ups is part of what is checked.
 */
#include <gtest/gtest.h>

#include "config/serialize_field.h"
#include "core/failures.h"
#include "core/type_of.h"
#include "core/vel_ref_extends.h"

namespace ref_test {

class Base {
public:
    virtual ~Base() = default;
    int32_t shared = 1;
    std::string Greet(const std::string& who) const { return "hi " + who; }
    int32_t Value() const { return shared; }
    void SetValue(int32_t v) { shared = v; }

private:
    int32_t secret = 42;
    int32_t kept = 5;
    static int32_t Twice(int32_t v) { return 2 * v; }
    // The description below stands outside the class yet names private members, so it needs this
    // access.
    QN_TYPE_FRIEND(Base)
};
// Visibility is stated here by hand through NonPublic(). Of the two properties only "value" has a
// setter, which is what later separates it from "readonly".
QN_TYPE(Base, void, QN_FIELD(shared), QN_FIELD(secret).NonPublic(),
        QN_FIELD(kept).NonPublic().Marker(FrameWork::SerializeField{}), QN_METHOD(Greet), QN_METHOD(Twice).NonPublic(),
        QN_PROPERTY(value, &Base::Value, &Base::SetValue), QN_PROPERTY(readonly, &Base::Value))

class Derived : public Base {
public:
    // A string where the base has an int32_t, so the value read back shows which of the two fields
    // was found.
    std::string shared = "derived";  // redeclares the base name
    static inline int32_t counter = 3;
};
// Naming Base as the parent is what lets Greet, Twice, kept and value be found through Derived.
QN_TYPE(Derived, Base, QN_FIELD(shared), QN_STATIC_FIELD(counter))

class Other {
public:
    int32_t shared = 9;
private:
    int32_t secret = 7;
    QN_TYPE_FRIEND(Other)
};
QN_TYPE(Other, void, QN_FIELD(shared), QN_FIELD(secret).NonPublic())

}  // namespace ref_test

using namespace ref_test;

TEST(VelRefExtends, FirstLookUpDecidesForLaterChoices) {
    auto o = std::make_shared<Other>();
    // Public look-up of a private field finds nothing, and that is remembered.
    EXPECT_TRUE(VelRefExtends::GetPublicField(core::Value(o), "secret").IsNone());
    // Asked first, this would have found 7; the miss stored by the public request now answers for
    // both.
    EXPECT_TRUE(VelRefExtends::GetNonPublicField(core::Value(o), "secret").IsNone());

    auto b = std::make_shared<Base>();
    // Non-public look-up first: later public requests get the field too.
    EXPECT_EQ(VelRefExtends::GetNonPublicField(core::Value(b), "secret"), core::Value(int32_t{42}));
    EXPECT_EQ(VelRefExtends::GetPublicField(core::Value(b), "secret"), core::Value(int32_t{42}));
}

TEST(VelRefExtends, SeparateEntriesPerRunTimeType) {
    auto d = std::make_shared<Derived>();
    std::shared_ptr<Base> asBase = d;
    auto o = std::make_shared<Other>();
    // The pointer is typed Base, but the object's run-time type decides: Base::shared would have
    // given 1.
    EXPECT_EQ(VelRefExtends::GetPublicField(core::Value(asBase), "shared"), core::Value(std::string("derived")));
    EXPECT_EQ(VelRefExtends::GetPublicField(core::Value(o), "shared"), core::Value(int32_t{9}));
    EXPECT_TRUE(VelRefExtends::SetPublicField(core::Value(o), "shared", core::Value(int32_t{10})));
    EXPECT_EQ(o->shared, 10);
    // An unknown name returns false, while a known field given a value of the wrong type throws,
    // as checked below.
    EXPECT_FALSE(VelRefExtends::SetPublicField(core::Value(o), "nothing", core::Value(1)));
    EXPECT_EQ(VelRefExtends::GetPublicStaticField(core::Value(d), "counter"), core::Value(int32_t{3}));
    // Writes the real static variable, so the 3 has to be read before this.
    EXPECT_TRUE(VelRefExtends::SetPublicStaticField(core::Value(d), "counter", core::Value(int32_t{4})));
    EXPECT_EQ(Derived::counter, 4);
    EXPECT_THROW(VelRefExtends::SetPublicField(core::Value(o), "shared", core::Value(std::string("x"))), core::Exception);
    EXPECT_THROW(VelRefExtends::GetPublicField(core::Value(), "shared"), core::ArgumentNullException);
}

TEST(VelRefExtends, MethodsByName) {
    auto d = std::make_shared<Derived>();
    const core::Value who[] = {core::Value(std::string("you"))};
    EXPECT_EQ(VelRefExtends::InvokePublicMethod(core::Value(d), "Greet", who), core::Value(std::string("hi you")));
    const core::Value three[] = {core::Value(int32_t{3})};
    // Twice is private, static and declared on Base, yet is reached through a Derived instance: 2
    // * 3 = 6.
    EXPECT_EQ(VelRefExtends::ref_InvokeMethod_Static_NonPublic(core::Value(d), "Twice", three), core::Value(int32_t{6}));
    EXPECT_TRUE(VelRefExtends::InvokePublicMethod(core::Value(d), "Undescribed", {}).IsNone());
    // A described method with too few arguments throws; only an undescribed name gives None.
    EXPECT_THROW(VelRefExtends::InvokePublicMethod(core::Value(d), "Greet", {}), core::ArgumentException);
}

TEST(VelRefExtends, SerializableMembers) {
    // The result is keyed by name and includes inherited fields, so the two "shared" fields
    // compete for one entry.
    const auto& fields = VelRefExtends::GetAllSerializeFields(core::TypeOf<Derived>());
    ASSERT_TRUE(fields.count("shared"));
    EXPECT_EQ(&fields.at("shared")->DeclaringType(), &core::TypeOf<Derived>());  // the derived one wins
    EXPECT_TRUE(fields.count("kept"));     // non-public but marked
    EXPECT_FALSE(fields.count("secret"));  // non-public, unmarked
    const auto& props = VelRefExtends::GetAllSerializeProperties(core::TypeOf<Base>());
    EXPECT_TRUE(props.count("value"));
    EXPECT_FALSE(props.count("readonly"));

    EXPECT_EQ(VelRefExtends::GetSerializePropertie(core::TypeOf<Other>(), "nothing"), nullptr);
    EXPECT_EQ(VelRefExtends::GetSerializePropertie(core::TypeOf<Derived>(), "readonly"), nullptr);
    // The second request must give null again, whether the miss is looked up afresh or remembered.
    EXPECT_EQ(VelRefExtends::GetSerializePropertie(core::TypeOf<Derived>(), "readonly"), nullptr);  // asked again
    const core::FieldInfo* v = VelRefExtends::GetSerializePropertie(core::TypeOf<Derived>(), "value");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Name(), "value");
    EXPECT_EQ(VelRefExtends::GetSerializeField(core::TypeOf<Derived>(), "secret"), nullptr);
    EXPECT_NE(VelRefExtends::GetSerializeField(core::TypeOf<Derived>(), "kept"), nullptr);
}
