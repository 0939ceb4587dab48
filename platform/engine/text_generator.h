// The deterministic font model and the text generator that lays text out with it (the layout
// components that size a text, ContentSizeFitter and LayoutElement, are in layout.h).
//
// Font model: a UTF-16 unit's advance at pixel size s is the whole number of pixels
//   advance = (s × em + 50) / 100   (integer division; bold and bold-italic: em × 11 / 10 first)
// where em (percent of the size) comes from one table (FontModel::EmPercent):
//   line feed and other control units 0; space 30; "iIjl.,:;'!|" 28; "frt" 35; "mwMW" 85; other
//   printable ASCII 55; CJK, Hangul and full-width forms 100; each surrogate half 50 (a character
//   outside the basic plane, two units, is 100); everything else 60.
// A unit the font lacks (Font::missingCharacters) advances 0. Every font uses the model; a font
// asset only names it (font.h).
//
// Pixel size: a dynamic font (or none: the default font) draws at round(fontSize × scaleFactor);
// a font that is not dynamic at its own size. Extents are scaled by scaleFactor too: the
// generator works in pixels, and the text graphic divides by its pixelsPerUnit.
//
// Rich text (settings.richText): "<b>", "<i>", "<size=N>" (N whole pixels before scaling),
// "<color=V>" (V "#RRGGBB", "#RRGGBBAA" or one of the names of ParseColor) with their closing tags,
// and "<quad name=value .../>" (the slash optional; attributes size, width; its first unit draws an
// image quad of size × width pixels, the rest of the tag none). An opening tag is a tag only when a
// closing tag of its kind follows that closes it (each closing tag closes the latest open one of its
// kind); anything else is text. Tags advance 0; bold widens by the bold table; size sets the size
// of the units inside (and the line's height); colour tints their vertices; italic changes nothing.
//
// Lines: a line is LineHeight(the largest pixel size on it) × lineSpacing pixels high. '\n' ends a
// line. With horizontal wrapping and an extent width above 0, a unit that would take a line past
// the width breaks it: at the line's last blank when it has one (that blank opens the next line,
// advancing 0), else before the unit (a surrogate pair stays whole; a unit wider than the extent
// stands alone). The next line starts after a '\n' or a breaking blank, else at the unit.
// Vertical truncation keeps the lines that fit wholly in the extent's height; overflow keeps all.
//
// Mesh: four vertices per UTF-16 unit of the kept lines, tags and line feeds included, plus one
// trailing quad at the pen after the last one. A unit's quad spans its advance at the pen and its
// line's height: upper-left, upper-right, lower-right, lower-left (a '\n' or a breaking blank sits
// at the start of the line it opens). Lines are placed in the extents (rectangle corner −pivot ×
// extents) by the nine anchors: x from the left edge, centred ((width − line) / 2), or from the
// right edge; y from the top, centred, or from the bottom by the kept lines' total height.
// No kept line: no vertices. Best fit (a dynamic font only) takes the largest size from
// resizeTextMinSize to resizeTextMaxSize whose lines fit the extents, else the minimum.
// characters: per generated unit its pen (x, line top) and advance, plus the trailing pen;
// lines: first unit, height and top of each kept line. Populating again with an equal text and
// equal settings does nothing (Invalidate forgets the last one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/layout.h"
#include "platform/engine/value_types.h"

namespace engine {

class Canvas;
class Font;
class Text;

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct CharacterInfo {
    char16_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;  // whole pixels
};

namespace FontModel {
int EmPercent(char16_t unit);
int Advance(char16_t unit, int size, FontStyle style);
int LineHeight(int size);
}  // namespace FontModel

// The font's glyph operations (a missing font: the default font; both follow the model).
// RequestCharactersInTexture prepares the glyphs of `characters`; GetCharacterInfo answers every
// unit the font has (false for one it lacks).
void RequestCharactersInTexture(const Font* font, std::string_view characters, int size, FontStyle style);
bool GetCharacterInfo(const Font* font, char16_t ch, CharacterInfo& info, int size, FontStyle style);

// A colour of a rich-text tag: "#RRGGBB", "#RRGGBBAA" or a name (black, blue, brown, cyan, green,
// grey, lime, magenta, orange, purple, red, white, yellow). False for anything else.
bool ParseColor(std::u16string_view value, Color32& out);

struct TextGenerationSettings {
    const Font* font = nullptr;
    int fontSize = 14;  // 0: the font's own size
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = false;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    bool alignByGeometry = false;  // kept; the model has no glyph bearings, so it changes nothing
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Vector2 generationExtents;  // the rectangle laid out in
    Vector2 pivot{0.5f, 0.5f};
    Color color = Color::White();
    float scaleFactor = 1;
    bool updateBounds = false;
    bool generateOutOfBounds = false;
    bool operator==(const TextGenerationSettings&) const = default;
};

struct UICharInfo {
    Vector2 cursorPos;  // pen at the unit: x, and the top of its line
    float charWidth = 0;
};
struct UILineInfo {
    int startCharIdx = 0;
    float height = 0;
    float topY = 0;
};

class TextGenerator {
public:
    TextGenerator() = default;
    explicit TextGenerator(int initialCapacity);

    // Lays `text` out (see the header). False when the settings are refused (a font that is not
    // dynamic given a size or a style): nothing is generated then.
    bool Populate(std::u16string_view text, const TextGenerationSettings& settings);
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    // Populate, logging a refusal against `context` (its name) on the console.
    bool PopulateWithErrors(std::u16string_view text, const TextGenerationSettings& settings, const Object* context);
    void Invalidate();

    int vertexCount() const { return static_cast<int>(quads_.size()) * 4; }
    UIVertex GetVertex(int i) const;  // 0 ≤ i < vertexCount()
    // Quad q's four vertices (0 ≤ q < vertexCount() / 4): sets their position, colour and uv0 only.
    void GetQuad(int q, UIVertex (&quad)[4]) const {
        const Quad& g = quads_[static_cast<std::size_t>(q)];
        quad[0].position = {g.x0, g.top, 0};
        quad[1].position = {g.x1, g.top, 0};
        quad[2].position = {g.x1, g.bottom, 0};
        quad[3].position = {g.x0, g.bottom, 0};
        quad[0].uv0 = {0, 1, 0, 0};
        quad[1].uv0 = {1, 1, 0, 0};
        quad[2].uv0 = {1, 0, 0, 0};
        quad[3].uv0 = {0, 0, 0, 0};
        quad[0].color = quad[1].color = quad[2].color = quad[3].color = g.color;
    }
    float QuadBottom(int q) const { return quads_[static_cast<std::size_t>(q)].bottom; }
    void GetVertices(std::vector<UIVertex>& out) const;
    std::vector<UIVertex> verts() const;
    int characterCount() const { return static_cast<int>(chars_.size()); }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int characterCountVisible() const { return visible_; }
    int fontSizeUsedForBestFit() const { return best_fit_size_; }
    Rect rectExtents() const { return extents_; }

    // The widest line without wrapping, and the lines' height for the extent's width (pixels).
    float GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& settings) const;
    float GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& settings) const;
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) const;
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) const;

    // One laid-out unit (the state a layout pass keeps; text_generator.cpp).
    struct Glyph {
        float advance;
        int size;         // pixel size
        Color32 color;
        std::uint8_t kind;  // 0 visible, 1 tag unit, 2 line feed, 3 quad image
    };
    struct Line {
        int first, end;  // units [first, end) placed on the line
        int start;       // its first unit as the line info reports it
        float width;
        float height;
    };

private:
    struct Quad {
        float x0, x1, top, bottom;
        Color32 color;
    };
    std::vector<Quad> quads_;
    std::vector<UICharInfo> chars_;
    std::vector<UILineInfo> lines_;
    int visible_ = 0;
    int best_fit_size_ = 0;
    Rect extents_;
    // The last generation, to skip an equal one.
    std::u16string last_text_;
    TextGenerationSettings last_settings_;
    bool valid_ = false;
    bool last_ok_ = false;
    // Scratch that keeps its capacity.
    mutable std::vector<Glyph> glyphs_;
    mutable std::vector<Line> layout_;
};

// The engine's font data record: what a text control lays out with.
struct FontData {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    static FontData defaultFontData() { return {}; }
};

// A text component's layout values: the settings for an extent, the layout generator, and its
// own minimum layout sizes (0, as for every text).
TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents);
const TextGenerator& CachedTextGeneratorForLayout(const Text& text);
// Pixels per unit of a text graphic: 1 without a canvas; the canvas's scale factor for a dynamic
// font (or none); else 1 when either size is not positive; else the font's size / `fontSize`.
float PixelsPerUnit(const Canvas* canvas, const Font* font, int fontSize);
// A point in a graphic's space snapped to its canvas's pixel grid: round(p × scale) / scale on a
// pixel-perfect canvas, else unchanged.
Vector2 PixelAdjustPoint(const Canvas* canvas, Vector2 p);
inline float TextMinWidth(const Text&) { return 0; }
inline float TextMinHeight(const Text&) { return 0; }

}  // namespace engine
