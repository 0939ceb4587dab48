// The immediate-mode GUI: behaviours that draw in the GUI pass (OnGUI, once a frame after
// LateUpdate and before the end-of-frame routines) call GUI / GUILayout, which record every
// control of the pass and answer scripted clicks. Nothing is drawn.
//
// Invariants: `Recorded()` holds the controls of the last finished pass, in call order; a scripted
// click (Click/SetSliderValue) waits for the next pass and is used by the first matching control
// of that pass, or dropped at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace engine {

// A style's parts the tools set.
struct GUIStyle {
    int fontSize = 0;  // 0: the skin's default
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct GUIControl {
    enum class Kind { Button, Box, Label, Toggle, Slider, Area, Space };
    Kind kind;
    std::string text;   // caption (empty for sliders, areas and spaces)
    Rect rect;          // as given; layout controls keep their width and height only
    float value = 0;    // slider value, toggle state (0/1), space size
    Vector3 scale{1, 1, 1};  // the GUI matrix's scale when it was recorded
    GUIStyle style;     // the style it was drawn with
};

class GUI {
public:
    // The GUI transform matrix, as the scale it applies (identity at the start of each pass).
    static Vector3 MatrixScale();
    static void SetMatrixScale(Vector3 scale);

    static bool Button(const Rect& r, std::string_view text);  // true when clicked in this pass
    static void Box(const Rect& r, std::string_view text);
    static void Label(const Rect& r, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& r, std::string_view text);
    // The skin: the empty built-in style and the buttons' font size (default 0).
    static GUIStyle& EmptyStyle();
    static int& ButtonFontSize();

    // ---- scripted input and the record, for tests and the client ----
    // The next pass: the first button or toggle captioned `text` is clicked.
    static void Click(std::string text);
    // The next pass: the first slider takes `value`.
    static void SetSliderValue(float value);
    static const std::vector<GUIControl>& Recorded();
    static const GUIControl* FindRecorded(std::string_view text);  // first control so captioned
    static int PassCount();
    static void Reset();  // no record, no script, skin defaults

    // Internal (layout and the pass): records a control.
    static GUIControl& Record(GUIControl::Kind kind, std::string_view text, const Rect& r);
    static bool TakeClick(std::string_view text);
    static bool TakeSlider(float& value);
};

// Layout controls: placed one under another (or in a row) in the current area.
class GUILayout {
public:
    static void BeginArea(const Rect& r);
    static void EndArea();
    static void BeginHorizontal();
    static void EndHorizontal();
    static void Space(float pixels);
    static bool Button(std::string_view text, float width = 0, float height = 0);
    static void Label(std::string_view text);
    static bool Toggle(bool value, std::string_view text);  // the new state
    static float HorizontalSlider(float value, float leftValue, float rightValue);
};

// A behaviour with a GUI pass. Its OnGUI runs while it is enabled and active, once Start ran.
class GuiBehaviour : public Behaviour {
public:
    ~GuiBehaviour() override;

protected:
    GuiBehaviour();
    GuiBehaviour(const GuiBehaviour& other);
    virtual void OnGUI() {}

private:
    friend struct GuiPass;
};

namespace detail {
void RunGuiPass();  // the frame loop: every GuiBehaviour's OnGUI, in creation order
}

}  // namespace engine
