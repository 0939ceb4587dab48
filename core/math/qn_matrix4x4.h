// QNMatrix4X4: a single-precision 4×4 matrix, the source of a rotation for QNQuaternion.
#pragma once

namespace QuarnCore {

// Sixteen floats m<row><column>, declared column by column: linear index i is row i % 4 of column i / 4.
// Read as a rotation, its columns are the images of the unit x, y and z axes.
struct QNMatrix4X4 {
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  // Element by linear index 0 to 15; any other fails with "Invalid matrix index!" (out of range).
  float& operator[](int index);
  float operator[](int index) const;
  // Element at row + 4·column; only the resulting index is checked.
  float& operator()(int row, int column) { return (*this)[row + column * 4]; }
  float operator()(int row, int column) const { return (*this)[row + column * 4]; }
};

}  // namespace QuarnCore
