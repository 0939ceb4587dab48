/*
 * Carries counts to badges through two maps keyed alike by id and param: one of counts, one of
 * views. A new count is pushed to the views listed at that moment, and a view that registers pulls
 * the stored count, so either may come first. RedPointItem is listed by OnEnable or Refresh and
 * taken off by OnDisable; its badge object may arrive later than its count, so `num` holds the
 * value until then.
 */
#include "launch/red_point_manager.h"

#include <algorithm>
#include <memory>

#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "resource/resource_manager.h"
#include "script_helpers/engine_object_extends.h"

RedPointManager* RedPointManager::Instance() {
    static RedPointManager manager;
    return &manager;
}

void RedPointManager::SetRedpointState(std::uint64_t id, int num, std::int64_t param) {
    // Stored before the push, so a view that registers during a Show already reads the new count.
    redPointDataDic[id][param] = num;
    UpdateItem(id, num, param);
}

int RedPointManager::GetItemNum(std::uint64_t id, std::int64_t param) const {
    const auto byId = redPointDataDic.find(id);
    if (byId == redPointDataDic.end()) return 0;
    const auto it = byId->second.find(param);
    return it == byId->second.end() ? 0 : it->second;
}

void RedPointManager::RemoveRedPointState(std::uint64_t id, std::int64_t param) {
    const auto byId = redPointDataDic.find(id);
    if (byId == redPointDataDic.end()) return;
    if (param == -1) {
        // The params are copied first and the id erased by key, not through `byId`, because a Show
        // run by UpdateItem may change the map. With counts under 1 and 2, the views of both get
        // 0; a view under -1 is told only if -1 has a count itself.
        std::vector<std::int64_t> params;
        for (const auto& [p, count] : byId->second) params.push_back(p);
        for (std::int64_t p : params) UpdateItem(id, 0, p);
        redPointDataDic.erase(id);
        return;
    }
    const auto it = byId->second.find(param);
    if (it == byId->second.end()) return;
    byId->second.erase(it);
    UpdateItem(id, 0, param);
}

void RedPointManager::UpdateItem(std::uint64_t id, int num, std::int64_t param) {
    const auto byId = redPointItemDic.find(id);
    if (byId == redPointItemDic.end()) return;
    const auto it = byId->second.find(param);
    if (it == byId->second.end()) return;
    auto& views = it->second;
    // A destroyed view that never unregistered goes now.
    std::erase_if(views, [](const engine::Ref<RedPointItem>& v) { return v.IsMissing(); });
    // The last registered first; a view's Show may (un)register views, so the index is checked
    // against the list as it is at each step.
    for (std::size_t i = views.size(); i-- > 0;) {
        // Take three views where the last one's Show removes two: one is left, so index 1 is
        // skipped and index 0 still shown.
        if (i >= views.size()) continue;
        RedPointItem* item = views[i].Get();
        if (!item) continue;
        item->num = num;
        item->Show();
    }
}

void RedPointManager::RegistView(std::uint64_t id, RedPointItem* item, std::int64_t param) {
    if (!item) return;
    auto& views = redPointItemDic[id][param];
    const bool known = std::any_of(views.begin(), views.end(), [item](const engine::Ref<RedPointItem>& v) {
        // A destroyed view's entry may hold the address a new view now has, so a missing one does
        // not count as known.
        return v.Raw() == item && !v.IsMissing();
    });
    if (!known) views.emplace_back(item);
    item->num = GetItemNum(id, param);
    item->Show();
}

void RedPointManager::UnRegistView(std::uint64_t id, RedPointItem* item, std::int64_t param) {
    const auto byId = redPointItemDic.find(id);
    if (byId == redPointItemDic.end()) return;
    const auto it = byId->second.find(param);
    if (it == byId->second.end()) return;
    // An emptied list stays in the map, which keeps the `views` reference in UpdateItem valid when
    // a Show unregisters.
    std::erase_if(it->second, [item](const engine::Ref<RedPointItem>& v) { return v.Raw() == item; });
}

int RedPointManager::ViewCount(std::uint64_t id, std::int64_t param) const {
    const auto byId = redPointItemDic.find(id);
    if (byId == redPointItemDic.end()) return 0;
    const auto it = byId->second.find(param);
    return it == byId->second.end() ? 0 : static_cast<int>(it->second.size());
}

// Views are not told: badges keep their last state, and a view gets counts again only after it
// registers anew.
void RedPointManager::Clear() {
    redPointDataDic.clear();
    redPointItemDic.clear();
}

// ---- RedPointItem ----

void RedPointItem::Show() {
    if (engine::GameObject* badge = redPointObj.Get()) badge->SetActive(num > 0);
}

void RedPointItem::RefreshNum(int n) {
    num = n;
    Show();
}

void RedPointItem::Refresh(std::uint64_t id, std::int64_t p) {
    // Must run before ID and param change, or the view would stay listed under its old key.
    if (ID != 0) RedPointManager::Instance()->UnRegistView(ID, this, param);
    ID = id;
    param = p;
    RedPointManager::Instance()->RegistView(ID, this, param);
}

void RedPointItem::Awake() {
    engine::Transform* self = GetTransform();
    if (self->ChildCount() > 0) {
        redPointObj = self->GetChild(0)->GetGameObject();
        redPointObj->SetActive(false);
        Show();
        return;
    }
    // The callback holds a Ref instead of `this`, as the view may be destroyed before the template
    // arrives; the new instance is then destroyed too.
    engine::Ref<RedPointItem> me(this);
    ResourceLoad::ResourceManager::Instance().LoadPrefabInstance(
        redPointPrefabPath, [me](std::shared_ptr<engine::GameObject> inst) {
            if (!inst) return;  // no template: this view shows no badge
            RedPointItem* item = me.Get();
            if (!item) {
                engine::Destroy(inst.get());
                return;
            }
            EngineObjectExtends::SetParentE(inst.get(), item->GetTransform(), 0);
            EngineObjectExtends::SetLocalPositionToZero(inst.get());
            item->redPointObj = inst.get();
            inst->SetActive(false);
            item->Show();
        });
}

void RedPointItem::OnEnable() {
    // Registering again also fetches a count that changed while the view was off the list.
    if (ID != 0) RedPointManager::Instance()->RegistView(ID, this, param);
}

void RedPointItem::OnDisable() {
    if (ID != 0) RedPointManager::Instance()->UnRegistView(ID, this, param);
}
