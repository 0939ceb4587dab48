#include "ui/controls/vel_text2.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/utf16.h"
#include "platform/engine/rect_transform_utility.h"

using namespace engine;

// ---- patterns ----

const TextRegex& VelText2::s_tag_b_Regex() {
    static const TextRegex re(u"<b>(.*?)(</b>)", TextRegex::Singleline);
    return re;
}
const TextRegex& VelText2::s_tag_i_Regex() {
    static const TextRegex re(u"<i>(.*?)(</i>)", TextRegex::Singleline);
    return re;
}
const TextRegex& VelText2::s_tag_size_Regex() {
    static const TextRegex re(u"<size=([^>\\n\\s]+)>(.*?)(</size>)", TextRegex::Singleline);
    return re;
}
const TextRegex& VelText2::s_tag_color_Regex() {
    static const TextRegex re(u"<color=([^>\\n\\s]+)>(.*?)(</color>)", TextRegex::Singleline);
    return re;
}
const TextRegex& VelText2::s_HrefRegex() {
    static const TextRegex re(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)", TextRegex::Singleline);
    return re;
}

std::u16string_view VelText2::HrefColorName(HrefColor c) {
    switch (c) {
        case HrefColor::red: return u"red";
        case HrefColor::green: return u"green";
        default: return u"blue";
    }
}

void VelText2::SetSpacing(float value) {
    if (value == m_spacing) return;
    m_spacing = value;
    SetVerticesDirty();
}

// ---- text steps ----

// The forms begin with "<", end with ">" and hold neither inside, so no two occurrences overlap
// and a line break put in makes none: one pass replaces what six passes, form by form, would.
std::u16string VelText2::SupportBRTag(std::u16string text) {
    static constexpr std::u16string_view kForms[] = {u"<br>", u"<br />", u"<br/>", u"<BR>", u"<BR />", u"<BR/>"};
    std::size_t w = text.find(u'<');
    if (w == std::u16string::npos) return text;
    for (std::size_t i = w; i < text.size();) {
        if (text[i] == u'<') {
            const std::u16string_view rest = std::u16string_view(text).substr(i);
            std::size_t len = 0;
            for (std::u16string_view form : kForms)
                if (rest.starts_with(form)) {
                    len = form.size();
                    break;
                }
            if (len != 0) {
                text[w++] = u'\n';
                i += len;
                continue;
            }
        }
        text[w++] = text[i++];
    }
    text.resize(w);
    return text;
}

void VelText2::RegexMatchLoop(const TextRegex& pattern, std::u16string& text, const MatchAction& action) {
    TextRegex::Match m, next;
    if (!pattern.Search(text, 0, m)) return;
    for (;;) {
        const bool more = pattern.Search(text, static_cast<std::size_t>(m.end), next);
        action(m, text);
        if (!more || !pattern.Search(text, 0, m)) return;
    }
}

namespace {

// A unit that the value group of the link pattern takes ([^>\n\s]).
bool IsValueUnit(char16_t c) { return c != u'>' && c != u'\n' && c != u' ' && c != u'\t' && c != u'\r' && c != u'\f' && c != 0x0B; }

}  // namespace

// The links rewritten one by one, as RegexMatchLoop would (the first match of the text as
// rewritten so far, until the text before a rewrite had no further match), but without scanning
// from the start again: the rewrite at p leaves the text before p alone, so the first match of
// the new text starts at p, or at an opening "<a href=" whose value runs up to p and now ends in
// the rewrite (its space is then the last unit before p that no value takes). When neither that
// opening nor one inside the link text is there, no match starts in the replacement (its only
// "<a href=" could come from the link text), so the next match is the one after this match in the
// text not yet rewritten: the output is then built in one pass, `out` followed by t[at, end).
// Otherwise the text is put together and searched again from the rewrite.
std::u16string VelText2::GetOutputText() const {
    m_HrefInfos.clear();
    std::u16string t = SupportBRTag(m_Text);
    const TextRegex& re = s_HrefRegex();
    TextRegex::Match m, next;
    if (!re.Search(t, 0, m)) return t;
    std::u16string out, replacement;
    std::size_t at = 0;
    const std::u16string_view color = HrefColorName(_href_Color);
    for (;;) {
        const bool more = re.Search(t, static_cast<std::size_t>(m.end), next);
        const std::u16string_view linkText = m.Group(t, 2);
        replacement.assign(u"<color=").append(color).append(u">").append(linkText).append(u"</color>");
        const std::string name = core::ToUtf8(m.Group(t, 1));
        out.append(t, at, static_cast<std::size_t>(m.start) - at);
        const std::size_t p = out.size();
        out.append(replacement);
        at = static_cast<std::size_t>(m.end);
        m_HrefInfos.push_back({static_cast<int>(4 * p), static_cast<int>(4 * (p + replacement.size())) - 1, name, {}});
        if (!more) break;
        std::size_t s = p;
        while (s > 0 && IsValueUnit(out[s - 1])) --s;
        const bool opensBefore = s >= 3 && out.compare(s - 3, 8, u"<a href=") == 0;
        if (!opensBefore && linkText.find(u"<a href=") == std::u16string_view::npos) {
            m = next;
            continue;
        }
        out.append(t, at, std::u16string::npos);
        t.swap(out);
        out.clear();
        at = 0;
        if (!re.Search(t, opensBefore ? s - 3 : p, m)) break;
    }
    out.append(t, at, std::u16string::npos);
    return out;
}

std::vector<int> VelText2::GetTextFilter(std::u16string_view text) {
    std::u16string copy(text);
    std::replace(copy.begin(), copy.end(), u'\n', u'|');
    std::vector<int> f(copy.size());
    for (std::size_t i = 0; i < copy.size(); ++i) f[i] = copy[i] == u'|' ? 2 : 1;
    const struct {
        const TextRegex& re;
        int content;
    } kinds[] = {{s_tag_b_Regex(), 1}, {s_tag_i_Regex(), 1}, {s_tag_size_Regex(), 2}, {s_tag_color_Regex(), 2}};
    for (const auto& k : kinds) {
        TextRegex::Match m;
        for (std::size_t from = 0; from <= copy.size() && k.re.Search(copy, from, m); from = static_cast<std::size_t>(m.end)) {
            const int cs = m.groupStart[k.content], ce = m.groupEnd[k.content];
            for (int i = m.start; i < m.end; ++i)
                if (i < cs || i >= ce) f[static_cast<std::size_t>(i)] = 0;
        }
    }
    return f;
}

namespace {

// One tag kind of the display text: its opening ("<b>", or "<size=" with a value and ">") and its
// closing, each a token that ends at its first ">".
struct TagForm {
    std::u16string_view open;  // "<b>", or "<size=" when `valued`
    bool valued;
    std::u16string_view close;
};

// The length of the kind's token at u (0 when none starts there); `opens` tells which it is. The
// value of an opening must not hold "<" (such a token could overlap another): `clean` turns false.
std::size_t TokenAt(std::u16string_view t, std::size_t u, const TagForm& k, bool& opens, bool& clean) {
    const std::u16string_view rest = t.substr(u);
    if (rest.starts_with(k.close)) {
        opens = false;
        return k.close.size();
    }
    if (!rest.starts_with(k.open)) return 0;
    opens = true;
    if (!k.valued) return k.open.size();
    std::size_t e = k.open.size();
    while (e < rest.size() && IsValueUnit(rest[e])) {
        if (rest[e] == u'<') clean = false;
        ++e;
    }
    return e > k.open.size() && e < rest.size() && rest[e] == u'>' ? e + 1 : 0;
}

// The kind's tags removed in one pass, where that is what the match loop does: when no opening is
// followed by another opening before a closing, no token's value holds "<", and every other "<"
// meets a ">" before the next token. Then no rewrite can make or break a token (a token is the
// text from its "<" to its first ">", and the text from any other "<" to its ">" stays whole), so
// every match is an opening with its next token, a closing, each match's text stays as it was,
// and the loop ends with every such pair removed and everything else in place. False (the text
// untouched) when the text is not of that form.
bool StripFlatTags(std::u16string& text, const TagForm& k, std::vector<std::size_t>& tokens) {
    tokens.clear();  // start and length of every token of a pair
    const std::u16string_view t(text);
    bool clean = true, pendingOpen = false, looseLt = false;
    std::size_t openAt = 0, openLen = 0;
    for (std::size_t u = 0; u < t.size(); ++u) {
        if (t[u] == u'>') {
            looseLt = false;
            continue;
        }
        if (t[u] != u'<') continue;
        bool opens = false;
        const std::size_t n = TokenAt(t, u, k, opens, clean);
        if (n == 0) {
            looseLt = true;
            continue;
        }
        if (looseLt || !clean || (opens && pendingOpen)) return false;
        if (opens) {
            pendingOpen = true;
            openAt = u;
            openLen = n;
        } else if (pendingOpen) {
            pendingOpen = false;
            tokens.insert(tokens.end(), {openAt, openLen, u, n});
        }
        u += n - 1;
    }
    if (tokens.empty()) return true;
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        out.append(t.substr(at, tokens[i] - at));
        at = tokens[i] + tokens[i + 1];
    }
    out.append(t.substr(at));
    text.swap(out);
    return true;
}

// Spans of a text from each opening of one tag kind to the first closing after the opening's
// token: where the text of a match can occur again. (A match at q is its token, a content without
// a closing, and the first closing after the token; no closing overlaps itself, so an occurrence
// of a match's text at q is exactly the span of q.) Spans are looked up by a polynomial hash of
// their units (mod 2^64) and then compared unit by unit. The index covers the text from `from`
// on, which must stay as it was indexed, or be shifted with Rewritten.
class SpanIndex {
public:
    void Build(std::u16string_view t, std::size_t from, const TagForm& k) {
        run_from_ = run_end_ = 0;
        entries_.clear();
        closings_.clear();
        for (std::size_t c = t.find(k.close, from); c != std::u16string_view::npos; c = t.find(k.close, c + 1)) closings_.push_back(c);
        std::size_t hashed = 0;  // units hashed so far; nested openings could make this quadratic
        std::vector<std::uint64_t> prefix, power;
        for (std::size_t q = t.find(k.open, from); q != std::u16string_view::npos; q = t.find(k.open, q + 1)) {
            const std::size_t end = SpanEnd(t, q, k);
            if (end == 0) continue;
            if (prefix.empty() && hashed + (end - q) > 4 * (t.size() - from) + 64) {
                prefix.resize(t.size() + 1);
                power.resize(t.size() + 1);
                prefix[0] = 0;
                power[0] = 1;
                for (std::size_t i = 0; i < t.size(); ++i) prefix[i + 1] = prefix[i] * kBase + t[i], power[i + 1] = power[i] * kBase;
            }
            const std::uint64_t h = prefix.empty() ? HashOf(t.substr(q, end - q)) : prefix[end] - prefix[q] * power[end - q];
            hashed += end - q;
            entries_.push_back({q, end, Key(h, end - q)});
        }
        Map();
    }
    // The starts of the spans at or after `from` whose units are `whole`, in order (they never overlap).
    void Find(std::u16string_view t, std::u16string_view whole, std::size_t from, std::vector<std::size_t>& at) const {
        const std::uint64_t key = Key(HashOf(whole), whole.size());
        std::size_t slot = key & (slots_.size() - 1);
        while (slots_[slot].head != kNone && slots_[slot].key != key) slot = (slot + 1) & (slots_.size() - 1);
        for (std::uint32_t i = slots_[slot].head; i != kNone; i = next_[i]) {
            const std::size_t q = entries_[i].q;
            if (q >= from && t.substr(q, whole.size()) == whole) at.push_back(q);
        }
    }
    // After the text was rewritten: each span of `sites` (ascending, each `len` units, at or after
    // `from`) replaced by its content, `cut` units fewer, and every unit from `from` on moved by
    // `shift` (before the cuts; the index then covers the text from new(from) on). Spans that ended
    // where a site did now end later and are measured again. False when a join may have made a
    // literal of the kind: the caller builds the index again.
    bool Rewritten(std::u16string_view t, const std::vector<std::size_t>& sites, std::size_t len, std::size_t cut, std::size_t from,
                   std::ptrdiff_t shift, std::size_t contentLen, const TagForm& k) {
        const auto moved = [&](std::size_t x) {  // x not inside a site
            const std::size_t before = static_cast<std::size_t>(std::upper_bound(sites.begin(), sites.end(), x - std::min(x, len)) - sites.begin());
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(x) + shift) - cut * before;
        };
        const std::size_t reach = std::max(k.open.size(), k.close.size()) - 1;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            const std::size_t left = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(sites[i]) + shift) - cut * i;
            for (const std::size_t join : {left, left + contentLen})
                for (std::size_t at = join - std::min(join, reach); at < join; ++at) {
                    const std::u16string_view rest = t.substr(at);
                    if (rest.starts_with(k.open) || rest.starts_with(k.close)) return false;
                }
        }
        run_from_ = run_end_ = 0;
        std::vector<std::size_t>& closings = spareClosings_;  // the next closings_ (keeps its capacity)
        closings.clear();
        std::size_t s = 0;
        for (std::size_t c : closings_) {
            if (c < from) continue;
            while (s < sites.size() && sites[s] + len <= c) ++s;
            if (s < sites.size() && c + k.close.size() == sites[s] + len) continue;  // a site's closing
            closings.push_back(moved(c));
        }
        closings_.swap(closings);
        std::vector<Entry>& entries = spareEntries_;
        entries.clear();
        s = 0;
        for (const Entry& e : entries_) {
            if (e.q < from) continue;
            while (s < sites.size() && sites[s] + len < e.end) ++s;
            const bool siteEnd = s < sites.size() && sites[s] + len == e.end;
            if (std::binary_search(sites.begin(), sites.end(), e.q)) continue;  // a site's own opening
            if (!siteEnd) {
                entries.push_back({moved(e.q), moved(e.end), e.key});
                continue;
            }
            // The span lost its closing: the opening now reaches the next one.
            std::size_t before = static_cast<std::size_t>(std::upper_bound(sites.begin(), sites.end(), e.q) - sites.begin());
            std::size_t q;
            if (before > 0 && e.q < sites[before - 1] + len) {  // inside a site's content
                const std::size_t site = before - 1;
                q = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(e.q) + shift) - cut * site - (cut - k.close.size());
            } else {
                q = moved(e.q);
            }
            const std::size_t end = SpanEnd(t, q, k);
            if (end != 0) entries.push_back({q, end, Key(HashOf(t.substr(q, end - q)), end - q)});
        }
        entries_.swap(entries);
        Map();
        return true;
    }

private:
    struct Entry {
        std::size_t q, end;
        std::uint64_t key;
    };
    static constexpr std::uint64_t kBase = 0x100000001B3ull;
    static std::uint64_t Key(std::uint64_t hash, std::size_t length) { return hash ^ (length * 0x9E3779B97F4A7C15ull); }
    // The polynomial sum of c[i] * kBase^(n-1-i), four units a step: the four are combined apart
    // from h, so that the chain of dependent multiplies is one per four units.
    static std::uint64_t HashOf(std::u16string_view s) {
        constexpr std::uint64_t b2 = kBase * kBase, b3 = b2 * kBase, b4 = b3 * kBase;
        std::uint64_t h = 0;
        std::size_t i = 0;
        for (; i + 4 <= s.size(); i += 4)
            h = h * b4 + (s[i] * b3 + s[i + 1] * b2) + (s[i + 2] * kBase + s[i + 3]);
        for (; i < s.size(); ++i) h = h * kBase + s[i];
        return h;
    }
    // The end of the span of the opening literal at q (its token: the longest run of value units,
    // which cannot give back a ">", then ">"), 0 when q has no token or no closing after it.
    std::size_t SpanEnd(std::u16string_view t, std::size_t q, const TagForm& k) {
        std::size_t tokenEnd = q + k.open.size();
        if (k.valued) {
            // [run_from_, run_end_) is the last run looked at, all value units: an opening inside it
            // has the same run end (openings come in order while building).
            if (tokenEnd < run_from_ || tokenEnd > run_end_) {
                run_from_ = run_end_ = tokenEnd;
                while (run_end_ < t.size() && IsValueUnit(t[run_end_])) ++run_end_;
            }
            const std::size_t e = run_end_;
            if (e == tokenEnd || e >= t.size() || t[e] != u'>') return 0;
            tokenEnd = e + 1;
        }
        const auto c = std::lower_bound(closings_.begin(), closings_.end(), tokenEnd);
        return c == closings_.end() ? 0 : *c + k.close.size();
    }
    // Chains the entries of each key in position order, the first of each chain in an
    // open-addressed table of at least twice as many slots as entries.
    void Map() {
        const auto byStart = [](const Entry& a, const Entry& b) { return a.q < b.q; };
        if (!std::is_sorted(entries_.begin(), entries_.end(), byStart)) std::sort(entries_.begin(), entries_.end(), byStart);
        std::size_t size = 16;
        while (size < 2 * entries_.size()) size <<= 1;
        slots_.assign(size, Slot{});
        next_.resize(entries_.size());
        for (std::size_t i = entries_.size(); i-- > 0;) {
            const std::uint64_t key = entries_[i].key;
            std::size_t slot = key & (size - 1);
            while (slots_[slot].head != kNone && slots_[slot].key != key) slot = (slot + 1) & (size - 1);
            next_[i] = slots_[slot].head;
            slots_[slot] = {key, static_cast<std::uint32_t>(i)};
        }
    }
    std::vector<Entry> entries_, spareEntries_;
    std::vector<std::size_t> closings_, spareClosings_;
    std::size_t run_from_ = 0, run_end_ = 0;
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t head = kNone;  // the key's first entry
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> next_;  // the entry's next of the same key
};

// The first match of the kind's expression ("<b>(.*?)(</b>)", "<size=([^>\n\s]+)>(.*?)(</size>)"
// and the like, single-line) that starts at or after `from`, found as the expression finds it: the
// first opening with a token (for a valued kind the run of value units, at least one, then ">",
// which the run cannot give back) that has a closing after the token, with the first such closing.
// The groups are those of the expression: a valued kind's value, then the content and the closing.
bool FindTag(std::u16string_view t, std::size_t from, const TagForm& k, TextRegex::Match& m) {
    for (std::size_t q = t.find(k.open, from); q != std::u16string_view::npos; q = t.find(k.open, q + 1)) {
        bool opens = false, clean = true;
        const std::size_t n = TokenAt(t, q, k, opens, clean);
        if (n == 0) continue;
        const std::size_t tokenEnd = q + n;
        const std::size_t c = t.find(k.close, tokenEnd);
        // No closing after this token: none after a later one either (its token ends here or later).
        if (c == std::u16string_view::npos) return false;
        int g = 1;
        m = TextRegex::Match{};
        m.start = static_cast<int>(q);
        m.end = static_cast<int>(c + k.close.size());
        if (k.valued) {
            m.groupStart[g] = static_cast<int>(q + k.open.size()), m.groupEnd[g] = static_cast<int>(tokenEnd - 1);
            ++g;
        }
        m.groupStart[g] = static_cast<int>(tokenEnd), m.groupEnd[g] = static_cast<int>(c);
        m.groupStart[g + 1] = static_cast<int>(c), m.groupEnd[g + 1] = m.end;
        m.groupStart[0] = m.start, m.groupEnd[0] = m.end;
        return true;
    }
    return false;
}

// The kind's tags removed exactly as RegexMatchLoop removes them (every occurrence of the first
// match's text replaced by its content, until the text before a rewrite had no further match),
// for any text, at a cost per rewrite of the match's length rather than the text's (a match whose
// text occurs again costs one copy of the rest).
// The text is `out` + buf[r, end): no match starts in `out` again (the first match of a rewritten
// text starts at most `back` units before the rewrite, one fewer than the opening's literal; see
// GetDisplayText). A rewrite writes the content over the end of its match and moves the `back`
// units before the match up to it, so only the match is touched; buf[tail, end) is the text the
// span index describes, which tells whether and where the match's text occurs again after it. Only
// then is the rest copied with those occurrences rewritten too, as the plain loop does, and the
// index shifted over the copy.
void StripTagsResumed(std::u16string& text, const TagForm& k) {
    const int contentGroup = k.valued ? 2 : 1;   // FindTag's groups: a valued kind's value comes first
    const std::size_t back = k.open.size() - 1;
    TextRegex::Match m, next;
    if (!FindTag(text, 0, k, m)) return;
    std::u16string buf, out, whole, content, s;  // s: the next buf while the rest is copied (keeps its capacity)
    std::vector<std::size_t> sites;
    buf.swap(text);
    std::size_t r = 0, tail = 0;
    SpanIndex index;
    index.Build(buf, 0, k);
    for (;;) {
        const std::u16string_view cur = std::u16string_view(buf).substr(r);
        const bool more = FindTag(cur, static_cast<std::size_t>(m.end), k, next);
        const std::size_t p = r + static_cast<std::size_t>(m.start), e = r + static_cast<std::size_t>(m.end);
        whole.assign(cur.substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.Length())));
        content.assign(m.Group(cur, contentGroup));
        // Where the match's text occurs again from its end on: in the rewritten part before `tail`
        // by a scan (rare: its content made a closing), after it through the index.
        sites.clear();
        bool nearSite = false;
        if (e < tail) nearSite = std::u16string_view(buf).substr(e, std::min(buf.size() - e, tail - e + whole.size() - 1)).find(whole) != std::u16string_view::npos;
        if (!nearSite) index.Find(buf, whole, std::max(e, tail), sites);
        if (nearSite || !sites.empty()) {
            // Every occurrence rewritten as the plain loop does.
            // s: the last units of `out` that a match may start in again, then the text from r on.
            const std::size_t pulled = std::min(back, out.size());
            s.reserve(pulled + buf.size() - r);
            s.assign(out, out.size() - pulled);
            out.resize(out.size() - pulled);
            s.append(buf, r, p - r);
            const std::size_t at = s.size();
            s.append(content);
            std::size_t from = e;
            if (nearSite) {
                for (std::size_t hit; (hit = buf.find(whole, from)) != std::u16string::npos; from = hit + whole.size())
                    s.append(buf, from, hit - from).append(content);
            } else {
                for (std::size_t hit : sites) s.append(buf, from, hit - from).append(content), from = hit + whole.size();
            }
            s.append(buf, from, std::u16string::npos);
            buf.swap(s);
            const std::size_t oldTail = std::max(e, tail);
            const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(at + content.size()) - static_cast<std::ptrdiff_t>(e);
            tail = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(oldTail) + shift);
            if (nearSite || !index.Rewritten(buf, sites, whole.size(), whole.size() - content.size(), oldTail, shift, content.size(), k)) {
                tail = at + content.size();
                index.Build(buf, tail, k);
            }
            const std::size_t kept = std::min(back, at);
            out.append(buf, 0, at - kept);
            r = at - kept;
        } else {
            const std::size_t cs = e - content.size();
            std::copy(content.begin(), content.end(), buf.begin() + static_cast<std::ptrdiff_t>(cs));
            out.append(buf, r, p - r);
            const std::size_t kept = std::min(back, out.size());
            std::copy(out.end() - static_cast<std::ptrdiff_t>(kept), out.end(), buf.begin() + static_cast<std::ptrdiff_t>(cs - kept));
            out.resize(out.size() - kept);
            r = cs - kept;
            tail = std::max(tail, e);
        }
        if (!more || !FindTag(std::u16string_view(buf).substr(r), 0, k, m)) break;
    }
    out.append(buf, r, std::u16string::npos);
    text.swap(out);
}

}  // namespace

// Each tag kind as RegexMatchLoop would remove it (every occurrence of the first match's text
// replaced by its content, until the text before a rewrite had no further match): in one pass
// where no rewrite can make or break a tag, else match by match without scanning from the start
// again and without copying the text per rewrite. The rewrite at p leaves the text before p alone (an occurrence
// before p would have been the first match), so the first match of the new text starts at or after
// p, or at an opening whose literal ("<b>", "<size=") begins before p and ends in the rewrite, so
// at most one unit fewer than the literal before p ("<" before p and "size=" from the content). An
// opening whose literal lies wholly before p was an opening before the rewrite too (a value that
// ran up to p then ran on through the match's own opening), and so an earlier match.
std::u16string VelText2::GetDisplayText(std::u16string text) {
    // The kinds of s_tag_b_Regex() and the others, matched by FindTag.
    const TagForm kinds[] = {{u"<b>", false, u"</b>"},
                             {u"<i>", false, u"</i>"},
                             {u"<size=", true, u"</size>"},
                             {u"<color=", true, u"</color>"}};
    std::vector<std::size_t> tokens;
    for (const TagForm& k : kinds)
        if (!StripFlatTags(text, k, tokens)) StripTagsResumed(text, k);
    return text;
}

std::u16string VelText2::GetBuildTextFormMap() const {
    std::u16string l;
    for (const std::u16string& line : textLayoutMap) l.append(line).push_back(u'\n');
    return l;
}

// ---- mesh ----

void VelText2::OnPopulateMeshDo(VertexHelper& toFill) {
    m_DisableFontTextureRebuiltCallback = true;
    const Rect r = rectTransform() ? rectTransform()->GetRect() : Rect{};
    const bool rich = supportRichText();
    const std::u16string out = rich ? GetOutputText() : m_Text;
    textLayoutMap.clear();
    TextGenerator& gen = cachedTextGenerator();
    gen.PopulateWithErrors(out, GetGenerationSettings({r.width, r.height}), this);
    const float u = 1 / pixelsPerUnit();
    // Lines are told apart in the generator's pixels, where lineSpacing × fontSize / u is less than
    // one line's pitch (the scaled positions would need the threshold scaled as well).
    const float t = lineSpacing() * static_cast<float>(fontSize()) / u;
    const int count = gen.vertexCount() - 4;
    const Vector2 offset = RoundingOffset(gen, u);
    toFill.Clear();
    if (gen.vertexCount() == 0) return;
    const bool round = offset.x * offset.x + offset.y * offset.y >= 1e-10f;
    const int quads = count / 4;
    // The layout map, line by line from each quad's lower edge.
    float openY = std::numeric_limits<float>::max();
    std::size_t source = 0;  // next unit of `out` without its line breaks
    char16_t last = 0;
    for (int q = 0; q < quads; ++q) {
        const float pixelY = gen.QuadBottom(q);
        if (openY - pixelY > t) {
            textLayoutMap.emplace_back();
            openY = pixelY;
            if (textLayoutMap.size() > 1) continue;  // the separator of a new line
        }
        while (source < out.size() && out[source] == u'\n') ++source;
        if (source >= out.size()) continue;
        const char16_t c = out[source++];
        std::u16string& line = textLayoutMap.back();
        if (!round && rich && last == u'<' && line.empty() && textLayoutMap.size() > 1) {
            std::u16string& previous = textLayoutMap[textLayoutMap.size() - 2];
            if (!previous.empty() && previous.back() == u'<') {
                previous.pop_back();
                line.push_back(u'<');
            }
        }
        line.push_back(c);
        last = c;
    }
    // The quads, scaled, rounded and letter-spaced (what SpacingPopulateMesh does to the mesh).
    const bool spaced = SpacingShifts(count, shifts_);
    {
        VertexHelper::QuadWriter out(toFill, quads);
        for (int q = 0; q < quads; ++q) {
            gen.GetQuad(q, m_TempVerts);
            const float dx = spaced ? shifts_[static_cast<std::size_t>(q)] : 0.f;
            for (UIVertex& v : m_TempVerts) {
                v.position.x *= u;
                v.position.y *= u;
                if (round) {
                    v.position.x += offset.x;
                    v.position.y += offset.y;
                }
                if (spaced) v.position.x += dx;
            }
            out.Put(m_TempVerts);
        }
    }
    if (rich) ComputeHrefBoxes(toFill);
}

namespace {
std::vector<std::u16string_view> SplitLines(std::u16string_view s) {
    std::vector<std::u16string_view> lines;
    std::size_t at = 0;
    for (std::size_t nl; (nl = s.find(u'\n', at)) != std::u16string_view::npos; at = nl + 1) lines.push_back(s.substr(at, nl - at));
    lines.push_back(s.substr(at));
    return lines;
}
}  // namespace

void VelText2::SpacingPopulateMesh(VertexHelper& mesh) {
    if (!SpacingShifts(mesh.currentVertCount(), shifts_)) return;
    UIVertex v;
    for (std::size_t q = 0; q < shifts_.size(); ++q) {
        if (shifts_[q] == 0) continue;
        for (int k = 0; k < 4; ++k) {
            mesh.PopulateUIVertex(v, static_cast<int>(4 * q) + k);
            v.position.x += shifts_[q];
            mesh.SetUIVertex(v, static_cast<int>(4 * q) + k);
        }
    }
}

bool VelText2::SpacingShifts(int vc, std::vector<float>& dx) const {
    const float s = m_spacing * static_cast<float>(fontSize()) / 100;
    if (s == 0) return false;  // every shift would be 0
    dx.assign(static_cast<std::size_t>(std::max(vc, 0) / 4), 0.f);
    // The display text's line lengths and the tag filter of the laid-out text, kept until that
    // text or the rich-text switch changes.
    std::u16string L = GetBuildTextFormMap();
    const bool rich = supportRichText();
    SpacingLayout& cache = spacingLayout_;
    if (!cache.valid || cache.rich != rich || cache.text != L) {
        const std::u16string display = rich ? GetDisplayText(L) : L;
        cache.lineLengths.clear();
        for (std::u16string_view line : SplitLines(display)) cache.lineLengths.push_back(static_cast<int>(line.size()));
        cache.filter = GetTextFilter(L);
        cache.text = std::move(L);
        cache.rich = rich;
        cache.valid = true;
    }
    const std::vector<int>& F = cache.filter;
    const int column = static_cast<int>(alignment()) % 3;
    const float a = column == 0 ? 0.f : column == 1 ? 0.5f : 1.f;
    std::size_t c = 0;
    for (std::size_t li = 0; li < textLayoutMap.size(); ++li) {
        const std::u16string& raw = textLayoutMap[li];
        const int m = li < cache.lineLengths.size() ? cache.lineLengths[li] : 0;
        int k = 0;
        for (std::size_t j = 0; j < raw.size(); ++j) {
            const std::size_t i = c + j;
            if (static_cast<std::size_t>(vc) < 4 * i + 4) return true;
            if (F[i] != 1) continue;
            dx[i] = s * static_cast<float>(k) - a * s * static_cast<float>(m - 1);
            if (k + 1 < m) ++k;
        }
        c += raw.size() + 1;
    }
    return true;
}

void VelText2::ComputeHrefBoxes(VertexHelper& mesh) {
    const int vc = mesh.currentVertCount();
    const UIVertex* verts = mesh.Vertices().data();  // only the positions are read
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        if (info.startIndex >= vc) continue;
        const Vector3 first = verts[info.startIndex].position;
        float x0 = first.x, y0 = first.y, x1 = x0, y1 = y0;
        for (int i = info.startIndex; i < info.endIndex && i < vc; ++i) {
            const Vector3 p = verts[i].position;
            if (p.x < x0) {
                info.boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
                x0 = x1 = p.x;
                y0 = y1 = p.y;
            } else {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
        info.boxes.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
}

void VelText2::OnPointerClick(PointerEventData& eventData) {
    Vector2 lp;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position, eventData.pressEventCamera(), lp);
    for (const HrefInfo& info : m_HrefInfos)
        for (const Rect& box : info.boxes)
            if (box.Contains(lp)) {
                m_OnHrefClick.Invoke(this, info.name);
                return;
            }
}

float VelText2::PreferredWidth() const { return PreferredWidthOf(GetOutputText()); }
float VelText2::PreferredHeight() const { return PreferredHeightOf(GetOutputText()); }
