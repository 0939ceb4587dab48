// KestSDKUrls: the table of the SDK's service URLs, all empty at start. It is filled once the
// channel's init succeeded: from the init server's reply (Store) or composed locally from the two
// domains (GenerateUrls: "{0}" the channel id, "{1}" the system tag; trailing "/" of the domains
// removed, so no URL holds a doubled slash; an empty domain leaves its URLs empty). No host is built in: the init URL and the domains come
// from the channel or from the game's Init argument. Main thread only.
#pragma once

#include <string>

#include "sdk/adapters/kest_utils.h"

namespace KestSpace {

class KestSDKUrls {
public:
    static inline std::string Init_Url, Center_Domain, Role_Domain;
    static inline std::string Get_Hotupdate_Info_Url, Login_Channel_Url, Auto_Login_Url, Get_Maintenance_Notice_Url,
        Get_Server_List_Url, Get_Server_Status_Url, Login_Game_Server_Url, Get_Product_List_Url, Create_Order_Url,
        Pay_Callback_Url, Get_User_Info_Url, Report_Role_Info_Url, Report_User_Login_Url, Get_Lately_Login_Url,
        Get_Char_Num_Of_Server_Url, Unbind_Char_Url, Delete_Account_Url, SY_Login_Url, Channel_Extra_Url,
        Direct_Login_Url, Real_Name_URL, Query_Real_Name_Status_URL;

    static void GenerateUrls(const std::string& channelId, const std::string& systemTag);
    // The flattened init reply's data (KestUtils::ParseUrls): the fourteen required keys (a missing
    // or non-text one throws core::ArgumentException naming it) and the six optional ones.
    static void Store(const KestUtils::Dict& urls);
    static void Reset();  // every field empty (tests)
};

}  // namespace KestSpace
