// ExtendText: the engine's text control with emoji and underlined links in its text.
//
//   emoji  "<16>" (one to three digits): looked up in the emoji table; the processed text holds
//          "<quad size=40>" in its place, the square's glyph is made invisible and a child
//          EmojImage shows the emoji over it;
//   links  "<description@value>": drawn as "<color=#rrggbbaa>description</color>" in the link
//          colour, underlined with the font's "_" glyph stretched over each box; a click in a box
//          raises onHrefClick(value, description).
//
// `text` keeps the text as assigned; internalText is what is generated and measured. The
// generator emits one quad per UTF-16 unit of internalText (tags included), so the quad of a
// character is its position in internalText: the emoji's square and a link's description are
// both found at their positions in the processed text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/event_system.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/ui_controls.h"
#include "ui/controls/emoj_image.h"
#include "ui/controls/text_regex.h"

// The link click event: listeners get the link value and the description.
class HrefClickedEvent {
public:
    int AddListener(std::function<void(const std::string&, const std::string&)> l) { return list_.Add(std::move(l)); }
    void RemoveListener(int id) { list_.Remove(id); }
    int ListenerCount() const { return list_.Count(); }
    void Invoke(engine::Object* owner, const std::string& link, const std::string& desc) const { list_.Invoke(owner, link, desc); }

private:
    engine::ListenerList<const std::string&, const std::string&> list_;
};

class ExtendText : public engine::Text, public engine::IPointerClickHandler {
public:
    struct EmojTag {
        int charIndex = 0;  // where the emoji's quad tag starts in internalText
        Emoj emoj;
    };
    struct HrefTag {
        int beginCharIndex = 0;  // the description's first unit in internalText
        int endCharIndex = 0;    // beginCharIndex + the description's length
        std::string desc;
        std::string link;
        std::vector<engine::Rect> boxes;  // in the generator's pixel space, one per line
    };

    static constexpr char16_t underline[] = u"_";
    std::shared_ptr<EmojDatabase> emojDatabase;  // without it no mark-up is processed
    engine::Color linkColor{0, 0, 1, 1};
    engine::Color linkUnderlineColor{0, 0, 1, 1};
    engine::Ref<engine::RectTransform> emojRoot;  // parent of the emoji images (none: own rect)

    HrefClickedEvent& OnHrefClick() { return onHrefClick; }
    const std::u16string& internalTextUnits() const { return internalText; }
    const std::vector<EmojTag>& emojTags() const { return emojTags_; }
    const std::vector<HrefTag>& hrefTags() const { return hrefTags_; }

    // Processes `text` again, then marks the vertices dirty.
    void SetVerticesDirty() override;
    float preferredWidth() const;   // internalText for extents (0, 0), in units
    float preferredHeight() const;  // internalText for extents (rect width, 0), in units
    void ForceRichTextAndAlignByGeometry();
    void SetEnableChild(bool enable);  // the image graphic of every child of the emoji root
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

    static const TextRegex& emojRegex();
    // "<color=#rrggbbaa>": each channel clamped to 0..1, × 255, rounded half to even.
    static std::u16string ColorText(engine::Color c);
    static engine::Color32 ToColor32(engine::Color c);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessText(const std::u16string& text);
    void UpdateEmojChildren();
    void PlaceEmoji(float u);
    void ComputeBoxes();
    void AddUnderlines(engine::VertexHelper& vh, float u);
    engine::RectTransform* EmojRootOrSelf();

    HrefClickedEvent onHrefClick;
    std::u16string internalText;
    std::vector<EmojTag> emojTags_;
    std::vector<HrefTag> hrefTags_;
    engine::UIVertex underlineVerts[4];
    std::vector<engine::UIVertex> generated_;  // the last generation's vertices (pixel space)
};
QN_TYPE(ExtendText, engine::Behaviour)
