/*
 * Lays out text by arithmetic on a built-in width model instead of real font outlines. Classify
 * gives each UTF-16 unit a glyph entry with the tag state around it, BreakLines groups the entries
 * into lines, and Populate places the kept lines and emits one character and one quad per unit.
 * The preferred-size functions run the first two stages and just measure. Both paths use glyphs_
 * and layout_ as scratch, while the quads, characters and lines of the last Populate stay
 * untouched by measuring. Entry indexes equal text indexes throughout, and tags and line breaks
 * keep zero-width entries to preserve that.
 */
#include "platform/engine/text_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/font.h"
#include "platform/engine/text_units.h"
#include "platform/engine/ui_controls.h"

namespace engine {

namespace FontModel {

namespace {

// Widths are percentages of the pixel size. Control units and 0x7F take no room.
constexpr int AsciiEm(char16_t u) {
    if (u < 0x20 || u >= 0x7F) return 0;
    switch (u) {
        case ' ': return 30;
        case 'i': case 'I': case 'j': case 'l': case '.': case ',': case ':': case ';': case '\'':
        case '!': case '|': return 28;
        case 'f': case 'r': case 't': return 35;
        case 'm': case 'w': case 'M': case 'W': return 85;
        default: return 55;
    }
}

// The ASCII units' ems looked up, so that an advance is a few instructions (texts are mostly ASCII).
constexpr auto kAsciiEm = [] {
    // Built at compile time. The table's bytes are wide enough because the largest width above is
    // 85; a width over 255 would be cut off by the cast.
    std::array<std::uint8_t, 128> t{};
    for (char16_t u = 0; u < 128; ++u) t[u] = static_cast<std::uint8_t>(AsciiEm(u));
    return t;
}();

int WideEm(char16_t u) {
    if (u <= 0x9F) return 0;
    // Each half of a surrogate pair gets 50, so the whole pair is as wide as one full-width
    // character (100).
    if (u >= 0xD800 && u <= 0xDFFF) return 50;
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
        (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
        (u >= 0xFFE0 && u <= 0xFFE6))
        return 100;
    return 60;
}

inline int EmOf(char16_t u) { return u < 128 ? kAsciiEm[u] : WideEm(u); }

// Inline for the generator's per-unit loop.
inline int AdvanceOf(char16_t unit, int size, FontStyle style) {
    // Integer steps, with + 50 rounding to the nearest pixel: 'a' at size 20 is (20 × 55 + 50) /
    // 100 = 11. Bold widens the em first, 55 to 60, giving 12. Italic does not change the width.
    int em = EmOf(unit);
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) em = em * 11 / 10;
    return (size * em + 50) / 100;
}

}  // namespace

int EmPercent(char16_t u) { return EmOf(u); }

int Advance(char16_t unit, int size, FontStyle style) { return AdvanceOf(unit, size, style); }

// 1.2 times the size, rounded to a pixel: size 14 gives 1730 / 100 = 17.
int LineHeight(int size) { return (size * 120 + 50) / 100; }

}  // namespace FontModel

// Does nothing: advances are computed on demand, so no characters need preparing beforehand.
void RequestCharactersInTexture(const Font*, std::string_view, int, FontStyle) {}

bool GetCharacterInfo(const Font* font, char16_t ch, CharacterInfo& info, int size, FontStyle style) {
    info.index = ch;
    info.size = size;
    info.style = style;
    // A null font counts as having each character. For one the font lacks, info is still filled,
    // with advance 0, and the result is false.
    const bool has = font == nullptr || font->HasCharacter(ch);
    info.advance = has ? FontModel::Advance(ch, size, style) : 0;
    return has;
}

// Accepts #rrggbb, #rrggbbaa or one of the lower-case names below; case matters for names but not
// for hex digits. On failure `out` is left as it was.
bool ParseColor(std::u16string_view v, Color32& out) {
    const auto hex = [](char16_t c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        // Alpha starts opaque, since the six-digit form fills just three bytes: "#ff8000" gives
        // 255, 128, 0, 255.
        std::uint8_t c[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < (v.size() - 1) / 2; ++k) {
            const int hi = hex(v[1 + k * 2]), lo = hex(v[2 + k * 2]);
            if (hi < 0 || lo < 0) return false;
            c[k] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        out = Color32(c[0], c[1], c[2], c[3]);
        return true;
    }
    struct Named {
        std::u16string_view name;
        Color32 c;
    };
    static constexpr Named names[] = {
        {u"black", {0, 0, 0, 255}},       {u"blue", {0, 0, 255, 255}},     {u"brown", {165, 42, 42, 255}},
        {u"cyan", {0, 255, 255, 255}},    {u"green", {0, 128, 0, 255}},    {u"grey", {128, 128, 128, 255}},
        {u"lime", {0, 255, 0, 255}},      {u"magenta", {255, 0, 255, 255}}, {u"orange", {255, 165, 0, 255}},
        {u"purple", {128, 0, 128, 255}},  {u"red", {255, 0, 0, 255}},      {u"white", {255, 255, 255, 255}},
        {u"yellow", {255, 255, 0, 255}},
    };
    for (const Named& n : names)
        if (n.name == v) {
            out = n.c;
            return true;
        }
    return false;
}

// ---- layout ----

namespace {

enum Kind : std::uint8_t { kVisible = 0, kTag = 1, kLineFeed = 2, kImage = 3, kSeparator = 4 };
// The first four values index the open-tag stacks in Classify, so kQuad, which has no closing form
// and no stack, must stay outside 0 to 3.
enum TagKind : std::uint8_t { kBold = 0, kItalic = 1, kSize = 2, kColor = 3, kQuad = 4 };

// One recognised tag; start and len cover the angle brackets, in text units. Classify sets
// `matched` once a tag has its partner, and a tag left unmatched is laid out as ordinary text.
struct Tag {
    int start, len;
    TagKind kind;
    bool close;
    bool matched;
    int value;  // size: pixels; quad: image width
    Color32 color;
};

bool IsBlank(char16_t u) { return u == u' ' || u == u'\t'; }

int ParseInt(std::u16string_view v, bool& ok) {
    // One to four digits and nothing else, so 9999 is the largest value, and an empty string or a
    // sign fails. A failure returns 0 with ok false.
    ok = !v.empty() && v.size() <= 4;
    int n = 0;
    for (char16_t c : v) {
        if (c < '0' || c > '9') ok = false;
        n = n * 10 + (c - '0');
    }
    return ok ? n : 0;
}

// The tag whose '<' is at text[i], when it is one of the known forms.
bool ParseTag(std::u16string_view text, std::size_t i, Tag& tag) {
    constexpr std::size_t kMaxTag = 256;
    std::size_t j = i + 1;
    while (j < text.size() && j - i < kMaxTag && text[j] != u'>' && text[j] != u'<' && text[j] != u'\n') ++j;
    // The scan stops at another '<', a line feed or the length limit. In "a<b<i>" the first '<'
    // therefore fails and stays text, and the second one still opens an italic tag.
    if (j >= text.size() || text[j] != u'>') return false;
    std::u16string_view body = text.substr(i + 1, j - i - 1);
    tag = Tag{static_cast<int>(i), static_cast<int>(j - i + 1), kBold, false, false, 0, {}};
    if (!body.empty() && body[0] == u'/') {
        body.remove_prefix(1);
        tag.close = true;
        if (body == u"b") tag.kind = kBold;
        else if (body == u"i") tag.kind = kItalic;
        else if (body == u"size") tag.kind = kSize;
        else if (body == u"color") tag.kind = kColor;
        else return false;
        return true;
    }
    if (body == u"b") return tag.kind = kBold, true;
    if (body == u"i") return tag.kind = kItalic, true;
    // Removes one pair of equal quotes, so size="20" and size='20' read like size=20; unequal
    // quotes stay and make the value fail to parse.
    const auto strip = [](std::u16string_view v) {
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
        return v;
    };
    if (body.starts_with(u"size=")) {
        bool ok;
        tag.value = ParseInt(strip(body.substr(5)), ok);
        tag.kind = kSize;
        // A size of zero or one that does not parse makes the whole tag plain text, and a bad
        // colour below does the same.
        return ok && tag.value > 0;
    }
    if (body.starts_with(u"color=")) {
        tag.kind = kColor;
        return ParseColor(strip(body.substr(6)), tag.color);
    }
    if (body.starts_with(u"quad") && body.size() >= 5 && (body[4] == u' ' || body[4] == u'/')) {
        tag.kind = kQuad;
        // A quad stands alone, so it counts as matched from the start and skips the pairing in
        // Classify.
        tag.matched = true;
        int size = 0, width100 = 100;
        // The closing slash is optional ("<quad size=40>" as well as "<quad size=40 />").
        std::u16string_view rest = body.substr(4, body.size() - (body.back() == u'/' ? 5 : 4));
        while (!rest.empty()) {
            while (!rest.empty() && rest[0] == u' ') rest.remove_prefix(1);
            std::size_t end = rest.find(u' ');
            std::u16string_view attr = rest.substr(0, end);
            rest = end == std::u16string_view::npos ? std::u16string_view{} : rest.substr(end);
            const std::size_t eq = attr.find(u'=');
            // `rest` has already moved past this attribute, so skipping it cannot stall the loop.
            if (eq == std::u16string_view::npos) continue;
            const std::u16string_view name = attr.substr(0, eq), value = strip(attr.substr(eq + 1));
            bool ok = false;
            if (name == u"size") size = ParseInt(value, ok);
            if (name == u"width") {
                // A decimal with at most two places, as hundredths.
                const std::size_t dot = value.find(u'.');
                int whole = ParseInt(value.substr(0, dot), ok);
                int frac = 0;
                if (ok && dot != std::u16string_view::npos) {
                    // Digits after the second are dropped, and a single digit counts as tenths:
                    // "0.5" becomes 50 and "1.257" becomes 125.
                    std::u16string_view f = value.substr(dot + 1, 2);
                    bool okf;
                    frac = ParseInt(f, okf);
                    if (!okf) frac = 0;
                    if (f.size() == 1) frac *= 10;
                }
                if (ok) width100 = whole * 100 + frac;
            }
        }
        // Width in pixels before scaling: size 40 with width 1.25 gives 40 × 125 / 100 = 50.
        // Without a size the quad is 0 wide.
        tag.value = size * width100 / 100;
        return true;
    }
    return false;
}

// Fills `glyphs` with one entry per unit of `text` (see the header) at base pixel size `size`.
void Classify(std::u16string_view text, const TextGenerationSettings& s, int size, float scale,
              std::vector<TextGenerator::Glyph>& glyphs) {
    const std::size_t n = text.size();
    glyphs.resize(n);
    const Font* font = s.font;
    const bool baseBold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
    const Color32 base(s.color);
    // Tags (rich text only), matched per kind: a closing tag closes the latest open one.
    thread_local std::vector<Tag> tags;
    // The list is kept between calls to reuse its memory, so it must be emptied here. The scan
    // fills it in text order, which the second pass relies on.
    tags.clear();
    if (s.richText) {
        // One stack per kind lets tags cross: in "<b><i></b></i>" all four match. The first 64
        // levels sit in the fixed array and deeper ones in the vector; depth counts both, so it
        // tells where the latest open tag is.
        int open[4][64];
        int depth[4] = {0, 0, 0, 0};
        std::vector<int> overflowStack[4];
        for (std::size_t i = 0; i < n; ++i) {
            if (text[i] != u'<') continue;
            Tag t;
            if (!ParseTag(text, i, t)) continue;
            const int index = static_cast<int>(tags.size());
            tags.push_back(t);
            if (t.kind != kQuad) {
                const int k = t.kind;
                if (!t.close) {
                    if (depth[k] < 64) open[k][depth[k]] = index;
                    else overflowStack[k].push_back(index);
                    ++depth[k];
                } else if (depth[k] > 0) {
                    --depth[k];
                    int o;
                    if (depth[k] >= 64) {
                        o = overflowStack[k].back();
                        overflowStack[k].pop_back();
                    } else {
                        o = open[k][depth[k]];
                    }
                    tags[static_cast<std::size_t>(o)].matched = true;
                    tags[static_cast<std::size_t>(index)].matched = true;
                }
            }
            // Moves to the tag's last unit, and the loop's increment then steps past it.
            i += static_cast<std::size_t>(t.len) - 1;
        }
    }
    // The units, with the state of the tags open around them. The state lives in locals: a glyph
    // store (its colour is bytes) could otherwise change anything, so it would be read back per unit.
    thread_local std::vector<int> sizes;
    thread_local std::vector<Color32> colors;
    // The base value sits at the bottom of each stack. Since each matched closing tag has a
    // matched opening one before it, pops cannot remove the base and back() stays valid.
    sizes.assign(1, size);
    colors.assign(1, base);
    int sz = size;
    Color32 color = base;
    // A count and not a flag, so closing one of two nested bold tags, or a bold tag inside bold
    // text, leaves the text bold.
    int bold = baseBold ? 1 : 0;
    // Worked out once, so a font with no missing characters skips the lookup for each unit.
    const bool lacks = font != nullptr && !font->missingCharacters.empty();
    TextGenerator::Glyph* const out = glyphs.data();
    std::size_t t = 0;
    for (std::size_t i = 0; i < n;) {
        while (t < tags.size() && static_cast<std::size_t>(tags[t].start) < i) ++t;
        // Plain units up to the next tag (an unmatched tag's first unit is plain too).
        std::size_t stop = t < tags.size() ? static_cast<std::size_t>(tags[t].start) : n;
        // Takes the '<' of an unmatched tag as plain text, which keeps the loop moving. On the
        // next pass that tag starts before i and is skipped, so the rest of it is plain as well.
        if (stop == i && !tags[t].matched) stop = i + 1;
        const FontStyle style = bold > 0 ? FontStyle::Bold : FontStyle::Normal;
        for (; i < stop; ++i) {
            const char16_t u = text[i];
            if (u == u'\n') {
                out[i] = {0, sz, color, kLineFeed};
            } else {
                const bool has = !lacks || font->HasCharacter(u);
                out[i] = {static_cast<float>(has ? FontModel::AdvanceOf(u, sz, style) : 0), sz, color, kVisible};
            }
        }
        // The end test must come first: with no tags left the run above reaches n, and tags[t]
        // would be out of range. An unmatched tag goes back to the top to be taken as text.
        if (i >= n || i != static_cast<std::size_t>(tags[t].start) || !tags[t].matched) continue;
        const Tag& tag = tags[t];
        for (int k = 0; k < tag.len; ++k) out[i + static_cast<std::size_t>(k)] = {0, sz, color, kTag};
        switch (tag.kind) {
            case kBold: bold += tag.close ? -1 : 1; break;
            case kItalic: break;
            case kSize:
                // Sizes in tags are scaled here, since they come straight from the text, whereas
                // the base size arrives already scaled: 20 at scale 1.5 is pushed as 30.
                if (tag.close) sizes.pop_back();
                else sizes.push_back(static_cast<int>(std::lround(static_cast<float>(tag.value) * scale)));
                sz = sizes.back();
                break;
            case kColor:
                if (tag.close) {
                    colors.pop_back();
                } else {
                    Color32 tc = tag.color;
                    // The text's own alpha fades coloured parts too: a tag alpha of 128 on a base
                    // alpha of 128 gives 128 × 128 / 255 = 64.
                    tc.a = static_cast<std::uint8_t>(tc.a * base.a / 255);
                    colors.push_back(tc);
                }
                color = colors.back();
                break;
            case kQuad:
                // The tag's first unit carries the whole width and the others stay zero-width. The
                // entry keeps the surrounding text size, so the image's own size does not raise
                // the line.
                out[i] = {std::round(static_cast<float>(tag.value) * scale), sz, color, kImage};
                break;
        }
        i += static_cast<std::size_t>(tag.len);
    }
}

// Breaks the classified units into lines (see the header). `width` ≤ 0: no wrapping.
void BreakLines(std::u16string_view text, std::vector<TextGenerator::Glyph>& g, float width, int baseSize,
                float lineSpacing, std::vector<TextGenerator::Line>& lines) {
    lines.clear();
    const int n = static_cast<int>(text.size());
    const bool wrap = width > 0;
    // `first` is the first unit a line owns and `start` the first one after the break that opened
    // it. A line ends where the next one's `first` begins, so together the lines cover each unit
    // once.
    int first = 0, start = 0;
    float w = 0;
    int count = 0;           // visible clusters on the line
    int blank = -1;          // the line's last blank (not its opening unit)
    float beforeBlank = 0;   // the line's width before that blank
    int countAfterBlank = 0;
    const auto close = [&](int end, float lineWidth) { lines.push_back({first, end, start, lineWidth, 0}); };
    for (int i = 0; i < n; ++i) {
        TextGenerator::Glyph& gl = g[static_cast<std::size_t>(i)];
        if (gl.kind == kLineFeed) {
            close(i, w);
            // The line feed belongs to the line it opens, as a zero-width first entry.
            first = i;
            start = i + 1;
            w = 0;
            count = 0;
            blank = -1;
            continue;
        }
        if (gl.kind == kTag) continue;
        int len = 1;
        float adv = gl.advance;
        // Both halves of a surrogate pair are measured and placed together, so a line cannot break
        // between them.
        if (text[static_cast<std::size_t>(i)] >= 0xD800 && text[static_cast<std::size_t>(i)] <= 0xDBFF && i + 1 < n &&
            text[static_cast<std::size_t>(i) + 1] >= 0xDC00 && text[static_cast<std::size_t>(i) + 1] <= 0xDFFF &&
            g[static_cast<std::size_t>(i) + 1].kind == kVisible) {
            len = 2;
            adv += g[static_cast<std::size_t>(i) + 1].advance;
        }
        const bool isBlank = gl.kind == kVisible && IsBlank(text[static_cast<std::size_t>(i)]);
        // A cluster goes onto an empty line even when it is too wide; without the count test this
        // loop would not end. It repeats because a word moved to a new line may still be too long
        // and then has to be cut.
        while (wrap && count > 0 && w + adv > width) {
            if (isBlank) {  // the blank itself breaks the line and opens the next one
                blank = -1;
                break;
            }
            if (blank >= 0) {
                close(blank, beforeBlank);
                // Keeps just the part after the blank. With "ab cd" at 10 per unit and width 45,
                // 'd' would reach 50: the line closes at 20 and w becomes 40 − (20 + 10) = 10, the
                // width of 'c'.
                w -= beforeBlank + g[static_cast<std::size_t>(blank)].advance;
                g[static_cast<std::size_t>(blank)].advance = 0;
                g[static_cast<std::size_t>(blank)].kind = kSeparator;
                first = blank;
                start = blank + 1;
                count = countAfterBlank;
                blank = -1;
            } else {
                close(i, w);
                first = start = i;
                w = 0;
                count = 0;
            }
        }
        if (isBlank && wrap && count > 0 && w + adv > width) {
            close(i, w);
            // The blank that caused the break gives up its width, so the next line begins flush
            // with its first word.
            gl.advance = 0;
            gl.kind = kSeparator;
            first = i;
            start = i + 1;
            w = 0;
            count = 0;
            continue;
        }
        // A blank that opens a line is no break point, as breaking there would close a line with
        // nothing on it.
        if (isBlank && count > 0) {
            blank = i;
            beforeBlank = w;
            countAfterBlank = 0;
        } else if (blank >= 0) {
            ++countAfterBlank;
        }
        w += adv;
        ++count;
        i += len - 1;
    }
    // Runs even for empty text or after a final line feed, so there is at least one line and a
    // trailing feed yields an empty one.
    close(n, w);
    // Heights: the largest size drawn on the line.
    for (TextGenerator::Line& line : lines) {
        int size = 0;
        for (int i = line.first; i < line.end; ++i) {
            const TextGenerator::Glyph& gl = g[static_cast<std::size_t>(i)];
            if (gl.kind == kVisible || gl.kind == kImage) size = std::max(size, gl.size);
        }
        // A line with no drawn units, such as one holding just tags or a line feed, gets the
        // height of the base size.
        if (size == 0) size = baseSize;
        line.height = static_cast<float>(FontModel::LineHeight(size)) * lineSpacing;
    }
}

// A font that is not dynamic keeps its own size and ignores both the request and the scale. For a
// dynamic one, 0 means the font's own size, and the scale is applied afterwards.
int PixelSize(const TextGenerationSettings& s, int size) {
    if (s.font && !s.font->dynamic) return s.font->fontSize;
    if (size == 0 && s.font) size = s.font->fontSize;
    return static_cast<int>(std::lround(static_cast<float>(size) * s.scaleFactor));
}

}  // namespace

TextGenerator::TextGenerator(int initialCapacity) {
    if (initialCapacity > 0) {
        // One more than the characters, for the closing entry Populate adds at the end.
        quads_.reserve(static_cast<std::size_t>(initialCapacity) + 1);
        chars_.reserve(static_cast<std::size_t>(initialCapacity) + 1);
    }
}

void TextGenerator::Invalidate() { valid_ = false; }

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    return Populate(std::u16string_view(text_units::ToUnits(text)), settings);
}

bool TextGenerator::PopulateWithErrors(std::u16string_view text, const TextGenerationSettings& settings, const Object* context) {
    const bool ok = Populate(text, settings);
    // A repeated call is answered from Populate's stored result, so the same failure is logged
    // again each time.
    if (!ok)
        Console::LogError("A font that is not dynamic takes no size or style: " + (settings.font ? settings.font->Name() : std::string()) +
                          (context ? " (" + context->Name() + ")" : std::string()));
    return ok;
}

bool TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& s) {
    // Unchanged text and settings reuse the last result, failures included, until Invalidate is
    // called.
    if (valid_ && s == last_settings_ && text == last_text_) return last_ok_;
    last_text_.assign(text);
    last_settings_ = s;
    valid_ = true;
    quads_.clear();
    chars_.clear();
    lines_.clear();
    visible_ = 0;
    best_fit_size_ = 0;
    const float W = s.generationExtents.x * s.scaleFactor, H = s.generationExtents.y * s.scaleFactor;
    // In pixels, with the pivot at the origin: 200 × 100 at scale 2 and pivot 0.5, 0.5 spans −200
    // to 200 and −100 to 100.
    extents_ = Rect(-s.pivot.x * W, -s.pivot.y * H, W, H);
    // The output was cleared above, so a refused request leaves no text of an earlier call behind.
    if (s.font && !s.font->dynamic && (s.fontSize != 0 || s.fontStyle != FontStyle::Normal)) return last_ok_ = false;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float wrapWidth = wrap ? W : 0;
    int size = PixelSize(s, s.fontSize);
    const auto layout = [&](int px) {
        Classify(text, s, px, s.scaleFactor, glyphs_);
        BreakLines(text, glyphs_, wrapWidth, px, s.lineSpacing, layout_);
    };
    if (s.resizeTextForBestFit && (!s.font || s.font->dynamic)) {
        const auto fits = [&](int px) {
            layout(px);
            float total = 0, widest = 0;
            for (const Line& l : layout_) total += l.height, widest = std::max(widest, l.width);
            // The small margin keeps float rounding from rejecting a text that fits exactly. Width
            // matters just without wrapping, since wrapped lines are already broken to it.
            return total <= H + 1e-3f && (wrap || widest <= W + 1e-3f);
        };
        int lo = s.resizeTextMinSize, hi = s.resizeTextMaxSize, best = s.resizeTextMinSize;
        // A binary search, which takes it that sizes above a failing one fail too. From 10 to 40
        // with 22 the largest that fits, it tries 25, 17, 21, 23 and 22. If none fits, the minimum
        // is used. Sizes set by tags do not shrink with it.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            if (fits(PixelSize(s, mid))) best = mid, lo = mid + 1;
            else hi = mid - 1;
        }
        best_fit_size_ = best;
        size = PixelSize(s, best);
    }
    // Needed after the search as well, because the last size tried may not be the best one.
    layout(size);
    // Kept lines and their total height.
    std::size_t kept = layout_.size();
    float total = 0;
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        kept = 0;
        for (const Line& l : layout_) {
            // Whole lines are dropped from the first that does not fit: at height 50 with lines of
            // 20, two are kept, as a third would reach 60.
            if (total + l.height > H + 1e-3f) break;
            total += l.height;
            ++kept;
        }
    } else {
        for (const Line& l : layout_) total += l.height;
    }
    // With no line kept the output stays empty, without even the closing entry, yet this counts as
    // success.
    if (kept == 0) return last_ok_ = true;
    // The anchor's values run row by row, three to a row: 5 gives row 1 and column 2, centred
    // vertically and aligned right.
    const int row = static_cast<int>(s.textAnchor) / 3, column = static_cast<int>(s.textAnchor) % 3;
    const float yMax = extents_.y + H;
    // y grows upwards, so the pen starts at the top edge of the text block and moves down by each
    // line's height.
    float top = row == 0 ? yMax : row == 1 ? yMax - (H - total) / 2 : extents_.y + total;
    float penX = 0;
    for (std::size_t li = 0; li < kept; ++li) {
        const Line& l = layout_[li];
        const float x0 = column == 0 ? extents_.x : column == 1 ? extents_.x + (W - l.width) / 2 : extents_.x + W - l.width;
        const float bottom = top - l.height;
        lines_.push_back({l.start, l.height, top});
        penX = x0;
        // Runs from `first` and includes tags and separators, so the nth entry belongs to the nth
        // unit of the text; lines_ records `start` instead.
        for (int i = l.first; i < l.end; ++i) {
            const Glyph& g = glyphs_[static_cast<std::size_t>(i)];
            chars_.push_back({{penX, top}, g.advance});
            quads_.push_back({penX, penX + g.advance, top, bottom, g.color});
            penX += g.advance;
        }
        visible_ += l.end - l.first;
        // Left unchanged after the last line, because the closing entry below is placed on that
        // line.
        if (li + 1 < kept) top = bottom;
    }
    const Line& last = layout_[kept - 1];
    const Color32 c(s.color);
    // A zero-width entry after the last kept unit gives the position where the text ends; visible_
    // does not count it.
    chars_.push_back({{penX, top}, 0});
    quads_.push_back({penX, penX, top, top - last.height, c});
    return last_ok_ = true;
}

UIVertex TextGenerator::GetVertex(int i) const {
    // Four vertices per quad, clockwise from the top left: vertex 6 is corner 2 of quad 1, its
    // bottom right. The index is not checked, so it must be below vertexCount().
    const Quad& q = quads_[static_cast<std::size_t>(i) / 4];
    UIVertex v;
    v.color = q.color;
    switch (i & 3) {
        case 0: v.position = {q.x0, q.top, 0}; v.uv0 = {0, 1, 0, 0}; break;
        case 1: v.position = {q.x1, q.top, 0}; v.uv0 = {1, 1, 0, 0}; break;
        case 2: v.position = {q.x1, q.bottom, 0}; v.uv0 = {1, 0, 0, 0}; break;
        default: v.position = {q.x0, q.bottom, 0}; v.uv0 = {0, 0, 0, 0}; break;
    }
    return v;
}

void TextGenerator::GetVertices(std::vector<UIVertex>& out) const {
    out.resize(static_cast<std::size_t>(vertexCount()));
    for (int i = 0; i < vertexCount(); ++i) out[static_cast<std::size_t>(i)] = GetVertex(i);
}

std::vector<UIVertex> TextGenerator::verts() const {
    std::vector<UIVertex> v;
    GetVertices(v);
    return v;
}

float TextGenerator::GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& s) const {
    const int px = PixelSize(s, s.fontSize);
    Classify(text, s, px, s.scaleFactor, glyphs_);
    // Width 0 turns wrapping off, so just line feeds break lines. The result is in scaled pixels
    // and uses fontSize even when best fit is on.
    BreakLines(text, glyphs_, 0, px, s.lineSpacing, layout_);
    float widest = 0;
    for (const Line& l : layout_) widest = std::max(widest, l.width);
    return widest;
}

float TextGenerator::GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& s) const {
    const int px = PixelSize(s, s.fontSize);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    Classify(text, s, px, s.scaleFactor, glyphs_);
    // Wraps at the same scaled width as Populate, so both break lines alike for the same size;
    // vertical truncation plays no part here.
    BreakLines(text, glyphs_, wrap ? s.generationExtents.x * s.scaleFactor : 0, px, s.lineSpacing, layout_);
    float total = 0;
    for (const Line& l : layout_) total += l.height;
    return total;
}

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) const {
    return GetPreferredWidth(std::u16string_view(text_units::ToUnits(text)), s);
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) const {
    return GetPreferredHeight(std::u16string_view(text_units::ToUnits(text)), s);
}

TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents) {
    TextGenerationSettings s;
    // A plain pointer that does not keep the font alive, so the font must outlive the use of these
    // settings. The scale factor is not filled in here.
    s.font = text.font.get();
    s.fontSize = text.fontSize;
    s.fontStyle = text.fontStyle;
    s.lineSpacing = text.lineSpacing;
    s.richText = text.supportRichText;
    s.textAnchor = text.alignment;
    s.alignByGeometry = text.alignByGeometry;
    s.horizontalOverflow = text.horizontalOverflow;
    s.verticalOverflow = text.verticalOverflow;
    s.resizeTextForBestFit = text.resizeTextForBestFit;
    s.resizeTextMinSize = text.resizeTextMinSize;
    s.resizeTextMaxSize = text.resizeTextMaxSize;
    s.color = text.GetColor();
    s.generationExtents = extents;
    if (const RectTransform* rt = text.rectTransform()) s.pivot = rt->Pivot();
    return s;
}

float PixelsPerUnit(const Canvas* canvas, const Font* font, int fontSize) {
    if (canvas == nullptr) return 1;
    if (font == nullptr || font->dynamic) return canvas->ScaleFactor();
    if (fontSize <= 0 || font->fontSize <= 0) return 1;
    // How much the fixed-size font is stretched: a font of size 20 asked to show 40 gives 0.5
    // pixels per unit.
    return static_cast<float>(font->fontSize) / static_cast<float>(fontSize);
}

Vector2 PixelAdjustPoint(const Canvas* canvas, Vector2 p) {
    if (canvas == nullptr || !canvas->PixelPerfect()) return p;
    const float sf = canvas->ScaleFactor();
    // Written this way round to turn away NaN as well as zero and negative scales before the
    // division.
    if (!(sf > 0)) return p;
    // Snaps to whole pixels and converts back: at scale 2, 1.3 becomes 2.6, rounds to 3 and
    // returns 1.5.
    return {std::round(p.x * sf) / sf, std::round(p.y * sf) / sf};
}

const TextGenerator& CachedTextGeneratorForLayout(const Text&) {
    // One generator serves all texts. That works because the const measuring functions return
    // plain numbers and rebuild their scratch on each call, so nothing carries over from one text
    // to the next.
    static const TextGenerator generator;
    return generator;
}

}  // namespace engine
