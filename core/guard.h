// Guard: argument checks that raise failures and change nothing.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/failures.h"
#include "core/nullable_string.h"

class Guard {
public:
    // Raises ArgumentNullException naming `argumentName` when the value is missing (a null
    // pointer, an empty smart pointer or optional).
    template <class P>
    static void NotNull(const P& argumentValue, std::string_view argumentName) {
        if (!argumentValue) Missing(argumentName);
    }
    // The text itself; ArgumentNullException naming `argumentName` when it is missing.
    static const std::string& Text(const core::NullableString& argumentValue, std::string_view argumentName) {
        if (!argumentValue) Missing(argumentName);
        return *argumentValue;
    }
    static void NotEmptyOrNull(const core::NullableString& argumentValue, std::string_view argumentName) {
        if (!argumentValue || argumentValue->empty()) Missing(argumentName);
    }
    template <class T>
    static void CountGreaterZero(const std::vector<T>& argumentValue, std::string_view argumentName) {
        if (argumentValue.empty()) Missing(argumentName);
    }
    // The first missing or empty element raises, with "Argument element can not be Empty or Null.".
    static void ElementNotEmptyOrNull(const std::vector<core::NullableString>& argumentValue, std::string_view argumentName);
    static void ElementNotEmptyOrNull(const std::vector<std::string>& argumentValue, std::string_view argumentName);
    // Raises a new E made without arguments when `condition` is false.
    template <class E>
    static void Requires(bool condition) {
        if (condition) return;
        if constexpr (std::is_default_constructible_v<E>) throw E();
        else throw E(std::string());
    }
    // Raises a general failure with `msg` when `expr` is false; true otherwise.
    static bool AssertException(bool expr, std::string_view msg);

private:
    [[noreturn]] static void Missing(std::string_view argumentName, std::string_view message = "Value cannot be null.");
};
