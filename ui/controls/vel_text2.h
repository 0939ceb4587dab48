// VelText2: a text graphic on BaseText_SC whose mesh hook adds break tags ("<br>" and its forms),
// links ("<a href=V>text</a>", drawn in the colour HrefColor names and raising onHrefClick with V
// when clicked), letter spacing that skips rich-text tags and follows the horizontal alignment, and
// textLayoutMap, the characters of the output text as laid out, per line.
//
// Mesh mapping: the generator emits one quad per UTF-16 unit of the output text (tags and line
// feeds included) and one trailing quad, so the quad of output position p has vertices 4p to
// 4p + 3; the quad that opens each line after the first is that line's separator.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/event_system.h"
#include "ui/controls/base_text_sc.h"
#include "ui/controls/href_info.h"
#include "ui/controls/text_regex.h"

enum class HrefColor { blue = 0, red = 1, green = 2 };

class VelText2 : public BaseText_SC, public engine::IPointerClickHandler {
public:
    std::optional<std::string> languageKey;  // kept for scripts
    bool m_bHasReplace = false;              // kept for scripts
    bool HasReplace() const { return m_bHasReplace; }
    void SetHasReplace(bool on) { m_bHasReplace = on; }
    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    HrefColor hrefColor() const { return _href_Color; }
    void SetHrefColor(HrefColor c) { _href_Color = c; }
    static std::u16string_view HrefColorName(HrefColor c);
    float spacing() const { return m_spacing; }
    void SetSpacing(float value);  // percent of the font size; a different value dirties the vertices
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }

    // One list per laid-out line: the output text's characters drawn on it, line breaks excluded.
    std::vector<std::u16string> textLayoutMap;

    // The text with break tags converted and links rewritten into colour tags; rebuilds the link
    // list (with empty boxes until the next mesh generation).
    std::u16string GetOutputText() const;
    // "<br>", "<br />", "<br/>", "<BR>", "<BR />", "<BR/>" become line breaks.
    static std::u16string SupportBRTag(std::u16string text);
    // Matches `pattern` from the start of `text` and runs `action` on the match (it rewrites the
    // text), again and again while the text before that action had a further match after it.
    using MatchAction = std::function<void(const TextRegex::Match&, std::u16string&)>;
    static void RegexMatchLoop(const TextRegex& pattern, std::u16string& text, const MatchAction& action);
    // Per unit: 1 visible, 0 part of a bold, italic, size or colour tag, 2 a line break or "|".
    static std::vector<int> GetTextFilter(std::u16string_view text);
    // The text without its bold, italic, size and colour tags.
    static std::u16string GetDisplayText(std::u16string text);
    // Every line of textLayoutMap followed by a line break.
    std::u16string GetBuildTextFormMap() const;
    void SpacingPopulateMesh(engine::VertexHelper& mesh);
    void OnPopulateMeshDo(engine::VertexHelper& toFill) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Preferred sizes of the output text.
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    static const TextRegex& s_tag_b_Regex();
    static const TextRegex& s_tag_i_Regex();
    static const TextRegex& s_tag_size_Regex();
    static const TextRegex& s_tag_color_Regex();
    static const TextRegex& s_HrefRegex();

private:
    void ComputeHrefBoxes(engine::VertexHelper& mesh);
    // The x shift of each quad of a mesh of `vertexCount` vertices; false when nothing moves.
    bool SpacingShifts(int vertexCount, std::vector<float>& dx) const;
    std::vector<float> shifts_;  // scratch that keeps its capacity
    // What the letter spacing reads of the laid-out text (GetBuildTextFormMap), for that text.
    struct SpacingLayout {
        bool valid = false, rich = false;
        std::u16string text;
        std::vector<int> lineLengths;  // of the display text's lines
        std::vector<int> filter;       // GetTextFilter of the text
    };
    mutable SpacingLayout spacingLayout_;

    mutable std::vector<HrefInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;
    HrefColor _href_Color = HrefColor::blue;
    float m_spacing = 0;
};
QN_TYPE(VelText2, engine::Behaviour)
