// The two records the SDK exchanges with the game: the payment request KestPayInfo and the role
// report KestRoleInfo; and the currency codes the product list accepts.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/nullable_string.h"
#include "core/value.h"

namespace KestSpace {

struct KestRoleInfo {
    enum ReportTypes { SELECT_SERVER = 1, CREATE_ROLE = 2, ENTER_GAME = 3, LEVEL_UP = 4, EXIT_GAME = 5, REFRESH_INFO = 11 };

    core::NullableString RoleId, RoleLevel, RoleName, ServerId, ServerName;
    core::NullableString VipLevel = "0";
    core::NullableString Power = "0";
    core::NullableString CreateRoleTime, Extra;
    int ReportType = 0;
    long long MoneyNum = 0;
    core::NullableString Profession = "", ProfessionID = "", Gender = "", PartyID = "", PartyName = "",
                         PartyRoleID = "", PartyRoleName = "", FriendList = "";

    std::string ToString() const;  // one "Name: value" line per field; a null text prints "null"
};

struct KestPayInfo {
    core::NullableString CpOrderId, CpExtra;
    int BuyNum = 0;
    int CoinNum = 0;
    core::NullableString OrderId;
    int Price = 0;
    core::NullableString Currency, Id, ProductId, ProductName, ProductDesc;
    int Ratio = 0;
    std::optional<std::map<std::string, core::Value>> Extension;
    std::shared_ptr<KestRoleInfo> RoleInfo;

    std::string ToString() const;
    // The request map; refused (core::NullReferenceException) without a role record.
    nlohmann::ordered_json ToDict() const;
};

struct KestCurrencyCode {
    static constexpr const char* CNY = "CNY";
    static constexpr const char* TWD = "TWD";
    static constexpr const char* USD = "USD";
    static constexpr const char* EUR = "EUR";
    static constexpr const char* JPY = "JPY";
    static constexpr const char* KRW = "KRW";
    static constexpr const char* RUB = "RUB";
    static constexpr const char* VND = "VND";
    static constexpr const char* THB = "THB";
    static constexpr const char* IDR = "IDR";
    static std::map<int, std::string> GetCurrencyCodeMap();  // 101 (CNY) .. 110 (IDR)
    static bool IsValid(const core::NullableString& code, bool strict);
};

enum class KestCurrencyEnum { CNY = 101, TWD, USD, EUR, JPY, KRW, RUB, VND, THB, IDR };

}  // namespace KestSpace
