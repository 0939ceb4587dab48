/*
 * Pins down how a Value stores, compares, prints and converts what is put into it. A table covers
 * the kind and text of each sort of content, and the later tests take enumerations, objects, range
 * checks and shared argument arrays in turn. Equality is strict about type and width, while the As
 * conversions are more lenient as long as the number fits, so the two are checked separately.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace qnvalue {
enum class EventA { Start = 1, Stop = 2 };
// Shares both name and number with EventA::Start, so only the type can tell them apart. It gets no
// QN_ENUM line on purpose.
enum class EventB { Start = 1 };
QN_ENUM(EventA, Start, Stop)

struct Node {
  // Makes Node polymorphic, which lets a Value built from a Node pointer discover that the object
  // is a Special.
  virtual ~Node() = default;
  int n = 0;
};
struct Special : Node {};
QN_TYPE(Node, void, QN_FIELD(n))
QN_TYPE(Special, Node)
}  // namespace qnvalue

namespace {

using namespace core;
using qnvalue::EventA;
using qnvalue::EventB;

TEST(Value, KindsAndStrictEquality) {
  struct Row { Value v; Value::Kind kind; std::string text; };
  // The float row expects the short form 0.1, not the digits that 0.1f gains when widened to
  // double. An empty nullable string becomes None, whereas plain text keeps the String kind.
  const Row rows[] = {
      {Value(), Value::Kind::None, ""},
      {Value(true), Value::Kind::Bool, "True"},
      {Value(u'中'), Value::Kind::Char, "中"},
      {Value(std::int8_t{-3}), Value::Kind::SByte, "-3"},
      {Value(std::uint16_t{65535}), Value::Kind::UInt16, "65535"},
      {Value(7), Value::Kind::Int32, "7"},
      {Value(7L), Value::Kind::Int64, "7"},
      {Value(7LL), Value::Kind::Int64, "7"},
      {Value(18446744073709551615ULL), Value::Kind::UInt64, "18446744073709551615"},
      {Value(0.1f), Value::Kind::Float, "0.1"},
      {Value(2.5), Value::Kind::Double, "2.5"},
      {Value("text"), Value::Kind::String, "text"},
      {Value(NullableString()), Value::Kind::None, ""},
      {Value(Bytes{1, 2}), Value::Kind::Bytes, "byte[]"},
      {Value(EventA::Stop), Value::Kind::Enum, "Stop"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.v.GetKind(), r.kind) << r.text;
    EXPECT_EQ(r.v.ToString(), r.text);
  }
  EXPECT_EQ(Value(7), Value(7));
  EXPECT_FALSE(Value(7) == Value(7L));  // different widths are different values
  EXPECT_FALSE(Value("") == Value());
  EXPECT_EQ(Value(7L).AsInt64(), 7);
  EXPECT_EQ(Value(7).AsDouble(), 7.0);
  EXPECT_THROW(Value("7").AsInt64(), InvalidCastException);
  // Both range checks throw instead of wrapping: -1 lies below the unsigned range, and 2^64 - 1
  // lies above the signed maximum.
  EXPECT_THROW(Value(-1).AsUInt64(), OverflowException);
  EXPECT_THROW(Value(18446744073709551615ULL).AsInt64(), OverflowException);
}

TEST(Value, EnumerationValuesEqualOnlyWithSameTypeAndNumber) {
  EXPECT_EQ(Value(EventA::Start), Value(EventA::Start));
  EXPECT_FALSE(Value(EventA::Start) == Value(EventA::Stop));
  EXPECT_FALSE(Value(EventA::Start) == Value(EventB::Start));  // same number, other type
  EXPECT_FALSE(Value(EventA::Start) == Value(1));
  EXPECT_EQ(Value(EventA::Stop).AsInt64(), 2);
  EXPECT_EQ(Value(EventA::Stop).Type(), &TypeOf<EventA>());
  EXPECT_EQ(Value(EventB::Start).ToString(), "1");  // undeclared enumeration: no names
  EXPECT_EQ(Value(EventA::Stop).As<EventA>(), EventA::Stop);
  // A plain integer converts into an enumeration slot, although comparing the two as Values gives
  // false.
  EXPECT_EQ(Value(2).As<EventA>(), EventA::Stop);
  // Usable as a key: the two "Start" members stay apart.
  std::unordered_map<EnumValue, int> by_event;
  // The key type needs a hash and an equality that agree on including the enumeration type;
  // otherwise the second write would replace the first.
  by_event[Value(EventA::Start).AsEnum()] = 1;
  by_event[Value(EventB::Start).AsEnum()] = 2;
  EXPECT_EQ(by_event.size(), 2u);
  EXPECT_EQ(by_event.at(Value(EventA::Start).AsEnum()), 1);
}

TEST(Value, ObjectsCarryTheirRunTimeTypeAndCompareByIdentity) {
  auto s = std::make_shared<qnvalue::Special>();
  std::shared_ptr<qnvalue::Node> as_base = s;
  Value v(as_base);
  EXPECT_EQ(v.Type(), &TypeOf<qnvalue::Special>());
  EXPECT_EQ(v.AsObject().As<qnvalue::Node>().get(), s.get());
  EXPECT_EQ(v.AsObject().As<qnvalue::Special>().get(), s.get());
  // Built from pointers of different declared types, the two are equal because they hold the same
  // object. Another Special with the same content is not equal.
  EXPECT_EQ(v, Value(s));
  EXPECT_FALSE(v == Value(std::make_shared<qnvalue::Special>()));
  EXPECT_EQ(v.ToString(), "qnvalue.Special");
  EXPECT_TRUE(Value(std::shared_ptr<qnvalue::Node>()).IsNone());
  EXPECT_EQ(v.As<std::shared_ptr<qnvalue::Node>>().get(), s.get());
}

TEST(Value, ConversionsIntoSlotsAreRangeChecked) {
  EXPECT_EQ(Value(300).As<std::int16_t>(), 300);
  // 300 fits 16 signed bits but exceeds 255, the most a byte can hold.
  EXPECT_THROW(Value(300).As<std::uint8_t>(), OverflowException);
  EXPECT_THROW(Value(-1).As<std::uint32_t>(), OverflowException);
  EXPECT_EQ(Value(3).As<double>(), 3.0);
  // A fraction is refused, not cut to 3, although an integer may widen to double.
  EXPECT_THROW(Value(3.5).As<int>(), InvalidCastException);
  EXPECT_THROW(Value(1).As<bool>(), InvalidCastException);
  EXPECT_EQ(Value("a").As<std::string>(), "a");
  // A plain string slot turns None into empty text; only the nullable slot keeps the difference.
  EXPECT_EQ(Value().As<std::string>(), "");
  EXPECT_EQ(Value().As<NullableString>(), std::nullopt);
  EXPECT_EQ(Value(Bytes{9}).As<Bytes>(), Bytes{9});
}

TEST(Value, ArgumentArraysAreSharedByReference) {
  Args a = MakeArgs(1, "two", EventA::Start);
  ASSERT_EQ(a->size(), 3u);
  // Copies the handle, not the elements, so a write through b is seen through a.
  Args b = a;
  (*b)[1] = Value("changed");
  EXPECT_EQ((*a)[1], Value("changed"));
  EXPECT_EQ((*a)[2], Value(EventA::Start));
}

}  // namespace
