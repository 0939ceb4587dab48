/*
 * Keeps a list of names to hold and the tokens handed out for them, in one state shared by the
 * whole process. A request asks HoldFor for a token when it is made; the token stays in the list
 * here and is shared with the caller. Releasing flips the flag inside that shared token and then
 * drops the list's reference, so the holder sees the change without being called.
 */
#include "platform/engine/held_loads.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct HoldState {
    std::vector<std::string> names;
    std::vector<std::shared_ptr<detail::HoldToken>> held;
};
HoldState& Holds() {
    static HoldState s;
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// The whole name or the part after its last slash may match: held "ui.ab" matches asked
// "data/UI.ab", while held "data/ui.ab" does not match asked "ui.ab".
bool Matches(std::string_view held, std::string_view asked) {
    if (SameName(held, asked)) return true;
    const std::size_t slash = asked.find_last_of('/');
    return slash != std::string_view::npos && SameName(held, asked.substr(slash + 1));
}

}  // namespace

std::shared_ptr<detail::HoldToken> detail::HoldFor(std::string_view name) {
    HoldState& s = Holds();
    if (s.names.empty()) return nullptr;
    for (const std::string& n : s.names)
        if (Matches(n, name)) {
            // The token carries the held name, not the path asked for, so Release takes the same
            // name that Hold was given.
            auto token = std::make_shared<HoldToken>(HoldToken{n, true});
            s.held.push_back(token);
            return token;
        }
    return nullptr;
}

void HeldLoads::Hold(std::string name) {
    HoldState& s = Holds();
    for (const std::string& n : s.names)
        if (SameName(n, name)) return;
    s.names.push_back(std::move(name));
}

void HeldLoads::StopHolding(std::string_view name) {
    std::erase_if(Holds().names, [name](const std::string& n) { return SameName(n, name); });
}

int HeldLoads::Release(std::string_view name) {
    int n = 0;
    auto& held = Holds().held;
    for (auto& t : held)
        if (t->held && SameName(t->name, name)) {
            t->held = false;
            ++n;
        }
    std::erase_if(held, [](const auto& t) { return !t->held; });
    return n;
}

int HeldLoads::ReleaseAll() {
    auto& held = Holds().held;
    const int n = static_cast<int>(held.size());
    // The flags must flip before the list is cleared, since requests keep their own references to
    // the tokens.
    for (auto& t : held) t->held = false;
    held.clear();
    return n;
}

int HeldLoads::HeldCount() { return static_cast<int>(Holds().held.size()); }

void HeldLoads::Reset() {
    ReleaseAll();
    Holds().names.clear();
}

}  // namespace engine
