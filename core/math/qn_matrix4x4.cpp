/*
 * Maps a linear index onto the named fields through a switch, so access does not rely on their
 * memory layout; index 6 is m21.
 */
#include "core/math/qn_matrix4x4.h"

#include "core/failures.h"

namespace QuarnCore {

float& QNMatrix4X4::operator[](int index) {
  switch (index) {
    case 0: return m00;
    case 1: return m10;
    case 2: return m20;
    case 3: return m30;
    case 4: return m01;
    case 5: return m11;
    case 6: return m21;
    case 7: return m31;
    case 8: return m02;
    case 9: return m12;
    case 10: return m22;
    case 11: return m32;
    case 12: return m03;
    case 13: return m13;
    case 14: return m23;
    case 15: return m33;
    default: throw core::ArgumentOutOfRangeException("Invalid matrix index!");
  }
}

// Borrows the writable lookup to share its range check, and returns a copy.
float QNMatrix4X4::operator[](int index) const { return const_cast<QNMatrix4X4&>(*this)[index]; }

}  // namespace QuarnCore
