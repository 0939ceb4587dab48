// Red-point badges: RedPointManager keeps a count per badge key (id, param) and the views shown
// for each key; RedPointItem is the component on a UI element that owns one badge and shows it
// while its count is above zero. The param −1 is a view's default and, for removal, means every
// param of the id. Main thread only; no locking.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

class RedPointItem;

class RedPointManager {
public:
    // The one instance, made on first use.
    static RedPointManager* Instance();

    // Stores num as the count of (id, param), then UpdateItem(id, num, param).
    void SetRedpointState(std::uint64_t id, int num, std::int64_t param);
    int GetItemNum(std::uint64_t id, std::int64_t param) const;  // 0 when none
    // param −1: every param of id that has a count is set to 0 on its views, then all of id's counts
    // go; else the count of (id, param), when there is one, goes and its views show 0.
    void RemoveRedPointState(std::uint64_t id, std::int64_t param);
    // Each view of (id, param), the last registered first, gets num and shows it. A view destroyed
    // without UnRegistView is dropped here.
    void UpdateItem(std::uint64_t id, int num, std::int64_t param);
    // Adds the view under (id, param) once (by instance identity), then shows the key's count on it.
    void RegistView(std::uint64_t id, RedPointItem* item, std::int64_t param);
    void UnRegistView(std::uint64_t id, RedPointItem* item, std::int64_t param);

    // How many views are registered under (id, param) (tests and tools).
    int ViewCount(std::uint64_t id, std::int64_t param) const;
    // Forgets every count and view (a restart of the scripts, tests).
    void Clear();

    std::map<std::uint64_t, std::map<std::int64_t, int>> redPointDataDic;
    std::map<std::uint64_t, std::map<std::int64_t, std::vector<engine::Ref<RedPointItem>>>> redPointItemDic;
};

class RedPointItem : public engine::Behaviour {
public:
    static inline const std::string redPointPrefabPath = "UI/Common/common_redpoint";

    // When there is a badge, it is visible exactly when num > 0.
    void Show();
    void RefreshNum(int num);
    // Leaves (ID, param) when bound, then binds and registers under (id, param), also for id 0.
    void Refresh(std::uint64_t id, std::int64_t param);

    std::uint64_t ID = 0;     // 0: unbound
    std::int64_t param = -1;
    std::int64_t num = 0;     // the count last shown
    engine::Ref<engine::GameObject> redPointObj;  // the badge

protected:
    // The first child is the badge; without a child the badge template is loaded once.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
QN_TYPE(RedPointItem, engine::Behaviour, QN_FIELD(ID), QN_FIELD(param))
