#include "platform/engine/player_prefs.h"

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
        if (skipped > 0)
            Console::LogError("Dropped " + std::to_string(skipped) + " unreadable player preferences in \"" + path + "\"");
    } catch (const std::exception& e) {
        s.values.clear();
        Console::LogError("The player preferences in \"" + path + "\" are damaged and were dropped: " + e.what());
    }
}

Store& Loaded() {
    Store& s = S();
    if (!s.loaded) Load(s);
    return s;
}

void Put(const std::string& key, Value v) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second.index() == v.index() && !std::holds_alternative<float>(v) && it->second == v)
        return;
    s.values[key] = std::move(v);
    s.dirty = true;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string PlayerPrefs::FilePath() {
    const std::string& dir = Application::PersistentDataPath();
    if (dir.empty()) return {};
    return (std::filesystem::path(dir) / kFileName).string();
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Put(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int fallback) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return it != v.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
}

float PlayerPrefs::GetFloat(const std::string& key, float fallback) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return it != v.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : fallback;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    auto& v = Loaded().values;
    auto it = v.find(key);
    return it != v.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                            : fallback;
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    if (Loaded().values.erase(key)) S().dirty = true;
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
    std::string text = nlohmann::json{{"version", 1}, {"values", values}}.dump(1);
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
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
