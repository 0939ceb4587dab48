/*
 * Runs an immediate-mode GUI without drawing: controls called from OnGUI are appended to a record,
 * and input scripted beforehand decides what they return. One shared state holds the drawers, the
 * record, the scripted input and the layout cursor. RunGuiPass moves the pending input in, calls
 * the drawers that may run, then publishes the record and drops input that nothing took. Layout
 * controls get their rectangle from the cursor and then go through the same recording and click
 * matching as the placed ones.
 */
#include "platform/engine/imgui.h"

#include <algorithm>
#include <optional>

#include "platform/engine/world.h"

namespace engine {

namespace {

struct GuiState {
    // A slot becomes null when its behaviour is destroyed and is removed at the end of the next
    // pass, so readers must test for null.
    std::vector<GuiBehaviour*> drawers;  // every live GuiBehaviour, in creation order
    std::vector<GUIControl> current, recorded;
    std::vector<std::string> clicks, pending_clicks;  // pending: for the next pass
    std::optional<float> slider, pending_slider;
    Vector3 scale{1, 1, 1};
    GUIStyle empty_style;
    int button_font_size = 0;
    int passes = 0;
    // Layout: the area's origin and the next control's offset.
    Rect area;
    float cursor_x = 0, cursor_y = 0, row_height = 0;
    bool horizontal = false;
};

GuiState& S() {
    static GuiState s;
    return s;
}

constexpr float kLineHeight = 20, kControlWidth = 100;

// Takes the next control's place and moves the cursor past it. A size of zero or less means the
// default: the area's width in a column, 100 in a row, and a height of 20. In an area at (10, 20)
// that is 200 wide, two default labels land at (10, 20) and (10, 40), both 200 by 20.
Rect NextLayoutRect(float width, float height) {
    GuiState& s = S();
    if (width <= 0) width = s.horizontal ? kControlWidth : s.area.width;
    if (height <= 0) height = kLineHeight;
    Rect r(s.area.x + s.cursor_x, s.area.y + s.cursor_y, width, height);
    if (s.horizontal) {
        s.cursor_x += width;
        // The tallest control decides how far EndHorizontal moves down.
        s.row_height = std::max(s.row_height, height);
    } else {
        s.cursor_y += height;
    }
    return r;
}

}  // namespace

Vector3 GUI::MatrixScale() { return S().scale; }
void GUI::SetMatrixScale(Vector3 scale) { S().scale = scale; }

// The reference points into the growing list, so it holds only until the next Record call; callers
// finish filling the control before that.
GUIControl& GUI::Record(GUIControl::Kind kind, std::string_view text, const Rect& r) {
    GuiState& s = S();
    GUIControl& c = s.current.emplace_back();
    c.kind = kind;
    c.text = std::string(text);
    c.rect = r;
    c.scale = s.scale;
    return c;
}

// Captions must match exactly. One queued click is used up per call, so two clicks queued for "OK"
// press two controls captioned "OK", or one button drawn twice.
bool GUI::TakeClick(std::string_view text) {
    auto& clicks = S().clicks;
    auto it = std::find(clicks.begin(), clicks.end(), text);
    if (it == clicks.end()) return false;
    clicks.erase(it);
    return true;
}

bool GUI::TakeSlider(float& value) {
    auto& slider = S().slider;
    if (!slider) return false;
    value = *slider;
    slider.reset();
    return true;
}

bool GUI::Button(const Rect& r, std::string_view text) {
    GUIControl& c = Record(GUIControl::Kind::Button, text, r);
    c.style.fontSize = S().button_font_size;
    return TakeClick(text);
}

void GUI::Box(const Rect& r, std::string_view text) { Record(GUIControl::Kind::Box, text, r); }

void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    Record(GUIControl::Kind::Label, text, r).style = style;
}
void GUI::Label(const Rect& r, std::string_view text) { Record(GUIControl::Kind::Label, text, r); }

GUIStyle& GUI::EmptyStyle() { return S().empty_style; }
int& GUI::ButtonFontSize() { return S().button_font_size; }

void GUI::Click(std::string text) { S().pending_clicks.push_back(std::move(text)); }
// Only one value can wait: a second call before the pass replaces the first.
void GUI::SetSliderValue(float value) { S().pending_slider = value; }
const std::vector<GUIControl>& GUI::Recorded() { return S().recorded; }
const GUIControl* GUI::FindRecorded(std::string_view text) {
    for (const GUIControl& c : S().recorded)
        if (c.text == text) return &c;
    return nullptr;
}
int GUI::PassCount() { return S().passes; }

void GUI::Reset() {
    GuiState& s = S();
    // The drawers outlive the reset because behaviours register only in their constructors; a live
    // one dropped here would never draw again.
    std::vector<GuiBehaviour*> drawers = std::move(s.drawers);
    s = GuiState{};
    s.drawers = std::move(drawers);
}

void GUILayout::BeginArea(const Rect& r) {
    GuiState& s = S();
    GUI::Record(GUIControl::Kind::Area, "", r);
    s.area = r;
    s.cursor_x = s.cursor_y = s.row_height = 0;
    s.horizontal = false;
}

// Goes back to the default rectangle, not to an enclosing area, so areas do not nest.
void GUILayout::EndArea() {
    GuiState& s = S();
    s.area = Rect();
    s.cursor_x = s.cursor_y = s.row_height = 0;
    s.horizontal = false;
}

void GUILayout::BeginHorizontal() {
    GuiState& s = S();
    s.horizontal = true;
    s.cursor_x = 0;
    s.row_height = 0;
}

void GUILayout::EndHorizontal() {
    GuiState& s = S();
    s.horizontal = false;
    s.cursor_x = 0;
    // A row that placed no control, or held only spaces, still takes one line of 20.
    s.cursor_y += s.row_height > 0 ? s.row_height : kLineHeight;
}

void GUILayout::Space(float pixels) {
    GUIControl& c = GUI::Record(GUIControl::Kind::Space, "", Rect());
    c.value = pixels;
    if (S().horizontal) S().cursor_x += pixels;
    else S().cursor_y += pixels;
}

bool GUILayout::Button(std::string_view text, float width, float height) {
    GUIControl& c = GUI::Record(GUIControl::Kind::Button, text, NextLayoutRect(width, height));
    c.style.fontSize = S().button_font_size;
    return GUI::TakeClick(text);
}

void GUILayout::Label(std::string_view text) { GUI::Record(GUIControl::Kind::Label, text, NextLayoutRect(0, 0)); }

bool GUILayout::Toggle(bool value, std::string_view text) {
    GUIControl& c = GUI::Record(GUIControl::Kind::Toggle, text, NextLayoutRect(0, 0));
    if (GUI::TakeClick(text)) value = !value;
    c.value = value ? 1.0f : 0.0f;  // as drawn, after this pass's click
    return value;
}

float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue) {
    GUIControl& c = GUI::Record(GUIControl::Kind::Slider, "", NextLayoutRect(0, 0));
    float moved;
    // The ends may come in either order: with left 10 and right 0, a scripted 12 gives 10. Without
    // scripted input the caller's value is returned unclamped.
    if (GUI::TakeSlider(moved)) value = std::clamp(moved, std::min(leftValue, rightValue), std::max(leftValue, rightValue));
    c.value = value;
    return value;
}

GuiBehaviour::GuiBehaviour() { S().drawers.push_back(this); }
// A copy is a drawer of its own and must register too, since the list is not filled in any other
// way.
GuiBehaviour::GuiBehaviour(const GuiBehaviour& other) : Behaviour(other) { S().drawers.push_back(this); }
GuiBehaviour::~GuiBehaviour() {
    auto& d = S().drawers;
    auto it = std::find(d.begin(), d.end(), this);
    // Erasing here would shift the slots under the loop in RunGuiPass and make it skip a drawer.
    if (it != d.end()) *it = nullptr;  // closed after the pass that may be running
}

struct GuiPass {
    // OnGUI is protected; this befriended struct is how the pass reaches it.
    static void Draw(GuiBehaviour* b) { b->OnGUI(); }
};

namespace detail {
void RunGuiPass() {
    GuiState& s = S();
    s.clicks = std::move(s.pending_clicks);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    s.pending_clicks.clear();
    s.slider = s.pending_slider;
    s.pending_slider.reset();
    s.current.clear();
    // Goes by index and reads the size each time, because an OnGUI may create behaviours and so
    // reallocate the list; those added are reached in this same pass if they may run.
    for (std::size_t i = 0; i < s.drawers.size(); ++i) {
        GuiBehaviour* b = s.drawers[i];
        if (!b || !World::Runs(b)) continue;
        // A scale set by one drawer must not carry over to the next.
        s.scale = Vector3(1, 1, 1);
        GUILayout::EndArea();  // each drawer lays out from the screen's top-left corner
        World::Guard(b, "OnGUI", [b] { GuiPass::Draw(b); });
    }
    s.drawers.erase(std::remove(s.drawers.begin(), s.drawers.end(), nullptr), s.drawers.end());
    // Until this swap Recorded() still shows the previous pass, even to code called from an OnGUI.
    // The old buffer is reused by the next pass.
    s.recorded.swap(s.current);
    s.clicks.clear();
    s.slider.reset();
    ++s.passes;
}
}  // namespace detail

}  // namespace engine
