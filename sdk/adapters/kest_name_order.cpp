#include "sdk/adapters/kest_name_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <array>
#include <memory>

#include "platform/engine/console.h"

namespace KestSpace {
namespace {

// Rank of a byte in the root collation among "_" < 0-9 < a-z; 0 for any other byte.
constexpr std::array<unsigned char, 256> kRanks = [] {
    std::array<unsigned char, 256> r{};
    r['_'] = 1;
    for (int c = '0'; c <= '9'; ++c) r[c] = static_cast<unsigned char>(2 + c - '0');
    for (int c = 'a'; c <= 'z'; ++c) r[c] = static_cast<unsigned char>(12 + c - 'a');
    return r;
}();

// The ranked comparison of two names of ranked bytes only; false when either holds another byte.
bool CompareRanked(std::string_view a, std::string_view b, int& out) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char x = kRanks[static_cast<unsigned char>(a[i])];
        const unsigned char y = kRanks[static_cast<unsigned char>(b[i])];
        if (x == 0 || y == 0) return false;
        if (x != y) {
            // A later unranked byte in either name sends both to the collator.
            for (std::size_t j = i + 1; j < a.size(); ++j)
                if (!kRanks[static_cast<unsigned char>(a[j])]) return false;
            for (std::size_t j = i + 1; j < b.size(); ++j)
                if (!kRanks[static_cast<unsigned char>(b[j])]) return false;
            out = x < y ? -1 : 1;
            return true;
        }
    }
    for (std::size_t j = i; j < a.size(); ++j)
        if (!kRanks[static_cast<unsigned char>(a[j])]) return false;
    for (std::size_t j = i; j < b.size(); ++j)
        if (!kRanks[static_cast<unsigned char>(b[j])]) return false;
    out = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    return true;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The root collator, made on first use; none when ICU cannot make it (reported once).
const icu::Collator* RootCollator() {
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            engine::Console::LogError(std::string("the root collation is not available (") + u_errorName(status) +
                                      "); parameter names sort by their bytes");
            c.reset();
        }
        return c;
    }();
    return collator.get();
}

}  // namespace

int CompareNamesByCollator(std::string_view a, std::string_view b) {
    if (const icu::Collator* c = RootCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return CompareBytes(a, b);
}

int CompareNames(std::string_view a, std::string_view b) {
    int out = 0;
    if (CompareRanked(a, b, out)) return out;
    return CompareNamesByCollator(a, b);
}

}  // namespace KestSpace
