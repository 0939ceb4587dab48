// A second class whose full name equals one in runtime_test.cpp (each sits in an anonymous
// namespace of its own file), so that two modules can hold different types of one name.
#include "core/type_of.h"

namespace qndup {
namespace {
struct Dup {
  virtual ~Dup() = default;
  int origin = 2;
};
QN_TYPE(Dup, void, QN_FIELD(origin))
}  // namespace

const core::TypeInfo& OtherDupType() { return core::TypeOf<Dup>(); }
}  // namespace qndup
