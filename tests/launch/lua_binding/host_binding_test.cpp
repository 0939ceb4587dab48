// The framework classes as the game's scripts reach them through the Lua host: a script that talks to
// a real demo_server through DataAccess and moves a scene object, the scripts' hooks called from C++,
// and the host's safe forms (names passed as arguments, text chunks only).
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "core/qn_event.h"
#include "launch/lua/lua_behaviour.h"
#include "launch/lua/lua_helper.h"
#include "launch/lua/lua_log_utils.h"
#include "launch/lua/qn_event_lua_helper.h"
#include "net/connect_factory.h"
#include "net/connect_manager.h"
#include "net/port_handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "tests/launch/lua/lua_fixture.h"
#include "tests/net/transport/demo_server_process.h"

namespace host_binding_test {
enum class UiEvent { Opened = 3 };
// Makes the enumerator's name available at run time: the script hook below receives the text
// "Opened", not the value 3.
QN_ENUM(UiEvent, Opened)
}  // namespace host_binding_test

namespace {

class HostBindingTest : public LuaFixture {
protected:
    // The handler is static and the connect factory is a single instance, so both outlive a test.
    // The handler may hold a Lua function, so it is cleared before the base fixture takes the host
    // down, and connections opened by a script are closed so that the next test starts without
    // them.
    void TearDown() override {
        DataAccess::ReceiveSendHandler = nullptr;
        ErlConnectFactory::GetInstance()->closeAllConnects();
        LuaFixture::TearDown();
    }
    lua::LuaEnv& Env() { return *host->luaEnv; }
    std::vector<lua::LuaValue> Run(const std::string& chunk) { return Env().DoStringResults(chunk); }
};

// The script sends command 103 and collects only replies to command 104. Each frame it pumps the
// connection manager itself, and it sends once, after the connection reports itself active. Before
// sending, it reads its own bytes back through a second buffer, whose Length must end at 0 because
// it counts unread bytes.
TEST_F(HostBindingTest, AGameScriptTalksToTheServerThroughDataAccessAndMovesAnObject) {
    DemoServerProcess server;
    SetCache({{"GameMain", R"(
        GameMain = {}
        replies = {}
        function GameMain:Start()
            DataAccess.ReceiveSendHandler = function(cmd, serial, payload, sign)
                if cmd == 104 then replies[#replies + 1] = {serial = serial, payload = payload, sign = sign} end
            end
            local factory = ErlConnectFactory.GetInstance()
            conn = factory:openConnect("127.0.0.1", SERVER_PORT)
            conn.ConnetSign = 8
            conn:open("127.0.0.1", SERVER_PORT)
            mover = Engine.GameObject("mover")
            behaviour = LuaBehaviour.AddLuaBehaviour(mover, "Mover")
            sent = false
        end
        function Update(dt, unscaled)
            ConnectManager.manager():Update(0)
            if not sent and conn:isActive() then
                local b = QuarnCore.ByteBuffer()
                b:WriteInt(42)
                b:WriteUtf("héllo")
                b:WriteLong(1 << 40)
                local back = QuarnCore.ByteBuffer(b:ToArray())
                assert(back:ReadInt() == 42 and back:ReadUtf() == "héllo" and back:ReadLong() == 1 << 40)
                assert(back:Length() == 0)
                DataAccess.AccessByLua(103, -2, b:ToArray(), 8)
                sent = b:ToArray()
            end
            behaviour.transform:Translate(1, 0, 0)
        end
        function LateUpdate() end
        function FixedUpdate(dt) end
    )"}});
    // GameMain:Start reads SERVER_PORT to open the connection, so the global must exist before
    // Startup.
    Env().Global().Set("SERVER_PORT", lua::LuaValue(server.Port()));
    ConnectManager::manager()->init();
    host->Startup();
    // The streamed text is evaluated only when the assertion fails, so back() is not called on an
    // empty console after a good start.
    ASSERT_EQ(ErrorCount(), 0) << engine::Console::Entries().back().text;
    // The second function does the work of each round and the first decides when to stop. The
    // length of replies is copied into __n because GlobalInt reads a global by name, not an
    // expression.
    const bool done = PumpUntil([&] { return GlobalInt("__n") >= 1; }, [&] {
        engine::Engine::RunFrame(0.02f);
        Env().DoString("__n = #replies");
    });
    // On a timeout the console lines are reported first, since the assertion below leaves the test
    // at once.
    if (!done) {
        for (const auto& e : engine::Console::Entries()) ADD_FAILURE() << e.text;
    }
    ASSERT_TRUE(done);
    auto r = Run("return replies[1].payload == sent, replies[1].sign, replies[1].serial, #sent");
    EXPECT_TRUE(*r[0].AsBool());
    EXPECT_EQ(*r[1].AsInteger(), 8);
    EXPECT_EQ(*r[2].AsInteger(), -2);
    // The int takes 4 bytes, the text a 1-byte length plus 6 bytes (the é is two bytes in UTF-8),
    // and the long 8: 19 in all.
    EXPECT_EQ(*r[3].AsInteger(), 4 + 1 + 6 + 8);
    engine::GameObject* mover = engine::GameObject::Find("mover");
    ASSERT_NE(mover, nullptr);
    // Update moves the object by 1 along x, so a single frame is enough to pass 0.5. The exact
    // frame count depends on how fast the server answers and is not checked.
    EXPECT_GT(mover->GetTransform()->Position().x, 0.5f);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(HostBindingTest, ByteBufferOverloadsFollowTheArgumentTypes) {
    // ReadByte takes the "a" (97) from wrapped, leaving "bc" unread. Offset 1 and length 1 then
    // pick "c", and offset 2 and length 3 pick "234" from the digits, so plain holds "xyz234c".
    // The capacity of plain is read before the writes, giving the initial 32. The failing call
    // passes plain explicitly as self, which is why the message lists the buffer before the
    // boolean.
    auto r = Run(R"(
        local B = QuarnCore.ByteBuffer
        local sized, wrapped, plain = B(64), B("abc"), B()
        local out = {sized:Capacity(), sized.Top, wrapped.Top, wrapped:ReadByte(), plain:Capacity()}
        plain:WriteBytes("xyz")              -- whole string
        plain:WriteBytes("0123456", 2, 3)    -- a piece of a string
        plain:WriteBytes(wrapped, 1, 1)      -- a piece of another buffer's unread bytes
        out[#out + 1] = plain:ToArray()
        local ok, e = pcall(plain.WriteBytes, plain, true)
        out[#out + 1] = tostring(e)
        return table.concat(out, ",")
    )");
    EXPECT_EQ(*r[0].AsString(),
              "64,0,3,97,32,xyz234c,QuarnCore.ByteBuffer.WriteBytes: no form takes (QuarnCore.ByteBuffer, boolean)");
}

TEST_F(HostBindingTest, HooksInstalledFromLuaAreCalledFromCpp) {
    using host_binding_test::UiEvent;
    // Everything is installed before the first C++ call, and each hook appends to calls, so one
    // string checks both the arguments and the order. The event's args are an array counted from 0
    // with a Length, not a Lua sequence.
    Run(R"(
        calls = {}
        DataAccess.ReceiveSendHandler = function(cmd, serial, payload, sign)
            calls[#calls + 1] = table.concat({"recv", cmd, serial, payload, sign}, ":")
        end
        QNEventLuaHelper.CSDispatchEventToLuaHandler = function(name, args)
            calls[#calls + 1] = table.concat({"event", name, args.Length, args[0], args[1]}, ":")
        end
        QNEventLuaHelper.AddLuaCallEvent("Opened")
        luaComponent.luaAwake = function(guide) calls[#calls + 1] = "awake" end
        luaComponent.luaOnEnable = function(guide) calls[#calls + 1] = "enable" end
        luaComponent.GetLuaTableById = function(guide) return {id = guide} end
    )");
    // The payload is a shared byte array on the C++ side and arrives in the script as the string
    // "zzz".
    DataAccess::ReceiveSendHandler(7, -3, std::make_shared<QuarnCore::ByteBuffer::Bytes>(3, 'z'), 2);
    // A local hub is enough, because the Lua hook is static and not tied to one QNEvent instance.
    QuarnCore::QNEvent hub;
    hub.DispatchEvent(UiEvent::Opened, core::ValueArray{core::Value(5), core::Value("five")});
    engine::GameObject* go = engine::GameObject::Create("hooked");
    // Awake and enable run inside this call: no frame is pumped before calls is read, yet both
    // entries are expected.
    LuaBehaviour* lb = LuaBehaviour::AddLuaBehaviour(go, "View");
    ASSERT_NE(lb, nullptr);
    // The table comes from GetLuaTableById, which echoes its argument as id, so the next check
    // proves that the behaviour's own guide was passed.
    lua::LuaTable self = lb->lua_component->GetSelfTable(lb->guide);
    EXPECT_EQ(*self.Get("id").AsInteger(), lb->guide);
    auto r = Run("return table.concat(calls, '|')");
    EXPECT_EQ(*r[0].AsString(), "recv:7:-3:zzz:2|event:Opened:2:5:five|awake|enable");
}

TEST_F(HostBindingTest, ScriptNamesAreArgumentsNeverCode) {
    SetCache({{"odd'name", "return {loaded = true}"}});
    Run("pwned = false");
    // a name that would close the quote of a built chunk
    host->LoadScript("x') pwned = true --");
    // Pasted between quotes in a require call, the name would end the string and run the
    // assignment. As an argument it is just a module that cannot be found.
    EXPECT_FALSE(*Global("pwned").AsBool());
    EXPECT_GE(ErrorCount(), 1);  // the loader's "not in the bundle" line and the require failure
    // The failed load above left errors in the console, and the next check expects none.
    engine::Console::Reset();
    host->LoadScript("odd'name");
    EXPECT_EQ(ErrorCount(), 0);
    // require stores the module's result under the exact name, quote included.
    EXPECT_TRUE(*Run("return package.loaded[\"odd'name\"].loaded")[0].AsBool());
    lua::LuaTable t = LuaHelper::SafeGetGlobalLuaTable("odd'name");
    EXPECT_TRUE(*t.Get("loaded").AsBool());
    EXPECT_THROW(LuaHelper::SafeGetGlobalLuaTable("y' pwned = true --"), std::exception);
    EXPECT_FALSE(*Global("pwned").AsBool());
}

TEST_F(HostBindingTest, LogTextIsPassedAsTheArgument) {
    Run("logged = {} function Log(m) logged[#logged + 1] = 'L:' .. m end function LogError(m) logged[#logged + 1] = 'E:' .. m end");
    // The quote, the bracket, the line break and the final backslash would each change or break a
    // chunk built around this text. The text must arrive byte for byte, and pwned must stay nil.
    const std::string nasty = "say \"hi\")\n pwned = true --\\";
    LuaLogUtils::Log(nasty);
    LuaLogUtils::LogError(nasty);
    auto r = Run("return logged[1], logged[2], pwned");
    EXPECT_EQ(*r[0].AsString(), "L:" + nasty);
    EXPECT_EQ(*r[1].AsString(), "E:" + nasty);
    EXPECT_TRUE(r[2].IsNil());
    // inactive: nothing runs
    host->isActive = false;
    LuaLogUtils::Log("quiet");
    host->isActive = true;
    EXPECT_EQ(*Run("return #logged")[0].AsInteger(), 2);
    // a missing Log is logged by the host, not raised
    Run("Log = nil");
    // Emptied so that the count below covers just the one call made without a Log function.
    engine::Console::Reset();
    LuaLogUtils::Log("x");
    ASSERT_EQ(ErrorCount(), 1);
    EXPECT_NE(engine::Console::Entries().back().text.find("Lua exception : Log(\"x\") >> "), std::string::npos);
}

TEST_F(HostBindingTest, PrecompiledChunksAreRefused) {
    // Each of the first four results is an error message. If a binary chunk were accepted, the
    // result would be false or nil, and AsString would be empty. The select call stands in the
    // middle of the return list, so it contributes exactly one value. The last result shows that
    // load still takes plain text.
    auto r = Run(R"(
        local bin = string.dump(function() return 1 end)
        local f, e = load(bin)
        local ok2, e2 = pcall(load, bin, "b", "b")
        local path = os.tmpname()
        local out = io.open(path, "wb") out:write(bin) out:close()
        local f3, e3 = loadfile(path)
        local ok4, e4 = pcall(dofile, path)
        os.remove(path)
        local g = load("return 5")
        return f == nil and e, select(2, load(bin, "n", "bt")), f3 == nil and e3, not ok4 and e4, g()
    )");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(r[i].AsString()) << i;
        EXPECT_NE(r[i].AsString()->find("attempt to load a binary chunk"), std::string::npos) << *r[i].AsString();
    }
    EXPECT_EQ(*r[4].AsInteger(), 5);
}

// Looks up a class by its full name, the same class through the QN root table, and a helper of
// qnbind, all in the state that exists after the restart.
TEST_F(HostBindingTest, RestartKeepsTheBoundClassesReachable) {
    host->Restart();
    auto r = Run("return QuarnCore.ByteBuffer ~= nil, QN.DataAccess == DataAccess, qnbind.IsNull(nil)");
    for (const auto& v : r) EXPECT_TRUE(*v.AsBool());
}

}  // namespace
