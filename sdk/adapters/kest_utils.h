// KestUtils: the SDK layer's stateless helpers: request signing, digests, Base64, URL escaping,
// time stamps, dictionary look-ups, parameter checks that report to the result channel, the role
// caches, the device's identity, addresses and network monitor, and whether the native SDK is there. A "map" is a JSON object in insertion order (nlohmann
// ordered_json); a value's text form is the string itself, "True"/"False" for a boolean, the JSON
// text of anything else. Names sort in byte order (the same as the services' order for the
// lower-case ASCII names of the SDK's parameters). Safe from any thread except where noted.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/nullable_string.h"

namespace engine {
class Text;
class Component;
class InputField;
}

namespace KestSpace {

struct KestPayInfo;
struct KestRoleInfo;

class KestUtils {
public:
    using Dict = nlohmann::ordered_json;
    enum class ADDRESSFAM { IPv4 = 0, IPv6 = 1 };

    // One line to the device's system log ("android.util.Log", through the native stand-in's
    // system_log.h): the static method by level (Info "i", Trace "d", Warn "w", Error and Fatal "e",
    // any other "i") with (tag, content); true when written. The class handle is found once and
    // kept; any failure (no Android runtime, a failing call) writes the failure to the console at
    // the information severity, forgets the handle (the next line tries again) and gives false.
    static bool PrintLogOnNative(int logType, const std::string& tag, const std::string& content);

    static std::string MD5(std::string_view text);  // 32 lower-case hex digits of the UTF-8 bytes

    // Signing ("k_sign"): the query's pairs (name and value unescaped; a later pair of a name replaces
    // the earlier; a piece without exactly one "=" is skipped with the warning "Invalid URL parameter
    // pair: <piece>"), or the map's entries, ordered by name; the non-empty values joined with "&", appKey inserted before the
    // character at the last digit of `timestamp`, MD5. A timestamp not ending in a digit, or a sign
    // text shorter than that digit, throws core::ArgumentOutOfRangeException. appKey is never logged.
    static std::string AddSignToGet(const std::string& url, const std::string& timestamp, const std::string& appKey);
    static Dict& AddSignToPost(Dict& params, const std::string& timestamp, const std::string& appKey);
    // The real-name services' "sign": MD5 of name=value pairs (values unescaped, "sign" left out)
    // joined with "&", then key; ordered by name. None for a null or empty map.
    static core::NullableString GetSign(const Dict* param, const std::string& key);
    // The same in the map's own (insertion) order.
    static core::NullableString GetSignNotOrder(const Dict* param, const std::string& key);
    // The entries ordered by name (stable for names that compare equal, which only the same name
    // does): the order of every signature.
    static Dict DictionaryOrder(const Dict& dic);
    static void DictionaryOrder(std::vector<std::pair<std::string, std::string>>& entries);
    static std::string GetRequestURL(const std::string& url, const Dict& param);
    // Percent-encoding of the UTF-8 bytes (A-Z a-z 0-9 - _ . ~ kept, upper-case hex), "+" as "%20".
    static std::string UrlEncode(std::string_view content);
    static std::string UrlUnescape(std::string_view text);
    // Reads data["urls"] (objects with "host"), see ParseUrls in the SDK's URL table. Changes data.
    static Dict ParseUrls(Dict& data);

    static std::string Base64Encode(std::string_view bytes);
    // Pads with "=" to a multiple of 4 and decodes; a decoding failure is logged, giving "".
    static std::string Base64Decode(std::string_view text);

    static bool checkIdCard(std::string_view card);  // ^\d{17}(?:\d|X)$
    // Throws core::ArgumentNullException naming paramName when value is none.
    static void checkNotNullParameter(const void* value, const std::string& paramName);
    // The same without a name.
    static void checkNotNullParameter(const void* value);
    static Dict DeleteEmpty(const Dict& map);  // entries whose value text, trimmed, is not empty
    // Entries whose names begin with the prefix; a null map throws the argument-null failure
    // "getSDKExtension 无效数据".
    static Dict GetDataWithPrefix(const Dict* dic, const std::string& prefix);
    static Dict GetDataLoginServer(const Dict* dic) { return GetDataWithPrefix(dic, "ls_"); }
    static Dict GetDataToGameServer(const Dict* dic) { return GetDataWithPrefix(dic, "tgs_"); }
    static Dict GetDataCreateOrder(const Dict* dic);  // neither "ls_" nor "tgs_"
    // The value text under key; a missing key writes "<key>不存在！请注意！" through Log::e, giving "".
    static std::string GetValueFromDic(const Dict& map, const std::string& key);
    // The value under key; empty text for an empty key, a null map, a missing key or a null value.
    static Dict SafetyGetDictValue(const Dict* map, const std::string& key);
    static bool TryGetNestedDict(const Dict& map, const std::string& key, Dict& nested);
    static bool IsNull(const core::NullableString& s) { return !s || s->empty(); }
    // A none value, an empty text or a text list holding a none or empty element is invalid: writes
    // the engine error "<method> 传入了无效的 <name> 值，<name>=" + "null" (a none value or list),
    // the text + "    。", or "values - " + each element + "，" then "    。" (a list), and, for
    // callbackCode != 0, raises OnResult(callbackCode, message) without the interception bypass;
    // answers true. A valid value answers false. A failure while reporting is an engine error with
    // its text, and the answer stays true (the caller must not go on with the value).
    static bool IsInvalid(const std::string& methodName, int callbackCode, const std::string& paramName,
                          const core::NullableString& paramValue);
    static bool IsInvalid(const std::string& methodName, int callbackCode, const std::string& paramName,
                          const std::vector<core::NullableString>* paramValues);

    // ---- the device ----
    static std::string GetDeviceId();  // the engine's unique identifier of the device
    // The hardware address of the first interface (in the system's order) that has one, as six pairs
    // of hex digits joined with ":" ("02:FC:00:00:00:01"); "" when none has one. A failure while
    // listing the interfaces (or an address too short to take the five ":") is written to the
    // console at the information severity and gives "".
    static std::string GetMacAddress();
    // The last unicast address of the family over every interface and address in the system's
    // order, in text form; "" when there is none (or the listing fails: a console line as above);
    // none when IPv6 is asked and the system has no IPv6.
    static core::NullableString GetIP(ADDRESSFAM Addfam);
    static int GetNetType();     // the engine's reachability: 0 none, 1 carrier data, 2 local network
    static bool IsNetValide();   // reachability 1 or 2
    // Creates an Android channel adapter and answers its CheckChannelNative: whether the native SDK
    // is there.
    static bool HasNative();
    // Whether this is a build inside a web page: never in the native client. Calls `no` when given
    // and answers false; `yes` is never called.
    static bool IsPureMiniGame(const std::function<void()>& yes = nullptr, const std::function<void()>& no = nullptr);

    static std::string GetPathChar() { return "/"; }
    // firstPath without one trailing separator, then separator + each part in order (parts are not
    // trimmed: a part beginning with the separator gives a doubled one).
    static std::string Join(std::string_view firstPath, const std::vector<std::string>& pathList);
    // The text with every backslash replaced by "/" (the two are the same).
    static std::string ToUrl(std::string_view path);
    static std::string ToLocalPath(std::string_view path) { return ToUrl(path); }
    static bool isIn(const std::vector<std::string>& all, std::string_view dest);  // byte-wise equality
    // MD5 of the whole file (read to its end) as 32 hex digits, upper-case when toUpper. Any failure
    // throws core::Exception "GetMD5HashFromFile() fail,error:" + the cause's message.
    static std::string GetMD5HashFromFile(const std::string& fileName, bool toUpper = false);
    // SHA-1 of the whole file as 40 lower-case hex digits; "" on any failure (its message written
    // to the console at the information severity).
    static std::string GetSHA1(const std::string& path);
    static int64_t GetTimestamp();             // milliseconds since 1970-01-01 UTC
    static int64_t GetTimestampWithSeconds();  // seconds since 1970-01-01 UTC

    // Role caches in the stored preferences under "roleInfoCacheA"/"roleInfoCacheB" + kest_uid, each
    // user's own, kept and given back as text (never parsed here). Set writes "setRoleInfoCacheA-->"
    // (or B) + the text, Get "getRoleInfoCacheA-->" (or B) and gives "" for none, Delete
    // "deleteRoleInfoCache-->" and drops both of the current user; all through Log::i.
    static void SetRoleInfoCacheA(const std::string& reply);
    static std::string GetRoleInfoCacheA();
    static void SetRoleInfoCacheB(const std::string& reply);
    static std::string GetRoleInfoCacheB();
    static void DeleteRoleInfoCache();

    // ---- the network monitor (main thread) ----
    // The reachability the monitor last reported; 2 until a detection starts.
    static inline int lastNetType = 2;
    // Writes "Set NetworkReachability Monitor" through Log::i and starts a detection that raises
    // 5001 with {"netType":n} through KestListenerHandler::OnResult (interceptors on). Every call
    // adds one more detection: after two calls each change is reported twice.
    static void StartNetMonitor();
    // lastNetType = the reachability now, then one KestTimmer entry on game time (repeating without
    // limit, delay 0, interval 3 s: it looks first in the first tick past 3 s, then 3 s after each
    // look; never while the time scale is 0). A look that finds the reachability it saw last does
    // nothing and allocates nothing; a change sets lastNetType and hands `callback` the text
    // {"netType":n} (n 0 to 2; "{}" for a value outside them). Each detection compares with what it
    // saw itself, so that every detection reports every change once.
    static void StartNetDetect(std::function<void(const std::string&)> callback);
    static void Exit();
    // Main thread: the text's content becomes KestLocalizationManager.GetLocalText(key).
    static void SetTextWithLocal(engine::Text* text, const std::string& key);

    // The active input fields on the component's object and below it, in hierarchy order (none for
    // a missing component).
    static std::vector<engine::InputField*> FindAllInputField(const engine::Component* component);
    // Activates the field after the focused one, wrapping to the first; the first when none has the
    // focus. An empty list is an ArgumentException.
    static void SwitchFocus(const std::vector<engine::InputField*>& inputs);
    // The first field of the list that has the focus; none when none has it.
    static engine::InputField* GetFocusInput(const std::vector<engine::InputField*>& inputs);
    // Every field's text becomes "".
    static void ClearInputFeilds(const std::vector<engine::InputField*>& inputs);

    static std::string TextOf(const Dict& v);  // a value's text form

    // The JSON text that "pay" of the Android channel carries: "id", "productId", "productName",
    // "productDesc", "price", "buyNum", "coinNum", the role's "serverId", "serverName", "roleId",
    // "roleName", "roleLevel", "vip", then "orderId", "cpExtra", "extension" (an object or null) and
    // "productInfo" (productDic's JSON text), in this order; a null text is null. Without a role
    // record it throws core::NullReferenceException.
    static std::string encodePayParams(const KestPayInfo& data, const Dict& productDic);
    // The JSON text that "submitExtraData" carries: "dataType", "roleId", "roleName", "roleLevel",
    // "serverId", "serverName", "moneyNum", "vip", "power", "createRoleTime", "professionId",
    // "profession", "gender", "partyId", "partyName", "partyRoleId", "partyRoleName", "friends".
    static std::string encodeGameData(const KestRoleInfo& data);
};

}  // namespace KestSpace
