/*
 * Refuses typed characters by pattern, measures a string in a UI text component, and detects a
 * text that repeats earlier ones. Pattern checks use a cache of compiled patterns: surrogate
 * halves are compared unit by unit, and the stretches between them go to PCRE2 as UTF-8. The size
 * methods share helpers that read the component's rectangle and ask the engine's text generator
 * for preferred sizes. The similarity check stands apart and counts the earlier texts close to the
 * last one.
 */
#include "script_helpers/text_utils.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <unordered_map>

#include "core/utf16.h"
#include "nlp/count_vectorizer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"

const std::vector<std::string> TextUtils::patten = {"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\\u2702-\\u27B0]"};

namespace {

// One pattern, ready to test UTF-16 text.
class UnitPattern {
public:
    explicit UnitPattern(const std::string& source) {
        int err = 0;
        PCRE2_SIZE at = 0;
        code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                  PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_BSUX, &err, &at, nullptr));
        if (code_) data_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
        surrogates_ = source == "\\p{Cs}" || source == "\\p{C}";
        ReadRanges(source);
    }
    // Unanchored search over a run of units.
    bool Search(std::u16string_view text) const {
        std::size_t i = 0;
        while (i < text.size()) {
            if (core::IsSurrogate(text[i])) {
                if (MatchesSurrogate(text[i])) return true;
                ++i;
                continue;
            }
            // text[i] is no surrogate here, so the run is not empty and i moves forward. Each run
            // is searched alone, so no match can span a surrogate.
            std::size_t j = i;
            while (j < text.size() && !core::IsSurrogate(text[j])) ++j;
            if (SearchPlain(text.substr(i, j - i))) return true;
            i = j;
        }
        return false;
    }

private:
    bool MatchesSurrogate(char16_t u) const {
        if (surrogates_) return true;
        for (const auto& [lo, hi] : ranges_)
            if (u >= lo && u <= hi) return true;
        return false;
    }
    bool SearchPlain(std::u16string_view run) const {
        if (!code_) return false;
        const std::string utf8 = core::ToUtf8(run);
        // A negative result means no match or a match error; both count as no hit.
        return pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0, 0, data_.get(),
                           nullptr) >= 0;
    }
    // The ranges of a class made only of "\uXXXX" and "\uXXXX-\uYYYY" items.
    void ReadRanges(const std::string& s) {
        if (s.size() < 2 || s.front() != '[' || s.back() != ']') return;
        std::size_t i = 1;
        const auto unit = [&](char16_t& out) {
            if (i + 6 > s.size() - 1 || s[i] != '\\' || s[i + 1] != 'u') return false;
            out = static_cast<char16_t>(std::stoul(s.substr(i + 2, 4), nullptr, 16));
            i += 6;
            return true;
        };
        std::vector<std::pair<char16_t, char16_t>> ranges;
        while (i < s.size() - 1) {
            char16_t lo = 0, hi = 0;
            if (!unit(lo)) return;
            hi = lo;
            if (i < s.size() - 1 && s[i] == '-') {
                ++i;
                if (!unit(hi)) return;
            }
            ranges.emplace_back(lo, hi);
        }
        // Stored only once the whole class has been read, so a class with any other content leaves
        // ranges_ empty, not half filled.
        ranges_ = std::move(ranges);
    }

    struct CodeFree {
        void operator()(pcre2_code* c) const { pcre2_code_free(c); }
    };
    struct DataFree {
        void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
    };
    std::unique_ptr<pcre2_code, CodeFree> code_;
    std::unique_ptr<pcre2_match_data, DataFree> data_;
    bool surrogates_ = false;
    std::vector<std::pair<char16_t, char16_t>> ranges_;
};

// The map holds pointers, so a returned reference stays valid when later insertions rehash it. A
// source that failed to compile is cached too and is not tried again.
const UnitPattern& Compiled(const std::string& source) {
    static std::unordered_map<std::string, std::unique_ptr<UnitPattern>> cache;
    auto& slot = cache[source];
    if (!slot) slot = std::make_unique<UnitPattern>(source);
    return *slot;
}

engine::Vector2 RectOf(const engine::Text& text) {
    const engine::GameObject* go = text.GetGameObject();
    const auto* rt = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (rt == nullptr) return {};
    const engine::Rect r = rt->GetRect();
    return {r.width, r.height};
}

engine::Vector2 Preferred(std::string_view s, const engine::Text& text, engine::Vector2 extents) {
    const engine::TextGenerationSettings settings = engine::GetGenerationSettings(text, extents);
    const engine::TextGenerator& gen = engine::CachedTextGeneratorForLayout(text);
    return {gen.GetPreferredWidth(s, settings), gen.GetPreferredHeight(s, settings)};
}

}  // namespace

bool TextUtils::AnyPatternMatches(const std::vector<std::string>& patterns, std::u16string_view text) {
    for (const std::string& p : patterns)
        if (Compiled(p).Search(text)) return true;
    return false;
}

bool TextUtils::FilterEmoji(std::u16string_view addedChar) { return AnyPatternMatches(patten, addedChar); }

bool TextUtils::FilterEmoji(std::string_view addedChar) { return FilterEmoji(core::ToUtf16(addedChar)); }

engine::Vector2 TextUtils::GetTextStringPreferSize(std::string_view s, const engine::Text* text) {
    if (text == nullptr || text->IsDestroyed()) return {};
    return Preferred(s, *text, RectOf(*text));
}

engine::Vector2 TextUtils::GetTextStringRealSize(std::string_view s, const engine::Text* text) {
    if (text == nullptr || text->IsDestroyed()) return {};
    const engine::Vector2 e = RectOf(*text);
    const engine::GameObject* go = text->GetGameObject();
    const auto* fitter = go ? go->GetComponent<engine::ContentSizeFitter>() : nullptr;
    if (fitter == nullptr) return e;
    const auto* layout = go->GetComponent<engine::LayoutElement>();
    // Both preferred sizes are measured with the current rectangle as extents; the width picked
    // below does not feed back into the height.
    const engine::Vector2 pref = Preferred(s, *text, e);
    using Fit = engine::ContentSizeFitter::FitMode;
    // Decides one axis. A layout value of -1 means unset and falls back to the text's own size: in
    // PreferredSize mode, a layout value of 120 beats a text value of 80, while -1 gives 80. A
    // layout value of 0 counts as set.
    const auto pick = [](Fit mode, float own, float layoutMin, float layoutPref, float textMin, float textPref) {
        switch (mode) {
            case Fit::MinSize: return layoutMin != -1 ? layoutMin : textMin;
            case Fit::PreferredSize: return layoutPref != -1 ? layoutPref : textPref;
            default: return own;
        }
    };
    const float w = pick(fitter->horizontalFit, e.x, layout ? layout->minWidth : -1, layout ? layout->preferredWidth : -1,
                         engine::TextMinWidth(*text), pref.x);
    const float h = pick(fitter->verticalFit, e.y, layout ? layout->minHeight : -1, layout ? layout->preferredHeight : -1,
                         engine::TextMinHeight(*text), pref.y);
    return {w, h};
}

bool TextUtils::CheckedSimilarStr(const std::optional<std::vector<std::optional<std::string>>>& strarr) {
    if (!strarr || strarr->size() < 2) return false;
    const std::u16string last = core::ToUtf16(strarr->back().value_or(""));
    NLP::CountVectorizer vectorizer;
    std::vector<std::u16string> pair(2);
    int similar = 0;
    // The bound leaves out the last text itself. The hits need not be adjacent, and the third one
    // ends the loop, so a list of fewer than four texts can never give true.
    for (std::size_t i = 0; i + 1 < strarr->size(); ++i) {
        pair[0] = core::ToUtf16((*strarr)[i].value_or(""));
        pair[1] = last;
        if (vectorizer.fit(pair) > 0.85f && ++similar > 2) return true;
    }
    return false;
}
