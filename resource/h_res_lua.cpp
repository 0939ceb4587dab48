// ResourceLoad.ResRef for scripts: the resource handle, a shared object.
#include "core/lua_conv.h"
#include "resource/h_res.h"

using ResourceLoad::ResRef;

QN_LUA_CLASS(ResRef, ResRef, "ResourceLoad.ResRef") {
    b.Shared()
        .Method("Release", &ResRef::Release)
        .Method("AssetPathInit", &ResRef::AssetPathInit)
        .Property("mIsRelease", [](const ResRef& r) { return r.mIsRelease.load(); });
}
