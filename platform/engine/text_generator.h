// The deterministic font model and the text generator that measures text with it (the layout
// components that size a text, ContentSizeFitter and LayoutElement, are in layout.h).
//
// Font model: a UTF-16 unit's advance at font size s is the whole number of pixels
//   advance = (s × em + 50) / 100   (integer division; bold and bold-italic: em × 11 / 10 first)
// where em (percent of the size) comes from one table (FontModel::EmPercent):
//   line feed and other control units 0; space 30; "iIjl.,:;'!|" 28; "frt" 35; "mwMW" 85; other
//   printable ASCII 55; CJK, Hangul and full-width forms 100; each surrogate half 50 (a character
//   outside the basic plane, two units, is 100); everything else 60.
// Every font uses the model (a font asset only names it); rich-text tags are not parsed: the
// generator measures tags as the characters they are.
// Lines: a line is (s × 120 + 50) / 100 pixels high, times the line spacing. The preferred width
// is the widest line ('\n' breaks lines, nothing wraps); the preferred height is the number of
// lines times the line height, where with horizontal wrapping and an extent width above 0 a line
// also breaks before the unit that would take it past that width (a unit wider than the extent
// stands alone). An empty text is one line.
#pragma once

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/layout.h"
#include "platform/engine/value_types.h"

namespace engine {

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
// unit (the model has every glyph) and is true.
void RequestCharactersInTexture(const Font* font, std::string_view characters, int size, FontStyle style);
bool GetCharacterInfo(const Font* font, char16_t ch, CharacterInfo& info, int size, FontStyle style);

struct TextGenerationSettings {
    const Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool richText = false;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Vector2 generationExtents;  // the rectangle laid out in
    float scaleFactor = 1;
};

class TextGenerator {
public:
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings) const;
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings) const;
};

// A text component's layout values: the settings for an extent, the layout generator, and its
// own minimum layout sizes (0, as for every text).
TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents);
const TextGenerator& CachedTextGeneratorForLayout(const Text& text);
inline float TextMinWidth(const Text&) { return 0; }
inline float TextMinHeight(const Text&) { return 0; }

}  // namespace engine
