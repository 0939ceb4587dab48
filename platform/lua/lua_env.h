// The Lua environment of the binding layer (one Lua 5.4 state), and handles to tables that live in
// it. A handle keeps its table alive until the handle goes or the environment is disposed; after
// that the handle reads as empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct lua_State;

namespace lua {

namespace detail {
struct EnvState {
    lua_State* L = nullptr;
};
}  // namespace detail

// A table of an environment, held through the Lua registry.
class LuaTable {
public:
    LuaTable() = default;
    LuaTable(const LuaTable& other);
    LuaTable& operator=(const LuaTable& other);
    LuaTable(LuaTable&& other) noexcept;
    LuaTable& operator=(LuaTable&& other) noexcept;
    ~LuaTable();

    // Whether the handle holds a table of an environment that is still alive.
    bool Valid() const;
    explicit operator bool() const { return Valid(); }

    // Raw stores at an integer key (no metamethods). Nothing on an invalid handle.
    void Set(std::int64_t key, std::string_view value);
    void Set(std::int64_t key, const char* value) { Set(key, std::string_view(value)); }
    void Set(std::int64_t key, std::int64_t value);
    void Set(std::int64_t key, int value) { Set(key, static_cast<std::int64_t>(value)); }
    void Set(std::int64_t key, double value);
    void Set(std::int64_t key, bool value);
    // Raw length (the border of the sequence); 0 on an invalid handle.
    std::int64_t Length() const;
    // The string (or number, as text) at an integer key; none when absent or of another type.
    std::optional<std::string> GetString(std::int64_t key) const;

    // Pushes the table onto the environment's stack (nil for an invalid handle) to hand it to
    // scripts; false when invalid.
    bool Push() const;

private:
    friend class LuaEnv;
    LuaTable(std::shared_ptr<detail::EnvState> env, int ref) : env_(std::move(env)), ref_(ref) {}
    lua_State* State() const;
    void Release();

    std::weak_ptr<detail::EnvState> env_;
    int ref_ = -2;  // LUA_NOREF
};

// One Lua state with the standard libraries open.
class LuaEnv {
public:
    // Refused with std::bad_alloc when the state cannot be made.
    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // The state; null once disposed.
    lua_State* L() const { return state_ ? state_->L : nullptr; }
    // A new empty table. std::logic_error once disposed.
    LuaTable NewTable();
    // A table made by a script: pops the value on top of the stack; an invalid handle (and the
    // value still popped) when it is no table.
    LuaTable PopTable();
    // Runs `chunk`, named `chunkName`; the error message on failure (the stack is left as found).
    std::optional<std::string> DoString(std::string_view chunk, const std::string& chunkName = "chunk");
    // Closes the state; every table handle then reads as empty. Repeating does nothing.
    void Dispose();

private:
    std::shared_ptr<detail::EnvState> state_;
};

}  // namespace lua
