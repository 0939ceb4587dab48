// Every function the scripts reach, called with a bad object where it takes an object: nil, a
// destroyed object and values of the wrong type (a number, a string, a boolean, a table, a function,
// an object of an unrelated class). The names come from the Lua state itself: the class tables below
// the root table `QN` after the whole framework is installed, each class's members and their forms
// with the description of every argument, so a binding added later is called too. Each call either
// returns or raises a Lua error that pcall catches; none may end the process. The classes are walked
// in a child process each, so that a crash names the call that made it and the other classes are
// still walked.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "launch/lua_bindings.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"

namespace {

using lua::bind::ArgInfo;
using lua::bind::Box;
using lua::bind::ClassInfo;
using lua::bind::Member;
using lua::bind::Overload;

// Members not called, as "Class.Member" or "Class.*": what would end or block the process, or load
// another scene over the world the walk runs in. None is listed today: the functions that quit, wait
// or load (Application.Quit among them) take no object, and the walk calls only those that take one.
const std::set<std::string> kNotCalled = {};

bool NotCalled(const std::string& cls, const std::string& member) {
    return kNotCalled.count(cls + "." + member) || kNotCalled.count(cls + ".*");
}

// What a child reports through memory shared with the test.
struct Report {
    char call[600];     // the call being made (after a crash: the one that crashed)
    char accepted[600];  // the first call that took a missing object where its form refuses one
    long calls;
    long errors;
};

class Walker {
public:
    Walker(lua_State* L, Report* report) : L_(L), report_(report) {
        // o[k] and o[k] = v, as a script writes them
        luaL_dostring(L_, "return function(o, k) return o[k] end, function(o, k, v) o[k] = v end");
        set_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        get_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        lua_getglobal(L_, "QN");
        std::set<const void*> seen;
        Collect(lua_gettop(L_), "QN", seen);
        lua_pop(L_, 1);
        std::sort(classes_.begin(), classes_.end(), [](const Class& a, const Class& b) { return a.path < b.path; });
    }

    // The class tables below QN: full path and a registry reference to the table.
    struct Class {
        const ClassInfo* cls;
        std::string path;
        int ref;
    };
    const std::vector<Class>& Classes() const { return classes_; }

    // Calls every form of every member of `c` with each bad value in each object position.
    void Walk(const Class& c) {
        for (const auto& m : c.cls->members) {
            if (NotCalled(c.cls->fullName, m->name)) continue;
            std::vector<std::pair<const Overload*, bool>> forms;
            for (const auto& o : m->overloads) forms.emplace_back(o.get(), false);
            if (m->setter) forms.emplace_back(m->setter.get(), true);
            for (const auto& [o, setter] : forms) {
                for (std::size_t p = 0; p < o->args.size(); ++p) {
                    if (!o->args[p].cls) continue;
                    for (int bad = 0; bad < kBadKinds; ++bad) Call(c, *m, *o, setter, p, bad);
                }
            }
        }
    }

private:
    static constexpr int kBadKinds = 8;
    static const char* BadName(int bad) {
        static const char* names[kBadKinds] = {"nil", "a destroyed object", "a number", "a string",
                                              "a boolean", "a table", "a function", "an unrelated object"};
        return names[bad];
    }

    void Collect(int t, const std::string& path, std::set<const void*>& seen) {
        if (!seen.insert(lua_topointer(L_, t)).second) return;
        lua_pushnil(L_);
        while (lua_next(L_, t)) {
            if (lua_type(L_, -2) == LUA_TSTRING && lua_istable(L_, -1)) {
                const std::string sub = path + "." + lua_tostring(L_, -2);
                const int v = lua_gettop(L_);
                if (const ClassInfo* cls = lua::bind::ClassOfTable(L_, v)) {
                    lua_pushvalue(L_, v);
                    classes_.push_back({cls, sub, luaL_ref(L_, LUA_REGISTRYINDEX)});
                }
                Collect(v, sub, seen);
            }
            lua_pop(L_, 1);
        }
    }

    void PushClassTable(const ClassInfo* cls) {
        for (const Class& c : classes_)
            if (c.cls == cls) {
                lua_rawgeti(L_, LUA_REGISTRYINDEX, c.ref);
                return;
            }
        lua_pushnil(L_);
    }

    // Pushes a new live object of `cls` (nil when the walk cannot make one).
    void PushLive(const ClassInfo* cls, int depth = 0) {
        const ClassInfo& object = lua::bind::ClassOf<engine::Object>();
        const ClassInfo& gameObject = lua::bind::ClassOf<engine::GameObject>();
        const ClassInfo& component = lua::bind::ClassOf<engine::Component>();
        const ClassInfo& transform = lua::bind::ClassOf<engine::Transform>();
        if (cls == &object || cls == &gameObject || cls == &transform || cls == &component) {
            engine::GameObject* go = engine::GameObject::Create("probe");
            if (cls == &transform || cls == &component) lua::bind::Conv<engine::Transform*>::Push(L_, go->GetTransform());
            else lua::bind::Conv<engine::GameObject*>::Push(L_, go);
            return;
        }
        const int top = lua_gettop(L_);
        if (depth > 1 || failedLive_.count(cls)) {
            lua_pushnil(L_);
            return;
        }
        // the class itself, else a described class derived from it
        std::vector<const ClassInfo*> kinds = {cls};
        for (const Class& c : classes_)
            if (c.cls != cls && c.cls->DerivesFrom(cls)) kinds.push_back(c.cls);
        for (const ClassInfo* k : kinds) {
            if (k->addTo) {  // a new component on a new object
                if (engine::Component* made = k->addTo(engine::GameObject::Create("probe"))) {
                    lua::bind::PushEngine(L_, k, made, k->fromObject(made));
                    return;
                }
            }
            if (const Member* ctor = k->Find("__ctor");
                ctor && ctor->kind == Member::Kind::Static && !NotCalled(k->fullName, "__ctor")) {
                for (const auto& o : ctor->overloads) {
                    PushClassTable(k);
                    lua_getfield(L_, -1, "New");
                    lua_remove(L_, -2);
                    for (std::size_t j = 0; j < o->args.size(); ++j) PushFill(o->args[j], depth + 1);
                    if (lua_pcall(L_, static_cast<int>(o->args.size()), 1, 0) == LUA_OK && IsOf(-1, cls)) return;
                    lua_settop(L_, top);
                }
            }
            // the one instance of a class that has one: its static property or accessor
            for (const auto& m : k->members) {
                const bool accessor = m->kind == Member::Kind::Static && !m->overloads.empty() &&
                                      m->overloads.front()->maxArgs == 0 && IsAccessorName(m->name);
                if ((m->kind != Member::Kind::StaticProperty && !accessor) || NotCalled(k->fullName, m->name)) continue;
                PushClassTable(k);
                if (accessor) {
                    lua_getfield(L_, -1, m->name.c_str());
                    lua_remove(L_, -2);
                    if (lua_pcall(L_, 0, 1, 0) == LUA_OK && IsOf(-1, cls)) return;
                } else {
                    lua_rawgeti(L_, LUA_REGISTRYINDEX, get_);
                    lua_insert(L_, -2);
                    lua_pushstring(L_, m->name.c_str());
                    if (lua_pcall(L_, 2, 1, 0) == LUA_OK && IsOf(-1, cls)) return;
                }
                lua_settop(L_, top);
            }
        }
        failedLive_.insert(cls);
        lua_pushnil(L_);
    }

    static bool IsAccessorName(const std::string& name) {
        return name == "Instance" || name == "GetInstance" || name == "getInstance" || name == "Inst" ||
               name == "manager";
    }

    bool IsOf(int idx, const ClassInfo* cls) {
        const Box* b = lua::bind::ToBox(L_, idx);
        return b && b->cls->DerivesFrom(cls);
    }

    // Pushes a plausible value for an argument that is not the one under test: the first candidate
    // the form takes there.
    void PushFill(const ArgInfo& a, int depth = 0) {
        const int at = lua_gettop(L_) + 1;
        const std::function<void()> candidates[] = {
            [&] { a.cls ? PushLive(a.cls, depth) : lua_pushnil(L_); },
            [&] { lua_pushinteger(L_, 1); },
            [&] { lua_pushnumber(L_, 0.5); },
            [&] { lua_pushliteral(L_, "probe"); },
            [&] { lua_pushboolean(L_, 1); },
            [&] { lua_newtable(L_); },
            [&] { luaL_dostring(L_, "return function() end"); },
            [&] { PushClassTable(&lua::bind::ClassOf<engine::Transform>()); },  // a type object
            [&] { PushLive(&lua::bind::ClassOf<engine::GameObject>()); },
            [&] { PushLive(&lua::bind::ClassOf<engine::Transform>()); },
        };
        for (const auto& push : candidates) {
            push();
            lua_settop(L_, at);
            if (!lua_isnil(L_, at) && a.fits(L_, at)) return;
            lua_settop(L_, at - 1);
        }
        lua_pushnil(L_);
    }

    // Pushes bad value `bad` for an object argument of class `cls`.
    void PushBad(const ClassInfo* cls, int bad) {
        switch (bad) {
            case 0: lua_pushnil(L_); return;
            case 1: {
                // an object of the class when the walk can make one, else a scene object; destroyed
                if (cls->kind == ClassInfo::Kind::Engine) PushLive(cls);
                else lua_pushnil(L_);
                if (!lua::bind::ToBox(L_, -1)) {
                    lua_pop(L_, 1);
                    PushLive(&lua::bind::ClassOf<engine::GameObject>());
                }
                // a transform goes only with its object
                engine::Object* o = lua::bind::ToBox(L_, -1)->ref.Get();
                if (auto* t = dynamic_cast<engine::Transform*>(o)) o = t->GetGameObject();
                engine::DestroyImmediate(o);
                return;
            }
            case 2: lua_pushinteger(L_, 7); return;
            case 3: lua_pushliteral(L_, "probe"); return;
            case 4: lua_pushboolean(L_, 1); return;
            case 5: lua_newtable(L_); return;
            case 6: luaL_dostring(L_, "return function() end"); return;
            default: {
                // a scene object, else a transform, else a value of the engine's vector
                const ClassInfo* options[] = {&lua::bind::ClassOf<engine::GameObject>(),
                                              &lua::bind::ClassOf<engine::Transform>()};
                for (const ClassInfo* o : options)
                    if (!o->DerivesFrom(cls) && !cls->DerivesFrom(o)) {
                        PushLive(o);
                        return;
                    }
                luaL_dostring(L_, "return Engine.Vector3(1, 2, 3)");
                return;
            }
        }
    }

    void Call(const Class& c, const Member& m, const Overload& o, bool setter, std::size_t p, int bad) {
        const int top = lua_gettop(L_);
        std::snprintf(report_->call, sizeof report_->call, "%s.%s (%s, %zu arguments) with %s as argument %zu",
                      c.cls->fullName.c_str(), m.name.c_str(), setter ? "setter" : "form", o.args.size(), BadName(bad),
                      p + 1);
        int nargs = 0;
        bool reaches = true;  // whether the bad value reaches this form (indexing dispatches by the value)
        switch (m.kind) {
            case Member::Kind::Static:
            case Member::Kind::Method: {
                lua_rawgeti(L_, LUA_REGISTRYINDEX, c.ref);
                lua_pushstring(L_, m.name == "__ctor" ? "New" : m.name.c_str());
                lua_rawget(L_, -2);
                lua_remove(L_, -2);
                if (!lua_isfunction(L_, -1)) {
                    lua_settop(L_, top);
                    return;
                }
                for (std::size_t j = 0; j < o.args.size(); ++j) {
                    if (j == p) PushBad(o.args[j].cls, bad);
                    else PushFill(o.args[j]);
                }
                nargs = static_cast<int>(o.args.size());
                break;
            }
            case Member::Kind::Property:  // o[k] (self only) or o[k] = v
                lua_rawgeti(L_, LUA_REGISTRYINDEX, setter ? set_ : get_);
                if (p == 0) {
                    PushBad(o.args[0].cls, bad);
                    const Box* b = lua::bind::ToBox(L_, -1);
                    reaches = b && b->cls->DerivesFrom(c.cls);
                } else {
                    PushFill(o.args[0]);
                }
                lua_pushstring(L_, m.name.c_str());
                nargs = 2;
                if (setter && o.args.size() > 1) {
                    if (p == 1) PushBad(o.args[1].cls, bad);
                    else PushFill(o.args[1]);
                    nargs = 3;
                }
                break;
            case Member::Kind::StaticProperty:  // C[k] = v
                if (!setter || o.args.empty()) return;
                lua_rawgeti(L_, LUA_REGISTRYINDEX, set_);
                lua_rawgeti(L_, LUA_REGISTRYINDEX, c.ref);
                lua_pushstring(L_, m.name.c_str());
                PushBad(o.args[0].cls, bad);
                nargs = 3;
                break;
        }
        ++report_->calls;
        const int rc = lua_pcall(L_, nargs, 0, 0);
        if (rc != LUA_OK) ++report_->errors;
        // a form of its own (no other form to choose) that refuses a missing object there
        const bool only = setter || m.overloads.size() == 1;
        if (rc == LUA_OK && bad <= 1 && only && reaches && o.args[p].refusesMissing && !report_->accepted[0])
            std::snprintf(report_->accepted, sizeof report_->accepted, "%s", report_->call);
        lua_settop(L_, top);
    }

    lua_State* L_;
    Report* report_;
    int get_ = LUA_NOREF;
    int set_ = LUA_NOREF;
    std::vector<Class> classes_;
    std::set<const ClassInfo*> failedLive_;
};

TEST(BadObjectArgsTest, EveryBoundFunctionRefusesOrToleratesBadObjectsWithoutEndingTheProcess) {
    engine::Engine::Reset();
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    lua_State* L = env.L();
    auto* report = static_cast<Report*>(
        mmap(nullptr, sizeof(Report), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(report, MAP_FAILED);
    Walker walker(L, report);
    std::set<std::string> walked;
    for (const auto& c : walker.Classes()) walked.insert(c.cls->fullName);
    // the walk reaches the framework's classes through the state: a few it must find
    for (const char* name : {"CanvasUtils", "EngineObjectExtends", "GameUtility", "Engine.GameObject"})
        EXPECT_TRUE(walked.count(name)) << name;

    long calls = 0, errors = 0;
    std::set<const ClassInfo*> done;
    for (const auto& c : walker.Classes()) {
        if (!done.insert(c.cls).second) continue;  // a class reached by two paths
        std::memset(report, 0, sizeof(Report));
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            walker.Walk(c);
            std::snprintf(report->call, sizeof report->call, "done");
            _exit(0);
        }
        int status = 0;
        bool late = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                late = true;
                ADD_FAILURE() << c.path << ": still running after 120 s at " << report->call;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (late) {
            // reported above
        } else if (WIFSIGNALED(status)) {
            ADD_FAILURE() << c.path << ": signal " << WTERMSIG(status) << " at " << report->call;
        } else if (WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << c.path << ": exit " << WEXITSTATUS(status) << " at " << report->call;
        } else {
            EXPECT_STREQ(report->call, "done") << c.path;
            EXPECT_STREQ(report->accepted, "") << c.path << ": a missing object was taken where the form refuses one";
        }
        calls += report->calls;
        errors += report->errors;
    }
    munmap(report, sizeof(Report));
    std::printf("bad-object calls: %ld, of them refused with a Lua error: %ld\n", calls, errors);
}

// The three that dereferenced a missing object: each now fails as the facade's no-target rows do,
// and still answers for live objects.
TEST(BadObjectArgsTest, PathIndexZOrderAndEventTriggersRefuseAMissingObject) {
    engine::Engine::Reset();
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    lua_State* L = env.L();
    engine::GameObject* layer = engine::GameObject::Create("MainLayer");
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    panel->GetTransform()->SetParent(layer->GetTransform(), false);
    engine::GameObject* view = engine::GameObject::Create("View");
    view->GetTransform()->SetParent(panel->GetTransform(), false);
    view->GetTransform()->SetPosition({0, 0, 5});
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    auto* trigger = view->AddComponent<engine::EventTrigger>();
    trigger->triggers->push_back({});
    auto* goneTrigger = gone->AddComponent<engine::EventTrigger>();
    const auto push = [&](const char* name, engine::Object* o) {
        lua::bind::PushEngine(L, &lua::bind::ClassOf<engine::Object>(), o, o);
        lua_setglobal(L, name);
    };
    push("view", view);
    push("panel", panel->GetTransform());
    push("tv", view->GetTransform());
    push("gone", gone);
    push("goneT", gone->GetTransform());
    push("trigger", trigger);
    push("goneTrigger", goneTrigger);
    engine::DestroyImmediate(gone);

    const std::string missing = std::string("false,") + lua::bind::kMissingObjectText;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"CanvasUtils.GetSceneObjectPathIndex(view)", "true,1"},
        {"CanvasUtils.GetSceneObjectPathIndex(nil)", missing},
        {"CanvasUtils.GetSceneObjectPathIndex(gone)", missing},
        {"CanvasUtils.SetWindowCanvas(nil, false, false)", missing},
        {"EngineObjectExtends.ComparZ(tv, panel)", "true,-1"},
        {"EngineObjectExtends.ComparZ(panel, tv)", "true,1"},
        {"EngineObjectExtends.ComparZ(nil, tv)", missing},
        {"EngineObjectExtends.ComparZ(tv, nil)", missing},
        {"EngineObjectExtends.ComparZ(goneT, tv)", missing},
        {"GameUtility.NewEventTriggers(nil)", missing},
        {"GameUtility.NewEventTriggers(goneTrigger)", missing},
        {"GameUtility.NewEventTriggers(view)",
         "false,GameUtility.NewEventTriggers: bad argument #1 (Engine.EventSystems.EventTrigger expected, got "
         "Engine.GameObject)"},
        {"(function() GameUtility.NewEventTriggers(trigger) return trigger.triggerCount end)()", "true,0"},
    };
    for (const auto& [call, result] : cases) {
        auto r = env.DoStringResults(std::string("local ok, v = pcall(function() return ") + call +
                                     " end) return tostring(ok) .. ',' .. tostring(v)");
        EXPECT_EQ(*r[0].AsString(), result) << call;
    }
    // the failure reaches a C++ caller of the script as the facade's null reference
    EXPECT_THROW(env.DoString("CanvasUtils.GetSceneObjectPathIndex(nil)"), core::NullReferenceException);
}

}  // namespace
