#include "platform/lua/lua_env.h"

#include <lua.hpp>

#include <new>
#include <stdexcept>

namespace lua {

// ---- LuaTable ----------------------------------------------------------------------------------

lua_State* LuaTable::State() const {
    if (ref_ == LUA_NOREF || ref_ == LUA_REFNIL) return nullptr;
    auto env = env_.lock();
    return env ? env->L : nullptr;
}

void LuaTable::Release() {
    if (lua_State* L = State()) luaL_unref(L, LUA_REGISTRYINDEX, ref_);
    env_.reset();
    ref_ = LUA_NOREF;
}

LuaTable::LuaTable(const LuaTable& other) {
    if (lua_State* L = other.State()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
        env_ = other.env_;
    }
}

LuaTable& LuaTable::operator=(const LuaTable& other) {
    if (this != &other) {
        LuaTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaTable::LuaTable(LuaTable&& other) noexcept : env_(std::move(other.env_)), ref_(other.ref_) {
    other.ref_ = LUA_NOREF;
}

LuaTable& LuaTable::operator=(LuaTable&& other) noexcept {
    if (this != &other) {
        Release();
        env_ = std::move(other.env_);
        ref_ = other.ref_;
        other.ref_ = LUA_NOREF;
    }
    return *this;
}

LuaTable::~LuaTable() { Release(); }

bool LuaTable::Valid() const { return State() != nullptr; }

bool LuaTable::Push() const {
    lua_State* L = State();
    if (!L) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    return true;
}

void LuaTable::Set(std::int64_t key, std::string_view value) {
    lua_State* L = State();
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, value.data(), value.size());
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, std::int64_t value) {
    lua_State* L = State();
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushinteger(L, value);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, double value) {
    lua_State* L = State();
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushnumber(L, value);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, bool value) {
    lua_State* L = State();
    if (!L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushboolean(L, value ? 1 : 0);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

std::int64_t LuaTable::Length() const {
    lua_State* L = State();
    if (!L) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const auto n = static_cast<std::int64_t>(lua_rawlen(L, -1));
    lua_pop(L, 1);
    return n;
}

std::optional<std::string> LuaTable::GetString(std::int64_t key) const {
    lua_State* L = State();
    if (!L) return std::nullopt;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_rawgeti(L, -1, key);
    std::optional<std::string> out;
    const int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        out = std::string(s, len);
    }
    lua_pop(L, 2);
    return out;
}

// ---- LuaEnv ------------------------------------------------------------------------------------

LuaEnv::LuaEnv() : state_(std::make_shared<detail::EnvState>()) {
    state_->L = luaL_newstate();
    if (!state_->L) throw std::bad_alloc();
    luaL_openlibs(state_->L);
}

LuaEnv::~LuaEnv() { Dispose(); }

LuaTable LuaEnv::NewTable() {
    lua_State* L = this->L();
    if (!L) throw std::logic_error("The Lua environment has been disposed");
    lua_newtable(L);
    return LuaTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

LuaTable LuaEnv::PopTable() {
    lua_State* L = this->L();
    if (!L) return {};
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    return LuaTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

std::optional<std::string> LuaEnv::DoString(std::string_view chunk, const std::string& chunkName) {
    lua_State* L = this->L();
    if (!L) return std::string("The Lua environment has been disposed");
    const int top = lua_gettop(L);
    int rc = luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), "t");
    if (rc == LUA_OK) rc = lua_pcall(L, 0, 0, 0);
    std::optional<std::string> error;
    if (rc != LUA_OK) {
        const char* msg = lua_tostring(L, -1);
        error = msg ? msg : "error object is not a string";
    }
    lua_settop(L, top);
    return error;
}

void LuaEnv::Dispose() {
    if (!state_ || !state_->L) return;
    lua_close(state_->L);
    state_->L = nullptr;
}

}  // namespace lua
