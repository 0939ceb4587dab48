// Script bindings of the cut-scene system: CinemaSystem (the bus, the standard responder, the
// behaviour-id table, the character hooks) and CinemaClip (events, nodes, and loading a clip
// template through the resource bridge).
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/lua_conv.h"
#include "platform/engine/game_object.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_clip.h"
#include "story/cinema_object.h"
#include "story/cinema_system.h"
#include "story/cinema_lua.h"

namespace {

// Lua functions given as listeners, so that the same function removes what it added.
struct LuaListener {
    // Matching needs both the type and the function, so one function may listen to several types
    // with an entry for each.
    std::string type;
    lua::LuaFunction fn;
    // The same listener object that the bus was given. Removal passes this one back instead of
    // wrapping the Lua function a second time.
    CinemaEventListener listener;
};
// The list is built on the first call and then shared by the add, remove and reset bindings below,
// which keep it in step with the bus.
std::vector<LuaListener>& LuaListeners() {
    static std::vector<LuaListener> list;
    return list;
}

// Wraps a Lua function so that the bus can call it with the clip and the message. The wrapper
// holds its own copy of the function handle.
CinemaEventListener ListenerFor(const lua::LuaFunction& fn) {
    return CinemaEventListener(lua::bind::detail::LuaAdapter<void(CinemaClip*, const std::string&)>{fn});
}

}  // namespace

// Everything here is static, so scripts call it on the class and need no instance. Most entries
// forward straight to CinemaSystem; the listener pair also keeps the list above, and the hook
// setters turn Lua functions into C++ callbacks.
QN_LUA_CLASS(CinemaSystemLua, CinemaSystem, "CinemaSystem") {
    b.Static()
        .StaticMethod("AddEventListener",
                      [](const std::string& type, lua::LuaFunction fn) {
                          // A nil function is ignored and adds nothing to the list or the bus.
                          if (!fn) return;
                          auto& list = LuaListeners();
                          // Adding the same pair again does nothing. Function f added twice for
                          // type "a" gives one entry, while f added for "a" and then "b" gives
                          // two.
                          for (const LuaListener& l : list)
                              if (l.type == type && l.fn == fn) return;
                          // The listener has to be made before the next line moves fn into the
                          // list.
                          CinemaEventListener listener = ListenerFor(fn);
                          list.push_back({type, std::move(fn), listener});
                          CinemaSystem::AddEventListener(type, listener);
                      })
        .StaticMethod("RemoveEventListener",
                      [](const std::string& type, lua::LuaFunction fn) {
                          auto& list = LuaListeners();
                          // The add binding refuses duplicates, so at most one entry can match and
                          // the search may stop there. A pair that was never added is ignored.
                          for (auto it = list.begin(); it != list.end(); ++it)
                              if (it->type == type && it->fn == fn) {
                                  // The bus is told first, because the listener lives in the entry
                                  // that the next line erases.
                                  CinemaSystem::RemoveEventListener(type, it->listener);
                                  list.erase(it);
                                  return;
                              }
                      })
        .StaticMethod("DispatchEvent",
                      lua::bind::AcceptsMissing([](const std::string& type, const std::string& message, CinemaClip* clip) {
                          CinemaSystem::DispatchEvent(type, message, clip);
                      }))
        .StaticMethod("ResetEventPool", [] {
            // Both sides are emptied together. If entries stayed behind here, adding the same
            // function again would count as a duplicate and never reach the bus.
            LuaListeners().clear();
            CinemaSystem::ResetEventPool();
        })
        .StaticMethod("HasEventResponser", [] { return CinemaSystem::HasEventResponser(); })
        // Starts the standard responder (made at start-up) as the current one.
        .StaticMethod("RegisterDefaultResponser",
                      [] { CinemaSystem::RegisterEventResponserAndStart(CinemaSystem::DefaultResponser()); })
        .StaticMethod("ClearEventResponser", [] { CinemaSystem::ClearEventResponser(); })
        .StaticMethod("BehaviorIDToGlobalBehaviorName",
                      [](double id) { return CinemaSystem::BehaviorIDToGlobalBehaviorName(static_cast<float>(id)); })
        .StaticMethod("GlobalBehaviorNameToBehaviorID",
                      [](const std::string& name) { return CinemaSystem::GlobalBehaviorNameToBehaviorID(name); })
        .StaticMethod("ExportAllGlobalBehaviorNames", [] { return CinemaSystem::ExportAllGlobalBehaviorNames(); })
        // The game's characters: fn(command) answers a scene object or nil; fn(object) takes one back.
        .StaticMethod("SetLoadDynamicCharacterHook",
                      [](lua::LuaFunction fn) {
                          // Passing nil removes the hook.
                          if (!fn) {
                              CinemaSystem::LoadDynamicCharacterHook = nullptr;
                              return;
                          }
                          // The hook captures the function by value, so it keeps its own handle
                          // after this binding returns and until the hook is replaced or cleared.
                          CinemaSystem::LoadDynamicCharacterHook = [fn](const std::string& command) -> engine::GameObject* {
                              // The Lua result is read as an engine reference and handed on as a
                              // plain pointer.
                              return lua::bind::detail::CallLua<engine::Ref<engine::GameObject>>(fn, command).Get();
                          };
                      })
        .StaticMethod("SetUnloadDynamicCharacterHook", [](lua::LuaFunction fn) {
            if (!fn) {
                CinemaSystem::UnloadDynamicCharacterHook = nullptr;
                return;
            }
            // The object is wrapped in a reference before it goes to Lua, the same form in which
            // the load hook receives one.
            CinemaSystem::UnloadDynamicCharacterHook = [fn](engine::GameObject* go) {
                lua::bind::detail::CallLua<void>(fn, engine::Ref<engine::GameObject>(go));
            };
        });
}

QN_LUA_CLASS(CinemaClipLua, CinemaClip, "CinemaClip") {
    using C = CinemaClip;
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(C, PlayOnAssetLoaded)
        .Method("DispatchEvent", [](C& c, const std::string& text) { c.DispatchEvent(text); })
        .Method("GetSubNodeBySid",
                [](C& c, int sid) { return engine::Ref<engine::GameObject>(c.GetSubNodeBySid(sid) ? c.GetSubNodeBySid(sid)->GetGameObject() : nullptr); })
        .Method("GetSubNodeByName",
                [](C& c, const std::string& name) {
                    // Scripts get the scene object of the node, not the node component itself. An
                    // unknown name gives an empty reference, so the lookup is tested before it is
                    // used.
                    CinemaObject* n = c.GetSubNodeByName(name);
                    return engine::Ref<engine::GameObject>(n ? n->GetGameObject() : nullptr);
                })
        .Property("IsStarted", [](C& c) { return c.IsStarted(); })
        // Instantiates the clip template at `path` through the resource bridge; fn(clip) gets the
        // clip on its root, or nil when the template is missing or has none.
        .StaticMethod("Load", [](const std::string& path, lua::LuaFunction fn) {
            // The callback captures fn by value because it may run after Load has returned.
            FrameWork::ResourcesLoadBridge::LoadPrefab(path, [fn](engine::GameObject* go, core::Args) {
                engine::Ref<CinemaClip> clip(go ? go->GetComponent<CinemaClip>() : nullptr);
                if (fn) lua::bind::detail::CallLua<void>(fn, clip);
            });
        });
}

void RegisterCinemaLua() {
    static std::once_flag once;
    // Callers on several threads are covered too: one runs the body and the others wait until it
    // has finished.
    std::call_once(once, [] {
        QN_LUA_USE(CinemaSystemLua);
        QN_LUA_USE(CinemaClipLua);
    });
}
