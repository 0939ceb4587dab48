// The foldable list of up to three levels: ScrollLoopUIManger builds the parts (one set per data
// index for a callback, or a copy of the tree under ReadObj), ScrollLoopBaseLevelPartObj is the
// component of every part. A part folds and unfolds the container of its sub-parts
// (M_SubObjParentObj); the containers are laid out by their content-size fitters, which are
// switched off and on again (the next frame) so that the engine lays them out anew. One part is
// selected for the whole program (CurSelectedBLPO).
//
// Invariant: M_HeightAllSubItems is the sum of the heights of the sub-parts set up under the part
// (each counted once) plus what SubItemFoldAddHeight / AddAllSubItemHeight added.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/layout.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

enum class PartsLevel { None = 0, First = 1, Second = 2, Third = 3 };

class ScrollLoopUIManger;

class ScrollLoopBaseLevelPartObj : public engine::Behaviour {
public:
    static inline engine::Ref<ScrollLoopBaseLevelPartObj> CurSelectedBLPO;
    static inline float TimeLastClick = 0;

    engine::Ref<engine::Transform> Obj_Count;  // the count badge, shown while folded
    engine::Ref<engine::Transform> Obj;
    std::vector<engine::Ref<engine::Image>> ImageBtnFold;  // [0] shown unfolded, [1] folded
    engine::Vector2 PriFloldSizeDelta;
    engine::Ref<ScrollLoopUIManger> uimanger;

    engine::RectTransform* M_MySelfRectT() const { return self_rect_.Get(); }
    engine::ContentSizeFitter* M_SubObjParentObj() const { return sub_parent_.Get(); }
    ScrollLoopBaseLevelPartObj* M_MyParetnObj() const { return parent_.Get(); }
    PartsLevel M_Level() const { return level_; }
    float M_HeightAllSubItems() const { return height_all_sub_; }
    bool M_IsBeSelected() const { return selected_; }
    void set_M_IsBeSelected(bool on) { selected_ = on; }
    bool M_IsFold() const { return fold_; }

    virtual void Btn_PointEnter() {}
    virtual void Btn_PointExit() {}
    // Makes this part the selected one (the previous one loses its mark).
    virtual void Btn_PointDown();
    // Records the game time of a click on the selected part.
    virtual void Btn_PointClick();
    // Sets the part up under `parent` (none: a first-level part).
    virtual void Init(ScrollLoopBaseLevelPartObj* parent, PartsLevel level);

    // Folds or unfolds: icons, badge, the sub-part container shown only while unfolded, and the
    // container this part sits in laid out again.
    void Btn_FoldSubList(bool isFold);
    // Adds to the sub-part height and grows the part's own size by the whole sum.
    void SubItemFoldAddHeight(float height);
    void AddAllSubItemHeight(float height) { height_all_sub_ += height; }
    // Unfolds every folded ancestor (a folded first-level part unfolds itself); always false.
    bool SearcherSelectedUnFlod();
    void SearcherShow(bool isSercher);
    void SearcherBeSelected() { selected_ = true; }
    void SetLevelShow();
    void HasSubObj() { SetFoldImage(true); }
    void SetFoldImage(bool isFold);
    void SetUIManager(ScrollLoopUIManger* m);

protected:
    void Start() override;

private:
    void TakeRects();
    void CountInParent();
    engine::ContentSizeFitter* RelayoutContainer() const;
    void ShowIcon(std::size_t i, bool on);
    engine::Routine EnableNextFrame(engine::Ref<engine::ContentSizeFitter> fitter);

    engine::Ref<engine::RectTransform> self_rect_;
    engine::Ref<engine::ContentSizeFitter> sub_parent_;
    engine::Ref<ScrollLoopBaseLevelPartObj> parent_;
    PartsLevel level_ = PartsLevel::None;
    float height_all_sub_ = 0;
    bool selected_ = false;
    bool fold_ = true;
    bool counted_ = false;  // this part's height is in its parent's sum
};

class ScrollLoopUIManger : public engine::Behaviour {
public:
    using Parts = std::vector<ScrollLoopBaseLevelPartObj*>;
    using ItemCall = core::Delegate<void(int, Parts)>;

    std::vector<engine::Ref<ScrollLoopBaseLevelPartObj>> PrefabsPartObj;  // [0], [1], [2]: levels 1 to 3
    engine::Ref<engine::Transform> ReadObj;
    int dataCount = 0;
    ItemCall onItemCall;
    std::vector<engine::Ref<engine::GameObject>> activeItemList, deactiveItemList;
    engine::Ref<engine::ContentSizeFitter> ParentPartFirstLevel;
    std::vector<engine::Ref<ScrollLoopBaseLevelPartObj>> ListAllPartObjs;
    static inline ScrollLoopUIManger* instance = nullptr;

    void Init();
    void InitItemData(int count, ItemCall callback, int jumpIndex, float offset);
    // One set of parts per index 0..count-1, each handed to the callback.
    void UpdateCount(int count);
    // A copy of every template under ReadObj, active, made by this manager, in template order.
    Parts GetItem();
    // Builds the part tree from the hierarchy under ReadObj; a name met twice at one level is
    // logged and that entry (with what hangs below it) left out.
    void InitItemData();
    static int GetLevel(const engine::Transform* t);
    void InitItemDataXianShi();

private:
    ScrollLoopBaseLevelPartObj* MakePart(std::size_t templateIndex, engine::Transform* parent);
};

QN_TYPE(ScrollLoopBaseLevelPartObj, engine::Behaviour)
QN_TYPE(ScrollLoopUIManger, engine::Behaviour)
