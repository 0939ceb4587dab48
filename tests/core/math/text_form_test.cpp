/*
 * Fixes the exact text that the vector and integer tuple types produce, for the default form and
 * for standard and custom format strings. A table pairs each produced text with the expected one;
 * the texts are built while the table is initialised and compared afterwards in one loop. A second
 * test covers format strings that must be refused with a FormatException.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/failures.h"
#include "core/math/int_tuples.h"
#include "core/number_format.h"
#include "core/math/qn_vector2d.h"
#include "core/math/qn_vector2f.h"
#include "core/math/qn_vector3d.h"
#include "core/math/qn_vector3f.h"

using namespace QuarnCore;

namespace {

// Holds its own copy of the produced text, while the expected side points at a string literal that
// lives for the whole program.
struct TextCase {
  std::string actual;
  const char* expected;
};

TEST(TextForms, ValueTypes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Decimal rounding happens on the shortened digits, not on the binary value: 2.675 is stored
  // slightly below 2.675, yet gives 2.68. Under "G" the switch to an exponent depends on the
  // precision: as a double 1e14 prints in full and 1e15 as 1E+15, while a float switches already
  // at 1e7.
  const TextCase cases[] = {
      {QNVector3d(1, -2.5, 1.0 / 3).ToString(), "(1.00, -2.50, 0.33)"},
      {QNVector3f(1, -2.5f, 0.333f).ToString(), "(1.00, -2.50, 0.33)"},
      // Rounding is half away from zero on 15 (double) or 7 (float) significant digits; a value that
      // rounds to zero shows no sign.
      {QNVector3d(0.125, 0.375, 2.675).ToString(), "(0.13, 0.38, 2.68)"},
      {QNVector3f(0.125f, 0.025f, -0.0f).ToString(), "(0.13, 0.03, 0.00)"},
      {QNVector3d(-0.001, 1e6, nan).ToString(), "(0.00, 1000000.00, NaN)"},
      {QNVector3d(INFINITY, -INFINITY, 0).ToString(), "(Infinity, -Infinity, 0.00)"},
      {QNVector3d(1, -2.5, 1.0 / 3).ToString("F1"), "(1.0, -2.5, 0.3)"},
      {QNVector3d(1, -2.5, 1.0 / 3).ToString("F0"), "(1, -3, 0)"},
      {QNVector3d(1, -2.5, 1.0 / 3).ToString(""), "(1, -2.5, 0.333333333333333)"},
      {QNVector3f(1, -2.5f, 1.0f / 3).ToString("G"), "(1, -2.5, 0.3333333)"},
      {QNVector3d(1e15, 1e14, 0.00001).ToString("G"), "(1E+15, 100000000000000, 1E-05)"},
      {QNVector3f(1e7f, 16777216.0f, 0.0001f).ToString("G"), "(1E+07, 1.677722E+07, 0.0001)"},
      {QNVector3d(123.456, 0.000123456, -1e20).ToString("G4"), "(123.5, 0.0001235, -1E+20)"},
      {QNVector3d(1, -2.5, 1.0 / 3).ToString("E2"), "(1.00E+000, -2.50E+000, 3.33E-001)"},
      {QNVector3d(0, 12345.678, 1e-100).ToString("e"), "(0.000000e+000, 1.234568e+004, 1.000000e-100)"},
      {QNVector3d(12345.67, -1234567.891, 12).ToString("N1"), "(12,345.7, -1,234,567.9, 12.0)"},
      {QNVector3d(0.5, 0.12345, -1).ToString("P"), "(50.00 %, 12.35 %, -100.00 %)"},
      {QNVector3d(1, -2.5, 1.0 / 3).ToString("0.##"), "(1, -2.5, 0.33)"},
      {QNVector3d(0.125, 1234.5, 0.5).ToString("#,##0.00"), "(0.13, 1,234.50, 0.50)"},
      // "#" places never show an insignificant zero, so a zero prints as nothing.
      {QNVector3d(0.5, -0.001, 7).ToString("#.#"), "(.5, , 7)"},
      {QNVector3d(3, 4, 5).ToString("[0]"), "([3], [4], [5])"},
      {QNVector2d(1, -0.25).ToString(), "SimpleVector2(1.0000, -0.2500)"},
      {QNVector2f(1, -0.25f).ToString(), "SimpleVector2(1.0000, -0.2500)"},
      {QNVector2f(0.1f, 1.0f / 3).ToString(), "SimpleVector2(0.1000, 0.3333)"},
      {Int2(1, -2).ToString(), "Int2[1,-2]"},
      {Int3(1, -2, 3).ToString(), "Int3[1,-2,3]"},
      {Int4(Int2(1, 2)).ToString(), "Int4[1,2,0,0]"},
      {Int4(1, -2, 3).ToShortString(), "1_-2_3_0"},
      {Int2().ToShortString(), "0_0"},
  };
  // The std::string on the left makes this compare contents; two const char pointers would compare
  // addresses. A mismatch does not stop the loop, so one run lists every wrong row.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(TextForms, UnknownStandardFormatIsRefused) {
  try {
    (void)QNVector3d(1, 2, 3).ToString("Q");
    // Reached when nothing was thrown. The try block is used instead of EXPECT_THROW because the
    // message text is checked too.
    FAIL();
  } catch (const core::FormatException& e) {
    EXPECT_STREQ(e.what(), "Format specifier was invalid.");
  }
  // Calls the formatter directly, without a vector, to show that "D2" is refused for a real
  // number.
  EXPECT_THROW((void)NumberFormat::FormatReal(1.5, "D2"), core::FormatException);
}

}  // namespace
