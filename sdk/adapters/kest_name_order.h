// The order of parameter names in every signature of the SDK: ICU's root collation, the
// culture-aware order in which the SDK's services verify "k_sign" and "sign". Case is a tertiary
// difference (a name sorts before its upper-case twin: ab, aB), punctuation sorts before digits and
// digits before letters (a_b, a1, ab), and letters compare without case first (aB, alpha, Zeta).
// Names that the collation calls equal but whose bytes differ are ordered by their bytes, so two
// distinct names never compare equal.
//
// Names made only of 0-9, a-z and "_" (the SDK's own parameters) take a table look-up per byte that
// gives the collation's answer for them; any other name goes through the collator. Safe from any
// thread: the collator is made once and only read.
#pragma once

#include <string_view>

namespace KestSpace {

// Negative, zero (the same bytes) or positive.
int CompareNames(std::string_view a, std::string_view b);
inline bool NameLess(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }
// The same order through the collator for every name (the reference for the table above).
int CompareNamesByCollator(std::string_view a, std::string_view b);

}  // namespace KestSpace
