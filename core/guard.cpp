/*
 * Turns failed argument checks into exceptions whose text names the argument. The element checks
 * scan front to back and raise at the first bad element, so an empty vector passes.
 */
#include "core/guard.h"

namespace {
constexpr std::string_view kElementMessage = "Argument element can not be Empty or Null.";
}  // namespace

void Guard::Missing(std::string_view argumentName, std::string_view message) {
    // With the default message and the name ids this gives "Value cannot be null. (Parameter
    // 'ids')".
    throw core::ArgumentNullException(std::string(message) + " (Parameter '" + std::string(argumentName) + "')");
}

void Guard::ElementNotEmptyOrNull(const std::vector<core::NullableString>& argumentValue, std::string_view argumentName) {
    for (const auto& e : argumentValue)
        if (!e || e->empty()) Missing(argumentName, kElementMessage);
}

void Guard::ElementNotEmptyOrNull(const std::vector<std::string>& argumentValue, std::string_view argumentName) {
    for (const auto& e : argumentValue)
        if (e.empty()) Missing(argumentName, kElementMessage);
}

bool Guard::AssertException(bool expr, std::string_view msg) {
    if (!expr) throw core::Exception(std::string(msg));
    return true;
}
