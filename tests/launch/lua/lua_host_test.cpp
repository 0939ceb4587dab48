/*
 * Checks the host's environment and the tables made through it, from creation to use after
 * disposal. Tables come from the host directly, from C++ vectors and from a directory listing.
 * Many are then handed to a script as the global `t`, so that Lua's own view of keys, lengths and
 * number types is tested and not just the C++ handle's. The last tests take the environment away
 * and pin down which calls then answer empty and which throw.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/failures.h"
#include "core/global_extends.h"
#include "core/vel_io.h"
#include "launch/lua/lua_manager.h"
#include "tests/launch/lua/lua_fixture.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

namespace fs = std::filesystem;

namespace {

class LuaHostTest : public LuaFixture {
protected:
    // Hands `table` to scripts as the global `t`, then runs `check`, which must not raise.
    void RunWithTable(const lua::LuaTable& table, const std::string& check) {
        lua_State* L = host->luaEnv->L();
        // Push leaves the table on top of the stack, where lua_setglobal pops it. A failure here
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(table.Push());
        lua_setglobal(L, "t");
        // A false `assert` in the script raises a Lua error, which DoString turns into a C++
        // exception.
        EXPECT_NO_THROW(host->luaEnv->DoString(check));
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

TEST_F(LuaHostTest, TheSingleHostOwnsARunningEnvironment) {
    EXPECT_EQ(LuaManager::Instance(), host);
    ASSERT_NE(host->luaEnv, nullptr);
    EXPECT_EQ(host->GetLuaEnv(), host->luaEnv);
    ASSERT_NE(host->luaEnv->L(), nullptr);
    EXPECT_FALSE(host->HasGameStart());
    EXPECT_FALSE(host->HasHotfix());
    host->luaEnv->DoString("x = string.format('%d', 6 * 7)");
    lua_getglobal(host->luaEnv->L(), "x");
    EXPECT_STREQ(lua_tostring(host->luaEnv->L(), -1), "42");
    // lua_getglobal left the value on the stack; popping it restores the balance.
    lua_pop(host->luaEnv->L(), 1);
    EXPECT_THROW(host->luaEnv->DoString("error('boom')"), lua::LuaException);
}

TEST_F(LuaHostTest, CreateNewTableGivesDistinctEmptyTables) {
    lua::LuaTable a = host->CreateNewTable();
    lua::LuaTable b = host->CreateNewTable();
    EXPECT_TRUE(a.Valid());
    EXPECT_EQ(a.Length(), 0);
    a.Set(1, "one");
    EXPECT_EQ(b.Length(), 0);
    // `next(t, 1) == nil` shows that no further key follows the one element.
    RunWithTable(a, "assert(#t == 1 and t[1] == 'one' and next(t, 1) == nil)");
    lua::LuaTable copy = a;  // a second handle to the same table
    copy.Set(2, 2.5);
    EXPECT_EQ(a.Length(), 2);
}

TEST_F(LuaHostTest, ToLuaTableStoresElementsAtOneBasedKeysInOrder) {
    // A null vector gives no table at all, whereas an empty vector gives a real, empty table.
    EXPECT_FALSE(GlobalExtends::ToLuaTable<std::string>(nullptr).has_value());

    const std::vector<std::string> empty;
    auto none = GlobalExtends::ToLuaTable(&empty);
    ASSERT_TRUE(none.has_value());
    RunWithTable(*none, "assert(type(t) == 'table' and next(t) == nil)");

    // The empty string and the repeated "x" must keep their own places: dropping either would
    // shorten the table to four elements.
    const std::vector<std::string> words = {"x", "y", "", "中文", "x"};
    auto table = GlobalExtends::ToLuaTable(&words);
    ASSERT_TRUE(table.has_value());
    RunWithTable(*table,
                 "assert(#t == 5) assert(t[0] == nil)"
                 " assert(t[1] == 'x' and t[2] == 'y' and t[3] == '' and t[4] == '中文' and t[5] == 'x')");

    // `math.type` tells integers from floats, which `==` would not, since 7 == 7.0 in Lua.
    const std::vector<int> numbers = {7, -3, 2147483647};
    RunWithTable(*GlobalExtends::ToLuaTable(&numbers),
                 "assert(#t == 3 and math.type(t[1]) == 'integer' and t[2] == -3 and t[3] == 2147483647)");
    // 2^64 - 1 has all 64 bits set, and the same bits read as a signed integer are -1.
    const std::vector<unsigned long> big = {18446744073709551615ul};
    RunWithTable(*GlobalExtends::ToLuaTable(&big), "assert(t[1] == -1)");  // Lua integers are 64-bit signed
    const std::vector<double> reals = {0.5, -1e300};
    RunWithTable(*GlobalExtends::ToLuaTable(&reals), "assert(t[1] == 0.5 and t[2] == -1e300)");
    // std::vector<bool> yields proxy objects instead of real bools, and `false` must be stored as
    // false, not left out as nil.
    const std::vector<bool> flags = {true, false, true};
    RunWithTable(*GlobalExtends::ToLuaTable(&flags), "assert(#t == 3 and t[1] == true and t[2] == false and t[3])");
}

TEST_F(LuaHostTest, ProtoFileNamesThroughTheHost) {
    // The process id keeps test processes running at the same time out of each other's directory;
    // remove_all clears what an earlier run may have left.
    const fs::path dir = fs::temp_directory_path() / ("lua_host_proto_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A directory whose name ends in .proto must not be listed, nor the file inside it. With
    // "notes.txt", "proto" and "x.proto.bak" also passed over, two names remain.
    fs::create_directories(dir / "sub.proto");
    for (const char* name : {"login.proto", "chat.proto", "notes.txt", "proto", "x.proto.bak"})
        std::ofstream(dir / name) << "syntax = \"proto3\";";
    std::ofstream(dir / "sub.proto" / "inner.proto") << "";

    lua::LuaTable table = VelIO::GetTotalProtoFileName(dir.string());
    ASSERT_EQ(table.Length(), 2);
    std::vector<std::string> names = {*table.GetString(1), *table.GetString(2)};
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chat.proto", "login.proto"}));
    RunWithTable(table,
                 "local seen = {} for k, v in pairs(t) do seen[#seen + 1] = v end"
                 " table.sort(seen) assert(#seen == 2 and seen[1] == 'chat.proto' and seen[2] == 'login.proto')");

    // A missing directory is both logged and thrown, so the caller cannot mistake it for one
    // without matches.
    const std::string missing = (dir / "none").string();
    EXPECT_THROW(VelIO::GetTotalProtoFileName(missing), fs::filesystem_error);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "the path is nil,the path:   " + missing));
    fs::remove_all(dir);
}

TEST_F(LuaHostTest, AfterDisposeTablesReadEmptyAndNewOnesAreRefused) {
    lua::LuaTable kept = host->CreateNewTable();
    kept.Set(1, "a");
    host->DestroySelf();  // disposes the environment
    // A handle may outlive its environment: reads then answer empty and Set does nothing, so late
    // users of a table need no check of their own.
    EXPECT_FALSE(kept.Valid());
    EXPECT_EQ(kept.Length(), 0);
    EXPECT_FALSE(kept.GetString(1).has_value());
    kept.Set(2, "b");  // harmless
    EXPECT_FALSE(kept.Push());

    lua::LuaEnv env;
    lua::LuaTable t = env.NewTable();
    env.Dispose();
    // Disposing a second time must have no effect.
    env.Dispose();
    EXPECT_FALSE(t.Valid());
    EXPECT_THROW(env.NewTable(), lua::LuaException);
}

TEST_F(LuaHostTest, CreateNewTableWithoutEnvironmentIsRefused) {
    // Only the host's pointer is emptied here; the host itself stays usable, so InitLuaEnv can
    // give it a new environment below.
    host->luaEnv.reset();
    EXPECT_THROW(host->CreateNewTable(), core::InvalidOperationException);
    const std::vector<std::string> words = {"x"};
    // The vector is not null, so a table is needed, and the host's refusal passes through
    // ToLuaTable unchanged.
    EXPECT_THROW(GlobalExtends::ToLuaTable(&words), core::InvalidOperationException);
    host->InitLuaEnv();
    EXPECT_EQ(host->CreateNewTable().Length(), 0);
}

}  // namespace
