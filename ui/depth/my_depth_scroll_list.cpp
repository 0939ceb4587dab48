/*
 * Turns a data count and script callbacks into depth-scroll cells and feeds display events back to
 * those callbacks. StartUpdateDragInfo wraps each index in a payload carried by its cell; the view
 * picks that payload up in OnShow, and the zone hooks use it from then on. MoveLeft and MoveRight
 * switch between two visible counts, which InitLoopList or SetLeftAndRightCount must have set
 * before.
 */
#include "ui/depth/my_depth_scroll_list.h"

void NormalDepthCellData::Execute(engine::Transform* trans) const {
    if (up) up(trans, index);
}

// Forwards the caller's index_, not the stored index; the view passes its cell's CellIndex().
void NormalDepthCellData::EffectActive(int index_, bool active) const {
    if (effectActive) effectActive(index_, active);
}

void NormalDepthCellView::OnShow() {
    // Cleared first, so a cell without a matching payload cannot leave the view acting on the
    // previous one.
    mCellData.reset();
    if (DepthBaseCell* cell = DepthCell(); cell && !cell->Data().empty() && cell->Data().front().IsObject())
        mCellData = cell->Data().front().AsObject().As<NormalDepthCellData>();
    InitView();
}

void NormalDepthCellView::InitView() {
    // The fill callback runs before the lookup, so Find sees the children as the callback left
    // them.
    if (mCellData) mCellData->Execute(GetTransform());
    itemParent = GetTransform() ? GetTransform()->Find("@_obj_ItemParent") : nullptr;
}

void NormalDepthCellView::OnEnterCenter() {
    if (mCellData && DepthCell()) mCellData->EffectActive(DepthCell()->CellIndex(), true);
}

void NormalDepthCellView::OnEnterEdge() {
    if (mCellData && DepthCell()) mCellData->EffectActive(DepthCell()->CellIndex(), false);
}

engine::RectTransform* MyDepthScrollList::Rect() {
    if (!rect_) rect_ = GetComponent<engine::RectTransform>();
    return rect_.Get();
}

void MyDepthScrollList::StartUpdateDragInfo(int datacount, MyScrollList::InitItem up, MyScrollList::EffectActive active,
                                            int _jumpIndex, std::string _prefPath) {
    // Copied rather than moved, because the loop below still gives up to each payload.
    InitItemEvent = up;
    dataCount = datacount;
    jumpIndex = _jumpIndex;
    prefPath = std::move(_prefPath);
    HorizontalDepthScroll* scroll = UI_Scroll.Get();
    engine::RectTransform* tmpl = template_.Get();
    engine::GameObject* prefab = tmpl ? tmpl->GetGameObject() : nullptr;
    auto list = std::make_shared<std::vector<DepthBaseCell::Ptr>>();
    // A negative count would become a huge size_t; −3 reserves 0, the loop makes no cells and an
    // empty list is handed over.
    list->reserve(static_cast<std::size_t>(datacount > 0 ? datacount : 0));
    for (int i = 0; i < datacount; ++i) {
        auto data = std::make_shared<NormalDepthCellData>(up, i, active);
        list->push_back(DepthBaseCell::CreateCell<NormalDepthCellView>(prefab, scroll, {core::Value(std::move(data))}));
    }
    if (scroll) {
        scroll->SetDatas(list);
        scroll->Display();
    }
    if (prefab) prefab->SetActive(false);
}

void MyDepthScrollList::InitLoopList(engine::RectTransform* child) {
    const engine::Vector2 panel = child ? child->GetRect().Size() : engine::Vector2{0, 0};
    engine::RectTransform* own = Rect();
    HorizontalDepthScroll* scroll = UI_Scroll.Get();
    if (!scroll) return;
    const engine::Vector2 size = own ? own->GetRect().Size() : engine::Vector2{0, 0};
    // For example, width 800 less a 300 panel leaves 500; with EdgeWidth 50, EdgeOffset.x 10 and a
    // pitch of 100, (500 − 100 − 20) / 100 gives 3.
    leftCount = scroll->CaculateVisibleNumberWithSize(size - panel);
    // Call this before MoveLeft has changed the count, or the reduced number is recorded as the
    // one MoveRight returns to.
    rightCount = scroll->VisibleCellNumber();
}

void MyDepthScrollList::MoveLeft(DepthScroll::VisibleSizeChangeCallback cb) {
    if (HorizontalDepthScroll* scroll = UI_Scroll.Get()) scroll->SetVisibleCellSize(leftCount, std::move(cb));
}

void MyDepthScrollList::MoveRight(DepthScroll::VisibleSizeChangeCallback cb) {
    if (HorizontalDepthScroll* scroll = UI_Scroll.Get()) scroll->SetVisibleCellSize(rightCount, std::move(cb));
}

void MyDepthScrollList::MoveToIndex(int index, bool completeimmediately) {
    if (HorizontalDepthScroll* scroll = UI_Scroll.Get()) scroll->MoveToIndex(index, completeimmediately);
}
