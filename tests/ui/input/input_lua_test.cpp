// The input field through Lua: its node type key, texts as UTF-8, settings, listeners, a script's
// validation, and the emoji converter.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "tests/ui/input/input_fixture.h"
#include "ui/binding/ui_node_singleton.h"

namespace {

// Drives one input field from Lua chunks and checks the results from both sides, in C++ and in
// script. The field is put in the environment as global `f`, so listeners and the validator set by
// one chunk still act when C++ types or a later chunk runs.
class InputLuaTest : public InputFieldTest {
protected:
    void SetUp() override {
        InputFieldTest::SetUp();
        RegisterFrameworkLua();
        lua::bind::Install(env);
    }
    // The chunk must return a string first: `at(0)` throws when it returns nothing.
    std::string Lua(const std::string& chunk) { return *env.DoStringResults(chunk).at(0).AsString(); }
    lua::LuaEnv env;
};

}  // namespace

TEST_F(InputLuaTest, FieldFromScripts) {
    Made m = MakeField({200, 30}, false, "@_velinputfield_name");
    // The lookup key is the object's name without its leading "@_".
    EXPECT_EQ(UINodeSingleton::instance().GetUINodeType(m.field->GetGameObject()->GetTransform(), "velinputfield_name"), m.field);
    lua::bind::Conv<VelInputField*>::Push(env.L(), m.field);
    lua_setglobal(env.L(), "f");
    // The validator is set after the text, so the listener's single entry comes from the
    // assignment alone.
    EXPECT_EQ(Lua(R"(
        local seen = {}
        f:AddValueChangeListener(function(t) seen[#seen + 1] = t end)
        f.contentType = VelInputField.ContentType.Name
        f.characterLimit = 10
        f.text = "中文😀"
        f:SetValidateInput(function(text, pos, ch) if ch == string.byte("x") then return 0 end return ch end)
        return string.format("%s|%s|%d|%s|%s", f.text, table.concat(seen, ","), f.characterLimit,
            tostring(f.contentType == VelInputField.ContentType.Name), tostring(f.isFocused)))"),
              "中文😀|中文😀|10|true|false");
    ASSERT_TRUE(m.field->onValidateInput);
    EXPECT_EQ(m.field->onValidateInput(u"", 0, u'x'), 0);
    EXPECT_EQ(m.field->onValidateInput(u"", 0, u'好'), u'好');
    m.field->SetContentType(VelInputField::ContentType::Standard);
    Focus(m.field);
    // Focusing selected all the old text, so typing replaces it; the script's 0 drops the x.
    Type(u"ax好");
    EXPECT_EQ(Lua("return f.text"), "a好");

    // No frame passes before the return, so the listener must run inside DeactivateInputField.
    EXPECT_EQ(Lua(R"(
        local ends
        f:AddEndEditListener(function(t) ends = t end)
        f:DeactivateInputField()
        return ends)"),
              "a好");
    EXPECT_EQ(Lua(R"(return f:GetShieldEmojiText("a😀b"))"), "ab");
}
