// MoneyUnit: short texts for large amounts, with a unit letter and a thousands comma.
#pragma once

#include <cstdint>
#include <string>

#include "core/type_of.h"

// A unit is written as its member name; `none` writes nothing. Z and Y are never produced.
enum class MoneyUnitEnum { none = 1, K = 2, M = 3, G = 4, T = 5, P = 6, E = 7, Z = 8, Y = 9 };
QN_ENUM(MoneyUnitEnum, none, K, M, G, T, P, E, Z, Y)

// A negative amount is written as "-" and the text of its magnitude (the magnitude picks the
// unit), so -2,500,000 gives -2,500K.
class MoneyUnit {
public:
    // Up to 1000^2 the amount itself; above, divided (truncating) by the power of 1000 below it,
    // with K, M, G, T or P (P for everything above 1000^6), written with permil: 2500000 -> "2,500K".
    static std::string MoneyToStr(int64_t money);
    // Below 1000 the amount alone; above, divided by a power of 1000 and written with permilThree,
    // with the band edges of the game's table: 2500 -> "2K", 1000000000 -> "1000M", INT64_MAX -> "9E".
    static std::string MoneyToStrThree(int64_t money);
    // The decimal text of num; with at least 4 digits, a comma before the last three (only there:
    // 1234567 -> "1234,567") and the unit unless it is none. Fewer digits: the number alone.
    static std::string permil(int64_t num, MoneyUnitEnum moneyUnit);
    // The decimal text of num followed by the unit unless it is none.
    static std::string permilThree(int64_t num, MoneyUnitEnum moneyUnit);

    // The member name of the unit; "" for none.
    static std::string UnitText(MoneyUnitEnum moneyUnit);
};
