// KestTextCode: the keys of the SDK's own texts (dialogs, tips, result messages). Each constant is
// its own name; the localisation table (KestLocalizationManager) holds an entry for each.
#pragma once

#include <array>
#include <string_view>

namespace KestSpace {

// X(name) once for each key, in the order of the list.
#define QN_KEST_TEXT_CODES(X) \
    X(GET_DATA_ERROR) \
    X(NET_ERROR) \
    X(CONGIF_FILE_DOWNLOAD_ERROR) \
    X(INPUT_CORRECT_ID) \
    X(NAME) \
    X(CARD_ID) \
    X(REAL_NAME_TITLE) \
    X(REAL_NAME_NAME_HINT) \
    X(REAL_NAME_ID_HINT) \
    X(REAL_NAME_SUBMIT) \
    X(REAL_NAME_TIPS) \
    X(REAL_NAME_FAIL_CHECK) \
    X(INIT_SUC) \
    X(INIT_FAIL) \
    X(LOGIN_SUC) \
    X(LOGIN_FAIL) \
    X(LOGOUT_SUC) \
    X(LOGOUT_FAIL) \
    X(LOGIN_CHANNEL_FAIL) \
    X(SWITCH_ACCOUNT_SUC) \
    X(SWITCH_ACCOUNT_FAIL) \
    X(GET_PRODUCT_LIST_FAIL) \
    X(PAY_SUC) \
    X(PAY_FAIL) \
    X(PAY_CANCEL) \
    X(REAL_NAME_FAIL) \
    X(EXIT_SUC) \
    X(EXIT_FAIL) \
    X(EXIT_CANCEL) \
    X(PRODUCT_INVALID) \
    X(CREATE_ORDER_FAIL) \
    X(START_UNZIP) \
    X(NEED_LOGIN) \
    X(GET_RECENT_SERVER_AND_ROLE_FAIL) \
    X(GET_SERVERLIST_FAIL) \
    X(GET_CHARNUM_OF_SERVER_FAIL) \
    X(UNBIND_CHARACTER_SUC) \
    X(UNBIND_CHARACTER_FAIL) \
    X(SIGNOUT_TITTLE) \
    X(EXIT_TITTLE) \
    X(EXIT_MSG) \
    X(SIGNOUT_MSG) \
    X(EXIT) \
    X(STAY) \
    X(TIPS_TITLE) \
    X(RETRY) \
    X(NET_NOT_REACHABLE) \
    X(UPDATE) \
    X(FIND_NEW_VERSION) \
    X(GET_GAME_UPDATE_INFO_FAILED) \
    X(GAME_UPDATE_FAILED) \
    X(GET_GAME_ZIP_UPDATE_INFO_FAILED) \
    X(GAME_ZIP_UPDATE_FAILED) \
    X(CANCEL) \
    X(CONFIRM) \
    X(FILE_DOWNLOAD_FAILED) \
    X(EXIT_GAME) \
    X(EXIT_GAME_MSG) \
    X(DELETE_ACCOUNT_SUC) \
    X(DELETE_ACCOUNT_FAIL) \
    X(GET_GAME_NOTICE_FAILED) \
    X(PLEASE_GET_SERVER_LIST_FIRST) \
    X(REPORT_RECENT_SERVER_FAILED)

class KestTextCode {
public:
#define QN_KEST_TEXT_CODE(name) static constexpr const char* name = #name;
    QN_KEST_TEXT_CODES(QN_KEST_TEXT_CODE)
#undef QN_KEST_TEXT_CODE

    // Every key, in the order of the list above.
    static constexpr std::array<std::string_view, 63> All() {
#define QN_KEST_TEXT_CODE(name) std::string_view(#name),
        return {QN_KEST_TEXT_CODES(QN_KEST_TEXT_CODE)};
#undef QN_KEST_TEXT_CODE
    }
};

}  // namespace KestSpace
