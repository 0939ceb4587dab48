// RedPointManager and RedPointItem for scripts: counts by key through the manager's instance;
// views are bound through EngineObjectExtends.UpdateRedPointItemIDAndParam.
#include "launch/red_point_manager.h"
#include "platform/lua/lua_bind.h"

QN_LUA_CLASS(RedPointManager, RedPointManager, "RedPointManager") {
    using M = RedPointManager;
    b.Shared()
        .StaticProperty("Instance", &M::Instance)
        .Method("SetRedpointState", &M::SetRedpointState)
        .Method("GetItemNum", &M::GetItemNum)
        .Method("RemoveRedPointState", &M::RemoveRedPointState)
        .Method("UpdateItem", &M::UpdateItem)
        .Method("RegistView", &M::RegistView)
        .Method("UnRegistView", &M::UnRegistView);
}

QN_LUA_CLASS(RedPointItem, RedPointItem, "RedPointItem") {
    b.Base<engine::Behaviour>()
        .Field("ID", &RedPointItem::ID)
        .Field("param", &RedPointItem::param)
        .Field("num", &RedPointItem::num)
        .Method("Show", &RedPointItem::Show)
        .Method("RefreshNum", &RedPointItem::RefreshNum)
        .Method("Refresh", &RedPointItem::Refresh);
}
