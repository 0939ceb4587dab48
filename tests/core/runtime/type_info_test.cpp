/*
 * Checks run-time type descriptions against a small set of C++ types. The types come first, then
 * macros describe their members, and the tests read those descriptions back through TypeOf, which
 * yields one shared object per type, so many checks compare addresses. Field and method tests then
 * work on live objects through untyped pointers and Value boxes, and confirm each effect on the
 * real C++ member. Expected names, orders and indexes follow the macro lists, so a change to a
 * type or its list has to be matched in the tests.
 */
#include "core/type_of.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Test types in their own namespace, described as a later row class would be.
namespace qntest {

// Marker with a payload: level and counts each carry one, and the hierarchy test reads the text
// back through GetMarker.
struct Comment {
  std::string text;
};
// Empty marker, so only its presence on a field can be tested.
struct AssetMark {};

// Crimson repeats the value of Red on purpose: looking up the name for 1 then has two candidates,
// and the tests require the one listed first.
enum class Color { Red = 1, Green = 2, Blue = 4, Crimson = 1 };
// Unscoped, with a one-byte underlying type, so that EnumUnderlying has something other than int
// to report.
enum Plain : std::uint8_t { PlainA, PlainB = 7 };

struct Point {
  int x = 0;
  float y = 0;
};

// The pure virtual Area makes this class abstract. It can still be described, but CanCreate has to
// be false for it.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual double Area() const = 0;
  std::string label = "shape";
};

// Top of the three-level chain. The virtual destructor makes the chain polymorphic, which lets an
// object held through a base pointer reveal its run-time type.
class Root {
 public:
  virtual ~Root() = default;
  long id = 0;
  std::string describe;
};

class Middle : public Root {
 public:
  int level = 3;
  Color tint = Color::Green;
};

// Carries one field of each shape the tests need: arrays, a nested array, a list, a map, a shared
// object, a struct, nullable text and a boxed value.
class Leaf : public Middle {
 public:
  // Has to be spelled out because the two-argument constructor suppresses the implicit one, and
  // both CreateInstance and the local Leaf objects need it.
  Leaf() = default;
  // Both members belong to Root, so they can't appear in this constructor's initializer list and
  // are assigned in the body.
  Leaf(long i, std::string d) {
    id = i;
    describe = std::move(d);
  }
  std::vector<int> counts;
  std::vector<std::vector<std::string>> grid;
  core::List<long> longs;
  std::map<int, std::string> names;
  std::shared_ptr<Middle> other;
  Point where;
  core::NullableString maybe;
  core::Value any;
  static int instances;

  // Adds level as well, so the result proves that the call reached the right object: 2 + 3 on a
  // fresh Leaf gives 8.
  int Add(int a, int b) const { return a + b + level; }
  void Bump() { ++level; }
  int Level() const { return level; }
  void SetLevel(int v) { level = v; }
  static std::string Hello(std::string who) { return "hi " + who; }

 private:
  int secret_ = 42;
  // The description below names the private secret_, which ordinary code in the namespace could
  // not do.
  QN_TYPE_FRIEND(Leaf)
};
int Leaf::instances = 0;

// List order is significant: it becomes the order of EnumMembers, Fields and Index. In QN_TYPE the
// second argument is the base class, with void for none; Fields on a Leaf follows that link to
// reach level, tint, id and describe.
QN_ENUM(Color, Red, Green, Blue, Crimson)
QN_ENUM(Plain, PlainA, PlainB)
QN_STRUCT(Point, QN_FIELD(x), QN_FIELD(y))
QN_TYPE(Shape, void, QN_FIELD(label))
QN_TYPE(Root, void, QN_FIELD(id).ReadOnly(), QN_FIELD(describe).ReadOnly())
QN_TYPE(Middle, Root, QN_FIELD(level).ReadOnly().Marker(Comment{"等级"}), QN_FIELD(tint))
QN_TYPE(Leaf, Middle,
        QN_FIELD(counts).ReadOnly().Marker(AssetMark{}).Marker(Comment{"counts"}),
        QN_FIELD(grid), QN_FIELD(longs), QN_FIELD(names), QN_FIELD(other), QN_FIELD(where),
        QN_FIELD(maybe), QN_FIELD(any), QN_FIELD(secret_).NonPublic(), QN_STATIC_FIELD(instances),
        QN_PROPERTY(Level, &Self::Level, &Self::SetLevel), QN_METHOD(Add), QN_METHOD(Bump),
        QN_METHOD(Hello), QN_CONSTRUCTOR(long, std::string))

}  // namespace qntest

namespace {

using namespace core;
using qntest::Color;
using qntest::Leaf;
using qntest::Middle;
using qntest::Root;

// Keeps the order of the input, so comparing the result with a literal list checks order as well
// as content.
std::vector<std::string> Names(const std::vector<const FieldInfo*>& fs) {
  std::vector<std::string> out;
  for (auto* f : fs) out.push_back(f->Name());
  return out;
}

TEST(TypeInfo, KindsAndNames) {
  EXPECT_EQ(TypeOf<int>().Kind(), TypeKind::Int32);
  EXPECT_EQ(TypeOf<int>().FullName(), "int");
  EXPECT_EQ(TypeOf<long long>().Kind(), TypeKind::Int64);
  EXPECT_EQ(TypeOf<std::string>().Kind(), TypeKind::String);
  EXPECT_EQ(TypeOf<Value>().Kind(), TypeKind::Object);
  EXPECT_EQ(TypeOf<Color>().Kind(), TypeKind::Enum);
  EXPECT_EQ(TypeOf<Color>().FullName(), "qntest.Color");
  EXPECT_EQ(TypeOf<Color>().Name(), "Color");
  EXPECT_EQ(TypeOf<Color>().Namespace(), "qntest");
  EXPECT_EQ(TypeOf<Leaf>().Kind(), TypeKind::Class);
  // A class and a shared pointer to it share one description, which is why a Leaf field and a
  // shared_ptr<Leaf> field report the same type.
  EXPECT_EQ(&TypeOf<std::shared_ptr<Leaf>>(), &TypeOf<Leaf>());
  EXPECT_EQ(TypeOf<qntest::Point>().Kind(), TypeKind::Struct);
  EXPECT_TRUE(TypeOf<qntest::Point>().IsValueType());
  EXPECT_TRUE(TypeOf<Leaf>().IsClass());
  EXPECT_TRUE(TypeOf<qntest::Shape>().IsAbstract());
  EXPECT_FALSE(TypeOf<qntest::Shape>().CanCreate());
  const TypeInfo& grid = TypeOf<std::vector<std::vector<std::string>>>();
  EXPECT_EQ(grid.Kind(), TypeKind::Array);
  EXPECT_EQ(grid.FullName(), "string[][]");
  // Two steps down from string[][] reach the very object that TypeOf<std::string> returns, not an
  // equal copy.
  EXPECT_EQ(grid.ElementType()->ElementType(), &TypeOf<std::string>());
  EXPECT_EQ(TypeOf<List<long>>().FullName(), "List<long>");
  EXPECT_EQ((TypeOf<std::map<int, std::string>>().FullName()), "Map<int,string>");
  EXPECT_EQ(TypeOf<int>().ArrayType(), &TypeOf<std::vector<int>>());
  // Arrays of a class hold shared pointers, while arrays of int hold the plain values.
  EXPECT_EQ(TypeOf<Leaf>().ArrayType(), &TypeOf<std::vector<std::shared_ptr<Leaf>>>());
  // The extra parentheses stop the macro from splitting its arguments at the comma inside
  // std::map<int, std::string>.
  EXPECT_EQ((TypeInfo::MapType(TypeOf<int>(), TypeOf<std::string>())), (&TypeOf<std::map<int, std::string>>()));
  EXPECT_EQ(TypeInfo::FindByName("qntest.Leaf"), &TypeOf<Leaf>());
  EXPECT_EQ(TypeInfo::FindByName("string[][]"), &grid);
  EXPECT_EQ(TypeInfo::Find(typeid(Leaf)), &TypeOf<Leaf>());
}

TEST(TypeInfo, ThreeLevelHierarchyListsFieldsInOrderWithMarkers) {
  const TypeInfo& leaf = TypeOf<Leaf>();
  EXPECT_EQ(leaf.BaseType(), &TypeOf<Middle>());
  EXPECT_EQ(leaf.BaseType()->BaseType(), &TypeOf<Root>());
  EXPECT_TRUE(leaf.IsSubclassOf(TypeOf<Root>()));
  EXPECT_FALSE(TypeOf<Root>().Is(leaf));
  // Own fields first, then the base's, then the root's.
  EXPECT_EQ(Names(leaf.Fields()), (std::vector<std::string>{"counts", "grid", "longs", "names", "other", "where",
                                                             "maybe", "any", "level", "tint", "id", "describe"}));
  // Class by class from the root down.
  EXPECT_EQ(Names(leaf.FieldsBaseFirst()),
            (std::vector<std::string>{"id", "describe", "level", "tint", "counts", "grid", "longs", "names",
                                      "other", "where", "maybe", "any"}));
  const FieldInfo* level = leaf.FindField("level");
  ASSERT_NE(level, nullptr);
  // A field found through Leaf still names Middle as its declaring type. That type decides which
  // pointer its accessors expect.
  EXPECT_EQ(&level->DeclaringType(), &TypeOf<Middle>());
  EXPECT_TRUE(level->IsReadOnly());
  ASSERT_NE(level->GetMarker<qntest::Comment>(), nullptr);
  EXPECT_EQ(level->GetMarker<qntest::Comment>()->text, "等级");
  EXPECT_FALSE(level->HasMarker<qntest::AssetMark>());
  const FieldInfo* counts = leaf.FindField("counts");
  EXPECT_TRUE(counts->HasMarker<qntest::AssetMark>());
  // Chained Marker calls add up instead of replacing one another.
  EXPECT_EQ(counts->Markers().size(), 2u);
  EXPECT_FALSE(leaf.FindField("tint")->IsReadOnly());
  EXPECT_EQ(leaf.FindField("secret_"), nullptr);  // not public
  // The default search covers public instance fields. Passing flags replaces that default, so both
  // the visibility and the instance or static part are given.
  EXPECT_NE(leaf.FindField("secret_", kNonPublic | kInstance), nullptr);
  EXPECT_EQ(leaf.FindField("instances"), nullptr);
  EXPECT_NE(leaf.FindField("instances", kPublic | kStatic), nullptr);
  // Index counts within the declaring class: counts is 0 although four inherited fields precede it
  // in FieldsBaseFirst.
  EXPECT_EQ(leaf.FindField("counts")->Index(), 0);
  EXPECT_EQ(leaf.FindField("grid")->Index(), 1);
}

TEST(TypeInfo, FieldsReadAndWriteThroughDescriptions) {
  const TypeInfo& leaf = TypeOf<Leaf>();
  Value made = leaf.CreateInstance();
  ASSERT_TRUE(made.IsObject());
  auto obj = made.AsObject().As<Leaf>();
  ASSERT_NE(obj, nullptr);
  // Refers to the object inside made, so writes made through descriptions show up here directly.
  Leaf& l = *obj;

  const FieldInfo* id = leaf.FindField("id");
  // id is declared in Root, so its accessors get a Root pointer. The untyped object pointer is
  // converted first, because a void* carries no type from which the compiler could adjust it.
  void* root_ptr = made.AsObject().type->UpcastTo(made.AsObject().ptr.get(), id->DeclaringType());
  id->SetValue(root_ptr, Value(7));  // an int fits a long field
  EXPECT_EQ(l.id, 7);
  // The field is a long, so it reads back as a 64-bit value even though an int was stored. Value
  // equality is strict about width.
  EXPECT_EQ(id->GetValue(root_ptr), Value(std::int64_t{7}));
  EXPECT_THROW(id->SetValue(root_ptr, Value("x")), InvalidCastException);

  const FieldInfo* tint = leaf.FindField("tint");
  void* mid = made.AsObject().type->UpcastTo(made.AsObject().ptr.get(), TypeOf<Middle>());
  EXPECT_EQ(tint->GetValue(mid), Value(Color::Green));
  tint->SetValue(mid, Value(Color::Blue));
  EXPECT_EQ(l.tint, Color::Blue);
  // PlainB is an enumerator of another type, and its number does not make it acceptable here.
  EXPECT_THROW(tint->SetValue(mid, Value(qntest::PlainB)), InvalidCastException);

  // Typed slot access without boxing.
  leaf.FindField("counts")->Ref<std::vector<int>>(&l).push_back(5);
  EXPECT_EQ(l.counts, std::vector<int>{5});

  // Containers through their slot operations.
  const FieldInfo* grid = leaf.FindField("grid");
  const TypeInfo& gt = grid->FieldType();
  void* gs = grid->Address(&l);
  // The outer array must have two rows before row 1 can be addressed. Row 0 is never touched and
  // stays empty, giving {{}, {"b"}}.
  gt.Resize(gs, 2);
  const TypeInfo& row = *gt.ElementType();
  row.Resize(gt.ElementAt(gs, 1), 1);
  row.SetElement(gt.ElementAt(gs, 1), 0, Value("b"));
  EXPECT_EQ(l.grid, (std::vector<std::vector<std::string>>{{}, {"b"}}));

  const FieldInfo* names = leaf.FindField("names");
  const TypeInfo& mt = names->FieldType();
  // Key and value are built in separate typed slots, since InsertEntry takes untyped pointers and
  // cannot convert a Value itself.
  auto k = mt.KeyType()->NewSlot();
  auto v = mt.ElementType()->NewSlot();
  mt.KeyType()->Store(k.get(), Value(2));
  mt.ElementType()->Store(v.get(), Value("two"));
  mt.InsertEntry(names->Address(&l), k.get(), v.get());
  std::vector<std::string> seen;
  mt.ForEachEntry(names->Address(&l), [&](const void* key, const void* val) {
    seen.push_back(mt.KeyType()->Load(key).ToString() + "=" + mt.ElementType()->Load(val).ToString());
  });
  EXPECT_EQ(seen, std::vector<std::string>{"2=two"});

  // Class-typed field holds a shared object; a derived object is stored through its base.
  auto other = std::make_shared<Leaf>(9, "nine");
  leaf.FindField("other")->SetValue(&l, Value(other));
  EXPECT_EQ(l.other.get(), other.get());
  Value back = leaf.FindField("other")->GetValue(&l);
  EXPECT_EQ(back.AsObject().type, &leaf);  // the run-time type, not the declared one
  // Root is the base of Middle, not derived from it, so the pointer can't be stored in this field.
  EXPECT_THROW(leaf.FindField("other")->SetValue(&l, Value(std::make_shared<Root>())), InvalidCastException);
  leaf.FindField("other")->SetValue(&l, Value());
  EXPECT_EQ(l.other, nullptr);

  // Struct fields box a copy.
  l.where = {3, 1.5f};
  Value w = leaf.FindField("where")->GetValue(&l);
  const FieldInfo* px = TypeOf<qntest::Point>().FindField("x");
  // Changes the box only: l.where.x stays 3 until the whole struct is stored back, and then
  // becomes 10.
  px->SetValue(w.AsObject().ptr.get(), Value(10));
  EXPECT_EQ(l.where.x, 3);
  leaf.FindField("where")->SetValue(&l, w);
  EXPECT_EQ(l.where.x, 10);

  // A nullable text keeps none apart from empty.
  const FieldInfo* maybe = leaf.FindField("maybe");
  EXPECT_TRUE(maybe->GetValue(&l).IsNone());
  maybe->SetValue(&l, Value(""));
  EXPECT_EQ(l.maybe, std::optional<std::string>(""));

  // Non-public, static fields and properties.
  EXPECT_EQ(leaf.FindField("secret_", kAnyInstance)->GetValue(&l), Value(42));
  // A static field has no owner, hence the null object pointer. The value stays 3 for the rest of
  // the process.
  leaf.FindField("instances", kPublic | kStatic)->SetValue(nullptr, Value(3));
  EXPECT_EQ(Leaf::instances, 3);
  const FieldInfo* prop = leaf.FindProperty("Level");
  ASSERT_NE(prop, nullptr);
  // Goes through SetLevel, which writes the level inherited from Middle.
  prop->SetValue(&l, Value(11));
  EXPECT_EQ(prop->GetValue(&l), Value(11));
  EXPECT_EQ(l.level, 11);
}

TEST(TypeInfo, MethodsAndConstructors) {
  const TypeInfo& leaf = TypeOf<Leaf>();
  Leaf l;
  auto add = leaf.FindMethods("Add");
  ASSERT_EQ(add.size(), 1u);
  EXPECT_EQ(add[0]->ReturnType(), &TypeOf<int>());
  EXPECT_EQ(add[0]->Parameters().size(), 2u);
  Value args[] = {Value(2), Value(3)};
  EXPECT_EQ(add[0]->Invoke(&l, args), Value(8));
  // Passes one argument of two. A wrong count is reported as ArgumentException, a wrong type as
  // InvalidCastException.
  EXPECT_THROW(add[0]->Invoke(&l, std::span<const Value>(args, 1)), ArgumentException);
  Value bad[] = {Value("x"), Value(3)};
  EXPECT_THROW(add[0]->Invoke(&l, bad), InvalidCastException);
  // A void method yields an empty Value. It runs after the Add checks because it raises level to
  // 4, which would turn their 8 into 9.
  EXPECT_TRUE(leaf.FindMethods("Bump")[0]->Invoke(&l, {}).IsNone());
  EXPECT_EQ(l.level, 4);
  auto hello = leaf.FindMethods("Hello", kPublic | kStatic);
  ASSERT_EQ(hello.size(), 1u);
  Value who[] = {Value("bo")};
  EXPECT_EQ(hello[0]->Invoke(nullptr, who), Value("hi bo"));

  Value ctor_args[] = {Value(std::int64_t{5}), Value("five")};
  Value made = leaf.Construct(ctor_args);
  EXPECT_EQ(made.AsObject().As<Leaf>()->describe, "five");
  EXPECT_EQ(made.AsObject().As<Root>()->id, 5);
  // A single string fits neither the default constructor nor (long, std::string), so no
  // constructor matches.
  Value wrong[] = {Value("a")};
  EXPECT_THROW(leaf.Construct(wrong), InvalidOperationException);
}

TEST(TypeInfo, Enumerations) {
  const TypeInfo& c = TypeOf<Color>();
  ASSERT_EQ(c.EnumMembers().size(), 4u);
  EXPECT_EQ(c.EnumMembers()[2].name, "Blue");
  EXPECT_EQ(c.EnumMembers()[2].value, 4);
  EXPECT_EQ(*c.EnumName(1), "Red");  // first member of the value
  EXPECT_EQ(c.EnumParse("Crimson"), 1);
  EXPECT_EQ(c.EnumParse("blue"), std::nullopt);
  EXPECT_EQ(c.EnumParse("blue", true), 4);
  // Sorted by value with ties in declared order: Red 1, Crimson 1, Green 2, Blue 4.
  EXPECT_EQ(c.EnumMembersByValue()[0].name, "Red");
  EXPECT_EQ(c.EnumMembersByValue()[1].name, "Crimson");
  EXPECT_EQ(c.EnumMembersByValue().back().name, "Blue");
  EXPECT_EQ(TypeOf<qntest::Plain>().EnumUnderlying(), &TypeOf<std::uint8_t>());
  EXPECT_EQ(Value(qntest::PlainB).ToString(), "PlainB");
  // No member has the value 9, so the text falls back to the number.
  EXPECT_EQ(Value(static_cast<Color>(9)).ToString(), "9");
}

TEST(CodeModule, ModulesListTheirTypesAndLoadingScopesCollectRegistrations) {
  EXPECT_EQ(TypeOf<Leaf>().Module(), &CodeModule::Default());
  EXPECT_EQ(CodeModule::Default().GetType("qntest.Leaf"), &TypeOf<Leaf>());
  EXPECT_EQ(CodeModule::Default().GetType("QNTEST.LEAF", true), &TypeOf<Leaf>());
  EXPECT_EQ(CodeModule::Default().GetType("QNTEST.LEAF"), nullptr);
  CodeModule& m = CodeModule::Named("Hotfix");
  EXPECT_EQ(&CodeModule::Named("Hotfix"), &m);
  {
    // The module is current only while this guard lives; leaving the block restores the previous
    // one.
    CodeModule::LoadingScope scope(m);
    EXPECT_EQ(&CodeModule::Current(), &m);
  }
  EXPECT_EQ(&CodeModule::Current(), &CodeModule::Default());
  m.Add(TypeOf<Root>());
  // Adding the same type twice leaves a single entry.
  m.Add(TypeOf<Root>());
  EXPECT_EQ(m.Types().size(), 1u);
  EXPECT_EQ(TypeOf<Root>().Module(), &CodeModule::Default());  // stays in its first module
}

}  // namespace
