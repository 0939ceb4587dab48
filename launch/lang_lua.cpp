// Lang for scripts: the two fills, the look-ups, the numeric look-up through the scripts' own
// function (its value passed in and handed back as the result) and the tables themselves (read
// only; a copy each read).
#include <memory>
#include <string>
#include <vector>

#include "core/lua_conv.h"
#include "launch/lang.h"
#include "platform/lua/lua_bind_list.h"

namespace {

// ParsetLang(lang, dir): the entries of `lang` added to `dir`, a Lua table or a map read from
// Lang; a table gets the new keys written into it (keys it already holds keep their values).
struct ParsetLangOverload : lua::bind::Overload {
    ParsetLangOverload() {
        minArgs = 2;
        maxArgs = 2;
    }
    static std::shared_ptr<Lang::Dic>* MapRef(lua_State* L, int i) {
        return static_cast<std::shared_ptr<Lang::Dic>*>(
            lua::bind::ToArrayRef(L, i, &lua::bind::MapOps<Lang::Dic>::key));
    }
    bool Match(lua_State* L, int n) const override {
        return n == 2 && lua_type(L, 1) == LUA_TSTRING && (lua_istable(L, 2) || MapRef(L, 2));
    }
    int Call(lua_State* L, int) const override {
        const std::string_view text = lua::bind::Conv<std::string_view>::Get(L, 1);
        if (auto* ref = MapRef(L, 2)) {
            Lang::ParsetLang(text, **ref);
            return 0;
        }
        Lang::Dic dir = lua::bind::Conv<Lang::Dic>::Get(L, 2);
        const Lang::Dic before = dir;
        Lang::ParsetLang(text, dir);
        for (const auto& [key, value] : dir) {
            if (before.count(key)) continue;
            lua_pushlstring(L, key.data(), key.size());
            lua_pushlstring(L, value.data(), value.size());
            lua_rawset(L, 2);
        }
        return 0;
    }
};

}  // namespace

QN_LUA_CLASS(Lang, Lang, "Lang") {
    b.Static()
        .StaticProperty("LanguageDic", [] { return Lang::LanguageDic; })
        .StaticProperty("LanguagePackageDic", [] { return Lang::LanguagePackageDic; })
        .StaticField("GetFunc", &Lang::GetFunc)
        QN_LUA_STATIC_METHODS(Lang, InitLanguage, InitLanguagePackage, get, getLang, getLangValue,
            IsExistLanguagePackageKey, IsExistLanguageKey)
        // (key [, value [, args]]) -> value: the value comes back changed, or as it was passed
        .StaticMethod("TryGetLanguageValue",
                      [](int64_t key, std::optional<std::string> value, const core::ValueArray& args) {
                          std::string out = value ? std::move(*value) : std::string();
                          Lang::TryGetLanguageValue(key, out, args);
                          return out;
                      });
    lua::bind::ClassOf<Lang>()
        .Get("ParsetLang", lua::bind::Member::Kind::Static)
        .overloads.push_back(std::make_unique<ParsetLangOverload>());
}
