// VelTextIncSprites: a text graphic that lays its text out with the engine's text generator itself
// (it is not the engine's text control; the font data, the generators and the mesh generation are
// BaseTextGraphic's) and adds inline sprites and links to rich text.
//
//   quad tags  "<quad name=N size=S />": the generator reserves a square for the tag; the glyph
//              quads of the tag are hidden (first UV zeroed) and the companion SpriteGraphic draws
//              sprite N of the sprite sheet in the square;
//   links      "<a href=V>text</a>": the tags are removed from the drawn text (m_Text), the link
//              text keeps its place, and a click inside its boxes raises onHrefClick with V.
//
// Index rules: the generator emits four vertices per UTF-16 unit of m_Text (tags included) plus a
// trailing quad that is never drawn, so unit p owns mesh vertices 4p to 4p + 3. A link's range
// counts the units of originalText with its well-formed links reduced to their text, which equal
// those of m_Text. The square of a quad tag is the one quad of the tag's units the generator gave
// a width (the generator may put it on the tag's first or last unit).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/event_system.h"
#include "platform/engine/font.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/ui.h"
#include "ui/controls/base_text_sc.h"
#include "ui/controls/font_update_tracker.h"
#include "ui/controls/href_info.h"
#include "ui/controls/sprite_graphic.h"
#include "ui/controls/text_regex.h"

class VelTextIncSprites : public BaseTextGraphic,
                          public engine::IPointerClickHandler,
                          public IFontTrackedText {
public:
    // Language hook installed at start-up: called on wake with (languageKey, control).
    static inline core::Delegate<void(int64_t languageKey, VelTextIncSprites* control)> OnAwake;

    bool m_bHasReplace = false;  // a text was assigned: the language hook is not called any more
    int64_t languageKey = 0;     // 0: none
    bool autoFix = false;        // round the world position up to hundredths at start
    std::string _href_Color = "blue";  // kept for scripts
    int id = 0;                        // kept for scripts

    // ---- font data (BaseTextGraphic's): a different value is stored and calls SetAllDirty ----

    // ---- text ----
    // The drawn text (textUnits, text): originalText without its link tags.
    const std::u16string& originalTextUnits() const { return originalText; }
    // Empty over empty: nothing at all. Empty over a text: both emptied, SetAllDirty. A text other
    // than originalText: stored, m_Text = it without "<a href=…>" and "</a>" (any case), SetAllDirty.
    // Every call that gets past the first case sets m_bHasReplace.
    virtual void SetText(std::u16string value);
    void SetText(std::string_view utf8);

    // Re-reads the quad tags, shows the companion exactly while there is one, marks everything dirty.
    void SetAllDirty() override;
    // A font texture was rebuilt (VelFontUpdateTracker): regenerate, unless this control is
    // generating right now.
    void FontTextureChanged() override;

    // ---- links ----
    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
    const std::vector<TextPlusDataSpriteInfo>& tagInfos() const { return listTagInfo; }
    // Rebuilds m_HrefInfos from originalText (boxes empty until the mesh is generated).
    void UpdateHrefInfo();
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // ---- measuring ----
    // The drawn text with each well-formed link reduced to its text (measured with a link list of
    // its own: the clickable list is left alone).
    std::u16string GetPureText() const;
    static std::u16string SupportBRTag(std::u16string text);
    // For scripts: every "<color=…>" (case-sensitive) and then every "</color>" (any case) removed.
    static std::string DeleteRichText_Color(std::string_view text);
    float PreferredWidth() const override;
    float PreferredHeight() const override;

    // ---- the companion ----
    bool supportSpriteGraphic() const { return _supportSpriteGraphic; }
    void SetSupportSpriteGraphic(bool value);  // a change runs switchSpriteGraphic
    const std::shared_ptr<engine::Material>& spriteGraphic_Material() const { return _spriteGraphic_Material; }
    void SetSpriteGraphic_Material(std::shared_ptr<engine::Material> value);
    engine::Color spriteGraphic_Color() const { return _spriteGraphic_Color; }
    void SetSpriteGraphic_Color(engine::Color value);
    const std::shared_ptr<SpriteAsset>& spriteGraphic_SpriteAsset() const { return _spriteGraphic_SpriteAsset; }
    void SetSpriteGraphic_SpriteAsset(std::shared_ptr<SpriteAsset> value);
    SpriteGraphic* spriteGraphic() const { return m_spriteGraphic.Get(); }
    // With supportSpriteGraphic: spriteGraphicInit; else the companion's object is disposed.
    void switchSpriteGraphic();
    // Finds a SpriteGraphic on the control or below it, or makes the child "spriteGraphic#".
    void spriteGraphicInit();
    // A new object on layer 5 under `parent` (local pose kept) with a rect set in this order:
    // pivot, anchors min, anchors max, local position (x, y, 0), anchored position, size delta.
    static engine::GameObject* CreatePrefab_UIBase(engine::Transform* parent, float x, float y, float w, float h,
                                                   float anchorsMinX, float anchorsMinY, float anchorsMaxX,
                                                   float anchorsMaxY, float pivotX, float pivotY);

    // Tracked-font interface.
    engine::Font* TrackedFont() const override { return font(); }
    engine::Object* TrackedObject() override { return this; }

    // The pattern of a quad tag and of a link.
    static const TextRegex& SpriteRegex();
    static const TextRegex& s_HrefRegex();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    void FontDataChanged(bool layout) override;  // SetAllDirty
    void TrackFont() override;
    void UntrackFont() override;

private:
    void ReadQuadTags();
    void PlaceSprites(engine::VertexHelper& mesh);
    void ComputeHrefBoxes(engine::VertexHelper& mesh);
    // originalText reduced to its link texts; the links found go to `infos`.
    std::u16string ReduceLinks(std::vector<HrefInfo>& infos) const;

    std::u16string originalText;
    bool _supportSpriteGraphic = false;
    std::shared_ptr<engine::Material> _spriteGraphic_Material;
    engine::Color _spriteGraphic_Color = engine::Color::White();
    std::shared_ptr<SpriteAsset> _spriteGraphic_SpriteAsset;
    engine::CanvasRenderer* _canvasRenderer = nullptr;
    engine::Ref<SpriteGraphic> m_spriteGraphic;
    std::vector<TextPlusDataSpriteInfo> listTagInfo;
    std::vector<HrefInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;
    std::vector<engine::UIVertex> spriteVerts_;  // scratch that keeps its capacity
};
QN_TYPE(VelTextIncSprites, engine::Behaviour)
