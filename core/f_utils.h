// FUtils: conversions around game data (numbers, colours, vectors, bonus values), collection
// copies and shuffles, timing, MD5 texts, Unix times, and clean-up of scene children and folders.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/nullable_string.h"
#include "core/qn_utils_collections.h"
#include "platform/engine/value_types.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}

namespace FrameWork {

// Stateless; every member is class-wide. Table texts write the minus sign as "_". "Blank" means
// empty or only white space.
class FUtils {
public:
    // ---- text to number: blank gives 0 --------------------------------------------------------
    static int32_t StrToInt(std::string_view str);      // parse failure: 2147483647
    static uint32_t StrTouint(std::string_view str);    // parse failure or negative: 4294967295
    static int64_t StrToLong(std::string_view str);     // the following raise Format/Overflow failures
    static int16_t StrToShort(std::string_view str);
    static float StrToFloat(std::string_view str);
    static double StrToDouble(std::string_view str);
    static uint8_t StrToByte(std::string_view str);     // "_" is not replaced

    // ---- text to value types ------------------------------------------------------------------
    // "r,g,b[,a]": none or empty is opaque black; missing g, b and a are 0; a component above 1 is
    // divided by 255.
    static engine::Color StrToColor(const core::NullableString& str);
    // "x,y,z": empty and "0" are the zero vector; missing components 0; a missing text raises.
    static engine::Vector3 StrToVector3(const core::NullableString& str);
    static engine::Vector2 StrToVector2(const core::NullableString& str);
    static std::string Vector3ToStr(const engine::Vector3& v);
    static std::string Vector2ToStr(const engine::Vector2& v);

    // ---- bonus and percentage values (numbers read leniently) ----------------------------------
    // "--" subtracts from nowV, "++" adds nowV; "%" is a percentage of nowV, "%%" of baseV.
    static double PropFormat(std::string_view v, float nowV, float baseV, float percentage);
    static float PropFormat(std::string_view prop);
    static std::string PropAdd(std::string_view a1, std::string_view a2);
    static std::string PropMultiply(std::string_view a1, std::string_view a2);
    static std::string PropMultiply(std::string_view a1, double v);

    // ---- enumerations and collections ---------------------------------------------------------
    template <class T>
        requires std::is_enum_v<T>
    static T EnumParse(std::string_view name) { return QuarnCore::QNUtils::EnumParse<T>(name); }
    // OR of the members of enumeration `t` named by the parts of `name` split at "|"; 0 for none
    // or empty.
    static uint32_t EnumsParse(const core::TypeInfo& t, const core::NullableString& name);

    // Appends each item of `list` not yet in `targetList`, in order; returns `targetList`. Either
    // list missing: logs "param can not be null." as a console error and returns null.
    template <class T>
    static std::vector<T>* AddTargetToList(std::vector<T>* targetList, const std::vector<T>* list) {
        if (!targetList || !list) {
            LogParamNull();
            return nullptr;
        }
        for (const auto& item : *list)
            if (std::find(targetList->begin(), targetList->end(), item) == targetList->end()) targetList->push_back(item);
        return targetList;
    }
    // Keys or values in the map's order; none for a missing or empty map.
    template <class Map>
    static std::optional<std::vector<typename Map::key_type>> DicKeysToArray(const Map* dic) {
        if (!dic || dic->empty()) return std::nullopt;
        return DicKeysToList(dic);
    }
    template <class Map>
    static std::optional<std::vector<typename Map::mapped_type>> DicValuesToArray(const Map* dic) {
        if (!dic || dic->empty()) return std::nullopt;
        return DicValuesToList(dic);
    }
    // The same as a new list; empty for a missing or empty map.
    template <class Map>
    static std::vector<typename Map::key_type> DicKeysToList(const Map* dic) {
        std::vector<typename Map::key_type> out;
        if (dic)
            for (const auto& kv : *dic) out.push_back(kv.first);
        return out;
    }
    template <class Map>
    static std::vector<typename Map::mapped_type> DicValuesToList(const Map* dic) {
        std::vector<typename Map::mapped_type> out;
        if (dic)
            for (const auto& kv : *dic) out.push_back(kv.second);
        return out;
    }
    // In-place shuffles: for each position, a partner drawn over the whole collection from a
    // fresh system-seeded generator; the two swap when they differ.
    template <class T>
    static void arrayRamdom(std::vector<T>& arr) { Shuffle(arr); }
    template <class T>
    static void listRamdom(std::vector<T>& arr) { Shuffle(arr); }

    // ---- other --------------------------------------------------------------------------------
    // Whole milliseconds that one run, or `count` runs, of `call` took (monotonic clock).
    static float testExecTime(const std::function<void()>& call, int count = 1);
    static std::string GetMD5(std::span<const uint8_t> bytes);
    static std::string GetMD5(std::string_view str);
    // Nearest integer, halves upward; held to the int range (NaN gives 0).
    static int32_t CeilAndFloorToInt(float value);
    // 1970-01-01 00:00 UTC in local time (the offset of that date), plus `unixTime` seconds.
    static QuarnCore::DateTime UnixTimeToDateTime(int64_t unixTime);
    // Destroys every child's object at the end of the frame; nothing for a missing transform.
    static void ClearChildren(engine::Transform* tran);
    // While children remain: deactivates the first child's object and destroys it at once.
    static void ClearChildrenImmediate(engine::Transform* tran);
    // Deletes every file and sub-folder inside `srcPath`; the folder stays. Failures raise.
    static void DelectDir(const std::string& srcPath);
    // Adds to `go` a new component of the type named `script` (full name, looked up through
    // Runtime::GetType), made with its parameterless constructor; clones of `go` get a fresh one.
    // None when `go` is missing or destroyed, the name is unknown, or the type is not a component
    // that can be made (each logged as a console error; an unknown name also by the registry).
    static engine::Component* addScript(engine::GameObject* go, std::string_view script);

private:
    static void LogParamNull();
    template <class T>
    static void Shuffle(std::vector<T>& arr) {
        const size_t n = arr.size();
        if (n < 2) return;
        std::mt19937 gen(std::random_device{}());
        std::uniform_int_distribution<size_t> partner(0, n - 1);
        for (size_t i = 0; i < n; ++i) {
            const size_t j = partner(gen);
            if (j != i) std::swap(arr[i], arr[j]);
        }
    }
};

}  // namespace FrameWork
