/*
 * Replaces parts of a result in place and renders results and errors as text, with missing texts
 * printed as empty.
 */
#include "sdk/core/kest_result.h"

namespace KestSpace {

std::string Error::ToString() const {
    return "(errCode: " + std::to_string(errCode) + ", errMsg: \"" + errMsg.value_or("") + "\")";
}

KestResult KestResult::Update(std::optional<int> newCode, std::optional<core::NullableString> newData,
                              std::optional<Error> newErr) {
    if (newCode) code = *newCode;
    // An absent newData keeps the old data; a present one that holds null clears it.
    if (newData) data = std::move(*newData);
    if (newErr) errRes = std::move(*newErr);
    return *this;
}

std::string KestResult::ToString() const {
    return "code: " + std::to_string(code) + ", data: " + data.value_or("") + ", errRes: " + errRes.ToString();
}

const std::string& KestResult::DataText() const {
    // Static, so the reference returned for missing data stays valid after the call.
    static const std::string empty;
    return data ? *data : empty;
}

}  // namespace KestSpace
