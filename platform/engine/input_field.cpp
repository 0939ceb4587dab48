/*
 * Holds the field's text as UTF-16 units and converts it at the edges, so the character limit
 * counts units and a surrogate pair counts as two. SetText replaces the whole text and cuts it to
 * the limit without asking the validator; typing offers one character at a time to the validator.
 * Both report through Changed, and only when text was really stored.
 */
#include "platform/engine/input_field.h"

#include "platform/engine/game_object.h"
#include "platform/engine/text_units.h"
#include "platform/engine/ui_controls.h"

namespace engine {

namespace {
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

bool InputField::isFocused() const {
    const EventSystem* events = EventSystem::Current();
    // The object is tested first so that a field without one does not count as focused when
    // nothing is selected.
    return events && GetGameObject() && events->currentSelectedGameObject() == GetGameObject();
}

void InputField::ActivateInputField() {
    if (EventSystem* events = EventSystem::Current()) events->SetSelectedGameObject(GetGameObject());
}

void InputField::SetCharacterLimit(int limit) {
    character_limit_ = limit > 0 ? limit : 0;
    // Setting the text again applies the new limit to it; listeners hear of it only if that
    // changes the text.
    SetText(GetText());
}

std::string InputField::GetText() const { return text_units::FromUnits(text_); }

void InputField::SetText(std::string_view text) {
    std::u16string units = text_units::ToUnits(text);
    if (character_limit_ > 0 && units.size() > static_cast<std::size_t>(character_limit_)) {
        std::size_t n = static_cast<std::size_t>(character_limit_);
        // Never leaves half a pair: with limit 3, "ab" plus an emoji is four units, the cut would
        // fall inside the emoji, and "ab" remains.
        if (IsHigh(units[n - 1]) && IsLow(units[n])) --n;
        units.resize(n);
    }
    // Also ends the recursion when a listener writes the same text back.
    if (units == text_) return;
    text_ = std::move(units);
    Changed();
}

// The unit as the validation answers it, appended to `into`; false when refused.
bool InputField::Offer(char16_t unit, std::u16string& into) const {
    if (onValidateInput) {
        unit = onValidateInput(text_units::FromUnits(into), static_cast<int>(into.size()), unit);
        if (unit == 0) return false;
    }
    into.push_back(unit);
    return true;
}

int InputField::Type(std::string_view typed) { return TypeUnits(text_units::ToUnits(typed)); }

int InputField::TypeUnits(std::u16string_view units) {
    int added = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const bool pair = IsHigh(units[i]) && i + 1 < units.size() && IsLow(units[i + 1]);
        const std::size_t need = pair ? 2 : 1;
        if (character_limit_ > 0 && text_.size() + need > static_cast<std::size_t>(character_limit_)) {
            // A character that does not fit is skipped, not the rest: with one unit left, an emoji
            // is passed over and a following "c" still goes in.
            i += need - 1;
            continue;
        }
        // Built on a copy, so a pair with either half refused leaves the text untouched.
        std::u16string next = text_;
        bool ok = Offer(units[i], next);
        // Offer stands before ok so that the low half is consumed even when the high half was
        // refused.
        if (pair) ok = Offer(units[++i], next) && ok;
        if (!ok) continue;
        text_ = std::move(next);
        added += static_cast<int>(need);
        Changed();
    }
    return added;
}

void InputField::EndEdit() {
    const std::vector<Listener> listeners = onEndEdit;
    const std::string text = GetText();
    for (const Listener& l : listeners)
        if (l) l(text);
}

void InputField::Changed() {
    // Copied so that a listener may change the list or the text during the calls.
    const std::vector<Listener> listeners = onValueChanged;
    const std::string text = GetText();
    for (const Listener& l : listeners)
        if (l) l(text);
}

}  // namespace engine
