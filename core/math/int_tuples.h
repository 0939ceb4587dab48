// Int2, Int3, Int4: small integer tuples with an "initialised" mark.
#pragma once

#include <cstdint>
#include <string>

namespace QuarnCore {

// Declared ahead because Int2's converting constructors name these types before their definitions.
struct Int3;
struct Int4;

// `isInit` is true in every tuple made by a constructor or by `zero()`, false only in a
// default-initialised one; nothing compares or reads it.
struct Int2 {
  bool isInit = false;
  int32_t u = 0, v = 0;

  constexpr Int2() = default;
  constexpr Int2(int32_t u_, int32_t v_) : isInit(true), u(u_), v(v_) {}
  // Drops w, so Int3(1, 2, 3) becomes (1, 2); being explicit, the loss has to be spelled out by
  // the caller. The result is marked initialised even when the source was default-initialised,
  // since the mark isn't copied.
  explicit Int2(const Int3& o);
  explicit Int2(const Int4& o);
  static constexpr Int2 zero() { return Int2(0, 0); }

  // Int2() equals zero() although their isInit marks differ.
  constexpr bool Equals(const Int2& o) const { return u == o.u && v == o.v; }
  int32_t GetHashCode() const;
  std::string ToString() const;       // "Int2[1,-2]"
  std::string ToShortString() const;  // "1_-2"
};

struct Int3 {
  bool isInit = false;
  int32_t u = 0, v = 0, w = 0;

  constexpr Int3() = default;
  constexpr Int3(int32_t u_, int32_t v_) : isInit(true), u(u_), v(v_), w(0) {}
  constexpr Int3(int32_t u_, int32_t v_, int32_t w_) : isInit(true), u(u_), v(v_), w(w_) {}
  // Widening fills the new component with 0, so converting back to Int2 restores the same u and v.
  explicit constexpr Int3(const Int2& o) : Int3(o.u, o.v, 0) {}
  explicit Int3(const Int4& o);
  static constexpr Int3 zero() { return Int3(0, 0, 0); }

  constexpr bool Equals(const Int3& o) const { return u == o.u && v == o.v && w == o.w; }
  int32_t GetHashCode() const;
  std::string ToString() const;       // "Int3[1,-2,3]"
  std::string ToShortString() const;  // "1_-2_3"
};

struct Int4 {
  bool isInit = false;
  int32_t x = 0, y = 0, z = 0, w = 0;

  constexpr Int4() = default;
  constexpr Int4(int32_t x_, int32_t y_) : Int4(x_, y_, 0, 0) {}
  constexpr Int4(int32_t x_, int32_t y_, int32_t z_) : Int4(x_, y_, z_, 0) {}
  constexpr Int4(int32_t x_, int32_t y_, int32_t z_, int32_t w_) : isInit(true), x(x_), y(y_), z(z_), w(w_) {}
  explicit constexpr Int4(const Int2& o) : Int4(o.u, o.v, 0, 0) {}
  // Int3's w lands in z, not in this type's w: Int3(1, 2, 3) becomes (1, 2, 3, 0).
  explicit constexpr Int4(const Int3& o) : Int4(o.u, o.v, o.w, 0) {}
  static constexpr Int4 zero() { return Int4(0, 0, 0, 0); }

  constexpr bool Equals(const Int4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  int32_t GetHashCode() const;
  std::string ToString() const;       // "Int4[1,-2,3,0]"
  std::string ToShortString() const;  // "1_-2_3_0"
};

// Defined down here because reading the source's components needs the complete Int3 and Int4;
// inline lets several source files include these definitions.
inline Int2::Int2(const Int3& o) : Int2(o.u, o.v) {}
inline Int2::Int2(const Int4& o) : Int2(o.x, o.y) {}
inline Int3::Int3(const Int4& o) : Int3(o.x, o.y, o.z) {}

}  // namespace QuarnCore
