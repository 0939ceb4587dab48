// The per-kind arithmetic of configuration field values: wrap-around integers, IEEE reals, text.
#pragma once

#include <cmath>
#include <string>
#include <type_traits>

namespace QuarnCore {

// Operator codes of the field arithmetic; any other code leaves the first value unchanged.
enum class OperatorCode : int { Set = 0, Add = 1, Sub = 2, Mul = 3, Div = 4, Mod = 5 };

namespace OperatorMath {

// Integers wrap in their own width (done in the unsigned type of that width, never as signed
// overflow); division and remainder by zero give 0 and the dividend; the smallest signed value
// divided by -1 gives itself and leaves remainder 0. Reals follow IEEE arithmetic in their own
// precision; the remainder keeps the sign of the dividend.
template <class T>
T Combine(T a, T b, OperatorCode code) {
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        U ua = static_cast<U>(a), ub = static_cast<U>(b);
        switch (code) {
            case OperatorCode::Set: return b;
            case OperatorCode::Add: return static_cast<T>(static_cast<U>(ua + ub));
            case OperatorCode::Sub: return static_cast<T>(static_cast<U>(ua - ub));
            case OperatorCode::Mul: return static_cast<T>(static_cast<U>(ua * ub));
            case OperatorCode::Div:
                if (b == 0) return 0;
                if constexpr (std::is_signed_v<T>)
                    if (b == -1) return static_cast<T>(static_cast<U>(U(0) - ua));
                return static_cast<T>(a / b);
            case OperatorCode::Mod:
                if (b == 0) return a;
                if constexpr (std::is_signed_v<T>)
                    if (b == -1) return 0;
                return static_cast<T>(a % b);
        }
        return a;
    } else {
        switch (code) {
            case OperatorCode::Set: return b;
            case OperatorCode::Add: return a + b;
            case OperatorCode::Sub: return a - b;
            case OperatorCode::Mul: return a * b;
            case OperatorCode::Div: return a / b;
            case OperatorCode::Mod: return std::fmod(a, b);
        }
        return a;
    }
}

// Text: Set gives the second, Add joins them, every other code keeps the first.
inline std::string CombineText(const std::string& a, const std::string& b, OperatorCode code) {
    if (code == OperatorCode::Set) return b;
    if (code == OperatorCode::Add) return a + b;
    return a;
}

}  // namespace OperatorMath
}  // namespace QuarnCore
