// Lists of members bound under their own C++ names, for the builder chains of QN_LUA_CLASS bodies.
#pragma once

#include "platform/lua/lua_bind.h"

// Members bound under their own C++ names, a list at a time, inside a builder chain:
//   b.Base<engine::Behaviour>() QN_LUA_FIELDS(ItemOnDrag, mTotalTime, isDragItem) QN_LUA_METHODS(ItemOnDrag, Init);
// is b.Base<engine::Behaviour>().Field("mTotalTime", &ItemOnDrag::mTotalTime).Field("isDragItem", …)
// .Method("Init", &ItemOnDrag::Init); in the order listed. A member bound under another name, an
// overload or a lambda stays a call of its own.
#define QN_LUA_FIELDS(Class, ...) QN_LUA_DETAIL_EACH(Field, Class, __VA_ARGS__)
#define QN_LUA_READONLY_FIELDS(Class, ...) QN_LUA_DETAIL_EACH(ReadOnlyField, Class, __VA_ARGS__)
#define QN_LUA_STATIC_FIELDS(Class, ...) QN_LUA_DETAIL_EACH(StaticField, Class, __VA_ARGS__)
#define QN_LUA_METHODS(Class, ...) QN_LUA_DETAIL_EACH(Method, Class, __VA_ARGS__)
#define QN_LUA_STATIC_METHODS(Class, ...) QN_LUA_DETAIL_EACH(StaticMethod, Class, __VA_ARGS__)

// One `.kind("m", &Class::m)` for each m (up to 256 of them).
#define QN_LUA_DETAIL_EACH(kind, Class, ...) \
    __VA_OPT__(QN_LUA_DETAIL_EXPAND(QN_LUA_DETAIL_EACH_STEP(kind, Class, __VA_ARGS__)))
#define QN_LUA_DETAIL_EACH_STEP(kind, Class, m, ...) \
    .kind(#m, &Class::m) __VA_OPT__(QN_LUA_DETAIL_EACH_AGAIN QN_LUA_DETAIL_PARENS(kind, Class, __VA_ARGS__))
#define QN_LUA_DETAIL_EACH_AGAIN() QN_LUA_DETAIL_EACH_STEP
#define QN_LUA_DETAIL_PARENS ()
#define QN_LUA_DETAIL_EXPAND(...) QN_LUA_DETAIL_EXPAND4(QN_LUA_DETAIL_EXPAND4(QN_LUA_DETAIL_EXPAND4(QN_LUA_DETAIL_EXPAND4(__VA_ARGS__))))
#define QN_LUA_DETAIL_EXPAND4(...) QN_LUA_DETAIL_EXPAND3(QN_LUA_DETAIL_EXPAND3(QN_LUA_DETAIL_EXPAND3(QN_LUA_DETAIL_EXPAND3(__VA_ARGS__))))
#define QN_LUA_DETAIL_EXPAND3(...) QN_LUA_DETAIL_EXPAND2(QN_LUA_DETAIL_EXPAND2(QN_LUA_DETAIL_EXPAND2(QN_LUA_DETAIL_EXPAND2(__VA_ARGS__))))
#define QN_LUA_DETAIL_EXPAND2(...) QN_LUA_DETAIL_EXPAND1(QN_LUA_DETAIL_EXPAND1(QN_LUA_DETAIL_EXPAND1(QN_LUA_DETAIL_EXPAND1(__VA_ARGS__))))
#define QN_LUA_DETAIL_EXPAND1(...) __VA_ARGS__
