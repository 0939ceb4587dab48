// StringUtils: null-or-empty tests, case-insensitive comparisons, searches and hashes, byte-order
// marks, unique names, URL test, regular-expression and wildcard matching, URL query parsing.
// Lengths, indices and characters count UTF-16 code units. Stateless (one read-only table): safe
// on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/nullable_string.h"

namespace QuarnCore {

// A text encoding and the byte-order mark (preamble) it expects at the start of a file.
struct Encoding {
    std::string name;               // a charset name the byte codec knows ("utf-8", "utf-16le", ...)
    std::vector<uint8_t> preamble;  // empty for encodings without one

    std::vector<uint8_t> GetBytes(const std::string& text) const;
    std::string GetString(const std::vector<uint8_t>& bytes) const;

    static const Encoding& UTF8();              // EF BB BF
    static const Encoding& Unicode();           // UTF-16 little-endian, FF FE
    static const Encoding& BigEndianUnicode();  // FE FF
    static const Encoding& UTF32();             // little-endian, FF FE 00 00
    static const Encoding& ASCII();             // no preamble
};

// Name-value pairs in order; names compare without regard to case; a name may hold several values.
class NameValueCollection {
public:
    void Add(core::NullableString name, std::string value) { pairs_.emplace_back(std::move(name), std::move(value)); }
    std::size_t Count() const { return pairs_.size(); }
    const std::vector<std::pair<core::NullableString, std::string>>& Pairs() const { return pairs_; }
    // Every value filed under the name (none: the pairs without a name), in order.
    std::vector<std::string> GetValues(const core::NullableString& name) const;
    // The values joined with ","; none when the name holds none.
    core::NullableString Get(const core::NullableString& name) const;

private:
    std::vector<std::pair<core::NullableString, std::string>> pairs_;
};

class StringUtils {
public:
    static bool IsNullOrEmpty(const core::NullableString& str) { return !str || str->empty(); }

    // Ordinal comparisons after the simple invariant case mapping of each unit (É equals é).
    // A missing `str` fails with ArgumentNullException.
    static bool IEquals(const core::NullableString& str, const core::NullableString& other);
    static bool IContains(const core::NullableString& str, const core::NullableString& other);
    static int IIndexOf(const core::NullableString& str, const core::NullableString& other);
    // These fold only the ASCII capitals A-Z.
    static bool IStartsWith(const core::NullableString& str, const core::NullableString& val);
    static bool IEndsWith(const core::NullableString& str, const core::NullableString& val);

    // h = h * 31 + unit, wrapping 32-bit. Indices outside the text fail with ArgumentOutOfRangeException.
    static int HashCode(const core::NullableString& str);
    static int HashCode(const core::NullableString& str, int startIndex);
    static int HashCode(const core::NullableString& str, int startIndex, int length);
    static int IHashCode(const core::NullableString& str);
    static int IHashCode(const core::NullableString& str, int startIndex);
    static int IHashCode(const core::NullableString& str, int startIndex, int length);

    static core::NullableString TrimBom(const core::NullableString& str, const Encoding& encoding);
    // Whether `bytes` begins with the preamble; `results` is a copy without it, or `bytes` itself.
    static bool TrimBom(const std::vector<uint8_t>& bytes, const Encoding& ec, std::vector<uint8_t>& results);
    static std::vector<uint8_t> TrimBom(const std::vector<uint8_t>& bytes, const Encoding& encoding);
    static std::vector<uint8_t> TrimBom(const std::vector<uint8_t>& bytes, const std::vector<const Encoding*>& encodings);

    // The first of str, "str 1", "str 2", ... that no name of the collection equals (ordinally).
    static std::string Unique(const core::NullableString& str, const std::vector<std::string>& strs);
    template <class T>
    static std::string Unique(const core::NullableString& str, const std::vector<T>& strs,
                              const std::function<std::string(const T&)>& strGetter) {
        std::vector<std::string> names;
        names.reserve(strs.size());
        for (const auto& s : strs) names.push_back(strGetter(s));
        return Unique(str, names);
    }

    static bool IsUrl(const core::NullableString& str);
    // Perl-style search, no options ("." stops at line breaks; \w covers all of Unicode). An invalid
    // pattern fails with ArgumentException carrying the engine's message.
    static bool RegexMatch(const core::NullableString& str, const core::NullableString& pattern);
    // Only "*" is a wildcard: any run of characters other than line breaks.
    static bool WildcardMatch(const core::NullableString& str, const core::NullableString& pattern);
    // `str` may hold "*" too, standing for the rest of a pattern part at the same place.
    static bool WildcardMatchTwoWay(const core::NullableString& str, const core::NullableString& pattern);
    // No percent-decoding; a segment without "=" is a value without a name.
    static NameValueCollection QueryToCollection(const core::NullableString& query);
};

}  // namespace QuarnCore
