#include "sdk/core/kest_sdk_urls.h"

#include "core/failures.h"

namespace KestSpace {
namespace {

std::string StripSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

std::string Fill(const std::string& base, const char* pattern, const std::string& channelId, const std::string& tag) {
    std::string path = pattern;
    for (auto [mark, value] : {std::pair<const char*, const std::string*>{"{0}", &channelId}, {"{1}", &tag}})
        for (std::size_t at = path.find(mark); at != std::string::npos; at = path.find(mark, at + value->size()))
            path.replace(at, 3, *value);
    return base + path;
}

struct Entry {
    std::string* field;
    const char* key;       // in the init reply
    const char* path;      // locally generated: center ("/api...") or role ("/roles...")
    bool required;
};

const std::vector<Entry>& Table() {
    using U = KestSDKUrls;
    static const std::vector<Entry> t{
        {&U::Get_Hotupdate_Info_Url, "dynamic_update_url", "/api/p{0}/dynamic_update/o_system/{1}", true},
        {&U::Login_Channel_Url, "login_three_url", "/api/p{0}/login_three/o_system/{1}", true},
        {&U::Auto_Login_Url, "auto_login_url", "/api/p{0}/auto_login/o_system/{1}", true},
        {&U::Get_Maintenance_Notice_Url, "notice_list_url", "/api/p{0}/notice_list/o_system/{1}", true},
        {&U::Get_Server_List_Url, "server_list_url", "/api/p{0}/server_list/o_system/{1}", true},
        {&U::Get_Server_Status_Url, "server_url", "/api/p{0}/server/o_system/{1}", true},
        {&U::Login_Game_Server_Url, "login_server_url", "/api/p{0}/login/o_system/{1}", true},
        {&U::Get_Product_List_Url, "goods_list_url", "/api/p{0}/goods_list/o_system/{1}", true},
        {&U::Create_Order_Url, "create_order_url", "/api/p{0}/create_order/o_system/{1}", true},
        {&U::Pay_Callback_Url, "payback_url", "/api/p{0}/payback/o_system/{1}", true},
        {&U::Get_User_Info_Url, "get_user_role_info_url", "/roles/role/info", true},
        {&U::Report_Role_Info_Url, "report_user_role_info_url", "/roles/report/role_info", true},
        {&U::Report_User_Login_Url, "report_user_login_url", "/roles/report/login", true},
        {&U::Get_Lately_Login_Url, "get_lately_login_url", "/roles/role/lately", true},
        {&U::Get_Char_Num_Of_Server_Url, "server_user_num_url", "/api/p{0}/server_user_num/o_system/{1}", false},
        {&U::Unbind_Char_Url, "unbind_role_url", "/roles/role/unbind_role", false},
        {&U::Delete_Account_Url, "delete_account_url", "/api/p{0}/delete_account/o_system/{1}", false},
        {&U::SY_Login_Url, "sy_login_url", nullptr, false},
        {&U::Channel_Extra_Url, "channel_extra_url", "/api/p{0}/channel_extra/o_system/{1}", false},
        {&U::Direct_Login_Url, "direct_login_url", "/api/p{0}/direct_login/o_system/{1}", false},
    };
    return t;
}

}  // namespace

void KestSDKUrls::GenerateUrls(const std::string& channelId, const std::string& systemTag) {
    Center_Domain = StripSlashes(Center_Domain);
    Role_Domain = StripSlashes(Role_Domain);
    for (const Entry& e : Table()) {
        if (!e.path) continue;
        const std::string& base = std::string_view(e.path).starts_with("/roles") ? Role_Domain : Center_Domain;
        // without a domain there is no service: the field stays empty ("url is null" for its flow)
        *e.field = base.empty() ? std::string() : Fill(base, e.path, channelId, systemTag);
    }
}

void KestSDKUrls::Store(const KestUtils::Dict& urls) {
    if (!urls.is_object()) throw core::InvalidCastException("the init data is not an object");
    for (const Entry& e : Table()) {
        auto it = urls.find(e.key);
        if (e.required && (it == urls.end() || !it->is_string()))
            throw core::ArgumentException(std::string("The given key '") + e.key + "' was not present in the dictionary.");
    }
    for (const Entry& e : Table()) {
        auto it = urls.find(e.key);
        if (it == urls.end() || !it->is_string()) {
            if (e.required) throw core::ArgumentException(std::string("The given key '") + e.key + "' was not present in the dictionary.");
            *e.field = "";
            continue;
        }
        *e.field = it->get<std::string>();
    }
}

void KestSDKUrls::Reset() {
    Init_Url.clear();
    Center_Domain.clear();
    Role_Domain.clear();
    for (const Entry& e : Table()) e.field->clear();
    Real_Name_URL.clear();
    Query_Real_Name_Status_URL.clear();
}

}  // namespace KestSpace
