// VelTextIncSprites and its companion for scripts; the listeners of its link event are added and
// removed on the control.
#include <string>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/controls/sprite_graphic.h"
#include "ui/controls/vel_text_inc_sprites.h"

// Scripts get no way to pass quads in through this binding: updateFBV, which PlaceSprites calls,
// is not bound, and fillEmpty can only be read.
QN_LUA_CLASS(SpriteGraphic, SpriteGraphic, "SpriteGraphic") {
    b.Base<engine::Behaviour>()
        .Method("updateFBVEmpty", &SpriteGraphic::updateFBVEmpty)
        .Property("fillEmpty", [](SpriteGraphic& g) { return g.fillEmpty(); });
}

// The base is registered as Behaviour, so text members such as fontSize are bound here one by one.
// Reading text gives the drawn text: after writing "<a href=x>go</a>" a script reads "go", and
// writing that back loses the link. spriteCount is up to date as soon as the text is set, while
// hrefCount changes only when UpdateHrefInfo runs, normally with the next mesh. OnAwake is static,
// so one hook serves all controls.
QN_LUA_CLASS(VelTextIncSprites, VelTextIncSprites, "VelTextIncSprites") {
    b.Base<engine::Behaviour>()
        .Property("text", [](VelTextIncSprites& t) { return t.text(); },
                  [](VelTextIncSprites& t, std::string s) { t.SetText(std::string_view(s)); })
        .Method("AssignDefaultFont", [](VelTextIncSprites& t) { t.AssignDefaultFont(); })
        .Method("SetAllDirty", [](VelTextIncSprites& t) { t.SetAllDirty(); })
        .Property("fontSize", [](VelTextIncSprites& t) { return t.fontSize(); }, [](VelTextIncSprites& t, int v) { t.SetFontSize(v); })
        .Property("supportRichText", [](VelTextIncSprites& t) { return t.supportRichText(); },
                  [](VelTextIncSprites& t, bool v) { t.SetSupportRichText(v); })
        .Property("supportSpriteGraphic", [](VelTextIncSprites& t) { return t.supportSpriteGraphic(); },
                  [](VelTextIncSprites& t, bool v) { t.SetSupportSpriteGraphic(v); })
        .Property("hrefCount", [](VelTextIncSprites& t) { return static_cast<int>(t.hrefInfos().size()); })
        .Property("spriteCount", [](VelTextIncSprites& t) { return static_cast<int>(t.tagInfos().size()); })
        .Property("preferredWidth", [](VelTextIncSprites& t) { return t.PreferredWidth(); })
        .Property("preferredHeight", [](VelTextIncSprites& t) { return t.PreferredHeight(); })
        QN_LUA_FIELDS(VelTextIncSprites, languageKey, m_bHasReplace, autoFix, _href_Color, id)
        // onHrefClick's listeners: a Lua function gets the clicked link's href value.
        .Method("AddHrefClickListener",
                [](VelTextIncSprites& t, core::Delegate<void(std::string)> d) {
                    // The delegate is captured by value, so the listener holds its own copy after
                    // this call has returned.
                    return t.onHrefClick().AddListener([d](const std::string& href) { d(href); });
                })
        .Method("RemoveHrefClickListener", [](VelTextIncSprites& t, int id) { t.onHrefClick().RemoveListener(id); })
        .StaticMethod("DeleteRichText_Color", [](const std::string& s) { return VelTextIncSprites::DeleteRichText_Color(s); })
        .StaticField("OnAwake", &VelTextIncSprites::OnAwake);
}
