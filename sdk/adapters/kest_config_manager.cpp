#include "sdk/adapters/kest_config_manager.h"

#include <charconv>
#include <optional>

#include "core/utf16.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "sdk/core/kest_sdk_cache.h"

// The build sets QN_KEST_DEV_SERVER (CMake cache entry of the same name).
#ifndef QN_KEST_DEV_SERVER
#define QN_KEST_DEV_SERVER "https://sdk-dev.kest.invalid"
#endif

namespace {

using Json = nlohmann::ordered_json;
using WxEnvType = KestConfigScriptable::WxEnvType;

// ---- reading one field --------------------------------------------------------------------------

// The name of a JSON value's type in the type-mismatch warning.
const char* ValueTypeName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: return "String";
        case Json::value_t::boolean: return "Boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "Int64";
        case Json::value_t::number_float: return "Double";
        case Json::value_t::array: return "List";
        case Json::value_t::object: return "Dictionary";
        default: return "Null";
    }
}

std::string FloatText(double d) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// A text as itself, a number in decimal, a boolean as True or False; none for other values.
std::optional<std::string> ScalarText(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: return v.get_ref<const std::string&>();
        case Json::value_t::boolean: return v.get<bool>() ? "True" : "False";
        case Json::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
        case Json::value_t::number_float: return FloatText(v.get<double>());
        default: return std::nullopt;
    }
}

void TypeMismatch(const std::string& key, const char* expected, const Json& v) {
    engine::Console::LogWarning("[Config] Type mismatch for " + key + ". Expected " + expected + ", got " + ValueTypeName(v));
}

void Failed(const std::string& key, const std::string& message) {
    engine::Console::LogWarning("[Config] Failed to update " + key + ": " + message);
}

// Text fields: a text is stored, a number or a boolean as its text form.
bool Read(const std::string& key, const Json& v, std::string& field) {
    if (std::optional<std::string> t = ScalarText(v)) {
        field = std::move(*t);
        return true;
    }
    TypeMismatch(key, "String", v);
    return false;
}

bool Read(const std::string& key, const Json& v, core::NullableString& field) {
    std::string text;
    if (!Read(key, v, text)) return false;
    field = std::move(text);
    return true;
}

// Bool fields: a boolean, or a text that is true or false in any letter case.
bool Read(const std::string& key, const Json& v, bool& field) {
    if (v.is_boolean()) {
        field = v.get<bool>();
        return true;
    }
    if (v.is_string()) {
        const std::string& t = v.get_ref<const std::string&>();
        if (core::AsciiEqualsIgnoreCase(t, "true") || core::AsciiEqualsIgnoreCase(t, "false")) {
            field = core::AsciiEqualsIgnoreCase(t, "true");
            return true;
        }
    }
    TypeMismatch(key, "Boolean", v);
    return false;
}

// The member of the environment a value names: a text by the member's name in any letter case, an
// integer by the member's number; none for other values.
std::optional<WxEnvType> EnvMember(const Json& v) {
    if (v.is_string()) {
        const std::string& t = v.get_ref<const std::string&>();
        if (core::AsciiEqualsIgnoreCase(t, "DEBUG")) return WxEnvType::DEBUG;
        if (core::AsciiEqualsIgnoreCase(t, "RELEASE")) return WxEnvType::RELEASE;
        return std::nullopt;
    }
    if (v.is_number_unsigned()) {
        const std::uint64_t n = v.get<std::uint64_t>();
        return n == 0 ? std::optional(WxEnvType::DEBUG) : n == 1 ? std::optional(WxEnvType::RELEASE) : std::nullopt;
    }
    if (v.is_number_integer()) {
        const std::int64_t n = v.get<std::int64_t>();
        return n == 0 ? std::optional(WxEnvType::DEBUG) : n == 1 ? std::optional(WxEnvType::RELEASE) : std::nullopt;
    }
    return std::nullopt;
}

bool Read(const std::string& key, const Json& v, WxEnvType& field) {
    if (!v.is_string() && !v.is_number_integer()) {
        TypeMismatch(key, "WxEnvType", v);
        return false;
    }
    std::optional<WxEnvType> member = EnvMember(v);
    if (!member) {
        std::string message;
        if (v.is_string()) message.append("\"").append(v.get_ref<const std::string&>()).append("\" names no member of WxEnvType");
        else message = *ScalarText(v) + " is the number of no member of WxEnvType";
        Failed(key, message);
        return false;
    }
    field = *member;
    return true;
}

// One member of `dict` into `field`; every way it can fail leaves the field and writes one line.
template <class M>
void UpdateField(const Json& dict, const std::string& key, M& field) {
    auto it = dict.find(key);
    if (it == dict.end()) {
        engine::Console::Log("[Config] Field " + key + " not found in JS config, keeping default value");
        return;
    }
    if (it->is_null()) {
        Failed(key, "the value is null");
        return;
    }
    Read(key, *it, field);
}

// A member that is an object, or none.
const Json* ObjectMember(const Json& dict, const char* key) {
    auto it = dict.find(key);
    return it != dict.end() && it->is_object() ? &*it : nullptr;
}

Json Nullable(const core::NullableString& s) { return s ? Json(*s) : Json(nullptr); }

// ---- the stored form: a missing member keeps its field; false for a member of the wrong type ----

bool Stored(const Json& o, const char* key, std::string& field) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string()) return false;
    field = it->get<std::string>();
    return true;
}

bool Stored(const Json& o, const char* key, core::NullableString& field) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (it->is_null()) field.reset();
    else if (it->is_string()) field = it->get<std::string>();
    else return false;
    return true;
}

bool Stored(const Json& o, const char* key, bool& field) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (it->is_boolean()) {
        field = it->get<bool>();
        return true;
    }
    if (!it->is_string()) return false;
    const std::string& t = it->get_ref<const std::string&>();
    if (!core::AsciiEqualsIgnoreCase(t, "true") && !core::AsciiEqualsIgnoreCase(t, "false")) return false;
    field = core::AsciiEqualsIgnoreCase(t, "true");
    return true;
}

bool Stored(const Json& o, const char* key, WxEnvType& field) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    std::optional<WxEnvType> member = EnvMember(*it);
    if (!member) return false;
    field = *member;
    return true;
}

// A member that must be an object when present: none when missing or null, `ok` false otherwise.
const Json* StoredObject(const Json& o, const char* key, bool& ok) {
    auto it = o.find(key);
    if (!ok || it == o.end() || it->is_null()) return nullptr;
    if (!it->is_object()) {
        ok = false;
        return nullptr;
    }
    return &*it;
}

}  // namespace

// ---- KestConfigScriptable -----------------------------------------------------------------------

std::string KestConfigScriptable::DevelopmentServer() { return QN_KEST_DEV_SERVER; }

void KestConfigScriptable::UpdateFromJSON(const std::string& data) {
    const Json dict = Json::parse(data, nullptr, /*allow_exceptions=*/false);
    if (dict.is_discarded() || !dict.is_object()) {
        engine::Console::LogWarning("[Config] Failed to update the config: the JS config is not a JSON object");
        return;
    }
    UpdateField(dict, "domain", domain);
    UpdateField(dict, "roleDomain", roleDomain);
    UpdateField(dict, "channelId", channelId);
    UpdateField(dict, "isLandscape", isLandscape);
    UpdateField(dict, "enableSuggestionDialogs", enableSuggestionDialogs);
    UpdateField(dict, "inHouse", inHouse);
    UpdateField(dict, "autoGenerateConfigJs", autoGenerateConfigJs);

    if (const Json* ta = ObjectMember(dict, "taConfig")) {
        UpdateField(*ta, "appId", taConfig.APP_ID);
        UpdateField(*ta, "serverUrl", taConfig.SERVER_URL);
        UpdateField(*ta, "enableLog", taConfig.ENABLE_LOG);
        if (const Json* track = ObjectMember(*ta, "autoTrack")) {
            UpdateField(*track, "appShow", taConfig.AUTO_TRACK_APP_SHOW);
            UpdateField(*track, "appHide", taConfig.AUTO_TRACK_APP_HIDE);
        } else {
            engine::Console::LogWarning("[Config] taConfig.autoTrack not found in JS config");
        }
    } else {
        engine::Console::LogWarning("[Config] taConfig not found in JS config");
    }

    if (const Json* mini = ObjectMember(dict, "miniGame")) {
        if (const Json* pay = ObjectMember(*mini, "wxPay")) {
            WxPay& w = miniGame.wxPay;
            UpdateField(*pay, "env", w.ENV);
            UpdateField(*pay, "ios_pay_app_id", w.IOS_PAY_APP_ID);
            UpdateField(*pay, "ios_pay_url", w.IOS_PAY_URL);
            UpdateField(*pay, "wx_pay_zone_id", w.WX_PAY_ZONE_ID);
            UpdateField(*pay, "wx_pay_offer_id", w.WX_PAY_OFFER_ID);
        } else {
            engine::Console::LogWarning("[Config] wxPay not found in miniGame config");
        }
    } else {
        engine::Console::LogWarning("[Config] miniGame not found in JS config");
    }
}

void KestConfigScriptable::UpdateChannelArgs(const nlohmann::ordered_json& configDict) {
    auto it = configDict.is_object() ? configDict.find("channelArgs") : configDict.end();
    if (!configDict.is_object() || it == configDict.end()) {
        engine::Console::Log("[Config] ChannelArgs not found, keeping default");
        return;
    }
    if (!it->is_array()) {
        engine::Console::LogWarning("[Config] ChannelArgs has invalid format");
        return;
    }
    // The text form of a key or value: a text itself, a number or boolean as for text fields, a
    // list or object as its JSON; a null makes the element unusable.
    auto textOf = [](const Json& v) -> std::optional<std::string> {
        if (v.is_null()) return std::nullopt;
        if (std::optional<std::string> t = ScalarText(v)) return t;
        return v.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    std::vector<ChannelArg> args;
    for (const Json& e : *it) {
        if (!e.is_object()) continue;
        auto k = e.find("key");
        auto v = e.find("value");
        if (k == e.end() || v == e.end()) continue;
        std::optional<std::string> key = textOf(*k), value = textOf(*v);
        if (!key || !value) continue;
        args.push_back({std::move(*key), std::move(*value)});
    }
    channelArgs = std::move(args);
    engine::Console::Log("[Config] Updated " + std::to_string(channelArgs.size()) + " channel arguments");
}

std::string KestConfigScriptable::ToJson() const {
    Json j = Json::object();
    j["domain"] = domain;
    j["roleDomain"] = roleDomain;
    j["channelId"] = channelId;
    j["isLandscape"] = isLandscape;
    j["enableSuggestionDialogs"] = enableSuggestionDialogs;
    j["inHouse"] = inHouse;
    Json ta = Json::object();
    ta["appId"] = taConfig.APP_ID;
    ta["serverUrl"] = taConfig.SERVER_URL;
    ta["enableLog"] = taConfig.ENABLE_LOG;
    Json track = Json::object();
    track["appShow"] = taConfig.AUTO_TRACK_APP_SHOW;
    track["appHide"] = taConfig.AUTO_TRACK_APP_HIDE;
    ta["autoTrack"] = std::move(track);
    j["taConfig"] = std::move(ta);
    j["autoGenerateConfigJs"] = autoGenerateConfigJs;
    Json args = Json::array();
    for (const ChannelArg& a : channelArgs) {
        Json e = Json::object();
        e["key"] = a.key;
        e["value"] = a.value;
        args.push_back(std::move(e));
    }
    j["channelArgs"] = std::move(args);
    const WxPay& w = miniGame.wxPay;
    Json pay = Json::object();
    pay["ENV"] = static_cast<std::int64_t>(w.ENV);
    pay["IOS_PAY_APP_ID"] = Nullable(w.IOS_PAY_APP_ID);
    pay["IOS_PAY_URL"] = Nullable(w.IOS_PAY_URL);
    pay["WX_PAY_ZONE_ID"] = Nullable(w.WX_PAY_ZONE_ID);
    pay["WX_PAY_OFFER_ID"] = Nullable(w.WX_PAY_OFFER_ID);
    Json mini = Json::object();
    mini["wxPay"] = std::move(pay);
    j["miniGame"] = std::move(mini);
    j["mini_game_version"] = engine::Application::Version();
    j["KestSDK_version"] = KestSpace::KestGlobal::GetKestSDKVersion();
    // Texts set in code may hold bytes that are not UTF-8; they are written as U+FFFD.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool KestConfigScriptable::FromJson(const std::string& json) {
    const Json tree = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return false;
    bool ok = Stored(tree, "domain", domain) && Stored(tree, "roleDomain", roleDomain) && Stored(tree, "channelId", channelId) &&
              Stored(tree, "isLandscape", isLandscape) && Stored(tree, "enableSuggestionDialogs", enableSuggestionDialogs) &&
              Stored(tree, "inHouse", inHouse) && Stored(tree, "autoGenerateConfigJs", autoGenerateConfigJs) &&
              Stored(tree, "realNameSignKey", realNameSignKey);
    if (const Json* ta = StoredObject(tree, "taConfig", ok))
        ok = ok && Stored(*ta, "APP_ID", taConfig.APP_ID) && Stored(*ta, "SERVER_URL", taConfig.SERVER_URL) &&
             Stored(*ta, "ENABLE_LOG", taConfig.ENABLE_LOG) && Stored(*ta, "AUTO_TRACK_APP_SHOW", taConfig.AUTO_TRACK_APP_SHOW) &&
             Stored(*ta, "AUTO_TRACK_APP_HIDE", taConfig.AUTO_TRACK_APP_HIDE);
    if (auto args = tree.find("channelArgs"); ok && args != tree.end() && !args->is_null()) {
        ok = args->is_array();
        std::vector<ChannelArg> read;
        for (std::size_t i = 0; ok && i < args->size(); ++i) {
            const Json& e = (*args)[i];
            ChannelArg a;
            ok = e.is_object() && Stored(e, "key", a.key) && Stored(e, "value", a.value);
            read.push_back(std::move(a));
        }
        if (ok) channelArgs = std::move(read);
    }
    if (const Json* mini = StoredObject(tree, "miniGame", ok))
        if (const Json* pay = StoredObject(*mini, "wxPay", ok)) {
            WxPay& w = miniGame.wxPay;
            ok = ok && Stored(*pay, "ENV", w.ENV) && Stored(*pay, "IOS_PAY_APP_ID", w.IOS_PAY_APP_ID) &&
                 Stored(*pay, "IOS_PAY_URL", w.IOS_PAY_URL) && Stored(*pay, "WX_PAY_ZONE_ID", w.WX_PAY_ZONE_ID) &&
                 Stored(*pay, "WX_PAY_OFFER_ID", w.WX_PAY_OFFER_ID);
        }
    // The stored text is not kept (JsonText stays "{}"), so that the signing key goes nowhere else.
    return ok;
}

void KestConfigScriptable::Register() {
    static const bool once = [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<KestConfigScriptable>(); });
        return true;
    }();
    (void)once;
}

namespace {
[[maybe_unused]] const bool kestConfigRegistered = [] {
    KestConfigScriptable::Register();
    return true;
}();
}  // namespace

// ---- KestConfigManager ----------------------------------------------------------------------------

namespace {

std::unique_ptr<KestConfigManager>& InstanceSlot() {
    static std::unique_ptr<KestConfigManager> _instance;
    return _instance;
}

}  // namespace

KestConfigManager::KestConfigManager() {
    KestConfigScriptable::Register();
    ConfigScriptable = engine::Resources::Load<KestConfigScriptable>(kAssetName);
    if (ConfigScriptable) {
        engine::Console::Log(std::string("KestConfigManager: the SDK settings come from the built-in asset \"") + kAssetName + "\"");
    } else {
        engine::Console::LogWarning(std::string("KestConfigManager: the built-in resources hold no settings asset \"") + kAssetName +
                                    "\"; the SDK settings keep their defaults");
        ConfigScriptable = std::make_shared<KestConfigScriptable>();
    }
}

KestConfigManager& KestConfigManager::Instance() {
    std::unique_ptr<KestConfigManager>& slot = InstanceSlot();
    if (!slot) slot.reset(new KestConfigManager());
    return *slot;
}

void KestConfigManager::Unload() { InstanceSlot().reset(); }
