// Fuzzes the lenient and strict number parsers, the number formats and composite formatting.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/composite_format.h"
#include "core/failures.h"
#include "core/number_format.h"
#include "core/qn_utils_text.h"

namespace NF = QuarnCore::NumberFormat;
namespace U = QuarnCore::QNUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Lenient forms never fail.
    (void)U::ToInt(text);
    (void)U::ToLong(text);
    (void)U::ToUInt(text);
    (void)U::ToByte(text);
    (void)U::ToShort(text);
    (void)U::ToIntArray(text, U',');
    (void)U::ToDoubleArray(text, U'|');

    // Parse, write back in round-trip form, parse again: the two values agree.
    double d = 0;
    if (NF::ParseDouble(text, d) == NF::ParseStatus::Ok) {
        const std::string back = NF::FormatReal(d, "R");
        double again = 1;
        if (NF::ParseDouble(back, again) != NF::ParseStatus::Ok || again != d) std::abort();
        (void)NF::FormatDouble(d);
        (void)NF::FormatReal(d, "N2");
    }
    int64_t i = 0;
    if (NF::ParseInt64(text, i) == NF::ParseStatus::Ok) {
        int64_t again = 0;
        if (NF::ParseInt64(NF::FormatInteger(i), again) != NF::ParseStatus::Ok || again != i) std::abort();
    }

    // Attribute arithmetic and hex text either work or raise the framework's failures.
    try { (void)U::PropFormat(text, 200, 100); } catch (const core::Exception&) {}
    try { (void)U::PropAdd(text, "1%"); } catch (const core::Exception&) {}
    try {
        const auto bytes = U::FromHexString(text);
        if (U::FromHexString(U::ToHexString(bytes)) != bytes) std::abort();
    } catch (const core::Exception&) {}

    // The input as a composite pattern over a text, an integer and a real argument; each item's
    // format goes to the number formats.
    try {
        (void)QuarnCore::CompositeFormat(text, 3, [](size_t index, std::string_view format) -> std::string {
            if (index == 0) return "a\xE4\xB8\xAD";
            if (index == 1) return NF::FormatInteger(-1234567, format);
            return NF::FormatReal(3.14159e-3, format);
        });
    } catch (const core::Exception&) {}
    return 0;
}
