/*
 * Plays the native side of a Java-style SDK bridge inside the process, driven by a JSON script.
 * One shared State holds the script, a journal of the calls made and a queue of answers. Invoke
 * and CallMethod write to the journal and queue the method's next turn of rows, stamped with the
 * frame at which they fall due. Pump, registered by Connect, takes the due rows out through
 * TakeDue and posts them as messages to the callback object. LoadScript swaps the scripted part in
 * one go, while Reset starts everything over. The state has no lock; PostFromThread is the entry
 * that doesn't touch it.
 */
#include "platform/engine/json_read.h"
#include "platform/native_sdk/native_sdk.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <filesystem>

#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/system_info.h"
#include "platform/engine/messages.h"
#include "platform/engine/time.h"
#include "platform/native_sdk/system_log.h"

namespace native_sdk {
namespace {

using json = nlohmann::json;

// `due` is the frame from which the row may be delivered; `order` grows with each queued row and
// decides between rows due at the same frame.
struct Queued {
    int due;
    long long order;
    Result result;
};

struct State {
    // Method name to turns, and turn to rows: a call uses up one turn, and the rows of that turn
    // are delivered one after another.
    std::map<std::string, std::vector<std::vector<Answer>>, std::less<>> answers;
    std::vector<std::string> forceHosts;
    std::string lastForceReply;  // the data of the last 1111 row delivered
    std::vector<std::string> opened, installed;
    int cacheClears = 0;
    std::map<std::string, int, std::less<>> callsMade;  // per method, for the turn to take
    std::vector<Call> calls;
    std::vector<Queued> queue;
    long long order = 0;
    bool connected = false;
    bool native = true;
    std::map<std::string, std::string, std::less<>> params;
    std::map<std::string, std::string, std::less<>> metaData;
    // Empty optional and empty map differ: "getSDKExtension" answers null for the first and "{}"
    // for the second.
    std::optional<std::map<std::string, std::string>> extension;
    Store store;
    // The bridge: the activity's methods (name → descriptor), their failures and scripted results.
    bool activity = true;
    std::map<std::string, std::string, std::less<>> methods;
    // Failures, results, answers and call counts are keyed by the bare method name, so an activity
    // method and a plug-in method of the same name share them.
    std::map<std::string, std::string, std::less<>> failures;
    std::map<std::string, json, std::less<>> results;
    std::string sdkVersion = NativeSdk::kDefaultSdkVersion;
    // The device tools' part.
    std::string packageName = NativeSdk::kDefaultPackageName;
    int versionCode = NativeSdk::kDefaultVersionCode;
    bool defaultNotch = true;
    JavaObject notchActivity{};
};

// A JavaObject carries just an id and a class name. CallMethod chooses its branch by the id, and
// the data behind the object stays in State.
constexpr int kActivityId = 1;  // the current activity's object id
constexpr int kMixSdkId = 2;    // the instance "getInstance" gives
constexpr int kPackageManagerId = 3;
constexpr int kPackageInfoId = 4;
constexpr int kNotchId = 5;     // the default notch plug-in's instance
constexpr int kDeviceInfoSuccess = 701;

constexpr const char* kStringType = "Ljava/lang/String;";

// Descriptors use the JNI form: argument types in parentheses, then the result type. "(I" + s +
// ")" + s, for instance, takes an int and a String and returns a String. CallMethod compares the
// whole text, so a wrong result type fails just like a wrong argument.
std::map<std::string, std::string, std::less<>> DefaultMethods() {
    const std::string s = kStringType;
    std::map<std::string, std::string, std::less<>> m;
    for (const char* name : {NativeSdk::kInit, "login", "logout", "switchLogin", "exit"}) m[name] = "()V";
    for (const char* name : {"setLoginExtension", "pay", NativeSdk::kSubmitExtraData, "dealProductList"}) m[name] = "(" + s + ")V";
    for (const char* name : {"getSDKExtension", "getInitUrl", "getKestCenterDomain", "getKestRoleDomain", "getChannelId",
                             "getSubChannelId"})
        m[name] = "()" + s;
    for (const char* name : {"isSupportLogout", "isSupportSwitchLogin", "isSupportExit"}) m[name] = "()Z";
    m["getKestSDKParam"] = "(" + s + ")" + s;
    m["extendFunc"] = "(" + s + s + ")" + s;
    m["notifyNative"] = "(I" + s + ")" + s;
    m[NativeSdk::kCallPluginFunc] = "(" + s + s + "[" + s + ")V";
    m[NativeSdk::kCallPluginFuncWithReturn] = "(" + s + s + "[" + s + ")" + s;
    m["checkPermission"] = "(" + s + ")Z";
    for (const char* name : {"requestPermissions", "setWebViewConfig"}) m[name] = "(" + s + ")V";
    m["createWebView"] = "()V";
    m["getPackageName"] = "()" + s;
    m["getPackageManager"] = "()Landroid/content/pm/PackageManager;";
    return m;
}

void SetDefaults(State& s, const std::string& extraData, const std::string* extraDataError, const std::string& notch);
void SetStoreDefaults(State& s);
std::string TextOf(const json& v);
void SetLoginDefaults(State& s, const std::string& loginData, const std::string* loginError);
constexpr const char* kDefaultLoginData = R"({"uid":"channel-user-1","token":"channel-session-1"})";

Answer MakeRow(int code, std::string data) {
    Answer a;
    a.code = code;
    a.data = std::move(data);
    return a;
}

// Built on first use. SetDefaults has to come first because it clears the answers that the other
// two setters add to.
State& S() {
    static State s = [] {
        State t;
        SetDefaults(t, "{}", nullptr, "-1");
        SetStoreDefaults(t);
        SetLoginDefaults(t, kDefaultLoginData, nullptr);
        t.methods = DefaultMethods();
        return t;
    }();
    return s;
}

void SetDefaults(State& s, const std::string& extraData, const std::string* extraDataError, const std::string& notch) {
    s.answers.clear();
    // The outer braces are the list of turns and the inner ones the rows: one turn with one row.
    // QueueRows repeats the last turn, so a single turn answers later calls as well.
    s.answers[NativeSdk::kInit] = {{MakeRow(NativeSdk::kInitSuccess, "")}};
    if (extraDataError) s.answers[NativeSdk::kGetInitExtraData] = {{MakeRow(NativeSdk::kInitExtraDataFailure, *extraDataError)}};
    else s.answers[NativeSdk::kGetInitExtraData] = {{MakeRow(NativeSdk::kInitExtraDataSuccess, extraData)}};
    s.answers[NativeSdk::kGetNotchScreen] = {{MakeRow(NativeSdk::kNotchSuccess, notch)}};
    s.answers["getDeviceInfo"] = {{MakeRow(kDeviceInfoSuccess, "{}")}};
}

// The store's rows: "dealProductList" answers 1505 with the store's entries, "pay" the outcome.
void SetStoreDefaults(State& s) {
    s.answers[NativeSdk::kDealProductList] = {{MakeRow(NativeSdk::kStoreProducts, s.store.products)}};
    // The row is made from s.store, so a scripted store must be read before this runs.
    Answer pay = MakeRow(s.store.payCode, s.store.payData);
    if (s.store.payCode != NativeSdk::kPaySuccess) {
        pay.hasError = true;
        pay.errCode = 5000;
        pay.errMsg = s.store.payData;
    }
    s.answers[NativeSdk::kPay] = {{pay}};
}

bool ReadTextMap(const json& v, const char* name, std::map<std::string, std::string, std::less<>>& out, std::string& error) {
    if (!v.is_object()) {
        error = std::string("\"") + name + "\" is not an object";
        return false;
    }
    // Values that aren't strings are kept as their JSON text: 5 becomes "5" and null becomes
    // "null". Keys already in `out` stay unless the object names them again.
    for (const auto& [k, x] : v.items()) out[k] = TextOf(x);
    return true;
}

bool ReadStore(const json& v, Store& out, std::string& error) {
    if (!v.is_object()) {
        error = "\"store\" is not an object";
        return false;
    }
    // The const operator[] of the JSON library requires an existing key, hence the contains test
    // before each read.
    if (v.contains("products")) out.products = TextOf(v["products"]);
    if (v.contains("payCode")) {
        if (!v["payCode"].is_number_integer() || (v["payCode"] != NativeSdk::kPaySuccess && v["payCode"] != NativeSdk::kPayFailure)) {
            error = "\"store\".\"payCode\" is neither 121 nor 122";
            return false;
        }
        out.payCode = v["payCode"].get<int>();
    }
    if (v.contains("payData")) out.payData = TextOf(v["payData"]);
    return true;
}

// A login error changes only the login answer; switching accounts still succeeds with `loginData`.
void SetLoginDefaults(State& s, const std::string& loginData, const std::string* loginError) {
    Answer fail = MakeRow(NativeSdk::kLoginFailure, loginError ? *loginError : "");
    fail.hasError = true;
    fail.errCode = 5000;
    fail.errMsg = loginError ? *loginError : "";
    s.answers[NativeSdk::kLogin] = {{loginError ? fail : MakeRow(NativeSdk::kLoginSuccess, loginData)}};
    s.answers[NativeSdk::kSwitchLogin] = {{MakeRow(NativeSdk::kSwitchSuccess, loginData)}};
    s.answers[NativeSdk::kLogout] = {{MakeRow(NativeSdk::kLogoutSuccess, "LOGOUT_SUC")}};
}

// A JSON string gives its bare content without quotes; any other value gives its serialized form.
std::string TextOf(const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

bool ReadRow(const json& r, Answer& out, std::string& error) {
    if (!r.is_object() || !r.contains("code") || !r["code"].is_number_integer()) {
        error = "an answer row has no integer \"code\"";
        return false;
    }
    // Read as 64 bits first, so that the range test sees the real value before it is narrowed to
    // int.
    auto code = r["code"].get<long long>();
    if (code < INT32_MIN || code > INT32_MAX) {
        error = "an answer code is out of range";
        return false;
    }
    out.code = static_cast<int>(code);
    out.data = r.contains("data") ? TextOf(r["data"]) : "";
    // Without a "delay" the row comes one frame after the row before it, or after the call if it
    // is the first.
    out.delay = 1;
    if (r.contains("delay")) {
        if (!r["delay"].is_number_integer() || r["delay"].get<long long>() < 0 || r["delay"].get<long long>() > 1000000) {
            error = "an answer \"delay\" is not a frame count from 0 to 1000000";
            return false;
        }
        out.delay = r["delay"].get<int>();
    }
    if (r.contains("error")) {
        const json& e = r["error"];
        if (!e.is_object()) {
            error = "an answer \"error\" is not an object";
            return false;
        }
        out.hasError = true;
        // A missing or non-integer "errCode" counts as 0 and doesn't refuse the row.
        out.errCode = e.contains("errCode") && e["errCode"].is_number_integer() ? e["errCode"].get<int>() : 0;
        out.errMsg = e.contains("errMsg") ? TextOf(e["errMsg"]) : "";
    }
    // The raw text replaces the whole message in MessageOf. The code is still needed, because
    // TakeDue looks at it.
    if (r.contains("raw")) out.raw = TextOf(r["raw"]);
    return true;
}

void Pump(int frame);

bool ReadTurns(const json& v, std::vector<std::vector<Answer>>& out, std::string& error) {
    if (!v.is_array()) {
        error = "the answers of a method are not a list";
        return false;
    }
    // The first element decides the form. [row, row] is a single turn with two rows; [[], [row]]
    // is two turns, so the first call gets no answer and later calls get the row. The two forms
    // can't be mixed in one list.
    bool nested = !v.empty() && v[0].is_array();
    auto readList = [&](const json& list, std::vector<Answer>& rows) {
        if (!list.is_array()) {
            error = "a turn of answers is not a list";
            return false;
        }
        for (const json& r : list) {
            Answer a;
            if (!ReadRow(r, a, error)) return false;
            rows.push_back(std::move(a));
        }
        return true;
    };
    if (!nested) {
        // Leaves `out` without turns, which QueueRows takes as a method that doesn't answer.
        if (v.empty()) return true;  // unanswered
        std::vector<Answer> rows;
        if (!readList(v, rows)) return false;
        out.push_back(std::move(rows));
        return true;
    }
    for (const json& turn : v) {
        std::vector<Answer> rows;
        if (!readList(turn, rows)) return false;
        out.push_back(std::move(rows));
    }
    return true;
}

// Changes ASCII letters only, so the outcome doesn't depend on the locale.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The host of an https address; none for any other address (or one with user information).
std::optional<std::string> HttpsHost(const std::string& url) {
    const std::string scheme = "https://";
    if (url.size() <= scheme.size() || Lower(url.substr(0, scheme.size())) != scheme) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    // The authority ends at the first '/', '?' or '#'; when none is there, find_first_of gives
    // npos and substr takes the rest of the text.
    const std::size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string host = authority;
    // A bracketed IPv6 host contains colons itself, so it is cut at the ']' and not at the first
    // colon. For other hosts the port is dropped: "Host:8443" gives "host".
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = host.substr(0, close + 1);
    } else if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    if (host.empty()) return std::nullopt;
    return Lower(host);
}

// Works on the reply TakeDue delivered last. Before any such delivery the text is empty, no
// address is found and the call ends in the logged error.
void ForceUpdate(State& s) {
    json reply = engine::TryParseJson<json>(s.lastForceReply);
    std::string url, type;
    if (reply.is_object() && reply.contains("force_update_url") && reply["force_update_url"].is_string())
        url = reply["force_update_url"].get<std::string>();
    if (reply.is_object() && reply.contains("force_update_type") && reply["force_update_type"].is_string())
        type = reply["force_update_type"].get<std::string>();
    const std::optional<std::string> host = HttpsHost(url);
    bool allowed = false;
    if (host)
        for (const std::string& h : s.forceHosts) allowed |= Lower(h) == *host;
    if (!allowed) {
        engine::Console::LogError("KestSDK: the forced update's address \"" + url +
                                  "\" is not an https address of an allowed host; nothing was opened");
        return;
    }
    // A download is only noted and the application goes on. Any other type, a missing one
    // included, notes the address as opened and quits.
    if (type == "download") {
        s.installed.push_back(url);
        return;
    }
    s.opened.push_back(url);
    engine::Application::Quit();
}

}  // namespace

void NativeSdk::SetForceUpdateHosts(std::vector<std::string> hosts) { S().forceHosts = std::move(hosts); }
// A reference to the live list, which later calls extend and Reset empties; copy it to keep a
// snapshot.
const std::vector<std::string>& NativeSdk::OpenedUrls() { return S().opened; }
const std::vector<std::string>& NativeSdk::InstalledPackages() { return S().installed; }
int NativeSdk::CacheClears() { return S().cacheClears; }

void NativeSdk::Reset() {
    State& s = S();
    // Assigns into the same object, so references from S() stay valid. Queue, journal, call counts
    // and the connected flag all go, so Pump delivers nothing until Connect is called again.
    s = State{};
    SetDefaults(s, "{}", nullptr, "-1");
    SetStoreDefaults(s);
    SetLoginDefaults(s, kDefaultLoginData, nullptr);
    s.methods = DefaultMethods();
    SystemLog::Reset();
}

// Builds everything in locals and in `fresh` and touches the shared state only after the last
// check, so a refused script changes nothing. Keys the script leaves out fall back to defaults,
// not to the values of an earlier script. The journal, the queue, the call counts and the
// connection are kept: a method called twice before the load goes on with its third turn.
bool NativeSdk::LoadScript(std::string_view text, std::string& error) {
    json j = engine::TryParseJson<json>(text);
    if (j.is_discarded() || !j.is_object()) {
        error = "the SDK script is not a JSON object";
        return false;
    }
    std::string extra = "{}";
    if (j.contains("extraData")) {
        if (!j["extraData"].is_object()) {
            error = "\"extraData\" is not an object";
            return false;
        }
        extra = j["extraData"].dump();
    }
    std::string extraError;
    bool failing = j.contains("extraDataError");
    // An error text takes precedence over "extraData": SetDefaults then queues the failure row and
    // doesn't use the data.
    if (failing) extraError = TextOf(j["extraDataError"]);
    std::string notch = j.contains("notch") ? TextOf(j["notch"]) : "-1";
    if (j.contains("loginData") && !j["loginData"].is_object()) {
        error = "\"loginData\" is not an object";
        return false;
    }
    const std::string loginData = j.contains("loginData") ? j["loginData"].dump() : std::string(kDefaultLoginData);
    std::string loginError;
    const bool loginFails = j.contains("loginError");
    if (loginFails) loginError = TextOf(j["loginError"]);
    State fresh;
    // Must run before the other setters and the "answers" section, since it clears the answer
    // table.
    SetDefaults(fresh, extra, failing ? &extraError : nullptr, notch);
    if (j.contains("deviceInfo")) fresh.answers["getDeviceInfo"] = {{MakeRow(kDeviceInfoSuccess, TextOf(j["deviceInfo"]))}};
    std::string packageName = NativeSdk::kDefaultPackageName;
    if (j.contains("packageName")) {
        if (!j["packageName"].is_string()) {
            error = "\"packageName\" is not a text";
            return false;
        }
        packageName = j["packageName"].get<std::string>();
    }
    int versionCode = NativeSdk::kDefaultVersionCode;
    if (j.contains("versionCode")) {
        const json& v = j["versionCode"];
        if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) {
            error = "\"versionCode\" is not an int";
            return false;
        }
        versionCode = v.get<int>();
    }
    bool defaultNotch = true;
    if (j.contains("defaultNotch")) {
        if (!j["defaultNotch"].is_boolean()) {
            error = "\"defaultNotch\" is not a boolean";
            return false;
        }
        defaultNotch = j["defaultNotch"].get<bool>();
    }
    if (j.contains("store") && !ReadStore(j["store"], fresh.store, error)) return false;
    // Has to follow ReadStore, because the product and payment rows are copied out of the store
    // here.
    SetStoreDefaults(fresh);
    if (j.contains("metaData") && !ReadTextMap(j["metaData"], "metaData", fresh.metaData, error)) return false;
    if (j.contains("extension")) {
        std::map<std::string, std::string, std::less<>> ext;
        if (!ReadTextMap(j["extension"], "extension", ext, error)) return false;
        // The two map types differ in their comparator, so the entries are copied over and not
        // moved.
        fresh.extension = std::map<std::string, std::string>(ext.begin(), ext.end());
    }
    SetLoginDefaults(fresh, loginData, loginFails ? &loginError : nullptr);
    if (j.contains("answers")) {
        if (!j["answers"].is_object()) {
            error = "\"answers\" is not an object";
            return false;
        }
        for (const auto& [method, v] : j["answers"].items()) {
            std::vector<std::vector<Answer>> turns;
            if (!ReadTurns(v, turns, error)) {
                error = "\"" + method + "\": " + error;
                return false;
            }
            // Replaces the method's default turns instead of adding to them; an empty list
            // therefore silences a method that answers by default.
            fresh.answers[method] = std::move(turns);
        }
    }
    std::vector<std::string> hosts;
    if (j.contains("forceUpdateHosts")) {
        if (!j["forceUpdateHosts"].is_array()) {
            error = "\"forceUpdateHosts\" is not a list";
            return false;
        }
        for (const json& h : j["forceUpdateHosts"]) {
            if (!h.is_string()) {
                error = "a host of \"forceUpdateHosts\" is not a text";
                return false;
            }
            hosts.push_back(h.get<std::string>());
        }
    }
    std::map<std::string, std::string, std::less<>> params;
    if (j.contains("params")) {
        if (!j["params"].is_object()) {
            error = "\"params\" is not an object";
            return false;
        }
        for (const auto& [k, v] : j["params"].items()) params[k] = TextOf(v);
    }
    bool native = true;
    if (j.contains("native")) {
        if (!j["native"].is_boolean()) {
            error = "\"native\" is not a boolean";
            return false;
        }
        native = j["native"].get<bool>();
    }
    bool activity = true;
    if (j.contains("activity")) {
        if (!j["activity"].is_boolean()) {
            error = "\"activity\" is not a boolean";
            return false;
        }
        activity = j["activity"].get<bool>();
    }
    auto methods = DefaultMethods();
    if (j.contains("methods")) {
        if (!j["methods"].is_object()) {
            error = "\"methods\" is not an object";
            return false;
        }
        for (const auto& [k, v] : j["methods"].items()) {
            // The script edits the default table: null takes a method away, so calling it fails as
            // unknown, while a text adds a method or changes its descriptor.
            if (v.is_null()) methods.erase(k);
            else if (v.is_string()) methods[k] = v.get<std::string>();
            else {
                error = "the descriptor of \"" + k + "\" is neither a text nor null";
                return false;
            }
        }
    }
    std::map<std::string, std::string, std::less<>> failures;
    if (j.contains("failures") && !ReadTextMap(j["failures"], "failures", failures, error)) return false;
    std::map<std::string, json, std::less<>> results;
    if (j.contains("results")) {
        if (!j["results"].is_object()) {
            error = "\"results\" is not an object";
            return false;
        }
        for (const auto& [k, v] : j["results"].items()) {
            // Numbers are refused here; SetResult takes any JSON value.
            if (!v.is_string() && !v.is_boolean() && !v.is_null()) {
                error = "the result of \"" + k + "\" is neither a text, a boolean nor null";
                return false;
            }
            results[k] = v;
        }
    }
    const std::string sdkVersion = j.contains("sdkVersion") ? TextOf(j["sdkVersion"]) : NativeSdk::kDefaultSdkVersion;
    // From here on nothing can refuse the script any more, so the new values go in together.
    S().activity = activity;
    S().methods = std::move(methods);
    S().failures = std::move(failures);
    S().results = std::move(results);
    S().sdkVersion = sdkVersion;
    S().answers = std::move(fresh.answers);
    S().store = std::move(fresh.store);
    S().metaData = std::move(fresh.metaData);
    S().extension = std::move(fresh.extension);
    S().forceHosts = std::move(hosts);
    S().params = std::move(params);
    S().native = native;
    S().packageName = std::move(packageName);
    S().versionCode = versionCode;
    S().defaultNotch = defaultNotch;
    return true;
}

bool NativeSdk::LoadScriptFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // An absent script is no error: the state stays as it is and true is returned. A path that
    // isn't a regular file, such as a folder, is treated the same way. The error code argument
    // keeps the test from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Catches a file that couldn't be opened. An empty file passes this test and is then refused
    // by LoadScript, since it holds no JSON object.
    if (!in) {
        error = "can't read " + path;
        return false;
    }
    if (!LoadScript(ss.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// The call count isn't reset, so the next call picks its turn by all calls made so far. An empty
// list makes the method silent.
void NativeSdk::SetAnswers(const std::string& method, std::vector<std::vector<Answer>> turns) {
    S().answers[method] = std::move(turns);
}

namespace {

// Queues the rows of the method's next turn.
void QueueRows(State& s, const std::string& method, int frame) {
    // Counted even when there is no answer, so turns set later still line up with the number of
    // the call.
    int n = s.callsMade[method]++;
    auto it = s.answers.find(method);
    if (it == s.answers.end() || it->second.empty()) return;
    const auto& turns = it->second;
    // The last turn repeats: with two turns, calls one to four use turns 0, 1, 1 and 1.
    const auto& rows = turns[std::min<std::size_t>(static_cast<std::size_t>(n), turns.size() - 1)];
    int due = frame;
    for (const Answer& a : rows) {
        // Delays add up along the turn, and nothing arrives in the frame of the call itself.
        // Called at frame 10 with delays 0, 0 and 3, the rows fall due at 11, 11 and 14.
        due = std::max(due + a.delay, frame + 1);
        s.queue.push_back(Queued{due, s.order++, Result{a.code, a.data, NativeSdk::MessageOf(a)}});
    }
}

std::string TypeCode(const JavaType& t) {
    switch (t.kind) {
        case JavaKind::Void: return "V";
        case JavaKind::Text: return kStringType;
        case JavaKind::Int: return "I";
        case JavaKind::Bool: return "Z";
        case JavaKind::TextArray: return "[" + std::string(kStringType);
        case JavaKind::Object: {
            // JNI writes class names with slashes: "a.b.C" becomes "La/b/C;".
            std::string c = t.className;
            std::replace(c.begin(), c.end(), '.', '/');
            return "L" + c + ";";
        }
    }
    return "V";
}

std::string ClassCode(const std::string& className) { return TypeCode(JavaType{JavaKind::Object, className}); }

// Words the failure like the Java exception, with the descriptor that was looked for, so a
// signature mismatch shows in the text.
std::string NoSuchMethod(const std::string& method, const std::string& descriptor, const std::string& className) {
    return "java.lang.NoSuchMethodError: no method with name='" + method + "' signature='" + descriptor + "' in class " +
           ClassCode(className);
}

// Flattens the arguments for the journal. A text array is spliced in place and an int is written
// in decimal: "x", {"a", "b"} and 5 give x, a, b, 5.
std::vector<std::string> ArgTexts(const std::vector<JavaArg>& args) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const JavaArg& a : args) {
        if (a.kind == JavaKind::TextArray) out.insert(out.end(), a.texts.begin(), a.texts.end());
        else out.push_back(a.kind == JavaKind::Int ? std::to_string(a.number) : a.text);
    }
    return out;
}

bool IsPluginClass(std::string_view name) {
    for (const char* c : NativeSdk::kPluginClasses)
        if (name == c) return true;
    return false;
}

// What a plug-in method answers through "callPluginFuncWithReturn" when the script names nothing.
json PluginDefault(const std::string& method) {
    if (method == "getCarrierType") return json("unknown");
    if (method == "getNetworkType") {
        switch (engine::DeviceFacts::internetReachability()) {
            case engine::NetworkReachability::NotReachable: return json("none");
            case engine::NetworkReachability::ReachableViaCarrierDataNetwork: return json("mobile");
            default: return json("wifi");
        }
    }
    if (method == "getMemory") {
        // Widened before the multiplication because the product soon leaves the int range: 4096 *
        // 1048576 is 4294967296.
        const long long m = static_cast<long long>(engine::SystemInfo::systemMemorySize()) * 1048576LL;
        // The inner object is serialized first, so the caller receives a text that contains JSON.
        return json(json{{"freeMemory", m}, {"maxMemory", m}}.dump());
    }
    if (method == "getUSS") return json("0");
    if (method == "getOSVersion") return json(engine::SystemInfo::operatingSystem());
    if (method == "isRoot") return json("false");
    if (method == "_getAdStatus") return json("0");
    // Null makes Typed leave the text unset, which differs from an empty text.
    return json();
}

// The value a method of the activity answers when the script names none.
json DefaultResult(const State& s, const std::string& method, const std::vector<JavaArg>& args) {
    auto param = [&](const char* name, const char* fallback = "") {
        auto it = s.params.find(name);
        // The fallback also replaces a parameter that is present but empty, provided the fallback
        // has content. An empty "channelId" thus gives the default channel, while an empty
        // "subChannelId" stays empty.
        return json(it == s.params.end() || (it->second.empty() && *fallback) ? std::string(fallback) : it->second);
    };
    if (method == "getChannelId") return param("channelId", NativeSdk::kDefaultChannelId);
    if (method == "getSubChannelId") return param("subChannelId");
    if (method == "getInitUrl") return param("initUrl");
    if (method == "getKestCenterDomain") return param("centerDomain");
    if (method == "getKestRoleDomain") return param("roleDomain");
    if (method == "getKestSDKParam") {
        // A script may give this method a descriptor without arguments, so the list can be empty
        // here.
        auto it = args.empty() ? s.params.end() : s.params.find(args[0].text);
        return json(it == s.params.end() ? std::string() : it->second);
    }
    if (method == "getSDKExtension") {
        if (!s.extension) return json();
        json o = json::object();
        for (const auto& [k, v] : *s.extension) o[k] = v;
        return json(o.dump());
    }
    if (method == "isSupportLogout" || method == "isSupportSwitchLogin" || method == "isSupportExit") return json(true);
    if (method == "extendFunc") return json("{}");
    if (method == "notifyNative") return json("");
    if (method == "checkPermission") return json(true);
    if (method == "getPackageName") return json(s.packageName);
    return json();
}

// The declared result type decides which field is filled, not the kind of the value. A boolean
// asked for as text gives "true", a text asked for as a boolean gives false, and void or object
// results carry only `ok`.
JavaResult Typed(const json& v, const JavaType& type) {
    JavaResult r;
    r.ok = true;
    switch (type.kind) {
        case JavaKind::Text:
            if (!v.is_null()) r.text = TextOf(v);
            break;
        case JavaKind::Bool: r.flag = v.is_boolean() && v.get<bool>(); break;
        case JavaKind::Int: r.number = v.is_number_integer() ? v.get<int>() : 0; break;
        default: break;
    }
    return r;
}

// Java exceptions travel back as text in the result; nothing is thrown in C++.
JavaResult Failed(std::string error) {
    JavaResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

// The plain route to the activity: it checks neither the activity, the method table nor the
// scripted failures, and journals an empty descriptor. The effects of kForceUpdate and kClearCache
// happen only on this route, not through CallMethod.
void NativeSdk::Invoke(const std::string& method, std::vector<std::string> args) {
    State& s = S();
    const int frame = engine::Time::FrameCount();
    s.calls.push_back(Call{kActivityClass, method, "", std::move(args), frame});
    if (method == kForceUpdate) ForceUpdate(s);
    if (method == kClearCache) ++s.cacheClears;
    QueueRows(s, method, frame);
}

// Derives the signature from the arguments actually passed: a text and an int with a void result
// give "(Ljava/lang/String;I)V".
std::string NativeSdk::Descriptor(const std::vector<JavaArg>& args, const JavaType& result) {
    std::string d = "(";
    for (const JavaArg& a : args)
        d += a.kind == JavaKind::Int ? std::string("I") : a.kind == JavaKind::TextArray ? "[" + std::string(kStringType) : std::string(kStringType);
    return d + ")" + TypeCode(result);
}

JavaObject NativeSdk::CurrentActivity(std::string& error) {
    if (!S().activity) {
        error = "no current activity: the engine's player has none";
        return {};
    }
    return JavaObject{kActivityId, kActivityClass};
}

// After the null test the id picks the object. A dead reference or a wrong signature fails without
// a trace in the journal. On the activity, notch and plug-in routes a scripted failure is
// journaled but queues no rows, because the failure test stands between the two steps.
JavaResult NativeSdk::CallMethod(const JavaObject& target, const std::string& method, const std::vector<JavaArg>& args,
                           const JavaType& result) {
    State& s = S();
    const std::string descriptor = Descriptor(args, result);
    if (!target) return Failed("java.lang.NullPointerException: the object reference is null (calling " + method + ")");
    const int frame = engine::Time::FrameCount();
    if (target.id == kMixSdkId) {
        // Presence is tested at the time of the call, so an object obtained earlier stops working
        // once a script sets "native" to false.
        if (!s.native) return Failed("the object reference is no longer valid: " + std::string(kMixSdkClass));
        if (method != "getKestSDKVersion" || descriptor != std::string("()") + kStringType)
            return Failed(NoSuchMethod(method, descriptor, kMixSdkClass));
        s.calls.push_back(Call{kMixSdkClass, method, descriptor, ArgTexts(args), frame});
        return Typed(json(s.sdkVersion), result);
    }
    if (target.id == kPackageManagerId) {
        const std::string want = "(" + std::string(kStringType) + "I)" + ClassCode(NativeSdk::kPackageInfoClass);
        // The exact signature guarantees that args[0], read below, exists.
        if (method != "getPackageInfo" || descriptor != want) return Failed(NoSuchMethod(method, descriptor, NativeSdk::kPackageManagerClass));
        s.calls.push_back(Call{NativeSdk::kPackageManagerClass, method, descriptor, ArgTexts(args), frame});
        // Only the scripted package is known. The call is already in the journal at this point, so
        // a lookup that fails can be seen there too.
        if (args[0].text != s.packageName)
            return Failed("android.content.pm.PackageManager$NameNotFoundException: " + args[0].text);
        JavaResult r;
        r.ok = true;
        r.object = JavaObject{kPackageInfoId, NativeSdk::kPackageInfoClass};
        return r;
    }
    if (target.id == kNotchId) {
        // Built once. These signatures are fixed; the script's "methods" apply to the activity
        // alone.
        static const std::map<std::string, std::string, std::less<>> notchMethods{
            {"hasNotch", "()V"}, {"setCenterURl", "(" + std::string(kStringType) + ")V"}, {"getNotchScreen", "()V"},
            {"openNotchScreen", "()V"}, {"getDeviceInfo", "()V"}};
        auto nm = notchMethods.find(method);
        if (!s.defaultNotch) return Failed("the object reference is no longer valid: " + std::string(NativeSdk::kDefaultNotchClass));
        if (nm == notchMethods.end() || nm->second != descriptor) return Failed(NoSuchMethod(method, descriptor, NativeSdk::kDefaultNotchClass));
        s.calls.push_back(Call{NativeSdk::kDefaultNotchClass, method, descriptor, ArgTexts(args), frame});
        if (auto f = s.failures.find(method); f != s.failures.end()) return Failed("java.lang.RuntimeException: " + f->second);
        // The notch methods return nothing themselves; their outcome arrives later as a queued
        // message.
        QueueRows(s, method, frame);
        return Typed(json(), result);
    }
    if (target.id != kActivityId || !s.activity)
        return Failed("the object reference is no longer valid: " + target.className);
    auto m = s.methods.find(method);
    if (m == s.methods.end() || m->second != descriptor) return Failed(NoSuchMethod(method, descriptor, kActivityClass));
    if (method == NativeSdk::kCallPluginFunc || method == NativeSdk::kCallPluginFuncWithReturn) {
        // Dispatch to a plug-in class: the routed call is what the journal keeps.
        const std::string& className = args[0].text;
        // The routed method's own name selects the failure, the answers and the result, and
        // CallsOf finds the call under it. The bridge method's name is kept as the last member of
        // the journal entry.
        const std::string& pluginMethod = args[1].text;
        if (!IsPluginClass(className)) return Failed("java.lang.ClassNotFoundException: " + className);
        s.calls.push_back(Call{className, pluginMethod, descriptor, args[2].texts, frame, method});
        if (auto f = s.failures.find(pluginMethod); f != s.failures.end())
            return Failed("java.lang.RuntimeException: " + f->second);
        QueueRows(s, pluginMethod, frame);
        if (method == NativeSdk::kCallPluginFunc) return Typed(json(), result);
        // A scripted null counts as found and so overrides the built-in answer.
        auto scripted = s.results.find(pluginMethod);
        return Typed(scripted != s.results.end() ? scripted->second : PluginDefault(pluginMethod), result);
    }
    s.calls.push_back(Call{kActivityClass, method, descriptor, ArgTexts(args), frame});
    if (auto f = s.failures.find(method); f != s.failures.end()) return Failed("java.lang.RuntimeException: " + f->second);
    QueueRows(s, method, frame);
    // Returns before the scripted results are looked up, so a result set for this method has no
    // effect.
    if (method == "getPackageManager") {
        JavaResult r;
        r.ok = true;
        r.object = JavaObject{kPackageManagerId, NativeSdk::kPackageManagerClass};
        return r;
    }
    auto scripted = s.results.find(method);
    return Typed(scripted != s.results.end() ? scripted->second : DefaultResult(s, method, args), result);
}

// Two classes can be reached statically, each with "getInstance" only. Both hand out a fixed id,
// so repeated calls yield the same object. Scripted failures and answers aren't consulted here.
JavaResult NativeSdk::CallStatic(const std::string& className, const std::string& method, const std::vector<JavaArg>& args,
                                 const JavaType& result) {
    State& s = S();
    if (className == NativeSdk::kDefaultNotchClass && s.defaultNotch) {
        const std::string descriptor = Descriptor(args, result);
        if (method != "getInstance" || descriptor != "()" + ClassCode(className)) return Failed(NoSuchMethod(method, descriptor, className));
        s.calls.push_back(Call{className, method, descriptor, ArgTexts(args), engine::Time::FrameCount()});
        JavaResult r;
        r.ok = true;
        r.object = JavaObject{kNotchId, className};
        return r;
    }
    // An absent notch class also ends up here, since its name isn't kMixSdkClass.
    if (className != kMixSdkClass || !s.native) return Failed("java.lang.ClassNotFoundException: " + className);
    const std::string descriptor = Descriptor(args, result);
    if (method != "getInstance" || descriptor != "()" + ClassCode(kMixSdkClass))
        return Failed(NoSuchMethod(method, descriptor, className));
    s.calls.push_back(Call{kMixSdkClass, method, descriptor, ArgTexts(args), engine::Time::FrameCount()});
    JavaResult r;
    r.ok = true;
    r.object = JavaObject{kMixSdkId, kMixSdkClass};
    return r;
}

// No descriptor removes the method, after which CallMethod reports it as unknown; otherwise the
// entry is added or replaced.
void NativeSdk::SetMethod(const std::string& name, std::optional<std::string> descriptor) {
    if (descriptor) S().methods[name] = std::move(*descriptor);
    else S().methods.erase(name);
}

void NativeSdk::SetFailure(const std::string& name, std::optional<std::string> message) {
    if (message) S().failures[name] = std::move(*message);
    else S().failures.erase(name);
}

void NativeSdk::SetResult(const std::string& name, const nlohmann::json& value) { S().results[name] = value; }

// Also affects activity objects already handed out, because CallMethod tests the flag on each call
// to them.
void NativeSdk::SetActivityPresent(bool present) { S().activity = present; }

JavaResult NativeSdk::SetObjectField(const JavaObject& target, const std::string& field, const JavaType& type,
                                     const JavaObject& value) {
    State& s = S();
    if (!target) return Failed("java.lang.NullPointerException: the object reference is null (setting " + field + ")");
    const std::string code = TypeCode(type);
    // The declared type of the field must match, not the class of the value. The value itself
    // isn't examined, so a null object is stored as well.
    if (target.id != kNotchId || !s.defaultNotch || field != "activity" || code != ClassCode(kActivityType))
        return Failed("java.lang.NoSuchFieldError: no field with name='" + field + "' signature='" + code + "' in class " +
                      ClassCode(target.className));
    // Journaled with the field's name in place of a method, so CallCount("activity") counts these
    // assignments.
    s.calls.push_back(Call{kDefaultNotchClass, field, code, {}, engine::Time::FrameCount()});
    s.notchActivity = value;
    JavaResult r;
    r.ok = true;
    return r;
}

// Reads the version at the time of the call, so a script loaded later shows through an object
// obtained before. Field reads leave no journal entry.
JavaResult NativeSdk::GetIntField(const JavaObject& target, const std::string& field) {
    if (!target) return Failed("java.lang.NullPointerException: the object reference is null (reading " + field + ")");
    if (target.id != kPackageInfoId || field != "versionCode")
        return Failed("java.lang.NoSuchFieldError: no field with name='" + field + "' signature='I' in class " +
                      ClassCode(target.className));
    JavaResult r;
    r.ok = true;
    r.number = S().versionCode;
    return r;
}

JavaObject NativeSdk::DefaultNotchActivity() { return S().notchActivity; }

void NativeSdk::SetDefaultNotchPresent(bool present) { S().defaultNotch = present; }

std::vector<Result> NativeSdk::TakeDue(int frame) {
    State& s = S();
    std::vector<Result> out;
    if (s.queue.empty()) return out;
    std::vector<Queued> due, rest;
    // The queue isn't sorted by frame: a row queued at frame 10 with delay 5 stands before one
    // queued at frame 11 with delay 1, though they fall due at 15 and 12. Rows not yet due keep
    // their order.
    for (auto& q : s.queue) (q.due <= frame ? due : rest).push_back(std::move(q));
    s.queue = std::move(rest);
    // When frames were skipped, several due frames come out at once; sorting by frame and then by
    // order delivers them as if none had been missed.
    std::stable_sort(due.begin(), due.end(), [](const Queued& a, const Queued& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& q : due) {
        // Remembered on delivery, not when queued, so ForceUpdate acts on a reply the application
        // could already have received.
        if (q.result.code == NativeSdk::kForceUpdateFind) s.lastForceReply = q.result.data;
        out.push_back(std::move(q.result));
    }
    return out;
}

// Counts rows that are already due as well as later ones, as long as TakeDue hasn't taken them.
std::size_t NativeSdk::PendingCount() { return S().queue.size(); }

namespace {
void Pump(int frame) {
    // Without a connection the queue is left alone, so the rows wait and go out at the first pump
    // after Connect.
    if (!S().connected) return;
    for (Result& r : NativeSdk::TakeDue(frame))
        engine::Messages::Post(NativeSdk::kCallbackObject, NativeSdk::kCallbackMethod, std::move(r.message));
}
}  // namespace

void NativeSdk::Connect() {
    S().connected = true;
    engine::Messages::AddFrameSource(&Pump);
}

bool NativeSdk::Connected() { return S().connected; }

bool NativeSdk::HasNative() { return S().native; }

// A missing name and an empty value both come back as an empty text.
std::string NativeSdk::GetMetaData(std::string_view name) {
    auto it = S().metaData.find(name);
    return it == S().metaData.end() ? std::string() : it->second;
}

std::optional<std::map<std::string, std::string>> NativeSdk::Extension() { return S().extension; }

// Gives the parameter as it was set, without the default channel that the "getChannelId" method
// falls back to.
std::string NativeSdk::GetParam(std::string_view name) {
    auto it = S().params.find(name);
    return it == S().params.end() ? std::string() : it->second;
}

// Goes straight to the message queue, past the answer queue and the connected flag.
void NativeSdk::PostFromThread(std::string message) {
    engine::Messages::Post(kCallbackObject, kCallbackMethod, std::move(message));
}

// A row with code 7 and data "x" becomes {"code":7,"msg":"x"}. Data that is itself JSON stays a
// text inside "msg", so the receiver parses it a second time.
std::string NativeSdk::MessageOf(const Answer& row) {
    if (row.raw) return *row.raw;
    json m = json::object();
    m["code"] = row.code;
    m["msg"] = row.data;
    if (row.hasError) {
        m["newType"] = 1;
        m["error"] = json{{"errCode", row.errCode}, {"errMsg", row.errMsg}};
    }
    return m.dump();
}

// The live journal: a later call may move its entries, so references into it shouldn't be kept
// across calls. CallsOf returns copies.
const std::vector<Call>& NativeSdk::Calls() { return S().calls; }

std::vector<Call> NativeSdk::CallsOf(std::string_view method) {
    std::vector<Call> out;
    for (const Call& c : S().calls)
        if (c.method == method) out.push_back(c);
    return out;
}

int NativeSdk::CallCount(std::string_view method) {
    int n = 0;
    for (const Call& c : S().calls) n += c.method == method;
    return n;
}

// Rebuilt from the journal on each request, reading the arguments by position as content, delay
// and job id. A call with fewer arguments leaves the remaining members at their initial values.
std::vector<Notification> NativeSdk::Notifications() {
    std::vector<Notification> out;
    for (const Call& c : S().calls) {
        if (c.method != kAddNotify) continue;
        Notification n;
        if (c.args.size() > 0) n.content = c.args[0];
        if (c.args.size() > 1) n.delay = c.args[1];
        if (c.args.size() > 2) n.jobId = c.args[2];
        out.push_back(std::move(n));
    }
    return out;
}

}  // namespace native_sdk
