// Reads a camera component's settings from its JSON description under the classes' own field
// names. The first field of the wrong type, a number that is not finite in single precision or an
// integer out of its range refuses the component with a console line naming it and the field.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/console.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

// Reads the fields of one component; the first bad one refuses it with a console line.
class ComponentFields {
public:
    ComponentFields(const char* component, const nlohmann::json& j) : component_(component), j_(j) {}

    bool Float(const char* name, float& out) {
        if (!j_.contains(name)) return true;
        const nlohmann::json& v = j_[name];
        if (!v.is_number()) return Refuse(name, "is not a number");
        return Finite(name, v.get<double>(), out);
    }
    bool Int(const char* name, int& out, int lo = std::numeric_limits<int>::min(), int hi = std::numeric_limits<int>::max()) {
        if (!j_.contains(name)) return true;
        const nlohmann::json& v = j_[name];
        if (!v.is_number_integer()) return Refuse(name, "is not a whole number");
        const long long n = v.is_number_unsigned() && v.get<unsigned long long>() > std::numeric_limits<long long>::max()
                                ? std::numeric_limits<long long>::max()
                                : v.get<long long>();
        if (n < lo || n > hi) return Refuse(name, "is out of range");
        out = static_cast<int>(n);
        return true;
    }
    template <class E>
    bool Mode(const char* name, E& out, int last) {
        int v = static_cast<int>(out);
        if (!Int(name, v, 0, last)) return false;
        out = static_cast<E>(v);
        return true;
    }
    bool Bool(const char* name, bool& out) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_boolean()) return Refuse(name, "is not true or false");
        out = j_[name].get<bool>();
        return true;
    }
    bool String(const char* name, std::string& out) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_string()) return Refuse(name, "is not a text");
        out = j_[name].get<std::string>();
        return true;
    }
    bool Vector(const char* name, engine::Vector3& out) {
        float c[3];
        if (!Numbers(name, c, 3)) return false;
        if (j_.contains(name)) out = {c[0], c[1], c[2]};
        return true;
    }
    bool Colour(const char* name, engine::Color& out) {
        float c[4];
        if (!Numbers(name, c, 4)) return false;
        if (j_.contains(name)) out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    // A nested object read by `read`, or absent.
    template <class F>
    bool Object(const char* name, F&& read) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_object()) return Refuse(name, "is not an object");
        ComponentFields inner(component_, j_[name]);
        return read(inner);
    }
    // An array of objects, each read by `read`, or absent.
    template <class F>
    bool Objects(const char* name, F&& read) {
        if (!j_.contains(name)) return true;
        const nlohmann::json& a = j_[name];
        if (!a.is_array()) return Refuse(name, "is not a list");
        for (const nlohmann::json& item : a) {
            if (!item.is_object()) return Refuse(name, "holds an entry that is not an object");
            ComponentFields inner(component_, item);
            if (!read(inner)) return false;
        }
        return true;
    }
    // The path of a scene object, or absent.
    bool ScenePath(const char* name, std::string& out) {
        if (!j_.contains(name)) return true;
        if (!j_[name].is_string()) return Refuse(name, "is not a scene path");
        out = j_[name].get<std::string>();
        return true;
    }

    // `d` as a float, or false with the console error when it is not a finite float.
    bool Finite(const char* name, double d, float& out) {
        const float f = static_cast<float>(d);
        if (!std::isfinite(d) || !std::isfinite(f)) return Refuse(name, "is not a finite number");
        out = f;
        return true;
    }
    // The console error "<component>: <name> <why>"; false.
    bool Refuse(const char* name, const char* why) {
        engine::Console::LogError(std::string(component_) + ": " + name + " " + why);
        return false;
    }

private:
    bool Numbers(const char* name, float* c, std::size_t count) {
        if (!j_.contains(name)) return true;
        const nlohmann::json& v = j_[name];
        if (!v.is_array() || v.size() != count) return Refuse(name, count == 3 ? "is not three numbers" : "is not four numbers");
        for (std::size_t i = 0; i < count; ++i) {
            if (!v[i].is_number()) return Refuse(name, count == 3 ? "is not three numbers" : "is not four numbers");
            if (!Finite(name, v[i].get<double>(), c[i])) return false;
        }
        return true;
    }

    const char* component_;
    const nlohmann::json& j_;
};

}  // namespace FrameWork::Graphic
