/*
 * Computes UI layout in four passes over a tree of rects: horizontal inputs, horizontal placement,
 * vertical inputs, vertical placement. Input passes visit children before their parent, so a group
 * adds up sizes already worked out below it; placement passes visit the parent first, so a child
 * has its size before it arranges its own children. A group keeps its child list and per-axis
 * totals between passes, so the later passes depend on the first. Changes mark a layout root for a
 * queued rebuild, while a forced rebuild runs the passes at once.
 */
#include "platform/engine/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"

namespace engine {
namespace {

// Counts forced rebuilds only; calling Rebuild directly changes neither this nor the last rebuilt
// rect.
int g_rebuilds = 0;
Ref<RectTransform> g_last_rebuilt;

// A component that is no Behaviour has no enabled switch, so it counts as on until it is
// destroyed.
bool IsOn(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    return !c->IsDestroyed() && (!b || b->IsActiveAndEnabled());
}

template <class I>
bool HasEnabled(const GameObject* go) {
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (dynamic_cast<I*>(go->ComponentAt(i)) && IsOn(go->ComponentAt(i))) return true;
    return false;
}

RectTransform* RectOf(Transform* t) {
    GameObject* go = t ? t->GetGameObject() : nullptr;
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

// Runs the action on the layout elements of the subtree, deepest first. An inactive object, or one
// with neither an enabled element nor an enabled group, ends the descent: nothing below it is
// visited.
template <class F>
void Calculation(RectTransform* rect, F&& action) {
    GameObject* go = rect ? rect->GetGameObject() : nullptr;
    if (!go || !go->ActiveInHierarchy()) return;
    if (!HasEnabled<ILayoutElement>(go) && !HasEnabled<ILayoutGroup>(go)) return;
    Transform* t = rect->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) Calculation(RectOf(t->GetChild(i)), action);
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (auto* e = dynamic_cast<ILayoutElement*>(go->ComponentAt(i)); e && IsOn(go->ComponentAt(i))) action(e);
}

// Runs the action from the root down. On each object the self controllers go first, since they may
// resize the very rect that the other controllers then divide among the children. An object
// without an enabled controller cuts off its whole subtree.
template <class F>
void Control(RectTransform* rect, F&& action) {
    GameObject* go = rect ? rect->GetGameObject() : nullptr;
    if (!go || !go->ActiveInHierarchy() || !HasEnabled<ILayoutController>(go)) return;
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (auto* c = dynamic_cast<ILayoutSelfController*>(go->ComponentAt(i)); c && IsOn(go->ComponentAt(i))) action(c);
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* comp = go->ComponentAt(i);
        if (auto* c = dynamic_cast<ILayoutController*>(comp); c && !dynamic_cast<ILayoutSelfController*>(comp) && IsOn(comp)) action(c);
    }
    Transform* t = rect->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) Control(RectOf(t->GetChild(i)), action);
}

// The value of one size of an object's layout elements (see the header).
enum class Size { Min, Preferred, Flexible };
float ElementValue(const ILayoutElement* e, Size s, int axis) {
    switch (s) {
        case Size::Min: return axis == 0 ? e->MinWidth() : e->MinHeight();
        case Size::Preferred: return axis == 0 ? e->PreferredWidth() : e->PreferredHeight();
        case Size::Flexible: return axis == 0 ? e->FlexibleWidth() : e->FlexibleHeight();
    }
    return -1;
}

// Sizes of images and texts that do not answer as ILayoutElement themselves. A flexible size of -1
// means "not given" and is skipped by Value, while -2 marks a component that takes no part in
// layout.
float BuiltInValue(const Component* c, const RectTransform* rect, Size s, int axis) {
    if (const auto* img = dynamic_cast<const Image*>(c)) {
        if (s == Size::Min) return 0;
        if (s == Size::Flexible) return -1;
        return axis == 0 ? img->preferredWidth() : img->preferredHeight();
    }
    if (const auto* text = dynamic_cast<const Text*>(c)) {
        if (s == Size::Min) return 0;
        if (s == Size::Flexible) return -1;
        const TextGenerator& gen = CachedTextGeneratorForLayout(*text);
        if (axis == 0) return gen.GetPreferredWidth(text->GetText(), GetGenerationSettings(*text, {0, 0}));
        // The height is measured at the rect's present width, so the horizontal placement must
        // already have run; otherwise the line breaks would be those of the old width.
        return gen.GetPreferredHeight(text->GetText(), GetGenerationSettings(*text, {rect->GetRect().width, 0}));
    }
    return -2;  // not a layout element
}

// Picks one size among the object's enabled components: the highest priority wins, and among
// equals the larger value. A negative value is passed over whatever its priority. With 50 at
// priority 1 and 80 at priority 0 the result is 50; if the first answers -1 instead, it is 80.
// With no value at all the fallback stands.
float Value(const RectTransform* rect, Size s, int axis, float fallback) {
    const GameObject* go = rect ? rect->GetGameObject() : nullptr;
    if (!go) return fallback;
    float best = fallback;
    int bestPriority = INT_MIN;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (!IsOn(c)) continue;
        float v;
        int priority = 0;
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
            v = ElementValue(e, s, axis);
            priority = e->LayoutPriority();
        } else {
            v = BuiltInValue(c, rect, s, axis);
            if (v == -2) continue;
        }
        if (v < 0) continue;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (priority == bestPriority && v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) { return Value(rect, Size::Min, axis, 0); }
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    // The preferred size never falls below the minimum: a minimum of 60 with a preferred size of
    // 40 gives 60.
    return std::max(GetMinSize(rect, axis), Value(rect, Size::Preferred, axis, 0));
}
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) { return Value(rect, Size::Flexible, axis, 0); }

// ---- LayoutRebuilder ----

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || root->IsDestroyed()) return;
    // The horizontal axis is finished before the vertical inputs are asked for, because heights
    // may depend on settled widths, as with text and a grid without a fixed count.
    Calculation(root, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
    Control(root, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
    Calculation(root, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
    Control(root, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    if (!layoutRoot || layoutRoot->IsDestroyed()) return;
    ++g_rebuilds;
    g_last_rebuilt = Ref<RectTransform>(layoutRoot);
    Rebuild(layoutRoot);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || rect->IsDestroyed() || !rect->GetGameObject()) return;
    RectTransform* root = rect;
    // Climbs as long as each parent has an enabled layout group and stops at the first that has
    // none. For a label in a row, in a column, in a plain panel, the column becomes the root: a
    // size change in the label can move everything up to there, but not the panel.
    for (Transform* p = rect->GetTransform()->Parent(); p; p = p->Parent()) {
        RectTransform* pr = RectOf(p);
        if (!pr || !HasEnabled<ILayoutGroup>(pr->GetGameObject())) break;
        root = pr;
    }
    // With no group above and no controller on the object itself, a rebuild would have nothing to
    // place, so none is queued.
    if (root == rect && !HasEnabled<ILayoutController>(rect->GetGameObject())) return;
    CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(root);
}

int LayoutRebuilder::RebuildCount() { return g_rebuilds; }
const RectTransform* LayoutRebuilder::LastRebuilt() { return g_last_rebuilt.Get(); }
void LayoutRebuilder::Reset() {
    g_rebuilds = 0;
    g_last_rebuilt.Reset();
}

// ---- LayoutElement, ContentSizeFitter ----

void LayoutElement::SetDirty() {
    // Has no enabled check, unlike the SetDirty of the fitter and the groups, so a call made while
    // the element is off still marks the layout.
    if (GameObject* go = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(go->GetComponent<RectTransform>());
}

void ContentSizeFitter::SetDirty() {
    if (!IsActiveAndEnabled()) return;
    if (GameObject* go = GetGameObject()) LayoutRebuilder::MarkLayoutForRebuild(go->GetComponent<RectTransform>());
}

// Sizes the object's own rect along one axis from its own layout values. An unconstrained axis is
// left exactly as it is.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    RectTransform* rt = GetComponent<RectTransform>();
    if (mode == FitMode::Unconstrained || !rt) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

void LayoutGroup::SetDirty() {
    if (IsActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // This list is rebuilt only here, in the first pass, and the later passes of the rebuild work
    // from it. A subclass that overrides this method has to call it before using children_.
    children_.clear();
    Transform* t = GetTransform();
    for (int i = 0; t && i < t->ChildCount(); ++i) {
        GameObject* go = t->GetChild(i)->GetGameObject();
        RectTransform* r = go ? go->GetComponent<RectTransform>() : nullptr;
        if (!r || !go->ActiveInHierarchy()) continue;
        bool ignored = false;
        // One enabled ignorer that says so is enough to leave the child out, whatever the others
        // answer.
        for (int k = 0; k < go->ComponentCount(); ++k)
            if (auto* ig = dynamic_cast<ILayoutIgnorer*>(go->ComponentAt(k)); ig && IsOn(go->ComponentAt(k)) && ig->IgnoreLayout()) ignored = true;
        if (!ignored) children_.push_back(r);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    total_min_[axis] = totalMin;
    total_preferred_[axis] = totalPreferred;
    total_flexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The alignment counts through a grid of three columns and three rows. Value 5 gives 5 % 3 =
    // 2, so 1.0 horizontally (all surplus before the content), and 5 / 3 = 1, so 0.5 vertically
    // (centred).
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Gives the distance from the left or top edge to where the content starts. With a width of 200,
// padding of 10 on both sides, content of 100 and centre alignment, the surplus is 80 and the
// start 10 + 40 = 50. Content that is too large makes the surplus negative: 240 starts at 10 - 30
// = -20 and sticks out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->GetRect() : Rect{};
    const float available = axis == 0 ? r.width : r.height;
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Here pos runs from the parent's left or top edge to the child's near edge. Both anchors go to
// the top left corner, where y points up, hence the minus signs, and the pivot's share of the size
// is added. At pos 10 with the pivot in the middle, a width of 40 gives x = 30 and a height of 20
// gives y = -20.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    if (!rect) return;
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    Vector2 ap = rect->AnchoredPosition();
    const Vector2 sd = rect->SizeDelta(), pv = rect->Pivot();
    if (axis == 0) ap.x = pos + sd.x * pv.x;
    else ap.y = -pos - sd.y * (1 - pv.y);
    rect->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (!rect) return;
    rect->SetAnchorMin({0, 1});
    rect->SetAnchorMax({0, 1});
    Vector2 sd = rect->SizeDelta();
    (axis == 0 ? sd.x : sd.y) = size;
    // The size has to be stored before the call below, which reads it back to work out the pivot
    // offset.
    rect->SetSizeDelta(sd);
    SetChildAlongAxis(rect, axis, pos);
}

// ---- HorizontalOrVerticalLayoutGroup ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size the group does not control asks for exactly what it has now, with no wish
    // to grow.
    if (!controlSize) {
        min = axis == 0 ? child->SizeDelta().x : child->SizeDelta().y;
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the weight to at least 1 but keeps a larger one, so a child of weight 3 still grows
    // three times as fast as a child of weight 1.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the direction of the group: axis 0 of a vertical group or
    // axis 1 of a horizontal one. Across it the largest child decides the size; along it the
    // children add up.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (const RectTransform* child : children_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children_.empty()) {
        // The loop added spacing after each child, the last one included. Three children of 50
        // with a spacing of 10 come to 180, less 10 is 170.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis needs
    // for its divisor to be positive.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children along one axis, using the totals CalcAlongAxis stored for that same axis; it
// must have run first, with the same children.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->GetRect();
    const float size = axis == 0 ? r.width : r.height;
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int n = static_cast<int>(children_.size());
    // Reversing only changes which child is fetched; positions still advance from the left or top.
    auto childAt = [&](int i) { return children_[static_cast<std::size_t>(reverseArrangement ? n - 1 - i : i)]; };
    if (alongOtherAxis) {
        const float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
        for (int i = 0; i < n; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A child takes the inner space, but not less than its minimum, and not more than its
            // preferred size unless it is flexible. With 180 inside, a minimum of 20 and a
            // preferred size of 60, it gets 60, or 180 when flexible; with 10 inside it keeps 20
            // and overflows. The inner max keeps the upper bound from dropping below the lower
            // one, which std::clamp requires.
            const float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // The child keeps its own size and is only aligned in its cell: 40 in a cell of
                // 100, centred, moves in by 30.
                const float offsetInCell = (required - (axis == 0 ? child->SizeDelta().x : child->SizeDelta().y)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    const float totalPreferred = total_preferred_[axis], totalMin = total_min_[axis], totalFlexible = total_flexible_[axis];
    const float surplus = size - totalPreferred;
    if (surplus > 0) {
        // Without flexible children the whole run is shifted by the alignment; the padding is
        // taken off because GetStartOffset adds it again. With them the surplus is shared by
        // weight: 90 over a total weight of 3 gives 30 for each unit, and the run starts at the
        // padding.
        if (totalFlexible == 0) pos = GetStartOffset(axis, totalPreferred - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (totalFlexible > 0) itemFlexibleMultiplier = surplus / totalFlexible;
    }
    float minMaxLerp = 0;
    // Says how far children grow from minimum to preferred: a size of 150 between totals of 100
    // and 200 gives 0.5. Below the minimum it stays 0, so children keep their minimum and
    // overflow. The test avoids dividing by zero when both totals are equal.
    if (totalMin != totalPreferred) minMaxLerp = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - (axis == 0 ? child->SizeDelta().x : child->SizeDelta().y)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell rather than by the child's own size, so an uncontrolled child does
        // not shift those after it.
        pos += childSize + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // The child list has to be gathered first, since CalcAlongAxis sums over it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

// ---- GridLayoutGroup ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(children_.size());
    const int k = std::max(constraintCount, 1);
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = k;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up to whole columns: 7 children in 3 rows need 3. The 0.001 keeps a quotient that
        // lands a hair above a whole number from adding a column.
        minColumns = preferredColumns = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(k) - 0.001f));
    } else {
        minColumns = 1;
        // Prefers a roughly square block: 7 children have a root of about 2.65, so 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float h = static_cast<float>(padding.horizontal());
    // The last column has no spacing after it, so one is taken off. The flexible size of -1 means
    // "not given".
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          h + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(children_.size());
    const int k = std::max(constraintCount, 1);
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(k) - 0.001f));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = k;
    } else {
        const RectTransform* rt = rectTransform();
        const float width = rt ? rt->GetRect().width : 0;
        // One spacing is added to the width because n columns have only n - 1 gaps. At a width of
        // 320 with cells of 100 and a spacing of 10, 330 / 110 gives 3 columns, where 320 / 110
        // would give 2. The width is the one the horizontal placement left, so this cannot be
        // worked out earlier.
        const int cellCountX = std::max(1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                                                       (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
    }
    const float minSpace = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

// The horizontal call sets anchors and sizes only; the vertical call then places the children on
// both axes, since the row and column counts may need the final width and height.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(children_.size());
    if (axis == 0) {
        // Only the sizes here; the positions once the vertical inputs are known.
        for (RectTransform* child : children_) {
            child->SetAnchorMin({0, 1});
            child->SetAnchorMax({0, 1});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    const RectTransform* rt = rectTransform();
    if (!rt || count == 0) return;
    const Rect r = rt->GetRect();
    const int k = std::max(constraintCount, 1);
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = k;
        // Integer division rounded up: 7 children in 3 columns make 2 full rows and one more.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = k;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell step of 0 or less cannot be divided by, so the count becomes unbounded here; the
        // clamps below cut it to what the children need.
        cellCountX = cellSize.x + spacing.x <= 0 ? INT_MAX
                                                  : std::max(1, static_cast<int>(std::floor((r.width - static_cast<float>(padding.horizontal()) + spacing.x + 0.001f) /
                                                                                            (cellSize.x + spacing.x))));
        cellCountY = cellSize.y + spacing.y <= 0 ? INT_MAX
                                                  : std::max(1, static_cast<int>(std::floor((r.height - static_cast<float>(padding.vertical()) + spacing.y + 0.001f) /
                                                                                            (cellSize.y + spacing.y))));
    }
    // The corner number holds two switches: the remainder mirrors the columns and the quotient the
    // rows, so 3 mirrors both.
    const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Narrows the capacity to the cells in use, so that alignment moves the occupied block: 5
        // children with room for 3 columns and 4 rows make a block of 3 by 2. The early return for
        // an empty list keeps count at 1 or more, as the clamp bounds need.
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    const float reqX = static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
    const float reqY = static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    const float startX = GetStartOffset(0, reqX), startY = GetStartOffset(1, reqY);
    for (int i = 0; i < count; ++i) {
        int px, py;
        // The main axis fills up first: with 3 cells on it, child 4 lands at 1 along the main axis
        // and 1 across.
        if (startAxis == Axis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the block in use, not the full capacity: of 3 columns, 0 becomes 2 and 1
        // stays.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* child = children_[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, startX + (cellSize.x + spacing.x) * static_cast<float>(px), cellSize.x);
        SetChildAlongAxis(child, 1, startY + (cellSize.y + spacing.y) * static_cast<float>(py), cellSize.y);
    }
}

}  // namespace engine
