// The engine's bounded JSON reader against nlohmann's own, on any text and a bound of 1 to 64
// levels (the first byte chooses it):
//  - a text nlohmann reads, no deeper than the bound, reads to the same value (same text written);
//  - one deeper than the bound is refused as too deep; one nlohmann refuses is refused too;
//  - a refusal's offset lies within the text, and its kind is one of the reader's own words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/json_read.h"

namespace {

using ordered = nlohmann::ordered_json;

// The value's nesting, walked with a stack of its own (the value may be far deeper than any bound).
int DepthOf(const ordered& root) {
    int deepest = 0;
    std::vector<std::pair<const ordered*, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        auto [v, depth] = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const ordered& child : *v) todo.emplace_back(&child, depth + 1);
    }
    return deepest;
}

bool KnownKind(const std::string& kind) {
    return kind.rfind("syntax error", 0) == 0 || kind == "number overflow" || kind.rfind("nested deeper than ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    if (size == 0) return 0;
    const int bound = 1 + data[0] % 64;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::JsonReadError error;
    const ordered bounded = engine::TryParseJson<ordered>(text, &error, bound);
    const ordered plain = ordered::parse(text, nullptr, false);
    if (plain.is_discarded()) {
        if (!bounded.is_discarded()) fuzzing::Mismatch("a text nlohmann refuses (read by the bounded reader)", text, bounded.dump());
    } else if (DepthOf(plain) > bound) {
        if (!bounded.is_discarded() || !error.tooDeep) fuzzing::Mismatch("a value past the bound (not refused as too deep)", text, error.Describe());
    } else if (bounded.is_discarded() || bounded.dump() != plain.dump()) {
        fuzzing::Mismatch("a value within the bound", plain.dump(), bounded.is_discarded() ? error.Describe() : bounded.dump());
    }
    if (bounded.is_discarded() && (error.offset > text.size() || !KnownKind(error.kind)))
        fuzzing::Mismatch("a refusal's offset and kind", text, error.Describe());
    return 0;
}
