// MyScrollList: a recycling grid list: a fixed pool of item objects placed on the grid of the
// engine grid layout under the scroll view; whole lines that leave one edge move to the other,
// take their new data index as their name and are handed to the fill handler.
//
// Geometry (H: the view scrolls horizontally, V: vertically; V wins when it does both):
//   n = the grid's constraint count (items per line); W = int(cell.x + spacing.x), R = int(cell.y +
//   spacing.y), each + 1 unless isJust; main pitch P = R for V, W for H; cross pitch Q the other;
//   the scroll offset s = content anchored y (V) or −x (H).
// Invariants: slot k of Items shows the data indices ≡ k (mod loopcount); `index` is the data index
// of the first shown item, a multiple of n; an item is active only when its index < dataCount.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"

enum class ScrollItemLoadType { Single = 0, Line = 1, All = 2 };

class MyScrollList : public engine::Behaviour {
public:
    using EffectActive = core::Delegate<void(int index, bool active)>;
    using InitItem = core::Delegate<void(engine::Transform* trans, int index)>;
    using Handler = core::Delegate<void()>;

    // Installed by the scripts; an absent hook is skipped. InitItemEvent is the fill handler: the
    // one a layout is given replaces it.
    static inline core::Delegate<void(engine::Transform*, int)> luaOnRefresh;
    static inline InitItem InitItemEvent;
    // Wall-clock milliseconds for the offset animation (none: TimeKit::CurrentTimeMillis).
    static inline std::function<int64_t()> ClockMillis;

    ScrollItemLoadType itemLoadType = ScrollItemLoadType::Line;
    core::Delegate<void(int, engine::GameObject*)> CustomDrawListItem;  // carried for scripts
    bool ItemSortIsInverse = false;
    int index = 0;       // data index of the first shown item
    int ShowOffect = 1;  // extra lines kept beyond those that fit the view
    engine::Ref<engine::GameObject> itemPref;  // none: the list's first child
    std::vector<engine::Ref<engine::GameObject>> Items;
    int dataCount = 0;
    Handler InitItemFinish, FirstInitItemFinish;
    bool alwaysEnableScroll = false, IsInitNotDrag = false;  // carried, not read
    bool InInit = false;
    int m_targetCount = 0, m_currentCount = 0;
    std::string prefPath;
    int jumpIndex = 0;
    bool isJust = false;
    std::string _poolName = "Static";
    engine::Vector3 _poolShowSize{1, 1, 1};
    int64_t realTime = 0, dTime = 0;
    float moveDis = 0, moveTime = 0;
    bool RefreshKeepFirstItemShowRatio = false;
    core::Delegate<bool()> RefreshKeepFirstItemShowRatioChecker;
    float FirstItemShowRatio = 0;
    bool isUp = false, isDown = false;

    ScrollItemLoadType ItemLoadType() const { return ScrollItemLoadType::All; }
    void SetItemLoadType(ScrollItemLoadType t) { itemLoadType = t; }
    int NowIndex() const { return index; }
    int DataCount() const { return dataCount; }
    int loopcount() const { return loopcount_; }
    engine::ScrollRect* view();
    engine::GridLayoutGroup* grid();

    // Lays the list out (nothing when its object is inactive); the Delay form one frame later.
    void StartUpdataDragInfo(int count, InitItem fill, std::string path, int jump, Handler afterSize);
    void DelayStartUpdataDragInfo(int count, InitItem fill, std::string path, int jump, Handler afterSize);
    void RefreshAllShowItem(int count);
    void RefreshAllShowItem();
    void SetDataCount(int count);  // the count and the content size only
    // Lays out again from `i`; a non-zero offectTime then moves the content by `amendment` over
    // offectTime seconds.
    void ResetItemListShow(int i, float amendment, float offectTime);
    void Jump2SpercialIndex(int count, int selectIndex);
    // 1 before the first shown index, −1 beyond the shown window, else 0.
    int IsInShowItem(int i) const;
    int NowShowIndex();
    int GetScrollViewMinIndex() const;
    int GetScrollViewMaxIndex() const;
    void SetItemActive(int slot, bool active);
    void SetJust(bool just) { isJust = just; }
    int GetJumpTrueIndex(int j) const;
    float MainPitch();  // P

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Geometry {
        bool h = false, v = false;
        int n = 1;
        float W = 0, R = 0, P = 0, Q = 0, sm = 0, sc = 0;
        int padLeft = 0, padTop = 0, padRight = 0, padBottom = 0;
        engine::Vector2 cell{100, 100};
    };
    Geometry Geo();
    float Offset();  // s
    engine::RectTransform* Content();
    void setPanelSize(const Handler& handler);
    void PadItems();
    void SetItemPosition(engine::GameObject* item, int d);
    void SetItem(int d, int slot, const std::string& path);
    void ShowAt(engine::GameObject* item, int d);  // name, active, fill, place
    void SortItemSiblingIndex(int d);
    void Fill(engine::GameObject* item, int d);
    void LayoutNow();
    void LayoutBody();
    void LayoutFinish();
    void RunOffsetAnimation();
    bool MoveLine(int first);  // one line of n items to data indices first..; false: a slot is missing
    int64_t Now() const;
    engine::Routine LayoutRoutine();
    engine::Routine RefreshRoutine();
    engine::Routine DisableGridNextFrame();
    engine::Routine DelayedStart(int count, InitItem fill, std::string path, int jump, Handler afterSize);
    void StopLayoutRoutines();

    int loopcount_ = 0;
    engine::Ref<engine::ScrollRect> view_;
    engine::Ref<engine::GridLayoutGroup> grid_;
    bool grid_fetched_ = false;
    engine::RoutineHandle layout_routine_, refresh_routine_;
};
