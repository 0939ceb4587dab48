#include "core/math/qn_vector2f.h"

#include <stdexcept>

#include "core/math/qn_number_format.h"
#include "core/math/vector_hash.h"

namespace QuarnCore {

namespace {
void RequirePair(size_t n) {
  if (n < 2) throw std::out_of_range("Index was outside the bounds of the array.");
}
}  // namespace

QNVector2f operator+(const QNVector2f& a, std::span<const float> b) {
  RequirePair(b.size());
  return {a.x + b[0], a.y + b[1]};
}

QNVector2f operator-(const QNVector2f& a, std::span<const float> b) {
  RequirePair(b.size());
  return {a.x - b[0], a.y - b[1]};
}

bool QNVector2f::Equals(const QNVector2f& o) const { return VectorHash::SameFloat(x, o.x) && VectorHash::SameFloat(y, o.y); }

int32_t QNVector2f::GetHashCode() const { return VectorHash::Mix(VectorHash::OfFloat(x), VectorHash::OfFloat(y)); }

std::string QNVector2f::ToString() const {
  std::string s = "SimpleVector2(";
  s.append(NumberFormat::Format(x, "f4")).append(", ");
  s.append(NumberFormat::Format(y, "f4")).append(")");
  return s;
}

}  // namespace QuarnCore
