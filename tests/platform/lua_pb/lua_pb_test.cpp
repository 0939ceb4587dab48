// The Lua "pb" module on a real Lua 5.4 state, with descriptor sets that protoc builds from the
// .proto files beside this test.
#include "platform/lua/pb/lua_pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Serialized descriptor sets, built once per run by protoc from the PATH.
struct DescriptorSets {
    std::string all;          // legacy.proto with its import messages.proto
    std::string base;         // messages.proto
    std::string legacy_only;  // legacy.proto without its import
    std::string error;
};

const DescriptorSets& Sets() {
    static const DescriptorSets sets = [] {
        DescriptorSets s;
        const fs::path src = fs::path(QN_SOURCE_DIR) / "tests/platform/lua_pb";
        std::string tmpl = (fs::temp_directory_path() / "lua_pb_XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            s.error = "cannot make a temporary folder";
            return s;
        }
        const fs::path dir = tmpl;
        auto protoc = [&](const std::string& args, const std::string& out) {
            std::string cmd = "protoc -I '" + src.string() + "' --descriptor_set_out='" + (dir / out).string() + "' " + args;
            if (std::system(cmd.c_str()) != 0) s.error += "failed: " + cmd + "\n";
            return ReadFile(dir / out);
        };
        s.all = protoc("--include_imports legacy.proto", "all.pb");
        s.base = protoc("messages.proto", "base.pb");
        s.legacy_only = protoc("legacy.proto", "legacy.pb");
        fs::remove_all(dir);
        return s;
    }();
    return sets;
}

// Deeply nested qn.test.Node wire bytes: `levels` nested `child` messages below the top one.
std::string NestedNodes(int levels) {
    std::vector<size_t> size(levels + 1, 0);  // size[k]: bytes of the message at level k
    auto varint_len = [](size_t v) {
        size_t n = 1;
        while (v >= 0x80) v >>= 7, ++n;
        return n;
    };
    for (int k = levels - 1; k >= 0; --k) size[k] = 1 + varint_len(size[k + 1]) + size[k + 1];
    std::string out;
    for (int k = 0; k < levels; ++k) {
        out += '\x0a';
        for (size_t v = size[k + 1];; v >>= 7) {
            if (v < 0x80) {
                out += static_cast<char>(v);
                break;
            }
            out += static_cast<char>((v & 0x7f) | 0x80);
        }
    }
    return out;
}

const char* kPrelude = R"lua(
function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
function unhex(h) return (h:gsub('%x%x', function(x) return string.char(tonumber(x, 16)) end)) end
function show(v)
  if type(v) == 'string' then return string.format('%q', v) end
  if type(v) ~= 'table' then return tostring(v) end
  local keys = {}
  for k in pairs(v) do keys[#keys + 1] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for _, k in ipairs(keys) do parts[#parts + 1] = '[' .. show(k) .. ']=' .. show(v[k]) end
  return '{' .. table.concat(parts, ',') .. '}'
end
function same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) == 'number' then
    if a ~= a and b ~= b then return true end
    return a == b and math.type(a) == math.type(b)
  end
  if type(a) ~= 'table' then return a == b end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
function check_same(a, b, what)
  if not same(a, b) then error((what or 'value') .. ': ' .. show(a) .. ' ~= ' .. show(b), 2) end
end
function raises(f, text)
  local ok, err = pcall(f)
  if ok then error('no error, expected one with "' .. text .. '"', 2) end
  if not tostring(err):find(text, 1, true) then error('error "' .. tostring(err) .. '" lacks "' .. text .. '"', 2) end
end
)lua";

class LuaPb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Sets().error, "");
        L = luaL_newstate();
        luaL_openlibs(L);
        luaL_requiref(L, "pb", luaopen_pb, 1);
        lua_pop(L, 1);
        SetGlobal("ALL", Sets().all);
        SetGlobal("BASE", Sets().base);
        SetGlobal("LEGACY_ONLY", Sets().legacy_only);
        ASSERT_EQ(Run(kPrelude), "");
    }
    void TearDown() override {
        if (L != nullptr) lua_close(L);
    }
    void SetGlobal(const char* name, const std::string& bytes) {
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, name);
    }
    // Runs a chunk; "" when it ran through, else the error.
    std::string Run(const std::string& chunk) {
        if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
            std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    // Runs a chunk after loading every test type.
    std::string RunLoaded(const std::string& chunk) {
        return Run("assert(pb.load(ALL))\n" + chunk);
    }

    lua_State* L = nullptr;
};

TEST_F(LuaPb, ScalarsRoundTripAtTheirExtremes) {
    EXPECT_EQ(RunLoaded(R"lua(
      local cases = {
        {i32 = 2147483647}, {i32 = -2147483648}, {i32 = -1},
        {i64 = math.maxinteger}, {i64 = math.mininteger},
        {u32 = 4294967295}, {u64 = math.maxinteger}, {u64 = -1}, {u64 = math.mininteger},
        {s32 = -2147483648}, {s32 = 2147483647}, {s64 = math.mininteger}, {s64 = math.maxinteger},
        {f32 = 4294967295}, {f64 = -1}, {sf32 = -2147483648}, {sf64 = math.mininteger}, {sf64 = math.maxinteger},
        {fl = 1.5}, {fl = -2.0^127}, {fl = math.huge}, {db = -1e300}, {db = 5e-324}, {db = -math.huge},
        {b = true}, {str = 'héllo 世界 😀'}, {raw = '\0\1\255 bytes'}, {color = 'GREEN'}, {opt = 0},
        {i32 = 7, i64 = -7, u32 = 7, b = true, str = 'x', db = 0.25, color = 'RED'},
      }
      for i, c in ipairs(cases) do
        local bytes = pb.encode('qn.test.Scalars', c)
        assert(type(bytes) == 'string')
        check_same(pb.decode('qn.test.Scalars', bytes), c, 'case ' .. i)
      end
      -- A float with an integral value is taken as an integer; a NaN double survives.
      check_same(pb.decode('qn.test.Scalars', pb.encode('qn.test.Scalars', {i32 = 3.0})), {i32 = 3})
      local nan = pb.decode('qn.test.Scalars', pb.encode('qn.test.Scalars', {db = 0/0})).db
      assert(nan ~= nan)
      -- uint64 above math.maxinteger reads as its bit pattern.
      local big = pb.decode('qn.test.Scalars', unhex('20ffffffffffffffffff01')).u64
      assert(big == -1 and math.ult(math.maxinteger, big))
    )lua"),
              "");
}

TEST_F(LuaPb, EncodesTheExpectedWireBytes) {
    EXPECT_EQ(RunLoaded(R"lua(
      local cases = {
        {'qn.test.Item', {id = 150}, '089601'},
        {'qn.test.Item', {id = 1, name = 'hi'}, '080112026869'},
        {'qn.test.Scalars', {i32 = -1}, '08ffffffffffffffffff01'},
        {'qn.test.Scalars', {s32 = -1}, '2801'},
        {'qn.test.Scalars', {u64 = -1}, '20ffffffffffffffffff01'},
        {'qn.test.Scalars', {sf32 = -2}, '4dfeffffff'},
        {'qn.test.Scalars', {db = 1.0}, '61000000000000f03f'},
        {'qn.test.Scalars', {b = true}, '6801'},
        {'qn.test.Scalars', {color = 'GREEN'}, '800102'},
        {'qn.test.Scalars', {color = 2}, '800102'},
        {'qn.test.Scalars', {i32 = 0, str = '', b = false, color = 'COLOR_NONE'}, ''},
        {'qn.test.Scalars', {opt = 0}, '880100'},
        {'qn.test.Bag', {nums = {1, 2, 3}}, '0a03010203'},
        {'qn.test.Bag', {counts = {a = 1}}, '22050a01611001'},
        {'qn.test.Bag', {main = {}}, '3a00'},
        {'qn.legacy.Record', {count = 0, key = ''}, '08001a00'},
        {'.qn.test.Item', {id = 1, unknown_key = 5, [7] = 'x'}, '0801'},
      }
      for i, c in ipairs(cases) do
        local got = hex(pb.encode(c[1], c[2]))
        if got ~= c[3] then error('case ' .. i .. ': ' .. got .. ' ~= ' .. c[3]) end
      end
    )lua"),
              "");
}

TEST_F(LuaPb, EnumsByNameAndNumber) {
    EXPECT_EQ(RunLoaded(R"lua(
      local function rt(t, v) return pb.decode(t, pb.encode(t, v)) end
      check_same(rt('qn.test.Scalars', {color = 'RED'}), {color = 'RED'})
      check_same(rt('qn.test.Scalars', {color = 1}), {color = 'RED'})
      -- proto3 enums are open: a number without a name stays a number.
      check_same(rt('qn.test.Scalars', {color = 7}), {color = 7})
      check_same(rt('qn.test.Scalars', {color = -3}), {color = -3})
      check_same(rt('qn.test.Bag', {colors = {'RED', 2, 9}}), {colors = {'RED', 'GREEN', 9}})
      check_same(rt('qn.legacy.Record', {key = 'k', level = 'HIGH', levels = {1, 'HIGH'}}),
                 {key = 'k', level = 'HIGH', levels = {'LOW', 'HIGH'}})
      -- proto2 enums are closed: an unnamed number is refused, and read as unknown data.
      raises(function() pb.encode('qn.legacy.Record', {key = 'k', level = 3}) end, "qn.legacy.Record.level")
      check_same(pb.decode('qn.legacy.Record', unhex('10031a016b')), {key = 'k'})
      raises(function() pb.encode('qn.test.Scalars', {color = 'BLUE'}) end, "unknown enum value 'BLUE'")
    )lua"),
              "");
}

TEST_F(LuaPb, NestedRepeatedAndMapFieldsRoundTrip) {
    EXPECT_EQ(RunLoaded(R"lua(
      local bag = {
        nums = {1, -2, 2147483647},
        words = {'a', '', '世界'},
        items = {{id = 1, name = 'one'}, {}, {id = 3}},
        counts = {a = 1, b = -2, [''] = 3},
        by_id = {[math.maxinteger] = {id = 9}, [math.mininteger] = {name = 'low'}, [0] = {}},
        flags = {[true] = 'yes', [false] = 'no'},
        main = {id = 42, name = 'main'},
        ratios = {0.5, -1.25, 1e100},
        text = 'chosen',
      }
      check_same(pb.decode('qn.test.Bag', pb.encode('qn.test.Bag', bag)), bag)
      -- A map value's default fields are left out, but the entry stays.
      check_same(pb.decode('qn.test.Bag', pb.encode('qn.test.Bag', {counts = {z = 0}})), {counts = {z = 0}})
      -- Of a oneof, the value last on the wire wins.
      check_same(pb.decode('qn.test.Bag', unhex('50015a0178')), {text = 'x'})
    )lua"),
              "");
}

TEST_F(LuaPb, DefaultsOfProto3AreLeftOutAndPresenceIsKept) {
    EXPECT_EQ(RunLoaded(R"lua(
      local function empty(t) return next(t) == nil end
      assert(pb.encode('qn.test.Bag', {nums = {}, counts = {}, words = {}}) == '')
      assert(empty(pb.decode('qn.test.Scalars', '')))
      -- Zeros written out on the wire read as unset.
      assert(empty(pb.decode('qn.test.Scalars', unhex('0800' .. '7200' .. '6800' .. '610000000000000000' .. '800100'))))
      -- A proto3 optional field, a oneof member and proto2 fields keep their zero.
      check_same(pb.decode('qn.test.Scalars', unhex('880100')), {opt = 0})
      check_same(pb.decode('qn.test.Bag', unhex('5000')), {number = 0})
      check_same(pb.decode('qn.legacy.Record', unhex('08001a00')), {count = 0, key = ''})
      -- An unset proto2 field with a declared default is still absent.
      check_same(pb.decode('qn.legacy.Record', unhex('1a00')), {key = ''})
    )lua"),
              "");
}

TEST_F(LuaPb, UnknownTypesAndBadArgumentsRaise) {
    EXPECT_EQ(RunLoaded(R"lua(
      raises(function() pb.encode('qn.test.Nope', {}) end, "unknown message type 'qn.test.Nope'")
      raises(function() pb.decode('qn.test.Nope', '') end, "unknown message type 'qn.test.Nope'")
      raises(function() pb.encode('Item', {}) end, "unknown message type 'Item'")
      raises(function() pb.encode('qn.test.Color', {}) end, "unknown message type")
      raises(function() pb.encode('qn.test.Item', 5) end, "table expected")
      raises(function() pb.decode('qn.test.Item', {}) end, "string expected")
      raises(function() pb.load(nil) end, "string expected")
      check_same(pb.decode('.qn.test.Item', unhex('0801')), {id = 1})
    )lua"),
              "");
}

TEST_F(LuaPb, ValuesOfTheWrongKindRaiseNamingTheField) {
    EXPECT_EQ(RunLoaded(R"lua(
      local cases = {
        {'Scalars', {i32 = 'x'}, "'qn.test.Scalars.i32': integer expected, got string"},
        {'Scalars', {i32 = 1.5}, "'qn.test.Scalars.i32': number has no integer representation"},
        {'Scalars', {i32 = 2147483648}, "'qn.test.Scalars.i32': 2147483648 is out of range"},
        {'Scalars', {s32 = -2147483649}, "'qn.test.Scalars.s32'"},
        {'Scalars', {u32 = -1}, "'qn.test.Scalars.u32': -1 is out of range"},
        {'Scalars', {u32 = 4294967296}, "'qn.test.Scalars.u32'"},
        {'Scalars', {i64 = 2^63}, "'qn.test.Scalars.i64': number has no integer representation"},
        {'Scalars', {u64 = '1'}, "'qn.test.Scalars.u64': integer expected, got string"},
        {'Scalars', {fl = 1e39}, "'qn.test.Scalars.fl': number is out of range of float"},
        {'Scalars', {db = '1.5'}, "'qn.test.Scalars.db': number expected, got string"},
        {'Scalars', {b = 1}, "'qn.test.Scalars.b': boolean expected, got number"},
        {'Scalars', {str = 5}, "'qn.test.Scalars.str': string expected, got number"},
        {'Scalars', {str = 'ok\xff'}, "'qn.test.Scalars.str': string is not valid UTF-8"},
        {'Scalars', {str = '\xed\xa0\x80'}, "'qn.test.Scalars.str': string is not valid UTF-8"},
        {'Scalars', {raw = true}, "'qn.test.Scalars.raw': string expected, got boolean"},
        {'Scalars', {color = true}, "'qn.test.Scalars.color': enum name or number expected, got boolean"},
        {'Scalars', {color = 2^40}, "'qn.test.Scalars.color'"},
        {'Bag', {main = 5}, "'qn.test.Bag.main': table expected, got number"},
        {'Bag', {main = {id = 'x'}}, "'qn.test.Item.id': integer expected"},
        {'Bag', {nums = 'x'}, "'qn.test.Bag.nums': table expected, got string"},
        {'Bag', {nums = {1, 'x'}}, "'qn.test.Bag.nums' at index 2: integer expected, got string"},
        {'Bag', {items = {{}, 5}}, "'qn.test.Bag.items' at index 2: table expected, got number"},
        {'Bag', {items = {{name = 1}}}, "'qn.test.Item.name': string expected"},
        {'Bag', {counts = 1}, "'qn.test.Bag.counts': table expected"},
        {'Bag', {counts = {[1] = 2}}, "'qn.test.Bag.CountsEntry.key': string expected, got number"},
        {'Bag', {counts = {a = 'x'}}, "'qn.test.Bag.CountsEntry.value': integer expected, got string"},
        {'Bag', {by_id = {a = {}}}, "'qn.test.Bag.ByIdEntry.key': integer expected, got string"},
        {'Bag', {by_id = {[1] = 'x'}}, "'qn.test.Bag.ByIdEntry.value': table expected, got string"},
        {'Bag', {flags = {[1] = 'x'}}, "'qn.test.Bag.FlagsEntry.key': boolean expected, got number"},
      }
      for i, c in ipairs(cases) do
        local ok, err = pcall(pb.encode, 'qn.test.' .. c[1], c[2])
        if ok then error('case ' .. i .. ': no error') end
        if not err:find(c[3], 1, true) then error('case ' .. i .. ': ' .. err) end
      end
    )lua"),
              "");
}

TEST_F(LuaPb, BadWireBytesGiveNilAndAMessage) {
    EXPECT_EQ(RunLoaded(R"lua(
      local cases = {
        '08',                          -- varint cut short
        'ffffffffffffffffffffff01',    -- varint longer than ten bytes
        '0a05',                        -- length beyond the input
        '12ffffffff07616263',          -- a string of 2^31-1 bytes announced, three given
        '12ffffffffffffffffff01',      -- a length beyond 64 bits
        '0b',                          -- group never ended
        '0c',                          -- group end without a start
        '00',                          -- field number zero
        '1201ff',                      -- proto3 string that is not UTF-8
        '0f',                          -- wire type 7
      }
      for i, h in ipairs(cases) do
        local t, err = pb.decode('qn.test.Item', unhex(h))
        if t ~= nil or type(err) ~= 'string' or not err:find("cannot decode 'qn.test.Item'", 1, true) then
          error('case ' .. i .. ': ' .. show(t) .. ' ' .. tostring(err))
        end
      end
      -- A packed run announcing more than the input holds.
      local t, err = pb.decode('qn.test.Bag', unhex('0affffff7f0102'))
      assert(t == nil and err)
      -- Unknown fields are skipped.
      check_same(pb.decode('qn.test.Item', unhex('0801f80305')), {id = 1})
    )lua"),
              "");
}

TEST_F(LuaPb, BadDescriptorSetsAreRefusedAndLeaveThePoolAsItWas) {
    namespace gp = google::protobuf;
    // A file whose message refers to a type nobody defines.
    gp::FileDescriptorSet dangling;
    ASSERT_TRUE(gp::TextFormat::ParseFromString(R"pb(
        file { name: "bad.proto" package: "qn.bad" syntax: "proto3"
               message_type { name: "M" field { name: "x" number: 1 label: LABEL_OPTIONAL type: TYPE_MESSAGE
                                                 type_name: ".qn.bad.Missing" } } })pb",
                                                &dangling));
    SetGlobal("DANGLING", dangling.SerializeAsString());
    // A file named like a loaded one, with other contents.
    gp::FileDescriptorSet base;
    ASSERT_TRUE(base.ParseFromString(Sets().base));
    base.mutable_file(0)->mutable_message_type(0)->set_name("Renamed");
    SetGlobal("CHANGED", base.SerializeAsString());
    // The full set with its files in reverse order.
    gp::FileDescriptorSet all;
    ASSERT_TRUE(all.ParseFromString(Sets().all));
    ASSERT_EQ(all.file_size(), 2);
    all.mutable_file()->SwapElements(0, 1);
    SetGlobal("REVERSED", all.SerializeAsString());

    EXPECT_EQ(Run(R"lua(
      local function refused(bytes, text)
        local ok, err = pb.load(bytes)
        if ok ~= false or type(err) ~= 'string' or not err:find(text, 1, true) then
          error('load gave ' .. tostring(ok) .. ', ' .. tostring(err), 2)
        end
      end
      refused('garbage', 'bad descriptor set')
      refused('\x0a\x05abc', 'bad descriptor set')
      refused(DANGLING, 'qn.bad.Missing')
      -- An import that is not loaded yet, then is.
      refused(LEGACY_ONLY, "imports 'messages.proto', which is not loaded")
      assert(pb.load(BASE) == true)
      assert(pb.load(LEGACY_ONLY) == true)
      -- The same files again are harmless; other contents under a loaded name are not.
      assert(pb.load(ALL) == true)
      assert(pb.load(BASE) == true)
      refused(CHANGED, "file 'messages.proto' is already loaded with other contents")
      refused(DANGLING, 'qn.bad.Missing')
      check_same(pb.decode('qn.legacy.Record', pb.encode('qn.legacy.Record', {key = 'k', item = {id = 2}})),
                 {key = 'k', item = {id = 2}})
      -- Order within a set does not matter.
      pb.clear()
      assert(pb.load(REVERSED) == true)
      check_same(pb.decode('qn.test.Item', pb.encode('qn.test.Item', {id = 4})), {id = 4})
      -- An empty set adds nothing and is fine.
      assert(pb.load('') == true)
    )lua"),
              "");
}

TEST_F(LuaPb, NestingBeyondAHundredLevelsIsRefused) {
    SetGlobal("DEEP_100", NestedNodes(100));
    SetGlobal("DEEP_101", NestedNodes(101));
    SetGlobal("DEEP_100000", NestedNodes(100000));
    EXPECT_EQ(RunLoaded(R"lua(
      local function chain(levels)
        local top = {value = 0}
        local node = top
        for i = 1, levels do node.child = {value = i}; node = node.child end
        return top
      end
      local function depth(t) local n = 0; while t.child do t = t.child; n = n + 1 end; return n end
      local bytes = pb.encode('qn.test.Node', chain(100))
      assert(depth(pb.decode('qn.test.Node', bytes)) == 100)
      raises(function() pb.encode('qn.test.Node', chain(101)) end, 'messages nest deeper than 100 levels')
      local cycle = {value = 1}
      cycle.child = cycle
      raises(function() pb.encode('qn.test.Node', cycle) end, 'messages nest deeper than 100 levels')

      -- A map entry is a level of its own.
      local function kids(levels)
        local top = {}
        local node = top
        for i = 1, levels do node.kids = {k = {value = i}}; node = node.kids.k end
        return top
      end
      local t = pb.decode('qn.test.Node', pb.encode('qn.test.Node', kids(50)))
      for i = 1, 50 do t = t.kids.k; assert(t.value == i) end
      raises(function() pb.encode('qn.test.Node', kids(51)) end, 'messages nest deeper than 100 levels')

      assert(depth(pb.decode('qn.test.Node', DEEP_100)) == 100)
      for _, deep in ipairs({DEEP_101, DEEP_100000}) do
        local t, err = pb.decode('qn.test.Node', deep)
        assert(t == nil and err:find('bad wire data', 1, true))
      end
    )lua"),
              "");
}

TEST_F(LuaPb, ClearDropsEveryType) {
    EXPECT_EQ(RunLoaded(R"lua(
      assert(pb.encode('qn.test.Item', {id = 1}))
      pb.clear()
      raises(function() pb.encode('qn.test.Item', {id = 1}) end, 'unknown message type')
      raises(function() pb.decode('qn.test.Item', '') end, 'unknown message type')
      assert(pb.load(ALL))
      check_same(pb.decode('qn.test.Item', pb.encode('qn.test.Item', {id = 1})), {id = 1})
    )lua"),
              "");
}

TEST_F(LuaPb, EachLuaStateHasItsOwnPool) {
    ASSERT_EQ(RunLoaded("assert(pb.encode('qn.test.Item', {}))"), "");
    // Opening the module again in the same state shares the pool.
    luaL_requiref(L, "pb2", luaopen_pb, 1);
    lua_pop(L, 1);
    EXPECT_EQ(Run("assert(pb2.encode('qn.test.Item', {id = 1}) == pb.encode('qn.test.Item', {id = 1}))"), "");

    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    luaL_requiref(other, "pb", luaopen_pb, 1);
    lua_pop(other, 1);
    const char* chunk = "return pcall(pb.encode, 'qn.test.Item', {})";
    ASSERT_EQ(luaL_dostring(other, chunk), LUA_OK);
    EXPECT_FALSE(lua_toboolean(other, -2));
    EXPECT_NE(std::string(lua_tostring(other, -1)).find("unknown message type"), std::string::npos);
    lua_close(other);
}

}  // namespace
