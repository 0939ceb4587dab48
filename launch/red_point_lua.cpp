// RedPointManager and RedPointItem for scripts: counts by key through the manager's instance;
// views are bound through EngineObjectExtends.UpdateRedPointItemIDAndParam.
#include "launch/red_point_manager.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"

QN_LUA_CLASS(RedPointManager, RedPointManager, "RedPointManager") {
    using M = RedPointManager;
    b.Shared()
        .StaticProperty("Instance", &M::Instance)
        QN_LUA_METHODS(M, SetRedpointState, GetItemNum, RemoveRedPointState, UpdateItem, RegistView, UnRegistView);
}

QN_LUA_CLASS(RedPointItem, RedPointItem, "RedPointItem") {
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(RedPointItem, ID, param, num)
        QN_LUA_METHODS(RedPointItem, Show, RefreshNum, Refresh);
}
