#include "core/f_utils.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "core/engine_object_types.h"
#include "core/failures.h"
#include "core/md5_utils.h"
#include "core/number_format.h"
#include "core/qn_utils_text.h"
#include "core/runtime.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "core/utf16.h"

namespace FrameWork {

namespace {

namespace NF = QuarnCore::NumberFormat;
using NF::ParseStatus;
namespace U = QuarnCore::QNUtils;

std::string Underscore(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

[[noreturn]] void Fail(ParseStatus s, const char* typeName) {
    if (s == ParseStatus::Overflow)
        throw core::OverflowException(std::string("Value was either too large or too small for ") + typeName + ".");
    throw core::FormatException("Input string was not in a correct format.");
}

int64_t StrictInteger(std::string_view text, int64_t lo, int64_t hi, const char* typeName) {
    int64_t v = 0;
    const ParseStatus s = NF::ParseInt64(text, v);
    if (s != ParseStatus::Ok) Fail(s, typeName);
    if (v < lo || v > hi) Fail(ParseStatus::Overflow, typeName);
    return v;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (true) {
        const size_t hit = s.find(sep, pos);
        if (hit == std::string_view::npos) { parts.push_back(s.substr(pos)); break; }
        parts.push_back(s.substr(pos, hit - pos));
        pos = hit + 1;
    }
    return parts;
}

bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }
bool IsPercent(std::string_view s) { return s.size() > 1 && s.back() == '%'; }

float RoundHalfEven(float x) {
    const float lower = std::floor(x);
    const float diff = x - lower;
    if (diff > 0.5f) return lower + 1.0f;
    if (diff < 0.5f) return lower;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

}  // namespace

int32_t FUtils::StrToInt(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    int64_t v = 0;
    if (NF::ParseInt64(Underscore(str), v) != ParseStatus::Ok || v < INT32_MIN || v > INT32_MAX) return 2147483647;
    return static_cast<int32_t>(v);
}

uint32_t FUtils::StrTouint(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    int64_t v = 0;
    if (NF::ParseInt64(Underscore(str), v) != ParseStatus::Ok || v < 0 || v > UINT32_MAX) return 4294967295u;
    return static_cast<uint32_t>(v);
}

int64_t FUtils::StrToLong(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    return StrictInteger(Underscore(str), INT64_MIN, INT64_MAX, "an Int64");
}

int16_t FUtils::StrToShort(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    return static_cast<int16_t>(StrictInteger(Underscore(str), INT16_MIN, INT16_MAX, "an Int16"));
}

float FUtils::StrToFloat(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    float f = 0;
    const ParseStatus s = NF::ParseFloat(Underscore(str), f);
    if (s != ParseStatus::Ok) Fail(s, "a Single");
    return f;
}

double FUtils::StrToDouble(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    double d = 0;
    const ParseStatus s = NF::ParseDouble(Underscore(str), d);
    if (s != ParseStatus::Ok) Fail(s, "a Double");
    return d;
}

uint8_t FUtils::StrToByte(std::string_view str) {
    if (NF::IsBlank(str)) return 0;
    return static_cast<uint8_t>(StrictInteger(str, 0, 255, "an unsigned byte"));
}

engine::Color FUtils::StrToColor(const core::NullableString& str) {
    if (!str || str->empty()) return engine::Color(0, 0, 0, 1);
    const auto parts = Split(*str, ',');
    float c[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        c[i] = StrToFloat(parts[i]);
        if (c[i] > 1) c[i] /= 255.0f;
    }
    return engine::Color(c[0], c[1], c[2], c[3]);
}

engine::Vector3 FUtils::StrToVector3(const core::NullableString& str) {
    if (!str) throw core::ArgumentNullException("str");
    if (str->empty() || *str == "0") return engine::Vector3();
    const auto parts = Split(*str, ',');
    float c[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size() && i < 3; ++i) c[i] = StrToFloat(parts[i]);
    return engine::Vector3(c[0], c[1], c[2]);
}

engine::Vector2 FUtils::StrToVector2(const core::NullableString& str) {
    if (!str) throw core::ArgumentNullException("str");
    if (str->empty() || *str == "0") return engine::Vector2();
    const auto parts = Split(*str, ',');
    float c[2] = {0, 0};
    for (size_t i = 0; i < parts.size() && i < 2; ++i) c[i] = StrToFloat(parts[i]);
    return engine::Vector2(c[0], c[1]);
}

std::string FUtils::Vector3ToStr(const engine::Vector3& v) {
    return NF::FormatFloat(v.x) + "," + NF::FormatFloat(v.y) + "," + NF::FormatFloat(v.z);
}

std::string FUtils::Vector2ToStr(const engine::Vector2& v) { return NF::FormatFloat(v.x) + "," + NF::FormatFloat(v.y); }

double FUtils::PropFormat(std::string_view v, float nowV, float baseV, float percentage) {
    const bool subtract = Contains(v, "--");
    const bool add = Contains(v, "++");
    std::string text(v);
    if (subtract) text = core::RemoveAll(text, "--");
    else if (add) text = core::RemoveAll(text, "++");
    double c;
    if (!Contains(text, "%")) {
        c = U::ToFloat(text);
    } else if (Contains(text, "%%")) {
        const float d = U::ToFloat(core::RemoveAll(text, "%%"));
        c = RoundHalfEven(d * percentage * baseV);
    } else {
        const float d = U::ToFloat(core::RemoveAll(text, "%"));
        c = RoundHalfEven(d * percentage * nowV);
    }
    if (subtract) c = nowV - c;
    if (add) c = c + nowV;
    return c;
}

float FUtils::PropFormat(std::string_view prop) { return U::ToFloat(core::RemoveAll(prop, "%")); }

std::string FUtils::PropAdd(std::string_view a1, std::string_view a2) {
    if (IsPercent(a1)) return NF::FormatFloat(U::ToFloat(core::RemoveAll(a1, "%")) + U::ToFloat(core::RemoveAll(a2, "%"))) + "%";
    return NF::FormatFloat(U::ToFloat(a1) + U::ToFloat(a2));
}

std::string FUtils::PropMultiply(std::string_view a1, std::string_view a2) {
    if (IsPercent(a1)) return NF::FormatFloat(U::ToFloat(core::RemoveAll(a1, "%")) * U::ToFloat(core::RemoveAll(a2, "%"))) + "%";
    return NF::FormatFloat(U::ToFloat(a1) * U::ToFloat(a2));
}

std::string FUtils::PropMultiply(std::string_view a1, double v) {
    if (IsPercent(a1)) return NF::FormatDouble(static_cast<double>(U::ToFloat(core::RemoveAll(a1, "%"))) * v) + "%";
    return NF::FormatDouble(static_cast<double>(U::ToFloat(a1)) * v);
}

uint32_t FUtils::EnumsParse(const core::TypeInfo& t, const core::NullableString& name) {
    if (!name || name->empty()) return 0;
    if (!t.IsEnum()) throw core::ArgumentException("Type provided must be an Enum.");
    uint32_t mask = 0;
    for (std::string_view part : Split(*name, '|')) {
        int64_t v = 0;
        if (!U::detail::ParseEnumText(t, part, false, v)) U::detail::FailEnumName(part);
        mask |= U::detail::Bits(v);
    }
    return mask;
}

void FUtils::LogParamNull() { engine::Console::LogError("param can not be null."); }

float FUtils::testExecTime(const std::function<void()>& call, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) call();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<float>(ms.count());
}

std::string FUtils::GetMD5(std::span<const uint8_t> bytes) { return QuarnCore::Misc::MD5Utils::GetMD5(bytes); }
std::string FUtils::GetMD5(std::string_view str) { return QuarnCore::Misc::MD5Utils::GetMD5(str); }

int32_t FUtils::CeilAndFloorToInt(float value) {
    if (std::isnan(value)) return 0;
    const double f = std::floor(static_cast<double>(value));
    double r = f + ((static_cast<double>(value) - f) >= 0.5 ? 1.0 : 0.0);
    if (r > INT32_MAX) r = INT32_MAX;
    if (r < INT32_MIN) r = INT32_MIN;
    return static_cast<int32_t>(r);
}

QuarnCore::DateTime FUtils::UnixTimeToDateTime(int64_t unixTime) {
    std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    const QuarnCore::DateTime start(1970, 1, 1);
    constexpr int64_t kMaxSeconds = 315537897599LL;  // 9999-12-31 23:59:59 from 0001-01-01
    const int64_t fromYearOne = start.Ticks / QuarnCore::DateTime::TicksPerSecond;
    const int64_t seconds = static_cast<int64_t>(local.tm_gmtoff);
    if (unixTime > kMaxSeconds - fromYearOne - seconds || unixTime < -fromYearOne - seconds)
        throw core::ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
    return start.AddSeconds(seconds + unixTime);
}

void FUtils::ClearChildren(engine::Transform* tran) {
    if (!tran) return;
    const int n = tran->ChildCount();
    for (int i = 0; i < n; ++i) {
        if (engine::Transform* child = tran->GetChild(i)) engine::Destroy(child->GetGameObject());
    }
}

void FUtils::ClearChildrenImmediate(engine::Transform* tran) {
    if (!tran) return;
    while (tran->ChildCount() > 0) {
        engine::GameObject* go = tran->GetChild(0)->GetGameObject();
        go->SetActive(false);
        engine::DestroyImmediate(go);
    }
}

void FUtils::DelectDir(const std::string& srcPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(srcPath, ec)) throw core::IOException("Could not find a part of the path '" + srcPath + "'.");
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(srcPath, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    if (ec) throw core::IOException("Could not read the folder '" + srcPath + "': " + ec.message());
    for (const auto& p : entries) {
        fs::remove_all(p, ec);
        if (ec) throw core::IOException("Could not delete '" + p.string() + "': " + ec.message());
    }
}

engine::Component* FUtils::addScript(engine::GameObject* go, std::string_view script) {
    if (!go || go->IsDestroyed()) {
        engine::Console::LogError("addScript: no scene object to add \"" + std::string(script) + "\" to");
        return nullptr;
    }
    const core::TypeInfo* type = Runtime::GetType(script);
    if (!type) return nullptr;
    if (!type->Is(core::TypeOf<engine::Component>()) || !type->CanCreate()) {
        engine::Console::LogError("addScript: " + type->FullName() + " is not a component that can be made");
        return nullptr;
    }
    auto make = [type]() -> std::shared_ptr<engine::Component> {
        const core::Value made = type->CreateInstance();
        return made.IsObject() ? made.AsObject().As<engine::Component>() : nullptr;
    };
    return go->AddComponent(make);
}

}  // namespace FrameWork
