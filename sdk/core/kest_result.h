// KestResult: the value every SDK operation ends in (code, data, error), and its Error.
#pragma once

#include <optional>
#include <string>

#include "core/nullable_string.h"

namespace KestSpace {

// Failure detail. A result without error carries errCode 0 and no errMsg.
struct Error {
    int errCode = 0;
    core::NullableString errMsg;

    Error() = default;
    Error(int code, core::NullableString msg) : errCode(code), errMsg(std::move(msg)) {}
    // "(errCode: <code>, errMsg: "<msg>")"; a missing message prints as nothing between the quotes.
    std::string ToString() const;
    bool operator==(const Error&) const = default;
};

struct KestResult {
    int code = 0;
    core::NullableString data;  // as a rule a JSON text or a message key
    Error errRes;

    KestResult() = default;
    KestResult(int c, core::NullableString d = std::nullopt, Error e = {}) : code(c), data(std::move(d)), errRes(std::move(e)) {}

    // Replaces the given parts in place (absent: kept) and returns the updated copy.
    KestResult Update(std::optional<int> newCode, std::optional<core::NullableString> newData = std::nullopt,
                      std::optional<Error> newErr = std::nullopt);
    // "code: <code>, data: <data>, errRes: <error text>"
    std::string ToString() const;
    const std::string& DataText() const;  // the data, or the empty text when missing
    bool operator==(const KestResult&) const = default;
};

}  // namespace KestSpace
