#include "platform/engine/player_prefs.h"
#include "platform/io/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>
#include <vector>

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

// ---- reading the file ----
// File layout: {"version": 1, "values": {"key": {"int": 5} | {"float": 0.5} | {"string": "x"}}}
// A file that is not JSON is dropped whole. Inside one that is, each entry stands alone: an entry
// that does not read (another kind, a number out of range, a key or a text that does not decode) is
// set aside and every other entry is kept. Whatever was set aside stays in a copy of the file.

bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned HexUnit(const unsigned char* p) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) v = v * 16 + (p[i] <= '9' ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
    return v;
}

// Length of the escape `\u` XXXX (6) or of a surrogate pair of them (12) at `p` (the backslash),
// 0 when it is not four hexadecimal digits or a surrogate without its partner.
std::size_t UnicodeEscapeLength(const unsigned char* p, std::size_t n) {
    if (n < 6 || !IsHex(p[2]) || !IsHex(p[3]) || !IsHex(p[4]) || !IsHex(p[5])) return 0;
    const unsigned unit = HexUnit(p + 2);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return 0;
    if (unit < 0xD800 || unit > 0xDBFF) return 6;
    if (n < 12 || p[6] != '\\' || p[7] != 'u' || !IsHex(p[8]) || !IsHex(p[9]) || !IsHex(p[10]) || !IsHex(p[11]))
        return 0;
    const unsigned low = HexUnit(p + 8);
    return low >= 0xDC00 && low <= 0xDFFF ? 12 : 0;
}

// The text as the parser is given it, with one flag per string (key or value, in the order of the
// text) that does not decode: a control character, a bad escape, a lone surrogate or bytes that are
// not well-formed UTF-8. Such a string is given to the parser as "" and its flag is set. Strings are
// found as the parser finds them: a quotation mark outside a string opens one, a backslash inside
// takes the next byte with it, a quotation mark closes it; where the text is not JSON the flags mean
// nothing, as the parse then fails anyway.
std::string MarkUndecodableStrings(const std::string& text, std::vector<bool>& undecodable) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        if (p[i] != '"') {
            out += static_cast<char>(p[i++]);
            continue;
        }
        const std::size_t open = i++;
        bool bad = false;
        while (i < n && p[i] != '"') {
            if (p[i] == '\\') {
                std::size_t len = 2;
                if (i + 1 >= n) bad = true;
                else if (p[i + 1] == 'u') len = UnicodeEscapeLength(p + i, n - i);
                else if (p[i + 1] == 0 || !std::strchr("\"\\/bfnrt", p[i + 1])) bad = true;
                if (len == 0) {
                    bad = true;
                    len = 2;
                }
                i += len;
            } else if (p[i] < 0x20) {
                bad = true;
                ++i;
            } else {
                const std::size_t len = Utf8SequenceLength(p + i, n - i);
                bad = bad || len == 0;
                i += len == 0 ? 1 : len;
            }
        }
        if (i >= n) {  // not closed: the parse fails on it
            out.append(text, open, std::string::npos);
            break;
        }
        ++i;  // the closing mark
        undecodable.push_back(bad);
        if (bad) out += "\"\"";
        else out.append(text, open, i - open);
    }
    return out;
}

// Builds the document from the parser's events. A string flagged as undecodable reads as null when
// it is a value (its entry then does not read) and leaves its member out when it is a key.
class Reader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Reader(const std::vector<bool>& undecodable) : undecodable_(undecodable) {}

    nlohmann::json root;
    int keysLeftOut = 0;  // members of "values" left out for their undecodable keys

    bool null() override { return Put(nullptr); }
    bool boolean(bool v) override { return Put(v); }
    bool number_integer(number_integer_t v) override { return Put(v); }
    bool number_unsigned(number_unsigned_t v) override { return Put(v); }
    bool number_float(number_float_t v, const string_t&) override { return Put(v); }
    bool string(string_t& v) override { return NextUndecodable() ? Put(nullptr) : Put(std::move(v)); }
    bool binary(binary_t&) override { return Put(nullptr); }  // no JSON text makes one
    bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        keyLeftOut_ = NextUndecodable();
        if (keyLeftOut_ && stack_.size() == 2 && inValues_) ++keysLeftOut;
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        throw std::invalid_argument(e.what());
    }

private:
    bool NextUndecodable() { return next_ < undecodable_.size() && undecodable_[next_++]; }
    // Where a value goes: the root, the end of the open array, or the open object's member (or
    // aside, for a key left out, with all it holds).
    nlohmann::json* Place(nlohmann::json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        nlohmann::json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        if (keyLeftOut_) return &aside_.emplace_back(std::move(v));
        nlohmann::json& member = top[key_];
        member = std::move(v);
        return &member;
    }
    bool Put(nlohmann::json v) {
        Place(std::move(v));
        return true;
    }
    bool Open(nlohmann::json v) {
        if (stack_.size() == 1) {
            inValues_ = stack_[0]->is_object() && !keyLeftOut_ && key_ == "values";
            if (inValues_) keysLeftOut = 0;  // a later "values" replaces an earlier one
        }
        stack_.push_back(Place(std::move(v)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    const std::vector<bool>& undecodable_;
    std::size_t next_ = 0;
    std::vector<nlohmann::json*> stack_;  // the open containers, outermost first
    std::deque<nlohmann::json> aside_;    // values of keys left out (a deque keeps them in place)
    std::string key_;
    bool keyLeftOut_ = false;
    bool inValues_ = false;  // the container open at depth 2 is the root's "values"
};

// A copy's number from the end of its name: "" is 0 (the copy "<file>.damaged"), ".<n>" is n for a
// plain decimal n of at most nine digits without a leading zero; -1 for any other name.
long CopyNumber(std::string_view rest) {
    if (rest.empty()) return 0;
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 10 || rest[1] == '0') return -1;
    long n = 0;
    for (char c : rest.substr(1)) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string CopyName(const std::string& path, long n) {
    return n == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(n);
}

// Keeps the bytes of a damaged file beside it, so that a save does not destroy the only copy of what
// was set aside: as "<file>.damaged", then "<file>.damaged.1", "<file>.damaged.2", …, one past the
// highest number present; no copy is ever replaced. When the newest copy holds these very bytes
// (the same damage met again, before a save rewrote the file) no other copy is made. True when a
// copy holds them.
bool KeepDamaged(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string stem = file.filename().string() + ".damaged";
    long newest = -1;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, stem.size(), stem) == 0) newest = std::max(newest, CopyNumber(std::string_view(name).substr(stem.size())));
    }
    if (newest >= 0) {
        std::ifstream in(CopyName(path, newest), std::ios::binary);
        const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.is_open() && !in.bad() && held == bytes) {
            Console::LogError("The damaged player preferences were kept as \"" + CopyName(path, newest) + "\"");
            return true;
        }
    }
    for (long n = newest + 1;; ++n) {
        const std::string copy = CopyName(path, n);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;  // made since the folder was read
        bool ok = fd >= 0 && fileio::WriteAll(fd, bytes) && ::fsync(fd) == 0;
        int err = errno;
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
        if (!ok) {
            if (fd >= 0) ::unlink(copy.c_str());
            Console::LogError("Can't keep a copy of the damaged player preferences as \"" + copy + "\": " + std::strerror(err));
            return false;
        }
        Console::LogError("The damaged player preferences were kept as \"" + copy + "\"");
        return true;
    }
}

// Reads the file into the store. What was set aside is kept in a copy, and the store is then marked
// changed, so that the next save writes the file without it (and the same damage is not met again).
void Load(Store& s) {
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    std::string path = PlayerPrefs::FilePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::string raw;
    {
        std::ifstream in(path, std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) {
            // Unreadable is not damaged: the file is left as it is for a later session.
            Console::LogError("Can't read the player preferences in \"" + path + "\": " + std::strerror(errno));
            return;
        }
    }
    bool damaged = false;
    try {
        std::vector<bool> undecodable;
        Reader reader(undecodable);
        nlohmann::json::sax_parse(MarkUndecodableStrings(raw, undecodable), &reader);
        nlohmann::json& doc = reader.root;
        int skipped = reader.keysLeftOut;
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
            damaged = true;
        }
    } catch (const std::exception& e) {
        s.values.clear();
        Console::LogError("The player preferences in \"" + path + "\" are damaged and were dropped: " + e.what());
        damaged = true;
    }
    if (damaged && KeepDamaged(path, raw)) s.dirty = true;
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
