/*
 * Signs request parameters, encodes payment and role data as JSON, and supplies the text, file,
 * device and input helpers around them. The signing methods share one path: JSON values become
 * text through TextOf, entries are sorted by name, the text is joined, the key is added and MD5
 * closes it; GetSignNotOrder skips the sort. The k_sign pair puts the key inside the text at a
 * place chosen by the time stamp, while GetSign and GetSignNotOrder append it. The changing state
 * that outlives a call is the system log handle, lastNetType and the role caches in the
 * preferences. The network monitor runs on KestTimmer, whose ticks call back into this code.
 */
#include "sdk/adapters/kest_utils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "core/failures.h"
#include "core/md5_utils.h"
#include "core/utf16.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/ui_controls.h"
#include "platform/native_sdk/system_log.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_localization_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_name_order.h"
#include "sdk/adapters/kest_timmer.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_prefs_access.h"
#include "sdk/core/kest_sdk_cache.h"

namespace KestSpace {
namespace {

// Inserts appKey before the UTF-16 unit at the timestamp's last digit.
std::string InsertKey(std::string signText, const std::string& timestamp, const std::string& appKey) {
    // The last digit is the insertion position, from 0 to 9. With a time stamp ending in 3,
    // "ab&cd" and key K give "ab&Kcd"; a 0 puts the key in front, which is the one digit that also
    // works on an empty text.
    if (timestamp.empty() || timestamp.back() < '0' || timestamp.back() > '9')
        throw core::ArgumentOutOfRangeException("the time stamp does not end in a decimal digit");
    const int d = timestamp.back() - '0';
    // Below the first non-ASCII byte a UTF-16 unit is a byte.
    std::size_t ascii = 0;
    // Stops at the position wanted, at the end of the text or at the first non-ASCII byte,
    // whichever comes first; the three cases are told apart below.
    while (ascii < signText.size() && ascii < static_cast<std::size_t>(d) && static_cast<unsigned char>(signText[ascii]) < 0x80)
        ++ascii;
    if (ascii == static_cast<std::size_t>(d)) {
        signText.insert(ascii, appKey);
        return signText;
    }
    // The whole text was ASCII and still shorter than the digit, such as "ab" with 5, so there is
    // no such position.
    if (ascii == signText.size())
        throw core::ArgumentOutOfRangeException("the sign text is shorter than the time stamp's last digit");
    // Here a non-ASCII character lies before the position, so bytes and UTF-16 units no longer
    // agree. With digit 2, "é1234" is cut after "é1", although "é" alone takes two bytes in UTF-8.
    const std::u16string units = core::ToUtf16(signText);
    if (static_cast<int>(units.size()) < d)
        throw core::ArgumentOutOfRangeException("the sign text is shorter than the time stamp's last digit");
    return core::ToUtf8(std::u16string_view(units).substr(0, static_cast<std::size_t>(d))) + appKey +
           core::ToUtf8(std::u16string_view(units).substr(static_cast<std::size_t>(d)));
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    const std::size_t b = s.find_first_not_of(ws);
    // A text of nothing but white space has no first character to keep; DeleteEmpty relies on the
    // empty result.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Gives strings without their JSON quotes, booleans with a capital letter and null as an empty
// text; other values keep their JSON form, so 12 becomes "12" and true becomes "True". The
// signatures and GetRequestURL both use this form, so a change here alters the signed text and the
// URL together.
std::string KestUtils::TextOf(const Dict& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_null()) return "";
    return v.dump();
}

std::string KestUtils::MD5(std::string_view text) { return QuarnCore::Misc::MD5Utils::GetMD5(text); }

namespace {

// jc: the handle on the system log class, none until the first line that finds it. Log::Write
// calls under its own lock; this one keeps a direct caller safe too.
std::mutex& JcLock() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const native_sdk::SystemLogClass>& Jc() {
    static std::shared_ptr<const native_sdk::SystemLogClass> jc;
    return jc;
}

const char* SystemLogMethod(int logType) {
    switch (logType) {
        case 1: return "d";  // Trace
        case 2: return "w";  // Warn
        case 3:              // Error
        case 4: return "e";  // Fatal
        default: return "i";  // Info, and any other value
    }
}

}  // namespace

bool KestUtils::PrintLogOnNative(int logType, const std::string& tag, const std::string& content) {
    std::lock_guard<std::mutex> g(JcLock());
    std::shared_ptr<const native_sdk::SystemLogClass>& jc = Jc();
    std::string error;
    if (!jc) jc = native_sdk::SystemLog::FindClass(native_sdk::SystemLog::kClassName, error);
    if (jc && jc->CallStatic(SystemLogMethod(logType), tag, content, error)) return true;
    // Dropping the handle makes the next line look the class up again, whether the lookup or the
    // call failed; the reason goes to the engine console instead.
    jc.reset();
    engine::Console::Log(error);
    return false;
}

// Works on bytes, so an escaped UTF-8 character comes back byte by byte. "a%20b" gives "a b"; a
// "%" without two hex digits after it, as in "%zz" or at the end of the text, is copied as it
// stands, and "+" stays "+".
std::string KestUtils::UrlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int h = HexValue(text[i + 1]), l = HexValue(text[i + 2]);
            if (h >= 0 && l >= 0) {
                out.push_back(static_cast<char>(h * 16 + l));
                // Skips the two digits; the loop's own step then passes the "%".
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

namespace {

// A stable sort of (name, value) entries by the signatures' order of names: an insertion sort for a
// request's few parameters (no buffer), a stable sort beyond.
template <typename Entries>
void SortByName(Entries& entries) {
    auto less = [](const auto& x, const auto& y) { return NameLess(x.first, y.first); };
    if (entries.size() > 32) {
        std::stable_sort(entries.begin(), entries.end(), less);
        return;
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // An entry moves only when strictly less than its neighbour, so equal names keep their
        // order. AddSignToGet depends on that to find the last entry of a repeated name.
        if (!less(entries[i], entries[i - 1])) continue;
        auto moving = std::move(entries[i]);
        std::size_t j = i;
        do {
            // Shifts larger entries one place right until the gap is where the entry belongs: for
            // b, c, a the entry a is lifted out, c and b move right, and a lands at the front.
            entries[j] = std::move(entries[j - 1]);
            --j;
        } while (j > 0 && less(moving, entries[j - 1]));
        entries[j] = std::move(moving);
    }
}

}  // namespace

void KestUtils::DictionaryOrder(std::vector<std::pair<std::string, std::string>>& entries) { SortByName(entries); }

// Sorts pointers to the names rather than copies, which works because dic is not changed
// meanwhile. Names in an object are unique, so the sort need not be stable. Anything but an object
// gives an empty object.
KestUtils::Dict KestUtils::DictionaryOrder(const Dict& dic) {
    Dict out = Dict::object();
    if (!dic.is_object()) return out;
    std::vector<const std::string*> names;
    names.reserve(dic.size());
    for (auto it = dic.begin(); it != dic.end(); ++it) names.push_back(&it.key());
    std::sort(names.begin(), names.end(), [](const std::string* x, const std::string* y) { return NameLess(*x, *y); });
    for (const std::string* n : names) out[*n] = dic.at(*n);
    return out;
}

namespace {

// The sign text of "k_sign": the non-empty values of the ordered entries joined with "&".
template <typename Entries>
std::string JoinValues(const Entries& ordered, std::size_t extra = 0) {
    // Room for each value and one separator, plus extra for the key that InsertKey puts in
    // afterwards, so that the ASCII path can insert without a new allocation.
    std::size_t size = extra;
    for (const auto& e : ordered) size += e.second.size() + 1;
    std::string text;
    text.reserve(size);
    for (const auto& e : ordered) {
        // An empty value leaves no trace, not even a separator: the values "1", "" and "3" give
        // "1&3".
        if (e.second.empty()) continue;
        if (!text.empty()) text += '&';
        text += e.second;
    }
    return text;
}

}  // namespace

// Signs the query of url and appends the result, leaving the rest of url as it was. For a query
// "b=2&a=1", a time stamp ending in 1 and key K, the sorted values give "1&2", the key makes it
// "1K&2", and its MD5 follows "&k_sign=". A url without "?" comes back unsigned; the exceptions of
// InsertKey pass to the caller.
std::string KestUtils::AddSignToGet(const std::string& url, const std::string& timestamp, const std::string& appKey) {
    const std::size_t q = url.find('?');
    if (q == std::string::npos) {
        engine::Console::Log("No query string found in URL.");
        return url;
    }
    // Names and values are views into the query; those with escapes are unescaped into one buffer
    // that holds them all (an unescaped text is never longer than its escaped form).
    const std::string_view query = std::string_view(url).substr(q + 1);
    std::string unescaped;
    // The capacity must be there before the first append: a later reallocation would leave the
    // views already stored in pairs pointing at freed memory.
    if (query.find('%') != std::string_view::npos) unescaped.reserve(query.size());
    auto plain = [&unescaped](std::string_view text) -> std::string_view {
        if (text.find('%') == std::string_view::npos) return text;
        const std::size_t at = unescaped.size();
        unescaped += UrlUnescape(text);
        return std::string_view(unescaped).substr(at);
    };
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    pairs.reserve(static_cast<std::size_t>(std::count(query.begin(), query.end(), '&')) + 1);
    std::size_t start = 0;
    for (;;) {
        const std::size_t amp = query.find('&', start);
        const std::string_view piece = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        const std::size_t eq = piece.find('=');
        // Exactly one "=" is required. "a" and "a=b=c" are reported and left out of the signature
        // though they stay in the URL, while "a=" is accepted with an empty value, which
        // JoinValues then skips.
        if (eq == std::string_view::npos || piece.find('=', eq + 1) != std::string_view::npos) {
            engine::Console::LogWarning("Invalid URL parameter pair: " + std::string(piece));
        } else {
            pairs.emplace_back(plain(piece.substr(0, eq)), plain(piece.substr(eq + 1)));
        }
        // The piece after the last "&" is handled before the loop ends, so a query without any "&"
        // still yields its one pair.
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    SortByName(pairs);
    // A later entry of a name replaces the earlier one: of each run of one name (kept in query
    // order by the stable sort) the last stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // For a=1, a=2, b=3 the first entry is passed over because its successor has the same
        // name, leaving a=2 and b=3. kept never runs ahead of i, so no entry is overwritten before
        // it has been read.
        if (i + 1 < pairs.size() && pairs[i + 1].first == pairs[i].first) continue;
        pairs[kept++] = pairs[i];
    }
    pairs.resize(kept);
    std::string sign = MD5(InsertKey(JoinValues(pairs, appKey.size()), timestamp, appKey));
    std::string out;
    out.reserve(url.size() + 8 + sign.size());
    out += url;
    out += "&k_sign=";
    out += sign;
    return out;
}

// Signs the values in name order but leaves the order inside params alone, then stores the
// signature in params and returns that same object. When InsertKey throws, params has not been
// touched yet.
KestUtils::Dict& KestUtils::AddSignToPost(Dict& params, const std::string& timestamp, const std::string& appKey) {
    std::vector<std::pair<std::string, std::string>> ordered;
    ordered.reserve(params.size());
    for (auto it = params.begin(); it != params.end(); ++it) ordered.emplace_back(it.key(), TextOf(it.value()));
    DictionaryOrder(ordered);
    const std::string sign = MD5(InsertKey(JoinValues(ordered, appKey.size()), timestamp, appKey));
    if (params.contains("k_sign"))
        engine::Console::LogError("The 'k_sign' field already exists in the parameters; the old value will be discarded.");
    params["k_sign"] = sign;
    return params;
}

namespace {

// name=value&... over the entries in their given order, "sign" left out, values unescaped; then the
// suffix; MD5.
std::string SignOf(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& key) {
    // Unlike JoinValues, this keeps names and empty values. The entries a=1, sign=x and b=%41 with
    // key K give "a=1&b=AK": the last "&" is removed and the key follows without a separator.
    std::string text;
    for (const auto& [name, value] : entries) {
        if (name == "sign") continue;
        text += name;
        text += '=';
        text += KestUtils::UrlUnescape(value);
        text += '&';
    }
    if (!text.empty()) text.pop_back();
    if (!key.empty()) text += key;
    return KestUtils::MD5(text);
}

std::vector<std::pair<std::string, std::string>> TextEntries(const KestUtils::Dict& param) {
    std::vector<std::pair<std::string, std::string>> entries;
    entries.reserve(param.size());
    for (auto it = param.begin(); it != param.end(); ++it) entries.emplace_back(it.key(), KestUtils::TextOf(it.value()));
    return entries;
}

}  // namespace

// A null pointer, a value that is not an object and an empty object give no signature at all,
// which differs from an empty string. A map holding just "sign" still gets one, made from the key
// alone.
core::NullableString KestUtils::GetSign(const Dict* param, const std::string& key) {
    if (!param || !param->is_object() || param->empty()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> entries = TextEntries(*param);
    DictionaryOrder(entries);
    return SignOf(entries, key);
}

// Keeps the order in which the map iterates, so the same entries in another order can give another
// signature.
core::NullableString KestUtils::GetSignNotOrder(const Dict* param, const std::string& key) {
    if (!param || !param->is_object() || param->empty()) return std::nullopt;
    return SignOf(TextEntries(*param), key);
}

namespace {

// Keeps a missing text apart from an empty one: the first becomes JSON null, the second "".
nlohmann::ordered_json JsonText(const core::NullableString& t) { return t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(); }

// JSON text; bytes that are not UTF-8 become U+FFFD instead of failing the payload.
std::string Dump(const nlohmann::ordered_json& j) { return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); }

}  // namespace

std::string KestUtils::encodePayParams(const KestPayInfo& data, const Dict& productDic) {
    // The request map holds the extension as JSON (and refuses a payment without a role record).
    const Dict request = data.ToDict();
    const KestRoleInfo& role = *data.RoleInfo;
    Dict j = Dict::object();
    j["id"] = JsonText(data.Id);
    j["productId"] = JsonText(data.ProductId);
    j["productName"] = JsonText(data.ProductName);
    j["productDesc"] = JsonText(data.ProductDesc);
    j["price"] = data.Price;
    j["buyNum"] = data.BuyNum;
    j["coinNum"] = data.CoinNum;
    j["serverId"] = JsonText(role.ServerId);
    j["serverName"] = JsonText(role.ServerName);
    j["roleId"] = JsonText(role.RoleId);
    j["roleName"] = JsonText(role.RoleName);
    j["roleLevel"] = JsonText(role.RoleLevel);
    j["vip"] = JsonText(role.VipLevel);
    j["orderId"] = JsonText(data.OrderId);
    j["cpExtra"] = JsonText(data.CpExtra);
    j["extension"] = request.at("Extension");
    // The product map goes in as a string holding JSON, not as a nested object, so a reader has to
    // parse it a second time: {"a":1} arrives as "{\"a\":1}".
    j["productInfo"] = Dump(productDic);
    return Dump(j);
}

// Writes every key on each call; a text that is not set appears as null instead of being left out,
// so the receiver sees the same set of keys each time.
std::string KestUtils::encodeGameData(const KestRoleInfo& data) {
    Dict j = Dict::object();
    j["dataType"] = data.ReportType;
    j["roleId"] = JsonText(data.RoleId);
    j["roleName"] = JsonText(data.RoleName);
    j["roleLevel"] = JsonText(data.RoleLevel);
    j["serverId"] = JsonText(data.ServerId);
    j["serverName"] = JsonText(data.ServerName);
    j["moneyNum"] = static_cast<int64_t>(data.MoneyNum);
    j["vip"] = JsonText(data.VipLevel);
    j["power"] = JsonText(data.Power);
    j["createRoleTime"] = JsonText(data.CreateRoleTime);
    j["professionId"] = JsonText(data.ProfessionID);
    j["profession"] = JsonText(data.Profession);
    j["gender"] = JsonText(data.Gender);
    j["partyId"] = JsonText(data.PartyID);
    j["partyName"] = JsonText(data.PartyName);
    j["partyRoleId"] = JsonText(data.PartyRoleID);
    j["partyRoleName"] = JsonText(data.PartyRoleName);
    j["friends"] = JsonText(data.FriendList);
    return Dump(j);
}

// Joins names and values as they are, without escaping, so values holding "&", "=" or spaces must
// be encoded beforehand. url must come without a query, since "?" is added whenever param has
// entries.
std::string KestUtils::GetRequestURL(const std::string& url, const Dict& param) {
    if (!param.is_object() || param.empty()) return url;
    std::string out = url + "?";
    bool first = true;
    for (auto it = param.begin(); it != param.end(); ++it) {
        if (!first) out += '&';
        out += it.key() + "=" + TextOf(it.value());
        first = false;
    }
    return out;
}

std::string KestUtils::UrlEncode(std::string_view content) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Runs over bytes as unsigned values, so that the shift below gives an index from 0 to 15 for
    // bytes above 127 too. "é" in UTF-8 becomes "%C3%A9", and UrlUnescape turns it back.
    for (unsigned char c : content) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
            c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out += "%20";  // the engine writes "+", which this helper turns into "%20"
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Flattens the list under "urls" into one map, putting each element's host before its other
// values, then adds the remaining entries of data. {"urls":[{"host":"h/","login":"a"}],"x":1}
// gives {"login":"h/a","x":1}. data is consumed on the way: the hosts and "urls" are erased, and
// an exception can leave it partly changed. A name that occurs twice throws.
KestUtils::Dict KestUtils::ParseUrls(Dict& data) {
    Dict result = Dict::object();
    auto add = [&](const std::string& name, Dict value) {
        if (result.contains(name)) throw core::ArgumentException("An item with the same key has already been added. Key: " + name);
        result[name] = std::move(value);
    };
    Dict& urls = data.at("urls");
    if (!urls.is_array()) throw core::InvalidCastException("\"urls\" is not a list");
    for (Dict& e : urls) {
        if (!e.is_object()) throw core::InvalidCastException("an element of \"urls\" is not an object");
        // An element without a host is skipped together with all its values.
        if (!e.contains("host")) continue;
        const std::string host = TextOf(e["host"]);
        // Erased so that the loop below does not add "host" itself as an entry; its text was
        // copied out beforehand.
        e.erase("host");
        for (auto it = e.begin(); it != e.end(); ++it) add(it.key(), host + TextOf(it.value()));
    }
    // Ends the life of what urls refers to, so that reference must not be used from here on.
    // Without the erase the list itself would be copied into the result.
    data.erase("urls");
    for (auto it = data.begin(); it != data.end(); ++it) add(it.key(), it.value());
    return result;
}

std::string KestUtils::Base64Encode(std::string_view bytes) {
    // Four characters for every three bytes begun: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator, and
    // returns the length without it.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Returns an empty string both for empty input and for input it refuses; only the console line
// tells them apart. White space, line breaks and the "-" and "_" of the URL alphabet are refused.
std::string KestUtils::Base64Decode(std::string_view text) {
    if (text.empty()) return "";
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Missing padding is filled up to a multiple of four, so "YQ" is read as "YQ==". A single
    // left-over character would need three "=" and is refused in the loop.
    std::string s(text);
    while (s.size() % 4 != 0) s.push_back('=');
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '=') {
            // Padding only at the end, at most two.
            if (s.size() - i > 2 || s.find_first_not_of('=', i) != std::string::npos) {
                engine::Console::LogError("Base64Decode: the input is not valid Base64");
                return "";
            }
            ++pad;
            continue;
        }
        const std::size_t v = alphabet.find(c);
        if (v == std::string::npos || pad) {
            engine::Console::LogError("Base64Decode: the input is not valid Base64");
            return "";
        }
        // Collects six bits per character and gives out a byte once eight are there. For "YQ" the
        // values 24 and 16 make 24 * 64 + 16 = 1552 in 12 bits; shifted right by 4 that is 97, the
        // letter "a". Older bits stay in acc, which is why the output is masked.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if (pad == 3 || (bits >= 6)) {
        engine::Console::LogError("Base64Decode: the input is not valid Base64");
        return "";
    }
    return out;
}

// Tests the form alone: 17 digits, then a digit or a capital "X". A small "x" fails, and the last
// character is not compared with the others.
bool KestUtils::checkIdCard(std::string_view card) {
    if (card.size() != 18) return false;
    for (std::size_t i = 0; i < 17; ++i)
        if (card[i] < '0' || card[i] > '9') return false;
    return (card[17] >= '0' && card[17] <= '9') || card[17] == 'X';
}

void KestUtils::checkNotNullParameter(const void* value, const std::string& paramName) {
    if (!value) throw core::ArgumentNullException("Value cannot be null. (Parameter '" + paramName + "')");
}

void KestUtils::checkNotNullParameter(const void* value) {
    if (!value) throw core::ArgumentNullException("Value cannot be null.");
}

// Drops entries whose text is blank, such as null, "" or "  ". The values 0 and false stay, since
// their texts are "0" and "False", and kept values are copied untrimmed.
KestUtils::Dict KestUtils::DeleteEmpty(const Dict& map) {
    Dict out = Dict::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!Trim(TextOf(it.value())).empty()) out[it.key()] = it.value();
    return out;
}

// rfind with position 0 can match at the start only, which makes it a prefix test. Names keep
// their prefix in the result, and an empty prefix selects everything.
KestUtils::Dict KestUtils::GetDataWithPrefix(const Dict* dic, const std::string& prefix) {
    if (!dic) throw core::ArgumentNullException("Value cannot be null. (Parameter 'getSDKExtension 无效数据')");
    Dict out = Dict::object();
    for (auto it = dic->begin(); it != dic->end(); ++it)
        if (it.key().rfind(prefix, 0) == 0) out[it.key()] = it.value();
    return out;
}

KestUtils::Dict KestUtils::GetDataCreateOrder(const Dict* dic) {
    if (!dic) throw core::ArgumentNullException("Value cannot be null. (Parameter 'getSDKExtension 无效数据')");
    Dict out = Dict::object();
    for (auto it = dic->begin(); it != dic->end(); ++it)
        if (it.key().rfind("ls_", 0) != 0 && it.key().rfind("tgs_", 0) != 0) out[it.key()] = it.value();
    return out;
}

// A missing key is logged and gives an empty string; a key that is present with null gives the
// same result without the log line.
std::string KestUtils::GetValueFromDic(const Dict& map, const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) {
        Log::e(key + "不存在！请注意！");
        return "";
    }
    return TextOf(*it);
}

// Falls back to an empty JSON string instead of null, so a caller can read the result as text. A
// found value keeps its own type, which may be a number or an object.
KestUtils::Dict KestUtils::SafetyGetDictValue(const Dict* map, const std::string& key) {
    if (key.empty() || !map) return "";
    auto it = map->find(key);
    if (it == map->end() || it->is_null()) return "";
    return *it;
}

bool KestUtils::TryGetNestedDict(const Dict& map, const std::string& key, Dict& nested) {
    auto it = map.find(key);
    if (it == map.end() || !it->is_object()) {
        // Overwrites what nested held, so no value from an earlier call survives a failed lookup.
        nested = nullptr;
        return false;
    }
    nested = *it;
    return true;
}

namespace {

// The report of an invalid value. A failure while reporting (a failing result listener) is an engine
// error with its text; the value stays invalid, so the caller still stops.
void ReportInvalid(int callbackCode, const std::string& message) {
    try {
        engine::Console::LogError(message);
        // Code 0 means that the console line is the whole report and no listener is called.
        if (callbackCode != 0) KestListenerHandler::Instance().OnResult(callbackCode, message);
    } catch (const std::exception& e) {
        engine::Console::LogError(e.what());
    }
}

}  // namespace

// Returns true when the caller must stop. Null and "" are invalid, and the message tells them
// apart by "=null" and "="; a text of blanks passes.
bool KestUtils::IsInvalid(const std::string& methodName, int callbackCode, const std::string& paramName,
                          const core::NullableString& paramValue) {
    if (paramValue && !paramValue->empty()) return false;
    std::string message = methodName + " 传入了无效的 " + paramName + " 值，" + paramName +
                          (paramValue ? "=" + *paramValue + "    。" : std::string("=null"));
    ReportInvalid(callbackCode, Log::Redact(message));
    return true;
}

bool KestUtils::IsInvalid(const std::string& methodName, int callbackCode, const std::string& paramName,
                          const std::vector<core::NullableString>* paramValues) {
    if (!paramValues) return IsInvalid(methodName, callbackCode, paramName, core::NullableString());
    bool bad = false;
    // One null or empty element makes the whole list invalid, and a single report then shows all
    // elements. An empty list has no such element and passes, whereas a null list is handled as a
    // null value.
    for (const auto& v : *paramValues) bad |= !v || v->empty();
    if (!bad) return false;
    std::string message = methodName + " 传入了无效的 " + paramName + " 值，" + paramName + "=values - ";
    for (const auto& v : *paramValues) message += v.value_or("") + "，";
    message += "    。";
    ReportInvalid(callbackCode, Log::Redact(message));
    return true;
}

std::string KestUtils::GetDeviceId() { return engine::DeviceFacts::deviceUniqueIdentifier(); }

std::string KestUtils::Join(std::string_view firstPath, const std::vector<std::string>& pathList) {
    const std::string sep = GetPathChar();
    std::string out(firstPath);
    // Removes one trailing separator so that it is not doubled: with "/" as separator, "a/" and
    // the parts b and c give "a/b/c". The parts are not trimmed, and an empty list returns the
    // first path without its trailing separator.
    if (out.ends_with(sep)) out.resize(out.size() - sep.size());
    for (const std::string& part : pathList) {
        out += sep;
        out += part;
    }
    return out;
}

std::string KestUtils::ToUrl(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool KestUtils::isIn(const std::vector<std::string>& all, std::string_view dest) {
    return std::find(all.begin(), all.end(), dest) != all.end();
}

std::string KestUtils::GetMD5HashFromFile(const std::string& fileName, bool toUpper) {
    std::string hex;
    try {
        hex = QuarnCore::Misc::MD5Utils::GetFileMD5(fileName);
    } catch (const std::exception& e) {
        // Failures leave as core::Exception with the cause in the text, in contrast to GetSHA1,
        // which logs them and returns an empty string.
        throw core::Exception(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
    if (toUpper)
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

namespace {

// These deleters let every early return in GetSHA1 release the digest context and the file.
// unique_ptr does not call them for a null pointer, so fclose is not reached after a failed open.
struct Sha1CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct Sha1FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string KestUtils::GetSHA1(const std::string& path) {
    std::unique_ptr<std::FILE, Sha1FileClose> in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        engine::Console::Log("GetSHA1: cannot open " + path + ": " + std::strerror(errno));
        return "";
    }
    std::unique_ptr<EVP_MD_CTX, Sha1CtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1) {
        engine::Console::Log("GetSHA1: the SHA-1 digest failed inside the crypto library");
        return "";
    }
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), n) != 1) {
            engine::Console::Log("GetSHA1: the SHA-1 digest failed inside the crypto library");
            return "";
        }
        // A short read means the end of the file or an error, and ferror tells which. A file of
        // exactly 131072 bytes takes two full reads and a third of 0 bytes, which ends the loop.
        if (n < buffer.size()) {
            if (std::ferror(in.get())) {
                engine::Console::Log("GetSHA1: cannot read " + path + ": " + std::strerror(errno ? errno : EIO));
                return "";
            }
            break;
        }
    }
    // Sized for the largest digest the library produces; SHA-1 fills 20 bytes, which become 40 hex
    // digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) {
        engine::Console::Log("GetSHA1: the SHA-1 digest failed inside the crypto library");
        return "";
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

int64_t KestUtils::GetTimestamp() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int64_t KestUtils::GetTimestampWithSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The key ends in the current kest_uid, so each account has its own entry; reading or deleting it
// later works only while the same uid is set.
void KestUtils::SetRoleInfoCacheA(const std::string& reply) {
    Log::i("setRoleInfoCacheA-->" + reply);
    KestPrefsAccess::Set("roleInfoCacheA" + KestSDKCache::kest_uid, reply);
}
std::string KestUtils::GetRoleInfoCacheA() {
    Log::i("getRoleInfoCacheA-->");
    return KestPrefsAccess::Get("roleInfoCacheA" + KestSDKCache::kest_uid, "");
}
void KestUtils::SetRoleInfoCacheB(const std::string& reply) {
    Log::i("setRoleInfoCacheB-->" + reply);
    KestPrefsAccess::Set("roleInfoCacheB" + KestSDKCache::kest_uid, reply);
}
std::string KestUtils::GetRoleInfoCacheB() {
    Log::i("getRoleInfoCacheB-->");
    return KestPrefsAccess::Get("roleInfoCacheB" + KestSDKCache::kest_uid, "");
}
void KestUtils::DeleteRoleInfoCache() {
    Log::i("deleteRoleInfoCache-->");
    KestPrefsAccess::Delete("roleInfoCacheA" + KestSDKCache::kest_uid);
    KestPrefsAccess::Delete("roleInfoCacheB" + KestSDKCache::kest_uid);
}

void KestUtils::Exit() { engine::Application::Quit(); }

void KestUtils::SetTextWithLocal(engine::Text* text, const std::string& key) {
    // A key without a localized text clears the label instead of leaving the old words in place.
    if (text) text->SetText(KestLocalizationManager::GetInstance()->GetLocalText(key).value_or(""));
}

std::vector<engine::InputField*> KestUtils::FindAllInputField(const engine::Component* component) {
    std::vector<engine::InputField*> fields;
    if (component && !component->IsDestroyed() && component->GetGameObject())
        component->GetGameObject()->GetComponentsInChildren(fields);
    return fields;
}

// Moves the focus to the field after the focused one and wraps round: with three fields, index 2
// leads to (2 + 1) % 3 = 0. Without a focused field the first is chosen.
void KestUtils::SwitchFocus(const std::vector<engine::InputField*>& inputs) {
    if (inputs.empty()) throw core::ArgumentException("KestUtils.SwitchFocus: the list of input fields is empty");
    size_t next = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i] && inputs[i]->isFocused()) {
            next = (i + 1) % inputs.size();
            break;
        }
    }
    // A null entry at the chosen place is not skipped for the next one; the call then activates
    // nothing.
    if (inputs[next]) inputs[next]->ActivateInputField();
}

engine::InputField* KestUtils::GetFocusInput(const std::vector<engine::InputField*>& inputs) {
    for (engine::InputField* f : inputs)
        if (f && f->isFocused()) return f;
    return nullptr;
}

void KestUtils::ClearInputFeilds(const std::vector<engine::InputField*>& inputs) {
    for (engine::InputField* f : inputs)
        if (f) f->SetText("");
}

}  // namespace KestSpace

// ---- the device and the network monitor ----
namespace KestSpace {
namespace {

std::string NetTypeJson(int type) {
    if (type < 0 || type > 2) return "{}";
    std::string json = "{\"netType\":0}";
    // Index 11 is the place of the digit in the template text, so the result stays valid JSON only
    // for one-digit types, which the range check above ensures.
    json[11] = static_cast<char>('0' + type);
    return json;
}

}  // namespace

std::string KestUtils::GetMacAddress() {
    try {
        for (const engine::NetworkInterface& i : engine::DeviceFacts::GetAllNetworkInterfaces()) {
            if (i.physicalAddress.empty()) continue;
            // ":" inserted before the characters at 2, 5, 8, 11 and 14 of the growing text: the last
            // insertion needs ten digits at least.
            if (i.physicalAddress.size() < 10)
                throw std::out_of_range("the hardware address \"" + i.physicalAddress + "\" is too short to take the \":\" separators");
            std::string mac = i.physicalAddress;
            // The positions count the colons already inserted: "A1B2C3D4E5F6" becomes
            // "A1:B2C3D4E5F6", then "A1:B2:C3D4E5F6", and ends as "A1:B2:C3:D4:E5:F6".
            for (std::size_t at : {2u, 5u, 8u, 11u, 14u}) mac.insert(at, 1, ':');
            return mac;
        }
    } catch (const std::exception& e) {
        engine::Console::Log(e.what());
    }
    return "";
}

// Has three outcomes: no value when IPv6 is asked for and the system lacks it, an empty string
// when nothing matches or the query fails, and otherwise an address. The loops do not stop at a
// match, so the last one listed wins.
core::NullableString KestUtils::GetIP(ADDRESSFAM Addfam) {
    if (Addfam == ADDRESSFAM::IPv6 && !engine::DeviceFacts::OSSupportsIPv6()) return std::nullopt;
    const engine::AddressFamily wanted =
        Addfam == ADDRESSFAM::IPv4 ? engine::AddressFamily::InterNetwork : engine::AddressFamily::InterNetworkV6;
    std::string found;
    try {
        for (const engine::NetworkInterface& i : engine::DeviceFacts::GetAllNetworkInterfaces())
            for (const engine::InterfaceAddress& a : i.unicastAddresses)
                if (a.family == wanted) found = a.text;
    } catch (const std::exception& e) {
        engine::Console::Log(e.what());
        return std::string();
    }
    return found;
}

int KestUtils::GetNetType() { return static_cast<int>(engine::DeviceFacts::internetReachability()); }

bool KestUtils::IsNetValide() {
    const int type = GetNetType();
    return type == 1 || type == 2;
}

bool KestUtils::HasNative() { return KestSDKAndroid().CheckChannelNative(); }

// Takes the "no" branch on each call, running that callback before it returns false; the first
// callback is not used.
bool KestUtils::IsPureMiniGame(const std::function<void()>& /*yes*/, const std::function<void()>& no) {
    if (no) no();
    return false;
}

// Meant to be called once: each call adds its own timer entry, so a second one would report every
// change twice.
void KestUtils::StartNetMonitor() {
    Log::i("Set NetworkReachability Monitor");
    StartNetDetect([](const std::string& json) { KestListenerHandler::Instance().OnResult(5001, json); });
}

void KestUtils::StartNetDetect(std::function<void(const std::string&)> callback) {
    // Read before the entry is made, since the callback captures this value as its starting point.
    // The type in force at the start is therefore not reported, only later changes.
    lastNetType = GetNetType();
    KestTimmer::StartTimmer();
    // The entry repeats without limit, with no delay and an interval of 3 seconds on game time.
    // Added at 10.0 it is first due after 13.0; it rests while the time scale is 0. A change that
    // is undone between two checks goes unnoticed.
    KestTimmer::AddTimmer(std::make_shared<KestTimmer::TimmerEntity>(
        [seen = lastNetType, callback = std::move(callback)]() mutable {
            const int now = GetNetType();
            if (now == seen) return;
            // Stored before the callback runs, so that a callback that throws is not called again
            // for the same change. seen belongs to this entry, which lets several monitors each
            // notice a change although they share lastNetType.
            seen = now;
            lastNetType = now;
            if (callback) callback(NetTypeJson(now));
        },
        true, -1, 0, 3, false));
}

}  // namespace KestSpace
