// VelText and VelText2 for scripts, with VelText2's link colours; the listeners of its click event
// are added and removed on the control.
#include <string>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/controls/href_info.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text2.h"

// The spacing property goes through SetSpacing, while the m_spacing field reaches the member
// directly and bypasses that setter.
QN_LUA_CLASS(VelText, VelText, "VelText") {
    b.Base<engine::Text>()
        QN_LUA_METHODS(VelText, Pixfit, ChangeFormat)
        .Property("text", [](VelText& t) { return t.GetText(); }, [](VelText& t, std::string s) { t.SetText(std::move(s)); })
        .Property("spacing", [](VelText& t) { return t.spacing(); }, [](VelText& t, float v) { t.SetSpacing(v); })
        QN_LUA_FIELDS(VelText, m_spacing, languageKey, autoFix)
        .StaticField("OnAwake", &VelText::OnAwake);
}

// A colour added to the enum needs its own Const here before scripts can name it.
QN_LUA_CLASS(HrefColor, HrefColor, "HrefColor") {
    b.Const("blue", HrefColor::blue).Const("red", HrefColor::red).Const("green", HrefColor::green);
}

// Setting HrefColor only stores the value, so a new colour shows once the output text is built
// again, whereas a different spacing dirties the vertices by itself. HasReplace and m_bHasReplace
// reach the same flag. hrefCount is the size of the list that GetOutputText rebuilds, so it can
// lag behind a text just set. languageKey is an optional string here, not a number with 0 for none
// as in VelTextIncSprites.
QN_LUA_CLASS(VelText2, VelText2, "VelText2") {
    b.Base<engine::Behaviour>()
        .Property("text", [](VelText2& t) { return t.text(); }, [](VelText2& t, std::string s) { t.SetText(std::string_view(s)); })
        .Method("AssignDefaultFont", [](VelText2& t) { t.AssignDefaultFont(); })
        .Property("fontSize", [](VelText2& t) { return t.fontSize(); }, [](VelText2& t, int v) { t.SetFontSize(v); })
        .Property("hrefCount", [](VelText2& t) { return static_cast<int>(t.hrefInfos().size()); })
        .Property("HasReplace", [](VelText2& t) { return t.HasReplace(); }, [](VelText2& t, bool on) { t.SetHasReplace(on); })
        .Field("m_bHasReplace", &VelText2::m_bHasReplace)
        // onHrefClick's listeners: a Lua function gets the clicked link's href value.
        .Method("AddHrefClickListener",
                [](VelText2& t, core::Delegate<void(std::string)> d) {
                    // The script should keep the returned value, since RemoveHrefClickListener
                    // takes a listener's id and not the function.
                    return t.onHrefClick().AddListener([d](const std::string& href) { d(href); });
                })
        .Method("RemoveHrefClickListener", [](VelText2& t, int id) { t.onHrefClick().RemoveListener(id); })
        .Property("HrefColor", [](VelText2& t) { return t.hrefColor(); }, [](VelText2& t, HrefColor c) { t.SetHrefColor(c); })
        .Property("spacing", [](VelText2& t) { return t.spacing(); }, [](VelText2& t, float v) { t.SetSpacing(v); })
        .Property("preferredWidth", [](VelText2& t) { return t.PreferredWidth(); })
        .Property("preferredHeight", [](VelText2& t) { return t.PreferredHeight(); })
        .Property("languageKey", [](VelText2& t) { return t.languageKey; },
                  [](VelText2& t, std::optional<std::string> k) { t.languageKey = std::move(k); });
}
