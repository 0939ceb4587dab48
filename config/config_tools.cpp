#include "config/config_tools.h"

#include "core/failures.h"

#include "config/table_text.h"

namespace QuarnCore {
namespace {

// Calls add(key, value) for every part of key:value|key:value, refusing a part without ":".
template <class Add>
void Parts(const std::string& text, Add&& add) {
    for (std::string_view part : TableText::Split(text, '|')) {
        std::vector<std::string_view> kv = TableText::Split(part, ':');
        if (kv.size() < 2)
            throw core::ArgumentOutOfRangeException("argument part \"" + std::string(part) + "\" has no \":\"");
        add(std::string(kv[0]), kv[1]);
    }
}

template <class Map, class V>
void AddUnique(Map& map, std::string key, V value) {
    if (!map.emplace(key, std::move(value)).second)
        throw core::ArgumentException("An item with the same key has already been added. Key: " + key);
}

std::optional<ConfigTools::DicAr> SplitValues(const std::optional<std::string>& s, char sep) {
    if (!s || s->empty()) return std::nullopt;
    ConfigTools::DicAr dic;
    Parts(*s, [&](std::string key, std::string_view value) {
        std::vector<std::string> pieces;
        for (std::string_view p : TableText::Split(value, sep)) pieces.emplace_back(p);
        AddUnique(dic, std::move(key), std::move(pieces));
    });
    return dic;
}

}  // namespace

std::optional<ConfigTools::Dic> ConfigTools::getDic(const std::optional<std::string>& s) {
    if (!s || s->empty()) return std::nullopt;
    Dic dic;
    Parts(*s, [&](std::string key, std::string_view value) { AddUnique(dic, std::move(key), std::string(value)); });
    return dic;
}

std::optional<ConfigTools::DicAr> ConfigTools::getDicAr(const std::optional<std::string>& s) {
    return SplitValues(s, '+');
}

std::optional<ConfigTools::DicAr> ConfigTools::getSDicAr(const std::optional<std::string>& s) {
    return SplitValues(s, '~');
}

}  // namespace QuarnCore
