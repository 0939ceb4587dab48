#include "platform/engine/ui_controls.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace engine {

void Slider::SetValue(float v) { value_ = std::clamp(v, min_, max_); }

void Slider::SetRange(float min, float max) {
    if (!(min <= max)) {
        Console::LogError("A slider's range needs min ≤ max");
        return;
    }
    min_ = min;
    max_ = max;
    value_ = std::clamp(value_, min_, max_);
}

int Button::AddListener(Listener l) {
    const int id = next_id_++;
    if (l) listeners_.emplace_back(id, std::move(l));
    return id;
}

void Button::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; }),
                     listeners_.end());
}

void Button::RemoveAllListeners() { listeners_.clear(); }

bool Button::Press() {
    if (IsDestroyed() || !interactable_ || !IsActiveAndEnabled()) return false;
    Ref<Button> self(this);
    const auto now = listeners_;  // listeners may change the list while they run
    for (const auto& [id, l] : now) {
        if (!self) break;
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& p) { return p.first == id; });
        if (still) l();
    }
    return true;
}

void detail::RegisterControlTemplateComponents() {
    using json = nlohmann::json;
    RegisterTemplateComponent("Text", [](GameObject* go, const std::string& fields) {
        json j = json::parse(fields, nullptr, false);
        if (!j.is_object()) return false;
        Text* t = go->AddComponent<Text>();
        if (j.contains("text")) {
            if (!j["text"].is_string()) return false;
            t->SetText(j["text"].get<std::string>());
        }
        if (j.contains("font")) {
            if (!j["font"].is_string()) return false;
            t->font = std::make_shared<Font>();
            t->font->SetName(j["font"].get<std::string>());
        }
        return true;
    });
    RegisterTemplateComponent("Slider", [](GameObject* go, const std::string& fields) {
        json j = json::parse(fields, nullptr, false);
        if (!j.is_object()) return false;
        Slider* s = go->AddComponent<Slider>();
        if (j.contains("value")) {
            if (!j["value"].is_number()) return false;
            s->SetValue(j["value"].get<float>());
        }
        return true;
    });
    RegisterTemplateComponent("Button", [](GameObject* go, const std::string&) { return go->AddComponent<Button>() != nullptr; });
    RegisterTemplateComponent("EventSystem", [](GameObject* go, const std::string&) {
        return go->AddComponent<EventSystem>() && go->AddComponent<StandaloneInputModule>() &&
               go->AddComponent<TouchInputModule>();
    });
}

}  // namespace engine
