// Hot-update list text: any text parses or fails cleanly; the list written back parses to the same
// entries and writes the same text.
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz/fuzz_support.h"
#include "hotfix_build/list_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    HotfixBuild::ListSettings first("fuzz");
    try {
        first.Parse(text);
    } catch (const std::exception&) {
        // the entries before the bad line stay; they must still round-trip
    }
    for (const auto& e : first.List()) first.GetMd5(e->path);
    try {
        first.FileTotalSize();
    } catch (const std::exception&) {
    }
    const std::string written = first.ToString();
    HotfixBuild::ListSettings second("fuzz");
    try {
        second.Parse(written);
    } catch (const std::exception& e) {
        fuzzing::Mismatch("the hot-update list (written text refused)", written, e.what());
    }
    if (second.Count() != first.Count()) fuzzing::Mismatch("the hot-update list", written, second.ToString());
    if (second.ToString() != written) fuzzing::Mismatch("the hot-update list", written, second.ToString());
    return 0;
}
