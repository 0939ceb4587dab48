/*
 * Out-of-line parts of the double 2D vector: arithmetic with a span, exact equality with its hash,
 * and text.
 */
#include "core/math/qn_vector2d.h"

#include "core/failures.h"

#include "core/number_format.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

namespace {
// Must run before any indexing, because std::span does not check its subscripts; elements past the
// second are ignored.
void RequirePair(size_t n) {
  if (n < 2) throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array.");
}
}  // namespace

QNVector2d operator+(const QNVector2d& a, std::span<const double> b) {
  RequirePair(b.size());
  return {a.x + b[0], a.y + b[1]};
}

QNVector2d operator-(const QNVector2d& a, std::span<const double> b) {
  RequirePair(b.size());
  return {a.x - b[0], a.y - b[1]};
}

bool QNVector2d::Equals(const QNVector2d& o) const { return VectorHash::SameDouble(x, o.x) && VectorHash::SameDouble(y, o.y); }

// Pairs with Equals, not ==: (0, 0) and (0.000001, 0) are == yet may hash differently.
int32_t QNVector2d::GetHashCode() const { return VectorHash::Mix(VectorHash::OfDouble(x), VectorHash::OfDouble(y)); }

std::string QNVector2d::ToString() const {
  std::string s = "SimpleVector2(";
  s.append(NumberFormat::FormatReal(x, "f4")).append(", ");
  s.append(NumberFormat::FormatReal(y, "f4")).append(")");
  return s;
}

}  // namespace QuarnCore
