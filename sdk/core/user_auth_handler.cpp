#include "sdk/core/user_auth_handler.h"

#include <exception>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_real_name.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/kest_sdk_urls.h"
#include "sdk/core/kest_token_store.h"

namespace KestSpace {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<int>& InterceptedCodes() {
    static const std::vector<int> codes{KestSDKCode::Login_Suc,
                                        KestSDKCode::Switch_Account_Suc,
                                        KestSDKCode::Login_Fail,
                                        KestSDKCode::Login_Suc_To_Game,
                                        KestSDKCode::Logout_Suc,
                                        KestSDKCode::Unbind_Char_Suc,
                                        KestSDKCode::Unbind_Char_Fail,
                                        KestSDKInnerCode::Login_Three_SDK_Fail,
                                        KestSDKInnerCode::Login_Three_Fail,
                                        KestSDKInnerCode::Login_Three_Server_Check_Fail,
                                        KestSDKInnerCode::Login_Block_With_FCM};
    return codes;
}

// An integer given as a number or as an integer text; anything else is a format failure.
int IntOf(const Json& v) {
    if (v.is_number_integer()) return v.get<int>();
    int out = 0;
    if (v.is_string() && TryParseInt32(v.get<std::string>(), out)) return out;
    throw core::FormatException("Input string was not in a correct format.");
}

std::string TextAt(const Json& map, const char* key) { return KestUtils::TextOf(map.at(key)); }

// The payload part of a JSON web token: base64url (or plain Base64), padding optional.
std::string DecodePayload(const std::string& token) {
    const std::size_t dot = token.find('.');
    if (dot == std::string::npos) throw core::ArgumentOutOfRangeException("the token has no payload part");
    const std::size_t end = token.find('.', dot + 1);
    std::string part = token.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    for (char& c : part) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    return KestUtils::Base64Decode(part);
}

void Report(int code, const std::string& data) { KestListenerHandler::Instance().OnResult(code, data); }

}  // namespace

UserAuthHandler::UserAuthHandler(ChannelSource channel) : channel_(std::move(channel)) {
    interceptor_ = KestListenerHandler::Interceptor::Bind(this, &UserAuthHandler::Intercept);
    KestListenerHandler::Instance().SetInterceptor(interceptor_, InterceptedCodes());
}

UserAuthHandler::~UserAuthHandler() { KestListenerHandler::Instance().RemoveInterceptor(interceptor_); }

void UserAuthHandler::LoginChannel() { LoginNormal(); }

void UserAuthHandler::LoginNormal() {
    if (CheckAutoLogin()) {
        AutoLogin();
        return;
    }
    if (IChannel* ch = Channel()) ch->Login();
}

bool UserAuthHandler::CheckAutoLogin() {
    try {
        IChannel* ch = Channel();
        const std::string sw = ch ? ch->GetKestSDKParam(KestSDKCache::auto_login_switch).value_or("") : "";
        Log::i("auto_login_switch==" + sw);
        if (sw != "1") return false;
        if (!KestTokenStore::Has()) return false;
        const std::optional<std::string> token = KestTokenStore::Load();
        if (!token || token->empty()) {
            KestTokenStore::Delete();
            return false;
        }
        const std::string payload = DecodePayload(*token);
        if (payload.empty()) {
            KestTokenStore::Delete();
            return false;
        }
        const Json j = engine::ParseJson<Json>(payload);
        const Json& expValue = j.at("exp");
        if (!expValue.is_number_integer()) throw core::FormatException("\"exp\" is not an integer");
        const int64_t exp = expValue.get<int64_t>();
        Log::i("AutoLogin exp=" + std::to_string(exp));
        const int64_t now = Now ? Now() : KestUtils::GetTimestampWithSeconds();
        if (exp < now + kExpiryMargin) {
            Log::i("AutoLogin login_token 过期");
            KestTokenStore::Delete();
            return false;
        }
        Log::i("AutoLogin login_token 未过期，将进行自动登录");
        return true;
    } catch (const std::exception& e) {
        Log::e(std::string("CheckAutoLogin 出错！") + e.what());
        return false;
    }
}

void UserAuthHandler::AutoLogin() {
    Json params = Json::object();
    params["device_id"] = KestUtils::GetDeviceId();
    params["login_token"] = KestTokenStore::Load().value_or("");
    std::weak_ptr<UserAuthHandler> self = weak_from_this();
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Auto_Login_Url, params,
        [self](const std::string& reply) {
            auto h = self.lock();
            if (!h) return;
            bool ok = false;
            try {
                ok = KestNetworkBean::Parse(reply).IsSuccess();
            } catch (const std::exception& e) {
                Log::e(e.what());
                h->AutoLoginFailed("自动登录失败2，将尝试常规登录。");
                return;
            }
            if (ok) h->OnChannelLoginSuc(reply);
            else h->AutoLoginFailed("自动登录失败1，将尝试常规登录。");
        },
        [self](const std::string&) {
            if (auto h = self.lock()) h->AutoLoginFailed("自动登录失败3，将尝试常规登录。");
        },
        true, true);
}

void UserAuthHandler::AutoLoginFailed(const char* line) {
    Log::i(line);
    KestTokenStore::Delete();
    LoginNormal();
}

void UserAuthHandler::GetKestSDKUidAndToken(const std::string& loginJson) {
    cacheLoginData = loginJson;
    Json params;
    try {
        params = engine::ParseJson<Json>(loginJson);
        if (!params.is_object()) throw core::InvalidCastException("the channel's login data is not a JSON object");
    } catch (const std::exception& e) {
        Log::e(e.what());
        KestListenerHandler::Fail(KestSDKInnerCode::Login_Three_Fail, "LOGIN_FAIL", "LOGIN_FAIL");
        return;
    }
    params["device_id"] = KestUtils::GetDeviceId();
    for (auto it = params.begin(); it != params.end(); ++it)
        Log::i("GetKestSDKUidAndToken param:key:" + it.key() + "   value:" +
               (Log::IsSecretKey(it.key()) ? std::string() : KestUtils::TextOf(it.value())));
    SendLogin(KestSDKUrls::Login_Channel_Url, std::move(params));
}

void UserAuthHandler::SendLogin(const std::string& url, Json params) {
    std::weak_ptr<UserAuthHandler> self = weak_from_this();
    KestNetwork::Instance()->DoPost(
        url, params,
        [self](const std::string& reply) {
            if (auto h = self.lock()) h->OnChannelLoginSuc(reply);
        },
        [self](const std::string& msg) {
            if (auto h = self.lock()) h->OnChannelLoginFail(msg);
        },
        true, true);
}

void UserAuthHandler::OnChannelLoginFail(const std::string& msg) {
    Log::i("OnLoginError in ChannelSDK,errorMsg=" + msg);
    KestListenerHandler::Fail(KestSDKInnerCode::Login_Three_Fail, "LOGIN_FAIL", msg);
}

void UserAuthHandler::OnChannelLoginSuc(const std::string& reply) {
    // Everything that can fail on the reply's form is read first, so that one reply ends in one
    // result whatever is missing.
    std::function<void()> next;
    try {
        const KestNetworkBean bean = KestNetworkBean::Parse(reply);
        if (bean.GetStatus() == 1300) {
            next = [msg = bean.GetMsg()] { KestListenerHandler::Fail(KestSDKInnerCode::Login_Three_Server_Check_Fail, "LOGIN_CHANNEL_FAIL", msg); };
        } else if (!bean.IsSuccess()) {
            next = [msg = bean.GetMsg()] { KestListenerHandler::Fail(KestSDKInnerCode::Login_Three_Fail, "LOGIN_FAIL", msg); };
        } else {
            if (!bean.GetData()) throw core::InvalidCastException("the login reply's data is not an object");
            Json data = *bean.GetData();
            const std::string gid = TextAt(data, "game_id"), kestUid = TextAt(data, "kest_uid"),
                              channelUid = TextAt(data, "channel_uid"), kestToken = TextAt(data, "kest_token");
            const Json info = data.at("info");  // a copy: data changes below
            if (!info.is_object()) throw core::InvalidCastException("\"info\" is not an object");
            const auto optional = [&](const char* key) {
                return data.contains(key) && !data[key].is_null() ? KestUtils::TextOf(data[key]) : std::string();
            };
            const std::string loginToken = optional("login_token"), directToken = optional("direct_login_token");
            KestSDKCache::gid = gid;
            KestSDKCache::kest_uid = kestUid;
            KestSDKCache::channel_uid = channelUid;
            KestSDKCache::kest_token = kestToken;
            KestSDKCache::login_token = loginToken;
            if (!loginToken.empty()) KestTokenStore::Save(loginToken);
            cacheLoginToken = directToken;
            data.erase("login_token");
            data.erase("kest_token");
            data.erase("direct_login_token");
            Json extension{{"kest_uid", kestUid}, {"kest_token", kestToken}, {"kest_sdk_version", KestGlobal::GetKestSDKVersion()}};
            if (data.contains("extension")) {
                try {
                    const Json more = engine::ParseJson<Json>(KestUtils::TextOf(data["extension"]));
                    if (!more.is_object()) throw core::InvalidCastException("\"extension\" is not an object");
                    for (auto it = more.begin(); it != more.end(); ++it) extension[it.key()] = it.value();
                } catch (const std::exception& e) {
                    Log::e(std::string("login extension: ") + e.what());
                }
            }
            if (IChannel* ch = Channel()) ch->SetLoginExtension(extension.dump());
            cleanedData_ = data;
            replyMsg_ = bean.GetMsg();
            // The real-name step's choice, read now.
            if (info.contains("realname_switch")) {
                Log::i("处理实名认证逻辑");
                KestSDKCache::realname_switch = IntOf(info.at("realname_switch"));
                KestSDKCache::crc = TextAt(info, "crc");
                if (KestSDKCache::realname_switch != 0) {
                    Log::i("实名认证系统开启");
                    KestSDKCache::fangchenmi_flag = IntOf(info.at("fangchenmi_flag"));
                    if (KestSDKCache::fangchenmi_flag >= 1) {
                        Log::i("已完成实名认证! state:" + std::to_string(KestSDKCache::fangchenmi_flag));
                    } else {
                        const auto urlOf = [&](const char* key) {
                            return info.contains(key) ? TextAt(info, key) : data.contains(key) ? TextAt(data, key) : std::string();
                        };
                        KestSDKUrls::Real_Name_URL = urlOf("real_name_url");
                        KestSDKUrls::Query_Real_Name_Status_URL = urlOf("real_name_status_url");
                        next = [this] {
                            Log::i("show the real name panel");
                            Report(KestSDKInnerCode::Real_Name_Start, "");
                            std::weak_ptr<UserAuthHandler> self = weak_from_this();
                            KestRealName::show(
                                [self](int flag, const std::string& crc) {
                                    if (auto h = self.lock()) h->OnRealNameSuc(flag, crc);
                                },
                                [self](const std::string& msg) {
                                    if (auto h = self.lock()) h->OnRealNameFail(msg);
                                },
                                [self] {
                                    if (auto h = self.lock()) h->OnRealNameClose();
                                });
                        };
                    }
                }
            } else {
                Log::i("实名认证系统关闭");
            }
            if (!next) {
                // The play-time step reads its switches now as well.
                const bool fcmOn = info.contains("fangchenmi_switch") && IntOf(info.at("fangchenmi_switch")) == 1;
                const bool blocked = fcmOn && info.contains("fangchenmi_block") && IntOf(info.at("fangchenmi_block")) > 0;
                next = [this, fcmOn, blocked] {
                    Log::i("开始处理防沉迷逻辑");
                    if (fcmOn) {
                        Log::i("防沉迷系统开启");
                        if (blocked) {
                            Log::i("被防沉迷系统阻挡");
                            KestListenerHandler::Fail(KestSDKInnerCode::Login_Block_With_FCM, replyMsg_, replyMsg_);
                            return;
                        }
                        Log::i("未被防沉迷系统阻挡");
                    } else {
                        Log::i("防沉迷系统未开启");
                    }
                    Report(KestSDKCode::Login_Suc_To_Game, cleanedData_.dump());
                };
            }
        }
    } catch (const std::exception& e) {
        Log::e(e.what());
        next = [] { KestListenerHandler::Fail(KestSDKInnerCode::Login_Three_Fail, "LOGIN_FAIL", "LOGIN_FAIL"); };
    }
    next();
}

void UserAuthHandler::OnRealNameSuc(int, const std::string&) {
    Report(KestSDKInnerCode::Real_Name_Suc, "");
    if (cacheLoginToken.empty()) {
        GetKestSDKUidAndToken(cacheLoginData);
        return;
    }
    Json params = Json::object();
    params["device_id"] = KestUtils::GetDeviceId();
    params["direct_login_token"] = cacheLoginToken;
    SendLogin(KestSDKUrls::Direct_Login_Url, std::move(params));
}

void UserAuthHandler::OnRealNameFail(const std::string& msg) { Log::i("实名认证失败，继续等待用户实名成功: " + msg); }

void UserAuthHandler::OnRealNameClose() { KestListenerHandler::Fail(KestSDKInnerCode::Login_Block_With_FCM, "REAL_NAME_FAIL", "REAL_NAME_FAIL"); }

void UserAuthHandler::UnbindCharacter(const std::string& serverId, const std::string& roleId, const std::string& serverPath) {
    Json params = Json::object();
    params["server_id"] = serverId;
    params["role_id"] = roleId;
    params["notify_path"] = serverPath;
    params["channel_id"] = KestSDKCache::channel_id;
    auto fail = [] {
        KestListenerHandler::Fail(KestSDKCode::Unbind_Char_Fail, "UNBIND_CHARACTER_FAIL", "UNBIND_CHARACTER_FAIL");
    };
    KestNetwork::Instance()->DoPost(
        KestSDKUrls::Unbind_Char_Url, params,
        [fail](const std::string& reply) {
            const KestNetworkBean bean = KestNetworkBean::Parse(reply);
            if (bean.IsSuccess()) {
                Report(KestSDKCode::Unbind_Char_Suc, "UNBIND_CHARACTER_SUC");
                return;
            }
            engine::Console::LogWarning("unbind fail: " + bean.GetMsg());
            fail();
        },
        [fail](const std::string& msg) {
            Log::i("unbind fail: " + msg);
            fail();
        },
        true, true);
}

bool UserAuthHandler::Logout() {
    IChannel* ch = Channel();
    return ch && ch->Logout();
}

bool UserAuthHandler::SwitchLogin() {
    IChannel* ch = Channel();
    return ch && ch->SwitchLogin();
}

KestListenerHandler::Interception UserAuthHandler::Intercept(const KestResult& r) {
    KestResult out = r;
    switch (r.code) {
        case KestSDKCode::Login_Suc:
        case KestSDKCode::Switch_Account_Suc:
            GetKestSDKUidAndToken(r.DataText());
            return {false, r};
        case KestSDKCode::Login_Fail:
        case KestSDKInnerCode::Login_Three_SDK_Fail:
            // A failed login while a stored token exists: the token may be the cause; forget it and
            // log in once more through the channel. (The channel's 112 arrives rewritten as 50101.)
            if (KestTokenStore::Has()) {
                KestTokenStore::Delete();
                KestSDK::LoginChannel();
                return {false, r};
            }
            out.code = KestSDKCode::Login_Fail;
            return {true, out};
        case KestSDKCode::Login_Suc_To_Game:
            out.code = KestSDKCode::Login_Suc;
            return {true, out};
        case KestSDKCode::Logout_Suc:
            KestSDKCache::ClearUserInfoCache();
            return {true, r};
        case KestSDKCode::Unbind_Char_Suc:
        case KestSDKCode::Unbind_Char_Fail:
            return {true, r};
        case KestSDKInnerCode::Login_Three_Fail:
        case KestSDKInnerCode::Login_Three_Server_Check_Fail:
        case KestSDKInnerCode::Login_Block_With_FCM:
            out.code = KestSDKCode::Login_Fail;
            return {true, out};
        default:
            return {false, r};
    }
}

}  // namespace KestSpace
