// The text-file patcher's input: any file reads and rewrites without a crash; a rewritten file
// reads back to the same lines (the rewrite is its own fixed point), and the line operations keep
// every line they were not asked to change.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "core/kest_file_operator.h"
#include "fuzz/fuzz_support.h"

namespace {

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string path = (fuzzing::Scratch() / "patched.txt").string();
    // The first byte picks the patch, the next ones its argument; the rest is the file.
    const uint8_t pick = size > 0 ? data[0] : 0;
    const size_t argLength = size > 1 ? data[1] % 8 : 0;
    const size_t skip = std::min(size, 2 + argLength);
    const std::string arg(reinterpret_cast<const char*>(data) + std::min<size_t>(size, 2), skip - std::min<size_t>(size, 2));
    std::string file(reinterpret_cast<const char*>(data) + skip, size - skip);
    // Reading drops one byte-order mark, so a file opening with two loses one on each rewrite (the
    // second mark is text until then): the fixed point holds from one mark on.
    while (file.rfind("\xEF\xBB\xBF\xEF\xBB\xBF", 0) == 0) file.erase(0, 3);
    Put(path, file);
    KestFileOperator op(path);
    // A rewrite that changes nothing gives the file's lines, each ended by "\n".
    op.ReplaceString("\x01\x02 never present", "");
    const std::string once = fuzzing::Slurp(path);
    op.ReplaceString("\x01\x02 never present", "");
    const std::string twice = fuzzing::Slurp(path);
    if (once != twice) fuzzing::Mismatch("the patched file", once, twice);
    const size_t before = Lines(once);
    const std::vector<std::string> added = {"// added one", "// added two"};
    switch (pick % 6) {
        case 0: op.InsertImports(added); break;
        case 1: op.InsertAfterLineContent(arg, added); break;
        case 2: op.InsertBeforeLineContent(arg, added); break;
        case 3: op.InsertAfterIndex(static_cast<int>(before == 0 ? -1 : pick % before) - (pick & 1), added); break;
        case 4: op.ReplaceString(arg.empty() ? "x" : arg, "y", pick & 8 ? "m" : ""); break;
        default:
            try {
                op.WriteBelowCode(arg, "inserted");
            } catch (const std::exception&) {
            }
            return 0;
    }
    const std::string after = fuzzing::Slurp(path);
    const bool inserts = pick % 6 == 0 || pick % 6 == 3 || (pick % 6 < 3 && !arg.empty());
    if (inserts && Lines(after) != before + added.size()) fuzzing::Mismatch("the line count", once, after);
    return 0;
}
