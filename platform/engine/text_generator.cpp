#include "platform/engine/text_generator.h"

#include <algorithm>

#include "platform/engine/text_units.h"
#include "platform/engine/ui_controls.h"

namespace engine {

namespace FontModel {

int EmPercent(char16_t u) {
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return 0;
    if (u < 0x7F) {
        switch (u) {
            case ' ': return 30;
            case 'i': case 'I': case 'j': case 'l': case '.': case ',': case ':': case ';': case '\'':
            case '!': case '|': return 28;
            case 'f': case 'r': case 't': return 35;
            case 'm': case 'w': case 'M': case 'W': return 85;
            default: return 55;
        }
    }
    if (u >= 0xD800 && u <= 0xDFFF) return 50;
    if ((u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
        (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
        (u >= 0xFFE0 && u <= 0xFFE6))
        return 100;
    return 60;
}

int Advance(char16_t unit, int size, FontStyle style) {
    int em = EmPercent(unit);
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) em = em * 11 / 10;
    return (size * em + 50) / 100;
}

int LineHeight(int size) { return (size * 120 + 50) / 100; }

}  // namespace FontModel

void RequestCharactersInTexture(const Font*, std::string_view, int, FontStyle) {}

bool GetCharacterInfo(const Font*, char16_t ch, CharacterInfo& info, int size, FontStyle style) {
    info.index = ch;
    info.size = size;
    info.style = style;
    info.advance = FontModel::Advance(ch, size, style);
    return true;
}

using text_units::ForEachUnit;

float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& s) const {
    int widest = 0, line = 0;
    ForEachUnit(text, [&](char16_t u) {
        if (u == u'\n') {
            widest = std::max(widest, line);
            line = 0;
            return;
        }
        line += FontModel::Advance(u, s.fontSize, s.fontStyle);
    });
    return static_cast<float>(std::max(widest, line));
}

float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& s) const {
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.generationExtents.x > 0;
    int lines = 1, line = 0;
    ForEachUnit(text, [&](char16_t u) {
        if (u == u'\n') {
            ++lines;
            line = 0;
            return;
        }
        const int a = FontModel::Advance(u, s.fontSize, s.fontStyle);
        if (wrap && line > 0 && static_cast<float>(line + a) > s.generationExtents.x) {
            ++lines;
            line = 0;
        }
        line += a;
    });
    return static_cast<float>(lines) * static_cast<float>(FontModel::LineHeight(s.fontSize)) * s.lineSpacing;
}

TextGenerationSettings GetGenerationSettings(const Text& text, Vector2 extents) {
    TextGenerationSettings s;
    s.font = text.font.get();
    s.fontSize = text.fontSize;
    s.fontStyle = text.fontStyle;
    s.lineSpacing = text.lineSpacing;
    s.richText = text.supportRichText;
    s.horizontalOverflow = text.horizontalOverflow;
    s.verticalOverflow = text.verticalOverflow;
    s.generationExtents = extents;
    return s;
}

const TextGenerator& CachedTextGeneratorForLayout(const Text&) {
    static const TextGenerator generator;
    return generator;
}

}  // namespace engine
