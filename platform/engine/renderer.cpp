/*
 * Keeps the enabled keywords as one process-wide set of names, so enabling a name twice leaves one
 * entry.
 */
#include "platform/engine/renderer.h"

#include <set>

namespace engine {
namespace {

// The transparent std::less<> lets find take a string_view without building a std::string first.
std::set<std::string, std::less<>>& Keywords() {
    static std::set<std::string, std::less<>> k;
    return k;
}

}  // namespace

void ShaderKeywords::EnableKeyword(std::string_view keyword) { Keywords().emplace(keyword); }
void ShaderKeywords::DisableKeyword(std::string_view keyword) {
    auto it = Keywords().find(keyword);
    if (it != Keywords().end()) Keywords().erase(it);
}
bool ShaderKeywords::IsKeywordEnabled(std::string_view keyword) { return Keywords().find(keyword) != Keywords().end(); }
void ShaderKeywords::Reset() { Keywords().clear(); }

}  // namespace engine
