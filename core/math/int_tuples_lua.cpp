// QuarnCore.Int2 for scripts (a value: copied across).
#include "core/lua_conv.h"
#include "core/math/int_tuples.h"

using QuarnCore::Int2;

// Exposes Int2 to scripts: constructors taking nothing or two int32_t values, fields and methods
// bound through member pointers, and zero supplied by a lambda that calls Int2::zero().
QN_LUA_CLASS(Int2, Int2, "QuarnCore.Int2") {
    b.Ctor<>()
        .Ctor<int32_t, int32_t>()
        .Field("isInit", &Int2::isInit)
        .Field("u", &Int2::u)
        .Field("v", &Int2::v)
        .StaticProperty("zero", [] { return Int2::zero(); })
        .Method("Equals", &Int2::Equals)
        .Method("GetHashCode", &Int2::GetHashCode)
        .Method("ToString", &Int2::ToString)
        .Method("ToShortString", &Int2::ToShortString);
}
