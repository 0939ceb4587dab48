// Text input of the engine beyond touches and held keys: the queue of key events (with their
// modifiers and typed characters) that a focused control drains, the input method's composition,
// the clipboard, and the platform's touch keyboard (phones only).
//
// Key events are played in the engine's order: a key going down gives one KeyDown event with its
// key code and the character it types (0 for none; keys held with control or command type none);
// text typed without a key (Type) gives one event per UTF-16 unit with key code None. Events
// wait in the queue until a control takes them (PopEvent) or the engine is reset.
//
// The touch keyboard: one object per Open; the player's side (tests) edits its text, finishes,
// cancels or hides it. `active` is true from Open until it is done, cancelled, hidden or set off
// by the program; setting it on again shows it once more (status Visible).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/screen.h"
#include "platform/engine/value_types.h"

namespace engine {

// Keys of the editing commands (beside the ones of screen.h).
namespace Keys {
inline constexpr KeyCode Delete = static_cast<KeyCode>(127);
inline constexpr KeyCode KeypadEnter = static_cast<KeyCode>(271);
inline constexpr KeyCode Home = static_cast<KeyCode>(278);
inline constexpr KeyCode End = static_cast<KeyCode>(279);
}  // namespace Keys

enum class EventType { MouseDown = 0, MouseUp = 1, MouseMove = 2, MouseDrag = 3, KeyDown = 4, KeyUp = 5 };

// Modifier bits of an event.
enum EventModifiers : std::uint8_t {
    None = 0, Shift = 1, Control = 2, Alt = 4, Command = 8, Numeric = 16, CapsLock = 32, FunctionKey = 64,
};

struct Event {
    EventType type = EventType::KeyDown;
    KeyCode keyCode = KeyCode::None;
    char16_t character = 0;
    std::uint8_t modifiers = EventModifiers::None;

    bool shift() const { return (modifiers & EventModifiers::Shift) != 0; }
    bool control() const { return (modifiers & EventModifiers::Control) != 0; }
    bool alt() const { return (modifiers & EventModifiers::Alt) != 0; }
    bool command() const { return (modifiers & EventModifiers::Command) != 0; }

    // Takes the oldest pending event into `out`; false when none is pending.
    static bool PopEvent(Event& out);
    static int GetEventCount();
};

// The tests' and tools' side of the key event queue.
class KeyEvents {
public:
    // A key going down with `modifiers`, typing `character` (0: none) unless control or command is held.
    static void Press(KeyCode key, std::uint8_t modifiers = EventModifiers::None, char16_t character = 0);
    // Each unit typed as a character event of its own (any unit, lone surrogates and controls included).
    static void Type(std::u16string_view units, std::uint8_t modifiers = EventModifiers::None);
    static void Type(std::string_view utf8);
    static void Push(const Event& e);
    static void Reset();
};

enum class IMECompositionMode { Auto = 0, On = 1, Off = 2 };

// The input method: the text being composed (shown by the focused control, not yet committed),
// the composition switch and where its candidate window goes (screen pixels).
class Ime {
public:
    static const std::u16string& compositionString();
    static void SetCompositionString(std::u16string s);
    static IMECompositionMode compositionMode();
    static void SetCompositionMode(IMECompositionMode m);
    static Vector2 compositionCursorPos();
    static void SetCompositionCursorPos(Vector2 p);
    static void Reset();
};

// The system clipboard (UTF-16 units, so any unit survives a copy).
class Clipboard {
public:
    static const std::u16string& Get();
    static void Set(std::u16string text);
    static void Reset();
};

enum class TouchScreenKeyboardType {
    Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5,
    NamePhonePad = 6, EmailAddress = 7,
};

class TouchScreenKeyboard {
public:
    enum class Status { Visible = 0, Done = 1, Canceled = 2, LostFocus = 3 };

    // Touch keyboards exist on the phone platforms (Android, iPhone) only.
    static bool isSupported();
    // Opens a keyboard showing `text` (every call makes a new one; the last one is Current()).
    static std::shared_ptr<TouchScreenKeyboard> Open(std::u16string text, TouchScreenKeyboardType type, bool autocorrection,
                                                     bool multiline, bool secure, bool alert);
    static TouchScreenKeyboard* Current();  // the last opened, none before
    static int OpenCount();                 // Opens since the last Reset
    static bool hideInput();                // the edit line above the keyboard is hidden
    static void SetHideInput(bool on);
    static void Reset();

    const std::u16string& text() const { return text_; }
    void SetText(std::u16string t) { text_ = std::move(t); }  // the program's side
    bool active() const { return active_; }
    void SetActive(bool on);
    Status status() const { return status_; }
    bool done() const { return status_ == Status::Done || status_ == Status::Canceled; }
    bool wasCanceled() const { return status_ == Status::Canceled; }
    int selectionStart = 0, selectionLength = 0;

    // The options it was opened with.
    TouchScreenKeyboardType type = TouchScreenKeyboardType::Default;
    bool autocorrection = false, multiline = false, secure = false, alert = false;

    // The player's side: edits the text, presses done, cancels, or leaves the keyboard.
    void UserEdits(std::u16string t) { text_ = std::move(t); }
    void UserDone();
    void UserCancels();
    void UserHides();

private:
    std::u16string text_;
    bool active_ = true;
    Status status_ = Status::Visible;
};

namespace detail {
void ResetTextInput();  // Engine::Reset: no events, no composition, empty clipboard, no keyboard
}

}  // namespace engine
