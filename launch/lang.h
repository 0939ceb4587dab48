// Lang: the client's two tables of display texts (the language table and the language package),
// filled by the scripts from the whole text of a table file and looked up by key; numeric keys are
// answered by the Lua game's global function "TryGetLangValue".
//
// Line format of a table text: lines end at LF (a CR before it is trimmed away with the other white
// space at both ends); empty lines and lines starting with "//" are skipped; "key=value" is cut at
// the first "=" (the key trimmed, the value kept as it is apart from "\n" becoming a line feed). A
// line without "=" and a repeated key are logged and skipped, the first value of a key stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/delegate.h"
#include "core/value.h"

class Lang {
public:
    using Dic = std::unordered_map<std::string, std::string>;
    // The script function answering numeric keys: (key, arguments) -> text.
    using GetLangValue = core::Delegate<std::string(int64_t, core::ValueArray)>;

    // Absent until the first fill; each fill replaces the whole table.
    static inline std::optional<Dic> LanguageDic;
    static inline std::optional<Dic> LanguagePackageDic;
    // Found on the first numeric look-up after the scripts defined it; cleared when the Lua
    // environment is restarted or disposed (it would call into a state that is gone).
    static inline GetLangValue GetFunc;

    static void InitLanguage(std::string_view str);
    static void InitLanguagePackage(std::string_view str);
    // Adds the entries of `lang` to `dir` (format above).
    static void ParsetLang(std::string_view lang, Dic& dir);

    // The language package's text for `key`, composite-formatted with `str`.
    static std::string get(const std::string& key, const core::ValueArray& str = {});
    // The language table's text for `key`, composite-formatted with `str`.
    static std::string getLang(const std::string& key, const core::ValueArray& str = {});
    // The language table's text for `key` as it is.
    static std::string getLangValue(const std::string& key);
    static bool IsExistLanguagePackageKey(const std::string& key);
    static bool IsExistLanguageKey(const std::string& key);
    // Sets `value` to the script function's answer for (key, args). While the scripts have not
    // defined "TryGetLangValue" (or no Lua host runs) `value` is left as it is; a Lua error is
    // logged and leaves it as well.
    static void TryGetLanguageValue(int64_t key, std::string& value, const core::ValueArray& args = {});

    // "(" + key + ")cannot find": the text of a missing table or key.
    static std::string Missing(const std::string& key) { return "(" + key + ")cannot find"; }
    // Forgets GetFunc (hooked to the Lua host's restart and disposal).
    static void ClearGetFunc() { GetFunc = nullptr; }
    // Both tables and GetFunc back to absent (tests, a new run).
    static void Reset();

private:
    // `text` formatted with `args`; a text that does not format (a placeholder beyond the
    // arguments, a stray brace) is returned as it is, with one log line naming the key.
    static std::string Format(const std::string& key, const std::string& text, const core::ValueArray& args);
};
