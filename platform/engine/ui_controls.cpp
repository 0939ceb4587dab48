/*
 * Draws text, keeps slider values in range, delivers button clicks and builds controls from JSON
 * templates. Text changes mark the graphic dirty, and the mesh is made later, when OnPopulateMesh
 * runs the generator and scales its vertices back to canvas units. Clicks from tests go through
 * ClickNode to Button::Press, which checks the button's state before its listeners run. The
 * template functions parse their fields, add the component and then apply values through the same
 * setters that code uses.
 */
#include "platform/engine/json_read.h"
#include "platform/engine/ui_controls.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/engine/font.h"
#include "platform/engine/text_units.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/toggle.h"

namespace engine {

void Text::SetText(std::string t) {
    // Setting the same text again returns early and so costs no mesh or layout rebuild.
    if (t == text_) return;
    text_ = std::move(t);
    SetVerticesDirty();
    SetLayoutDirty();
}

float Text::pixelsPerUnit() const { return PixelsPerUnit(canvas(), font.get(), fontSize); }

Object* Text::mainTexture() const {
    // A missing font and a font without a texture both fall back to the white texture.
    if (Object* t = font ? font->mainTexture() : nullptr) return t;
    return DefaultWhiteTexture().get();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    TextGenerationSettings s = GetGenerationSettings(*this, {r.width, r.height});
    // The generator works in pixels: this factor scales the text up, and u below scales the
    // positions back. With 2 pixels per unit, a vertex at x = 30 lands at 15.
    s.scaleFactor = pixelsPerUnit();
    generator_.PopulateWithErrors(text_units::ToUnits(text_), s, this);
    const float u = 1 / s.scaleFactor;
    UIVertex quad[4];
    // The last four vertices are left out. Eight vertices give count 4 and one quad; with none the
    // count is -4 and the loop does not run.
    const int count = generator_.vertexCount() - 4;
    for (int i = 0; i < count; ++i) {
        // i & 3 cycles through 0 to 3, so the four slots are reused and a quad is added each time
        // the last one is filled.
        UIVertex& v = quad[i & 3];
        v = generator_.GetVertex(i);
        v.position = {v.position.x * u, v.position.y * u, 0};
        if ((i & 3) == 3) vh.AddUIVertexQuad(quad);
    }
}

void Slider::SetValue(float v) { value_ = std::clamp(v, min_, max_); }

void Slider::SetRange(float min, float max) {
    // Written as a negation so that a NaN bound, which fails every comparison, is refused too. The
    // old range and value then stay as they were.
    if (!(min <= max)) {
        Console::LogError("A slider's range needs min ≤ max");
        return;
    }
    min_ = min;
    max_ = max;
    // The value must follow the new range: a value of 0.2 becomes 2 when the range changes to
    // 2..5.
    value_ = std::clamp(value_, min_, max_);
}

int Button::AddListener(Listener l) { return listeners_.Add(std::move(l)); }
void Button::RemoveListener(int id) { listeners_.Remove(id); }
void Button::RemoveAllListeners() { listeners_.Clear(); }

bool Button::Press() {
    // True means that the button took the click, even if it has no listeners.
    if (IsDestroyed() || !interactable_ || !IsActiveAndEnabled()) return false;
    listeners_.Invoke(this);
    return true;
}

// Presses the button directly, without a raycast or pointer events, so an object covering the
// button does not stop the click.
bool ClickNode(std::string_view path) {
    GameObject* go = GameObject::Find(path);
    Button* b = go ? go->GetComponent<Button>() : nullptr;
    return b && b->Press();
}

void detail::RegisterControlTemplateComponents() {
    using json = nlohmann::json;
    RegisterTemplateComponent("Text", [](GameObject* go, const std::string& fields) {
        json j = TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        Text* t = go->AddComponent<Text>();
        if (j.contains("text")) {
            if (!j["text"].is_string()) return false;
            t->SetText(j["text"].get<std::string>());
        }
        if (j.contains("font")) {
            if (!j["font"].is_string()) return false;
            // Makes a new Font for this component and sets only its name here.
            t->font = std::make_shared<Font>();
            t->font->SetName(j["font"].get<std::string>());
        }
        return true;
    });
    RegisterTemplateComponent("Slider", [](GameObject* go, const std::string& fields) {
        json j = TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        Slider* s = go->AddComponent<Slider>();
        if (j.contains("value")) {
            if (!j["value"].is_number()) return false;
            // The slider still has its default range of 0 to 1 here, so a template value of 5 ends
            // up as 1.
            s->SetValue(j["value"].get<float>());
        }
        return true;
    });
    RegisterTemplateComponent("Button", [](GameObject* go, const std::string&) { return go->AddComponent<Button>() != nullptr; });
    // {"text": "...", "characterLimit": n}, both optional.
    RegisterTemplateComponent("InputField", [](GameObject* go, const std::string& fields) {
        json j = TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        // Both fields are checked before the component is added, so a refused template leaves no
        // input field on the object.
        if (j.contains("text") && !j["text"].is_string()) return false;
        if (j.contains("characterLimit") && !j["characterLimit"].is_number_integer()) return false;
        InputField* f = go->AddComponent<InputField>();
        // The limit goes in before the text, so SetText runs with the template's limit already
        // set.
        if (j.contains("characterLimit")) f->SetCharacterLimit(j["characterLimit"].get<int>());
        if (j.contains("text")) f->SetText(j["text"].get<std::string>());
        return true;
    });
    // {"isOn": bool}, optional.
    RegisterTemplateComponent("Toggle", [](GameObject* go, const std::string& fields) {
        json j = TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        if (j.contains("isOn") && !j["isOn"].is_boolean()) return false;
        Toggle* t = go->AddComponent<Toggle>();
        if (j.contains("isOn")) t->SetIsOnWithoutNotify(j["isOn"].get<bool>());
        return true;
    });
    // {"horizontal": bool, "vertical": bool}, optional; the content and viewport are set by code.
    RegisterTemplateComponent("ScrollRect", [](GameObject* go, const std::string& fields) {
        json j = TryParseJson<json>(fields);
        if (!j.is_object()) return false;
        for (const char* k : {"horizontal", "vertical"})
            if (j.contains(k) && !j[k].is_boolean()) return false;
        ScrollRect* s = go->AddComponent<ScrollRect>();
        if (j.contains("horizontal")) s->horizontal = j["horizontal"].get<bool>();
        if (j.contains("vertical")) s->vertical = j["vertical"].get<bool>();
        return true;
    });
    // All three go on one object because an input module looks for its event system among its own
    // object's components. The chain stops at the first component that could not be added.
    RegisterTemplateComponent("EventSystem", [](GameObject* go, const std::string&) {
        return go->AddComponent<EventSystem>() && go->AddComponent<StandaloneInputModule>() &&
               go->AddComponent<TouchInputModule>();
    });
}

}  // namespace engine
