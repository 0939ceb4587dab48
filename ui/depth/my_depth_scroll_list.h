// MyDepthScrollList: the ready-made depth scroll of Lua screens (node type key "depthlist"): one
// cell per data index, each carrying a NormalDepthCellData, shown through NormalDepthCellView,
// which calls Lua back with the MyScrollList callback types (fill on show; effect on entering the
// middle band (true) or an end band (false)).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/depth/depth_base_cell.h"
#include "ui/depth/depth_scroll.h"
#include "ui/lists/my_scroll_list.h"

// The payload of one cell: the fill callback, the data index and the effect callback (may be none).
class NormalDepthCellData {
public:
    NormalDepthCellData() = default;
    NormalDepthCellData(MyScrollList::InitItem up_, int index_, MyScrollList::EffectActive effectActive_)
        : up(std::move(up_)), index(index_), effectActive(std::move(effectActive_)) {}

    int GetIndex() const { return index; }
    // up(trans, index), when up is set.
    void Execute(engine::Transform* trans) const;
    // effectActive(index, active), when it is set.
    void EffectActive(int index_, bool active) const;

    MyScrollList::InitItem up;
    int index = 0;
    MyScrollList::EffectActive effectActive;
};

class NormalDepthCellView : public DepthBaseCellView {
public:
    NormalDepthCellView() = default;
    NormalDepthCellView(const NormalDepthCellView& other) : DepthBaseCellView(other) {}

    // The payload's index; 0 without payload.
    int GetIndex() const { return mCellData ? mCellData->index : 0; }

    // Takes the first payload element when it is a NormalDepthCellData, then lets Lua fill the
    // instance and looks up "@_obj_ItemParent".
    void OnShow() override;
    // effectActive(CellIndex, true / false), when set.
    void OnEnterCenter() override;
    void OnEnterEdge() override;

    std::shared_ptr<NormalDepthCellData> mCellData;
    engine::Ref<engine::Transform> itemParent;

protected:
    void OnDestroy() override { mCellData.reset(); }

private:
    void InitView();
};

class MyDepthScrollList : public engine::Behaviour {
public:
    static inline MyScrollList::InitItem InitItemEvent;  // the fill callback of the last lay-out

    MyDepthScrollList() = default;
    MyDepthScrollList(const MyDepthScrollList& other)
        : Behaviour(other), template_(other.template_), UI_Scroll(other.UI_Scroll) {}

    // Builds cells 0 … datacount − 1 on `template_`, hands them to UI_Scroll and displays them;
    // the template is then deactivated. jumpIndex and prefPath are kept for the caller.
    void StartUpdateDragInfo(int datacount, MyScrollList::InitItem up, MyScrollList::EffectActive active,
                             int _jumpIndex, std::string _prefPath);
    // leftCount := the middle slots beside a side panel of the child's size (none: size 0);
    // rightCount := the current number.
    void InitLoopList(engine::RectTransform* child);
    void SetLeftAndRightCount(int left, int right) {
        leftCount = left;
        rightCount = right;
    }
    void MoveLeft(DepthScroll::VisibleSizeChangeCallback cb);
    void MoveRight(DepthScroll::VisibleSizeChangeCallback cb);
    void ActiveTheChildPanel(bool active, DepthScroll::VisibleSizeChangeCallback cb) {
        if (active) MoveLeft(std::move(cb));
        else MoveRight(std::move(cb));
    }
    void MoveToIndex(int index, bool completeimmediately);
    // The own rect.
    engine::RectTransform* Rect();

    engine::Ref<engine::RectTransform> template_;  // "template" for scripts
    engine::Ref<HorizontalDepthScroll> UI_Scroll;
    std::vector<DepthBaseCell::Ptr> cellList;  // kept empty
    std::string prefPath;
    int jumpIndex = 0;
    int dataCount = 0;
    int leftCount = 0;
    int rightCount = 0;

private:
    engine::Ref<engine::RectTransform> rect_;
};

QN_TYPE(NormalDepthCellData, void, QN_FIELD(index))
QN_TYPE(NormalDepthCellView, DepthBaseCellView)
QN_TYPE(MyDepthScrollList, engine::Behaviour)
