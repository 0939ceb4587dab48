// BaseTextGraphic: what the framework's own text graphics share: the font data and its accessors,
// the drawn text, the two generators, the generation settings, the mesh generation (the text laid
// out with the engine's text generator, scaled to units and rounded like the engine's text
// control, the generator's trailing quad never drawn), the preferred sizes and the font tracking.
// A control says what a changed font field dirties (FontDataChanged) and which tracker keeps it
// (TrackFont, UntrackFont). BaseText_SC: the framework's text graphic on it, with the mesh
// generation as the hook OnPopulateMeshDo (a derived control replaces only the hook) and its own
// font tracker (FontUpdateTracker_SC). Without a font either draws nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/font.h"
#include "platform/engine/layout.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/ui.h"

class BaseTextGraphic : public engine::MaskableGraphic, public engine::ILayoutElement {
public:
    // Font data. A different value is stored and reported to FontDataChanged; an equal one does
    // nothing. A different font leaves the tracker, is stored, joins it again and dirties
    // everything.
    engine::Font* font() const { return m_FontData.font.get(); }
    const std::shared_ptr<engine::Font>& fontAsset() const { return m_FontData.font; }
    void SetFont(std::shared_ptr<engine::Font> value);
    bool supportRichText() const { return m_FontData.richText; }
    void SetSupportRichText(bool value);
    bool resizeTextForBestFit() const { return m_FontData.bestFit; }
    void SetResizeTextForBestFit(bool value);
    int resizeTextMinSize() const { return m_FontData.minSize; }
    void SetResizeTextMinSize(int value);
    int resizeTextMaxSize() const { return m_FontData.maxSize; }
    void SetResizeTextMaxSize(int value);
    engine::TextAnchor alignment() const { return m_FontData.alignment; }
    void SetAlignment(engine::TextAnchor value);
    int fontSize() const { return m_FontData.fontSize; }
    void SetFontSize(int value);
    engine::HorizontalWrapMode horizontalOverflow() const { return m_FontData.horizontalOverflow; }
    void SetHorizontalOverflow(engine::HorizontalWrapMode value);
    engine::VerticalWrapMode verticalOverflow() const { return m_FontData.verticalOverflow; }
    void SetVerticalOverflow(engine::VerticalWrapMode value);
    float lineSpacing() const { return m_FontData.lineSpacing; }
    void SetLineSpacing(float value);
    engine::FontStyle fontStyle() const { return m_FontData.fontStyle; }
    void SetFontStyle(engine::FontStyle value);

    // The drawn text.
    const std::u16string& textUnits() const { return m_Text; }
    std::string text() const;

    float pixelsPerUnit() const;
    engine::Object* mainTexture() const override;
    engine::TextGenerationSettings GetGenerationSettings(engine::Vector2 extents) const;
    static engine::Vector2 GetTextAnchorPivot(engine::TextAnchor anchor);
    engine::TextGenerator& cachedTextGenerator();
    engine::TextGenerator& cachedTextGeneratorForLayout() const;
    void AssignDefaultFont();  // the engine's built-in font
    bool FontRebuildGuard() const { return m_DisableFontTextureRebuiltCallback; }

    // Layout element: minimum 0, flexible -1, priority 0; the preferred sizes are the control's.
    float MinWidth() const override { return 0; }
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

protected:
    BaseTextGraphic() = default;

    // A font field changed (`layout`: false for one that moves the vertices only).
    virtual void FontDataChanged(bool layout) = 0;
    virtual void TrackFont() = 0;
    virtual void UntrackFont() = 0;

    void OnEnable() override;   // joins the tracker
    void OnDisable() override;  // leaves it
    void OnDestroy() override;  // a control disabled when destroyed leaves the tracker too
    void UpdateGeometry() override;  // with a font only
    // A font's glyph texture was rebuilt: regenerate (not while this control generates).
    void RegenerateForFontTexture();
    // Generates m_Text into `toFill`: every quad but the generator's last, in units, rounded.
    void GenerateTextMesh(engine::VertexHelper& toFill);
    // Preferred size of `units` measured with the layout generator (a height within `width`).
    float PreferredWidthOf(std::u16string_view units) const;
    float PreferredHeightOf(std::u16string_view units, float width) const;
    // Units per pixel and the rounding offset of the generated mesh (zero unless the canvas snaps).
    engine::Vector2 RoundingOffset(const engine::TextGenerator& gen, float unitsPerPixel) const;

    engine::FontData m_FontData = engine::FontData::defaultFontData();
    std::u16string m_Text;
    std::unique_ptr<engine::TextGenerator> m_TextCache;
    mutable std::unique_ptr<engine::TextGenerator> m_TextCacheForLayout;
    bool m_DisableFontTextureRebuiltCallback = false;
    engine::UIVertex m_TempVerts[4];

    // Stores a different value and reports it to FontDataChanged.
    template <class T>
    void SetField(T& field, T value, bool layout = true);
};

class BaseText_SC : public BaseTextGraphic {
public:
    BaseText_SC();

    // Changes of the font data dirty the vertices and the layout (alignByGeometry: the vertices
    // only).
    bool alignByGeometry() const { return m_FontData.alignByGeometry; }
    void SetAlignByGeometry(bool value);

    // The text as assigned. An empty text over an empty one does nothing; an empty one over a
    // text dirties the vertices; any other different text dirties the vertices and the layout.
    virtual void SetText(std::u16string value);
    void SetText(std::string_view utf8);

    // The font's glyph texture was rebuilt: regenerate (not while this control generates).
    void FontTextureChanged();

    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // The mesh hook: generates `text` and copies every quad but the generator's last.
    virtual void OnPopulateMeshDo(engine::VertexHelper& toFill);

protected:
    void FontDataChanged(bool layout) override;
    void TrackFont() override;
    void UntrackFont() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;  // the hook, with a font only
    using BaseTextGraphic::PreferredHeightOf;
    // Preferred height of `units` within the pixel-adjusted width.
    float PreferredHeightOf(std::u16string_view units) const;
};
