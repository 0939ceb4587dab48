/*
 * Holds the two code tables as constant data and builds the shared failure list from their
 * markers. Each CollectFailCode walks its own table through Collect and appends to the one list in
 * KestSDKCode, which IsFailCode then searches. The lists must be collected before IsFailCode is
 * asked, since with an empty list no code counts as a failure. Nothing here empties the list, so
 * collecting a table twice stores its codes twice.
 */
#include "sdk/core/kest_sdk_code.h"

#include <algorithm>
#include <array>

namespace KestSpace {
namespace {

// Repeats the constants of KestSDKCode in their declaration order, with the failure marker added.
// The numbers are written out in both places, so a code that is added or changed must be edited in
// both, or the scripts, which get their constants from this table, would see another value than
// the C++ code. The order is not numeric (2602 comes before 1201), so a binary search on it would
// not work.
constexpr CodeEntry kCodes[] = {
    {"Init_Suc", 101, false},
    {"Init_Fail", 102, true},
    {"Init_Suc_To_Game", 103, false},
    {"Login_Suc", 111, false},
    {"Login_Fail", 112, true},
    {"Login_Suc_To_Game", 113, false},
    {"Pay_Suc", 121, false},
    {"Pay_Fail", 122, true},
    {"Real_Name_Suc", 131, false},
    {"Real_Name_Fail", 132, true},
    {"Exit_Suc", 141, false},
    {"Exit_Fail", 142, true},
    {"Extend_Fuc_Suc", 151, false},
    {"Extend_Fuc_Fail", 152, true},
    {"Logout_Suc", 161, false},
    {"Logout_Fail", 162, true},
    {"Switch_Account_Suc", 171, false},
    {"Switch_Account_Fail", 172, true},
    {"Get_Hot_Update_Info_Suc", 1001, false},
    {"Get_Hot_Update_Info_Fail", 1002, true},
    {"Get_Hot_Update_Download_List_Fail", 1003, true},
    {"Hot_Update_Suc", 1101, false},
    {"Hot_Update_Ing", 1102, false},
    {"Hot_Update_Fail", 1103, true},
    {"Force_Update_Find", 1111, false},
    {"Force_Update_End", 1112, false},
    {"Get_Recent_Server_And_Role_Suc", 2301, false},
    {"Get_Recent_Server_And_Role_Fail", 2302, true},
    {"Unbind_Char_Suc", 2401, false},
    {"Unbind_Char_Fail", 2402, true},
    {"Delete_Account_Suc", 2601, false},
    {"Delete_Account_Fail", 2602, true},
    {"Get_Server_List_Suc", 1201, false},
    {"Get_Server_List_Fail", 1202, true},
    {"Refresh_Server_Info_Suc", 2001, false},
    {"Refresh_Server_Info_Fail", 2002, true},
    {"Get_CharNum_Of_Server_Suc", 2501, false},
    {"Get_CharNum_Of_Server_Fail", 2502, true},
    {"Get_Game_Notices_Suc", 1301, false},
    {"Get_Game_Notices_Fail", 1302, true},
    {"Login_Game_Server_Suc", 1401, false},
    {"Login_Game_Server_Fail", 1402, true},
    {"Get_Product_List_Suc", 1501, false},
    {"Get_Product_List_Fail", 1502, true},
    {"Get_Product_List_To_Native", 1503, false},
    {"Report_Game_Role_Info_Suc", 1601, false},
    {"Report_Game_Role_Info_Fail", 1602, true},
    {"Get_App_Info_Suc", 1701, false},
    {"Get_App_Info_Fail", 1702, true},
    {"Get_Game_Res_Info_Suc", 1801, false},
    {"Get_Game_Res_Info_Fail", 1802, true},
    {"Get_Game_Res_Download_List_Fail", 1803, false},
    {"Game_Res_Download_Suc", 1901, false},
    {"Game_Res_Downloading", 1902, false},
    {"Game_Res_Download_Fail", 1903, true},
    {"Game_Res_Unzip_Suc", 2101, false},
    {"Game_Res_Unzip_Start", 2102, false},
    {"Game_Res_Unzip_Fail", 2103, true},
    {"Game_Res_Unzip_Ing", 2104, false},
    {"Get_Init_Extra_Data_Suc", 2201, false},
    {"Get_Init_Extra_Data_Fail", 2202, true},
    {"Get_Download_Info_Suc", 2701, false},
    {"Get_Download_Info_Fail", 2702, true},
    {"Get_Download_Info_List_Fail", 2703, false},
    {"Download_Suc", 2801, false},
    {"Download_Ing", 2802, false},
    {"Download_Fail", 2803, true},
    {"Report_Recent_Server_Suc", 2901, false},
    {"Report_Recent_Server_Fail", 2902, true},
    {"Net_Type_Change", 5001, false},
    {"USABLE_MSG", 5000, false},
    {"INTERNAL_ERROR", 9999, false},
};
// Some names also occur in the public table with another value: Real_Name_Suc is 131 there and
// 50202 here. A name therefore identifies a code only together with its table.
constexpr CodeEntry kInner[] = {
    {"Login_Three_SDK_Fail", 50101, true},
    {"Login_Three_Fail", 50102, true},
    {"Login_Three_Server_Check_Fail", 50103, true},
    {"Login_Block_With_FCM", 50104, true},
    {"Real_Name_Start", 50201, false},
    {"Real_Name_Suc", 50202, false},
    {"Get_Recent_Roles_Fail", 50301, true},
    {"Get_Recent_Server_Fail", 50302, true},
    {"Get_Server_List_Fail", 50401, true},
    {"Get_Roles_List_Fail", 50402, true},
    {"Get_Product_List_Local_Fail", 1504, true},
    {"Get_Product_List_Entity_Result", 1505, false},
    {"IOS_Check_Network", 60001, false},
};

// Keeps table order and does not look for codes already in the list.
void Collect(std::span<const CodeEntry> table) {
    for (const CodeEntry& e : table)
        if (e.failCode) KestSDKCode::Fail_Code_List.push_back(e.code);
}

}  // namespace

// The span points at an array with static storage, so callers may keep it for the life of the
// program.
std::span<const CodeEntry> KestSDKCode::Table() { return kCodes; }
std::span<const CodeEntry> KestSDKInnerCode::Table() { return kInner; }
void KestSDKCode::CollectFailCode() { Collect(kCodes); }
void KestSDKInnerCode::CollectFailCode() { Collect(kInner); }

// A linear search, which needs no sorting and is not disturbed by duplicates. After both tables
// are collected, 1103 and 50101 are found, while 1102 is not.
bool KestSDKCode::IsFailCode(int code) {
    return std::find(Fail_Code_List.begin(), Fail_Code_List.end(), code) != Fail_Code_List.end();
}

}  // namespace KestSpace
