// ExtendText for scripts: its dirtying, click handler and sizes; the listeners of its link event
// are added and removed on the control (a Lua function gets the link value and the description).
#include <string>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "ui/controls/extend_text.h"

QN_LUA_CLASS(ExtendText, ExtendText, "ExtendText") {
    b.Base<engine::Text>()
        .Method("SetVerticesDirty", [](ExtendText& t) { t.SetVerticesDirty(); })
        .Method("OnPointerClick", lua::bind::AcceptsMissing([](ExtendText& t, engine::PointerEventData* e) {
            if (e) t.OnPointerClick(*e);
        }))
        .Method("AddHrefClickListener",
                [](ExtendText& t, core::Delegate<void(std::string, std::string)> d) {
                    return t.OnHrefClick().AddListener([d](const std::string& link, const std::string& desc) { d(link, desc); });
                })
        .Method("RemoveHrefClickListener", [](ExtendText& t, int id) { t.OnHrefClick().RemoveListener(id); })
        .Method("SetEnableChild", &ExtendText::SetEnableChild)
        .Property("preferredWidth", [](ExtendText& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](ExtendText& t) { return t.preferredHeight(); });
}
