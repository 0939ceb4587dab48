/*
 * Splits a signed amount into a sign and an unsigned magnitude, picks a band of powers of 1000,
 * divides, and hands quotient and unit to one of two writers. MoneyToStr ends in Permil, which
 * adds the comma; MoneyToStrThree ends in PermilThree, which does not. The public permil and
 * permilThree enter at the writers, without dividing.
 */
#include "launch/money_unit.h"

#include "core/number_format.h"

namespace {

// Entry i is 1000^i, so `power` below is both the index and the exponent; 1000^6 is the greatest
// power of 1000 that uint64_t holds.
constexpr uint64_t kThousand[] = {1ULL,
                                  1000ULL,
                                  1000000ULL,
                                  1000000000ULL,
                                  1000000000000ULL,
                                  1000000000000000ULL,
                                  1000000000000000000ULL};

// The magnitude of a 64-bit amount, INT64_MIN included.
uint64_t Magnitude(int64_t n) { return n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

std::string Digits(uint64_t n) {
    // Every magnitude but that of INT64_MIN fits the formatter; that one is written here.
    if (n > static_cast<uint64_t>(INT64_MAX)) return "9223372036854775808";
    return QuarnCore::NumberFormat::FormatInteger(static_cast<int64_t>(n));
}

std::string Permil(bool negative, uint64_t magnitude, MoneyUnitEnum unit) {
    std::string digits = Digits(magnitude);
    // The sign stays out of `digits`, so the length test counts digits only: -123 has three and
    // gets no comma.
    const std::string sign = negative ? "-" : "";
    if (digits.size() < 4) return sign + digits;
    digits.insert(digits.size() - 3, 1, ',');
    return sign + digits + MoneyUnit::UnitText(unit);
}

std::string PermilThree(bool negative, uint64_t magnitude, MoneyUnitEnum unit) {
    return (negative ? "-" : "") + Digits(magnitude) + MoneyUnit::UnitText(unit);
}

}  // namespace

std::string MoneyUnit::UnitText(MoneyUnitEnum moneyUnit) {
    switch (moneyUnit) {
        case MoneyUnitEnum::none: return "";
        case MoneyUnitEnum::K: return "K";
        case MoneyUnitEnum::M: return "M";
        case MoneyUnitEnum::G: return "G";
        case MoneyUnitEnum::T: return "T";
        case MoneyUnitEnum::P: return "P";
        case MoneyUnitEnum::E: return "E";
        case MoneyUnitEnum::Z: return "Z";
        case MoneyUnitEnum::Y: return "Y";
    }
    // Reached only by a value that is no named member, such as one cast from an integer.
    return "";
}

std::string MoneyUnit::permil(int64_t num, MoneyUnitEnum moneyUnit) {
    return Permil(num < 0, Magnitude(num), moneyUnit);
}

std::string MoneyUnit::permilThree(int64_t num, MoneyUnitEnum moneyUnit) {
    return PermilThree(num < 0, Magnitude(num), moneyUnit);
}

std::string MoneyUnit::MoneyToStr(int64_t money) {
    const uint64_t m = Magnitude(money);
    const double d = static_cast<double>(m);
    // (upper bound of the band, inclusive; divisor power; unit)
    int power = 5;
    MoneyUnitEnum unit = MoneyUnitEnum::P;
    // Inclusive edges leave every divided amount with at least four digits, so Permil never drops
    // its unit: 1000001 / 1000 = 1000 gives "1,000K", while 1000000 stays whole as "1000,000".
    if (d <= static_cast<double>(kThousand[2])) power = 0, unit = MoneyUnitEnum::none;
    else if (d <= static_cast<double>(kThousand[3])) power = 1, unit = MoneyUnitEnum::K;
    else if (d <= static_cast<double>(kThousand[4])) power = 2, unit = MoneyUnitEnum::M;
    else if (d <= static_cast<double>(kThousand[5])) power = 3, unit = MoneyUnitEnum::G;
    else if (d <= static_cast<double>(kThousand[6])) power = 4, unit = MoneyUnitEnum::T;
    return Permil(money < 0, m / kThousand[power], unit);
}

std::string MoneyUnit::MoneyToStrThree(int64_t money) {
    const uint64_t m = Magnitude(money);
    // Taken out first because the chain below starts at K: 999 would become "0K".
    if (m < 1000) return PermilThree(money < 0, m, MoneyUnitEnum::none);
    const double d = static_cast<double>(m);
    int power = 6;
    MoneyUnitEnum unit = MoneyUnitEnum::E;
    // The edges differ: 1000^2, 1000^4 and 1000^5 move up to "1M", "1T" and "1P", but 1000^3 and
    // 1000^6 stay as "1000M" and "1000P".
    if (d < static_cast<double>(kThousand[2])) power = 1, unit = MoneyUnitEnum::K;
    else if (d <= static_cast<double>(kThousand[3])) power = 2, unit = MoneyUnitEnum::M;
    else if (d < static_cast<double>(kThousand[4])) power = 3, unit = MoneyUnitEnum::G;
    else if (d < static_cast<double>(kThousand[5])) power = 4, unit = MoneyUnitEnum::T;
    else if (d <= static_cast<double>(kThousand[6])) power = 5, unit = MoneyUnitEnum::P;
    return PermilThree(money < 0, m / kThousand[power], unit);
}
