/*
 * Keeps pending key events, the composition, the clipboard and the current touch keyboard in one
 * state object behind the static classes. Key events join the back of its queue and PopEvent takes
 * them from the front, so they come out in the order played. Each keyboard holds its own text and
 * status, shared between that state and whoever called Open.
 */
#include "platform/engine/text_input.h"

#include "platform/engine/text_units.h"
#include "platform/engine/application.h"

namespace engine {

namespace {
struct TextInputState {
    std::deque<Event> events;
    std::u16string composition;
    IMECompositionMode mode = IMECompositionMode::Auto;
    Vector2 cursor{};
    std::u16string clipboard;
    std::shared_ptr<TouchScreenKeyboard> keyboard;
    int opens = 0;
    bool hideInput = false;
};
// Built on the first call, so it is ready even for code that runs during static initialisation.
// compositionString and Clipboard::Get return references into it, which show later changes.
TextInputState& S() {
    static TextInputState s;
    return s;
}
}  // namespace

bool Event::PopEvent(Event& out) {
    auto& q = S().events;
    // `out` keeps its old value when nothing is pending.
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}
int Event::GetEventCount() { return static_cast<int>(S().events.size()); }

void KeyEvents::Press(KeyCode key, std::uint8_t modifiers, char16_t character) {
    Event e;
    e.keyCode = key;
    e.modifiers = modifiers;
    // Control and Command make the mask 10: Control with Shift (3) gives 3 & 10 = 2, so the
    // character stays 0; Shift alone gives 0 and keeps it.
    const bool command = (modifiers & (EventModifiers::Control | EventModifiers::Command)) != 0;
    if (!command) e.character = character;
    S().events.push_back(e);
}

// Unlike Press, modifiers never suppress the character here.
void KeyEvents::Type(std::u16string_view units, std::uint8_t modifiers) {
    for (char16_t u : units) {
        Event e;
        e.character = u;
        e.modifiers = modifiers;
        S().events.push_back(e);
    }
}
void KeyEvents::Type(std::string_view utf8) { Type(text_units::ToUnits(utf8)); }
void KeyEvents::Push(const Event& e) { S().events.push_back(e); }
void KeyEvents::Reset() { S().events.clear(); }

const std::u16string& Ime::compositionString() { return S().composition; }
void Ime::SetCompositionString(std::u16string s) { S().composition = std::move(s); }
IMECompositionMode Ime::compositionMode() { return S().mode; }
void Ime::SetCompositionMode(IMECompositionMode m) { S().mode = m; }
Vector2 Ime::compositionCursorPos() { return S().cursor; }
void Ime::SetCompositionCursorPos(Vector2 p) { S().cursor = p; }
void Ime::Reset() {
    S().composition.clear();
    S().mode = IMECompositionMode::Auto;
    S().cursor = {};
}

const std::u16string& Clipboard::Get() { return S().clipboard; }
void Clipboard::Set(std::u16string text) { S().clipboard = std::move(text); }
void Clipboard::Reset() { S().clipboard.clear(); }

bool TouchScreenKeyboard::isSupported() {
    const RuntimePlatform p = Application::Platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::shared_ptr<TouchScreenKeyboard> TouchScreenKeyboard::Open(std::u16string text, TouchScreenKeyboardType type,
                                                               bool autocorrection, bool multiline, bool secure,
                                                               bool alert) {
    auto k = std::make_shared<TouchScreenKeyboard>();
    k->text_ = std::move(text);
    k->type = type;
    k->autocorrection = autocorrection;
    k->multiline = multiline;
    k->secure = secure;
    k->alert = alert;
    // An earlier keyboard is dropped here without a status change; it lives on only while a caller
    // holds it.
    S().keyboard = k;
    ++S().opens;
    return k;
}

// Non-owning: the next Open or Reset can destroy the object unless the pointer from Open is kept.
TouchScreenKeyboard* TouchScreenKeyboard::Current() { return S().keyboard.get(); }
int TouchScreenKeyboard::OpenCount() { return S().opens; }
bool TouchScreenKeyboard::hideInput() { return S().hideInput; }
void TouchScreenKeyboard::SetHideInput(bool on) { S().hideInput = on; }
void TouchScreenKeyboard::Reset() {
    S().keyboard.reset();
    S().opens = 0;
    S().hideInput = false;
}

// Switching on after Done or Canceled makes done() false again; switching off gives LostFocus,
// which done() does not count as finished.
void TouchScreenKeyboard::SetActive(bool on) {
    active_ = on;
    status_ = on ? Status::Visible : Status::LostFocus;
}
void TouchScreenKeyboard::UserDone() {
    active_ = false;
    status_ = Status::Done;
}
// The edited text stays, and done() is true here too, so only wasCanceled() tells this from
// UserDone.
void TouchScreenKeyboard::UserCancels() {
    active_ = false;
    status_ = Status::Canceled;
}
void TouchScreenKeyboard::UserHides() {
    active_ = false;
    status_ = Status::LostFocus;
}

void detail::ResetTextInput() {
    KeyEvents::Reset();
    Ime::Reset();
    Clipboard::Reset();
    TouchScreenKeyboard::Reset();
}

}  // namespace engine
