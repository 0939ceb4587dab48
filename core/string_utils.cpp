/*
 * Compares, hashes, trims and matches UTF-8 text, mostly by way of UTF-16, so indexes, lengths and
 * hashes count 16-bit units rather than bytes. Two foldings are in use: equality and index
 * searches raise each unit with core::ToUpperUnit, while the prefix, suffix and hash calls lower
 * only A to Z. The wildcard calls translate their patterns into expressions and share one PCRE2
 * search with RegexMatch. Compiled expressions are not kept between calls; what lasts is the
 * lower-case table and the encoding objects, each made on first use.
 */
#include "core/string_utils.h"

// Must stand before the include: it makes the plain pcre2_ names mean the 8-bit library, which
// takes the UTF-8 bytes of a std::string directly.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/charset.h"
#include "core/failures.h"
#include "core/guard.h"
#include "core/utf16.h"

namespace QuarnCore {
namespace {

// lowerCharMapArray: entry c is c + 32 for 'A'..'Z' and c for every other unit.
const std::array<char16_t, 65535>& LowerCharMap() {
    // Filled on the heap, since 65535 two-byte entries would put about 128 KB on the stack. The
    // static pointer keeps the table for the rest of the run.
    static const auto table = [] {
        auto t = std::make_unique<std::array<char16_t, 65535>>();
        for (std::size_t c = 0; c < t->size(); ++c) (*t)[c] = static_cast<char16_t>(c >= 65 && c <= 90 ? c + 32 : c);
        return t;
    }();
    return *table;
}

// The table's last index is 65534, so unit 0xFFFF would read past its end and is returned as it
// is.
char16_t FoldAscii(char16_t c) { return c < 65535 ? LowerCharMap()[c] : c; }

// Folding goes unit by unit and never changes the length, so a position found in the folded text
// is also the position in the unfolded units.
std::u16string FoldedInvariant(const std::string& s) {
    std::u16string u = core::ToUtf16(s);
    for (char16_t& c : u) c = core::ToUpperUnit(c);
    return u;
}

// Each step multiplies by 31 and adds the unit: "ab" gives 97 * 31 + 98 = 3105. "Ab" gives 2113,
// or 3105 as well when folded.
int Hash(const std::u16string& u, int start, int length, bool fold) {
    // Comes before the range check, so a zero or negative length gives 0 whatever the start is.
    if (length <= 0) return 0;
    if (start < 0 || static_cast<std::size_t>(start) > u.size() || static_cast<std::size_t>(start) + static_cast<std::size_t>(length) > u.size())
        throw core::ArgumentOutOfRangeException("startIndex");
    // Unsigned, so long text wraps modulo 2^32 instead of overflowing a signed int; the result may
    // therefore come out negative.
    uint32_t h = 0;
    for (int i = start; i < start + length; ++i) h = h * 31u + (fold ? FoldAscii(u[static_cast<std::size_t>(i)]) : u[static_cast<std::size_t>(i)]);
    return static_cast<int>(h);
}

int HashFrom(const core::NullableString& str, int start, bool fold) {
    std::u16string u = core::ToUtf16(Guard::Text(str, "str"));
    // Checked here because a start past the end would give Hash a negative length, which it
    // answers with 0 instead of an exception. A start equal to the size is accepted and hashes to
    // 0.
    if (start < 0 || static_cast<std::size_t>(start) > u.size()) throw core::ArgumentOutOfRangeException("startIndex");
    return Hash(u, start, static_cast<int>(u.size()) - start, fold);
}

// Searches `subject` for the expression; false when it does not match.
bool Search(const std::string& pattern, const std::string& subject) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    // The owner frees the compiled expression on every way out. UCP makes \w and its kind follow
    // Unicode properties, and MATCH_INVALID_UTF lets a subject with malformed UTF-8 be searched
    // instead of rejected.
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> re(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF,
                      &code, &offset, nullptr),
        &pcre2_code_free);
    if (!re) {
        PCRE2_UCHAR msg[256];
        pcre2_get_error_message(code, msg, sizeof msg);
        throw core::ArgumentException("Invalid pattern '" + pattern + "' at offset " + std::to_string(offset) + ". " +
                                      reinterpret_cast<const char*>(msg));
    }
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(pcre2_match_data_create_from_pattern(re.get(), nullptr),
                                                                            &pcre2_match_data_free);
    int rc = pcre2_match(re.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md.get(), nullptr);
    // PCRE2 reports "no match" and its errors alike as negative codes, so a search that stops at a
    // match limit also answers false.
    return rc >= 0;
}

// The unit escaped when it means something in an expression (as the engine's escape does).
void AppendEscaped(std::string& out, std::u16string_view units) {
    for (char16_t c : units) {
        switch (c) {
            // All of these are ASCII, so the cast to char loses nothing. A closing ] or } needs no
            // escape because its opening partner is always escaped.
            case '\\': case '*': case '+': case '?': case '|': case '{': case '[': case '(': case ')':
            case '^': case '$': case '.': case '#': case ' ':
                out += '\\';
                out += static_cast<char>(c);
                break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\f': out += "\\f"; break;
            // Converts a single unit, which would break a surrogate pair in two; Escaped therefore
            // passes only runs without surrogates.
            default: out += core::ToUtf8(std::u16string_view(&c, 1));
        }
    }
}

// Escaped text whose surrogate pairs stay whole: escape by units, but convert pairs together.
std::string Escaped(std::u16string_view units) {
    std::string out;
    std::size_t i = 0;
    while (i < units.size()) {
        std::size_t j = i;
        while (j < units.size() && !core::IsSurrogate(units[j])) ++j;
        AppendEscaped(out, units.substr(i, j - i));
        // Surrogates have no meaning in an expression, so their run is converted whole and
        // unescaped. One of the two runs is never empty, so each round moves i forward.
        std::size_t k = j;
        while (k < units.size() && core::IsSurrogate(units[k])) ++k;
        if (k > j) out += core::ToUtf8(units.substr(j, k - j));
        i = k;
    }
    return out;
}

// An empty prefix matches any bytes, which is what an encoding without a preamble, such as ASCII,
// relies on.
bool StartsWithBytes(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& p) {
    return bytes.size() >= p.size() && std::equal(p.begin(), p.end(), bytes.begin());
}

}  // namespace

// ---- Encoding ----

std::vector<uint8_t> Encoding::GetBytes(const std::string& text) const {
    std::vector<uint8_t> out;
    std::string error;
    // Charset reports failure through its result and a message; turning that into an exception
    // keeps partial output from reaching the caller.
    if (!FrameWork::Charset::Encode(text, name, out, error)) throw core::ArgumentException(error);
    return out;
}

std::string Encoding::GetString(const std::vector<uint8_t>& bytes) const {
    std::string out, error;
    if (!FrameWork::Charset::Decode(bytes.data(), bytes.size(), name, out, error)) throw core::ArgumentException(error);
    return out;
}

const Encoding& Encoding::UTF8() {
    static const Encoding e{"utf-8", {0xEF, 0xBB, 0xBF}};
    return e;
}
const Encoding& Encoding::Unicode() {
    static const Encoding e{"utf-16le", {0xFF, 0xFE}};
    return e;
}
const Encoding& Encoding::BigEndianUnicode() {
    static const Encoding e{"utf-16be", {0xFE, 0xFF}};
    return e;
}
const Encoding& Encoding::UTF32() {
    // This mark begins with the same FF FE as the little-endian UTF-16 one, which matters when
    // several encodings are tried in turn.
    static const Encoding e{"utf-32", {0xFF, 0xFE, 0x00, 0x00}};
    return e;
}
const Encoding& Encoding::ASCII() {
    static const Encoding e{"us-ascii", {}};
    return e;
}

// ---- NameValueCollection ----

std::vector<std::string> NameValueCollection::GetValues(const core::NullableString& name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : pairs_) {
        // Entries without a name answer only to a missing name. Both sides are tested before
        // IEquals, so it is never handed a missing one.
        bool same = (!n && !name) || (n && name && StringUtils::IEquals(*n, *name));
        if (same) out.push_back(v);
    }
    return out;
}

core::NullableString NameValueCollection::Get(const core::NullableString& name) const {
    std::vector<std::string> values = GetValues(name);
    // Tells an absent name (none) from a name whose value is empty (an empty string). Several
    // values are joined in stored order: a=1 and A=2 give "1,2" for "a".
    if (values.empty()) return std::nullopt;
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? "," : "") + values[i];
    return joined;
}

// ---- comparisons ----

bool StringUtils::IEquals(const core::NullableString& str, const core::NullableString& other) {
    const std::string& s = Guard::Text(str, "str");
    if (!other) return false;
    // Identical text needs no conversion or folding.
    if (s == *other) return true;
    return FoldedInvariant(s) == FoldedInvariant(*other);
}

int StringUtils::IIndexOf(const core::NullableString& str, const core::NullableString& other) {
    const std::string& s = Guard::Text(str, "str");
    const std::string& o = Guard::Text(other, "value");
    if (o.empty()) return 0;
    std::u16string a = FoldedInvariant(s), b = FoldedInvariant(o);
    std::size_t at = a.find(b);
    // The answer counts UTF-16 units: in U+00E9 followed by "B", "B" is at 1 although it starts at
    // byte 2.
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

bool StringUtils::IContains(const core::NullableString& str, const core::NullableString& other) { return IIndexOf(str, other) >= 0; }

bool StringUtils::IStartsWith(const core::NullableString& str, const core::NullableString& val) {
    std::u16string s = core::ToUtf16(Guard::Text(str, "str")), v = core::ToUtf16(Guard::Text(val, "val"));
    // Keeps the loop below inside s. An empty val skips the loop and counts as a prefix of any
    // text.
    if (s.size() < v.size()) return false;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (FoldAscii(s[i]) != FoldAscii(v[i])) return false;
    return true;
}

bool StringUtils::IEndsWith(const core::NullableString& str, const core::NullableString& val) {
    std::u16string s = core::ToUtf16(Guard::Text(str, "str")), v = core::ToUtf16(Guard::Text(val, "val"));
    if (s.size() < v.size()) return false;
    // Counts back from both ends, starting at 1 because size - 1 is the last unit.
    for (std::size_t i = 1; i <= v.size(); ++i)
        if (FoldAscii(s[s.size() - i]) != FoldAscii(v[v.size() - i])) return false;
    return true;
}

// ---- hashes ----

int StringUtils::HashCode(const core::NullableString& str) { return HashFrom(str, 0, false); }
int StringUtils::HashCode(const core::NullableString& str, int startIndex) { return HashFrom(str, startIndex, false); }
int StringUtils::HashCode(const core::NullableString& str, int startIndex, int length) {
    return Hash(core::ToUtf16(Guard::Text(str, "str")), startIndex, length, false);
}
int StringUtils::IHashCode(const core::NullableString& str) { return HashFrom(str, 0, true); }
int StringUtils::IHashCode(const core::NullableString& str, int startIndex) { return HashFrom(str, startIndex, true); }
int StringUtils::IHashCode(const core::NullableString& str, int startIndex, int length) {
    return Hash(core::ToUtf16(Guard::Text(str, "str")), startIndex, length, true);
}

// ---- byte-order marks ----

bool StringUtils::TrimBom(const std::vector<uint8_t>& bytes, const Encoding& ec, std::vector<uint8_t>& results) {
    // Copied before the test, so the caller holds the full bytes even when the answer is false.
    results = bytes;
    if (!StartsWithBytes(bytes, ec.preamble)) return false;
    results.assign(bytes.begin() + static_cast<std::ptrdiff_t>(ec.preamble.size()), bytes.end());
    return true;
}

std::vector<uint8_t> StringUtils::TrimBom(const std::vector<uint8_t>& bytes, const Encoding& encoding) {
    // The shortest non-empty mark among the encodings above is two bytes, so shorter input has
    // nothing to trim.
    if (bytes.size() < 2) return bytes;
    std::vector<uint8_t> out;
    TrimBom(bytes, encoding, out);
    return out;
}

std::vector<uint8_t> StringUtils::TrimBom(const std::vector<uint8_t>& bytes, const std::vector<const Encoding*>& encodings) {
    if (bytes.size() < 2) return bytes;
    // The first match wins, so order counts: with UTF-16LE ahead of UTF-32, the bytes FF FE 00 00
    // lose only the first two.
    for (const Encoding* e : encodings) {
        if (!e) continue;
        std::vector<uint8_t> out;
        // An encoding with an empty preamble also succeeds here and ends the search with the bytes
        // unchanged.
        if (TrimBom(bytes, *e, out)) return out;
    }
    return bytes;
}

core::NullableString StringUtils::TrimBom(const core::NullableString& str, const Encoding& encoding) {
    if (IsNullOrEmpty(str)) return str;
    std::vector<uint8_t> bytes = encoding.GetBytes(*str), trimmed;
    // Encoding adds no preamble, so only a leading U+FEFF of the text itself can be trimmed.
    if (!TrimBom(bytes, encoding, trimmed)) return str;
    return encoding.GetString(trimmed);
}

// ---- names and matching ----

std::string StringUtils::Unique(const core::NullableString& str, const std::vector<std::string>& strs) {
    const std::string& base = Guard::Text(str, "str");
    auto taken = [&strs](const std::string& c) { return std::find(strs.begin(), strs.end(), c) != strs.end(); };
    if (!taken(base)) return base;
    // Tries " 1", " 2" and so on until a name is free: "Item" among "Item" and "Item 1" becomes
    // "Item 2". The comparison is exact, so names differing only in case do not clash.
    for (long n = 1;; ++n) {
        std::string c = base + " " + std::to_string(n);
        if (!taken(c)) return c;
    }
}

bool StringUtils::IsUrl(const core::NullableString& str) {
    return RegexMatch(str, std::string(R"(^[a-zA-Z]+://(\w+(-\w+)*)(\.(\w+(-\w+)*))*(\?\S*)?$)"));
}

bool StringUtils::RegexMatch(const core::NullableString& str, const core::NullableString& pattern) {
    // Equal texts match without compiling anything: two missing values match, and so does "(" with
    // itself, though it is no valid expression.
    if (str == pattern) return true;
    if (IsNullOrEmpty(str) || IsNullOrEmpty(pattern)) return false;
    // The search is not anchored: pattern "b" matches "abc" unless the pattern itself uses ^ and
    // $.
    return Search(*pattern, *str);
}

bool StringUtils::WildcardMatch(const core::NullableString& str, const core::NullableString& pattern) {
    if (str == pattern) return true;
    if (IsNullOrEmpty(str) || IsNullOrEmpty(pattern)) return false;
    std::u16string p = core::ToUtf16(*pattern);
    std::string expr = "^";
    std::size_t start = 0;
    // Each star becomes a lazy "any text" and the pieces between are escaped, so "a*b.c" turns
    // into ^a.*?b\.c$. Only the star is special; a question mark stands for itself.
    for (std::size_t star; (star = p.find(u'*', start)) != std::u16string::npos; start = star + 1) {
        expr += Escaped(std::u16string_view(p).substr(start, star - start));
        expr += ".*?";
    }
    expr += Escaped(std::u16string_view(p).substr(start));
    expr += "$";
    return Search(expr, *str);
}

bool StringUtils::WildcardMatchTwoWay(const core::NullableString& str, const core::NullableString& pattern) {
    if (str == pattern) return true;
    if (IsNullOrEmpty(str) || IsNullOrEmpty(pattern)) return false;
    std::u16string s = core::ToUtf16(*str), p = core::ToUtf16(*pattern);
    // Stars in str count as wildcards too; without one the ordinary one-way match is enough.
    if (s.find(u'*') == std::u16string::npos) return WildcardMatch(str, pattern);
    std::vector<std::u16string> parts;
    for (std::size_t start = 0;;) {
        std::size_t star = p.find(u'*', start);
        parts.push_back(p.substr(start, star == std::u16string::npos ? std::u16string::npos : star - start));
        if (star == std::u16string::npos) break;
        start = star + 1;
    }
    // n is the number of stars in the pattern, as splitting at n stars leaves n + 1 parts, some
    // possibly empty.
    const std::size_t n = parts.size() - 1;
    // Only str has stars here, so the two swap roles.
    if (n == 0) return WildcardMatch(pattern, str);
    std::string e;
    const std::u16string& p0 = parts[0];
    if (!p0.empty()) {
        // f is how much of the first part must match literally before a star in str can take over.
        // For str "a*" and pattern "abc*", f is 1 and the expression starts with ^a(\*|bc).
        std::size_t f = std::min(s.find(u'*'), p0.size());
        e += "^";
        if (f < p0.size()) {
            e += Escaped(std::u16string_view(p0).substr(0, f));
            e += "(\\*|" + Escaped(std::u16string_view(p0).substr(f)) + ")";
        } else {
            e += Escaped(p0);
        }
    }
    e += ".*?";
    // A middle part is met by its own text or by a literal star in str. Empty parts, as between
    // two adjacent stars, ask for nothing.
    for (std::size_t i = 1; i < n; ++i)
        if (!parts[i].empty()) e += "(\\*|" + Escaped(parts[i]) + ").*?";
    const std::u16string& pn = parts[n];
    if (!pn.empty()) {
        // t and u count the units from the last star to the end, star included: "ab*c" gives 2.
        // Both texts are known to hold a star by now, so rfind always finds one.
        std::size_t t = s.size() - s.rfind(u'*');
        std::size_t u = p.size() - p.rfind(u'*');
        std::u16string_view rest(pn);
        e += "(\\*|";
        if (t < u) {
            std::size_t keep = std::min(t - 1, pn.size());
            e += Escaped(rest.substr(0, keep)) + ")(\\*|";
            rest = rest.substr(keep);
        }
        e += Escaped(rest) + ")$";
    }
    return Search(e, *str);
}

NameValueCollection StringUtils::QueryToCollection(const core::NullableString& query) {
    NameValueCollection out;
    if (IsNullOrEmpty(query)) return out;
    const std::string& q = *query;
    std::size_t pos = q[0] == '?' ? 1 : 0;
    // Names and values are stored as written, without percent-decoding. A doubled & yields an
    // unnamed empty entry, while a trailing & adds nothing.
    while (pos < q.size()) {
        std::size_t end = q.find('&', pos);
        if (end == std::string::npos) end = q.size();
        std::string seg = q.substr(pos, end - pos);
        std::size_t eq = seg.find('=');
        // Only the first = splits: "?a=1&b&c=x=y" gives a as "1", an unnamed "b", and c as "x=y".
        if (eq == std::string::npos) out.Add(std::nullopt, seg);
        else out.Add(seg.substr(0, eq), seg.substr(eq + 1));
        pos = end + 1;
    }
    return out;
}

}  // namespace QuarnCore
