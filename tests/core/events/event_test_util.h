// Helpers that build and print event argument arrays in the tests.
#pragma once

#include <initializer_list>
#include <string>

#include "core/qn_event.h"

inline QuarnCore::EventArgs Args(std::initializer_list<int> values) {
    QuarnCore::EventArgs a;
    for (int v : values) a.emplace_back(v);
    return a;
}

// Joins the values with commas, as in "1,2"; no arguments give an empty string, so a logged
// listener name then stands alone.
inline std::string ArgsText(const QuarnCore::EventArgs& args) {
    std::string s;
    for (const auto& v : args) {
        if (!s.empty()) s += ",";
        s += std::to_string(v.AsInt64());
    }
    return s;
}

// Returns -1 for an empty array, so args[0] is not read there.
inline int FirstInt(const QuarnCore::EventArgs& args) { return args.empty() ? -1 : static_cast<int>(args[0].AsInt64()); }
