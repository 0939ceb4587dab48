#include "platform/engine/player_prefs.h"
#include "platform/io/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    bool dirty = false;
    std::map<std::string, Value> values;
};

Store& S() {
    static Store s;
    return s;
}

// Non-finite floats have no JSON number: they are kept as the texts "nan", "inf" and "-inf".
nlohmann::json FloatTo(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

float FloatFrom(const nlohmann::json& j) {
    if (j.is_string()) {
        const std::string& t = j.get_ref<const std::string&>();
        if (t == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (t == "inf") return std::numeric_limits<float>::infinity();
        if (t == "-inf") return -std::numeric_limits<float>::infinity();
        throw std::invalid_argument("not a float: " + t);
    }
    if (!j.is_number()) throw std::invalid_argument("not a float");
    double d = j.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) throw std::invalid_argument("float out of range");
    return static_cast<float>(d);
}

int IntFrom(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return static_cast<int>(v);
    }
    throw std::invalid_argument("not an int");
}

// Length of the well-formed UTF-8 sequence at `p` (at most `n` bytes), 0 when it is not one.
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no UTF-16 surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else return 0;
    if (n < len || p[1] < lo || p[1] > hi) return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return len;
}

// The text with every byte that starts no well-formed UTF-8 sequence replaced by U+FFFD, so
// that it can always be written to the file and reads back as stored.
std::string ValidUtf8(const std::string& text, bool* replaced = nullptr) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    bool any = false;
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = Utf8SequenceLength(p + i, n - i);
        if (len == 0) {
            if (!any) out.assign(text, 0, i);
            any = true;
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (any) out.append(text, i, len);
        i += len;
    }
    if (replaced) *replaced = any;
    return any ? out : text;
}

// Keys are stored, looked up and deleted in the same well-formed form.
std::string KeyOf(const std::string& key) { return ValidUtf8(key); }

// Keeps the damaged file as "<file>.damaged" (one generation: an older copy is replaced), so that
// the next save does not destroy the only copy of what it held.
void KeepDamaged(const std::string& path) {
    const std::string copy = path + ".damaged";
    std::error_code ec;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) Console::LogError("Can't keep a copy of the damaged player preferences as \"" + copy + "\": " + ec.message());
    else Console::LogError("The damaged player preferences were kept as \"" + copy + "\"");
}

// File layout: {"version": 1, "values": {"key": {"int": 5} | {"float": 0.5} | {"string": "x"}}}
void Load(Store& s) {
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    std::string path = PlayerPrefs::FilePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        nlohmann::json doc = nlohmann::json::parse(text.str());
        int skipped = 0;
        for (const auto& [key, entry] : doc.at("values").items()) {
            try {
                if (entry.contains("int")) s.values[key] = IntFrom(entry["int"]);
                else if (entry.contains("float")) s.values[key] = FloatFrom(entry["float"]);
                else if (entry.contains("string")) s.values[key] = entry["string"].get<std::string>();
                else ++skipped;
            } catch (const std::exception&) {
                ++skipped;
            }
        }
        if (skipped > 0) {
            Console::LogError("Dropped " + std::to_string(skipped) + " unreadable player preferences in \"" + path + "\"");
            KeepDamaged(path);
        }
    } catch (const std::exception& e) {
        s.values.clear();
        Console::LogError("The player preferences in \"" + path + "\" are damaged and were dropped: " + e.what());
        KeepDamaged(path);
    }
}

Store& Loaded() {
    Store& s = S();
    if (!s.loaded) Load(s);
    return s;
}

void Put(const std::string& rawKey, Value v) {
    Store& s = Loaded();
    const std::string key = KeyOf(rawKey);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second.index() == v.index() && !std::holds_alternative<float>(v) && it->second == v)
        return;
    s.values[key] = std::move(v);
    s.dirty = true;
}

}  // namespace

std::string PlayerPrefs::FilePath() {
    const std::string& dir = Application::PersistentDataPath();
    if (dir.empty()) return {};
    return (std::filesystem::path(dir) / kFileName).string();
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    bool replaced = false;
    std::string stored = ValidUtf8(value, &replaced);
    if (replaced)
        Console::LogWarning("The player preference \"" + KeyOf(key) +
                            "\" is not valid UTF-8 text: its invalid bytes were stored as U+FFFD");
    Put(key, std::move(stored));
}

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    auto& v = Loaded().values;
    auto it = v.find(KeyOf(key));
    return it != v.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    auto& v = Loaded().values;
    auto it = v.find(KeyOf(key));
    return it != v.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : fallback;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    auto& v = Loaded().values;
    auto it = v.find(KeyOf(key));
    return it != v.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                            : fallback;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(KeyOf(key)) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (Loaded().values.erase(KeyOf(key))) S().dirty = true;
}

void PlayerPrefs::DeleteAll() {
    Store& s = Loaded();
    if (!s.values.empty()) s.dirty = true;
    s.values.clear();
}

bool PlayerPrefs::Save() {
    Store& s = Loaded();
    if (!s.dirty) return true;
    std::string path = FilePath();
    if (path.empty()) {
        Console::LogError("Can't save the player preferences: no persistent folder is set");
        return false;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, v] : s.values) {
        if (auto* i = std::get_if<int>(&v)) values[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v)) values[key] = {{"float", FloatTo(*f)}};
        else values[key] = {{"string", std::get<std::string>(v)}};
    }
    // Every stored text is well-formed already; the replacing dump only guards the file's write.
    std::string text = nlohmann::json{{"version", 1}, {"values", values}}.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && fileio::WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        Console::LogError("Can't save the player preferences to \"" + path + "\": " + std::strerror(err));
        return false;
    }
    s.dirty = false;
    return true;
}

void PlayerPrefs::Reload() { S() = Store{}; }

}  // namespace engine
