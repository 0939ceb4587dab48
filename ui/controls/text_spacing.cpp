/*
 * Spreads the characters of a text by shifting its finished quads, line by line. ModifyMesh
 * derives each line's range in the triangle stream from the text itself, then maps stream
 * positions back to quad vertices and moves those. It relies on one quad per UTF-16 unit, line
 * feeds included.
 */
#include "ui/controls/text_spacing.h"

#include <vector>

#include "core/utf16.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

using namespace engine;

void TextSpacing::OnEnable() {
    UIBehaviour::OnEnable();
    if (Graphic* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void TextSpacing::OnDisable() {
    UIBehaviour::OnDisable();
    if (Graphic* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void TextSpacing::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled() || vh.currentVertCount() == 0) return;
    Text* text = GetComponent<Text>();
    if (text == nullptr) {
        Console::LogError("Missing Text component");
        return;
    }
    const int column = static_cast<int>(text->alignment) % 3;  // 0 left, 1 centre, 2 right
    // The stream has six entries per quad, so its length follows from the vertex count.
    const int stream = vh.currentVertCount() / 4 * 6;
    const std::u16string units = core::ToUtf16(text->GetText());
    std::vector<int> lengths;
    std::size_t at = 0;
    for (std::size_t nl; (nl = units.find(u'\n', at)) != std::u16string::npos; at = nl + 1) lengths.push_back(static_cast<int>(nl - at));
    lengths.push_back(static_cast<int>(units.size() - at));
    const int n = static_cast<int>(lengths.size());
    UIVertex v;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        // "ab\ncd" gives the ranges 0 to 17 (two letters and the line feed) and 18 to 29.
        const Line line(start, lengths[static_cast<std::size_t>(i)] + (last ? 0 : 1));
        const int s = line.StartVertexIndex, t = line.EndVertexIndex;
        start = t + 1;
        // Makes e / 6 the number of characters without the line feed: both lines of "ab\ncd" get
        // 17, hence 2.
        const int e = t - s + (last ? 6 : 0);
        for (int j = s; j <= t; ++j) {
            // The text may hold more characters than the mesh has quads.
            if (j < 0 || j >= stream) continue;
            const int k = (j - s) / 6;
            // For two characters the shifts, in units of Spacing, are 0 and 1 on the left, -0.5
            // and 0.5 in the centre, -1 and 0 on the right. Three centred characters get -1, 0 and
            // 1. The divisions rely on integer truncation toward zero.
            float shift;
            if (column == 0) shift = Spacing * static_cast<float>(k);
            else if (column == 1) shift = ((e / 6 % 2 == 1 ? 0.f : 0.5f) + static_cast<float>(k - e / 12)) * Spacing;
            else shift = Spacing * static_cast<float>((j - e - s) / 6 + 1);
            const int r = j % 6;
            if (r != 4 && r >= 3) continue;  // the stream's duplicates of quad vertices 2 and 0
            // Remainder 4 is quad vertex 3, so position 10 gives vertex 7. Each vertex is visited
            // once; a second visit would shift it twice.
            const int index = 4 * (j / 6) + (r < 3 ? r : 3);
            vh.PopulateUIVertex(v, index);
            v.position.x += shift;
            vh.SetUIVertex(v, index);
        }
    }
}

void SpacingText::SetSpacing(float value) {
    if (value == m_spacing) return;
    m_spacing = value;
    SetVerticesDirty();
}
