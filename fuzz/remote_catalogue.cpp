// The remote catalogue: any bytes through RemoteResConfig::From. What reads writes its binary and
// text forms, reads again, and the two catalogues agree (bytes, text, ids and every bundle's
// package); what does not read fails with a FormatException naming the catalogue.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "remote_package/remote_res_config.h"

namespace {

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Walks from the list to the bundle paths and back through the look-up by path, so both views of
// one catalogue must name the same package object.
void Check(const RemoteResConfig& c) {
    const auto* list = c.PackageList();
    const auto* map = c.PackageMap();
    if (!list || !map) fuzzing::Mismatch("a read catalogue without its list or map", "", "");
    std::size_t paths = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& p = (*list)[i];
        // A package's id is its position in the list: the one at index 2 must carry id 2.
        if (p->Id != static_cast<int32_t>(i)) fuzzing::Mismatch("a package id", std::to_string(i), std::to_string(p->Id));
        for (int b = 0; b < p->AbCount(); ++b, ++paths)
            if (c.GetRemotePackageByABName(p->GetAbPathByIndex(b)) != p)
                fuzzing::Mismatch("a bundle's package", p->GetAbPathByIndex(b), "");
    }
    // Packages with 3 and 2 bundles need a map of 5 entries; a larger map holds a path that no
    // package lists.
    if (paths != map->size()) fuzzing::Mismatch("the path map's size", std::to_string(paths), std::to_string(map->size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    std::shared_ptr<RemoteResConfig> first;
    // Only a FormatException counts as a refusal; an exception of another type leaves the function
    // and ends the run.
    try {
        first = RemoteResConfig::From(std::span<const uint8_t>(data, size));
    } catch (const core::FormatException& e) {
        // 22 is the length of the prefix, its trailing space included; the text after it is free.
        if (std::strncmp(e.what(), "The remote catalogue: ", 22) != 0) fuzzing::Mismatch("a read failure's text", e.what(), "");
        return 0;
    }
    Check(*first);
    const std::vector<uint8_t> bytes = first->ToBytes();
    const std::string text = first->ToString();
    std::shared_ptr<RemoteResConfig> second;
    try {
        second = RemoteResConfig::From(bytes);
    } catch (const core::FormatException& e) {
        // Mismatch does not return, so second is never null at the check below.
        fuzzing::Mismatch("a written catalogue", Text(bytes), e.what());
    }
    Check(*second);
    // The comparison is with the first written form, not with the input, which may differ from it.
    if (second->ToBytes() != bytes) fuzzing::Mismatch("the catalogue's bytes", Text(bytes), Text(second->ToBytes()));
    if (second->ToString() != text) fuzzing::Mismatch("the catalogue's text", text, second->ToString());
    return 0;
}
