/*
 * Renders the payment and role records in two forms, lines of text and an ordered JSON map, and
 * checks currency codes against a fixed table. The two forms differ: a missing text prints as the
 * word null in the lines but becomes a JSON null in the map. The map also leaves out Currency and
 * the role fields from Profession onwards, which the lines include.
 */
#include "sdk/core/kest_pay_info.h"

#include <algorithm>
#include <cctype>

#include "core/failures.h"

namespace KestSpace {
namespace {

std::string Text(const core::NullableString& s) { return s ? *s : "null"; }

// A default-constructed JSON value is null, so a missing text stays distinct from an empty one,
// which becomes "".
nlohmann::ordered_json Json(const core::NullableString& s) { return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(); }

// Integers are taken before the general number case, so a large one such as 9007199254740993 is
// not rounded through a double. Kinds without a case of their own fall through to their text.
nlohmann::ordered_json Json(const core::Value& v) {
    if (v.IsNone()) return nullptr;
    if (v.IsString()) return v.AsString();
    if (v.IsInteger()) return v.AsInt64();
    if (v.GetKind() == core::Value::Kind::Bool) return v.AsBool();
    if (v.IsNumber()) return v.AsDouble();
    return v.ToString();
}

}  // namespace

std::string KestRoleInfo::ToString() const {
    std::string s;
    auto line = [&](const char* name, const std::string& value) { s += std::string(name) + value + "\n"; };
    line("RoleId: ", Text(RoleId));
    line("RoleLevel: ", Text(RoleLevel));
    line("RoleName: ", Text(RoleName));
    line("ServerId: ", Text(ServerId));
    line("ServerName: ", Text(ServerName));
    line("VipLevel: ", Text(VipLevel));
    line("Power: ", Text(Power));
    line("CreateRoleTime: ", Text(CreateRoleTime));
    line("Extra: ", Text(Extra));
    line("ReportType: ", std::to_string(ReportType));
    line("MoneyNum: ", std::to_string(MoneyNum));
    line("Profession: ", Text(Profession));
    line("ProfessionID: ", Text(ProfessionID));
    line("Gender: ", Text(Gender));
    line("PartyID: ", Text(PartyID));
    line("PartyName: ", Text(PartyName));
    line("PartyRoleID: ", Text(PartyRoleID));
    line("PartyRoleName: ", Text(PartyRoleName));
    line("FriendList: ", Text(FriendList));
    return s;
}

std::string KestPayInfo::ToString() const {
    std::string s;
    auto line = [&](const char* name, const std::string& value) { s += std::string(name) + value + "\n"; };
    line("CpOrderId: ", Text(CpOrderId));
    line("CpExtra: ", Text(CpExtra));
    line("BuyNum: ", std::to_string(BuyNum));
    line("CoinNum: ", std::to_string(CoinNum));
    line("OrderId: ", Text(OrderId));
    line("Price: ", std::to_string(Price));
    line("Currency: ", Text(Currency));
    line("Id: ", Text(Id));
    line("ProductId: ", Text(ProductId));
    line("ProductName: ", Text(ProductName));
    line("ProductDesc: ", Text(ProductDesc));
    line("Ratio: ", std::to_string(Ratio));
    std::string ext;
    // An absent and an empty map both print as null here; ToDict keeps them apart as null and {}.
    if (!Extension || Extension->empty()) {
        ext = "null";
    } else {
        // Entries come in key order. Each one adds at least ": ", so a non-empty ext means that a
        // separator is due.
        for (const auto& [k, v] : *Extension) {
            if (!ext.empty()) ext += ", ";
            ext += k + ": " + v.ToString();
        }
    }
    line("Extension: ", ext);
    // The role's text is itself many lines and ends in a newline, so its first line follows
    // "RoleInfo: " directly and an empty line closes the output.
    line("RoleInfo: ", RoleInfo ? RoleInfo->ToString() : "null");
    return s;
}

nlohmann::ordered_json KestPayInfo::ToDict() const {
    if (!RoleInfo) throw core::NullReferenceException("Object reference not set to an instance of an object.");
    // ordered_json keeps insertion order, so the sequence of assignments below is the key order of
    // the result.
    nlohmann::ordered_json d;
    d["CpOrderId"] = Json(CpOrderId);
    d["CpExtra"] = Json(CpExtra);
    d["BuyNum"] = BuyNum;
    d["CoinNum"] = CoinNum;
    d["OrderId"] = Json(OrderId);
    d["Price"] = Price;
    d["Id"] = Json(Id);
    d["ProductId"] = Json(ProductId);
    d["ProductName"] = Json(ProductName);
    d["ProductDesc"] = Json(ProductDesc);
    d["Ratio"] = Ratio;
    const KestRoleInfo& r = *RoleInfo;
    // The braces become a JSON object only because each element is a pair that starts with a
    // string; one element of another shape would turn the whole value into an array.
    d["RoleInfo"] = nlohmann::ordered_json{{"RoleId", Json(r.RoleId)},         {"RoleLevel", Json(r.RoleLevel)},
                                           {"RoleName", Json(r.RoleName)},     {"ServerId", Json(r.ServerId)},
                                           {"ServerName", Json(r.ServerName)}, {"VipLevel", Json(r.VipLevel)},
                                           {"Power", Json(r.Power)},           {"CreateRoleTime", Json(r.CreateRoleTime)},
                                           {"Extra", Json(r.Extra)},           {"ReportType", r.ReportType},
                                           {"MoneyNum", r.MoneyNum}};
    if (Extension) {
        nlohmann::ordered_json e = nlohmann::ordered_json::object();
        for (const auto& [k, v] : *Extension) e[k] = Json(v);
        d["Extension"] = e;
    } else {
        d["Extension"] = nullptr;
    }
    return d;
}

// Builds a new map on each call. The numbers must stay equal to those of KestCurrencyEnum.
std::map<int, std::string> KestCurrencyCode::GetCurrencyCodeMap() {
    return {{101, CNY}, {102, TWD}, {103, USD}, {104, EUR}, {105, JPY},
            {106, KRW}, {107, RUB}, {108, VND}, {109, THB}, {110, IDR}};
}

// A missing code is never valid. "usd" passes when strict is false and fails when it is true; "
// USD" fails both ways, since nothing is trimmed.
bool KestCurrencyCode::IsValid(const core::NullableString& code, bool strict) {
    if (!code) return false;
    for (const auto& [n, c] : GetCurrencyCodeMap()) {
        // The size test must come before std::equal, which reads as many characters of code as c
        // has.
        if (strict ? *code == c
                   : code->size() == c.size() && std::equal(c.begin(), c.end(), code->begin(), [](char a, char b) {
                         // toupper is undefined for negative values, which a plain char can hold
                         // for non-ASCII bytes, hence the casts.
                         return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
                     }))
            return true;
    }
    return false;
}

}  // namespace KestSpace
