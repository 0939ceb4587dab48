// Layout: elements that report minimum, preferred and flexible sizes, the groups and fitters that
// size and place rectangles from them, and the rebuild that runs them.
//
// A rebuild of a layout root (LayoutRebuilder::Rebuild) runs four passes over its subtree:
//   horizontal inputs (children before parents) → horizontal control (parents before children;
//   on one object, self controllers (fitters) before groups) → vertical inputs → vertical control.
// A subtree below an object with no layout element and no group takes no part in the input
// passes; one below an object with no controller takes no part in the control passes.
// Sizes of an object (LayoutUtility): among its enabled layout elements (a LayoutElement has
// priority 1; groups, Image and Text 0; ignoring values below 0) the highest priority that gives a
// value wins, the largest value among equals; preferred is never below min. Image: its sprite's
// size; Text: its generator's preferred sizes (the height for the rectangle's width).
#pragma once

#include <vector>

#include "platform/engine/ui_behaviour.h"
#include "platform/engine/value_types.h"

namespace engine {

class RectTransform;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    virtual int LayoutPriority() const = 0;
};
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
class ILayoutGroup : public ILayoutController {};         // controls its children
class ILayoutSelfController : public ILayoutController {};  // controls its own rectangle
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

class LayoutRebuilder {
public:
    // The four passes over `layoutRoot` now (null or destroyed: nothing). Counted for tests.
    static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
    // Queues the layout root of `rect` (the outermost enabled group above it in an unbroken
    // chain of groups, else `rect` itself when it has a controller) for the next canvas update.
    static void MarkLayoutForRebuild(RectTransform* rect);
    static void Rebuild(RectTransform* layoutRoot);  // the four passes
    static int RebuildCount();                       // immediate rebuilds since Reset
    static const RectTransform* LastRebuilt();
    static void Reset();
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* r) { return GetMinSize(r, 0); }
    static float GetMinHeight(const RectTransform* r) { return GetMinSize(r, 1); }
    static float GetPreferredWidth(const RectTransform* r) { return GetPreferredSize(r, 0); }
    static float GetPreferredHeight(const RectTransform* r) { return GetPreferredSize(r, 1); }
};

// Layout sizes set by hand; -1: not set. After changing a field, SetDirty rebuilds the layout
// around it at the next canvas update.
class LayoutElement final : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;
    int layoutPriority = 1;
    void SetDirty();

    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    int LayoutPriority() const override { return layoutPriority; }
    bool IgnoreLayout() const override { return ignoreLayout; }

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
};

// Sizes its own rectangle to its layout sizes along each axis it fits.
class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetHorizontalFit(FitMode m) { horizontalFit = m; SetDirty(); }
    void SetVerticalFit(FitMode m) { verticalFit = m; SetDirty(); }
    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void SetDirty();

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }

private:
    void Fit(int axis);
};

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// The base of the groups: its layout children are the active children with a RectTransform that
// no enabled ILayoutIgnorer leaves out, in sibling order. Children are anchored to the top left.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    void SetPadding(RectOffset p) { padding = p; SetDirty(); }
    void SetChildAlignment(TextAnchor a) { childAlignment = a; SetDirty(); }

    void CalculateLayoutInputHorizontal() override;  // collects the layout children
    float MinWidth() const override { return total_min_[0]; }
    float PreferredWidth() const override { return total_preferred_[0]; }
    float FlexibleWidth() const override { return total_flexible_[0]; }
    float MinHeight() const override { return total_min_[1]; }
    float PreferredHeight() const override { return total_preferred_[1]; }
    float FlexibleHeight() const override { return total_flexible_[1]; }
    int LayoutPriority() const override { return 0; }
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    void SetDirty();

protected:
    LayoutGroup() = default;
    RectTransform* rectTransform() const;
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child to the top left and places it `pos` from the left (axis 0) or top edge.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void OnTransformChildrenChanged() override { SetDirty(); }
    float total_min_[2] = {0, 0}, total_preferred_[2] = {0, 0}, total_flexible_[2] = {0, 0};
    std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool childControlWidth = true, childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(const RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Cells of one size in rows or columns: the cell counts follow the constraint (a fixed column
// or row count) or, flexibly, as many cells as fit the rectangle along each axis; startCorner and
// startAxis say where the first cell is and which way the cells fill.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // at least 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

private:
    void SetCellsAlongAxis(int axis);
};

}  // namespace engine
