/*
 * Single-precision counterpart of the double 2D vector's span arithmetic, exact equality, hash and
 * text.
 */
#include "core/math/qn_vector2f.h"

#include "core/failures.h"

#include "core/number_format.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

namespace {
void RequirePair(size_t n) {
  if (n < 2) throw core::ArgumentOutOfRangeException("Index was outside the bounds of the array.");
}
}  // namespace

// The length check comes first, so a span of one element throws before b[1] is read.
QNVector2f operator+(const QNVector2f& a, std::span<const float> b) {
  RequirePair(b.size());
  return {a.x + b[0], a.y + b[1]};
}

QNVector2f operator-(const QNVector2f& a, std::span<const float> b) {
  RequirePair(b.size());
  return {a.x - b[0], a.y - b[1]};
}

// Stricter than ==, which accepts a small squared distance; hashed lookups should rely on this
// one, since the hash is built from the same exact components.
bool QNVector2f::Equals(const QNVector2f& o) const { return VectorHash::SameFloat(x, o.x) && VectorHash::SameFloat(y, o.y); }

int32_t QNVector2f::GetHashCode() const { return VectorHash::Mix(VectorHash::OfFloat(x), VectorHash::OfFloat(y)); }

std::string QNVector2f::ToString() const {
  std::string s = "SimpleVector2(";
  s.append(NumberFormat::FormatReal(x, "f4", true)).append(", ");
  s.append(NumberFormat::FormatReal(y, "f4", true)).append(")");
  return s;
}

}  // namespace QuarnCore
