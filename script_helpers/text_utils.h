// TextUtils: how large a string would be in a UI text component, whether the newest of several
// texts repeats the earlier ones, and whether typed text holds a character the UI refuses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/value_types.h"

namespace engine {
class Text;
}

class TextUtils {
public:
    // The refusal patterns, in order: "\p{Cs}", "\p{Co}", "\p{Cn}", "[\u2702-\u27B0]".
    static const std::vector<std::string> patten;

    // The preferred (width, height) of `s` in `text` laid out in its current rectangle; (0, 0)
    // for a missing text component.
    static engine::Vector2 GetTextStringPreferSize(std::string_view s, const engine::Text* text);
    // The size `text` takes for `s` under its content-size fitter and layout element; its
    // rectangle's size without a fitter.
    static engine::Vector2 GetTextStringRealSize(std::string_view s, const engine::Text* text);
    // Whether the last text has a character-count cosine above 0.85 with more than two earlier
    // ones (a missing text counts as empty). False for a missing list or fewer than two texts.
    static bool CheckedSimilarStr(const std::optional<std::vector<std::optional<std::string>>>& strarr);
    // Whether a pattern of `patten` matches somewhere in the text.
    static bool FilterEmoji(std::u16string_view addedChar);
    static bool FilterEmoji(std::string_view addedChar);

    // Whether any of `patterns`, in order, matches somewhere in `text`. Text is matched as UTF-16
    // units: a surrogate half (each half of a pair, too) is a character of category Cs of its own,
    // matched by "\p{Cs}", "\p{C}" or a class range "[\uXXXX-\uYYYY]" that holds it; the other
    // units are matched as characters by PCRE2 ("\uXXXX" names a unit in a pattern).
    static bool AnyPatternMatches(const std::vector<std::string>& patterns, std::u16string_view text);
};
