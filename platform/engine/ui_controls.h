// UI controls of the engine: text, sliders and buttons whose clicks tests press (the event system
// and its input modules are in event_system.h and ui_events.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/listener_list.h"
#include "platform/engine/event_system.h"
#include "platform/engine/ui_events.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/ui.h"

namespace engine {

// The engine's text control: lays its text out with the text generator (text_generator.h) at
// its rectangle's size and draws every generated quad but the trailing one, scaled by
// 1 / pixelsPerUnit.
class Text : public MaskableGraphic {
public:
    const std::string& GetText() const { return text_; }
    // A different text dirties the vertices and the layout.
    virtual void SetText(std::string t);
    std::shared_ptr<Font> font;  // the font asset drawn with; none: the default
    // How the text is laid out (text_generator.h measures it).
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    float pixelsPerUnit() const;
    TextGenerator& cachedTextGenerator() { return generator_; }
    Object* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
    TextGenerator generator_;
};

// A bar whose value lies in [MinValue, MaxValue] (0 and 1 by default); a value outside is clamped.
class Slider final : public Behaviour {
public:
    float Value() const { return value_; }
    void SetValue(float v);
    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    void SetRange(float min, float max);  // min ≤ max, else refused with a console error

private:
    float value_ = 0, min_ = 0, max_ = 1;
};

// How a selectable control shows its states.
enum class SelectionTransition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

// A button: its click listeners run, in the order added, when it is pressed while interactable and
// active in the hierarchy. A listener may remove listeners or destroy the button.
class Button : public Behaviour {
public:
    using Listener = std::function<void()>;
    // Returns an id for RemoveListener.
    int AddListener(Listener l);
    void RemoveListener(int id);
    void RemoveAllListeners();
    int ListenerCount() const { return listeners_.Count(); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // A click (as a test or the input would make it); false when the button took none.
    bool Press();
    SelectionTransition transition = SelectionTransition::ColorTint;

private:
    ListenerList<> listeners_;
    bool interactable_ = true;
};

// For tests: a click on the node at `path`, a path from a root through active objects
// ("Canvas/Dialog/Ok"), as GameObject::Find reads it. False when no such node is active, it has no
// button, or its button took no click.
bool ClickNode(std::string_view path);

namespace detail {
void RegisterControlTemplateComponents();  // "Text", "Slider", "Button", "InputField", "Toggle", "ScrollRect", "EventSystem"
}

}  // namespace engine
