/*
 * Hashes and formats the integer tuples from their components alone, so isInit affects neither
 * result and tuples that Equals accepts hash alike.
 */
#include "core/math/int_tuples.h"

#include "core/math/vector_hash.h"

namespace QuarnCore {

namespace {
// Puts `sep` only between parts: {1, -2} with "_" gives "1_-2", and an empty list gives an empty
// string.
std::string Join(std::initializer_list<int32_t> parts, const char* sep) {
  std::string s;
  bool first = true;
  for (int32_t p : parts) {
    if (!first) s += sep;
    s += std::to_string(p);
    first = false;
  }
  return s;
}
}  // namespace

int32_t Int2::GetHashCode() const { return VectorHash::Mix(u, v); }
std::string Int2::ToString() const { return "Int2[" + Join({u, v}, ",") + "]"; }
std::string Int2::ToShortString() const { return Join({u, v}, "_"); }

// Folds left to right, (u, v) first and then w.
int32_t Int3::GetHashCode() const { return VectorHash::Mix(VectorHash::Mix(u, v), w); }
std::string Int3::ToString() const { return "Int3[" + Join({u, v, w}, ",") + "]"; }
std::string Int3::ToShortString() const { return Join({u, v, w}, "_"); }

int32_t Int4::GetHashCode() const { return VectorHash::Mix(VectorHash::Mix(VectorHash::Mix(x, y), z), w); }
std::string Int4::ToString() const { return "Int4[" + Join({x, y, z, w}, ",") + "]"; }
std::string Int4::ToShortString() const { return Join({x, y, z, w}, "_"); }

}  // namespace QuarnCore
