// The SDK's result codes: the public table KestSDKCode, the inner table KestSDKInnerCode (raised
// inside the SDK layer and translated by later interceptors), the failure marker of each code and
// the failure list built from it, and the permission names. The values are a wire contract shared
// with the native SDK, the scripts and the servers.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace KestSpace {

// One constant of a code table: its value and whether it carries the failure marker.
struct CodeEntry {
    // The script binding registers each public code under this text, so changing it renames the
    // constant that scripts use.
    const char* name;
    // Unique within its table, and the two tables share no value either; the failure list stores
    // bare numbers and could not tell two equal codes apart.
    int code;
    // Set by hand for each entry, because the number does not reveal it: 1103 is marked and 103 is
    // not. Only marked entries reach Fail_Code_List.
    bool failCode;
};

// The public codes as compile-time constants, usable as case labels, together with the one failure
// list that both tables feed. The constants carry no marker themselves; it lives in the table
// behind Table(), which has to be kept in step with them by hand. As the numbers are shared with
// the native side and the servers, an existing value can't be renumbered here alone.
struct KestSDKCode {
    static constexpr int Init_Suc = 101;
    static constexpr int Init_Fail = 102;
    static constexpr int Init_Suc_To_Game = 103;
    static constexpr int Login_Suc = 111;
    // The bridge rewrites this code to Login_Three_SDK_Fail (50101) on entry, so interceptors see
    // a channel's login failure under the inner code first. The serial executor of LoginChannel
    // reports 112 directly when its action throws.
    static constexpr int Login_Fail = 112;
    static constexpr int Login_Suc_To_Game = 113;
    static constexpr int Pay_Suc = 121;
    static constexpr int Pay_Fail = 122;
    static constexpr int Real_Name_Suc = 131;
    static constexpr int Real_Name_Fail = 132;
    static constexpr int Exit_Suc = 141;
    static constexpr int Exit_Fail = 142;
    static constexpr int Extend_Fuc_Suc = 151;
    static constexpr int Extend_Fuc_Fail = 152;
    static constexpr int Logout_Suc = 161;
    static constexpr int Logout_Fail = 162;
    static constexpr int Switch_Account_Suc = 171;
    static constexpr int Switch_Account_Fail = 172;
    static constexpr int Get_Hot_Update_Info_Suc = 1001;
    // Shared by both hot update queries: GetHotUpdateInfo and GetHotUpdateInfo2 are each paced
    // with 1002 as their failure code.
    static constexpr int Get_Hot_Update_Info_Fail = 1002;
    static constexpr int Get_Hot_Update_Download_List_Fail = 1003;
    static constexpr int Hot_Update_Suc = 1101;
    // A progress code without the failure marker, so IsFailCode(1102) is false.
    static constexpr int Hot_Update_Ing = 1102;
    static constexpr int Hot_Update_Fail = 1103;
    static constexpr int Force_Update_Find = 1111;
    static constexpr int Force_Update_End = 1112;
    // The declarations do not follow numeric order from here on. Table() has the same sequence,
    // which makes the two easy to compare when a code is added.
    static constexpr int Get_Recent_Server_And_Role_Suc = 2301;
    static constexpr int Get_Recent_Server_And_Role_Fail = 2302;
    static constexpr int Unbind_Char_Suc = 2401;
    static constexpr int Unbind_Char_Fail = 2402;
    static constexpr int Delete_Account_Suc = 2601;
    static constexpr int Delete_Account_Fail = 2602;
    static constexpr int Get_Server_List_Suc = 1201;
    static constexpr int Get_Server_List_Fail = 1202;
    static constexpr int Refresh_Server_Info_Suc = 2001;
    static constexpr int Refresh_Server_Info_Fail = 2002;
    static constexpr int Get_CharNum_Of_Server_Suc = 2501;
    static constexpr int Get_CharNum_Of_Server_Fail = 2502;
    static constexpr int Get_Game_Notices_Suc = 1301;
    static constexpr int Get_Game_Notices_Fail = 1302;
    static constexpr int Login_Game_Server_Suc = 1401;
    static constexpr int Login_Game_Server_Fail = 1402;
    static constexpr int Get_Product_List_Suc = 1501;
    static constexpr int Get_Product_List_Fail = 1502;
    // 1504 and 1505, the next numbers in this range, are taken by KestSDKInnerCode. A new public
    // product code has to skip them, or IsFailCode would mix up the two meanings.
    static constexpr int Get_Product_List_To_Native = 1503;
    static constexpr int Report_Game_Role_Info_Suc = 1601;
    static constexpr int Report_Game_Role_Info_Fail = 1602;
    static constexpr int Get_App_Info_Suc = 1701;
    static constexpr int Get_App_Info_Fail = 1702;
    static constexpr int Get_Game_Res_Info_Suc = 1801;
    static constexpr int Get_Game_Res_Info_Fail = 1802;
    static constexpr int Get_Game_Res_Download_List_Fail = 1803;
    static constexpr int Game_Res_Download_Suc = 1901;
    static constexpr int Game_Res_Downloading = 1902;
    static constexpr int Game_Res_Download_Fail = 1903;
    static constexpr int Game_Res_Unzip_Suc = 2101;
    static constexpr int Game_Res_Unzip_Start = 2102;
    static constexpr int Game_Res_Unzip_Fail = 2103;
    static constexpr int Game_Res_Unzip_Ing = 2104;
    static constexpr int Get_Init_Extra_Data_Suc = 2201;
    static constexpr int Get_Init_Extra_Data_Fail = 2202;
    static constexpr int Get_Download_Info_Suc = 2701;
    static constexpr int Get_Download_Info_Fail = 2702;
    static constexpr int Get_Download_Info_List_Fail = 2703;
    static constexpr int Download_Suc = 2801;
    static constexpr int Download_Ing = 2802;
    static constexpr int Download_Fail = 2803;
    static constexpr int Report_Recent_Server_Suc = 2901;
    static constexpr int Report_Recent_Server_Fail = 2902;
    static constexpr int Net_Type_Change = 5001;
    static constexpr int USABLE_MSG = 5000;
    static constexpr int INTERNAL_ERROR = 9999;

    // Every constant in declaration order, with its failure marker.
    static std::span<const CodeEntry> Table();
    // The failure list: empty at start; CollectFailCode of each table appends its marked codes.
    static inline std::vector<int> Fail_Code_List;
    // Appends on every call without clearing first, so a caller that may run more than once should
    // test for an empty list, as KestSDKImpl::PreInit does. It covers the public table only; the
    // inner codes need their own call.
    static void CollectFailCode();
    static bool IsFailCode(int code);  // in Fail_Code_List
};

// A separate struct, because several names repeat public ones with other values:
// Get_Server_List_Fail is 1202 in KestSDKCode and 50401 here. It has no failure list of its own,
// so KestSDKCode::IsFailCode answers for these codes too. The script binding does not register
// this table.
struct KestSDKInnerCode {
    static constexpr int Login_Three_SDK_Fail = 50101;
    static constexpr int Login_Three_Fail = 50102;
    static constexpr int Login_Three_Server_Check_Fail = 50103;
    static constexpr int Login_Block_With_FCM = 50104;
    static constexpr int Real_Name_Start = 50201;
    // Not the public Real_Name_Suc (131); always qualify the name with its struct.
    static constexpr int Real_Name_Suc = 50202;
    static constexpr int Get_Recent_Roles_Fail = 50301;
    static constexpr int Get_Recent_Server_Fail = 50302;
    static constexpr int Get_Server_List_Fail = 50401;
    static constexpr int Get_Roles_List_Fail = 50402;
    // Lies in the number range of the public product codes, unlike the other failures here, so a
    // range test on 50000 and above would miss it.
    static constexpr int Get_Product_List_Local_Fail = 1504;
    static constexpr int Get_Product_List_Entity_Result = 1505;
    static constexpr int IOS_Check_Network = 60001;

    // Same order as the constants above, with the markers that CollectFailCode reads.
    static std::span<const CodeEntry> Table();
    static void CollectFailCode();  // appends to KestSDKCode::Fail_Code_List
};

// Permission names for the device tools' permission requests; each value equals its name.
struct KestPermissionCode {
    // The text is what a request carries, so renaming a constant means changing its value with it.
    static constexpr const char* CAMERA = "CAMERA";
    static constexpr const char* READ_CONTACTS = "READ_CONTACTS";
    static constexpr const char* WRITE_CONTACTS = "WRITE_CONTACTS";
    static constexpr const char* ACCESS_FINE_LOCATION = "ACCESS_FINE_LOCATION";
    static constexpr const char* RECORD_AUDIO = "RECORD_AUDIO";
    static constexpr const char* POST_NOTIFICATIONS = "POST_NOTIFICATIONS";
    static constexpr const char* BLUETOOTH = "BLUETOOTH";
    // The platform prefix is part of the value, not just of the C++ name; the text is
    // "ANDROID_ACCESS_COARSE_LOCATION" in full.
    static constexpr const char* ANDROID_ACCESS_COARSE_LOCATION = "ANDROID_ACCESS_COARSE_LOCATION";
    static constexpr const char* ANDROID_ACCESS_BACKGROUND_LOCATION = "ANDROID_ACCESS_BACKGROUND_LOCATION";
    static constexpr const char* ANDROID_READ_MEDIA_IMAGES = "ANDROID_READ_MEDIA_IMAGES";
    static constexpr const char* ANDROID_READ_MEDIA_VIDEO = "ANDROID_READ_MEDIA_VIDEO";
    static constexpr const char* ANDROID_READ_MEDIA_AUDIO = "ANDROID_READ_MEDIA_AUDIO";
    static constexpr const char* IOS_READ_MEDIA_IMAGES = "IOS_READ_MEDIA_IMAGES";
    static constexpr const char* IOS_WRITE_MEDIA_IMAGES = "IOS_WRITE_MEDIA_IMAGES";
};

}  // namespace KestSpace
